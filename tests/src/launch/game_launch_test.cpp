// The launch sequence on real content builds: the shipped content in the streaming folder, and
// what an earlier run or update left in the persistent folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "server/devserver/dev_server.h"
#include "tools/pack/content_build.h"
#include "engine/core/folders.h"
#include "engine/core/world.h"
#include "engine/host/advertising_id.h"
#include "engine/packages/ed25519.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_utility.h"
#include "engine/video/video_backend.h"
#include "src/platform/channel/channel_manager.h"
#include "src/launch/launch_scene.h"
#include "src/launch/ui_launcher.h"
#include "src/launch/ui_notice_tip.h"
#include "src/scripting/lua/lua_env.h"
#include "src/scripting/lua_manager.h"
#include "src/services/service_client.h"
#include "src/packages/abundle_manager.h"
#include "src/update/upgrade_manager.h"
#include "src/update/upgrade_service.h"
#include "tests/support/temp_dir.h"

namespace zintra {
namespace {

namespace fs = std::filesystem;

// Creates the parent folders first, because opening an output stream does not create them. The
// stream is a temporary, so it is flushed and closed at the end of the statement, and the launch
// or the content build can read the file straight away. An existing file is replaced.
void WriteFile(const fs::path& p, std::string_view data) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
}

// Binary mode keeps the bytes as written, so configuration files can be compared exactly. A file
// that cannot be opened gives an empty string, so a missing file shows up as a failed comparison,
// not as an exception.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each test gets its own temporary folder for shipped, persistent and cached files. The
// constructor redirects process-wide state there and the destructor puts it back or releases it. A
// test arranges content first with BuildContent and InstallDownloaded, then starts the launch,
// because the launch reads those folders as it runs.
class LaunchTest : public ::testing::Test {
protected:
    // Failures here are EXPECTs because the ASSERT macros return from the function, which a
    // constructor does not allow. The key pair must exist before BuildContent, which hands key.pem
    // to the content build.
    LaunchTest() {
        std::string error;
        EXPECT_TRUE(engine::GenerateEd25519KeyPair((dir / "key.pem").string(), (dir / "key.pub").string(), error))
            << error;
        // Saved before the replacement on the next line, so the destructor can give later tests
        // the original folders. The streaming folder is the one that BuildContent fills when its
        // output is dir / "shipped".
        saved_ = engine::AppFolders();
        engine::SetAppFolders({dir / "shipped/streaming", dir / "persistent", dir / "cache"});
        // A fresh store, so no preference from an earlier test is found, such as the identifier
        // key that the advertising test expects to be absent.
        engine::PreferenceStore::SetShared(std::make_unique<engine::PreferenceStore>());
        ServiceClient::SetShared(std::make_unique<ServiceClient>(ServiceClient::Options{dir / "service_calls.jsonl"}));
        backend = engine::CreateHeadlessBackend();
        engine::VideoSettings video;
        video.width = 540;
        video.height = 960;
        EXPECT_TRUE(backend->Open(video, error)) << error;
        dev::DevServerOptions options;
        options.keepAlive = false;
        server = std::make_unique<dev::DevServer>(options);
        EXPECT_TRUE(server->Start(&error)) << error;
        // checkPath is static and outlives the fixture, so its old value is kept and restored.
        // Until then the update check goes to the local server.
        savedCheckPath_ = UpgradeService::checkPath;
        UpgradeService::checkPath = server->baseUrl() + "upgrade/check";
    }
    // The world goes first, while the backend that its input hook uses and the shared services
    // still exist. The singletons are released next so that the following test builds new ones;
    // LastClickIndex is static and needs its own reset. The server stops last, when nothing from
    // the launch is left to ask it.
    ~LaunchTest() override {
        world.reset();
        backend.reset();
        engine::SetAdvertisingIdSource(nullptr);
        ChannelManager::Release();
        UINoticeTip::Release();
        UINoticeTip::LastClickIndex = 0;
        ServiceClient::SetShared(nullptr);
        engine::SetAppFolders(saved_);
        UpgradeService::checkPath = savedCheckPath_;
        server->Stop();
    }

