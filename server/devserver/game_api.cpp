/*
 * Answers the game's calls: it logs players in, issues rounds with random seeds, judges the
 * records sent back, and shows past rounds and avatars. Handle finds the player by token and
 * passes the call on. A round is stored with its seeds and deadline when it starts, claimed in the
 * store when its record arrives, then verified on the judge pool, and its verdict and prize are
 * stored before the client hears of them. The store is the state the calls share, and answers
 * about a round are built from what it returns. Open must succeed before other calls, since it
 * opens the store and creates the judge pool.
 */
#include "server/devserver/game_api.h"

#include <openssl/rand.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <exception>
#include <thread>

#include "server/devserver/game_store.h"
#include "server/devserver/judge_pool.h"
#include "server/devserver/replay_guard.h"
#include "engine/png/encode_png.h"
#include "src/round/board/seed_validation.h"
#include "src/replay/replay_record.h"
#include "src/replay/replay_verifier.h"

namespace zintra::dev {

namespace {

using Json = nlohmann::ordered_json;

// Seed lengths in codes: five full rows of the board, the refill and the bullets, as the
// round's generation reads them.
constexpr int kStageCodes = 55, kPrepareCodes = 23, kBulletCodes = 17;
// The refusal text in History spells out "1 to 100", so a change of the maximum has to be made
// there too.
constexpr int kHistoryDefault = 20, kHistoryMax = 100;
constexpr int kAvatarSize = 128;

// A missing field and a field that is not a string both give nothing, so a JSON number 5 counts as
// absent. An empty string counts as present; callers that need text test for it themselves.
std::optional<std::string> TextParam(const Json& forms, const char* name) {
    const auto it = forms.find(name);
    if (it == forms.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// Takes the whole text as a decimal number or gives nothing: "12" and "-3" are read, while "",
// "+5", " 7", "12a" and a value beyond 64 bits are not. Absent and malformed look alike here, so
// callers with an optional field ask contains() first.
std::optional<int64_t> IntegerParam(const Json& forms, const char* name) {
    const std::optional<std::string> text = TextParam(forms, name);
    if (!text || text->empty()) return std::nullopt;
    int64_t v = 0;
    const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), v);
    // from_chars reports success as soon as it has read some digits, so without the test of the
    // end "12a" would pass as 12.
    if (ec != std::errc() || end != text->data() + text->size()) return std::nullopt;
    return v;
}

GameAnswer Refuse(int32_t code, std::string message) { return {code, nullptr, std::move(message)}; }

// The answer a judged round's submission gets, from what the store holds: the same for the call
// that judged it and for a retry of that call after a restart.
GameAnswer SubmitAnswer(const RoundOutcome& o) {
    // A late answer carries no data, and the verdict appears in the message alone. With a deadline
    // of 1000 and a submission at 1007 the text says 7 s.
    if (o.state == "late")
        return Refuse(kGameLate, "round " + o.id + " was submitted " + std::to_string(o.submitted - o.deadline) +
                                     " s after its deadline: judged " + o.verdict + ", kept for review, not paid");
    // The code is OK for an invalid or suspicious verdict too: the call did its work, and
    // "verdict" tells how the round was judged.
    return {kGameOk,
            Json{{"round_id", o.id},
                 {"verdict", o.verdict},
                 {"reason", o.reason},
                 {"score", o.score},
                 {"prize", o.prize},
                 {"balance", o.balance}},
            {}};
}

// The round as this server issued it, with the record a submission sent; whatever seeds or
// settings the client sends are unread.
bool IssuedRecord(const IssuedRound& issued, const std::string& video, ReplayRecord& record, std::string& problem) {
    // The colour count goes into both the setup and the settings from the one issued value, so the
    // two cannot disagree.
    record.setup.stage = issued.stage;
    record.setup.prepare = issued.prepare;
    record.setup.bullet = issued.bullet;
    record.setup.colors = issued.colors;
    record.setup.settings.bubbleTypeAmount = issued.colors;
    record.setup.settings.lifeNum = issued.lifeNum;
    record.setup.settings.timeCountdownMaxNum = issued.seconds;
    // Tested before parsing, so an overlong text costs no parsing work.
    if (video.size() > kMaxRecordBytes) {
        problem = "too long";
        return false;
    }
    return ParseGameVideoText(video, record, problem);
}

// Seed codes "1".."colors", each drawn uniformly from the system's cryptographic generator: a
// player who has seen any number of rounds can predict nothing of the next one.
std::string RandomCodes(int count, int colors) {
    // Each code is one digit, which holds for 1 to 9 colours. With 5 colours the limit is 255:
    // byte 255 is dropped and byte 7 gives '3', as 7 % 5 is 2. One draw of 64 bytes is enough for
    // 55 codes unless more than 9 are dropped; then the loop draws again, and bytes left over at
    // the end are ignored.
    std::string out;
    while (static_cast<int>(out.size()) < count) {
        unsigned char bytes[64];
        // A failed draw throws away the codes gathered so far; the empty string is the sign of
        // failure that StartRound tests for.
        if (RAND_bytes(bytes, sizeof bytes) != 1) return {};
        // Bytes above the largest multiple of colors are dropped, so that no colour is favoured.
        const int limit = 256 - 256 % colors;
        for (unsigned char b : bytes)
            if (b < limit && static_cast<int>(out.size()) < count) out += static_cast<char>('1' + b % colors);
    }
    return out;
}

// Verifiers live one per worker thread and stay with it: the round scene a verifier builds is
// its thread's.
VerifyResult VerifyOnThisThread(const ReplayRecord& record, const VerifyOptions& options) {
    thread_local ReplayVerifier verifier;
    return verifier.Verify(record, options);
}

// The judge's figures a person reviews by: the median think time and, of the scoring shots
// whose aim window was measured, those that landed only through windows narrower than a pixel.
RoundFigures FiguresOf(const ReplayRecord& record, const VerifyResult& result) {
    RoundFigures f;
    f.known = true;
    // Without shots there is no median, and the field keeps its default.
    if (result.thinkTime.shots > 0) f.thinkMedian = result.thinkTime.median;
    // The window at an index belongs to the action at the same index. Stopping at the shorter list
    // keeps both reads in range when the lengths differ.
    for (std::size_t i = 0; i < result.aimWindows.size() && i < record.actions.size(); ++i) {
        // A negative window means not measured. With points 10, 20, 0 and windows 3.0, -1.0, 0.2
        // one scoring shot is counted: the second has no measurement and the third earned nothing.
        if (record.actions[i].points <= 0 || result.aimWindows[i] < 0.0) continue;
        ++f.scoringShots;
        if (result.aimWindows[i] < kPixelAim) ++f.narrowShots;
    }
    return f;
}

// The id is sent as text, because JSON readers that hold numbers as doubles lose digits above
// 2^53.
Json PlayerJson(const Player& p, const std::string& avatar) {
    return Json{{"id", std::to_string(p.id)}, {"name", p.name}, {"balance", p.balance}, {"avatar", avatar}};
}

// A round picture: a disc in a colour of the player's own on a pale ground.
std::optional<std::string> AvatarPng(int64_t player) {
    engine::Texture t("avatar");
    t.width = t.height = kAvatarSize;
    t.rgba.resize(static_cast<std::size_t>(kAvatarSize * kAvatarSize * 4));
    // The colour follows from the id alone, so a player's picture stays the same without being
    // stored. The multiplication wraps and spreads neighbouring ids over the high bits. Each
    // channel lands in 64 to 223, below the ground's 236, so the disc stands out; player 1 gets
    // 222, 153, 95.
    const uint64_t h = static_cast<uint64_t>(player) * 0x9E3779B97F4A7C15ull;
    const uint8_t colour[3] = {static_cast<uint8_t>(64 + (h >> 56) % 160), static_cast<uint8_t>(64 + (h >> 40) % 160),
                               static_cast<uint8_t>(64 + (h >> 24) % 160)};
    const uint8_t ground[3] = {236, 236, 240};
    const float c = kAvatarSize / 2.0f, radius = kAvatarSize * 0.42f;
    for (int y = 0; y < kAvatarSize; ++y)
        for (int x = 0; x < kAvatarSize; ++x) {
            uint8_t* p = t.rgba.data() + (static_cast<std::size_t>(y) * kAvatarSize + static_cast<std::size_t>(x)) * 4;
            // Measured from the pixel's centre, hence the half. The radius is 53.76, its square
            // about 2890: in row 64, column 10 gives 2862.5 and belongs to the disc, column 9
            // gives 2970.5 and is ground.
            const float dx = x + 0.5f - c, dy = y + 0.5f - c;
            const uint8_t* rgb = dx * dx + dy * dy <= radius * radius ? colour : ground;
            p[0] = rgb[0];
            p[1] = rgb[1];
            p[2] = rgb[2];
            p[3] = 255;
        }
    std::string error;
    const std::vector<uint8_t> png = engine::EncodePng(t, error);
    if (png.empty()) return std::nullopt;
    return std::string(png.begin(), png.end());
}

}  // namespace

// Nothing is opened here and the judge pool does not exist yet; both wait for Open, which can
// report a failure.
GameApi::GameApi(GameOptions options) : options_(std::move(options)), store_(std::make_unique<GameStore>()) {}

// The store is destroyed before the temporary folder that holds its file is removed. A state file
// named in the options stays, as tempFolder_ is empty then. Errors of the removal are dropped,
// since a destructor has nobody to report them to.
GameApi::~GameApi() {
    judges_.reset();
    store_.reset();
    if (!tempFolder_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(tempFolder_, ec);
    }
}

// Without a state file in the options the state lives in a temporary folder and ends with this
// object.
bool GameApi::Open(std::string* error) {
    std::filesystem::path file = options_.state;
    if (file.empty()) {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "zintra-devserver-XXXXXX").string();
        // mkdtemp creates the folder and writes its real name over the X's in pattern, so pattern
        // is the path to use afterwards. The error of the lookup is tested first, so no folder is
        // made from a failed path.
        if (ec || !::mkdtemp(pattern.data())) {
            if (error) *error = "cannot make a temporary folder for the state file";
            return false;
        }
        // Remembered before the store is opened, so that the destructor removes the folder even
        // when a later step fails.
        tempFolder_ = pattern;
        file = tempFolder_ / "state.sqlite";
    }
    if (!store_->Open(file, error)) return false;
    judges_ = std::make_unique<JudgePool>(options_.judges);
    // Rounds claimed before a stop and never judged: judged now from the record kept with their
    // claim, before any retry of theirs can arrive, so that the retry finds the verdict.
    const std::vector<UnjudgedRound> unjudged = store_->Unjudged();
    // The threads share this index: each next++ hands out a different round, and a thread ends
    // once the index passes the list.
    std::atomic<std::size_t> next{0};
    // Only a storage failure clears this. A late round makes Judge return a refusal as well, but
    // its verdict has been stored.
    std::atomic<bool> stored{true};
    std::vector<std::thread> threads;
    // As many threads as the pool has: each waits in Judge for its verification, so more would
    // merely queue. With nothing to judge none is started.
    const int workers = unjudged.empty() ? 0 : judges_->threads();
    for (int i = 0; i < workers; ++i)
        threads.emplace_back([&] {
            for (std::size_t k; (k = next++) < unjudged.size();)
                if (Judge(unjudged[k].round, unjudged[k].ticket).code == kGameStorage) stored = false;
        });
    for (auto& t : threads) t.join();
    if (!stored) {
        if (error) *error = "the verdict of a round left being judged could not be stored";
        return false;
    }
    return store_->CloseExpired(0, Now());
}

