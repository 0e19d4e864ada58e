// The update check and the content update against the local stand-in servers: the shipped
// content (v1) updates itself to the served one (v2), refuses what it cannot trust, and meets
// each answer of the game server and each network fault with the prompt the player needs.
#include "tests/src/update/update_fixture.h"

#include <algorithm>

#include "engine/core/log.h"
#include "src/utils/url_opener.h"

namespace zintra {
namespace {

using test::ReadText;
using test::ShownTip;
namespace fs = std::filesystem;

class UpgradeFlowTest : public test::UpdateFixture {};

// The prompt asked for, and what the open dialog shows.
void ExpectTip(const test::RecordingPrompts& prompts, const std::string& title, const std::string& content,
               const std::vector<std::string>& buttons) {
    ASSERT_FALSE(prompts.shown.empty());
    for (const ShownTip& tip : {prompts.shown.back(), prompts.OnScreen()}) {
        EXPECT_EQ(tip.title, title);
        EXPECT_EQ(tip.content, content);
        EXPECT_EQ(tip.buttons, buttons);
    }
}

TEST_F(UpgradeFlowTest, AContentUpdateInstallsTheServedReleaseWhole) {
    EXPECT_EQ(AssetText("Lua/Main.lua.bytes"), "return 'main'");
    ASSERT_TRUE(Check());
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(statuses, std::vector<std::string>{"正在准备资源..."});
    EXPECT_TRUE(updater->refusal.empty()) << updater->refusal;
    EXPECT_TRUE(updater->installed);
    // Development channel: the base URL is the shipped test server file + "AssetBundles/".
    EXPECT_EQ(URLSetting::RES_DOWNLOAD_URL, server->baseUrl() + "AssetBundles/");
    // Three changed packages and the manifest (all four start in one frame, so the server may
    // see them in any order).
    std::vector<std::string> packages;
    for (const auto& p : ContentRequests())
        if (p.ends_with(".assetbundle") || p == "AssetBundles/AssetBundles") packages.push_back(p);
    ASSERT_EQ(packages.size(), 4u);
    EXPECT_NE(std::find(packages.begin(), packages.end(), "AssetBundles/AssetBundles"), packages.end());

    EXPECT_EQ(ReadText(installed("versions.bytes")), ReadText(served("versions.bytes")));
    EXPECT_EQ(ReadText(installed("version_config.bytes")), "1|1|1.1.0|DevelopTest");
    EXPECT_FALSE(fs::exists(dir / "p/Temp"));
    EXPECT_FALSE(fs::exists(dir / "p/install.journal"));
    std::string why;
    EXPECT_EQ(InstalledSet(why), "1.1.0") << why;
    EXPECT_EQ(ChannelManager::Instance()->appVersion, "1.1.0");
    // The package manager was restarted on the new content.
    EXPECT_EQ(AssetText("Lua/Main.lua.bytes"), "return 'main v2'");
    EXPECT_EQ(AssetText("UI/Common/a.txt"), "A v2");

    // The next start finds nothing to do.
    server->ClearSeen();
    StartWorld();
    ASSERT_TRUE(Check());
    EXPECT_FALSE(updater->installed);
    for (const auto& p : ContentRequests()) EXPECT_FALSE(p.ends_with(".assetbundle")) << p;
}

// Untrusted content: each case is refused with its reason, nothing of it is installed, and the
// check ends so that the launch goes on with the shipped content.
TEST_F(UpgradeFlowTest, UntrustedReleasesAreRefused) {
    struct Case {
        const char* what;
        std::function<void()> spoil;
        const char* reason;
    };
    const Case cases[] = {
        {"a tampered list", [&] {
             std::string list = ReadText(served("versions.bytes"));
             list[list.find('|') + 1] ^= 1;
             test::WriteFile(served("versions.bytes"), list);
         }, "signature of the server's version list"},
        {"a tampered configuration", [&] { test::WriteFile(served("version_config.bytes"), "1|1|9.9.9|DevelopTest"); },
         "signature of the server's version configuration"},
        {"a list signed by another key", [&] {
             std::string error;
             ASSERT_TRUE(engine::GenerateEd25519KeyPair((dir / "other.pem").string(), (dir / "other.pub").string(), error));
             Build("content2", "out2", "1.1.0", dir / "other.pem");
         }, "signature of the server's version list"},
        {"a validly signed older release", [&] { Build("content2", "out2", "0.9.0", dir / "key.pem"); }, "older"},
        {"missing signatures", [&] { fs::remove(served("versions.bytes.sig")); }, "cannot download versions.bytes.sig"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Build("content2", "out2", "1.1.0", dir / "key.pem");
        c.spoil();
        server->ClearSeen();
        StartWorld();
        ASSERT_TRUE(Check());
        EXPECT_NE(updater->refusal.find(c.reason), std::string::npos) << updater->refusal;
        EXPECT_FALSE(updater->installed);
        EXPECT_TRUE(prompts.shown.empty());
        for (const auto& p : ContentRequests()) EXPECT_FALSE(p.ends_with(".assetbundle")) << p;
        EXPECT_FALSE(fs::exists(installed("versions.bytes")));
        EXPECT_EQ(AssetText("Lua/Main.lua.bytes"), "return 'main'");
    }
}

TEST_F(UpgradeFlowTest, ADevelopmentBuildWithoutATestServerAddressDoesNotUpdate) {
    fs::remove(shipped("AssetBundleServerUrl.txt"));
    ASSERT_TRUE(Check());
    EXPECT_FALSE(updater->installed);
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_TRUE(ContentRequests().empty());
}

TEST_F(UpgradeFlowTest, ATamperedPackageIsAFailedDownloadAndIsNotKept) {
    std::string bytes = ReadText(served("lua.assetbundle"));
    bytes[bytes.size() / 2] ^= 0x40;
    test::WriteFile(served("lua.assetbundle"), bytes);
    const auto h = StartCheck();
    ASSERT_TRUE(UntilPrompt(h));
    ExpectTip(prompts, "Connection Lost", "Please check your internet connection and try again.", {"Retry"});
    EXPECT_FALSE(fs::exists(dir / "p/Temp/lua.assetbundle"));
    EXPECT_TRUE(fs::exists(dir / "p/Temp/ui/common.assetbundle"));  // the good ones wait, staged
    EXPECT_FALSE(fs::exists(installed("versions.bytes")));

    // The server is mended; Retry downloads only what is missing and installs the whole set.
    Build("content2", "out2", "1.1.0", dir / "key.pem");
    server->ClearSeen();
    prompts.Press(0);
    ASSERT_TRUE(RunUntil([&] { return !Running(h); }, 30));
    EXPECT_EQ(ContentRequests(), std::vector<std::string>{"AssetBundles/lua.assetbundle"});
    std::string why;
    EXPECT_EQ(InstalledSet(why), "1.1.0") << why;
}

// A package longer than its signed size is stopped as it arrives (it streams to disk, so the
// client holds none of it in memory) and is a failed download naming the URL and the limit.
TEST_F(UpgradeFlowTest, APackagePastItsSignedSizeIsStoppedAndNotKept) {
    const std::string bytes = ReadText(served("lua.assetbundle"));
    test::WriteFile(served("lua.assetbundle"), bytes + std::string(1 << 20, 'x'));
    std::vector<std::string> errors;
    engine::SetLogSink([&](engine::LogLevel level, std::string_view text) {
        if (level == engine::LogLevel::Error) errors.emplace_back(text);
    });
    const auto h = StartCheck();
    ASSERT_TRUE(UntilPrompt(h));
    engine::SetLogSink({});
    ExpectTip(prompts, "Connection Lost", "Please check your internet connection and try again.", {"Retry"});
    const std::string expected = "the body of " + server->baseUrl() + "AssetBundles/lua.assetbundle is larger than its limit of " +
                                 std::to_string(bytes.size()) + " bytes";
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [&](const std::string& e) { return e.find(expected) != std::string::npos; }))
        << expected << "\nlogged:\n" << ::testing::PrintToString(errors);
    EXPECT_FALSE(fs::exists(dir / "p/Temp/lua.assetbundle"));
    EXPECT_FALSE(fs::exists(dir / "p/Temp/lua.assetbundle.download"));
    EXPECT_TRUE(fs::exists(dir / "p/Temp/ui/common.assetbundle"));