    // A content build into `out`: the game's two launch layouts (the notice one optional) and a
    // marker text.
    void BuildContent(const fs::path& out, int buildNumber, const std::string& appVersion, bool withNotice = true) {
        const fs::path content = out / "content";
        for (const char* layout : {"UILauncher", "UINoticeTip"}) {
            // The std::string makes this a comparison of text; two const char pointers would be
            // compared by address.
            if (!withNotice && std::string(layout) == "UINoticeTip") continue;
            const std::string name = std::string("UI/Prefabs/") + layout + ".layout.json";
            WriteFile(content / name, ReadFile(fs::path(ZINTRA_SOURCE_DIR) / "content" / name));
        }
        WriteFile(content / "Data/marker.txt", appVersion);
        // Scripts that note what the host ran, in order.
        WriteFile(content / "Lua/.package", "");
        // Only this script assigns launchLog; the other two append to it. Run in order they leave
        // 'common;hotfix;game;'. Had either of the others run first, it would have failed by
        // concatenating a nil value.
        WriteFile(content / "Lua/Common/Main.lua", "launchLog = 'common;'\n");
        WriteFile(content / "Lua/Hotfix/HotfixMain.lua",
                  "HotfixMain = {}\nfunction HotfixMain.Start() launchLog = launchLog .. 'hotfix;' end\n"
                  "function HotfixMain.Stop() end\nreturn HotfixMain\n");
        WriteFile(content / "Lua/GameMain.lua",
                  "GameMain = {}\nfunction GameMain.Start() launchLog = launchLog .. 'game;' end\nreturn GameMain\n");
        // The build reads out/content and its streaming files land in out/streaming, so "shipped"
        // becomes what the launch sees as the application's own content, while "old" or "update"
        // is only a source for InstallDownloaded.
        pack::ContentBuildOptions options{content, out, dir / "key.pem"};
        options.buildNumber = buildNumber;
        options.appVersion = appVersion;
        const pack::ContentBuildResult built = pack::BuildContent(options);
        // A failed ASSERT leaves only this helper: the test is marked as failed but its body
        // carries on.
        ASSERT_TRUE(built.ok()) << built.error;
    }

