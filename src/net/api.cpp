/*
 * Creates native game-server requests, sorts their answers into success and failure, and keeps the
 * server clock as an offset from the device clock. CreateRequest puts each request on the live
 * list, and its handler leads back to OnResponse, which takes it off the list before any callback
 * runs. OnResponse parses the body and reads the code through ReadCode, then hands the result to
 * the request's own callbacks. SetServerTime stores the offsets that the two server-time getters
 * add to the device time.
 */
#include "src/net/api.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "src/common/logger.h"
#include "src/net/request_context.h"
#include "src/net/request_encoding.h"

namespace zintra {
namespace {

int64_t NowMicros() {
    if (API::fixedClockMicros != 0) return API::fixedClockMicros;
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch()).count();
}

// The nearest integer, halves to even (the default rounding mode).
int64_t RoundHalfEven(double v) { return static_cast<int64_t>(std::nearbyint(v)); }

// Reads a decimal code up to the first point, so "12.7" gives 12 and "-5" gives -5, while "12a"
// gives the fallback. The arithmetic is unsigned, so a long number wraps without undefined
// behaviour and its low 32 bits are kept: "4294967297" gives 1.
int32_t CodeFromText(const std::string& s, int32_t fallback) {
    std::size_t i = 0;
    const bool negative = !s.empty() && s[0] == '-';
    if (negative) i = 1;
    uint64_t value = 0;
    for (; i < s.size() && s[i] != '.'; ++i) {
        if (s[i] < '0' || s[i] > '9') return fallback;
        value = value * 10 + static_cast<uint64_t>(s[i] - '0');
    }
    const auto cut = static_cast<uint32_t>(negative ? ~value + 1 : value);
    return static_cast<int32_t>(cut);
}

}  // namespace

// A clock of 1.5 seconds gives 2 and one of 2.5 also gives 2. Seconds and milliseconds are rounded
// separately, so the seconds value can be ahead of the milliseconds value divided by 1000.
int64_t API::DeviceUnixSeconds() { return RoundHalfEven(static_cast<double>(NowMicros()) / 1e6); }
int64_t API::DeviceUnixMilliseconds() { return RoundHalfEven(static_cast<double>(NowMicros()) / 1e3); }

void API::Setup() { InitDeviceInfo(); }

void API::InitDeviceInfo() {
    const RequestContext& ctx = RequestContext::Current();
    deviceInfo = nlohmann::ordered_json::object();
    deviceInfo["name"] = ctx.deviceName();
    deviceInfo["os"] = ctx.operatingSystem();
}

// The handler looks up the API when the answer arrives instead of capturing it, so an answer that
// comes after the singleton has gone is dropped.
std::shared_ptr<APIRequest> API::CreateRequest(const std::string& url, const std::string& method) {
    auto request = std::make_shared<APIRequest>(url, method, APIRequest::Handler(
        [](long status, const std::string& content, APIRequest& r) {
            if (API* api = API::Instance()) api->OnResponse(status, content, r);
        }));
    request->AddDefaultParam();
    listAPIRequest.push_back(request);
    return request;
}

