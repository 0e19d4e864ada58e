/*
 * Runs one WebFetch for a pooled requester: Init clears what the last run left, Start begins the
 * fetch, Update polls it until it ends, and Dispose drops the results and gives the object back.
 * Changes to options must come after Init, which resets them, and before Start, which passes them
 * on.
 */
#include "src/packages/engine_web_asset_requester.h"

#include "src/common/logger.h"

namespace zintra {

void EngineWebAssetRequester::Init(std::string name, std::string fetchUrl, bool isNoCache) {
    assetbundleName = std::move(name);
    url = std::move(fetchUrl);
    noCache = isNoCache;
    options = {};
    www.reset();
    assetbundle.reset();
    isOver = false;
}

void EngineWebAssetRequester::Start() { www = WebFetch::Get(url, options); }

void EngineWebAssetRequester::Update() {
    if (isOver || !www) return;
    // A fetch that failed is done with its error set, so one test covers both ends.
    if (!www->isDone()) return;
    isOver = true;
    if (!www->error().empty() && !www->notStarted()) Logger::LogError(www->error() + "\n" + www->url());
}

float EngineWebAssetRequester::Progress() const {
    if (isOver) return 1.0f;
    return www ? www->downloadProgress() : 0.0f;
}

const engine::Bytes& EngineWebAssetRequester::bytes() const { return FetchedBody(www, isOver); }

std::string EngineWebAssetRequester::text() const {
    const auto& b = bytes();
    return {b.begin(), b.end()};
}

std::optional<std::string> EngineWebAssetRequester::error() const { return FetchError(www); }

void EngineWebAssetRequester::Dispose() {
    www.reset();
    assetbundle.reset();
    // Last, because from here on Take may hand this object to a new holder.
    Recycle(this);
}

}  // namespace zintra
