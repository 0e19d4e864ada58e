/*
 * Connects the game to the Android host plugin. Requests go out as an action number with a text
 * parameter; answers come back either as the return value or later as messages, which Update
 * drains and Native_Callback parses. HandleActionCallback takes the known answer actions and the
 * rest go to last_callback_delegate. Each kind of callback has a single slot, so a new request
 * replaces the callback of an earlier one, and Update must keep running for delayed answers to
 * arrive.
 */
#include "src/platform/android_ext.h"

#include <charconv>
#include <cstdint>

#include "engine/host/host_plugin.h"
#include "src/common/logger.h"
#include "src/platform/bridge_params.h"
#include "src/platform/picked_image.h"

namespace zintra {

namespace {

constexpr std::string_view kYes = "Y";

// Messages can carry a whole image; a diagnostic line shows only their start.
std::string Excerpt(const std::string& message) {
    // A message of 120 bytes is shown whole; a longer one becomes its first 120 bytes plus "...".
    constexpr std::size_t kMax = 120;
    return message.size() <= kMax ? message : message.substr(0, kMax) + "...";
}

std::vector<std::string> SplitKeepingEmpty(const std::string& text, std::string_view separator) {
    // With "," as the separator, "a,,b" gives "a", "" and "b", and an empty text gives one empty
    // part. The separator must not be empty, or start would never advance.
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const auto at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + separator.size();
    }
}

}  // namespace

std::shared_ptr<engine::HostPlugin> AndroidExt::Plugin() { return engine::HostPlugins::Find(PLUGIN_CLASS); }

void AndroidExt::Call_Void_Action(int actiontype, const std::string& param) {
    if (auto plugin = Plugin()) plugin->CallVoidAction(actiontype, param);
    else Logger::LogError("AndroidExt: no host plugin for action {0}", actiontype);
}

std::string AndroidExt::Call_Retstr_Action(int actiontype, const std::string& param) {
    if (auto plugin = Plugin()) return plugin->CallRetstrAction(actiontype, param);
    Logger::LogError("AndroidExt: no host plugin for action {0}", actiontype);
    // Without a plugin the answer is empty, which the yes/no queries built on this call read as
    // no.
    return {};
}

void AndroidExt::Call_Callback_Action(int actiontype, const std::string& /*callbackTag*/, const std::string& param,
                                      TextCallback callbackDelegate) {
    // Stored before the call, so it is in place by the time an answer can arrive. It stays set
    // after an answer and also receives later messages that no fixed action claims.
    last_callback_delegate = std::move(callbackDelegate);
    if (auto plugin = Plugin()) plugin->CallCallbackAction(actiontype, param);
    else Logger::LogError("AndroidExt: no host plugin for action {0}", actiontype);
}

void AndroidExt::Update() {
    // The shared pointer keeps the plugin alive through the loop, even if a callback causes it to
    // be unregistered.
    auto plugin = Plugin();
    if (!plugin) return;
    for (const std::string& message : plugin->outbox().TakeAll()) Native_Callback(message);
}

void AndroidExt::Native_Callback(const std::string& param) {
    const auto parts = SplitKeepingEmpty(param, ACTION_MESSAGE_SEPARATOR.front());
    // A message is a value, the separator and an action number. A value that itself contains the
    // separator gives three or more parts and is dropped.
    if (parts.size() != 2) {
        Logger::LogError("AndroidExt: ignored a message without exactly one separator: {0}", Excerpt(param));
        return;
    }
    const std::string& number = parts[1];
    std::int32_t action = 0;
    const char* first = number.data();
    const char* last = first + number.size();
    // from_chars accepts a minus but no plus, so the plus is skipped by hand.
    if (first != last && *first == '+') ++first;  // a sign is still decimal
    const auto [end, ec] = std::from_chars(first, last, action);
    // "7", "+7" and "-7" pass. "7x" leaves a rest, "3000000000" is out of range, and "+" alone has
    // no digits. The last test rejects "+-7", which would otherwise be read as -7 once the plus is
    // skipped.
    if (ec != std::errc{} || end != last || first == last || (first != number.data() && *first == '-')) {
        Logger::LogError("AndroidExt: the action of a message is not a 32-bit decimal number: {0}", Excerpt(param));
        return;
    }
    if (HandleActionCallback(parts[0], action)) return;
    // A copy answers, so the delegate may replace itself while it runs.
    if (auto delegate = last_callback_delegate) delegate(parts[0]);
}