    test::WriteFile(served("lua.assetbundle"), bytes);
    prompts.Press(0);
    ASSERT_TRUE(RunUntil([&] { return !Running(h); }, 30));
    std::string why;
    EXPECT_EQ(InstalledSet(why), "1.1.0") << why;
}

TEST_F(UpgradeFlowTest, AnInterruptedUpdateResumesFromItsStagedPackages) {
    SetFaults({.drop = true, .count = 1});
    const auto h = StartCheck();
    // The first request dropped was the check itself: its retries carry on.
    ASSERT_TRUE(RunUntil([&] { return updater->finishedDownloadCount >= 2 || !Running(h); }));
    StartWorld();  // the process ends here, mid-download
    server->ClearSeen();
    ASSERT_TRUE(Check());
    EXPECT_TRUE(updater->installed);
    std::string why;
    EXPECT_EQ(InstalledSet(why), "1.1.0") << why;
    int packages = 0;
    for (const auto& p : ContentRequests()) packages += p.ends_with(".assetbundle") || p == "AssetBundles/AssetBundles";
    EXPECT_LT(packages, 4);
}

TEST_F(UpgradeFlowTest, LeftoversOfAnAbandonedUpdateAreNotInstalled) {
    // A package that v2 does not change, staged by some earlier update that never finished, and
    // a stray file: neither was checked by this update, so neither may replace anything.
    test::WriteFile(dir / "p/Temp/data/f2_txt.assetbundle", "an older staged copy");
    test::WriteFile(dir / "p/Temp/stray.bytes", "?");
    ASSERT_TRUE(Check());
    EXPECT_TRUE(updater->installed);
    std::string why;
    EXPECT_EQ(InstalledSet(why), "1.1.0") << why;
    EXPECT_FALSE(fs::exists(installed("data/f2_txt.assetbundle")));
    EXPECT_FALSE(fs::exists(installed("stray.bytes")));
}

TEST_F(UpgradeFlowTest, NoUpdateOrAnOptionalOneGoesOnWithoutContent) {
    SetUpgrade(0);
    ASSERT_TRUE(Check());
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_TRUE(ContentRequests().empty());

    SetUpgrade(3);
    StartWorld();
    auto h = StartCheck();
    ASSERT_TRUE(UntilPrompt(h));
    ExpectTip(prompts, "Update", "New version found,update now?", {"Continue", "Go"});
    prompts.Press(0);
    ASSERT_TRUE(RunUntil([&] { return !Running(h); }));
    EXPECT_TRUE(opened.empty());

    StartWorld();
    h = StartCheck();
    ASSERT_TRUE(UntilPrompt(h));
    prompts.Press(1);
    ASSERT_TRUE(RunUntil([&] { return !Running(h); }));
    EXPECT_EQ(opened, std::vector<std::string>{"https://store.example/zintra"});
    EXPECT_TRUE(ContentRequests().empty());
    EXPECT_FALSE(fs::exists(installed("versions.bytes")));
}

// An updater built without an opener opens the store page through UrlOpener, so that the
// handler a test or a headless client installs there is the one that sees it.
TEST_F(UpgradeFlowTest, TheDefaultOpenerIsTheUrlOpener) {
    std::vector<std::string> viaUrlOpener;
    UrlOpener::SetHandler([&](const std::string& url) {
        viaUrlOpener.push_back(url);
        return true;
    });
    struct Restore {
        ~Restore() { UrlOpener::SetHandler({}); }
    } restore;
    SetUpgrade(3);
    world->Destroy(&updater->sceneObject());
    updater = world->CreateObject("Launch")->AddComponent<UpgradeManager>();
    updater->contentPublicKey = keyHex;
    const auto h = StartCheck();
    ASSERT_TRUE(UntilPrompt(h));
    prompts.Press(1);  // "Go"
    ASSERT_TRUE(RunUntil([&] { return !Running(h); }));
    EXPECT_EQ(viaUrlOpener, std::vector<std::string>{"https://store.example/zintra"});
    EXPECT_TRUE(opened.empty());
}

TEST_F(UpgradeFlowTest, AForcedUpdateAsksAgainUntilThePlayerLeaves) {
    SetUpgrade(2);
    const auto h = StartCheck();
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(UntilPrompt(h));
        ExpectTip(prompts, "Update", "New version detected,update now? Or you will not be able to continue the game!", {"Go", "Exit"});
        prompts.Press(0);  // "Go": the store opens and the check runs again
    }
    ASSERT_TRUE(UntilPrompt(h));
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_EQ(prompts.shown.size(), 3u);
    prompts.Press(1);
    ASSERT_TRUE(RunUntil([&] { return !Running(h); }));
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(ContentRequests().empty());
}

