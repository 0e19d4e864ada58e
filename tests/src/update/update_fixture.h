#pragma once
// Two real content builds (v1 shipped in the streaming folder, v2 on the content server), the
// local stand-in servers serving v2, and a headless screen with the package manager, the
// game-server client, the game's notice dialog on its layout, and an updater.
#include "src/net/game_const.h"  // before the socket headers (their AF_KEY macro)

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "server/devserver/dev_server.h"
#include "tools/pack/content_build.h"
#include "engine/core/folders.h"
#include "engine/core/world.h"
#include "engine/packages/ed25519.h"
#include "engine/web/web_request.h"
#include "src/platform/channel/channel_manager.h"
#include "src/net/api.h"
#include "src/packages/abundle_manager.h"
#include "src/packages/content_signature.h"
#include "engine/assets/asset_source.h"
#include "engine/layout/layout_loader.h"
#include "engine/ui/rect_utility.h"
#include "src/launch/notice_tip_prompts.h"
#include "src/launch/ui_notice_tip.h"
#include "src/update/update_prompts.h"
#include "tests/engine/ui/ui_fixture.h"
#include "src/update/upgrade_manager.h"
#include "src/update/upgrade_service.h"
#include "src/update/url_setting.h"
#include "tests/src/packages/content_fixture.h"
#include "tests/support/temp_dir.h"

namespace zintra::test {

namespace fs = std::filesystem;

inline std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One shown notice.
struct ShownTip {
    std::string title, content;
    std::vector<std::string> buttons;
};

// The game's notice dialog on its real layout, recording what it was asked to show; Press taps
// the button through the event system, as a player's finger would.
class RecordingPrompts final : public UpdatePrompts {
public:
    void ShowOneButtonTip(const std::string& title, const std::string& content, const std::string& btnText,
                          std::function<void()> callback) override {
        shown.push_back({title, content, {btnText}});
        notice_.ShowOneButtonTip(title, content, btnText, std::move(callback));
    }
    void ShowTwoButtonTip(const std::string& title, const std::string& content, const std::string& b1,
                          const std::string& b2, std::function<void()> c1, std::function<void()> c2) override {
        shown.push_back({title, content, {b1, b2}});
        notice_.ShowTwoButtonTip(title, content, b1, b2, std::move(c1), std::move(c2));
    }
    int LastClickIndex() const override { return notice_.LastClickIndex(); }
    bool open() const {
        UINoticeTip* tip = UINoticeTip::Instance();
        return UINoticeTip::LastClickIndex == -1 && tip->go && tip->go->activeInHierarchy();
    }
    // What the dialog shows now, read from its labels.
    ShownTip OnScreen() const {
        UINoticeTip* tip = UINoticeTip::Instance();
        ShownTip t{tip->tmp_title->text, tip->tmp_content->text, {tip->tmp_btn_one->text}};
        if (tip->btn_two->sceneObject().activeSelf()) t.buttons.push_back(tip->tmp_btn_two->text);
        return t;
    }
    void Press(int index) {
        ASSERT_TRUE(open());
        UINoticeTip* tip = UINoticeTip::Instance();
        engine::Button* button = index == 0 ? tip->btn_one : tip->btn_two;
        ui->Frame();  // a dialog opened in this frame is laid out and drawn before a finger meets it
        ui->canvas->Refresh();
        const engine::Vec3 centre = button->transform().position();
        const std::size_t shownBefore = shown.size();
        ui->Tap(engine::UIRectUtility::WorldToScreenPoint(nullptr, centre));
        // The answer may already have led to the next dialog within the tap's frames, which
        // asks afresh (-1): that too says the tap was taken.
        ASSERT_TRUE(UINoticeTip::LastClickIndex != -1 || shown.size() > shownBefore)
            << "the tap did not reach the button";
    }

