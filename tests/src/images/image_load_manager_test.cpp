// The URL image cache against a real HTTP server on 127.0.0.1, real files in a temporary cache
// folder and real PNGs: what each strategy downloads, what reaches the element, the memory and
// disk caches, and the shutdown trim at its exact boundary.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "engine/assets/decode.h"
#include "engine/core/folders.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "src/common/url_sprite_loader.h"
#include "src/images/image_load_manager.h"
#include "tests/engine/web/local_server.h"
#include "tests/engine/web/web_test_support.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_png.h"
#include "tests/support/test_webp.h"

namespace zintra {
namespace {

namespace fs = std::filesystem;
using Strategy = SpriteCachingStratege;

class ImageLoadManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Folders folders = engine::AppFolders();
        saved = folders;
        folders.temporaryCache = cache.path();
        engine::SetAppFolders(folders);
        world.SetClock(std::make_unique<engine::FixedStepClock>(1.0 / 60.0));
        const std::vector<std::uint8_t> png = test::MakePng(4, 2);
        picture.assign(png.begin(), png.end());
        local.server.Get("/a.png", [this](const httplib::Request&, httplib::Response& res) {
            ++downloads;
            res.set_content(picture, "image/png");
        });
        // Pictures in the formats avatars come in, each under a name that says nothing of it.
        const std::pair<const char*, std::vector<std::uint8_t>> pictures[] = {
            {"/avatar/jpeg", test::MakeJpeg(4, 2)},
            {"/avatar/webp", test::WebpLossy()},
            {"/avatar/webp-lossless", test::WebpLossless()},
            {"/avatar/cut-jpeg", Cut(test::MakeJpeg(4, 2))},
            {"/avatar/cut-webp", Cut(test::WebpLossy())},
        };
        for (const auto& [path, bytes] : pictures)
            local.server.Get(path, [this, body = std::string(bytes.begin(), bytes.end())](const httplib::Request&,
                                                                                         httplib::Response& res) {
                ++downloads;
                res.set_content(body, "application/octet-stream");
            });
        local.server.Get("/broken.png", [this](const httplib::Request&, httplib::Response& res) {
            ++downloads;
            res.set_content("<html>not a picture</html>", "image/png");
        });
        // A picture URL that never ends.
        local.server.Get("/endless.png", [this](const httplib::Request&, httplib::Response& res) {
            ++downloads;
            res.set_chunked_content_provider("image/png", [this](std::size_t offset, httplib::DataSink& sink) {
                if (offset == 0) return sink.write(picture.data(), picture.size());
                const std::string chunk(64 << 10, 'x');
                return sink.write(chunk.data(), chunk.size());
            });
        });
        local.Start();
        manager = ImageLoadManager::Instance();
        image = world.CreateObject("Avatar")->AddComponent<engine::Image>();
    }
    void TearDown() override { engine::SetAppFolders(saved); }

    // The first half: a header that promises a picture whose body never came.
    static std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> bytes) {
        bytes.resize(bytes.size() / 2);
        return bytes;
    }
    // Runs frames until every load task has ended.
    void Settle() { ASSERT_TRUE(test::RunFramesUntil(world, [&] { return world.tasks().runningCount() == 0; })); }
    fs::path DiskFile(const std::string& url) const {
        return cache.path() / "images" / (ImageLoadManager::CacheKey(url) + ".png");
    }
    std::string url(const std::string& path = "/a.png") const { return local.url(path); }

    test::TempDir cache;
    engine::Folders saved;
    engine::World world;
    test::LocalServer local;
    std::string picture;
    std::atomic<int> downloads{0};
    ImageLoadManager* manager = nullptr;
    engine::Image* image = nullptr;
};

