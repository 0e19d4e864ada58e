/*
 * Decides whether new content is needed, then downloads, checks, stages and installs it. The work
 * is a chain of nested tasks: the service's answer picks a path, and a content update loads the
 * lists and signatures, accepts or refuses them, checks again what an earlier run staged, fetches
 * the rest and ends in UpdateFinish. The transfers advance in Update while the tasks wait on
 * isDownloading. needDownloadList is the shared queue, taken from its end, to which failed
 * packages return; staged_ records what passed its check and so may stay in the staging folder.
 * The install runs only on the path where refusal is empty.
 */
#include "src/update/upgrade_manager.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <set>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/web/web_request.h"
#include "src/utils/game_utility.h"
#include "src/utils/url_opener.h"
#include "src/common/logger.h"
#include "src/platform/channel/channel_manager.h"
#include "src/net/game_const.h"
#include "src/packages/abundle_manager.h"
#include "src/packages/asset_bundle_config.h"
#include "src/packages/asset_bundle_utility.h"
#include "src/packages/content_install.h"
#include "src/packages/content_signature.h"
#include "src/update/build_utils.h"
#include "src/update/language_const.h"
#include "src/update/update_prompts.h"
#include "src/update/upgrade_service.h"
#include "src/update/url_setting.h"

namespace zintra {
namespace {

using Json = nlohmann::ordered_json;

// Keeps empty fields: "1|2|" gives three, the last one empty, and an empty text gives one empty
// field, so the result has at least one entry. Without a further bar the count passed to substr is
// larger than the rest, which takes everything that is left.
std::vector<std::string> SplitBar(const std::string& s) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const auto at = s.find('|', start);
        out.push_back(s.substr(start, at - start));
        if (at == std::string::npos) return out;
        start = at + 1;
    }
}

// The whole text must be a number: "12" is read, while "12a", "+12" and "" are not. `out` may have
// been written although the result is false ("12a" leaves 12 in it), so callers must go by the
// result.
bool ParseInt(const std::string& s, std::int32_t& out) {
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && ec == std::errc() && end == s.data() + s.size();
}

// "upgrade" as an integer, 0 when it cannot be read as one.
int ReadUpgrade(const Json& v) {
    if (v.is_number_integer()) return static_cast<int>(v.get<std::int64_t>());
    if (v.is_number_unsigned()) return static_cast<int>(v.get<std::uint64_t>());
    // The number may also come as text: "2" gives 2, "2.0" gives 0.
    if (v.is_string()) {
        std::int32_t n = 0;
        return ParseInt(v.get<std::string>(), n) ? n : 0;
    }
    return 0;
}

std::string TextOf(const EngineWebAssetRequester& r) { return r.text(); }

}  // namespace

UpgradeManager::UpgradeManager() : UpgradeManager(Hooks{}) {}

// An empty openUrl hook is replaced below by one that logs and opens the address. onStatus may
// stay empty and is tested before it is called.
UpgradeManager::UpgradeManager(Hooks hooks)
    : contentPublicKey(GameConst::CONTENT_VERSION_PUBLIC_KEY()),
      openUrl(std::move(hooks.openUrl)),
      quitApplication([] {
          if (auto* w = engine::World::Current()) w->Quit();
      }),
      onStatus(std::move(hooks.onStatus)) {
    if (!openUrl)
        openUrl = [](const std::string& url) {
            Logger::Log("open url: " + url);
            UrlOpener::Open(url);
        };
}

// Requesters still in flight stay with the package manager, which advances them to their end; a
// disposed one could be handed out again while it still holds them.
UpgradeManager::~UpgradeManager() = default;

// --- the check ---------------------------------------------------------------------------

engine::Task UpgradeManager::StartCheckUpdate() { co_await StartTask(CheckUpdateOrDownloadGame()); }

