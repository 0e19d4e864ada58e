// The package manager on packages built by the content build: queue, counts, residency, caches.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/src/packages/content_fixture.h"

namespace zintra {
namespace {

using engine::AssetType;

// Adds log capture to the content fixture, so that tests can check failures the manager reports
// only as log lines. Initialize is left to each test, because some must change files on disk
// before the manager reads them.
class ABundleManagerTest : public test::ContentFixture {
protected:
    void SetUp() override {
        ContentFixture::SetUp();
        // The sink captures this fixture, so TearDown must remove it; left in place, the next log
        // line would write into a destroyed object.
        engine::SetLogSink([this](engine::LogLevel, std::string_view line) { log.emplace_back(line); });
    }
    void TearDown() override {
        engine::SetLogSink({});
        ContentFixture::TearDown();
    }
    bool Logged(std::string_view part) const {
        for (const auto& l : log)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    // Starts a load and fails the test if the manager refuses it, but still returns the null
    // pointer, so callers go on to use it at their own risk of a crash. The tests dispose of each
    // loader when they have finished with it.
    AssetAsyncLoader* Load(std::string_view path, engine::AssetTypeFilter type = engine::kAnyAssetType, bool atlas = false) {
        AssetAsyncLoader* loader = manager()->LoadAssetAsync(path, type, atlas);
        EXPECT_TRUE(loader) << path;
        return loader;
    }

    std::vector<std::string> log;
};

TEST_F(ABundleManagerTest, InitializeReadsManifestAndMapAndMakesSharedPackagesResident) {
    Initialize();
    ABundleManager* m = manager();
    EXPECT_EQ(m->curManifest().Length(), 12);  // 11 content packages and the map package
    std::optional<std::string> bundle, asset;
    ASSERT_TRUE(m->MapAssetPath("Lua/Main.lua.bytes", bundle, asset));
    EXPECT_EQ(*bundle, "lua.assetbundle");
    EXPECT_TRUE(m->IsAssetBundleResident("ui/common.assetbundle"));
    EXPECT_TRUE(m->IsAssetBundleResident("audio/click_wav.assetbundle"));
    EXPECT_FALSE(m->IsAssetBundleResident("ui/panel.assetbundle"));
    EXPECT_FALSE(m->IsAssetBundleResident("lua.assetbundle"));
    // The manifest and map packages were read, used and let go.
    EXPECT_TRUE(m->assetbundlesCaching.empty());
    EXPECT_TRUE(m->webRequesting.empty());
}

TEST_F(ABundleManagerTest, TwoAssetsOfOnePackageInOneFrameShareOneRequester) {
    Initialize();
    ABundleManager* m = manager();
    AssetAsyncLoader* a = Load("UI/Common/a.txt", AssetType::Text);
    AssetAsyncLoader* b = Load("UI/Common/b.txt", AssetType::Text);
    EXPECT_EQ(m->webRequesting.size(), 1u);
    // No frame has run yet, so the requester is still queued. webRequesting already lists it,
    // which is how the second load finds it and joins it.
    EXPECT_EQ(m->webRequesterQueue.size(), 1u);
    EXPECT_EQ(m->prosessingAssetBundleAsyncLoader.size(), 2u);
    EXPECT_EQ(m->prosessingAssetAsyncLoader.size(), 2u);
    EXPECT_EQ(m->GetReferenceCount("ui/common.assetbundle"), 3);  // two loads and one read

    ASSERT_TRUE(RunUntil([&] { return a->isDone() && b->isDone(); }));
    EXPECT_EQ(engine::AssetAs<engine::TextAsset>(a->asset)->text(), "A");
    EXPECT_EQ(engine::AssetAs<engine::TextAsset>(b->asset)->text(), "B");
    // The read and both loads each gave back their own count, taking it from 3 to 0.
    EXPECT_EQ(m->GetReferenceCount("ui/common.assetbundle"), 0);
    EXPECT_FALSE(m->IsProsessRunning());
    a->Dispose();
    b->Dispose();
}

TEST_F(ABundleManagerTest, OrdinaryPackagesGoWhenDoneWhileSharedAndMarkedOnesStay) {
    Initialize();
    ABundleManager* m = manager();
    // Initialize does not mark this package, so without this call it would be unloaded like the
    // panel package once its load is done.
    m->SetAssetBundleResident("lua.assetbundle", true);  // as the launch sequence does
    AssetAsyncLoader* panel = Load("UI/Panel/panel.layout.json", AssetType::Layout);
    AssetAsyncLoader* lua = Load("Lua/Main.lua.bytes", AssetType::Text);
    ASSERT_TRUE(RunUntil([&] { return panel->isDone() && lua->isDone(); }));

    ASSERT_TRUE(engine::AssetAs<engine::LayoutTemplate>(panel->asset));
    // The package is gone but its assets remain in the cache, which is why the repeated load below
    // finishes without a new read.
    EXPECT_FALSE(m->IsAssetBundleLoaded("ui/panel.assetbundle"));
    // Neither this package nor the click sound was requested by name. They came in with the loads
    // above and stay because Initialize made them resident.
    EXPECT_TRUE(m->IsAssetBundleLoaded("ui/common.assetbundle"));
    EXPECT_TRUE(m->IsAssetBundleLoaded("audio/click_wav.assetbundle"));
    EXPECT_TRUE(m->IsAssetBundleLoaded("lua.assetbundle"));
    // Counts that fall to 0 are erased, so an empty map means that nothing is still held.
    EXPECT_TRUE(m->assetbundleRefCount.empty());
    // Every asset of each loaded package is cached, the loaded one's neighbours included.
    EXPECT_TRUE(m->IsAssetLoaded("Lua/Util.lua.bytes"));
    AssetAsyncLoader* again = Load("UI/Panel/panel.layout.json", AssetType::Layout);
    EXPECT_TRUE(again->isDone());  // from the cache, before any frame
    EXPECT_EQ(again->asset, panel->asset);
    EXPECT_TRUE(m->webRequesting.empty());
    for (auto* l : {panel, lua, again}) l->Dispose();
}

// The type of the first request filters the whole package. Loading the panel as Layout caches
// title.txt as well, but empty, and a later Text load is answered with that empty entry at once.
// Only after the cache is cleared is the package read again, this time with the Text filter.
TEST_F(ABundleManagerTest, AssetsOfAnotherTypeThanTheFirstRequestAreCachedEmpty) {
    Initialize();
    AssetAsyncLoader* layout = Load("UI/Panel/panel.layout.json", AssetType::Layout);
    ASSERT_TRUE(RunUntil([&] { return layout->isDone(); }));
    AssetAsyncLoader* title = Load("UI/Panel/title.txt", AssetType::Text);
    EXPECT_TRUE(title->isDone());
    EXPECT_FALSE(title->asset);

    manager()->ClearAssetsCache();
    AssetAsyncLoader* fresh = Load("UI/Panel/title.txt", AssetType::Text);
    ASSERT_TRUE(RunUntil([&] { return fresh->isDone(); }));
    EXPECT_EQ(engine::AssetAs<engine::TextAsset>(fresh->asset)->text(), "Title");
    for (auto* l : {layout, title, fresh}) l->Dispose();
}

TEST_F(ABundleManagerTest, AtlasLoadsCacheTheSprites) {
    Initialize();
    AssetAsyncLoader* icons = Load("UI/Icons/icons.png", engine::kAnyAssetType, true);
    ASSERT_TRUE(RunUntil([&] { return icons->isDone(); }));
    // An atlas load delivers its sprites in assets and leaves the single asset empty, so callers
    // have to read the right field for the kind of load they asked for.
    ASSERT_EQ(icons->assets.size(), 2u);
    EXPECT_EQ(icons->assets[0]->name, "left");
    EXPECT_FALSE(icons->asset);
    icons->Dispose();
}

TEST_F(ABundleManagerTest, SixthRequestWaitsForARunningOneToFinish) {
    Initialize();
    ABundleManager* m = manager();
    std::vector<AssetAsyncLoader*> loaders;
    for (int i = 1; i <= 6; ++i) loaders.push_back(Load("Data/f" + std::to_string(i) + ".txt", AssetType::Text));
    // The pointer is taken before any frame runs, so the test can recognise this requester in the
    // queue later.
    BaseAssetRequester* sixth = m->GetAssetBundleAsyncCreater("data/f6_txt.assetbundle");
    ASSERT_TRUE(sixth);
    world->Frame();
    // One frame moves requesters from the queue into the running set up to the limit of five; with
    // six loads, 6 - 5 = 1 stays behind.
    EXPECT_EQ(m->prosessingWebRequester.size(), 5u);
    ASSERT_EQ(m->webRequesterQueue.size(), 1u);
    EXPECT_EQ(m->webRequesterQueue.front(), sixth);

    // Whenever the sixth has left the queue, one of the first five has already finished.
    ASSERT_TRUE(RunUntil([&] {
        if (m->webRequesterQueue.empty()) {
            EXPECT_LT(m->prosessingWebRequester.size() + 0u, 6u);
            return true;
        }
        // RunUntil calls this again and again, so it checks that all five places stay filled for
        // as long as the sixth is waiting.
        EXPECT_EQ(m->prosessingWebRequester.size(), 5u);
        return false;
    }));
    // webRequesting counts queued and running requesters together. Had the sixth started beside
    // five unfinished ones, it would still hold 6.
    EXPECT_LT(m->webRequesting.size(), 6u);
    ASSERT_TRUE(RunUntil([&] {
        return std::all_of(loaders.begin(), loaders.end(), [](auto* l) { return l->isDone(); });
    }));
    EXPECT_EQ(engine::AssetAs<engine::TextAsset>(loaders[5]->asset)->text(), "file 6");
    for (auto* l : loaders) l->Dispose();
}

// Cleanup is a task spread over frames: it must let the running load complete before it unloads,
// or the loader would never get its asset. The package is marked resident to show that the mark
// does not protect it here.
TEST_F(ABundleManagerTest, CleanupWaitsForARunningLoadThenEmptiesEverything) {
    Initialize();
    ABundleManager* m = manager();
    m->SetAssetBundleResident("lua.assetbundle", true);
    AssetAsyncLoader* lua = Load("Lua/Main.lua.bytes", AssetType::Text);
    engine::TaskHandle cleanup = m->StartTask(m->Cleanup());
    world->Frame();
    EXPECT_TRUE(world->tasks().IsRunning(cleanup));
    ASSERT_TRUE(RunUntil([&] { return !world->tasks().IsRunning(cleanup); }));

    EXPECT_TRUE(lua->isDone());
    auto script = engine::AssetAs<engine::TextAsset>(lua->asset);
    ASSERT_TRUE(script);
    EXPECT_EQ(script->text(), "return 'main'");  // unloaded without destroying what was taken out
    EXPECT_TRUE(m->assetsCaching.empty());
    EXPECT_TRUE(m->assetbundlesCaching.empty());
    // The resident marks go too, including those set by Initialize, so they have to be set again
    // before packages are expected to stay.
    EXPECT_TRUE(m->assetbundleResident.empty());
    EXPECT_EQ(m->curManifest().Length(), 12);  // kept until the next Initialize
    lua->Dispose();
}

TEST_F(ABundleManagerTest, ClearAssetsCacheExcludeLuaKeepsExactlyTheScripts) {
    Initialize();
    ABundleManager* m = manager();
    // The assets are empty, so the outcome depends on the paths alone. readme.lua lacks the .bytes
    // ending and the .bak file merely contains .lua.bytes, so both are dropped: a script path must
    // end in .lua.bytes.
    for (const char* path : {"Lua/Main.lua.bytes", "UI/Common/a.txt", "Lua/readme.lua", "Lua/x.lua.bytes.bak"})
        m->AddAssetCache(path, {});
    m->ClearAssetsCacheExcludeLua();
    std::vector<std::string> left;
    for (const auto& [path, _] : m->assetsCaching) left.push_back(path);
    EXPECT_EQ(left, std::vector<std::string>{"Lua/Main.lua.bytes"});
}

TEST_F(ABundleManagerTest, CountsAndUnloadRules) {
    Initialize();
    ABundleManager* m = manager();
    // Decreasing an unknown name returns -1 but stores nothing, so the next increase starts from 0
    // and gives 1.
    EXPECT_EQ(m->DecreaseReferenceCount("x"), -1);
    EXPECT_FALSE(m->assetbundleRefCount.count("x"));
    EXPECT_EQ(m->IncreaseReferenceCount("x"), 1);
    EXPECT_EQ(m->IncreaseReferenceCount("x"), 2);
    // A null package still makes an entry, and the entry alone counts as loaded. This lets the
    // unload rules be tested without a real package.
    m->AddAssetBundleCache("x", nullptr);
    EXPECT_FALSE(m->UnloadAssetBundle("x", true, false, false));  // count above 0: nothing changes
    EXPECT_TRUE(m->IsAssetBundleLoaded("x"));
    EXPECT_EQ(m->GetReferenceCount("x"), 2);
    m->DecreaseReferenceCount("x");
    m->DecreaseReferenceCount("x");
    m->SetAssetBundleResident("x", true);
    // The count is 0 now, so it is the resident mark that blocks this unload.
    // UnloadUnusedAssetBundle on the next line looks past the mark and succeeds.
    EXPECT_FALSE(m->UnloadAssetBundle("x", false, false, false));
    EXPECT_TRUE(m->UnloadUnusedAssetBundle("x", false, false));
    EXPECT_FALSE(m->IsAssetBundleLoaded("x"));
    // The packages that Initialize marked resident were never loaded in this test, so there is
    // nothing to unload and the result is 0.
    EXPECT_EQ(m->UnloadAllUnusedResidentAssetBundles(false, false), 0);
}

TEST_F(ABundleManagerTest, ADamagedPackageEndsItsLoadsWithEmptyAssets) {
    // The content was built in SetUp, so the shipped package is overwritten here, before
    // Initialize and the first load.
    test::WriteFile(dir / "out/streaming/AssetBundles/ui/panel.assetbundle", "PK\x03\x04 truncated");
    Initialize();
    AssetAsyncLoader* panel = Load("UI/Panel/panel.layout.json", AssetType::Layout);
    ASSERT_TRUE(RunUntil([&] { return panel->isDone(); }));
    EXPECT_FALSE(panel->asset);
    EXPECT_TRUE(Logged("panel.assetbundle load error"));
    // The failure is cached for the neighbours as well, so a later load of title.txt would finish
    // at once with an empty asset instead of reading the package again.
    EXPECT_TRUE(manager()->IsAssetLoaded("UI/Panel/title.txt"));  // cached as empty
    panel->Dispose();
}

TEST_F(ABundleManagerTest, RefusedAndUnknownNamesNeverBecomePaths) {
    Initialize();
    ABundleManager* m = manager();
    // A path that the asset map does not know gives no loader at all, only a log line, so callers
    // must check for null.
    EXPECT_FALSE(m->LoadAssetAsync("UI/none.txt", AssetType::Text));
    EXPECT_TRUE(Logged("No assetbundle at asset path :UI/none.txt"));

    // Unlike the asset load above, a direct request with a refused name still returns a requester.
    // Its url is empty and it ends without a package, so code waiting on isDone is released.
    AssetBundleRequester* evil = m->RequestAssetBundleAsync("../../etc/passwd");
    ASSERT_TRUE(evil);
    EXPECT_TRUE(evil->url.empty());
    EngineWebAssetRequester* file = m->RequestAssetFileAsync("/etc/passwd");
    ASSERT_TRUE(file);
    ASSERT_TRUE(RunUntil([&] { return evil->isDone() && file->isDone(); }));
    EXPECT_FALSE(evil->assetbundle);
    EXPECT_TRUE(file->bytes().empty());
    EXPECT_TRUE(file->error());
    EXPECT_TRUE(Logged("New www failed!!!"));
    evil->Dispose();
    file->Dispose();
}

TEST_F(ABundleManagerTest, FileRequestsReadTheShippedOrDownloadedFiles) {
    Initialize();
    ABundleManager* m = manager();
    EngineWebAssetRequester* versions = m->RequestAssetFileAsync("versions.bytes", true);
    ASSERT_TRUE(versions);
    // The first request for this name is still open, so the second gets null and not a shared
    // requester.
    EXPECT_FALSE(m->RequestAssetFileAsync("versions.bytes"));  // one read per name at a time
    EXPECT_FALSE(m->DownloadAssetFileAsync("version_config.bytes"));
    EXPECT_TRUE(Logged("You should set download url first!!!"));

    // The file name is appended to DownloadUrl, which is why the path ends with a slash. A file
    // URL lets the build's server folder stand in for a web server.
    m->DownloadUrl = "file://" + (dir / "out/server/AssetBundles/").string();
    EngineWebAssetRequester* config = m->DownloadAssetFileAsync("version_config.bytes");
    // This call takes a complete URL and does not use DownloadUrl. Nothing is expected to listen
    // on port 1, so the request ends with an error and empty text.
    EngineWebAssetRequester* web = m->DownloadWebResourceAsync("http://127.0.0.1:1/versions.bytes");
    ASSERT_TRUE(config && web);
    ASSERT_TRUE(RunUntil([&] { return versions->isDone() && config->isDone() && web->isDone(); }));
    EXPECT_NE(versions->text().find("lua.assetbundle|"), std::string::npos);
    EXPECT_FALSE(versions->error());
    EXPECT_EQ(config->text(), "1|1|0.0.0|DevelopTest");
    EXPECT_TRUE(web->error());
    EXPECT_TRUE(web->text().empty());
    for (auto* r : {versions, config, web}) r->Dispose();
    EXPECT_TRUE(m->webRequesting.empty());
}

TEST_F(ABundleManagerTest, ADownloadedPackageWinsOverTheShippedOne) {
    // The same content with a changed file, built elsewhere and installed as a download.
    test::WriteFile(dir / "content/UI/Common/a.txt", "A2");
    // SetUp has already built the shipped package with the old text, so this second build goes to
    // a folder of its own and leaves that one unchanged. It uses the same key file.
    pack::ContentBuildOptions options{dir / "content", dir / "update", dir / "key.pem"};
    ASSERT_TRUE(pack::BuildContent(options).ok());
    // copy_file does not create missing folders, so the target folder has to exist first.
    std::filesystem::create_directories(dir / "persistent/AssetBundles/ui");
    std::filesystem::copy_file(dir / "update/server/AssetBundles/ui/common.assetbundle",
                               dir / "persistent/AssetBundles/ui/common.assetbundle");
    Initialize();
    AssetAsyncLoader* a = Load("UI/Common/a.txt", AssetType::Text);
    ASSERT_TRUE(RunUntil([&] { return a->isDone(); }));
    // The shipped copy still holds "A", so reading "A2" proves that the package came from the
    // persistent folder.
    EXPECT_EQ(engine::AssetAs<engine::TextAsset>(a->asset)->text(), "A2");
    a->Dispose();
}

}  // namespace
}  // namespace zintra
