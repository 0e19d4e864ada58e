// Loading a package on the loading threads and asking it for assets by name and type.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/packages/package_load.h"
#include "engine/packages/package_writer.h"
#include "tests/support/test_png.h"
#include "tests/support/temp_dir.h"

namespace engine {
namespace {

// Each test gets a small package written to a temporary directory, loads it from the file or from
// memory, and checks what the finished operation hands back. Loading ends on another thread, so
// results are read only after Wait has seen the operation done. The cases cover lookup by name and
// type, unloading, input that cannot be loaded, and operations released early.
constexpr const char* kPrefix = "Assets/AssetsPackage/";

// Polls once a millisecond for up to 20000 rounds, so a stuck load fails after some 20 seconds
// instead of hanging the run. The expectation is not fatal: an unfinished operation is still
// returned and the caller goes on with it. Holding the pointer by value keeps an operation passed
// as a temporary alive meanwhile.
std::shared_ptr<PackageLoadOperation> Wait(std::shared_ptr<PackageLoadOperation> op) {
    for (int i = 0; i < 20000 && !op->isDone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(op->isDone());
    return op;
}

class PackageLoad : public ::testing::Test {
protected:
    void SetUp() override {
        PackageWriter w;
        std::string error;
        // A failed assertion here returns from the lambda only, so SetUp carries on with the next
        // file.
        auto add = [&](const std::string& path, Bytes data) { ASSERT_TRUE(w.Add(kPrefix + path, std::move(data), error)) << error; };
        auto text = [](std::string_view t) { return Bytes(t.begin(), t.end()); };
        add("UI/icons.png", zintra::test::MakePng(4, 2));
        // The two 2x2 frames split the 4x2 picture side by side; "right" starts at x = 2, the
        // value checked on its sprite's rect.
        add("UI/icons.atlas.json", text(R"({"frames":[{"name":"left","x":0,"y":0,"w":2,"h":2},{"name":"right","x":2,"y":0,"w":2,"h":2}]})"));
        add("UI/dot.png", zintra::test::MakePng(1, 1));
        add("UI/broken.png", text("not a png"));
        add("UI/panel.layout.json", text(R"({"name":"Panel"})"));
        add("UI/hello.txt", text("hello"));
        add("Audio/click.wav", text("RIFF....WAVE"));
        ASSERT_TRUE(w.Write((dir / "ui.assetbundle").string(), error)) << error;
    }

    zintra::test::TempDir dir;
};

TEST_F(PackageLoad, AssetsAnswerByPathFileNameOrNameAndOnlyAsTheirType) {
    auto op = Wait(PackageLoadOperation::LoadFromFileAsync((dir / "ui.assetbundle").string()));
    auto pkg = op->assetBundle();
    ASSERT_TRUE(pkg) << op->error();
    EXPECT_EQ(op->progress(), 1.0f);
    ASSERT_EQ(op->warnings().size(), 1u);  // the broken PNG, left out, not fatal
    EXPECT_NE(op->warnings()[0].find("broken.png"), std::string::npos);

    // Full path, file name and bare name must all reach the same text.
    for (const char* name : {"Assets/AssetsPackage/UI/hello.txt", "hello.txt", "hello"}) {
        auto t = AssetAs<TextAsset>(pkg->LoadAsset(name, AssetType::Text));
        ASSERT_TRUE(t) << name;
        EXPECT_EQ(t->text(), "hello");
    }
    struct Case {
        const char* name;
        AssetTypeFilter type;
        bool found;
    };
    // A PNG answers as both texture and sprite, but as an atlas only when frames were packed
    // beside it, as for icons.png and not dot.png. "panel" shows that the whole ".layout.json"
    // ending drops off the name, and that a layout is not handed out as text although its source
    // is JSON.
    const Case cases[] = {
        {"dot.png", AssetType::Texture, true},   {"dot.png", AssetType::Sprite, true},
        {"dot.png", AssetType::Atlas, false},    {"dot.png", AssetType::Text, false},
        {"icons.png", AssetType::Atlas, true},   {"panel", AssetType::Layout, true},
        {"panel", AssetType::Text, false},       {"hello", AssetType::Layout, false},
        {"click.wav", AssetType::AudioClip, true}, {"click.wav", AssetType::Text, false},
        {"broken.png", kAnyAssetType, false},    {"missing.txt", kAnyAssetType, false},
        {"hello", kAnyAssetType, true},
    };
    for (const auto& c : cases) EXPECT_EQ(pkg->LoadAsset(c.name, c.type) != nullptr, c.found) << c.name;

    auto sprite = AssetAs<Sprite>(pkg->LoadAsset("dot.png", AssetType::Sprite));
    auto texture = AssetAs<Texture>(pkg->LoadAsset("dot.png", AssetType::Texture));
    EXPECT_EQ(sprite->texture, texture);  // decoded once, shared

    auto subs = pkg->LoadAssetWithSubAssets("icons.png");
    ASSERT_EQ(subs.size(), 2u);
    EXPECT_EQ(subs[1]->name, "right");
    EXPECT_EQ(AssetAs<Sprite>(subs[1])->rect.x, 2);
    EXPECT_EQ(pkg->LoadAllAssets(AssetType::AudioClip).size(), 1u);
    // Two, from icons.png and dot.png: the undecodable picture adds none.
    EXPECT_EQ(pkg->LoadAllAssets(AssetType::Texture).size(), 2u);
}

TEST_F(PackageLoad, UnloadKeepsOrDestroysWhatWasTakenOut) {
    // Each mode needs a package of its own, since unloading leaves nothing to look up.
    for (bool destroy : {false, true}) {
        std::ifstream in(dir / "ui.assetbundle", std::ios::binary);
        auto bytes = std::make_shared<const Bytes>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto pkg = Wait(PackageLoadOperation::LoadFromMemoryAsync(bytes))->assetBundle();
        ASSERT_TRUE(pkg);
        auto text = AssetAs<TextAsset>(pkg->LoadAsset("hello", AssetType::Text));
        auto sprites = pkg->LoadAssetWithSubAssets("icons.png");
        pkg->Unload(destroy);
        EXPECT_FALSE(pkg->LoadAsset("hello"));
        // Assets taken out before the unload stay reachable through the test's own pointers. With
        // false they keep their content; with true they are marked destroyed, the text is emptied
        // and the sprite loses its texture.
        EXPECT_EQ(text->destroyed, destroy);
        EXPECT_EQ(text->text().empty(), destroy);
        EXPECT_EQ(AssetAs<Sprite>(sprites[0])->texture == nullptr, destroy);
    }
}

TEST_F(PackageLoad, DamagedOrMissingPackagesEndEmptyWithAReason) {
    std::ifstream in(dir / "ui.assetbundle", std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    Bytes good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A package cut to its first third, an empty buffer, and 300 equal bytes.
    const std::shared_ptr<const Bytes> inputs[] = {
        std::make_shared<const Bytes>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 3)),
        std::make_shared<const Bytes>(),
        std::make_shared<const Bytes>(Bytes(300, 0x50)),
    };
    for (const auto& bytes : inputs) {
        auto op = Wait(PackageLoadOperation::LoadFromMemoryAsync(bytes));
        EXPECT_FALSE(op->assetBundle());
        EXPECT_FALSE(op->error().empty());
    }
    auto missing = Wait(PackageLoadOperation::LoadFromFileAsync((dir / "nope.assetbundle").string()));
    EXPECT_FALSE(missing->assetBundle());
    EXPECT_NE(missing->error().find("nope.assetbundle"), std::string::npos);
}

TEST_F(PackageLoad, DroppingAnOperationBeforeItEndsIsSafe) {
    // The returned pointer is a temporary, so the caller's hold on each operation ends with its
    // statement, without waiting for the load. The ninth load must still complete.
    for (int i = 0; i < 8; ++i) PackageLoadOperation::LoadFromFileAsync((dir / "ui.assetbundle").string());
    auto last = Wait(PackageLoadOperation::LoadFromFileAsync((dir / "ui.assetbundle").string()));
    EXPECT_TRUE(last->assetBundle());
}

}  // namespace
}  // namespace engine
