#pragma once
// The stand-in for the crash-report, push, analytics and attribution client libraries, which this
// platform does not have. Every call the game makes of them is appended as one JSON line,
//   {"time":<unix s>,"service":"attribution","call":"sendEvent","args":{...}}
// to a service log in the persistent folder; ids and keys appear as their last four characters
// only. The callbacks those libraries would deliver are fed in by tests and tools.
//
// Threads: calls come from the main thread, except the analytics dependency check, whose
// completion runs on a background thread of this client; writing the log is locked.
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace zintra {

// What the attribution client calls back on the main thread (AppsFlyerTool implements it).
class AppsFlyerConversionReceiver {
public:
    virtual ~AppsFlyerConversionReceiver() = default;
    virtual void onConversionDataSuccess(const std::string& coversionInfo) = 0;
    virtual void onConversionDataFail(const std::string& error) = 0;
    virtual void onAppOpenAttribution(const std::string& attributionData) = 0;
    virtual void onAppOpenAttributionFailure(const std::string& error) = 0;
};

class ServiceClient {
public:
    struct Options {
        std::filesystem::path logFile;
        // The analytics dependency check completes with this at once (on a background thread);
        // empty: it waits until CompleteDependencyCheck.
        std::optional<std::string> dependencyStatus = "available";
    };
    using Handler = std::function<void(const nlohmann::json&)>;
    using StatusCallback = std::function<void(const std::string& status)>;

    explicit ServiceClient(Options options);
    ~ServiceClient();  // waits for background completions
    ServiceClient(const ServiceClient&) = delete;
    ServiceClient& operator=(const ServiceClient&) = delete;

    // The process's client; until SetShared, one logging to "service_calls.jsonl" in the
    // persistent folder.
    static ServiceClient& Shared();
    static void SetShared(std::unique_ptr<ServiceClient> client);
    static constexpr const char* kLogFileName = "service_calls.jsonl";

    // "…" and the last four characters; "…" alone for four characters or fewer.
    static std::string MaskId(std::string_view id);

    // --- crash reports ---
    void BuglyConfigDebugMode(bool on);
    void BuglyInitWithAppId(std::string_view appId);
    void BuglyEnableExceptionHandler(bool on);

    // --- push ---
    void OneSignalSetLogLevel(std::string_view logLevel, std::string_view visualLevel);
    void OneSignalSetRequiresUserPrivacyConsent(bool required);
    void OneSignalStartInit(std::string_view appId, std::string_view senderId);
    void OneSignalHandleNotificationReceived(Handler handler);
    void OneSignalHandleNotificationOpened(Handler handler);
    void OneSignalHandleInAppMessageClicked(Handler handler);
    void OneSignalEndInit();
    void OneSignalInFocusDisplaying(std::string_view displayType);
    void OneSignalAddObservers(Handler permission, Handler subscription, Handler emailSubscription);
    void OneSignalSendTags(const nlohmann::ordered_json& tags);

    // --- analytics ---
    void FirebaseSetLogLevel(std::string_view level);
    void FirebaseCheckAndFixDependenciesAsync(StatusCallback done);
    void FirebaseSetAnalyticsCollectionEnabled(bool on);
    void FirebaseDefaultInstance();

    // --- attribution ---
    void AppsFlyerInitSDK(std::string_view devKey, std::string_view appId, AppsFlyerConversionReceiver* receiver);
    // A receiver that goes away stops getting callbacks.
    void AppsFlyerForgetReceiver(const AppsFlyerConversionReceiver* receiver) {
        if (receiver_ == receiver) receiver_ = nullptr;
    }
    void AppsFlyerSetIsDebug(bool on);
    void AppsFlyerStartSDK();
    void AppsFlyerSendEvent(std::string_view eventName, const nlohmann::ordered_json& values);
    // Delivers the last conversion data to the receiver on the scene object of that name.
    void AppsFlyerGetConversionData(std::string_view objectName);
    // The device id the attribution service knows this install by; empty before StartSDK.
    std::string AppsFlyerGetAppsFlyerId() const;

    // --- feeds: what the outside services would deliver ---
    void FeedConversionDataSuccess(const std::string& conversionJson);
    void FeedConversionDataFail(const std::string& error);
    void FeedInAppMessageClicked(const nlohmann::json& action);
    void FeedNotificationReceived(const nlohmann::json& notification);
    // Runs the waiting dependency-check completion on a new background thread. False when no
    // check is waiting.
    bool CompleteDependencyCheck(const std::string& status);
    // Waits for every background completion started so far.
    void JoinBackground();

    const std::filesystem::path& logFile() const { return options_.logFile; }

private:
    void Record(std::string_view service, std::string_view call, nlohmann::ordered_json args = nlohmann::ordered_json::object());
    void RunInBackground(StatusCallback done, std::string status);

    Options options_;
    std::mutex write_mutex_;
    std::atomic<bool> write_failed_{false};
    std::thread::id main_thread_;

    Handler on_received_, on_opened_, on_in_app_clicked_;
    Handler on_permission_, on_subscription_, on_email_subscription_;
    StatusCallback pending_check_;
    std::vector<std::thread> background_;

    AppsFlyerConversionReceiver* receiver_ = nullptr;
    std::optional<std::string> conversion_data_;
    std::string apps_flyer_id_;
};

}  // namespace zintra
