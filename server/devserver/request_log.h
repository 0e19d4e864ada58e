#pragma once
// The stand-in server's request log: one line per request, for an operator to see what was asked,
// answered or refused and how long it took. A line carries the path without its query and never a
// body, so no token, signature or secret reaches it.
#include <chrono>
#include <cstdint>
#include <string>

namespace zintra::dev {

struct RequestLogEntry {
    std::chrono::system_clock::time_point at;  // when the request arrived
    std::string address;                       // the client's address
    std::string method, path;                  // path without the query
    int32_t code = 0;                          // envelope code; 0 for content
    int status = 0;                            // HTTP status sent; 0 when the connection was dropped
    double milliseconds = 0.0;                 // from arrival to the answer written
    std::string verdict;                       // round/submit's verdict, when it gave one
};

// "2027-01-03T18:40:00.123Z 127.0.0.1 POST /api/round/submit code=0 status=200 12.3ms verdict=valid"
std::string RequestLogLine(const RequestLogEntry& entry);

// The verdict in a round/submit answer body ({"code":0,"data":{"verdict":"valid",...}}), or empty.
std::string SubmitVerdict(const std::string& body);

}  // namespace zintra::dev