// The server values start as the installed ones, so until a version file has been read both sides
// compare as equal.
void UpgradeManager::InitLocalVersion() {
    auto& channel = *ChannelManager::Instance();
    clientBuildVersion = serverBuildVersion = channel.buildVersion;
    clientAppVersion = serverAppVersion = channel.appVersion;
    clientServerVersion = serverServerVersion = channel.serverVersion;
}

// Asks the service what to do and follows its answer. A retry and a forced upgrade run the whole
// check again as a nested task, so this one ends only after the inner one, and the local versions
// are read afresh each time.
engine::Task UpgradeManager::CheckUpdateOrDownloadGame() {
    InitLocalVersion();
    const bool isDevelop = ChannelManager::Instance()->IsDevelop();

    struct Answer {
        bool done = false, ok = false;
        Json data;
    };
    // Shared with the callback, so that an answer arriving after this task is gone still has an
    // object to write to.
    auto answer = std::make_shared<Answer>();
    UpgradeService::Upgrade([answer](bool ok, const Json& data) {
        answer->ok = ok;
        answer->data = data;
        answer->done = true;
    });
    // A plain pointer: a co_await operand's lambda must stay trivially copyable, because GCC 12
    // destroys such temporaries twice (a capture that owns memory would be freed twice).
    const Answer* pending = answer.get();
    co_await engine::WaitUntil{[pending] { return pending->done; }};

    auto& prompts = UpdatePrompts::Current();
    // The retry button's callback puts the handle of the new check here, which lets this task wait
    // for a check it did not start itself.
    auto again = std::make_shared<engine::TaskHandle>();
    if (!answer->ok || !answer->data.is_object() || !answer->data.contains("upgrade")) {
        prompts.ShowOneButtonTip(LanguageConst::textIntnetErro, LanguageConst::textIntnetErro, LanguageConst::textRetry,
                                 [this, again] { *again = StartTask(CheckUpdateOrDownloadGame()); });
        co_await prompts.WaitForResponse();
        co_await *again;
        co_return;
    }
    const int upgrade = ReadUpgrade(answer->data["upgrade"]);
    const std::string url = answer->data.contains("url") && answer->data["url"].is_string()
                                ? answer->data["url"].get<std::string>() : std::string();
    // The enum is cast from whatever number was sent, so a value without a case leaves the switch
    // and the task ends without UpdateFinish.
    switch (static_cast<UpgradeType>(upgrade)) {
        case UpgradeType::None:
            co_await StartTask(UpdateFinish(false));
            co_return;
        case UpgradeType::HotUpgrade:
            // A development channel takes its content address from the run-time override or the
            // shipped file and ignores the one in the answer; other channels use the answer's.
            // Both ways store the address, so the single test after them covers both.
            if (isDevelop) {
                co_await StartTask(GetTestServerUrlList());
            } else {
                SetDownloadUrl(url);
                if (HasDownloadUrl()) co_await StartTask(DownloadVersionFileFromServer());
            }
            if (!HasDownloadUrl()) {
                // A relative base would read files of the working folder; there is no server.
                Logger::LogError("content update: no content server address (\"" + URLSetting::RES_DOWNLOAD_URL + "\")");
                // Passing false keeps the installed content and lets the launch go on with it.
                co_await StartTask(UpdateFinish(false));
                co_return;
            }
            co_await StartTask(CheckGameUpdate(isDevelop));
            co_return;
        case UpgradeType::ForceUpgrade: {
            // Tells the two buttons apart after the wait. Exit ends the task; otherwise the check
            // starts over, so the prompt returns for as long as the service gives this answer.
            auto exit = std::make_shared<bool>(false);
            prompts.ShowTwoButtonTip(LanguageConst::tipsTitle, LanguageConst::tipsForceUpgrade, LanguageConst::textUpdate,
                                     LanguageConst::textExit, [this, url] { openUrl(url); },
                                     [this, exit] { *exit = true; quitApplication(); });
            co_await prompts.WaitForResponse();
            if (*exit) co_return;
            co_await StartTask(CheckUpdateOrDownloadGame());
            co_return;
        }
        case UpgradeType::SoftUpgrade:
            // Both buttons lead on to UpdateFinish(false): the second one opens the address as
            // well, but the game continues with what is installed.
            prompts.ShowTwoButtonTip(LanguageConst::tipsTitle, LanguageConst::tipsSoftUpgrade, LanguageConst::textCtu,
                                     LanguageConst::textUpdate, nullptr, [this, url] { openUrl(url); });
            co_await prompts.WaitForResponse();
            co_await StartTask(UpdateFinish(false));
            co_return;
    }
    // Any other value: nothing to do.
}