// Deadlines, submission times and expiry all take their time from here, so a clock given in the
// options moves them together.
int64_t GameApi::Now() const { return options_.clock ? options_.clock() : UnixSeconds(); }

// Paths match exactly. The list has to be kept in step with Handle: a path listed here without a
// branch there ends in its 404.
bool GameApi::Handles(const std::string& path) {
    static constexpr std::string_view kCalls[] = {"login",         "round/start",  "round/submit", "round/abandon",
                                                  "user/balance",  "round/history", "round/record", "user/avatar"};
    return std::find(std::begin(kCalls), std::end(kCalls), path) != std::end(kCalls);
}

// Names the calls a repeat must not run again: a second "round/start" would issue another round.
// "round/history" is not among them although it closes expired rounds on its way.
bool GameApi::ChangesState(const std::string& path) {
    return path == "login" || path == "round/start" || path == "round/submit" || path == "round/abandon";
}

bool GameApi::KnowsToken(const std::string& token) const { return !token.empty() && store_->PlayerByToken(token); }

// baseUrl_ has to end with a slash, as nothing is put between. Avatar reads the same
// "avatar/<id>.png" form back.
std::string GameApi::AvatarUrl(int64_t player) const { return baseUrl_ + "avatar/" + std::to_string(player) + ".png"; }