TEST_F(ImageLoadManagerTest, ADownloadIsShownCachedInMemoryAndWrittenToDisk) {
    auto deft = std::make_shared<engine::Sprite>("default");
    manager->SetUrlSprite(image, url(), deft, Strategy::networking);
    // No frame has run yet, so the default must be set by the call itself and not by the load
    // task.
    EXPECT_EQ(image->sprite, deft);  // the default at once
    Settle();
    ASSERT_NE(image->sprite, deft);
    ASSERT_TRUE(image->sprite);
    // The test PNG is 4 by 2 pixels; matching sizes show that the downloaded bytes were decoded.
    EXPECT_EQ(image->sprite->rect.w, 4);
    EXPECT_EQ(image->sprite->rect.h, 2);
    EXPECT_EQ(image->sprite->pivot.x, 0.0f);
    EXPECT_EQ(image->sprite->pivot.y, 0.0f);
    // The element and the memory cache share one sprite; the picture is not decoded a second time
    // for the cache.
    EXPECT_EQ(manager->rs_cache_sprite.at(ImageLoadManager::CacheKey(url())), image->sprite);
    EXPECT_EQ(ImageLoadManager::CacheKey(url()).size(), 32u);
    EXPECT_TRUE(fs::is_regular_file(DiskFile(url())));
    EXPECT_EQ(downloads, 1);
}

