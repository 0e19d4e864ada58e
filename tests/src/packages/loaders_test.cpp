// Loaders and requesters on their own: pools, waiting, progress.
#include <gtest/gtest.h>

#include "src/packages/web_asset_requester.h"
#include "tests/src/packages/content_fixture.h"

namespace zintra {
namespace {

TEST(LoaderPool, HandsOutInDisposeOrderAndNumbersNewObjects) {
    // Drain whatever earlier tests left in the pool, then refill it in a known order.
    while (LoaderPool<EngineWebAssetRequester>::PooledCount() > 0) EngineWebAssetRequester::Get();
    EngineWebAssetRequester* a = EngineWebAssetRequester::Get();
    EngineWebAssetRequester* b = EngineWebAssetRequester::Get();
    EXPECT_EQ(b->Sequence, a->Sequence + 1);
    b->Dispose();
    a->Dispose();
    a->Dispose();  // a second Dispose must not put the object in the pool twice
    EXPECT_EQ(LoaderPool<EngineWebAssetRequester>::PooledCount(), 2u);
    EXPECT_EQ(EngineWebAssetRequester::Get(), b);
    EXPECT_EQ(EngineWebAssetRequester::Get(), a);
    EngineWebAssetRequester* c = EngineWebAssetRequester::Get();
    EXPECT_EQ(c->Sequence, LoaderPool<EngineWebAssetRequester>::IssuedCount());
    EXPECT_GT(c->Sequence, b->Sequence);
}

TEST(BaseLoader, EnumeratesWhileNotDone) {
    AssetAsyncLoader* loader = AssetAsyncLoader::Get();
    loader->Init("x", static_cast<BaseAssetBundleAsyncLoader*>(nullptr));
    EXPECT_TRUE(loader->MoveNext());
    EXPECT_EQ(loader->Current(), nullptr);
    loader->Dispose();
    EXPECT_FALSE(loader->MoveNext());
}

class LoadersTest : public test::ContentFixture {};

TEST_F(LoadersTest, DisposedObjectsKeepNoResult) {
    Initialize();
    AssetAsyncLoader* a = manager()->LoadAssetAsync("Data/f1.txt", engine::AssetType::Text);
    ASSERT_TRUE(RunUntil([&] { return a->isDone(); }));
    std::weak_ptr<engine::Asset> held = a->asset;
    ASSERT_FALSE(held.expired());
    a->Dispose();
    manager()->ClearAssetsCache();
    // The package went when its load was done; the cache and the caller were the only holders.
    EXPECT_TRUE(held.expired());
}

// A caller may give up on a load before it finishes. The package loader behind it still gives
// back its counts, and then returns to its pool instead of being lost to it.
TEST_F(LoadersTest, LoadsDisposedBeforeTheyFinishGiveEverythingBack) {
    Initialize();
    ABundleManager* m = manager();
    for (bool direct : {false, true}) {
        SCOPED_TRACE(direct ? "package loader disposed by its caller" : "asset loader disposed by its caller");
        m->ClearAssetsCache();
        std::size_t pooled = 0;  // counted once the load has taken its loaders out of the pools
        if (direct) {
            AssetBundleAsyncLoader* loader = m->LoadAssetBundleAsync("data/f2_txt.assetbundle", engine::AssetType::Text);
            pooled = LoaderPool<AssetBundleAsyncLoader>::PooledCount();
            loader->Dispose();
            EXPECT_EQ(LoaderPool<AssetBundleAsyncLoader>::PooledCount(), pooled) << "pooled while still advanced";
        } else {
            AssetAsyncLoader* loader = m->LoadAssetAsync("Data/f2.txt", engine::AssetType::Text);
            ASSERT_TRUE(loader);
            pooled = LoaderPool<AssetBundleAsyncLoader>::PooledCount();
            loader->Dispose();
        }
        ASSERT_TRUE(RunUntil([&] { return !m->IsProsessRunning(); }));
        EXPECT_EQ(LoaderPool<AssetBundleAsyncLoader>::PooledCount(), pooled + 1);
        EXPECT_EQ(m->GetReferenceCount("data/f2_txt.assetbundle"), 0);
        EXPECT_FALSE(m->IsAssetBundleLoaded("data/f2_txt.assetbundle"));
        EXPECT_TRUE(m->IsAssetLoaded("Data/f2.txt"));
    }
}

TEST_F(LoadersTest, PackageLoaderProgressRisesToOneAndFinishesOnceEverythingIsLoaded) {
    Initialize();
    ABundleManager* m = manager();
    m->SetAssetBundleResident("ui/panel.assetbundle", true);
    AssetBundleAsyncLoader* loader = m->LoadAssetBundleAsync("ui/panel.assetbundle", engine::AssetType::Layout);
    EXPECT_EQ(loader->waitingCount, 3);  // the package and its two dependencies
    EXPECT_EQ(loader->Progress(), 0.0f);
    float last = 0.0f;
    ASSERT_TRUE(RunUntil([&] {
        const float p = loader->Progress();
        EXPECT_GE(p, last);
        last = p;
        return loader->isDone();
    }));
    EXPECT_EQ(loader->Progress(), 1.0f);
    EXPECT_TRUE(loader->assetbundle);
    EXPECT_TRUE(m->IsAssetLoaded("UI/Panel/panel.layout.json"));
    loader->Dispose();

    // Everything it needs is loaded now (the dependencies are resident, and so is the package
    // itself here): the next loader of it is done at its first Update.
    AssetBundleAsyncLoader* second = m->LoadAssetBundleAsync("ui/panel.assetbundle", engine::AssetType::Layout);
    EXPECT_EQ(second->waitingCount, 0);
    EXPECT_FALSE(second->isDone());
    second->Update();
    EXPECT_TRUE(second->isDone());
    world->Frame();
    EXPECT_EQ(m->GetReferenceCount("ui/panel.assetbundle"), 0);
    EXPECT_TRUE(m->IsAssetBundleLoaded("ui/panel.assetbundle"));
    second->Dispose();
}

TEST_F(LoadersTest, WebRequesterAlsoYieldsAPackage) {
    WebAssetRequester* r = WebAssetRequester::Get();
    r->Init("lua", "file://" + (dir / "out/server/AssetBundles/lua.assetbundle").string(), true);
    r->Start();
    ASSERT_TRUE(RunUntil([&] {
        r->Update();
        return r->isDone();
    }));
    ASSERT_TRUE(r->assetbundle);
    EXPECT_TRUE(r->assetbundle->Contains("Assets/AssetsPackage/Lua/Main.lua.bytes"));
    r->assetbundle->Unload(true);
    r->Dispose();
    EXPECT_FALSE(r->assetbundle);
}

}  // namespace
}  // namespace zintra
