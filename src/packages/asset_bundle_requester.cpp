#include "src/packages/asset_bundle_requester.h"

#include "engine/core/log.h"
#include "src/common/logger.h"

namespace zintra {

void AssetBundleRequester::Init(std::string name, std::string fileUrl, bool isNoCache) {
    assetbundleName = std::move(name);
    url = std::move(fileUrl);
    noCache = isNoCache;
    www.reset();
    assetbundle.reset();
    isOver = false;
}

void AssetBundleRequester::Start() {
    if (!url.empty()) www = engine::PackageLoadOperation::LoadFromFileAsync(url);
    if (!www) {
        Logger::LogError("New www failed!!!");
        isOver = true;
    }
}

void AssetBundleRequester::Update() {
    if (isOver || !www) return;
    if (!www->isDone()) return;
    isOver = true;
    assetbundle = www->assetBundle();
    // An entry that cannot be decoded (a layout that is no JSON, a broken picture) is the content
    // developer's error: seen in every build.
    for (const auto& w : www->warnings()) engine::LogErrorAlways(url + ": " + w);
    if (!assetbundle) {
        if (!www->error().empty()) Logger::LogError(www->error());
        Logger::LogError(url + " load error");
    }
}

float AssetBundleRequester::Progress() const {
    if (isOver) return 1.0f;
    return www ? www->progress() : 0.0f;
}

// Drops both references first, so a pooled requester does not keep a package alive.
void AssetBundleRequester::Dispose() {
    www.reset();
    assetbundle.reset();
    Recycle(this);
}

}  // namespace zintra
