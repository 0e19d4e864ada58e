/*
 * Turns "name|hash|size" text into ordered maps and works out from them which packages a content
 * update has to download. LoadLocalVersions fills the installed and staging maps, and
 * LoadServerVersion fills the server map, the sizes and the raw server text. CompareVersions only
 * reads those maps, so both loads must have finished before its answer means anything. The staging
 * list is written in a shorter "name|hash" form that a later run reads back, which lets an
 * interrupted update keep its progress.
 */
#include "src/update/versions.h"

#include <charconv>

#include "engine/core/log.h"
#include "src/utils/game_utility.h"
#include "src/common/logger.h"
#include "src/packages/abundle_manager.h"
#include "src/packages/asset_bundle_config.h"
#include "src/packages/asset_bundle_utility.h"
#include "src/update/language_const.h"
#include "src/update/update_prompts.h"

namespace zintra {
namespace {

// Fields of one line; a "\r" before the line end is not part of the last field.
std::vector<std::string> Fields(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const auto at = line.find(Versions::splitKey, start);
        // After the last separator `at` is npos, and substr clamps the huge count to the rest of
        // the line. Empty fields are kept: "a||5" gives "a", "", "5", and an empty line gives one
        // empty field, which the callers' field counts reject.
        out.emplace_back(line.substr(start, at - start));
        if (at == std::string_view::npos) return out;
        start = at + 1;
    }
}

template <class F>
void ForEachLine(const std::string& text, F&& f) {
    std::size_t start = 0;
    // A final "\n" yields no extra empty line, but blank lines in between do reach `f`.
    while (start < text.size()) {
        const auto end = text.find('\n', start);
        f(std::string_view(text).substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

}  // namespace

std::string Versions::CleanText(const std::string& text) {
    std::string s;
    s.reserve(text.size());
    for (char c : text)
        if (c != '\r') s += c;
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f'; };
    std::size_t b = 0, e = s.size();
    while (b < e && isSpace(s[b])) ++b;
    while (e > b && isSpace(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// Needs only two fields, so it reads both the three-field lists and the staging list, ignoring any
// size.
void Versions::LoadText2Map(const std::string& text, HashMap& map) {
    map.Clear();
    ForEachLine(text, [&](std::string_view line) {
        auto f = Fields(line);
        if (f.size() >= 2) map.Add(f[0], f[1]);
    });
}

void Versions::LoadText2SizeMap(const std::string& text, HashMap& hashMap, SizeMap& sizeMap) {
    hashMap.Clear();
    sizeMap.Clear();
    ForEachLine(text, [&](std::string_view line) {
        auto f = Fields(line);
        if (f.size() < 3) return;
        std::int64_t size = 0;
        const auto [end, ec] = std::from_chars(f[2].data(), f[2].data() + f[2].size(), size);
        // The end check refuses trailing characters, so "12x" is skipped rather than read as 12; a
        // number too large for 64 bits fails through `ec`.
        if (f[2].empty() || ec != std::errc() || end != f[2].data() + f[2].size() || size < 0) {
            Logger::LogError("versions: size of " + f[0] + " is not a number: " + f[2]);
            return;
        }
        // The size is stored only if the name was new, so a repeated name cannot pair the first
        // line's hash with a later line's size.
        if (hashMap.Add(f[0], f[1])) sizeMap.Add(f[0], size);
    });
}

std::int64_t Versions::GetSize(const std::string& path) const {
    const auto* size = BundleSize.Find(path);
    return size ? *size : 0;
}

// With server lines a|h2|100 and b|h1|50 and an installed list of a|h1 and b|h1, this appends a
// and then the manifest package, and returns 100. The manifest appended at the end adds nothing to
// the total, and packages missing from the server list are not reported.
std::int64_t Versions::CompareVersions(std::vector<std::string>& updateList) const {
    std::int64_t total = 0;
    bool appended = false;
    for (const auto& [name, hash] : serverData) {
        const auto* client = clientData.Find(name);
        const auto* temp = tempData.Find(name);
        // A match in either list is enough, so a package already staged is not queued again.
        if ((client && *client == hash) || (temp && *temp == hash)) continue;
        updateList.push_back(name);
        total += GetSize(name);
        appended = true;
    }
    if (appended) updateList.push_back(AssetBundleConfig::ManifestBundleName);
    engine::LogInfo("updateList count = " + std::to_string(updateList.size()));
    return total;
}

std::string Versions::StagingListText(const HashMap& dict) {
    std::string text;
    for (const auto& [name, hash] : dict) text += name + "|" + hash + "\n";
    return text;
}

bool Versions::SaveToDiskCahce(const HashMap& dict) {
    return GameUtility::SafeWriteAllText(AssetBundleUtility::GetPersistentTempPath(AssetBundleConfig::VersionsFileName),
                                         StagingListText(dict));
}

bool Versions::LoadTempVersionHash() {
    tempData.Clear();
    const auto text = GameUtility::SafeReadAllText(AssetBundleUtility::GetPersistentTempPath(AssetBundleConfig::VersionsFileName));
    if (!text || text->empty()) return false;
    LoadText2Map(*text, tempData);
    return true;
}

engine::Task Versions::LoadLocalVersions() {
    auto text = GameUtility::SafeReadAllText(AssetBundleUtility::GetPersistentDataPath(AssetBundleConfig::VersionsFileName));
    if (!text || text->empty()) {
        // An empty installed list counts as absent; if no request can be made either, clientData
        // ends up empty and every server package not staged is out of date.
        text.reset();
        if (auto* requester = ABundleManager::Instance()->RequestAssetFileAsync(AssetBundleConfig::VersionsFileName, true)) {
            co_await engine::WaitFor{*requester};
            text = CleanText(requester->text());
            requester->Dispose();
        }
    }
    LoadText2Map(text.value_or(""), clientData);
    LoadTempVersionHash();
}

engine::Task Versions::LoadServerVersion(bool isInternal) {
    auto* requester = ABundleManager::Instance()->DownloadAssetFileAsync(AssetBundleConfig::VersionsFileName);
    if (!requester) {
        serverText.clear();
        LoadText2SizeMap("", serverData, BundleSize);
        co_return;
    }
    co_await engine::WaitFor{*requester};
    if (isInternal && requester->error()) {
        UpdatePrompts::Current().ShowOneButtonTip(LanguageConst::textIntnetErro, LanguageConst::descIntnetErro,
                                                  LanguageConst::textRetry, nullptr);
        co_await UpdatePrompts::Current().WaitForResponse();
        Logger::LogError("Download host manifest :  " + requester->assetbundleName + "\n from url : " + requester->url +
                         "\n err : " + requester->error().value_or(""));
        requester->Dispose();
        // Leaves serverText, serverData and BundleSize as they were before the call.
        co_return;
    }
    // A failed download arrives empty, which leaves nothing out of date.
    serverText = requester->text();
    requester->Dispose();
    LoadText2SizeMap(CleanText(serverText), serverData, BundleSize);
}

}  // namespace zintra