GameAnswer GameApi::Handle(const std::string& path, const Json& forms, const std::string& token) const {
    // Comes before the token lookup, because a client that logs in may have no valid token yet.
    if (path == "login") return Login(forms);
    const std::optional<Player> player = store_->PlayerByToken(token);
    // The request checks let only known tokens through; a login since then replaced this one.
    if (!player) return Refuse(1002, "the token has been replaced by a newer login");
    if (path == "round/start") return StartRound(player->id);
    if (path == "round/submit") return SubmitRound(player->id, forms);
    if (path == "round/abandon") return AbandonRound(player->id, forms);
    if (path == "user/balance") return {kGameOk, Json{{"balance", player->balance}}, {}};
    if (path == "round/history") return History(player->id, forms);
    if (path == "round/record") return Record(player->id, forms);
    if (path == "user/avatar") return {kGameOk, Json{{"url", AvatarUrl(player->id)}}, {}};
    return Refuse(404, "not found");
}

// The device's "udid" is all that identifies a player. The new token comes back through the
// reference argument and the player as the result. The length limit counts bytes, and a value over
// it gets the same refusal as a missing one.
GameAnswer GameApi::Login(const Json& forms) const {
    const std::optional<std::string> device = TextParam(forms, "udid");
    if (!device || device->empty() || device->size() > 256) return Refuse(kGameBadParams, "\"udid\" is missing");
    std::string token;
    const std::optional<Player> player = store_->Login(*device, token);
    if (!player) return Refuse(kGameStorage, "the player could not be stored");
    return {kGameOk, Json{{"token", token}, {"player", PlayerJson(*player, AvatarUrl(player->id))}}, {}};
}

