/*
 * Fetches a URL and, when the body is a zip, loads it as a package too. Update moves through two
 * waits, first for the fetch and then for the package load, and isOver is set at the end of either
 * path. Init and Dispose both clear the members, since objects are reused through the pool.
 */
#include "src/packages/web_asset_requester.h"

#include "src/common/logger.h"

namespace zintra {
namespace {

bool LooksLikeZip(const engine::Bytes& b) {
    // These bytes open a zip's first entry. The size test comes first, so a shorter body is never
    // indexed past its end.
    return b.size() >= 4 && b[0] == 'P' && b[1] == 'K' && b[2] == 3 && b[3] == 4;
}

}  // namespace

void WebAssetRequester::Init(std::string name, std::string fetchUrl, bool isNoCache) {
    assetbundleName = std::move(name);
    url = std::move(fetchUrl);
    noCache = isNoCache;
    www.reset();
    body_.reset();
    package_load_.reset();
    assetbundle.reset();
    isOver = false;
}

void WebAssetRequester::Start() {
    if (!url.empty()) www = WebFetch::Get(url);
    if (!www) {
        Logger::LogError("New www failed!!!");
        isOver = true;
    }
}

void WebAssetRequester::Update() {
    if (isOver || !www) return;
    if (!www->isDone()) return;
    if (!www->error().empty()) {
        Logger::LogError(www->error() + "\n" + www->url());
        isOver = true;
        return;
    }
    if (!package_load_) {
        // Any other body ends the request here as a plain success: bytes() has it and assetbundle
        // stays null.
        if (!LooksLikeZip(www->data())) {
            isOver = true;
            return;
        }
        body_ = std::make_shared<const engine::Bytes>(www->data());
        package_load_ = engine::PackageLoadOperation::LoadFromMemoryAsync(body_, url);
        return;
    }
    if (!package_load_->isDone()) return;
    isOver = true;
    assetbundle = package_load_->assetBundle();
    if (!assetbundle) Logger::LogError(package_load_->error() + "\n" + url + " load error");
}

float WebAssetRequester::Progress() const {
    if (isOver) return 1.0f;
    // Each stage fills half the bar: a download at 0.5 shows 0.25, a package load at 0.4 shows
    // 0.7.
    if (package_load_) return 0.5f + 0.5f * package_load_->progress();
    return www ? 0.5f * www->downloadProgress() : 0.0f;
}

const engine::Bytes& WebAssetRequester::bytes() const { return FetchedBody(www, isOver); }

std::string WebAssetRequester::text() const {
    const auto& b = bytes();
    return {b.begin(), b.end()};
}

// Covers the fetch only. A package that fails to load shows as a null assetbundle and a log line.
std::optional<std::string> WebAssetRequester::error() const { return FetchError(www); }

void WebAssetRequester::Dispose() {
    www.reset();
    body_.reset();
    package_load_.reset();
    assetbundle.reset();
    Recycle(this);
}

}  // namespace zintra