void API::AddLoginParams(APIRequest& request) {
    const RequestContext& ctx = RequestContext::Current();
    request.AddParam("timezone", ctx.timeZone());
    request.AddParam("language", ctx.language());
    // The replace handler substitutes malformed UTF-8, for example in a device name; the default
    // strict handler would throw.
    request.AddParam("device_info", deviceInfo.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

void API::ClearAllRequest() {
    // The list is moved out first, so a change to listAPIRequest during a Clear call can't disturb
    // this loop. The requests stay owned by live until the function ends.
    const auto live = std::move(listAPIRequest);
    listAPIRequest.clear();
    for (const auto& r : live) r->Clear();
}

void API::RequestSuccess(APIRequest& request, const nlohmann::ordered_json& data, const std::string&,
                         const std::string&) {
    // The data parameter is the whole envelope, and callbacks get only its "data" member. The
    // contains test is needed because operator[] on a const object must not be used with a missing
    // key.
    request.ExecSuccessHandler(data.contains("data") ? data["data"] : nlohmann::ordered_json());
}

void API::RequestFailure(APIRequest& request, int32_t code, const std::string& content) {
    request.ExecFailedHandler(code, content);
}

void API::OnResponse(long status, const std::string& content, APIRequest& request) {
    // Every outcome is final for a native request, so it leaves the live list now; a request
    // kept there after a transport failure would stay for the life of the process.
    const std::shared_ptr<APIRequest> keep = request.weak_from_this().lock();
    // The list may hold the last reference to the request, so keep holds one through this erase
    // and the callbacks below.
    std::erase_if(listAPIRequest, [&](const auto& r) { return r.get() == &request; });

    // Only a body that starts with a brace is parsed. An array, plain text or a leading blank goes
    // to the failure callbacks with kDefaultCode.
    if (content.empty() || content.front() != '{') return request.ExecFailedHandler(kDefaultCode, content);
    auto parsed = nlohmann::ordered_json::parse(content, nullptr, false);
    if (parsed.is_discarded()) return request.ExecFailedHandler(kDefaultCode, content);

    if (status == 200) {
        // Tokens and keys in the answer stay out of the log.
        Logger::Log("返回{0}", MaskedForLog(content));
        const int32_t code = ReadCode(parsed);
        // Success needs both code 0 and a "data" member, which may be null. A missing code reads
        // as 1000 and so counts as a failure.
        if (parsed.contains("data") && code == 0) RequestSuccess(request, parsed, content, request.url);
        else RequestFailure(request, code, content);
    } else {
        RequestFailure(request, kHttpFailureCode, content);
        request.ExecFailedHandler(static_cast<int32_t>(status), content);
    }
}

int32_t API::ReadCode(const nlohmann::ordered_json& envelope, int32_t fallback) {
    if (!envelope.is_object() || !envelope.contains("code")) return fallback;
    const auto& v = envelope["code"];
    switch (v.type()) {
        case nlohmann::ordered_json::value_t::number_integer:
            return static_cast<int32_t>(static_cast<uint32_t>(v.get<int64_t>()));
        case nlohmann::ordered_json::value_t::number_unsigned:
            return static_cast<int32_t>(static_cast<uint32_t>(v.get<uint64_t>()));
        case nlohmann::ordered_json::value_t::number_float: {
            const double d = std::nearbyint(v.get<double>());
            constexpr double kLimit = 9.2e18;
            // Converting a double outside the 64-bit range is undefined, so the limit sits just
            // below 2^63. The negated test also catches NaN, for which both comparisons are false.
            if (!(d > -kLimit && d < kLimit)) return fallback;
            return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(d)));
        }
        case nlohmann::ordered_json::value_t::boolean: return v.get<bool>() ? 1 : 0;
        case nlohmann::ordered_json::value_t::string: return CodeFromText(v.get<std::string>(), fallback);
        default: return fallback;
    }
}

// Missing or mistyped members keep their defaults, and an envelope that is not an object gives
// just the code 1000.
BaseResponse API::ParseEnvelope(const nlohmann::ordered_json& envelope) {
    BaseResponse r;
    r.code = ReadCode(envelope);
    if (!envelope.is_object()) return r;
    if (auto it = envelope.find("time"); it != envelope.end() && it->is_number()) r.time = it->get<int64_t>();
    if (auto it = envelope.find("tag"); it != envelope.end() && it->is_object())
        for (const auto& [k, v] : it->items()) r.tag[k] = v.is_string() ? v.get<std::string>() : v.dump();
    if (auto it = envelope.find("data"); it != envelope.end()) r.data = *it;
    return r;
}

// The first time, in seconds, is accepted as it is; a later one is ignored when it lies behind the
// current estimate. With the device at 1000, a server time of 1010 gives an offset of 10. At
// device time 1005 the estimate is 1015, so 1012 is ignored and 1016 raises the offset to 11.
void API::SetServerTime(int64_t time) {
    if (timeSync && time < GetServerTime()) return;
    timeSync = true;
    timeDt = time - DeviceUnixSeconds();
    timeDtMs = time * 1000 - DeviceUnixMilliseconds();
}

int64_t API::GetServerTime() const { return DeviceUnixSeconds() + timeDt; }
int64_t API::GetServerTimeMs() const { return DeviceUnixMilliseconds() + timeDtMs; }

}  // namespace zintra