// A first load with networking fills both caches, then each row removes the copies it wants
// missing. Only the second load is judged, by its downloads and by whether the memory entry was
// replaced.
TEST_F(ImageLoadManagerTest, EachStrategyLooksWhereItShould) {
    struct Case {
        const char* what;
        bool inMemory, onDisk;
        Strategy strategy;
        int downloads;       // downloads the second load makes
        bool replacesEntry;  // the memory entry is a new sprite afterwards
    } cases[] = {
        {"networking downloads even when cached", true, true, Strategy::networking, 1, true},
        {"memory takes the memory copy", true, true, Strategy::memory, 0, false},
        {"memory skips the disk", false, true, Strategy::memory, 1, true},
        {"memoryDisk takes the memory copy", true, true, Strategy::memoryDisk, 0, false},
        {"memoryDisk reads the disk copy", false, true, Strategy::memoryDisk, 0, true},
        {"memoryDisk without a disk copy downloads", false, false, Strategy::memoryDisk, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string key = ImageLoadManager::CacheKey(url());
        // Both caches are emptied first, so no row depends on what the one before left behind.
        manager->rs_cache_sprite.clear();
        fs::remove_all(cache.path() / "images");
        manager->SetUrlSprite(image, url(), nullptr, Strategy::networking);
        Settle();
        // A copy of the entry, kept across the clearing below, so the sprite after the second load
        // can be compared with it.
        const auto first = manager->rs_cache_sprite.at(key);
        if (!c.inMemory) manager->rs_cache_sprite.clear();
        if (!c.onDisk) fs::remove(DiskFile(url()));
        // The element and the counter start afresh, so what is checked below can come only from
        // the second load.
        image->sprite = nullptr;
        downloads = 0;

        manager->SetUrlSprite(image, url(), nullptr, c.strategy);
        Settle();
        EXPECT_EQ(downloads, c.downloads);
        ASSERT_TRUE(image->sprite);
        EXPECT_EQ(image->sprite, manager->rs_cache_sprite.at(key));
        EXPECT_EQ(image->sprite != first, c.replacesEntry);
        EXPECT_TRUE(fs::is_regular_file(DiskFile(url())));  // a download writes it; a disk read leaves it
    }
}

TEST_F(ImageLoadManagerTest, AHiddenOrDestroyedElementIsLeftAloneButThePictureIsCached) {
    // Being hidden stops only the assignment to the element. The load still finishes and fills the
    // memory cache.
    image->sceneObject().SetActive(false);
    manager->SetUrlSprite(image, url(), nullptr, Strategy::networking);
    Settle();
    EXPECT_FALSE(image->sprite);
    EXPECT_TRUE(manager->rs_cache_sprite.contains(ImageLoadManager::CacheKey(url())));

    // Destroyed while the picture was on its way: nothing touches it.
    engine::Image* gone = world.CreateObject("Banner")->AddComponent<engine::Image>();
    manager->SetUrlSprite(gone, url(), nullptr, Strategy::networking);
    // Destroyed before any frame runs, so the load ends with its target already gone. Networking
    // ignores the entry cached above, and the count of 2 proves that this load really went to the
    // server.
    world.Destroy(&gone->sceneObject());
    Settle();
    EXPECT_EQ(downloads, 2);
}

TEST_F(ImageLoadManagerTest, BytesThatAreNoPictureAreAFailedLoad) {
    const std::string bad = url("/broken.png");
    // A failure must leave nothing in memory or on disk, or a later memoryDisk load would find the
    // bad bytes there. The count of 1 also shows that the download is not repeated.
    manager->SetUrlSprite(image, bad);  // memoryDisk: the disk read fails, then the download does
    Settle();
    EXPECT_FALSE(image->sprite);
    EXPECT_TRUE(manager->rs_cache_sprite.empty());
    EXPECT_FALSE(fs::exists(DiskFile(bad)));
    EXPECT_EQ(downloads, 1);
    // Nothing to connect to: also just a failed load.
    manager->SetUrlSprite(image, "http://127.0.0.1:" + std::to_string(test::LocalServer::UnusedPort()) + "/a.png");
    Settle();
    EXPECT_FALSE(image->sprite);
}

TEST_F(ImageLoadManagerTest, JpegAndWebpAvatarsAreShownAndCachedAsPng) {
    for (const char* path : {"/avatar/jpeg", "/avatar/webp", "/avatar/webp-lossless"}) {
        const std::string u = url(path);
        image->sprite = nullptr;
        manager->SetUrlSprite(image, u);  // memoryDisk: no file yet, so the download
        Settle();
        ASSERT_TRUE(image->sprite) << path;
        const engine::Texture& t = *image->sprite->texture;
        ASSERT_EQ(t.width, 4) << path;
        ASSERT_EQ(t.height, 2) << path;
        // Lossy formats: the colour within a few levels.
        EXPECT_NEAR(t.rgba[0], 200, 6) << path;
        EXPECT_NEAR(t.rgba[1], 40, 6) << path;
        EXPECT_NEAR(t.rgba[2], 30, 6) << path;
        EXPECT_EQ(t.rgba[3], 255) << path;
        EXPECT_EQ(manager->rs_cache_sprite.count(ImageLoadManager::CacheKey(u)), 1u) << path;
        // The disk copy is a PNG, which the next session reads back without a download.
        std::ifstream file(DiskFile(u), std::ios::binary);
        std::string head(8, '\0');
        file.read(head.data(), 8);
        EXPECT_EQ(head, "\x89PNG\r\n\x1a\n") << path;
        manager->rs_cache_sprite.clear();
        const int before = downloads;
        image->sprite = nullptr;
        manager->SetUrlSprite(image, u);
        Settle();
        EXPECT_TRUE(image->sprite) << path;
        EXPECT_EQ(downloads, before) << path;
    }
    // A picture cut short is a failed load, and nothing is kept of it.
    for (const char* path : {"/avatar/cut-jpeg", "/avatar/cut-webp"}) {
        const std::string u = url(path);
        image->sprite = nullptr;
        manager->SetUrlSprite(image, u, nullptr, Strategy::networking);
        Settle();
        EXPECT_FALSE(image->sprite) << path;
        EXPECT_EQ(manager->rs_cache_sprite.count(ImageLoadManager::CacheKey(u)), 0u) << path;
        EXPECT_FALSE(fs::exists(DiskFile(u))) << path;
    }
}

TEST_F(ImageLoadManagerTest, APictureLongerThanItsLimitIsStoppedAndFails) {
    // The development build setting, 16 MiB: a moment's transfer on the loopback.
    EXPECT_EQ(manager->maxPictureBytes, std::uint64_t{16} << 20);
    const std::string endless = url("/endless.png");
    manager->SetUrlSprite(image, endless, nullptr, Strategy::networking);
    Settle();
    EXPECT_FALSE(image->sprite);
    EXPECT_TRUE(manager->rs_cache_sprite.empty());
    EXPECT_FALSE(fs::exists(DiskFile(endless)));
    EXPECT_EQ(downloads, 1);
    // A picture within the limit still arrives.
    manager->SetUrlSprite(image, url(), nullptr, Strategy::networking);
    Settle();
    EXPECT_TRUE(image->sprite);
}

// A full disk, made by a file size limit of a few bytes: the write fails at the flush of the
// close, and no torn picture takes the cache's name.
TEST_F(ImageLoadManagerTest, AFullDiskLeavesNoPictureFileBehind) {
    std::string error;
    const auto texture = engine::DecodePng("a", {reinterpret_cast<const std::uint8_t*>(picture.data()), picture.size()},
                                           error);
    ASSERT_TRUE(texture) << error;
    ASSERT_TRUE(manager->GetDiskTexturePath());
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = saved;
    tiny.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    manager->SaveTextureToDisk(url(), *texture);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(fs::exists(DiskFile(url())));
    EXPECT_TRUE(fs::is_empty(cache.path() / "images"));

    manager->SaveTextureToDisk(url(), *texture);  // room again: written whole
    EXPECT_GT(fs::file_size(DiskFile(url())), 16u);
}

// The sprite cache stays empty after a texture load, although both maps use the same key for a
// URL. Preloading needs no element: it downloads only while the texture is missing from memory.
TEST_F(ImageLoadManagerTest, TexturesHaveTheirOwnCache) {
    engine::RawImage* raw = world.CreateObject("Raw")->AddComponent<engine::RawImage>();
    manager->SetUrlTexture(raw, url(), nullptr, Strategy::memory);
    Settle();
    ASSERT_TRUE(raw->texture);
    EXPECT_EQ(raw->texture->width, 4);
    EXPECT_TRUE(manager->rs_cache_sprite.empty());
    manager->CacheTextureToMemory(url());  // cached already: no download
    Settle();
    EXPECT_EQ(downloads, 1);
    manager->rs_cache_texture.clear();
    manager->CacheTextureToMemory(url());
    Settle();
    EXPECT_EQ(downloads, 2);
    EXPECT_TRUE(manager->rs_cache_texture.contains(ImageLoadManager::CacheKey(url())));
}

TEST_F(ImageLoadManagerTest, TheDiskCacheIsEmptiedAtShutdownOnlyAboveItsLimit) {
    // Sparse files: their sizes count without taking the space.
    const fs::path folder = cache.path() / "images";
    // One byte in a.png and the rest in sub/b.png add up to the total, so the size is right only
    // if subfolders are counted too.
    const auto fill = [&](int64_t total) {
        fs::remove_all(folder);
        fs::create_directories(folder / "sub");
        std::ofstream(folder / "a.png").put('x');
        std::ofstream(folder / "sub" / "b.png");
        fs::resize_file(folder / "sub" / "b.png", static_cast<std::uintmax_t>(total - 1));
    };
    // A folder that does not exist counts as empty and is no error.
    EXPECT_EQ(ImageLoadManager::GetDirectoriesSize(cache.path() / "missing"), 0);
    fill(ImageLoadManager::rs_max_disk_save);
    EXPECT_EQ(ImageLoadManager::GetDirectoriesSize(folder), 209715200);
    // Destroying the manager's object is what triggers the trim. At 209715200 bytes, exactly the
    // limit, nothing may be removed.
    world.DestroyImmediate(&manager->sceneObject());
    EXPECT_TRUE(fs::exists(folder / "a.png"));  // exactly the limit is kept

    fill(ImageLoadManager::rs_max_disk_save + 1);
    // The first manager is gone with its object, so the old pointer must be replaced; Instance
    // supplies a new one to shut down.
    manager = ImageLoadManager::Instance();
    world.DestroyImmediate(&manager->sceneObject());
    // One byte over the limit removes the whole folder, not just enough files to get below it.
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(ImageLoadManagerTest, TheScriptsURLPicturesGoThroughTheManager) {
    ImageLoadManager::InstallAsUrlSpriteLoader();
    // Called without naming the manager: the picture and the file on disk show that the installed
    // loader passed the request on to it.
    ASSERT_TRUE(UrlSpriteLoader::Load(image, url()));
    Settle();
    EXPECT_TRUE(image->sprite);
    EXPECT_TRUE(fs::is_regular_file(DiskFile(url())));
    // The installed loader is global, so it is taken out again; otherwise later tests would still
    // load through it.
    UrlSpriteLoader::Install(nullptr);
}

}  // namespace
}  // namespace zintra