    std::vector<ShownTip> shown;
    engine::test::UIFixture* ui = nullptr;

private:
    NoticeTipPrompts notice_;
};

// The sample content with a version number and, for v2, three changed packages.
inline void WriteVersionedContent(const fs::path& root, int version) {
    WriteSampleContent(root);
    if (version >= 2) {
        WriteFile(root / "Lua/Main.lua", "return 'main v2'");
        WriteFile(root / "UI/Common/a.txt", "A v2");
        WriteFile(root / "Data/f1.txt", "file 1 v2");
    }
}

// What the launch reads before the update check: the channel's versions from the installed
// configuration below root/"p", else the shipped one below root/"out1/streaming".
inline void LoadChannelVersions(const fs::path& root) {
    auto& channel = *ChannelManager::Instance();
    const fs::path installed = root / "p/AssetBundles/version_config.bytes";
    const std::string config = fs::exists(installed) ? ReadText(installed)
                                                     : ReadText(root / "out1/streaming/AssetBundles/version_config.bytes");
    std::vector<std::string> f;
    for (std::size_t s = 0;;) {
        const auto at = config.find('|', s);
        f.push_back(config.substr(s, at - s));
        if (at == std::string::npos) break;
        s = at + 1;
    }
    ASSERT_EQ(f.size(), 4u) << config;
    channel.buildVersion = std::stoi(f[0]);
    channel.serverVersion = std::stoi(f[1]);
    channel.appVersion = f[2];
    channel.channelName = f[3];
    std::string error;
    EXPECT_TRUE(channel.Init(f[3], error)) << error;
}

class UpdateFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(engine::GenerateEd25519KeyPair((dir / "key.pem").string(), (dir / "key.pub").string(), error)) << error;
        ASSERT_TRUE(engine::Ed25519PublicKeyHex((dir / "key.pub").string(), keyHex, error)) << error;
        dev::DevServerOptions o;
        o.content = dir / "out2/server";
        o.keepAlive = false;
        o.upgrade.upgrade = 1;
        o.upgrade.url = "https://store.example/zintra";
        server = std::make_unique<dev::DevServer>(o);
        ASSERT_TRUE(server->Start(&error)) << error;
        WriteVersionedContent(dir / "content1", 1);
        WriteVersionedContent(dir / "content2", 2);
        Build("content1", "out1", "1.0.0", dir / "key.pem");
        Build("content2", "out2", "1.1.0", dir / "key.pem");