// Tests the scheme only, in lower case. When GetTestServerUrlList finds no base, the address is
// just the folder name and a slash, and it fails here.
bool UpgradeManager::HasDownloadUrl() {
    const std::string& u = URLSetting::RES_DOWNLOAD_URL;
    return u.starts_with("http://") || u.starts_with("https://") || u.starts_with("file://");
}

// Two copies of the address must stay equal: HasDownloadUrl and the error texts read the one in
// URLSetting, and the package manager holds its own.
void UpgradeManager::SetDownloadUrl(const std::string& url) {
    URLSetting::RES_DOWNLOAD_URL = url;
    ABundleManager::Instance()->DownloadUrl = url;
}

engine::Task UpgradeManager::GetTestServerUrlList() {
    std::string base = GameConst::serverUrlOverride;
    if (!base.empty()) {
        // A server named at run time serves the content too, whatever the shipped file says.
    } else if (auto* r = ABundleManager::Instance()->RequestAssetFileAsync(AssetBundleConfig::AssetBundleServerUrlFileName, true)) {
        co_await engine::WaitFor{*r};
        base = TextOf(*r);
        r->Dispose();
    }
    // Nothing is inserted between the base and the folder name, so a slash needed there has to
    // come from one of the two.
    SetDownloadUrl(base + AssetBundleConfig::AssetBundlesFolderName + "/");
    if (HasDownloadUrl()) co_await StartTask(DownloadVersionFileFromServer());
}

engine::Task UpgradeManager::DownloadVersionFileFromServer() {
    auto* r = ABundleManager::Instance()->DownloadAssetFileAsync(AssetBundleConfig::VersionConfigFileName);
    if (!r) co_return;
    co_await engine::WaitFor{*r};
    // A failed download has no way past this block: after the answer the method runs itself again,
    // until the file arrives.
    if (r->error()) {
        auto& prompts = UpdatePrompts::Current();
        prompts.ShowOneButtonTip(LanguageConst::textIntnetErro, LanguageConst::textIntnetErro, LanguageConst::textRetry,
                                 nullptr);
        co_await prompts.WaitForResponse();
        r->Dispose();
        co_await StartTask(DownloadVersionFileFromServer());
        co_return;
    }
    // The text is kept exactly as served because the signature check works on it; the fields are
    // parsed from a cleaned copy.
    release_.configText = TextOf(*r);
    r->Dispose();
    const auto fields = SplitBar(Versions::CleanText(release_.configText));
    // The layout is build|server|app: "12|34|1.4.0" gives build 12, server version 34 and app
    // version "1.4.0". Further fields are ignored, such as the channel name that UpdateFinish
    // writes as a fourth. The count is tested first so that no missing field is indexed. An
    // unreadable text does not stop here; CheckServerRelease turns the flag into a refusal.
    configUnreadable_ = fields.size() < 3 || !ParseInt(fields[0], serverBuildVersion) ||
                        !ParseInt(fields[1], serverServerVersion);
    if (!configUnreadable_) serverAppVersion = fields[2];
}

