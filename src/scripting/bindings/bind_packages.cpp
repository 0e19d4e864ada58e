// Packages and assets as scripts use them: the package manager and its loaders and requesters
// (waitable with TaskRunner, disposed by the script after reading), the path map, the manifest,
// the package paths, the asset types, and layouts instantiated by name.
#include "engine/assets/asset.h"
#include "engine/core/world.h"
#include "engine/layout/layout_loader.h"
#include "src/packages/abundle_manager.h"
#include "src/packages/asset_bundle_utility.h"
#include "src/scripting/lua/lua_binding.h"
#include "src/scripting/package_asset_source.h"

using namespace zintra;
using engine::AssetType;

namespace {

// Scripts name asset types by the engine's names ("Text", "Sprite", ...); nil means any.
engine::AssetTypeFilter TypeNamed(const std::optional<std::string>& name) {
    if (!name) return engine::kAnyAssetType;
    for (AssetType t : {AssetType::Text, AssetType::Texture, AssetType::Sprite, AssetType::Atlas, AssetType::AudioClip,
                        AssetType::Layout, AssetType::Manifest})
        if (engine::AssetTypeName(t) == *name) return t;
    throw std::invalid_argument("no asset type named " + *name);
}

engine::LayoutLoader& Layouts() {
    static PackageAssetSource source;
    static engine::LayoutLoader loader(&source);
    return loader;
}

}  // namespace