// Returns true when the action belongs to a fixed handler, even if that handler has no callback
// set, so such an answer never falls through to the general delegate.
bool AndroidExt::HandleActionCallback(const std::string& value, int action) {
    switch (action) {
        case ACTION_BACK_LOCATION_GET: OnLocationGetdBack(value); return true;
        case ACTION_BACK_LOCATION: OnLocationRequestBack(value); return true;
        case ACTION_BACK_IMG_PICKER: OnPickImageFinsh(value); return true;
        default: return false;
    }
}

bool AndroidExt::IsNetworkAvailable() {
    // Without a plugin there is nobody to ask, so the network is taken as available rather than
    // blocking the caller.
    if (!Plugin()) return true;
    return Call_Retstr_Action(ACTION_RET_CHECK_NETWORK_AVAILABLE) == kYes;
}

void AndroidExt::Vibrate(long long time) { Call_Void_Action(ACTION_VOID_CALLBACK_VIBRATE, std::to_string(time)); }

void AndroidExt::SendMail(const std::string& param) { Call_Void_Action(ACTION_VOID_SENDMAIL, param); }

void AndroidExt::SendMail(const std::string& toAddress, const std::string& title, const std::string& content) {
    // The three parts travel as one parameter, as in "to|title|text", joined without escaping.
    SendMail(toAddress + "|" + title + "|" + content);
}

std::string AndroidExt::GetDeviceInfo() { return Call_Retstr_Action(ACTION_RET_GET_DEVICE_INFO); }
bool AndroidExt::IsFullSecreen() { return Call_Retstr_Action(ACTION_RET_HAS_NOTCH_IN_SCREEN) == kYes; }
std::string AndroidExt::GetTimeZone() { return Call_Retstr_Action(ACTION_RET_GET_TIME_ZONE); }
std::string AndroidExt::GetLanguage() { return Call_Retstr_Action(ACTION_RET_GET_LANGUAGE); }
void AndroidExt::GotoMarketDetail(const std::string& pkgName) { Call_Void_Action(ACTION_VOID_GOTO_MARKET_DETAIL, pkgName); }
void AndroidExt::OpenEmailApp() { Call_Void_Action(ACTION_VOID_OPEN_EMAIL, "Choose"); }

void AndroidExt::PickerImage(PickImageCallback pickCallback) {
    // The picture arrives in a later Update through OnPickImageFinsh, so the callback has to be
    // stored first.
    pickImgCallback = std::move(pickCallback);
    Call_Void_Action(ACTION_VOID_IMG_PICKER, PickerImageParams{}.ToJson());
}

bool AndroidExt::CheckNotification() { return Call_Retstr_Action(ACTION_RET_CHECK_NOTIFICATION) == kYes; }
void AndroidExt::GotoNotificationSetting() { Call_Void_Action(ACTION_VOID_OPEN_NOTIFICATION); }
bool AndroidExt::CheckLocation() { return Call_Retstr_Action(ACTION_RET_CHECK_LOCATION) == kYes; }

void AndroidExt::GotoLocationSetting(const std::string& json, std::function<void(int)> func) {
    LocationFunc = std::move(func);
    Call_Void_Action(ACTION_VOID_OPEN_LOCATION, json);
}

void AndroidExt::GetLocation(TextCallback func) {
    // Stored before the question is asked, because the answer may be delayed; OnLocationGetdBack
    // then delivers it from here.
    LocationResultFunc = std::move(func);
    const std::string answer = Call_Retstr_Action(ACTION_RET_GET_LOCATION);
    if (answer == "wait_fused_location") return;  // the location follows as a message
    auto result = LocationResultFunc;
    if (!result) return;
    // An empty answer, which a missing plugin also gives, and "Limit" both reach the callback as
    // "", so it has one value to test for no location.
    if (answer.empty() || answer == "Limit") result("");
    else result(answer);
}

void AndroidExt::ShowToast(const std::string& msg) { Call_Void_Action(ACTION_VOID_SHOW_TOAST, msg); }

void AndroidExt::OnPickImageFinsh(const std::string& img) {
    PickedImage picked = DecodePickedImage(img);
    // A picture that cannot be decoded is only logged: the callback does not run and stays stored.
    if (!picked.sprite) {
        Logger::LogError("AndroidExt.OnPickImageFinsh: {0}", picked.error);
        return;
    }
    if (auto callback = pickImgCallback) callback(std::move(picked.sprite), img);
}

void AndroidExt::OnLocationRequestBack(const std::string& value) {
    // Only the exact text "2" gives 2; every other value, the empty one included, gives 1. As in
    // the other handlers, a copy is called so that the callback may set a new one while it runs.
    if (auto func = LocationFunc) func(value == "2" ? 2 : 1);
}

void AndroidExt::OnLocationGetdBack(const std::string& value) {
    if (auto func = LocationResultFunc) func(value);
}

}  // namespace zintra