engine::Task UpgradeManager::CheckIfNeededUpdate() {
    co_await StartTask(versions.LoadLocalVersions());
    // Started without waiting, so that the signatures load alongside the server's list. Both must
    // have ended before CheckServerRelease, which needs the list's text and the signatures
    // together.
    const engine::TaskHandle proof = StartTask(FetchReleaseProof());
    co_await StartTask(versions.LoadServerVersion(false));
    co_await proof;
    CheckServerRelease();
    if (!refusal.empty()) {
        // Nothing of an untrusted list may decide what is downloaded.
        versions.serverData.Clear();
        versions.BundleSize.Clear();
    }
    downloadSize = versions.CompareVersions(needDownloadList);
}

engine::Task UpgradeManager::FetchReleaseProof() {
    // Emptied first, or a failure from an earlier check would refuse this one too.
    proofError_.clear();
    const std::string sig = ContentSignature::SignatureSuffix;
    const std::string names[] = {AssetBundleConfig::VersionsFileName + sig, AssetBundleConfig::VersionConfigFileName + sig,
                                 ContentSignature::ManifestVersionFileName};
    // All three at once: each is small, and every round trip is frames of the launch.
    EngineWebAssetRequester* requests[3] = {};
    for (int i = 0; i < 3; ++i) requests[i] = ABundleManager::Instance()->DownloadAssetFileAsync(names[i]);
    std::string texts[3];
    // The loop goes on after a failure so that each requester is waited for and disposed. Only the
    // first failure is kept as the reason.
    for (int i = 0; i < 3; ++i) {
        EngineWebAssetRequester* r = requests[i];
        if (!r) {
            if (proofError_.empty()) proofError_ = "cannot download " + names[i];
            continue;
        }
        co_await engine::WaitFor{*r};
        if (const auto error = r->error(); error && proofError_.empty())
            proofError_ = "cannot download " + names[i] + ": " + *error;
        // The text of a failed request is stored too, but does no harm: proofError_ is set by
        // then, and CheckServerRelease refuses before it looks at the release.
        texts[i] = TextOf(*r);
        r->Dispose();
    }
    release_.versionsSignature.assign(texts[0].begin(), texts[0].end());
    release_.releaseSignature.assign(texts[1].begin(), texts[1].end());
    release_.manifestText = texts[2];
}

// The first reason found wins: a failed fetch, an unreadable configuration, a bad signature or
// manifest line, then an older version. The version comes last because the server's number means
// something only once its signature holds. The arguments are swapped on purpose, to ask whether
// the installed version is the newer one: server 1.4.0 against installed 1.4.2 is refused, equal
// versions pass.
void UpgradeManager::CheckServerRelease() {
    release_.versionsText = versions.serverText;
    refusal = proofError_;
    if (refusal.empty())
        refusal = configUnreadable_ ? "the server's version configuration cannot be read" : release_.Check(contentPublicKey);
    if (refusal.empty() && BuildUtils::CheckIsNewVersion(serverAppVersion, clientAppVersion))
        refusal = "the server's content " + serverAppVersion + " is older than the installed " + clientAppVersion;
}

// Looks at hashes instead of needDownloadList, because a package staged by an earlier run may need
// no download and still wait for its install. A new or changed package counts; one that the server
// merely dropped does not.
bool UpgradeManager::HasPendingInstall() const {
    for (const auto& [name, hash] : versions.serverData) {
        const auto* client = versions.clientData.Find(name);
        if (!client || *client != hash) return true;
    }
    return false;
}

// The manifest package has its own signed line; the others are looked up in the server's list. An
// unknown name yields size −1 and no hash, which no file can match.
ExpectedFile UpgradeManager::ExpectedOf(const std::string& name) const {
    if (name == AssetBundleConfig::ManifestBundleName) return release_.Manifest();
    const auto* hash = versions.serverData.Find(name);
    return hash ? ExpectedFile{*hash, versions.GetSize(name)} : ExpectedFile{};
}

