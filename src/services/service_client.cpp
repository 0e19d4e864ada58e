/*
 * Records the game's service calls as JSON lines and plays back the callbacks the outside
 * libraries would make. Setup methods store the handler or receiver they are given; the feed
 * methods later call it directly on the caller's thread. A dependency check instead completes on a
 * thread kept in background_ until it is joined. Record writes its arguments as they come, so the
 * callers mask ids first. The mutex covers only the log write; handlers, receiver and conversion
 * data rely on staying on the main thread.
 */
#include "src/services/service_client.h"

#include <chrono>
#include <fstream>
#include <random>

#include "engine/core/folders.h"
#include "engine/core/world.h"
#include "engine/prefs/preference_store.h"
#include "src/common/logger.h"

namespace zintra {
namespace {

// A function-local static is built on first use, so it does not depend on the order in which files
// initialize their globals.
std::unique_ptr<ServiceClient>& SharedSlot() {
    static std::unique_ptr<ServiceClient> shared;
    return shared;
}

// The attribution id of this install, made once and kept, like the real client's.
constexpr const char* kAppsFlyerIdKey = "service_appsflyer_uid";

// Joins the time in milliseconds, a hyphen and 19 random digits: at 1700000000000 ms the id is
// "1700000000000-" plus the digits, 33 characters in all.
std::string MakeAppsFlyerId() {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    std::random_device device;
    std::uniform_int_distribution<int> digit(0, 9);
    std::string id = std::to_string(ms) + "-";
    for (int i = 0; i < 19; ++i) id += static_cast<char>('0' + digit(device));
    return id;
}

}  // namespace

// The constructing thread is taken to be the main thread, and Record reports a write failure only
// from there, so construct the client on the main thread.
ServiceClient::ServiceClient(Options options) : options_(std::move(options)), main_thread_(std::this_thread::get_id()) {}

// Joining comes first because destroying a joinable std::thread ends the process, and a completion
// may still be using this client's members.
ServiceClient::~ServiceClient() { JoinBackground(); }

ServiceClient& ServiceClient::Shared() {
    std::unique_ptr<ServiceClient>& slot = SharedSlot();
    // The default client is built only if none is installed by the first call. The check takes no
    // lock, so that call belongs on the main thread.
    if (!slot) slot = std::make_unique<ServiceClient>(Options{engine::AppFolders().persistent / kLogFileName});
    return *slot;
}

// The assignment destroys the previous client, which waits for its completions; references
// obtained earlier from Shared() are then invalid. Passing null makes the next Shared() build a
// default client.
void ServiceClient::SetShared(std::unique_ptr<ServiceClient> client) { SharedSlot() = std::move(client); }

// "ab12cd34" gives "…cd34", while "1234" gives only "…", since its last four characters would be
// the whole id.
std::string ServiceClient::MaskId(std::string_view id) {
    if (id.size() <= 4) return "…";
    return "…" + std::string(id.substr(id.size() - 4));
}

void ServiceClient::Record(std::string_view service, std::string_view call, nlohmann::ordered_json args) {
    nlohmann::ordered_json line;
    line["time"] = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    line["service"] = service;
    line["call"] = call;
    line["args"] = std::move(args);
    // An indent of -1 keeps the record on one line, and the replace handler substitutes invalid
    // UTF-8 where dump would otherwise throw. Building the text before locking keeps the lock
    // short.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

    // Held through open, append and flush, so records from the main thread and a completion cannot
    // mix within a line.
    std::lock_guard lock(write_mutex_);
    // With an error code, create_directories does not throw when it fails; the trouble shows up as
    // a failed stream below.
    std::error_code ec;
    if (!options_.logFile.parent_path().empty()) std::filesystem::create_directories(options_.logFile.parent_path(), ec);
    std::ofstream out(options_.logFile, std::ios::binary | std::ios::app);
    out << text;
    out.flush();
    // Reported once, and only from the main thread: the log is not thread-safe.
    if (!out && !write_failed_.exchange(true) && std::this_thread::get_id() == main_thread_)
        Logger::LogError("service log cannot be written: {0}", options_.logFile.string());
}

// --- crash reports -----------------------------------------------------------------------------

void ServiceClient::BuglyConfigDebugMode(bool on) { Record("crash", "configDebugMode", {{"on", on}}); }
void ServiceClient::BuglyInitWithAppId(std::string_view appId) { Record("crash", "initWithAppId", {{"appId", MaskId(appId)}}); }
void ServiceClient::BuglyEnableExceptionHandler(bool on) { Record("crash", "enableExceptionHandler", {{"on", on}}); }

// --- push ----------------------------------------------------------------------------------------

void ServiceClient::OneSignalSetLogLevel(std::string_view logLevel, std::string_view visualLevel) {
    Record("push", "setLogLevel", {{"logLevel", logLevel}, {"visualLevel", visualLevel}});
}
void ServiceClient::OneSignalSetRequiresUserPrivacyConsent(bool required) {
    Record("push", "setRequiresUserPrivacyConsent", {{"required", required}});
}
void ServiceClient::OneSignalStartInit(std::string_view appId, std::string_view senderId) {
    Record("push", "startInit", {{"appId", MaskId(appId)}, {"senderId", senderId}});
}
void ServiceClient::OneSignalHandleNotificationReceived(Handler handler) {
    on_received_ = std::move(handler);
    Record("push", "handleNotificationReceived");
}
void ServiceClient::OneSignalHandleNotificationOpened(Handler handler) {
    on_opened_ = std::move(handler);
    Record("push", "handleNotificationOpened");
}
void ServiceClient::OneSignalHandleInAppMessageClicked(Handler handler) {
    on_in_app_clicked_ = std::move(handler);
    Record("push", "handleInAppMessageClicked");
}
void ServiceClient::OneSignalEndInit() { Record("push", "endInit"); }
void ServiceClient::OneSignalInFocusDisplaying(std::string_view displayType) {
    Record("push", "inFocusDisplaying", {{"display", displayType}});
}
void ServiceClient::OneSignalAddObservers(Handler permission, Handler subscription, Handler emailSubscription) {
    on_permission_ = std::move(permission);
    on_subscription_ = std::move(subscription);
    on_email_subscription_ = std::move(emailSubscription);
    Record("push", "addObservers", {{"observers", {"permission", "subscription", "emailSubscription"}}});
}
void ServiceClient::OneSignalSendTags(const nlohmann::ordered_json& tags) { Record("push", "sendTags", {{"tags", tags}}); }

// --- analytics -----------------------------------------------------------------------------------

void ServiceClient::FirebaseSetLogLevel(std::string_view level) { Record("analytics", "setLogLevel", {{"level", level}}); }

void ServiceClient::FirebaseCheckAndFixDependenciesAsync(StatusCallback done) {
    // Recorded before any thread starts, so this line comes ahead of those the completion writes.
    Record("analytics", "checkAndFixDependenciesAsync");
    if (options_.dependencyStatus)
        RunInBackground(std::move(done), *options_.dependencyStatus);
    else
        pending_check_ = std::move(done);
}

void ServiceClient::FirebaseSetAnalyticsCollectionEnabled(bool on) {
    Record("analytics", "setAnalyticsCollectionEnabled", {{"on", on}});
}
void ServiceClient::FirebaseDefaultInstance() { Record("analytics", "defaultInstance"); }

bool ServiceClient::CompleteDependencyCheck(const std::string& status) {
    if (!pending_check_) return false;
    StatusCallback done = std::move(pending_check_);
    // A moved-from std::function has an unspecified value; clearing it makes a second call return
    // false.
    pending_check_ = nullptr;
    RunInBackground(std::move(done), status);
    return true;
}

void ServiceClient::RunInBackground(StatusCallback done, std::string status) {
    // The callback and status are moved into the thread's own closure, so nothing refers to the
    // caller's locals after it returns.
    background_.emplace_back([done = std::move(done), status = std::move(status)] { done(status); });
}

void ServiceClient::JoinBackground() {
    // A completion must not call this, because its thread would then try to join itself.
    for (std::thread& t : background_)
        if (t.joinable()) t.join();
    background_.clear();
}

// --- attribution ---------------------------------------------------------------------------------

void ServiceClient::AppsFlyerInitSDK(std::string_view devKey, std::string_view appId, AppsFlyerConversionReceiver* receiver) {
    // The pointer is not owned; a receiver must be dropped through AppsFlyerForgetReceiver before
    // it is destroyed.
    receiver_ = receiver;
    Record("attribution", "initSDK", {{"devKey", MaskId(devKey)}, {"appId", appId}, {"receiver", receiver != nullptr}});
}
void ServiceClient::AppsFlyerSetIsDebug(bool on) { Record("attribution", "setIsDebug", {{"on", on}}); }

void ServiceClient::AppsFlyerStartSDK() {
    engine::PreferenceStore& prefs = engine::Prefs();
    apps_flyer_id_ = prefs.GetString(kAppsFlyerIdKey);
    // A stored id is reused, so a new one is made and saved only when the stored text is empty.
    if (apps_flyer_id_.empty()) {
        apps_flyer_id_ = MakeAppsFlyerId();
        prefs.SetString(kAppsFlyerIdKey, apps_flyer_id_);
    }
    Record("attribution", "startSDK", {{"appsFlyerId", MaskId(apps_flyer_id_)}});
}

void ServiceClient::AppsFlyerSendEvent(std::string_view eventName, const nlohmann::ordered_json& values) {
    Record("attribution", "sendEvent", {{"name", eventName}, {"values", values}});
}

void ServiceClient::AppsFlyerGetConversionData(std::string_view objectName) {
    Record("attribution", "getConversionData", {{"objectName", objectName}});
    // Nothing is delivered until a success has been fed. After that, a missing world, object or
    // component also ends the call quietly; receiver_ plays no part here.
    if (!conversion_data_) return;
    engine::World* world = engine::World::Current();
    engine::SceneObject* object = world ? world->Find(objectName) : nullptr;
    if (auto* receiver = object ? object->GetComponent<AppsFlyerConversionReceiver>() : nullptr)
        receiver->onConversionDataSuccess(*conversion_data_);
}

std::string ServiceClient::AppsFlyerGetAppsFlyerId() const { return apps_flyer_id_; }

// --- feeds ---------------------------------------------------------------------------------------

void ServiceClient::FeedConversionDataSuccess(const std::string& conversionJson) {
    // Stored before the callback and even without a receiver, so AppsFlyerGetConversionData can
    // deliver it later.
    conversion_data_ = conversionJson;
    if (receiver_) receiver_->onConversionDataSuccess(conversionJson);
}

void ServiceClient::FeedConversionDataFail(const std::string& error) {
    // A failure is passed on but not stored, so earlier conversion data stays available.
    if (receiver_) receiver_->onConversionDataFail(error);
}

void ServiceClient::FeedInAppMessageClicked(const nlohmann::json& action) {
    // Calling an empty std::function throws, so clicks fed before a handler is registered are
    // dropped.
    if (on_in_app_clicked_) on_in_app_clicked_(action);
}

void ServiceClient::FeedNotificationReceived(const nlohmann::json& notification) {
    if (on_received_) on_received_(notification);
}

}  // namespace zintra