    // Leaves the streaming files of an earlier content build in the persistent package folder, as
    // a content update would have, with the given installed configuration.
    void InstallDownloaded(const fs::path& build, const std::string& config) {
        fs::create_directories(installed());
        fs::copy(build / "streaming/AssetBundles", installed(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        // Written after the copy so that the given text wins over any file of that name from the
        // build. The fields are build number, server version, application version and channel:
        // "2|3|1.2.3|DevelopTest" is build 2, server version 3, version 1.2.3.
        WriteFile(installed() / "version_config.bytes", config);
    }

    fs::path installed() const { return dir / "persistent/AssetBundles"; }

    // Starts the launch scene and runs frames until the launch ends; the loading threads get a
    // moment between frames. Calls `eachFrame` after every frame.
    void StartLaunch() {
        world = std::make_unique<engine::World>();
        world->CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
        // Runs once a frame in a fixed order: backend events, then the test's own input, then the
        // event system, so a fed press is handled in the same frame. Feed is cleared after use;
        // otherwise one press would be repeated on every later frame.
        world->pollInput = [this](engine::World& w) {
            backend->PumpEvents(w);
            if (feed) feed(w.input);
            feed = nullptr;
            if (engine::EventSystem* events = engine::EventSystem::current()) events->Process();
        };
        launch = BuildLaunchScene(*world);
    }
    // Frames until `done`; the loading threads and the local server get a moment between them.
    bool RunUntil(const std::function<bool()>& done, const std::function<void()>& eachFrame = {}) {
        // The limit turns a launch that hangs into a failure: 3000 frames with at least 0.6
        // seconds of sleep in all. If the condition already holds, no frame runs. It is evaluated
        // again on return, so being met by the very last frame still counts.
        for (int i = 0; i < 3000 && !done(); ++i) {
            world->Frame();
            if (eachFrame) eachFrame();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return done();
    }
    // For tests that need nothing between building the scene and the first frame. Those that set a
    // hook or watch for a notice call StartLaunch and RunUntil themselves.
    void Launch(const std::function<void()>& eachFrame = {}) {
        StartLaunch();
        ASSERT_TRUE(RunUntil([this] { return launch->isLaunchFinished(); }, eachFrame));
    }
    // A press and release on the centre of the button, as a finger would.
    void Tap(engine::Button* button) {
        // Brings the canvas layout up to date before the button's position is read, since the
        // notice may only just have been shown.
        launch->sceneObject().Find("UIRoot")->GetComponent<engine::Canvas>()->Refresh();
        const engine::Vec2 at = engine::UIRectUtility::WorldToScreenPoint(nullptr, button->transform().position());
        // Press and release take a frame each, because feed holds one action and is emptied every
        // frame. The position is captured by value and stays the same for both, even if the press
        // moves the button.
        feed = [at](engine::Input& in) { in.PointerDown(at); };
        world->Frame();
        feed = [at](engine::Input& in) { in.PointerUp(at); };
        world->Frame();
    }
    void PressBack() {
        feed = [](engine::Input& in) { in.KeyDown(engine::KeyCode::Back); };
        world->Frame();
        feed = [](engine::Input& in) { in.KeyUp(engine::KeyCode::Back); };
        world->Frame();
    }
    // DoString yields something that tests true on an error, so a failed Lua assert makes this
    // false, and so does a missing environment. A condition with a typing mistake also reads as
    // false, not as a separate error.
    bool ScriptsSay(const std::string& condition) {
        scripting::LuaEnv* env = LuaManager::Instance()->GetLuaEnv();
        return env && !env->DoString("assert(" + condition + ")");
    }

    // Declared first and so destroyed last, after the server, the backend and the world that may
    // use files in it.
    test::TempDir dir;
    std::unique_ptr<dev::DevServer> server;  // its update check answers "nothing to do"
    std::unique_ptr<engine::VideoBackend> backend;
    std::function<void(engine::Input&)> feed;
    std::unique_ptr<engine::World> world;
    // Points into the world, so it is valid only from StartLaunch until the world is reset.
    GameLaunch* launch = nullptr;

private:
    engine::Folders saved_;
    std::string savedCheckPath_;
};

// With an empty persistent folder, the build number 3 and version 1.4.0 come from the shipped
// build. BuildContent sets neither the server version 1 nor the channel.
TEST_F(LaunchTest, FirstStartWritesTheInstalledConfigurationFromTheShippedOne) {
    BuildContent(dir / "shipped", 3, "1.4.0");
    Launch();
    EXPECT_EQ(ReadFile(installed() / "version_config.bytes"), "3|1|1.4.0|DevelopTest");
    ChannelManager* channels = ChannelManager::Instance();
    EXPECT_EQ(channels->buildVersion, 3);
    EXPECT_EQ(channels->appVersion, "1.4.0");
    EXPECT_EQ(launch->channelName, "DevelopTest");
    EXPECT_EQ(channels->channelName, "DevelopTest");
    ASSERT_NE(channels->channel, nullptr);
}

TEST_F(LaunchTest, ANewerApplicationWipesOlderDownloadsAndRestartsThePackageManager) {
    // The downloads came from a content build without the notice layout: had the package manager
    // kept reading them, the notice would find no layout.
    BuildContent(dir / "old", 1, "0.9.0", /*withNotice=*/false);
    // Installed build 1 is below shipped build 2, which is what makes the launch discard the
    // downloads.
    InstallDownloaded(dir / "old", "1|1|0.9.5|Android_Release");
    BuildContent(dir / "shipped", 2, "1.0.0");
    Launch();

    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(installed())) left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"version_config.bytes"});
    EXPECT_EQ(ReadFile(installed() / "version_config.bytes"), "2|1|1.0.0|DevelopTest");
    ChannelManager* channels = ChannelManager::Instance();
    EXPECT_EQ(channels->buildVersion, 2);
    EXPECT_EQ(channels->appVersion, "1.0.0");
    EXPECT_EQ(launch->channelName, "Android_Release");  // this run keeps the installed channel
    EXPECT_NE(UINoticeTip::Instance()->go, nullptr);
}

TEST_F(LaunchTest, EqualBuildNumbersKeepTheInstalledVersionsAndDownloads) {
    BuildContent(dir / "update", 2, "1.2.3");
    InstallDownloaded(dir / "update", "2|3|1.2.3|DevelopTest");
    // The shipped version 1.0.0 differs from the installed 1.2.3, but both builds are number 2, so
    // the installed side must win. The surviving versions.bytes shows that the downloads were not
    // wiped.
    BuildContent(dir / "shipped", 2, "1.0.0");
    Launch();

    EXPECT_EQ(ReadFile(installed() / "version_config.bytes"), "2|3|1.2.3|DevelopTest");
    EXPECT_TRUE(fs::exists(installed() / "versions.bytes"));
    ChannelManager* channels = ChannelManager::Instance();
    EXPECT_EQ(channels->buildVersion, 2);
    EXPECT_EQ(channels->serverVersion, 3);
    EXPECT_EQ(channels->appVersion, "1.2.3");
}

TEST_F(LaunchTest, AMalformedInstalledConfigurationIsRewrittenNotTrusted) {
    BuildContent(dir / "shipped", 2, "1.0.0");
    // The first field alone would match the shipped build 2 and look like a case for keeping the
    // file, so this checks that the remaining fields are examined too.
    WriteFile(installed() / "version_config.bytes", "2|x|");  // cut short by a crash, say
    Launch();
    EXPECT_EQ(ReadFile(installed() / "version_config.bytes"), "2|1|1.0.0|DevelopTest");
    EXPECT_EQ(ChannelManager::Instance()->appVersion, "1.0.0");
}

TEST_F(LaunchTest, TheViewReplacesThePlaceholderAndHeadsForTwentyThenThirtyPercent) {
    BuildContent(dir / "shipped", 1, "0.0.0");
    float firstTarget = -1.0f;
    Launch([&] {
        // Records the target only once, on the first frame that has a view; -1 means none has been
        // seen yet.
        if (firstTarget < 0 && UILauncher::mInstance) firstTarget = UILauncher::mInstance->targetValue;
    });
    EXPECT_FLOAT_EQ(firstTarget, 0.2f);
    ASSERT_NE(UILauncher::mInstance, nullptr);
    EXPECT_FLOAT_EQ(UILauncher::mInstance->targetValue, 0.3f);

    engine::SceneObject* layer = launch->sceneObject().Find("UIRoot/TopLayer");
    ASSERT_NE(layer, nullptr);
    world->Frame();  // the placeholder's destruction is carried out at the end of a frame
    std::vector<std::string> children;
    for (std::size_t i = 0; i < layer->childCount(); ++i) children.push_back(layer->GetChild(i)->name());
    EXPECT_EQ(children, (std::vector<std::string>{"UILauncher", "UINoticeTip"}));
    EXPECT_FALSE(layer->Find("UINoticeTip")->activeSelf());
    EXPECT_TRUE(launch->sceneObject().survivesSceneChange());
    EXPECT_EQ(world->time.targetFrameRate, 60);
}

TEST_F(LaunchTest, WithoutShippedContentTheLaunchStillRunsToTheEnd) {
    Launch();
    EXPECT_EQ(UILauncher::mInstance, nullptr);
    EXPECT_EQ(UINoticeTip::Instance()->go, nullptr);
    EXPECT_NE(launch->sceneObject().Find("UIRoot/TopLayer/Launch"), nullptr);  // the placeholder stays
    EXPECT_EQ(ReadFile(installed() / "version_config.bytes"), "1|1|0.0.0|DevelopTest");
    bool asked = false;
    for (const dev::SeenRequest& r : server->seen()) asked = asked || r.path == "upgrade/check";
    EXPECT_TRUE(asked);  // the update check ran all the same
    // With no launch view, the update component is looked for on the launch object itself; the
    // test with content looks on the view.
    EXPECT_EQ(launch->sceneObject().GetComponent<UpgradeManager>(), nullptr);
}

TEST_F(LaunchTest, TheScriptsStartInOrderAndTheHandOverHookSeesThemRunning) {
    BuildContent(dir / "shipped", 1, "0.0.0");
    bool hookSawTheGame = false;
    StartLaunch();
    // Set between building the scene and the first frame: the launch object does not exist
    // earlier, and the hook could be missed later.
    launch->onGameStarted = [&] { hookSawTheGame = ScriptsSay("launchLog == 'common;hotfix;game;'"); };
    ASSERT_TRUE(RunUntil([this] { return launch->isLaunchFinished(); }));
    EXPECT_TRUE(hookSawTheGame);
    EXPECT_TRUE(LuaManager::Instance()->HasGameStart);
    ABundleManager* packages = ABundleManager::Instance();
    EXPECT_TRUE(packages->IsAssetBundleResident(LuaManager::Instance()->AssetbundleName));
    EXPECT_EQ(UILauncher::mInstance->sceneObject().GetComponent<UpgradeManager>(), nullptr);  // gone after the check
}

TEST_F(LaunchTest, AnOptionalStoreUpdateIsAnsweredOnTheNoticeAndTheLaunchGoesOn) {
    BuildContent(dir / "shipped", 1, "0.0.0");
    server->Configure([](dev::DevServerOptions& o) { o.upgrade = {3, "https://store.example/zintra"}; });
    StartLaunch();
    UINoticeTip* tip = UINoticeTip::Instance();
    // The notice's object is null until its layout has been made, so it is tested before its
    // active state.
    ASSERT_TRUE(RunUntil([&] { return tip->go && tip->go->activeSelf(); }));
    EXPECT_EQ(tip->tmp_title->text, "Update");
    EXPECT_EQ(tip->tmp_content->text, "New version found,update now?");
    EXPECT_EQ(tip->tmp_btn_one->text, "Continue");
    EXPECT_EQ(tip->tmp_btn_two->text, "Go");
    for (int i = 0; i < 5; ++i) world->Frame();
    EXPECT_FALSE(launch->isLaunchFinished());  // the check waits for the player

    Tap(tip->btn_one);
    EXPECT_FALSE(tip->go->activeSelf());
    EXPECT_EQ(UINoticeTip::LastClickIndex, 0);
    ASSERT_TRUE(RunUntil([this] { return launch->isLaunchFinished(); }));
    EXPECT_TRUE(LuaManager::Instance()->HasGameStart);
}

TEST_F(LaunchTest, TheBackKeyAsksOnTheNoticeBeforeQuitting) {
    BuildContent(dir / "shipped", 1, "0.0.0");
    Launch();
    PressBack();
    UINoticeTip* tip = UINoticeTip::Instance();
    ASSERT_TRUE(tip->go->activeSelf());
    EXPECT_EQ(tip->tmp_title->text, "Oops!");
    EXPECT_EQ(tip->tmp_content->text, "Are you sure you want to exit !");
    EXPECT_EQ(tip->tmp_btn_one->text, "Cancel");
    EXPECT_EQ(tip->tmp_btn_two->text, "Exit");
    Tap(tip->btn_one);
    EXPECT_FALSE(world->quitRequested());
    PressBack();
    Tap(tip->btn_two);
    EXPECT_TRUE(world->quitRequested());
}

TEST_F(LaunchTest, ScriptsShowTheNoticeAndDriveTheLaunchView) {
    BuildContent(dir / "shipped", 1, "0.0.0");
    Launch();
    scripting::LuaEnv* env = LuaManager::Instance()->GetLuaEnv();
    ASSERT_NE(env, nullptr);
    ASSERT_FALSE(env->DoString("UINoticeTip.Instance:ShowTwoButtonTipLua('Quit?', 'Leave the table?', 'Stay', 'Leave', "
                               "function() answer = 'stay' end, function() answer = 'leave' end)\n"
                               "UILauncher.Instance:SetValue(1.5)"));
    UINoticeTip* tip = UINoticeTip::Instance();
    EXPECT_EQ(tip->tmp_title->text, "Quit?");
    // Showing a notice sets the index to -1, meaning unanswered. The first button then gives 0 and
    // the second gives 1.
    EXPECT_EQ(UINoticeTip::LastClickIndex, -1);
    EXPECT_TRUE(ScriptsSay("UINoticeTip.LastClickIndex == -1 and not UINoticeTip.Instance.isDone"));
    Tap(tip->btn_two);
    EXPECT_TRUE(ScriptsSay("answer == 'leave' and UINoticeTip.LastClickIndex == 1"));
    // The script asked for 1.5, so a target of 1 shows that the value is capped.
    EXPECT_TRUE(ScriptsSay("UILauncher.Instance.targetValue == 1"));

    // A notice without a callback is answered all the same.
    ASSERT_FALSE(env->DoString("UINoticeTip.Instance:ShowOneButtonTip('Info', 'Saved.', 'OK')"));
    Tap(tip->btn_one);
    EXPECT_EQ(UINoticeTip::LastClickIndex, 0);
}

TEST_F(LaunchTest, TheAdvertisingIdentifierIsStoredWhenItArrivesEvenAfterTheLaunch) {
    std::vector<engine::AdvertisingIdCallback> asked;
    // Installed before the launch, which asks as it is created. The callback is only kept, so the
    // launch has to finish without an answer.
    engine::SetAdvertisingIdSource([&](engine::AdvertisingIdCallback callback) {
        asked.push_back(std::move(callback));
        return true;
    });
    BuildContent(dir / "shipped", 1, "0.0.0");
    Launch();
    ASSERT_EQ(asked.size(), 1u);  // asked once, at creation
    EXPECT_FALSE(engine::PreferenceStore::Shared().HasKey(GameLaunch::IdfaPreferenceKey));
    // Called directly with no frame run afterwards, so the identifier must be stored within the
    // callback itself.
    asked[0]("38400000-8cf0-11bd-b23e-10b96e40000d", true, "");
    EXPECT_EQ(engine::PreferenceStore::Shared().GetString(GameLaunch::IdfaPreferenceKey),
              "38400000-8cf0-11bd-b23e-10b96e40000d");
}

}  // namespace
}  // namespace zintra
