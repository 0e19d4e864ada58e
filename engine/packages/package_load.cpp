/*
 * Turns a zip into an AssetPackage on a loading thread while the caller polls. Both Load functions
 * create a shared operation and queue Run, which obtains the bytes, opens the zip and passes it to
 * Build. Until `done_` is set the results belong to the loading thread, and the getters return
 * empty values instead of touching them. The release store in Run pairs with the acquire load in
 * isDone(), which makes the results visible; the progress counters guard no other data and stay
 * relaxed.
 */
#include "engine/packages/package_load.h"

#include <cerrno>
#include <cstring>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <unordered_map>

#include "engine/assets/decode.h"
#include "engine/packages/internal/load_workers.h"

namespace engine {
namespace {

// Compares only the last four characters, in lower case, so "A.PNG" counts too. The unsigned char
// parameter matters: tolower is undefined for negative values.
bool IsPng(std::string_view path) {
    if (path.size() < 4) return false;
    std::string ext(path.substr(path.size() - 4));
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".png";
}

std::shared_ptr<const Bytes> ReadWholeFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        error = "cannot open package " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    // The stream was opened at its end, so tellg is the size. An empty file reads zero bytes
    // without failing and is left for OpenBytes to judge.
    auto bytes = std::make_shared<Bytes>(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    if (!in) {
        error = "cannot read package " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    return bytes;
}

}  // namespace

std::shared_ptr<PackageLoadOperation> PackageLoadOperation::LoadFromFileAsync(std::string path) {
    // Copies `path` for the name, because the next statement moves it into the job. The job holds
    // its own reference to the operation, so a caller may drop theirs early.
    auto op = std::make_shared<PackageLoadOperation>(path);
    RunOnLoadWorker([op, path = std::move(path)] { op->Run(&path, nullptr); });
    return op;
}

std::shared_ptr<PackageLoadOperation> PackageLoadOperation::LoadFromMemoryAsync(std::shared_ptr<const Bytes> bytes,
                                                                                std::string name) {
    auto op = std::make_shared<PackageLoadOperation>(std::move(name));
    // Without `mutable` the captured pointer would be const and the move would quietly become a
    // copy.
    RunOnLoadWorker([op, bytes = std::move(bytes)]() mutable { op->Run(nullptr, std::move(bytes)); });
    return op;
}

float PackageLoadOperation::progress() const {
    if (isDone()) return 1.0f;
    const uint32_t total = entries_total_.load(std::memory_order_relaxed);
    if (total == 0) return 0.0f;
    // The extra 1 keeps the value below 1 until the load is really done: with 4 of 4 entries
    // decoded it is 4 / 5 = 0.8. A total of 0 means the zip is not open yet, or is empty.
    return static_cast<float>(entries_done_.load(std::memory_order_relaxed)) / static_cast<float>(total + 1);
}

const std::string& PackageLoadOperation::error() const {
    // Returned by reference, so the placeholder has to be static; `error_` itself may be being
    // written at that moment.
    static const std::string none;
    return isDone() ? error_ : none;
}

const std::vector<std::string>& PackageLoadOperation::warnings() const {
    static const std::vector<std::string> none;
    return isDone() ? warnings_ : none;
}

// Callers give either `path` or `bytes`, the other being null.
void PackageLoadOperation::Run(const std::string* path, std::shared_ptr<const Bytes> bytes) {
    try {
        ZipReader zip;
        // One read of the whole file beats libzip's many small reads through stdio.
        if (path) bytes = ReadWholeFile(*path, error_);
        // A failed read leaves `bytes` null, which skips the open and keeps the read's error text.
        bool opened = bytes && zip.OpenBytes(std::move(bytes), error_);
        if (opened) {
            entries_total_.store(static_cast<uint32_t>(zip.entries().size()), std::memory_order_relaxed);
            package_ = Build(zip, name_, error_, warnings_, &entries_done_);
        }
    } catch (const std::exception& e) {  // out of memory on a huge package
        package_.reset();
        error_ = "cannot load " + name_ + ": " + e.what();
    }
    // Has to stay the last write, since a poller may read the results as soon as it sees this.
    // Failed loads get here too, so polling ends for them as well.
    done_.store(true, std::memory_order_release);
}

std::shared_ptr<AssetPackage> PackageLoadOperation::Build(ZipReader& zip, const std::string& name, std::string& error,
                                                          std::vector<std::string>& warnings,
                                                          std::atomic<uint32_t>* entriesDone) {
    const auto& entries = zip.entries();
    // Frame lists are read first so that each atlas PNG is decoded once, with its frames.
    std::unordered_map<std::string, const ZipEntry*> byName;
    // The pointers refer into the reader's own entry list, which must stay unchanged while Build
    // runs. For a repeated name the first entry is kept.
    for (const auto& e : entries) byName.emplace(e.name, &e);

    auto package = std::make_shared<AssetPackage>(name);
    Bytes data;
    for (const auto& ze : entries) {
        // An entry that cannot be inflated ends the build, while one that inflates but cannot be
        // decoded only adds a warning.
        if (!zip.Read(ze, data, error)) return nullptr;  // a damaged zip is refused whole
        AssetPackage::Entry entry;
        entry.path = ze.name;
        entry.naturalType = NaturalAssetType(ze.name);
        if (IsPng(ze.name)) {
            std::string why;
            entry.texture = DecodePng(AssetNameOf(ze.name), data, why);
            if (entry.texture) {
                auto sprite = std::make_shared<Sprite>(entry.texture->name);
                sprite->texture = entry.texture;
                // The sprite covers the whole image: a 64 by 32 texture gives {0, 0, 64, 32}.
                sprite->rect = {0, 0, entry.texture->width, entry.texture->height};
                entry.asset = std::move(sprite);
                // The frame list is read here in addition to its own turn in the loop. If its
                // frames cannot be decoded, the texture and sprite are kept and only the atlas is
                // missing.
                if (auto it = byName.find(AtlasFrameListPath(ze.name)); it != byName.end()) {
                    Bytes frames;
                    if (!zip.Read(*it->second, frames, error)) return nullptr;
                    DecodeResult atlas = DecodeAtlasFrames(entry.texture->name, entry.texture, frames);
                    entry.atlas = std::static_pointer_cast<Atlas>(atlas.asset);
                    if (!entry.atlas) warnings.push_back(ze.name + ": " + atlas.error);
                }
            } else {
                warnings.push_back(ze.name + ": " + why);
            }
        } else if (entry.naturalType == AssetType::Text) {
            // The common case, and the largest entries (scripts, data): hand the bytes over.
            entry.asset = std::make_shared<TextAsset>(AssetNameOf(ze.name), std::move(data));
            // The bytes were moved out, so the shared buffer is put back to a known empty state
            // before the next read.
            data = Bytes();
        } else {
            DecodeResult r = DecodeAsset(ze.name, data, entry.naturalType);
            entry.asset = std::move(r.asset);
            if (!entry.asset) warnings.push_back(ze.name + ": " + r.error);
        }
        package->AddEntry(std::move(entry));
        // Entries that gave a warning are counted as well, so the count reaches the total.
        if (entriesDone) entriesDone->fetch_add(1, std::memory_order_relaxed);
    }
    return package;
}

}  // namespace engine
