#pragma once
// The three resource version lists the updater works with (installed, server, staging) and the
// decision which packages are out of date. Files and their format: docs/content-build.md.
//
// Maps keep the order of their file (the server's order decides the download list), and a
// repeated package name keeps its first line. Main thread.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/task.h"

namespace zintra {

// A map from package name that remembers insertion order.
template <class V>
class OrderedMap {
public:
    // False (nothing changed) when the key is there already.
    bool Add(const std::string& key, V value) {
        for (const auto& e : entries) if (e.first == key) return false;
        entries.emplace_back(key, std::move(value));
        return true;
    }
    const V* Find(const std::string& key) const {
        for (const auto& e : entries) if (e.first == key) return &e.second;
        return nullptr;
    }
    void Clear() { entries.clear(); }
    bool Empty() const { return entries.empty(); }
    std::size_t Size() const { return entries.size(); }
    auto begin() const { return entries.begin(); }
    auto end() const { return entries.end(); }

    std::vector<std::pair<std::string, V>> entries;
};

using HashMap = OrderedMap<std::string>;
using SizeMap = OrderedMap<std::int64_t>;

class Versions {
public:
    static constexpr char splitKey = '|';

    HashMap clientData;  // installed (or shipped) list
    HashMap serverData;  // server list
    HashMap tempData;    // staging list of an update not yet installed
    SizeMap BundleSize;  // sizes from the server list
    // The server list exactly as it arrived (before trimming): what its signature covers.
    std::string serverText;

    // Installed list, else the shipped one; then the staging list.
    engine::Task LoadLocalVersions();
    bool LoadTempVersionHash();
    // Downloads URLSetting::RES_DOWNLOAD_URL + "versions.bytes". isInternal: see the updater.
    engine::Task LoadServerVersion(bool isInternal);

    static void LoadText2Map(const std::string& text, HashMap& map);
    // Lines without a size, or whose size is not a whole decimal number, are skipped.
    static void LoadText2SizeMap(const std::string& text, HashMap& hashMap, SizeMap& sizeMap);
    std::int64_t GetSize(const std::string& path) const;
    // Appends the out-of-date packages (and then the manifest package, when there is one) to
    // updateList; returns their total size.
    std::int64_t CompareVersions(std::vector<std::string>& updateList) const;
    // One "{0}|{1}" line per entry to P/"Temp"/"versions.bytes". False when it cannot be written.
    static bool SaveToDiskCahce(const HashMap& dict);
    // The text SaveToDiskCahce writes.
    static std::string StagingListText(const HashMap& dict);
    bool SaveAllToTemp() const { return SaveToDiskCahce(serverData); }

    // Trimmed, with every "\r" removed: how shipped and server copies are read.
    static std::string CleanText(const std::string& text);
};

}  // namespace zintra
