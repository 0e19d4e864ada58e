#include "src/packages/abundle_manager.h"

#include <algorithm>

#include "engine/assets/asset_path.h"
#include "src/common/logger.h"
#include "src/packages/asset_bundle_utility.h"
#include "src/packages/content_install.h"

namespace zintra {
namespace {

// "ui/icons/a.png" gives "a.png"; a path without a slash comes back whole.
std::string FileNamePart(std::string_view path) {
    const auto slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

// --- start-up and shut-down ------------------------------------------------------------------

engine::Task ABundleManager::Initialize() {
    // An update killed after its commit point is finished before anything reads the folder, so
    // the manifest, the map and the packages below are always of one set.
    std::string installError;
    if (!ContentInstall::Recover(installError)) Logger::LogError("content install: " + installError);
    manifest = std::make_unique<Manifest>();
    assetsPathMapping = std::make_unique<AssetsPathMapping>();

    // Both requests are queued before the first wait, so the second need not wait for the first to
    // be read. A nullptr means the name was already being requested; that part is then skipped.
    // These requesters bypass the package cache, so this task unloads the packages and disposes
    // the requesters itself.
    AssetBundleRequester* manifestRequester = RequestAssetBundleAsync(manifest->AssetbundleName);
    AssetBundleRequester* mapRequester = RequestAssetBundleAsync(assetsPathMapping->AssetbundleName);

    if (manifestRequester) {
        co_await engine::WaitFor{*manifestRequester};
        manifest->LoadFromAssetbundle(manifestRequester->assetbundle);
        // Passing false leaves the objects loaded from the package alive, as the manifest is still
        // consulted for dependencies long after this.
        if (manifestRequester->assetbundle) manifestRequester->assetbundle->Unload(false);
        manifestRequester->Dispose();
    }
    if (mapRequester) {
        co_await engine::WaitFor{*mapRequester};
        if (auto package = mapRequester->assetbundle) {
            auto text = engine::AssetAs<engine::TextAsset>(package->LoadAsset(assetsPathMapping->AssetName, engine::AssetType::Text));
            // The text is parsed before the package is unloaded below together with its loaded
            // objects.
            if (text) assetsPathMapping->Initialize(text->text());
            package->Unload(true);
        }
        mapRequester->Dispose();
    }

    // A package that any other package needs, directly or not, stays loaded.
    std::unordered_set<std::string> needed;
    // Collects every name that appears as a dependency of another package. If a needs b and b
    // needs c, then b and c become resident, while a can still be unloaded once its count is gone.
    for (const auto& name : manifest->GetAllAssetBundleNames()) {
        if (name.empty()) continue;
        for (const auto& dep : manifest->GetAllDependencies(name))
            if (!dep.empty() && dep != name) needed.insert(dep);
    }
    for (const auto& name : manifest->GetAllAssetBundleNames())
        if (!name.empty() && needed.count(name)) SetAssetBundleResident(name, true);
}

engine::Task ABundleManager::Cleanup() {
    // Waiting first keeps running requesters and loaders from adding to the caches, or changing
    // counts, after they are emptied here.
    co_await engine::WaitUntil{[this] { return !IsProsessRunning(); }};
    assetsCaching.clear();
    // Unloads directly instead of through UnloadAssetBundle, so neither counts nor residency hold
    // a package back. Objects already loaded from the packages are left alive.
    for (auto& [name, package] : assetbundlesCaching)
        if (package) package->Unload(false);
    assetbundlesCaching.clear();
    assetbundleRefCount.clear();
    assetbundleResident.clear();
}

// --- loading ---------------------------------------------------------------------------------

AssetAsyncLoader* ABundleManager::LoadAssetAsync(std::string_view assetPath, engine::AssetTypeFilter assetType,
                                                 bool isAtlas) {
    std::optional<std::string> assetbundleName, assetName;
    // A path missing from the map returns nullptr, so callers have to check the result before
    // waiting on it.
    if (!MapAssetPath(assetPath, assetbundleName, assetName)) {
        Logger::LogError("No assetbundle at asset path :" + std::string(assetPath));
        return nullptr;
    }
    AssetAsyncLoader* loader = AssetAsyncLoader::Get(isAtlas, assetType);
    // The cache is keyed by path alone, so a hit returns what the first load stored, whatever type
    // is asked for now. The loader is given its result at once and never joins the list that
    // Update advances.
    if (const CachedAsset* cached = GetAssetCache(assetPath)) {
        loader->Init(std::string(assetPath), *cached);
        return loader;
    }
    loader->Init(std::string(assetPath), LoadAssetBundleAsync(*assetbundleName, assetType, isAtlas));
    prosessingAssetAsyncLoader.push_back(loader);
    return loader;
}

// Takes one count on the package and one on each dependency, on top of the count
// CreateAssetBundleAsync takes for a load it starts. A new package thus begins at 2, drops to 1
// when its requester finishes and to 0 when this loader finishes. The counts on the dependencies
// are not returned by the loader: UnloadAssetBundle lowers them when the package goes.
AssetBundleAsyncLoader* ABundleManager::LoadAssetBundleAsync(std::string_view assetbundleName,
                                                             engine::AssetTypeFilter type, bool isatlas) {
    const std::string name(assetbundleName);
    AssetBundleAsyncLoader* loader = AssetBundleAsyncLoader::Get(isatlas, type);
    prosessingAssetBundleAsyncLoader.push_back(loader);
    std::vector<std::string> dependencies;
    // Without a loaded manifest the dependencies are unknown, and the package is loaded alone.
    if (manifest->assetbundleManifest()) {
        for (auto& dep : manifest->GetAllDependencies(name)) {
            if (dep.empty() || dep == name) continue;
            CreateAssetBundleAsync(dep);
            IncreaseReferenceCount(dep);
            dependencies.push_back(std::move(dep));
        }
    }
    loader->Init(name, dependencies);
    // Queued after its dependencies; the queue is first in, first out, so they start no later than
    // the package.
    CreateAssetBundleAsync(name);
    IncreaseReferenceCount(name);
    return loader;
}

std::string ABundleManager::PackageFilePath(std::string_view name) {
    // An empty problem text means the name is acceptable.
    if (const char* problem = engine::AssetPathProblem(name); *problem) {
        Logger::LogError("Package name refused (" + std::string(problem) + ") : " + std::string(name));
        return {};
    }
    return AssetBundleUtility::GetAssetBundleDataPath(name);
}

bool ABundleManager::Register(std::string_view name, BaseAssetRequester* requester) {
    if (!webRequesting.emplace(std::string(name), requester).second) {
        Logger::LogError("Already requesting : " + std::string(name));
        return false;
    }
    webRequesterQueue.push_back(requester);
    // Asked for by a task or a component after this frame's turn of the manager: the next frame
    // starts it, and need not wait out the frame's time to do so.
    world().AskForPromptFrame();
    return true;
}

bool ABundleManager::CreateAssetBundleAsync(std::string_view assetbundleName) {
    // False means no new load was needed: the package is cached, or a request for it is already
    // queued or running.
    if (IsAssetBundleLoaded(assetbundleName) || webRequesting.count(std::string(assetbundleName))) return false;
    AssetBundleRequester* requester = AssetBundleRequester::Get();
    // A refused name gets an empty path: its requester ends at once with no package, so the
    // loaders waiting for it finish (with empty assets) instead of waiting forever.
    requester->Init(std::string(assetbundleName), PackageFilePath(assetbundleName), false);
    Register(assetbundleName, requester);
    // This count belongs to the requester and is given back in UpdateRequesters. It keeps the
    // package counted while it loads.
    IncreaseReferenceCount(assetbundleName);
    return true;
}

// For a caller that wants the package for itself: it is not cached and takes no reference count,
// and the caller must dispose the requester. An already cached package does not prevent the
// request; only one in flight under the same name does.
AssetBundleRequester* ABundleManager::RequestAssetBundleAsync(std::string_view assetbundleName) {
    if (webRequesting.count(std::string(assetbundleName))) {
        Logger::LogError("Already requesting : " + std::string(assetbundleName));
        return nullptr;
    }
    AssetBundleRequester* requester = AssetBundleRequester::Get();
    requester->Init(std::string(assetbundleName), PackageFilePath(assetbundleName), true);
    Register(assetbundleName, requester);
    return requester;
}

EngineWebAssetRequester* ABundleManager::NewWebRequester(std::string_view name, std::string url) {
    if (webRequesting.count(std::string(name))) {
        Logger::LogError("Already requesting : " + std::string(name));
        return nullptr;
    }
    EngineWebAssetRequester* requester = EngineWebAssetRequester::Get();
    requester->Init(std::string(name), std::move(url), true);
    Register(name, requester);
    return requester;
}

// A refused path is logged and goes on with an empty url, so the caller still gets a requester.
// nullptr is returned only when the same path is already being requested.
EngineWebAssetRequester* ABundleManager::RequestAssetFileAsync(std::string_view filePath, bool streamingAssetsOnly) {
    std::string url;
    if (const char* problem = engine::AssetPathProblem(filePath); *problem)
        Logger::LogError("File path refused (" + std::string(problem) + ") : " + std::string(filePath));
    else
        url = streamingAssetsOnly ? AssetBundleUtility::GetStreamingAssetsFilePath(filePath)
                                  : AssetBundleUtility::GetAssetBundleFileUrl(filePath);
    return NewWebRequester(filePath, std::move(url));
}

EngineWebAssetRequester* ABundleManager::DownloadAssetFileAsync(std::string_view filePath) {
    if (DownloadUrl.empty()) {
        Logger::LogError("You should set download url first!!!");
        return nullptr;
    }
    std::string url;
    if (const char* problem = engine::AssetPathProblem(filePath); *problem)
        Logger::LogError("File path refused (" + std::string(problem) + ") : " + std::string(filePath));
    else
        url = DownloadUrl + std::string(filePath);
    // Joined without a separator, so DownloadUrl has to end with its own slash: "v1/" and "a.txt"
    // give "v1/a.txt".
    return NewWebRequester(filePath, std::move(url));
}

EngineWebAssetRequester* ABundleManager::DownloadWebResourceAsync(std::string_view url) {
    // The address doubles as the request's name, so the same address cannot be fetched twice at
    // the same time.
    return NewWebRequester(url, std::string(url));
}

// Finds a request from the moment it is queued until UpdateRequesters sees it done; after that the
// result is nullptr.
BaseAssetRequester* ABundleManager::GetAssetBundleAsyncCreater(std::string_view assetbundleName) const {
    auto it = webRequesting.find(std::string(assetbundleName));
    return it == webRequesting.end() ? nullptr : it->second;
}

// --- caches, counts and residency ------------------------------------------------------------

bool ABundleManager::MapAssetPath(std::string_view assetPath, std::optional<std::string>& assetbundleName,
                                  std::optional<std::string>& assetName) const {
    return assetsPathMapping->MapAssetPath(assetPath, assetbundleName, assetName);
}

int ABundleManager::GetReferenceCount(std::string_view name) const {
    auto it = assetbundleRefCount.find(std::string(name));
    return it == assetbundleRefCount.end() ? 0 : it->second;
}

int ABundleManager::IncreaseReferenceCount(std::string_view name) {
    return ++assetbundleRefCount[std::string(name)];
}

// An entry is erased once its count falls below 1, so a missing entry reads as zero. Lowering a
// name that has no entry returns -1, which is why callers test for <= 0 and not == 0.
int ABundleManager::DecreaseReferenceCount(std::string_view name) {
    const std::string key(name);
    const int count = GetReferenceCount(key) - 1;
    if (count < 1)
        assetbundleRefCount.erase(key);
    else
        assetbundleRefCount[key] = count;
    return count;
}

void ABundleManager::SetAssetBundleResident(std::string_view name, bool resident) {
    if (resident)
        assetbundleResident.insert(std::string(name));
    else
        assetbundleResident.erase(std::string(name));
}

bool ABundleManager::IsAssetBundleResident(std::string_view name) const {
    return assetbundleResident.count(std::string(name)) > 0;
}

// Tests for the key only. A load that ended without a package is cached as a null pointer and
// counts as loaded here, while GetAssetBundleCache returns nullptr both for that and for an
// unknown name.
bool ABundleManager::IsAssetBundleLoaded(std::string_view name) const {
    return assetbundlesCaching.count(std::string(name)) > 0;
}

std::shared_ptr<engine::AssetPackage> ABundleManager::GetAssetBundleCache(std::string_view name) const {
    auto it = assetbundlesCaching.find(std::string(name));
    return it == assetbundlesCaching.end() ? nullptr : it->second;
}

void ABundleManager::AddAssetBundleCache(std::string_view name, std::shared_ptr<engine::AssetPackage> package) {
    assetbundlesCaching[std::string(name)] = std::move(package);
}

void ABundleManager::RemoveAssetBundleCache(std::string_view name) { assetbundlesCaching.erase(std::string(name)); }

bool ABundleManager::IsAssetLoaded(std::string_view assetPath) const {
    return assetsCaching.count(std::string(assetPath)) > 0;
}

// The pointer leads into the cache itself; do not keep it across ClearAssetsCacheExcludeLua or
// Cleanup, which remove entries.
const CachedAsset* ABundleManager::GetAssetCache(std::string_view assetPath) const {
    auto it = assetsCaching.find(std::string(assetPath));
    return it == assetsCaching.end() ? nullptr : &it->second;
}

void ABundleManager::AddAssetCache(std::string_view assetPath, CachedAsset asset) {
    assetsCaching[std::string(assetPath)] = std::move(asset);
}

// Caches the assets that the path map lists for the package, limited to paths ending in postfix
// when one is given. Paths already cached are skipped and keep their entry.
void ABundleManager::AddAssetbundleAssetsCache(std::string_view name, engine::AssetTypeFilter assetType, bool isAtlas,
                                               std::string_view postfix) {
    if (!IsAssetBundleLoaded(name)) {
        Logger::LogError("Try to add assets cache from unloaded assetbundle : " + std::string(name));
        return;
    }
    std::shared_ptr<engine::AssetPackage> package = GetAssetBundleCache(name);
    for (const auto& assetPath : assetsPathMapping->GetAllAssetNames(name)) {
        if (IsAssetLoaded(assetPath)) continue;
        if (!postfix.empty() && !std::string_view(assetPath).ends_with(postfix)) continue;
        CachedAsset entry;
        if (package) {
            // An atlas is looked up by bare file name and brings its sub-assets; any other asset
            // is looked up by its converted full path and type.
            if (isAtlas)
                entry.assets = package->LoadAssetWithSubAssets(FileNamePart(assetPath));
            else
                entry.asset = package->LoadAsset(AssetBundleUtility::PackagePathToAssetsPath(assetPath), assetType);
        }
        // Stored even when the package is null, so the path then has an empty entry and
        // IsAssetLoaded reports true for it.
        assetsCaching.emplace(assetPath, std::move(entry));
    }
}

void ABundleManager::ClearAssetsCacheExcludeLua() {
    std::erase_if(assetsCaching, [](const auto& item) { return !std::string_view(item.first).ends_with(".lua.bytes"); });
}

// Returns false only when a count or residency holds the package; a package that is not cached
// still gives true, and its dependencies still lose a count when unloadDependencies is set.
bool ABundleManager::UnloadAssetBundle(std::string_view name, bool unloadResident, bool unloadAllLoadedObjects,
                                       bool unloadDependencies) {
    if (GetReferenceCount(name) > 0) return false;
    if (IsAssetBundleResident(name) && !unloadResident) return false;
    const std::string key(name);
    if (auto it = assetbundlesCaching.find(key); it != assetbundlesCaching.end()) {
        if (it->second) it->second->Unload(unloadAllLoadedObjects);
        assetbundlesCaching.erase(it);
    }
    if (unloadDependencies && manifest->assetbundleManifest()) {
        for (const auto& dep : manifest->GetAllDependencies(key)) {
            if (dep.empty() || dep == key) continue;
            // Passes false for the dependencies of the dependency, because GetAllDependencies
            // already lists indirect ones; going deeper would lower their counts twice. A resident
            // dependency survives unless unloadResident is set.
            if (DecreaseReferenceCount(dep) <= 0) UnloadAssetBundle(dep, unloadResident, unloadAllLoadedObjects, false);
        }
    }
    return true;
}

// Unlike the automatic unloading in the per-frame step, this also removes a resident package,
// provided nothing counts on it.
bool ABundleManager::UnloadUnusedAssetBundle(std::string_view name, bool unloadAllLoadedObjects, bool unloadDependencies) {
    if (GetReferenceCount(name) != 0) return false;
    return UnloadAssetBundle(name, true, unloadAllLoadedObjects, unloadDependencies);
}

int ABundleManager::UnloadAllUnusedResidentAssetBundles(bool unloadAllLoadedObjects, bool unloadDependencies) {
    int total = 0;
    for (;;) {
        for (const auto& [name, count] : assetbundleRefCount)
            if (count <= 0) tmpStringList.push_back(name);
        int unloaded = 0;
        for (const auto& name : tmpStringList)
            if (UnloadAssetBundle(name, true, unloadAllLoadedObjects, unloadDependencies)) ++unloaded;
        tmpStringList.clear();
        total += unloaded;
        if (unloaded == 0) return total;
    }
}

// --- the per-frame step ----------------------------------------------------------------------

void ABundleManager::Update() {
    const auto inFlight = [this] {
        return prosessingWebRequester.size() + webRequesterQueue.size() + prosessingAssetBundleAsyncLoader.size() +
               prosessingAssetAsyncLoader.size();
    };
    const std::size_t before = inFlight();
    UpdateRequesters();
    UpdateBundleLoaders();
    UpdateAssetLoaders();
    // A loader that finished may be what the next one, or its caller's next load, waits for:
    // the next frame need not wait for the frame's time to take the chain further.
    if (inFlight() != before) world().AskForPromptFrame();
}

void ABundleManager::UpdateRequesters() {
    for (auto i = prosessingWebRequester.size(); i-- > 0;) {
        BaseAssetRequester* requester = prosessingWebRequester[i];
        requester->Update();
        if (!requester->IsDone()) continue;
        prosessingWebRequester.erase(prosessingWebRequester.begin() + static_cast<std::ptrdiff_t>(i));
        webRequesting.erase(requester->assetbundleName);
        if (requester->noCache) continue;  // the caller reads and disposes it
        const std::string name = requester->assetbundleName;
        AddAssetBundleCache(name, requester->assetbundle);
        if (DecreaseReferenceCount(name) <= 0) UnloadAssetBundle(name, false, false, true);
        requester->Dispose();
    }
    if (webRequesterQueue.empty()) return;
    // Requests in a lane of the web thread are held to its limit there, which starts the next as
    // each finishes; the others take turns here.
    int turns = static_cast<int>(std::count_if(prosessingWebRequester.begin(), prosessingWebRequester.end(),
                                               [](const BaseAssetRequester* r) { return !r->InWebLane(); }));
    for (auto it = webRequesterQueue.begin(); it != webRequesterQueue.end();) {
        BaseAssetRequester* requester = *it;
        const bool laned = requester->InWebLane();
        if (!laned && turns >= MAX_ASSETBUNDLE_CREATE_NUM) {
            ++it;
            continue;
        }
        it = webRequesterQueue.erase(it);
        turns += laned ? 0 : 1;
        requester->Start();
        prosessingWebRequester.push_back(requester);
    }
}

void ABundleManager::UpdateBundleLoaders() {
    for (auto i = prosessingAssetBundleAsyncLoader.size(); i-- > 0;) {
        AssetBundleAsyncLoader* loader = prosessingAssetBundleAsyncLoader[i];
        loader->Update();
        if (!loader->IsDone()) continue;
        // Gives back the loader's own count. At zero a package that is not resident is unloaded,
        // but the objects already loaded from it are kept.
        if (DecreaseReferenceCount(loader->assetbundleName) <= 0)
            UnloadAssetBundle(loader->assetbundleName, false, false, true);
        prosessingAssetBundleAsyncLoader.erase(prosessingAssetBundleAsyncLoader.begin() + static_cast<std::ptrdiff_t>(i));
        // Last, because the name is read above and a disposed loader must not remain in the list.
        if (loader->disposeWhenDone) loader->Dispose();  // its holder let go before it finished
    }
}

// Compares addresses without reading the loader, so the question may be asked about one that has
// already been disposed.
bool ABundleManager::IsAdvancing(const AssetBundleAsyncLoader* loader) const {
    return std::find(prosessingAssetBundleAsyncLoader.begin(), prosessingAssetBundleAsyncLoader.end(), loader) !=
           prosessingAssetBundleAsyncLoader.end();
}

void ABundleManager::UpdateAssetLoaders() {
    for (auto i = prosessingAssetAsyncLoader.size(); i-- > 0;) {
        AssetAsyncLoader* loader = prosessingAssetAsyncLoader[i];
        loader->Update();
        // A finished loader only leaves the list; it is not disposed here, so whoever received it
        // from LoadAssetAsync can still read its result.
        if (loader->IsDone())
            prosessingAssetAsyncLoader.erase(prosessingAssetAsyncLoader.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

}  // namespace zintra