        saved_ = engine::AppFolders();
        engine::SetAppFolders({dir / "out1/streaming", dir / "p", dir / "cache"});
        savedStall_ = engine::WebRequest::defaultStallTimeout;
        savedCheck_ = UpgradeService::checkPath;
        UpgradeService::checkPath = server->baseUrl() + "upgrade/check";
        UpdatePrompts::Install(&prompts);
        StartWorld();
    }
    void TearDown() override {
        ui.reset();
        UINoticeTip::Release();
        UINoticeTip::LastClickIndex = 0;
        UpdatePrompts::Install(nullptr);
        UpgradeService::checkPath = savedCheck_;
        engine::WebRequest::defaultStallTimeout = savedStall_;
        engine::SetAppFolders(saved_);
        if (server) server->Stop();
    }

    void Build(const std::string& content, const std::string& out, const std::string& appVersion, const fs::path& key) {
        pack::ContentBuildOptions options{dir / content, dir / out, key};
        options.appVersion = appVersion;
        options.contentServerUrl = server->baseUrl();
        auto result = pack::BuildContent(options);
        ASSERT_TRUE(result.ok()) << result.error;
    }

    // A fresh process, as far as the update is concerned: the world with its managers, the
    // channel's versions from the installed configuration (else the shipped one).
    void StartWorld() {
        ui.reset();
        UINoticeTip::Release();
        UINoticeTip::LastClickIndex = 0;
        ui = std::make_unique<engine::test::UIFixture>(540, 960);
        ui->canvas->referenceResolution = {1080, 1920};
        world = &ui->world;
        prompts.ui = ui.get();
        engine::FolderAssetSource source(ZINTRA_SOURCE_DIR "/content");
        engine::LayoutLoader layouts(&source);
        layouts.folder = "UI/Prefabs";
        engine::LayoutResult notice = layouts.Instantiate("UINoticeTip", *world, &ui->canvas->sceneObject());
        ASSERT_TRUE(notice) << notice.error;
        UINoticeTip::Instance()->UISceneObject(notice.root);
        auto* launch = world->CreateObject("GameLaunch");
        launch->AddComponent<engine::Component>();
        LoadChannelVersions(dir.path());
        ASSERT_TRUE(RunTask(ABundleManager::Instance(), ABundleManager::Instance()->Initialize()));
        UpgradeManager::Hooks hooks;
        hooks.openUrl = [this](const std::string& url) { opened.push_back(url); };
        hooks.onStatus = [this](const std::string& status) { statuses.push_back(status); };
        updater = world->CreateObject("Launch")->AddComponent<UpgradeManager>(std::move(hooks));
        updater->contentPublicKey = keyHex;
        updater->quitApplication = [this] { ++quits; };
    }

    bool RunUntil(const std::function<bool()>& done, double seconds = 20.0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            world->Frame();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return true;
    }
    bool RunTask(engine::Component* owner, engine::Task task, double seconds = 20.0) {
        const engine::TaskHandle h = owner->StartTask(std::move(task));
        return RunUntil([&] { return !world->tasks().IsRunning(h); }, seconds);
    }
    // Starts the check; returns its handle.
    engine::TaskHandle StartCheck() { return updater->StartTask(updater->StartCheckUpdate()); }
    bool Running(engine::TaskHandle h) const { return world->tasks().IsRunning(h); }
    // Runs until a notice is open (true) or the check ended (false).
    bool UntilPrompt(engine::TaskHandle h, double seconds = 30.0) {
        EXPECT_TRUE(RunUntil([&] { return prompts.open() || !Running(h); }, seconds));
        return prompts.open();
    }
    bool Check() { return RunTask(updater, updater->StartCheckUpdate(), 60.0); }

    fs::path installed(const std::string& name) const { return dir / "p/AssetBundles" / name; }
    fs::path served(const std::string& name) const { return dir / "out2/server/AssetBundles" / name; }
    fs::path shipped(const std::string& name) const { return dir / "out1/streaming/AssetBundles" / name; }

    // Every package of the list in force (installed, else shipped) is the file it names, and
    // the manifest package is the one its line names: one whole set, never a mix. The list's
    // version ("1.0.0" or "1.1.0") is returned; "" for a mixed set, with the reason in `why`.
    std::string InstalledSet(std::string& why) const {
        const bool hasList = fs::exists(installed("versions.bytes"));
        const std::string list = ReadText(hasList ? installed("versions.bytes") : shipped("versions.bytes"));
        const auto fileOf = [&](const std::string& name) { return fs::exists(installed(name)) ? installed(name) : shipped(name); };
        for (std::size_t s = 0; s < list.size();) {
            const auto end = list.find('\n', s);
            const std::string line = list.substr(s, end - s);
            s = end == std::string::npos ? list.size() : end + 1;
            const auto a = line.find('|'), b = line.find('|', a + 1);
            const std::string name = line.substr(0, a), hash = line.substr(a + 1, b - a - 1);
            const std::string bytes = ReadText(fileOf(name));
            if (ContentSignature::Sha256Hex(bytes.data(), bytes.size()) != hash) {
                why = name + " does not match the list in force";
                return "";
            }
        }
        const std::string manifestLine = ReadText(hasList ? installed("manifest_version.bytes") : shipped("manifest_version.bytes"));
        const std::string manifest = ReadText(fileOf("AssetBundles"));
        if (manifestLine.find(ContentSignature::Sha256Hex(manifest.data(), manifest.size())) == std::string::npos) {
            why = "the manifest package does not match its line";
            return "";
        }
        return list == ReadText(served("versions.bytes")) ? "1.1.0" : list == ReadText(shipped("versions.bytes")) ? "1.0.0" : "?";
    }

    // The text of an asset through the package manager.
    std::string AssetText(const std::string& assetPath) {
        auto* loader = ABundleManager::Instance()->LoadAssetAsync(assetPath, engine::AssetType::Text);
        if (!loader) return "(not mapped)";
        EXPECT_TRUE(RunUntil([&] { return loader->IsDone(); }));
        auto text = engine::AssetAs<engine::TextAsset>(loader->asset);
        std::string out = text ? text->text() : "(no asset)";
        loader->Dispose();
        return out;
    }

    void SetUpgrade(int upgrade) { server->Configure([&](dev::DevServerOptions& o) { o.upgrade.upgrade = upgrade; }); }
    void SetFaults(const dev::Faults& f) { server->Configure([&](dev::DevServerOptions& o) { o.faults = f; }); }
    std::vector<std::string> ContentRequests() const {
        std::vector<std::string> out;
        for (const auto& s : server->seen())
            if (s.service == "content") out.push_back(s.path);
        return out;
    }

    TempDir dir;
    std::string keyHex;
    std::unique_ptr<dev::DevServer> server;
    std::unique_ptr<engine::test::UIFixture> ui;
    engine::World* world = nullptr;
    UpgradeManager* updater = nullptr;
    RecordingPrompts prompts;
    std::vector<std::string> opened;
    std::vector<std::string> statuses;
    int quits = 0;

private:
    engine::Folders saved_;
    int savedStall_ = 15;
    std::string savedCheck_;
};

}  // namespace zintra::test