// Nothing of the round comes from the client. Seeds, settings and deadline are fixed here and
// stored, and the submission is judged by these stored values, so a later change of the options
// leaves issued rounds as they were.
GameAnswer GameApi::StartRound(int64_t player) const {
    IssuedRound r;
    r.id = RandomHex16();
    r.player = player;
    r.colors = options_.colors;
    r.lifeNum = options_.lifeNum;
    r.seconds = options_.seconds;
    r.started = Now();
    r.deadline = RoundDeadline(r.started, r.seconds, options_.submitGrace);
    r.stage = RandomCodes(kStageCodes, r.colors);
    r.prepare = RandomCodes(kPrepareCodes, r.colors);
    r.bullet = RandomCodes(kBulletCodes, r.colors);
    if (r.id.empty() || r.bullet.empty()) return Refuse(kGameStorage, "the system's random generator failed");
    // The server's own seeds pass the validator before the round is stored, so a setting that
    // yields unusable seeds shows here and not when a player submits.
    if (std::string problem; !ValidateRoundSeeds(r.stage, r.prepare, r.bullet, r.colors, 15, problem))
        return Refuse(kGameStorage, "generated seeds refused: " + problem);
    // Stored before it is answered, so that a client does not hold a round id the store has
    // refused.
    if (!store_->StartRound(r, r.started)) return Refuse(kGameStorage, "the round could not be stored");
    return {kGameOk,
            Json{{"round_id", r.id},
                 {"stage", r.stage},
                 {"prepare", r.prepare},
                 {"bullet", r.bullet},
                 {"colors", r.colors},
                 {"lifeNum", r.lifeNum},
                 {"seconds", r.seconds},
                 {"deadline", r.deadline}},
            {}};
}

