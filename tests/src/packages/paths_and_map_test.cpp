// The naming rule, the path helpers, the asset path map and manifest comparison.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "src/packages/asset_bundle_utility.h"
#include "src/packages/assets_path_mapping.h"
#include "tests/src/packages/content_fixture.h"

namespace zintra {
namespace {

TEST(AssetBundleUtility, NamingRule) {
    // The rule drops the Assets/AssetsPackage/ prefix, removes spaces, lowers the case, turns
    // every dot into an underscore and appends .assetbundle. "UI/My Panel.v2.png" thus becomes
    // "ui/mypanel_v2_png.assetbundle". The last two rows end in the same name, so the rule is not
    // reversible and two sources can collide.
    const std::pair<const char*, const char*> cases[] = {
        {"Assets/AssetsPackage/AssetsMap.bytes", "assetsmap_bytes.assetbundle"},
        {"Lua", "lua.assetbundle"},
        {"UI/Prefabs/UINoticeTip.prefab", "ui/prefabs/uinoticetip_prefab.assetbundle"},
        {"Assets/AssetsPackage/UI/My Panel.v2.png", "ui/mypanel_v2_png.assetbundle"},
        {"UI/MyPanel.v2.png", "ui/mypanel_v2_png.assetbundle"},
    };
    for (const auto& [path, name] : cases) EXPECT_EQ(AssetBundleUtility::AssetBundlePathToAssetBundleName(path), name) << path;
    // An empty path has no package name at all, rather than a bare extension.
    EXPECT_FALSE(AssetBundleUtility::AssetBundlePathToAssetBundleName(""));
}

TEST(AssetBundleUtility, PackagePathPrefix) {
    EXPECT_TRUE(AssetBundleUtility::IsPackagePath("Assets/AssetsPackage/Lua/a.lua.bytes"));
    EXPECT_EQ(AssetBundleUtility::PackagePathToAssetsPath("Lua/a"), "Assets/AssetsPackage/Lua/a");
    EXPECT_EQ(AssetBundleUtility::AssetsPathToPackagePath("Assets/AssetsPackage/Lua/a"), "Lua/a");
    std::vector<std::string> errors;
    // The sink refers to the local vector, so it has to be removed again before the vector goes
    // out of scope.
    engine::SetLogSink([&](engine::LogLevel, std::string_view l) { errors.emplace_back(l); });
    // A path outside the package folder comes back unchanged and is reported once; the caller
    // still gets a usable string.
    EXPECT_EQ(AssetBundleUtility::AssetsPathToPackagePath("Assets/Other/x"), "Assets/Other/x");
    engine::SetLogSink({});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Asset path is not a package path! \nAssets/Other/x");
}

class PathHelpers : public test::ContentFixture {};

TEST_F(PathHelpers, PersistentCopyWinsFileByFile) {
    const std::string shipped = (dir / "out/streaming/AssetBundles/lua.assetbundle").string();
    const std::string downloaded = (dir / "persistent/AssetBundles/lua.assetbundle").string();
    // With no persistent copy yet, both lookups fall back to the shipped file, and the URL form is
    // then the plain path.
    EXPECT_EQ(AssetBundleUtility::GetAssetBundleDataPath("lua.assetbundle"), shipped);
    EXPECT_EQ(AssetBundleUtility::GetAssetBundleFileUrl("lua.assetbundle"), shipped);
    EXPECT_FALSE(AssetBundleUtility::CheckPersistentFileExsits("lua.assetbundle"));

    // Three bytes that are no package: the choice depends on the file being there, not on what it
    // contains.
    test::WriteFile(downloaded, "new");
    EXPECT_TRUE(AssetBundleUtility::CheckPersistentFileExsits("lua.assetbundle"));
    EXPECT_EQ(AssetBundleUtility::GetAssetBundleDataPath("lua.assetbundle"), downloaded);
    EXPECT_EQ(AssetBundleUtility::GetAssetBundleFileUrl("lua.assetbundle"), "file://" + downloaded);
    // Other files still come from the shipped folder.
    EXPECT_EQ(AssetBundleUtility::GetAssetBundleDataPath("versions.bytes"),
              (dir / "out/streaming/AssetBundles/versions.bytes").string());
    EXPECT_EQ(AssetBundleUtility::GetPersistentTempPath("versions.bytes"), (dir / "persistent/Temp/versions.bytes").string());
    EXPECT_EQ(AssetBundleUtility::GetStreamingAssetsFilePath(), (dir / "out/streaming/AssetBundles").string());
}

TEST(AssetsPathMapping, BadLinesAreSkippedAndReportedTheRestIsRead) {
    std::vector<std::string> errors;
    engine::SetLogSink([&](engine::LogLevel, std::string_view l) { errors.emplace_back(l); });
    AssetsPathMapping map;
    // Of these lines, three are accepted and four reported: the one without a comma, the absolute
    // asset path, the package name that climbs out of its folder, and the second claim on
    // UI/a.png. The blank line is skipped silently, a carriage return and extra fields are
    // dropped, and the last line needs no newline.
    map.Initialize(
        "ui.assetbundle,UI/a.png\r\n"
        "no comma here\n"
        "\n"
        "ui.assetbundle,UI/b.png,extra,fields\n"
        "evil.assetbundle,/etc/passwd\n"
        "../../x.assetbundle,UI/c.png\n"
        "other.assetbundle,UI/a.png\n"
        "lua.assetbundle,Lua/Main.lua.bytes");
    engine::SetLogSink({});

    EXPECT_EQ(map.GetAllAssetNames("ui.assetbundle"), (std::vector<std::string>{"UI/a.png", "UI/b.png"}));
    EXPECT_EQ(map.GetAssetBundleName("Lua/Main.lua.bytes"), "lua.assetbundle");
    EXPECT_EQ(map.GetAssetBundleName("UI/a.png"), "ui.assetbundle");  // the first line stays in force
    // Both start with a value, to show that a failed lookup clears them and leaves nothing stale
    // for the caller.
    std::optional<std::string> bundle = "stale", asset = "stale";
    EXPECT_FALSE(map.MapAssetPath("/etc/passwd", bundle, asset));
    EXPECT_FALSE(bundle || asset);
    EXPECT_FALSE(map.MapAssetPath("UI/c.png", bundle, asset));
    EXPECT_FALSE(map.MapAssetPath("ui/a.png", bundle, asset));  // case-sensitive
    EXPECT_TRUE(map.GetAllAssetNames("missing.assetbundle").empty());
    // Compares addresses: an unknown package yields a reference to the map's own empty list, so
    // the reference stays valid after the call.
    EXPECT_EQ(&map.GetAllAssetNames("missing.assetbundle"), &map.emptyList);
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_EQ(errors[0], "splitArr length < 2 : no comma here");

    errors.clear();
    engine::SetLogSink([&](engine::LogLevel, std::string_view l) { errors.emplace_back(l); });
    // Empty text is reported but does not wipe the map; the three paths read before are still
    // there below.
    map.Initialize("");
    engine::SetLogSink({});
    EXPECT_EQ(errors, std::vector<std::string>{"ResourceNameMap empty!!"});
    EXPECT_EQ(map.pathLookup.size(), 3u);
    EXPECT_EQ(map.AssetbundleName, "assetsmap_bytes.assetbundle");
}

class ManifestCompare : public test::ContentFixture {
protected:
    // Drives frames until the package is loaded, then returns the manifest read from it by value.
    Manifest LoadManifest(const std::filesystem::path& file) {
        auto op = engine::PackageLoadOperation::LoadFromFileAsync(file.string());
        RunUntil([&] { return op->isDone(); });
        Manifest m;
        m.LoadFromAssetbundle(op->assetBundle());
        return m;
    }
};

TEST_F(ManifestCompare, ListsAddedAndChangedPackagesInTheOtherManifestsOrder) {
    // One package changes and one is new. The fixture's build in out was made before these edits
    // and serves as the older side.
    test::WriteFile(dir / "content/UI/Common/a.txt", "changed");
    test::WriteFile(dir / "content/Data/f7.txt", "new");
    pack::ContentBuildOptions options{dir / "content", dir / "next", dir / "key.pem"};
    ASSERT_TRUE(pack::BuildContent(options).ok());

    Manifest before = LoadManifest(dir / "out/streaming/AssetBundles/AssetBundles");
    Manifest after = LoadManifest(dir / "next/streaming/AssetBundles/AssetBundles");
    Manifest none;
    EXPECT_TRUE(before.CompareTo(before).empty());
    // The asset map is listed too, because f7.txt adds a line to it. It comes last, which shows
    // that the order is the other manifest's and not alphabetical.
    EXPECT_EQ(before.CompareTo(after),
              (std::vector<std::string>{"data/f7_txt.assetbundle", "ui/common.assetbundle", "assetsmap_bytes.assetbundle"}));
    // Packages found only on the left side are not listed: against an empty manifest the result is
    // empty, while the reverse comparison lists all 12.
    EXPECT_TRUE(before.CompareTo(none).empty());
    EXPECT_EQ(none.CompareTo(before).size(), 12u);
    EXPECT_TRUE(none.GetAllDependencies("ui/panel.assetbundle").empty());
    EXPECT_TRUE(none.GetAssetBundleHash("ui/panel.assetbundle").isZero());
    // The order differs from .dependencies, where UI/Common is written first.
    EXPECT_EQ(before.GetDirectDependencies("ui/panel.assetbundle"),
              (std::vector<std::string>{"audio/click_wav.assetbundle", "ui/common.assetbundle"}));

    before.LoadFromAssetbundle(nullptr);  // reported, the old state kept
    EXPECT_EQ(before.Length(), 12);
    // The bytes handed over here are what the next call has to write; the file must appear in the
    // persistent folder, where lookups prefer it to the shipped one.
    before.SaveBytes({'x'});
    before.SaveToDiskCahce();
    EXPECT_TRUE(std::filesystem::exists(dir / "persistent/AssetBundles/AssetBundles"));
}

}  // namespace
}  // namespace zintra