TEST_F(UpgradeFlowTest, AFailedCheckAsksToRetryAndThenRunsAgain) {
    SetFaults({.drop = true, .count = 4});  // the request and its three retries
    const auto h = StartCheck();
    ASSERT_TRUE(UntilPrompt(h, 60));
    ExpectTip(prompts, "Connection Lost", "Connection Lost", {"Retry"});
    SetUpgrade(0);
    prompts.Press(0);
    ASSERT_TRUE(RunUntil([&] { return !Running(h); }, 30));
    EXPECT_EQ(prompts.shown.size(), 1u);
}

// Package downloads that stall or are cut off are failed downloads: the player is asked to
// retry once the others have finished, and the retry completes the update.
TEST_F(UpgradeFlowTest, StalledAndCutOffDownloadsAreRetriedOnRequest) {
    engine::WebRequest::defaultStallTimeout = 1;
    struct Case {
        const char* what;
        dev::Faults faults;
    };
    const Case cases[] = {{"a stall", {.delayMs = 3000, .count = 1}}, {"a dropped package", {.truncate = true, .count = 1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir / "p");
        StartWorld();
        const auto h = StartCheck();
        ASSERT_TRUE(RunUntil([&] { return updater->isDownloading; }));
        SetFaults(c.faults);  // the first package download gets it
        ASSERT_TRUE(UntilPrompt(h));
        ExpectTip(prompts, "Connection Lost", "Please check your internet connection and try again.", {"Retry"});
        EXPECT_FALSE(fs::exists(installed("versions.bytes")));
        prompts.Press(0);
        ASSERT_TRUE(RunUntil([&] { return !Running(h); }, 30));
        std::string why;
        EXPECT_EQ(InstalledSet(why), "1.1.0") << why;
        prompts.shown.clear();
    }
}

TEST_F(UpgradeFlowTest, AFullDiskIsAFailedDownload) {
    // The staging folder cannot be made: a file stands where it should be.
    test::WriteFile(dir / "p/Temp", "not a folder");
    const auto h = StartCheck();
    ASSERT_TRUE(UntilPrompt(h));
    EXPECT_EQ(prompts.shown.back().content, "Please check your internet connection and try again.");
    EXPECT_FALSE(fs::exists(installed("versions.bytes")));
    fs::remove(dir / "p/Temp");
    prompts.Press(0);
    ASSERT_TRUE(RunUntil([&] { return !Running(h); }, 30));
    std::string why;
    EXPECT_EQ(InstalledSet(why), "1.1.0") << why;
}

}  // namespace
}  // namespace zintra