engine::Task UpgradeManager::CheckGameUpdate(bool isDevelop) {
    co_await StartTask(CheckIfNeededUpdate());
    if (!refusal.empty()) {
        Logger::LogError("content update refused: " + refusal + "; the installed content stays");
        engine::LogInfo("content update refused: " + refusal);
        co_await StartTask(UpdateFinish(false));
        co_return;
    }
    if (!HasPendingInstall()) {
        // A staging folder left by an update that the server no longer offers is of no use.
        if (!ContentInstall::HasPendingInstall()) GameUtility::SafeDeleteDir(AssetBundleUtility::GetPersistentTempPath());
        co_await StartTask(UpdateFinish(false));
        co_return;
    }
    // Must come before the size is judged and the packages are counted: a staged package that
    // fails its check goes back on the list and adds to downloadSize.
    co_await StartTask(VerifyStagedPackages());
    if (isDevelop && ShowUpdatePrompt(downloadSize)) co_await UpdatePrompts::Current().WaitForResponse();
    totalDownloadCount = static_cast<int>(needDownloadList.size());
    finishedDownloadCount = 0;
    // The list is empty when an earlier run had already staged everything; the update then goes
    // straight to the install.
    if (!needDownloadList.empty()) co_await StartTask(StartUpdate());
    co_await StartTask(UpdateFinish(true));
}

// A server package that is neither installed with the same hash nor listed for download is taken
// to be in the staging folder already. Each of these is hashed again: a match goes into staged_,
// the rest return to the download list.
engine::Task UpgradeManager::VerifyStagedPackages() {
    staged_.Clear();
    std::vector<std::shared_ptr<BackgroundJob>> jobs;
    const auto pending = [&](const std::string& name) {
        return std::find(needDownloadList.begin(), needDownloadList.end(), name) != needDownloadList.end();
    };
    for (const auto& [name, hash] : versions.serverData) {
        const auto* client = versions.clientData.Find(name);
        if ((client && *client == hash) || pending(name)) continue;
        jobs.push_back(PackageStaging::Verify(name, ExpectedOf(name), AssetBundleUtility::GetPersistentTempPath(name)));
    }
    if (!pending(AssetBundleConfig::ManifestBundleName))
        jobs.push_back(PackageStaging::Verify(AssetBundleConfig::ManifestBundleName,
                                              ExpectedOf(AssetBundleConfig::ManifestBundleName),
                                              AssetBundleUtility::GetPersistentTempPath(AssetBundleConfig::ManifestBundleName)));
    // The jobs were all started above, so waiting for them in turn takes no longer than waiting
    // for the last to finish.
    for (const auto& job : jobs) co_await engine::WaitFor{*job};
    // Names are taken from the end: the manifest stays last so that it is downloaded first.
    const bool manifestListed = pending(AssetBundleConfig::ManifestBundleName);
    // Relies on CompareVersions having put the manifest at the end, since pop_back removes
    // whatever stands there.
    if (manifestListed) needDownloadList.pop_back();
    for (const auto& job : jobs) {
        if (job->error().empty()) {
            // The manifest is left out of staged_; UpdateFinish adds its name to the files to keep
            // by itself.
            if (job->name() != AssetBundleConfig::ManifestBundleName) staged_.Add(job->name(), ExpectedOf(job->name()).hash);
            continue;
        }
        if (job->name() == AssetBundleConfig::ManifestBundleName) continue;
        needDownloadList.push_back(job->name());
        downloadSize += versions.GetSize(job->name());
    }
    const bool manifestStaged = std::any_of(jobs.begin(), jobs.end(), [](const auto& j) {
        return j->name() == AssetBundleConfig::ManifestBundleName && j->error().empty();
    });
    // With a list of a and the manifest, and a staged package b that fails its check, the steps
    // give a, then a and b, then a, b and the manifest.
    if (manifestListed || !manifestStaged) needDownloadList.push_back(AssetBundleConfig::ManifestBundleName);
}

