#pragma once
// The update check and the content update, run once at launch as one resumable task
// (StartCheckUpdate) by a component on the launch view's object, which the launch destroys
// afterwards. It asks the game server whether to update; for a content update it takes the
// content server's version configuration and version list, trusts them only under a valid
// signature of the build's content key and never for an older application version, downloads
// the changed packages into the staging folder P/"Temp" where each counts only once its size and
// SHA-256 match the signed list (checked and written off the main thread), and installs them with
// ContentInstall, so that a crash never leaves half an update in use. Then the package manager
// restarts on the new content.
//
// Player prompts go through UpdatePrompts (the notice dialog); every failure that the player can
// mend has its "Retry" prompt, every refusal of untrusted content is logged and the launch goes
// on with the installed content. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/task.h"
#include "src/update/package_staging.h"
#include "src/update/signed_release.h"
#include "src/update/upgrade_type.h"
#include "src/update/versions.h"

namespace zintra {

class EngineWebAssetRequester;

class UpgradeManager final : public engine::Component {
public:
    static constexpr int MAX_DOWNLOAD_NUM = 5;  // downloads in flight: the limit of their web lane
    static constexpr std::int64_t UPDATE_SIZE_LIMIT = 5 * 1024 * 1024;

    std::int32_t clientBuildVersion = 1, clientServerVersion = 1;
    std::string clientAppVersion;
    std::int32_t serverBuildVersion = 1, serverServerVersion = 1;
    std::string serverAppVersion;
    bool isDownloading = false;
    bool hasError = false;
    Versions versions;
    std::vector<std::string> needDownloadList;
    std::vector<EngineWebAssetRequester*> downloadingRequest;
    std::int64_t downloadSize = 0;
    int totalDownloadCount = 0, finishedDownloadCount = 0;

    // What the check reports to and opens through, given by whoever adds the component.
    struct Hooks {
        std::function<void(const std::string&)> openUrl;   // "Go": the store page; UrlOpener when empty
        std::function<void(const std::string&)> onStatus;  // status texts for a launch view; none when empty
    };

    // --- set by whoever adds the component (defaults: the build's key, UrlOpener, the world) ---
    std::string contentPublicKey;                       // 64 hex digits; the build setting by default
    std::function<void(const std::string&)> openUrl;    // "Go": the store or a browser
    std::function<void()> quitApplication;              // "Exit"
    std::function<void(const std::string&)> onStatus;   // status texts; may be empty

    // --- outcome, for the launch and for tests ---
    std::string refusal;        // why the server's content was not trusted; "" when it was
    bool installed = false;     // a content update was installed in this check
    std::vector<std::shared_ptr<BackgroundJob>> stagingJobs;  // checks and writes in flight

    UpgradeManager();
    explicit UpgradeManager(Hooks hooks);
    ~UpgradeManager() override;

    engine::Task StartCheckUpdate();
    engine::Task CheckUpdateOrDownloadGame();
    void InitLocalVersion();
    engine::Task GetTestServerUrlList();
    engine::Task DownloadVersionFileFromServer();
    engine::Task CheckGameUpdate(bool isDevelop);
    engine::Task CheckIfNeededUpdate();
    engine::Task StartUpdate();
    engine::Task UpdateFinish(bool hasUpdate);
    // Installs the staging folder (ContentInstall::Install) on a loading thread; `installed` says
    // whether it succeeded.
    engine::Task CopyTemp2Data();

    static bool ShowUpdatePrompt(std::int64_t downloadSize);
    static std::string KBSizeToString(std::int64_t kbSize);

    void Update() override;

private:
    // Downloads the signatures and the manifest line of the served release.
    engine::Task FetchReleaseProof();
    // Fills `refusal` when a part of the release is missing or its signatures do not hold, or
    // when it is older than what is installed.
    void CheckServerRelease();
    // Packages staged by an earlier run that the comparison skipped are hashed again; a staged
    // file that no longer matches is deleted and downloaded.
    engine::Task VerifyStagedPackages();
    bool HasPendingInstall() const;
    // Deletes every file below the staging folder `root` not named in `keep` (the packages checked
    // in this update). Any thread.
    static void PruneStaging(const std::string& root, const std::vector<std::string>& keep);
    ExpectedFile ExpectedOf(const std::string& name) const;
    void SetDownloadUrl(const std::string& url);
    // Whether the download base is an absolute http(s) or file URL.
    static bool HasDownloadUrl();
    // Hands every download of needDownloadList to the web thread; DownloadStep collects them.
    void HandOverDownloads();
    void DownloadStep();

    SignedRelease release_;
    bool configUnreadable_ = false;
    std::string proofError_;
    HashMap staged_;  // packages staged and verified in this update, for the staging list
    std::shared_ptr<BackgroundJob> stagingListWrite_;
    bool stagingListDirty_ = false;
};

}  // namespace zintra
