/*
 * Formats a served request as one log line and pulls the verdict for such a line out of an answer
 * body; both functions work on their arguments alone and keep no state.
 */
#include "server/devserver/request_log.h"

#include <cstdio>
#include <ctime>

#include <nlohmann/json.hpp>

namespace zintra::dev {

std::string RequestLogLine(const RequestLogEntry& e) {
    const auto since = e.at.time_since_epoch();
    const std::time_t seconds = std::chrono::duration_cast<std::chrono::seconds>(since).count();
    // The part below a whole second, zero-padded when the line is built: 7 prints as "007" and 45
    // as "045".
    const int millis = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count() % 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &utc);
    char tail[96];
    // The temporary string behind c_str() lives until this whole call ends, so the pointer stays
    // valid while it is printed.
    std::snprintf(tail, sizeof tail, " code=%d status=%s %.1fms", static_cast<int>(e.code),
                  e.status > 0 ? std::to_string(e.status).c_str() : "dropped", e.milliseconds);
    std::string line = std::string(stamp) + "." + (millis < 100 ? (millis < 10 ? "00" : "0") : "") +
                       std::to_string(millis) + "Z " + e.address + " " + e.method + " " + e.path + tail;
    if (!e.verdict.empty()) line += " verdict=" + e.verdict;
    return line;
}

std::string SubmitVerdict(const std::string& body) {
    // With exceptions off, unparsable text gives a discarded value, which is not an object and so
    // yields the empty result.
    const nlohmann::json answer = nlohmann::json::parse(body, nullptr, false);
    if (!answer.is_object()) return {};
    const auto data = answer.find("data");
    if (data == answer.end() || !data->is_object()) return {};
    const auto verdict = data->find("verdict");
    return verdict != data->end() && verdict->is_string() ? verdict->get<std::string>() : std::string();
}

}  // namespace zintra::dev