// --- downloads ---------------------------------------------------------------------------

engine::Task UpgradeManager::StartUpdate() {
    // One round of downloads. finishedDownloadCount is not reset here, because packages staged in
    // an earlier round still count.
    downloadingRequest.clear();
    hasError = false;
    HandOverDownloads();
    // If the very first hand-over failed, nothing is in flight, the wait ends at once and the
    // player is asked. If a later one failed, those already handed over finish first.
    isDownloading = !downloadingRequest.empty();
    co_await engine::WaitUntil{[this] { return !isDownloading; }};
    // Whatever failed is back on the list by now, so a list that is not empty means another round
    // after the prompt.
    if (!needDownloadList.empty()) {
        auto& prompts = UpdatePrompts::Current();
        prompts.ShowOneButtonTip(LanguageConst::textIntnetErro, LanguageConst::descIntnetErro, LanguageConst::textRetry,
                                 nullptr);
        co_await prompts.WaitForResponse();
        co_await StartTask(StartUpdate());
    }
}

// StartUpdate only waits; isDownloading is cleared from here, so its wait ends only if this keeps
// being called.
void UpgradeManager::Update() {
    if (isDownloading) DownloadStep();
}

void UpgradeManager::DownloadStep() {
    // Runs from the end, so that erasing an entry does not shift those still to be visited.
    for (auto i = downloadingRequest.size(); i-- > 0;) {
        EngineWebAssetRequester* r = downloadingRequest[i];
        if (!r->IsDone()) continue;
        downloadingRequest.erase(downloadingRequest.begin() + static_cast<std::ptrdiff_t>(i));
        // Copied, because the name is needed for the list, the log and the staging job, while the
        // requester is given back below.
        const std::string name = r->assetbundleName;
        if (r->www && r->www->notStarted()) {
            // Its lane stopped at a failure reported on its own; fetched again on a retry.
            hasError = true;
            needDownloadList.push_back(name);
        } else if (const auto error = r->error()) {
            Logger::LogError("Error when downloading file : " + name + "\n from url : " + r->url + "\n err : " + *error);
            hasError = true;
            needDownloadList.push_back(name);
        } else {
            // The body is in its download file; checked and moved into place on a loading thread,
            // it counts once it is staged.
            stagingJobs.push_back(
                PackageStaging::StageFile(name, ExpectedOf(name), AssetBundleUtility::GetPersistentTempPath(name)));
        }
        r->Dispose();
    }
    for (auto i = stagingJobs.size(); i-- > 0;) {
        // A copy of the pointer keeps the job alive after its entry is erased.
        const auto job = stagingJobs[i];
        if (!job->IsDone()) continue;
        stagingJobs.erase(stagingJobs.begin() + static_cast<std::ptrdiff_t>(i));
        if (!job->error().empty()) {
            Logger::LogError("Error when downloading file : " + job->name() + "\n from url : " + URLSetting::RES_DOWNLOAD_URL +
                             job->name() + "\n err : " + job->error());
            hasError = true;
            needDownloadList.push_back(job->name());
            continue;
        }
        // Counted only after the check and the rename, so the progress never includes a package
        // that may still be rejected.
        ++finishedDownloadCount;
        if (job->name() != AssetBundleConfig::ManifestBundleName) {
            staged_.Add(job->name(), ExpectedOf(job->name()).hash);
            stagingListDirty_ = true;
        }
    }
    // The staging list lets an interrupted update resume. Written on a loading thread, one
    // write at a time; a change during a write is written after it.
    if (stagingListDirty_ && (!stagingListWrite_ || stagingListWrite_->IsDone())) {
        // Cleared before the write starts. The text is a snapshot of staged_, so a package staged
        // from now on sets the flag again and gets a later write.
        stagingListDirty_ = false;
        stagingListWrite_ = BackgroundJob::Run("staging list", [text = Versions::StagingListText(staged_),
                                                                path = AssetBundleUtility::GetPersistentTempPath(
                                                                    AssetBundleConfig::VersionsFileName)] {
            std::string error;
            ContentInstall::WriteFile(path, text.data(), text.size(), false, error);
            return error;
        });
    }
    // Staging jobs count as downloading too: one that fails must be back on the list before
    // StartUpdate looks at it.
    if (downloadingRequest.empty() && stagingJobs.empty()) isDownloading = false;
}

