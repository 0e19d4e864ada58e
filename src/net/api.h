#pragma once
// API: the game-server manager. Builds native requests with the standard parameters, reads the
// server's response envelope ({"code": ..., "data": ...}), keeps the live native requests and the
// offset between the server clock and the device clock. A component singleton; main thread.
#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "src/common/component_singleton.h"
#include "src/net/api_request.h"

namespace zintra {

// The envelope of a game-server response, as a record.
struct BaseResponse {
    int32_t code = 0;
    int64_t time = 0;
    std::map<std::string, std::string> tag;
    nlohmann::ordered_json data;
};

class API : public ComponentSingleton<API> {
public:
    static constexpr int32_t kDefaultCode = 1000;  // no usable "code", or a body that is not JSON
    static constexpr int32_t kHttpFailureCode = 1100;

    nlohmann::ordered_json deviceInfo = nlohmann::ordered_json::object();
    std::vector<std::shared_ptr<APIRequest>> listAPIRequest;
    int64_t timeDt = 0;
    int64_t timeDtMs = 0;
    bool timeSync = false;

    void Setup();
    void InitDeviceInfo();
    std::shared_ptr<APIRequest> CreateRequest(const std::string& url, const std::string& method);
    void AddLoginParams(APIRequest& request);
    void ClearAllRequest();
    void RequestSuccess(APIRequest& request, const nlohmann::ordered_json& data, const std::string& content,
                        const std::string& url);
    void RequestFailure(APIRequest& request, int32_t code, const std::string& content);
    void SetServerTime(int64_t time);
    int64_t GetServerTime() const;
    int64_t GetServerTimeMs() const;

    // The handler of native requests: the envelope check.
    void OnResponse(long status, const std::string& content, APIRequest& request);
    // "code" read as an integer, with fallback for what is missing or unreadable.
    static int32_t ReadCode(const nlohmann::ordered_json& envelope, int32_t fallback = kDefaultCode);
    static BaseResponse ParseEnvelope(const nlohmann::ordered_json& envelope);

    // Device Unix time, rounded to the nearest whole unit, halves to even.
    static int64_t DeviceUnixSeconds();
    static int64_t DeviceUnixMilliseconds();
    // For tests and tools: a fixed device clock in Unix microseconds (0 restores the real one).
    static inline int64_t fixedClockMicros = 0;
};

}  // namespace zintra