// The checks that can refuse a malformed call come before ClaimRound, which uses the round up;
// after them the player can still correct the call and send it again. From the claim on there is
// one judgement, and a repeat of the call is answered from the store.
GameAnswer GameApi::SubmitRound(int64_t player, const Json& forms) const {
    const std::optional<std::string> id = TextParam(forms, "round_id");
    if (!id || id->empty()) return Refuse(kGameBadParams, "\"round_id\" is missing");
    const std::optional<std::string> video = TextParam(forms, "gameVideo");
    if (!video) return Refuse(kGameBadParams, "\"gameVideo\" is missing");
    // The score is optional, and without one Judge has nothing to compare. A score that is present
    // but not a number is refused rather than taken as absent.
    std::optional<int64_t> claimed;
    if (forms.contains("score")) {
        claimed = IntegerParam(forms, "score");
        if (!claimed) return Refuse(kGameBadParams, "\"score\" is not a whole number");
    }
    const std::optional<IssuedRound> issued = store_->FindRound(*id);
    if (!issued) return Refuse(kGameUnknownRound, "no round " + *id + " was issued");
    // Parsed before the claim, so that a malformed record does not use the round up.
    ReplayRecord parsed;
    if (std::string problem; !IssuedRecord(*issued, *video, parsed, problem))
        return Refuse(kGameBadParams, "\"gameVideo\": " + problem);

    // Holds what Judge needs to work without the request, as it does for rounds left over at Open.
    // The time is taken before judging, so neither a slow verification nor a restart makes a
    // punctual round late.
    ClaimTicket ticket{*video, claimed, TextParam(forms, "signature").value_or(""), Now()};
    // Of several submissions of one round, only the one that gets Claimed goes on to be judged and
    // paid.
    switch (store_->ClaimRound(*id, player, ticket)) {
        // Hands over the record already parsed, which saves a second reading.
        case Claim::Claimed: return Judge(*issued, ticket, &parsed);
        case Claim::Unknown: return Refuse(kGameUnknownRound, "no round " + *id + " was issued");
        case Claim::OtherPlayer: return Refuse(kGameOtherPlayer, "round " + *id + " belongs to another player");
        case Claim::AlreadySubmitted: return Refuse(kGameAlreadySubmitted, "round " + *id + " was submitted before");
        case Claim::Abandoned: return Refuse(kGameAbandoned, "round " + *id + " was abandoned");
        // There is no verdict to give yet, so the client is asked to try again instead of being
        // told that the round is used up.
        case Claim::Judging: return Refuse(kGameStorage, "round " + *id + " is being judged; try again");
        // The one case that leaves the switch: the stored verdict is sent again, without a second
        // judgement or prize.
        case Claim::Repeated: break;
    }
    const std::optional<RoundOutcome> stored = store_->Outcome(*id);
    if (!stored) return Refuse(kGameStorage, "the verdict could not be read");
    return SubmitAnswer(*stored);
}