void UpgradeManager::HandOverDownloads() {
    // All at once, in one lane of the web thread: it keeps MAX_DOWNLOAD_NUM of them in flight,
    // starts the next as each finishes, and stops at the first failed transfer. A retry opens
    // a new lane.
    const auto lane = std::make_shared<engine::WebLane>(MAX_DOWNLOAD_NUM, true);
    std::set<std::filesystem::path> folders;
    while (!needDownloadList.empty()) {
        // Copied before pop_back destroys the entry.
        const std::string name = needDownloadList.back();
        needDownloadList.pop_back();
        auto* r = ABundleManager::Instance()->DownloadAssetBundleAsync(name);
        if (!r) {  // reported; it counts as failed, and the player is asked to retry
            // Put at the front, so the next round, which takes names from the end, tries it last.
            // The names not yet reached stay on the list, and StartUpdate prompts for them as
            // well.
            needDownloadList.insert(needDownloadList.begin(), name);
            hasError = true;
            return;
        }
        // Streamed to disk and stopped at the signed size, whatever the server sends.
        const ExpectedFile expected = ExpectedOf(name);
        const std::string staged = AssetBundleUtility::GetPersistentTempPath(name);
        // insert() reports true only for a folder not seen in this hand-over, so each is created
        // once however many packages share it. An error is not handled here; it shows when the
        // download file is missing.
        if (const auto folder = std::filesystem::path(staged).parent_path(); folders.insert(folder).second) {
            std::error_code ec;
            std::filesystem::create_directories(folder, ec);
        }
        // An unknown size of −1 must not reach the cast, which would turn it into
        // 18446744073709551615 bytes.
        r->options.maxBytes = expected.size > 0 ? static_cast<std::uint64_t>(expected.size) : 0;
        // The staged name stays unused until StageFile has checked the file.
        r->options.toFile = PackageStaging::DownloadPath(staged);
        r->options.lane = lane;
        downloadingRequest.push_back(r);
    }
}

// --- install -----------------------------------------------------------------------------

