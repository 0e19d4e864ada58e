/*
 * Turns requests under /review into pages, files and settled rounds. Handle is the way in: it
 * serves the login path first, then has Find turn the cookie into a session, and routes the rest
 * by method and path. Find copies the session out under the mutex, so a handler works on its copy
 * even if another request closes the original meanwhile. Logout and decisions compare the form's
 * csrf with that copy before they change anything. Game data goes through the store of game_, and
 * the HTML comes from the builders in review_pages.
 */
#include "server/devserver/review_desk.h"

// Before the socket headers, whose AF_KEY macro would clash with GameConst::AF_KEY.
#include "src/net/game_const.h"

#include <httplib.h>

#include <algorithm>
#include <charconv>
#include <map>

#include "server/devserver/game_api.h"
#include "server/devserver/game_store.h"
#include "server/devserver/request_checks.h"
#include "server/devserver/review_pages.h"
#include "server/devserver/sheet_maker.h"

namespace zintra::dev {

namespace {

constexpr std::string_view kRoot = "/review/";
constexpr std::string_view kCookie = "zintra_review";
constexpr std::size_t kMaxNoteBytes = 2000;

// Equal texts, in a time that depends on neither their content nor their lengths.
bool SameText(std::string_view a, std::string_view b) { return SameSecret(Sha256Hex(a), Sha256Hex(b)); }

// The content policy must match what the pages use: inline style for the block that Page writes,
// images from this server for the contact sheets, form posts to this server. Scripts fall under
// default-src 'none', so one added to a page would not run until the policy names it.
Reply Html(int status, std::string body) {
    Reply r;
    r.service = "review";
    r.status = status;
    r.body = std::move(body);
    r.type = "text/html; charset=utf-8";
    // Pages of money decisions: never cached, never framed, no referrer to leak a round id.
    r.headers = {{"Cache-Control", "no-store"},
                 {"X-Frame-Options", "DENY"},
                 {"Referrer-Policy", "no-referrer"},
                 {"Content-Security-Policy",
                  "default-src 'none'; img-src 'self'; style-src 'unsafe-inline'; form-action 'self'; frame-ancestors 'none'"}};
    return r;
}

// Takes plain text: the text is escaped here and the title by Page, so callers may put an id from
// the path into either. Statuses below 300 get the green box, all others the red one. Without a
// session the page has no queue link in its header and no logout form.
Reply Message(int status, std::string_view title, std::string_view text, const PageSession* session = nullptr) {
    const std::string body = std::string("<p id=\"message\" class=\"") + (status < 300 ? "ok" : "refused") + "\">" +
                             HtmlEscape(text) + "</p><p><a href=\"/review/\">Back to the queue</a></p>";
    return Html(status, Page(title, body, session ? std::optional<PageSession>(*session) : std::nullopt));
}

// Walks the header pair by pair: "a=1; zintra_review=ab12" is cut at the ";", the leading space is
// dropped and "ab12" is returned. The first match wins, and the value may be empty, which Find
// treats like a missing cookie.
std::optional<std::string> CookieValue(const httplib::Request& req) {
    const std::string header = req.get_header_value("Cookie");
    std::string_view rest = header;
    while (!rest.empty()) {
        const std::size_t cut = rest.find(';');
        std::string_view pair = rest.substr(0, cut);
        while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
        // The "=" must follow the name directly, or a cookie whose name merely begins with this
        // one would match.
        if (pair.starts_with(kCookie) && pair.size() > kCookie.size() && pair[kCookie.size()] == '=')
            return std::string(pair.substr(kCookie.size() + 1));
        if (cut == std::string_view::npos) break;
        rest.remove_prefix(cut + 1);
    }
    return std::nullopt;
}

// The first match is the only one, because DecodeQuery refuses a text that gives a name twice.
std::optional<std::string> Field(const ParamList& fields, std::string_view name) {
    for (const auto& [k, v] : fields)
        if (k == name) return v;
    return std::nullopt;
}

// Exactly 32 lowercase hex digits. The handlers test this before an id reaches the store, a record
// lookup or a file name in a header, so a slash, dot or quote gets no further than an error page,
// where it is escaped.
bool IsRoundId(std::string_view id) {
    return id.size() == 32 && std::all_of(id.begin(), id.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::optional<int64_t> PlayerId(std::string_view text) {
    int64_t v = 0;
    // from_chars stops at the first character it cannot use, so the end must be compared too:
    // "12x" parses as 12 but is refused. A number too large for int64_t sets ec, and "+5" fails
    // because a plus sign is not accepted.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || v <= 0) return std::nullopt;
    return v;
}

}  // namespace

ReviewDesk::ReviewDesk(ReviewOptions options, GameApi& game) : options_(std::move(options)), game_(game) {
    // Reads options_, not the parameter, which has been moved from. Without a sheet program
    // sheets_ stays null, and that null is how the other methods know that no sheets are made.
    if (!options_.sheetProgram.empty()) sheets_ = std::make_unique<SheetMaker>(game_, options_.sheetProgram);
}

// Defined here, where SheetMaker is a complete type; the header only declares it, and unique_ptr
// cannot delete an incomplete type.
ReviewDesk::~ReviewDesk() = default;

void ReviewDesk::Start() {
    if (sheets_) sheets_->Start();
}

void ReviewDesk::RoundJudged(const std::string& id) {
    if (sheets_) sheets_->Add(id);
}

void ReviewDesk::DrainSheets() {
    if (sheets_) sheets_->Drain();
}

// "/review" has to be named apart because kRoot ends in a slash; that slash keeps a path like
// "/reviews" out.
bool ReviewDesk::Owns(const std::string& path) { return path == "/review" || path.starts_with(kRoot); }

// Fills `session` only when it returns Ok. The map is keyed by the cookie's hash, so the cookie is
// hashed before the lookup and its plain value is not kept in memory between requests.
ReviewDesk::Access ReviewDesk::Find(const httplib::Request& req, Session& session) {
    const std::optional<std::string> cookie = CookieValue(req);
    if (!cookie || cookie->empty()) return Access::None;
    const std::string key = Sha256Hex(*cookie);
    std::lock_guard lock(mutex_);
    const auto it = sessions_.find(key);
    if (it == sessions_.end()) return Access::None;
    // A session is over at the very second it expires. Erasing it here means that the expiry
    // message is shown once: the next request with the same cookie finds nothing and gets None.
    if (it->second.expires <= game_.Now()) {
        sessions_.erase(it);
        return Access::Expired;
    }
    session = it->second;
    return Access::Ok;
}

Reply ReviewDesk::Handle(const httplib::Request& req) {
    const std::string path = req.path;
    // The routing sits in a lambda so that each of its many returns passes through the lines
    // below, which stamp service and path on the reply.
    Reply reply = [&]() -> Reply {
        // Login has to come before the session check, or nobody without a session could ever open
        // one.
        if (path == "/review/login") {
            if (req.method == "POST") return Login(req);
            if (req.method == "GET") return Html(200, LoginPage(""));
            return Html(405, LoginPage("log in with a form post"));
        }
        Session session;
        switch (Find(req, session)) {
            case Access::None: return Html(401, LoginPage("Log in to use the review desk."));
            case Access::Expired: return Html(401, LoginPage("Your session has expired: log in again."));
            case Access::Ok: break;
        }
        const PageSession shown{session.name, session.csrf};
        // "/review" is shorter than kRoot, so substr would throw on it; it gives an empty rest,
        // which means the queue.
        const std::string rest = path.size() > kRoot.size() ? path.substr(kRoot.size()) : std::string();
        if (req.method == "POST") {
            if (rest == "logout") return Logout(req, session);
            const std::size_t slash = rest.find('/');
            if (slash != std::string::npos) {
                // "<id>/approve" splits at the first slash. The id is still unchecked here; Decide
                // tests it after the csrf.
                const std::string id = rest.substr(0, slash), action = rest.substr(slash + 1);
                if (action == "approve" || action == "reject") return Decide(id, action == "approve", req, session);
            }
            return Message(404, "Not found", "The desk has no such form.", &shown);
        }
        if (req.method != "GET") return Message(405, "Not allowed", "The desk's pages are read with GET.", &shown);
        if (path == "/review" || rest.empty()) return Queue(session);
        if (rest.starts_with("player/")) return PlayerPage(rest.substr(7), session);
        if (rest.starts_with("round/")) {
            const std::string tail = rest.substr(6);
            const std::size_t slash = tail.find('/');
            if (slash != std::string::npos) {
                const std::string id = tail.substr(0, slash), file = tail.substr(slash + 1);
                if (file == "sheet.png") return SheetPng(id);
                if (file == "record.json") return RecordJson(id);
            }
        }
        return Message(404, "Not found", "The desk has no such page.", &shown);
    }();
    reply.service = "review";
    reply.path = path;
    return reply;
}

// An unreadable form, a missing field and a wrong token all end in the same 401 page.
Reply ReviewDesk::Login(const httplib::Request& req) {
    const std::optional<ParamList> fields = DecodeQuery(req.body);
    const std::optional<std::string> token = fields ? Field(*fields, "token") : std::nullopt;
    if (!token || !SameText(*token, options_.token)) return Html(401, LoginPage("That is not the desk's token."));
    // Three independent values, because they go to different places: the secret only into the
    // cookie, the csrf into the session's forms, and part of the name into pages and stored
    // decisions. Nothing shown to a reader can thus be turned back into the cookie.
    const std::string secret = RandomHex16(), csrf = RandomHex16(), name = RandomHex16();
    if (secret.empty() || csrf.empty() || name.empty()) return Html(500, LoginPage("The system's random generator failed."));
    Session s{csrf, "desk-" + name.substr(0, 8), game_.Now() + options_.sessionSeconds};
    {
        std::lock_guard lock(mutex_);
        const int64_t now = game_.Now();
        // Expired sessions go first, so that a live one is not closed while dead ones still take
        // up room.
        std::erase_if(sessions_, [now](const auto& kv) { return kv.second.expires <= now; });
        // Makes room for the one added below: with a limit of 64 and 64 live sessions, one is
        // erased and the new one is the 64th again. Sessions all last equally long, so the
        // earliest expiry marks the oldest login.
        while (static_cast<int>(sessions_.size()) >= options_.maxSessions) {
            const auto oldest = std::min_element(sessions_.begin(), sessions_.end(),
                                                 [](const auto& a, const auto& b) { return a.second.expires < b.second.expires; });
            sessions_.erase(oldest);
        }
        sessions_[Sha256Hex(secret)] = s;
    }
    // 303 makes the browser fetch the queue with GET, so reloading that page does not send the
    // token again.
    Reply r = Html(303, Page("Logged in", "<p><a href=\"/review/\">Go to the queue</a></p>"));
    r.headers.push_back({"Location", "/review/"});
    // Max-Age only tells the browser when to drop the cookie; the expiry kept in the session is
    // what Find enforces. The path keeps the cookie off requests outside /review.
    r.headers.push_back({"Set-Cookie", std::string(kCookie) + "=" + secret + "; Path=/review; Max-Age=" +
                                           std::to_string(options_.sessionSeconds) + "; HttpOnly; SameSite=Strict"});
    return r;
}

Reply ReviewDesk::Logout(const httplib::Request& req, const Session& session) {
    const std::optional<ParamList> fields = DecodeQuery(req.body);
    const std::optional<std::string> csrf = fields ? Field(*fields, "csrf") : std::nullopt;
    const PageSession shown{session.name, session.csrf};
    if (!csrf || !SameText(*csrf, session.csrf))
        return Message(403, "Refused", "The form's csrf field is missing or wrong: reload the page and try again.", &shown);
    {
        std::lock_guard lock(mutex_);
        // Erased by name because the copied session does not hold its map key. If the session is
        // already gone, nothing is erased and the answer is the same.
        std::erase_if(sessions_, [&](const auto& kv) { return kv.second.name == session.name; });
    }
    Reply r = Html(200, LoginPage("Logged out."));
    // A browser replaces a cookie only when name and path match, so the path must stay equal to
    // the one set at login.
    r.headers.push_back({"Set-Cookie", std::string(kCookie) + "=; Path=/review; Max-Age=0; HttpOnly; SameSite=Strict"});
    return r;
}

Reply ReviewDesk::Decide(const std::string& id, bool approve, const httplib::Request& req, const Session& session) {
    const PageSession shown{session.name, session.csrf};
    const std::optional<ParamList> fields = DecodeQuery(req.body);
    const std::optional<std::string> csrf = fields ? Field(*fields, "csrf") : std::nullopt;
    // The csrf first: a forged form learns nothing, not even whether its round exists.
    if (!csrf || !SameText(*csrf, session.csrf))
        return Message(403, "Refused", "The form's csrf field is missing or wrong: reload the page and try again.", &shown);
    // `fields` holds a value here, since a csrf could not have been found without it.
    const std::optional<std::string> note = Field(*fields, "note");
    if (!note || note->find_first_not_of(" \t\r\n") == std::string::npos)
        return Message(400, "Refused", "A decision needs a note saying why.", &shown);
    // Counts bytes after percent-decoding, so a letter that UTF-8 writes in two bytes counts
    // twice.
    if (note->size() > kMaxNoteBytes)
        return Message(400, "Refused", "The note is longer than " + std::to_string(kMaxNoteBytes) + " bytes.", &shown);
    if (!IsRoundId(id)) return Message(404, "Unknown round", "No round " + id + " was issued.", &shown);

    ReviewDecision d{approve, *note, game_.Now(), session.name, game_.pointsPerCoin()};
    RoundOutcome after;
    // The store's answer alone decides what is reported; no state is tested beforehand, as another
    // operator could settle the round between such a test and this call.
    const dev::Settle result = game_.store().SettleRound(id, d, &after);
    // Read again because several refusals also describe the round, while `after` is used only for
    // a paid one. It may be missing, so each use has a fallback text.
    const std::optional<RoundOutcome> now = game_.store().Outcome(id);
    const std::string who = now ? "player " + std::to_string(now->player) : std::string("its player");
    switch (result) {
        case Settle::Paid: {
            const std::optional<Player> p = game_.store().PlayerById(after.player);
            return Message(200, "Approved",
                           "Round " + id + " approved: " + std::to_string(after.reviewPrize) + " coins paid to " + who +
                               (p ? " (balance " + std::to_string(p->balance) + ")." : "."),
                           &shown);
        }
        case Settle::Refused: return Message(200, "Rejected", "Round " + id + " rejected: nothing paid to " + who + ".", &shown);
        case Settle::Unknown: return Message(404, "Unknown round", "No round " + id + " was issued.", &shown);
        case Settle::Settled:
            return Message(409, "Already settled",
                           "Round " + id + " was settled before (" + (now ? now->review + " by " + now->reviewSession + " at " +
                                                                                UtcTime(now->reviewed)
                                                                          : std::string("")) +
                               "): nothing changed.",
                           &shown);
        case Settle::NotForReview:
            return Message(409, "Not for review",
                           "Round " + id + " is neither suspicious nor late" +
                               (now ? " (" + now->state + (now->verdict.empty() ? "" : ", " + now->verdict) + ")" : "") +
                               ": nothing changed.",
                           &shown);
        case Settle::Invalid:
            return Message(409, "Cannot be paid", "Round " + id + " is invalid: it can be rejected, never paid. Nothing changed.",
                           &shown);
        // Leaves the switch for the 500 below, where a Settle value without a case of its own
        // would end up as well.
        case Settle::Storage: break;
    }
    return Message(500, "Not stored", "The decision could not be stored: nothing changed. Try again.", &shown);
}

Reply ReviewDesk::Queue(const Session& session) const {
    std::vector<QueueEntry> entries;
    for (RoundOutcome& r : game_.store().ReviewQueue()) {
        QueueEntry e;
        const std::optional<Player> p = game_.store().PlayerById(r.player);
        e.playerName = p ? p->name : "?";
        // An estimate at today's rate for the button's label. Decide passes on the rate in force
        // when the form arrives, so the sum paid can differ if the rate changes in between.
        e.prizeIfApproved = PrizeFor(r.score, game_.pointsPerCoin());
        e.sheetsOn = sheets_ != nullptr;
        if (e.sheetsOn) e.sheet = game_.store().SheetOf(r.id);
        // Must stay last: the move empties r, whose player, score and id are read above.
        e.round = std::move(r);
        entries.push_back(std::move(e));
    }
    return Html(200, Page("Rounds to review", QueueBody(entries, session.csrf), PageSession{session.name, session.csrf}));
}

Reply ReviewDesk::PlayerPage(const std::string& text, const Session& session) const {
    const PageSession shown{session.name, session.csrf};
    const std::optional<int64_t> id = PlayerId(text);
    const std::optional<Player> player = id ? game_.store().PlayerById(*id) : std::nullopt;
    if (!player) return Message(404, "Unknown player", "No player " + text + " exists.", &shown);
    std::map<int64_t, std::vector<RoundOutcome>> byPlayer;
    // Groups the judged rounds by player in one pass, since the standing needs the signals of
    // everyone else too. The whole set is read again for each page view.
    for (RoundOutcome& r : game_.store().JudgedRounds(0)) byPlayer[r.player].push_back(std::move(r));
    PlayerView v;
    v.player = *player;
    // A player without judged rounds gets an empty list here, and the page then shows dashes for
    // the signals.
    v.rounds = byPlayer[player->id];
    v.signals = SignalsOf(v.rounds);
    std::vector<std::optional<double>> think, narrow, score;
    for (const auto& [other, rounds] : byPlayer) {
        // The player is left out of the comparison, or their own value would pull the percentile
        // towards the middle.
        if (other == player->id) continue;
        const PlayerSignals s = SignalsOf(rounds);
        think.push_back(s.thinkMedian);
        narrow.push_back(s.narrowShare);
        score.push_back(s.scoreMedian);
    }
    v.think = StandingOf(v.signals.thinkMedian, think);
    v.narrow = StandingOf(v.signals.narrowShare, narrow);
    v.score = StandingOf(v.signals.scoreMedian, score);
    return Html(200, Page("Player " + std::to_string(player->id) + ": rounds side by side", PlayerBody(v), shown));
}

Reply ReviewDesk::SheetPng(const std::string& id) const {
    const std::optional<Sheet> sheet = IsRoundId(id) ? game_.store().SheetOf(id) : std::nullopt;
    // A stored sheet with no image stands for one that could not be drawn; its problem is shown in
    // the queue, so here it counts as missing.
    if (!sheet || sheet->png.empty()) return Message(404, "No sheet", "Round " + id + " has no contact sheet.");
    Reply r;
    r.body = sheet->png;
    r.type = "image/png";
    r.headers = {{"Cache-Control", "no-store"}};
    return r;
}

Reply ReviewDesk::RecordJson(const std::string& id) const {
    // The id is tested first because it becomes part of the file name in the Content-Disposition
    // header below.
    const std::optional<std::string> file = IsRoundId(id) ? game_.RecordFile(id) : std::nullopt;
    if (!file) return Message(404, "No record", "Round " + id + " has no judged record.");
    Reply r;
    r.body = *file;
    r.headers = {{"Cache-Control", "no-store"}, {"Content-Disposition", "attachment; filename=\"round-" + id + ".json\""}};
    return r;
}

}  // namespace zintra::dev