ZINTRA_LUA_BINDING(Packages) {
    b.Class<engine::Asset>("Asset")
        .Field("name", &engine::Asset::name)
        .Field("destroyed", &engine::Asset::destroyed)
        .Property("type", [](engine::Asset& a) { return std::string(engine::AssetTypeName(a.type())); });
    b.Class<engine::TextAsset>("TextAsset")
        .Base<engine::Asset>()
        .Property("text", &engine::TextAsset::text)
        .Property("bytes", [](engine::TextAsset& t) { return std::string(t.bytes.begin(), t.bytes.end()); });
    b.Class<engine::Texture>("Texture2D").Base<engine::Asset>().Field("width", &engine::Texture::width).Field("height", &engine::Texture::height);
    b.Class<engine::Sprite>("Sprite").Base<engine::Asset>().Field("pivot", &engine::Sprite::pivot);
    b.Class<engine::Atlas>("SpriteAtlas")
        .Base<engine::Asset>()
        .Method("GetSprite", [](engine::Atlas& a, std::string_view n) { return std::const_pointer_cast<engine::Sprite>(a.Find(n)); });
    b.Class<engine::AudioClip>("AudioClip").Base<engine::Asset>().Field("format", &engine::AudioClip::format);
    b.Class<engine::LayoutTemplate>("LayoutTemplate").Base<engine::Asset>();

    b.Class<BaseLoader>("BaseLoader")
        .Base<engine::Waitable>()
        .Property("isDone", &BaseLoader::isDone)
        .Property("progress", &BaseLoader::progress)
        .Method("IsDone", &BaseLoader::IsDone)
        .Method("Progress", &BaseLoader::Progress)
        .Method("MoveNext", &BaseLoader::MoveNext)
        .Method("Dispose", &BaseLoader::Dispose);
    b.Class<BaseAssetRequester>("BaseAssetRequester")
        .Base<BaseLoader>()
        .Field("assetbundleName", &BaseAssetRequester::assetbundleName)
        .Field("noCache", &BaseAssetRequester::noCache);
    b.Class<AssetBundleRequester>("AssetBundleRequester").Base<BaseAssetRequester>().Field("url", &AssetBundleRequester::url);
    b.Class<EngineWebAssetRequester>("EngineWebAssetRequester")
        .Base<BaseAssetRequester>()
        .Field("url", &EngineWebAssetRequester::url)
        .Property("text", &EngineWebAssetRequester::text)
        .Property("bytes", [](EngineWebAssetRequester& r) { return std::string(r.bytes().begin(), r.bytes().end()); })
        .Property("error", &EngineWebAssetRequester::error);
    b.Class<BaseAssetBundleAsyncLoader>("BaseAssetBundleAsyncLoader")
        .Base<BaseLoader>()
        .Field("assetbundleName", &BaseAssetBundleAsyncLoader::assetbundleName);
    b.Class<AssetBundleAsyncLoader>("AssetBundleAsyncLoader").Base<BaseAssetBundleAsyncLoader>();
    b.Class<BaseAssetAsyncLoader>("BaseAssetAsyncLoader")
        .Base<BaseLoader>()
        .Field("asset", &BaseAssetAsyncLoader::asset)
        .Field("assets", &BaseAssetAsyncLoader::assets);
    b.Class<AssetAsyncLoader>("AssetAsyncLoader").Base<BaseAssetAsyncLoader>().Field("AssetName", &AssetAsyncLoader::AssetName);

    b.Class<ABundleManager>("ABundleManager")
        .Base<engine::Component>()
        .Singleton([] { return ABundleManager::Instance(); })
        .Constant("MAX_ASSETBUNDLE_CREATE_NUM", ABundleManager::MAX_ASSETBUNDLE_CREATE_NUM)
        .Constant("ManifestBundleName", std::string(ABundleManager::ManifestBundleName))
        .Field("DownloadUrl", &ABundleManager::DownloadUrl)
        .Property("curManifest", [](ABundleManager& m) { return &m.curManifest(); })
        .Property("assetsPathMapping", [](ABundleManager& m) { return m.assetsPathMapping.get(); })
        .Method("LoadAssetAsync", [](ABundleManager& m, std::string_view path, std::optional<std::string> type, std::optional<bool> atlas) {
            return m.LoadAssetAsync(path, TypeNamed(type), atlas.value_or(false));
        })
        .Method("LoadAssetBundleAsync", [](ABundleManager& m, std::string_view name, std::optional<std::string> type, std::optional<bool> atlas) {
            return m.LoadAssetBundleAsync(name, TypeNamed(type), atlas.value_or(false));
        })
        .Method("RequestAssetBundleAsync", &ABundleManager::RequestAssetBundleAsync)
        .Method("RequestAssetFileAsync", [](ABundleManager& m, std::string_view p, std::optional<bool> s) { return m.RequestAssetFileAsync(p, s.value_or(false)); })
        .Method("DownloadAssetFileAsync", &ABundleManager::DownloadAssetFileAsync)
        .Method("DownloadAssetBundleAsync", &ABundleManager::DownloadAssetBundleAsync)
        .Method("DownloadWebResourceAsync", &ABundleManager::DownloadWebResourceAsync)
        .Method("MapAssetPath", [](ABundleManager& m, std::string_view path) {
            std::optional<std::string> bundle, asset;
            const bool ok = m.MapAssetPath(path, bundle, asset);
            return std::make_tuple(ok, bundle, asset);
        })
        .Method("GetReferenceCount", &ABundleManager::GetReferenceCount)
        .Method("IncreaseReferenceCount", &ABundleManager::IncreaseReferenceCount)
        .Method("DecreaseReferenceCount", &ABundleManager::DecreaseReferenceCount)
        .Method("SetAssetBundleResident", &ABundleManager::SetAssetBundleResident)
        .Method("IsAssetBundleResident", &ABundleManager::IsAssetBundleResident)
        .Method("IsAssetBundleLoaded", &ABundleManager::IsAssetBundleLoaded)
        .Method("IsAssetLoaded", &ABundleManager::IsAssetLoaded)
        .Method("GetAssetCache", [](ABundleManager& m, std::string_view path) {
            const CachedAsset* c = m.GetAssetCache(path);
            return c ? c->asset : nullptr;
        })
        .Method("ClearAssetsCache", &ABundleManager::ClearAssetsCache)
        .Method("ClearAssetsCacheExcludeLua", &ABundleManager::ClearAssetsCacheExcludeLua)
        .Method("UnloadAssetBundle", &ABundleManager::UnloadAssetBundle)
        .Method("UnloadUnusedAssetBundle", &ABundleManager::UnloadUnusedAssetBundle)
        .Method("UnloadAllUnusedResidentAssetBundles", &ABundleManager::UnloadAllUnusedResidentAssetBundles)
        .Method("IsProsessRunning", &ABundleManager::IsProsessRunning);

    b.Class<AssetsPathMapping>("AssetsPathMapping")
        .Field("AssetName", &AssetsPathMapping::AssetName)
        .Field("AssetbundleName", &AssetsPathMapping::AssetbundleName)
        .Method("GetAllAssetNames", &AssetsPathMapping::GetAllAssetNames)
        .Method("GetAssetBundleName", &AssetsPathMapping::GetAssetBundleName);
    b.Class<Manifest>("Manifest")
        .Constant("assetName", std::string(Manifest::assetName))
        .Field("AssetbundleName", &Manifest::AssetbundleName)
        .Method("Length", &Manifest::Length)
        .Method("GetAllAssetBundleNames", &Manifest::GetAllAssetBundleNames)
        .Method("GetAllAssetBundlesWithVariant", &Manifest::GetAllAssetBundlesWithVariant)
        .Method("GetAllDependencies", &Manifest::GetAllDependencies)
        .Method("GetDirectDependencies", &Manifest::GetDirectDependencies)
        .Method("CompareTo", &Manifest::CompareTo);
    b.Class<AssetBundleUtility>("AssetBundleUtility")
        .Function("GetStreamingAssetsFilePath", [](std::optional<std::string> p) { return AssetBundleUtility::GetStreamingAssetsFilePath(p.value_or("")); })
        .Function("GetStreamingAssetsDataPath", [](std::optional<std::string> p) { return AssetBundleUtility::GetStreamingAssetsDataPath(p.value_or("")); })
        .Function("GetPersistentDataPath", [](std::optional<std::string> p) { return AssetBundleUtility::GetPersistentDataPath(p.value_or("")); })
        .Function("GetPersistentFilePath", [](std::optional<std::string> p) { return AssetBundleUtility::GetPersistentFilePath(p.value_or("")); })
        .Function("GetPersistentTempPath", [](std::optional<std::string> p) { return AssetBundleUtility::GetPersistentTempPath(p.value_or("")); })
        .Function("CheckPersistentFileExsits", &AssetBundleUtility::CheckPersistentFileExsits)
        .Function("GetAssetBundleFileUrl", &AssetBundleUtility::GetAssetBundleFileUrl)
        .Function("GetAssetBundleDataPath", &AssetBundleUtility::GetAssetBundleDataPath)
        .Function("IsEditorMode", &AssetBundleUtility::IsEditorMode)
        .Function("IsPackagePath", &AssetBundleUtility::IsPackagePath)
        .Function("PackagePathToAssetsPath", &AssetBundleUtility::PackagePathToAssetsPath)
        .Function("AssetsPathToPackagePath", &AssetBundleUtility::AssetsPathToPackagePath)
        .Function("AssetBundlePathToAssetBundleName", &AssetBundleUtility::AssetBundlePathToAssetBundleName);

    // Layout.Instantiate("UI/Prefabs/UINoticeTip" [, parent]): the layout asset
    // "UI/Prefabs/UINoticeTip.layout.json" (a bare name is looked for under "Layouts/"), built
    // under parent or as a root; raises the loader's error when it cannot be built.
    b.Class<engine::LayoutLoader>("Layout")
        .Function("Instantiate", [](const std::string& path, engine::SceneObject* parent) {
            engine::LayoutLoader& loader = Layouts();
            const auto slash = path.rfind('/');
            loader.folder = slash == std::string::npos ? "Layouts" : path.substr(0, slash);
            const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
            engine::LayoutResult r = loader.Instantiate(name, engine::World::Get(), parent);
            if (!r) throw std::runtime_error(r.error);
            return r.root;
        })
        .Function("ForgetTemplates", [] { Layouts().ForgetTemplates(); });
}