engine::Task UpgradeManager::UpdateFinish(bool hasUpdate) {
    // With false, the status text is the only effect. With true, the lists are written beside the
    // staged packages, the whole folder is installed, and the package manager is restarted.
    if (onStatus) onStatus("正在准备资源...");
    if (!hasUpdate) co_return;
    // The whole new set, lists included, is staged first and installed in one step.
    const std::string config = std::to_string(clientBuildVersion) + "|" + std::to_string(serverServerVersion) + "|" +
                               serverAppVersion + "|" + ChannelManager::Instance()->channelName;
    const auto temp = [](const std::string& name) { return AssetBundleUtility::GetPersistentTempPath(name); };
    const std::string sig = ContentSignature::SignatureSuffix;
    // The installed list is the server's list byte for byte, so that its signature stays valid.
    std::vector<std::pair<std::string, std::string>> lists = {
        {temp(AssetBundleConfig::VersionConfigFileName), config},
        {temp(AssetBundleConfig::VersionsFileName), release_.versionsText},
        {temp(ContentSignature::ManifestVersionFileName), release_.manifestText},
        {temp(AssetBundleConfig::VersionsFileName + sig),
         std::string(release_.versionsSignature.begin(), release_.versionsSignature.end())},
    };
    // Names the files that survive pruning: the manifest and the packages that passed their check
    // in this run.
    std::vector<std::string> keep = {AssetBundleConfig::ManifestBundleName};
    for (const auto& [name, hash] : staged_) keep.push_back(name);
    // The staging list goes to the same path as the server's version list, so a write still
    // running could overwrite or mix with the signed text.
    if (stagingListWrite_) co_await engine::WaitFor{*stagingListWrite_};
    // Off the main thread, as every disk write of the update: a busy disk may take its time.
    const auto stage = BackgroundJob::Run("version lists", [lists = std::move(lists), keep = std::move(keep),
                                                            root = AssetBundleUtility::GetPersistentTempPath()] {
        // Has to come before the lists are written: they are not in `keep`, and pruning afterwards
        // would delete them.
        PruneStaging(root, keep);
        std::string error;
        // Written plainly here; the install flushes everything before it commits.
        for (const auto& [path, text] : lists)
            if (!ContentInstall::WriteFile(path, text.data(), text.size(), false, error)) return error;
        return std::string();
    });
    co_await engine::WaitFor{*stage};
    if (!stage->error().empty()) {
        Logger::LogError("content update: cannot stage the version lists: " + stage->error());
    } else {
        clientAppVersion = serverAppVersion;
        co_await StartTask(CopyTemp2Data());
    }
    if (installed) {
        // InitLocalVersion reads these at the next check, so they change only when the new files
        // are in place.
        auto& channel = *ChannelManager::Instance();
        channel.appVersion = serverAppVersion;
        channel.serverVersion = serverServerVersion;
    }
    auto* packages = ABundleManager::Instance();
    // The restart also follows a failed staging or install, and then works with the content that
    // is there.
    co_await StartTask(packages->Cleanup());
    co_await StartTask(packages->Initialize());
}

// Names are compared as whole texts, so `keep` must use the form in which
// ContentInstall::ListFiles returns them.
void UpgradeManager::PruneStaging(const std::string& root, const std::vector<std::string>& keep) {
    // The install moves everything in the staging folder: anything an earlier, abandoned update
    // left there that this one did not check would otherwise replace an installed package.
    for (const auto& file : ContentInstall::ListFiles(root))
        if (std::find(keep.begin(), keep.end(), file) == keep.end()) {
            std::error_code ec;
            std::filesystem::remove(std::filesystem::path(root) / file, ec);
        }
}

engine::Task UpgradeManager::CopyTemp2Data() {
    // Nothing else touches the two folders meanwhile: the downloads are over and the package
    // manager reads from them again only after its restart below.
    const auto job = BackgroundJob::Run("install", [] {
        std::string error;
        return ContentInstall::Install(error) ? std::string() : error;
    });
    co_await engine::WaitFor{*job};
    // UpdateFinish reads this after the wait and passes the new versions to the channel only when
    // it is true.
    installed = job->error().empty();
    if (!installed) Logger::LogError("content update: install failed: " + job->error());
}

// --- helpers -----------------------------------------------------------------------------

bool UpgradeManager::ShowUpdatePrompt(std::int64_t size) {
    // With a limit of 0 the comparison below is true even for size 0, so this line is what can
    // still suppress the prompt. A size equal to the limit counts as reaching it.
    if (UPDATE_SIZE_LIMIT <= 0 && GameUtility::GetInternet() == 2) return false;
    return size >= UPDATE_SIZE_LIMIT;
}

// Works in whole tenths to avoid floating point: 1023 gives "1023K"; 1536 gives (15360 + 512) /
// 1024 = 15, so "1.5M"; 2047 gives 20982 / 1024 = 20, so "2.0M".
std::string UpgradeManager::KBSizeToString(std::int64_t kbSize) {
    if (kbSize < 1024) return std::to_string(kbSize) + "K";
    // One decimal, halves away from zero.
    const std::int64_t tenths = (kbSize * 10 + 512) / 1024;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "M";
}

}  // namespace zintra
