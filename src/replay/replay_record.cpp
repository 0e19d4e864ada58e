/*
 * Turns a submitted round's JSON into a ReplayRecord and writes a record back as JSON. The inner
 * readers throw Bad with a reason at the first problem, and the public parsers catch it and return
 * false with that reason. A whole file passes a size check, then the JSON parse, then the setup,
 * the gameVideo and the id in turn. Fields are filled as they are read, so after a failure `out`
 * may be half written and must not be used.
 */
#include "src/replay/replay_record.h"

#include <climits>

#include <nlohmann/json.hpp>

namespace zintra {

namespace {

using json_read::Bad;

// Only the width is checked: an elapsed count of -1 passes here, and the verifier refuses it when
// it plays the action.
int Int32(const nlohmann::json& v, const std::string& where) {
    return json_read::Integer(v, where, INT_MIN, INT_MAX);
}

void ReadGameVideo(const nlohmann::json& video, ReplayRecord& out) {
    if (!video.is_object()) throw Bad{"gameVideo must be an object"};
    const nlohmann::json& actions = json_read::Member(video, "actions", "gameVideo");
    if (!actions.is_array()) throw Bad{"gameVideo.actions must be an array"};
    // Counted before the reserve below, so the input cannot ask for more room than kMaxActions
    // entries: 20000 pass, 20001 do not.
    if (actions.size() > kMaxActions)
        throw Bad{"gameVideo.actions holds " + std::to_string(actions.size()) + " actions, more than " +
                  std::to_string(kMaxActions)};
    out.actions.clear();
    out.actions.reserve(actions.size());
    for (std::size_t i = 0; i < actions.size(); ++i) {
        // The path goes into the reason, so a bad landing cell in the fourth action is reported at
        // gameVideo.actions[3][2].
        const std::string where = "gameVideo.actions[" + std::to_string(i) + "]";
        const nlohmann::json& a = actions[i];
        // The size must be known before a[0] to a[3] are read, as indexing a const JSON array does
        // no bounds check.
        if (!a.is_array() || a.size() != 4) throw Bad{where + " must be an array of four whole numbers"};
        out.actions.push_back({Int32(a[0], where + "[0]"), Int32(a[1], where + "[1]"), Int32(a[2], where + "[2]"),
                               Int32(a[3], where + "[3]")});
    }
    const nlohmann::json& remain = json_read::Member(video, "remain", "gameVideo");
    if (!remain.is_array() || remain.size() != 2)
        throw Bad{"gameVideo.remain must be an array [frames, board]"};
    out.remainFrames = Int32(remain[0], "gameVideo.remain[0]");
    out.remainBoard = json_read::Text(remain[1], "gameVideo.remain[1]");
}

void CheckRecordId(const nlohmann::json& record) {
    const auto it = record.find("id");
    // A missing id passes, but one that is present as null or 1.5 is refused. Text length is
    // counted in bytes, not characters.
    if (it == record.end() || it->is_number_integer() ||
        (it->is_string() && it->get_ref<const std::string&>().size() <= kMaxRecordIdBytes))
        return;
    throw Bad{"id must be a whole number or a text of at most " + std::to_string(kMaxRecordIdBytes) + " bytes"};
}

}  // namespace

bool ParseGameVideo(const nlohmann::json& video, ReplayRecord& out, std::string& error) {
    try {
        ReadGameVideo(video, out);
    } catch (const Bad& b) {
        error = b.why;
        return false;
    }
    return true;
}

bool ParseGameVideoText(const std::string& text, ReplayRecord& out, std::string& error) {
    if (text.size() > kMaxRecordBytes) {
        error = "gameVideo is larger than the largest record allowed";
        return false;
    }
    // With exceptions turned off, bad JSON comes back as a discarded value, which the next test
    // catches.
    nlohmann::json video = nlohmann::json::parse(text, nullptr, false);
    if (video.is_discarded()) {
        error = "gameVideo is not valid JSON";
        return false;
    }
    return ParseGameVideo(video, out, error);
}

bool ParseReplayFile(const std::string& text, ReplayRecord& out, std::string& error) {
    if (text.size() > kMaxRecordBytes) {
        error = "the file is larger than the largest record allowed";
        return false;
    }
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        error = "the file is not valid JSON";
        return false;
    }
    return ParseReplayValue(j, out, error);
}

bool ParseReplayValue(const nlohmann::json& j, ReplayRecord& out, std::string& error) {
    try {
        if (!j.is_object()) throw Bad{"the file must be a JSON object"};
        json_read::ReadRoundSetup(j, out.setup, "file");
        // A limit for replays on top of the setup's own reading: 60 rows pass, 61 do not.
        if (out.setup.settings.maxRowCount > kMaxReplayRows)
            throw Bad{"settings.maxRowCount must be at most " + std::to_string(kMaxReplayRows) + " for a replay"};
        const nlohmann::json& video = json_read::Member(j, "gameVideo", "file");
        if (video.is_string()) {
            std::string problem;
            // The text form is JSON inside a JSON string, so it is parsed a second time. Its
            // failure is thrown again as Bad to leave through the same catch as the others.
            if (!ParseGameVideoText(video.get_ref<const std::string&>(), out, problem)) throw Bad{problem};
        } else {
            ReadGameVideo(video, out);
        }
        CheckRecordId(j);
    } catch (const Bad& b) {
        error = b.why;
        return false;
    }
    return true;
}

std::string ReplayFileText(const ReplayRecord& rec) {
    nlohmann::ordered_json j;
    const RoundSetup& s = rec.setup;
    j["seeds"] = {{"stage", s.stage}, {"prepare", s.prepare}, {"bullet", s.bullet}};
    j["colors"] = s.colors;
    // The round length is the one setting written; the row count, lives, scene and id are left
    // out, so a caller that needs them must keep them elsewhere.
    j["settings"] = {{"timeCountdownMaxNum", s.settings.timeCountdownMaxNum}};
    auto actions = nlohmann::json::array();
    // Four numbers in braces become one inner array, such as [90,3,17,40], the shape ReadGameVideo
    // expects.
    for (const ReplayAction& a : rec.actions) actions.push_back({a.elapsedFrames, a.bullet, a.cell, a.points});
    j["gameVideo"] = {{"actions", actions}, {"remain", {rec.remainFrames, rec.remainBoard}}};
    return j.dump();
}

}  // namespace zintra