// Expects a round that has been claimed. SubmitRound passes the parsed record; Open passes none,
// and it is read from the ticket's text. The verdict is stored first and the answer then built
// from the store.
GameAnswer GameApi::Judge(const IssuedRound& issued, const ClaimTicket& ticket, const ReplayRecord* parsed) const {
    VerifyResult result;
    ReplayRecord read;
    std::string problem;
    const bool readable = parsed || IssuedRecord(issued, ticket.gameVideo, read, problem);
    const ReplayRecord& record = parsed ? *parsed : read;
    if (!readable) {
        // Only a record kept by an older server could fail here: it was read once before its claim.
        result.verdict = Verdict::Invalid;
        result.reason = "the record cannot be read: " + problem;
    } else {
        VerifyOptions verify;
        verify.searchReachability = options_.searchReachability;
        // The lines below read the result the lambda writes, so they rely on Run returning after
        // it has finished. Exceptions are caught inside, on the thread that verifies, and become a
        // verdict.
        judges_->Run(issued.player, [&] {
            try {
                result = VerifyOnThisThread(record, verify);
            } catch (const std::exception& e) {
                // A fault of this server, not of the record: kept for a person to look at, unpaid.
                result.verdict = Verdict::Suspicious;
                result.reason = std::string("the verifier failed: ") + e.what();
            }
        });
    }
    std::string verdict = VerdictName(result.verdict);
    std::string reason = result.reason;
    const std::optional<int64_t>& claimed = ticket.score;
    // A claimed score outside the verified range makes the round invalid, even one found
    // suspicious. With a range of 1200 to 1210 a claim of 1205 passes and 1211 does not. A record
    // that was invalid already keeps its own reason.
    if (result.verdict != Verdict::Invalid && claimed && (*claimed < result.score.min || *claimed > result.score.max)) {
        verdict = VerdictName(Verdict::Invalid);
        reason = "score " + std::to_string(*claimed) + " claimed, the record gives " + std::to_string(result.score.min) +
                 (result.score.min == result.score.max ? "" : " to " + std::to_string(result.score.max));
    }
    // The least score the record can have earned: the time bonus is known to a fraction of a frame.
    const int64_t score = result.score.min;
    // Compares the claim's time, not the present one. With a deadline of 1000, a submission at
    // 1000 is in time and one at 1001 is late.
    const bool late = ticket.at > issued.deadline;
    // Tests the verdict text, not result.verdict, because the score check above changes the text
    // alone. Late and suspicious rounds get 0 here; a prize from a review is kept separately.
    const int64_t prize = verdict == "valid" && !late ? PrizeFor(score, options_.pointsPerCoin) : 0;
    const RoundFigures figures = FiguresOf(record, result);
    if (!store_->FinishRound(issued.id, verdict, reason, score, prize, late, result.score.max, figures))
        return Refuse(kGameStorage, "the verdict could not be stored");
    // Read back because the balance is known to the store, and so that the first answer and a
    // repeated one come from the same data.
    const std::optional<RoundOutcome> stored = store_->Outcome(issued.id);
    if (!stored) return Refuse(kGameStorage, "the verdict could not be read");
    // Called after the verdict is stored, so the receiver can look the round up. It runs on the
    // thread that called Judge, so a slow receiver delays the player's answer.
    if (onReview_ && (late || verdict == "suspicious")) onReview_(issued.id);
    return SubmitAnswer(*stored);
}

GameAnswer GameApi::AbandonRound(int64_t player, const Json& forms) const {
    // "roundId" as the call was asked for; "round_id" too, as every other call names it.
    const std::optional<std::string> camel = TextParam(forms, "roundId"), snake = TextParam(forms, "round_id");
    // Either name will do, and both together if they agree; with two different ids it would be
    // unclear which round to give up.
    if (camel && snake && *camel != *snake) return Refuse(kGameBadParams, "\"roundId\" and \"round_id\" differ");
    const std::optional<std::string> id = camel ? camel : snake;
    if (!id || id->empty()) return Refuse(kGameBadParams, "\"roundId\" is missing");
    // Closed and Unchanged both go on to the answer, so repeating the call is no error. The state
    // sent back is read from the store and tells what the round is now.
    switch (store_->AbandonRound(*id, player, Now())) {
        case Abandon::Unknown: return Refuse(kGameUnknownRound, "no round " + *id + " was issued");
        case Abandon::OtherPlayer: return Refuse(kGameOtherPlayer, "round " + *id + " belongs to another player");
        case Abandon::Closed:
        case Abandon::Unchanged: break;
    }
    const std::optional<RoundOutcome> round = store_->Outcome(*id);
    if (!round) return Refuse(kGameStorage, "the round could not be read");
    return {kGameOk, Json{{"round_id", *id}, {"state", round->state}}, {}};
}

GameAnswer GameApi::History(int64_t player, const Json& forms) const {
    int limit = kHistoryDefault;
    // A limit outside the range is refused, not clamped: "0", "101" and "ten" all fail. After this
    // test the value fits an int.
    if (forms.contains("limit")) {
        const std::optional<int64_t> n = IntegerParam(forms, "limit");
        if (!n || *n < 1 || *n > kHistoryMax) return Refuse(kGameBadParams, "\"limit\" must be 1 to 100");
        limit = static_cast<int>(*n);
    }
    // Rounds whose deadline passed unsubmitted are listed as what they are.
    if (!store_->CloseExpired(player, Now())) return Refuse(kGameStorage, "the rounds could not be read");
    // An explicit array, so that a player without rounds gets [] and not null.
    Json rounds = Json::array();
    // "prize" adds what the judge paid and what a review paid: 0 from the judge and 12 from a
    // review show as 12.
    for (const RoundOutcome& r : store_->History(player, limit))
        rounds.push_back(Json{{"round_id", r.id},
                              {"started", r.started},
                              {"deadline", r.deadline},
                              {"submitted", r.submitted},
                              {"closed", r.closed},
                              {"closed_by", r.closedBy},
                              {"state", r.state},
                              {"verdict", r.verdict},
                              {"reason", r.reason},
                              {"score", r.score},
                              {"prize", r.prize + r.reviewPrize},
                              {"watch", r.hasRecord},
                              {"review", ReviewLabel(r)},
                              {"review_note", r.reviewNote},
                              {"reviewed", r.reviewed}});
    return {kGameOk, Json{{"rounds", rounds}}, {}};
}

// "record" is sent as a string that itself holds JSON, so the client has to parse it a second
// time.
GameAnswer GameApi::Record(int64_t player, const Json& forms) const {
    const std::optional<std::string> id = TextParam(forms, "round_id");
    if (!id || id->empty()) return Refuse(kGameBadParams, "\"round_id\" is missing");
    const std::optional<IssuedRound> issued = store_->FindRound(*id);
    if (!issued) return Refuse(kGameUnknownRound, "no round " + *id + " was issued");
    // A record shows how a player plays: only its own player may watch it.
    if (issued->player != player) return Refuse(kGameOtherPlayer, "round " + *id + " belongs to another player");
    const std::optional<std::string> file = RecordFile(*issued);
    if (!file) return Refuse(kGameNoRecord, "round " + *id + " has no judged record");
    return {kGameOk, Json{{"round_id", *id}, {"record", *file}}, {}};
}

// Takes no player and compares no owner; Record makes that comparison itself before it asks for
// the file.
std::optional<std::string> GameApi::RecordFile(const std::string& id) const {
    const std::optional<IssuedRound> issued = store_->FindRound(id);
    if (!issued) return std::nullopt;
    return RecordFile(*issued);
}

std::optional<std::string> GameApi::RecordFile(const IssuedRound& issued) const {
    const std::optional<std::string> video = store_->GameVideo(issued.id);
    if (!video) return std::nullopt;
    // The seeds and settings this server issued, with the record it judged: the round as it was
    // verified, whatever the client would remember of it.
    Json file{{"seeds", {{"stage", issued.stage}, {"prepare", issued.prepare}, {"bullet", issued.bullet}}},
              {"colors", issued.colors},
              {"lifeNum", issued.lifeNum},
              {"settings", {{"timeCountdownMaxNum", issued.seconds}}},
              {"gameVideo", *video}};
    return file.dump();
}

// Reads the id back out of a path made by AvatarUrl, without the base: "avatar/7.png" gives 7,
// while "avatar/.png" and "avatar/7x.png" give nothing.
std::optional<std::string> GameApi::Avatar(const std::string& path) const {
    constexpr std::string_view kPrefix = "avatar/", kSuffix = ".png";
    if (!path.starts_with(kPrefix) || !path.ends_with(kSuffix)) return std::nullopt;
    // The prefix and the suffix cannot overlap, so a path that has both is at least 11 characters
    // long and the length computed here does not go below zero.
    const std::string digits = path.substr(kPrefix.size(), path.size() - kPrefix.size() - kSuffix.size());
    int64_t id = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    // A picture could be drawn for any number; this keeps the answer to players the store knows.
    if (!store_->PlayerById(id)) return std::nullopt;
    return AvatarPng(id);
}

}  // namespace zintra::dev
