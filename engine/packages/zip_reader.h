#pragma once
// Read-only view of a zip file, opened from a file or from bytes in memory, over libzip. Every
// entry name is checked with IsSafeAssetPath when the archive is opened: an archive holding one
// bad name is refused whole, because a package is built by our own tools and a bad name means it
// was damaged or forged. Not thread-safe; one reader per thread.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/bytes.h"

struct zip;

namespace engine {

struct ZipEntry {
    std::string name;        // "/"-separated, checked
    uint64_t size = 0;       // uncompressed bytes
    uint64_t compressedSize = 0;
    uint64_t index = 0;      // libzip's index
};

class ZipReader {
public:
    // Largest single entry and largest sum of entries accepted, against archives that claim
    // (or inflate to) more than a phone could hold.
    static constexpr uint64_t kMaxEntrySize = 512ull << 20;
    static constexpr uint64_t kMaxTotalSize = 2ull << 30;

    ZipReader() = default;
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // False, with the reason in `error`, when the file is missing, is not a zip, fails libzip's
    // consistency check or holds a refused entry name. Directory entries are skipped.
    bool OpenFile(const std::string& path, std::string& error);
    // The bytes must outlive the reader (it reads them in place).
    bool OpenBytes(std::shared_ptr<const Bytes> bytes, std::string& error);

    const std::vector<ZipEntry>& entries() const { return entries_; }
    // The entry's inflated bytes. False when inflating fails or the data does not match its
    // checksum or its declared size (a truncated or damaged entry).
    bool Read(const ZipEntry& entry, Bytes& out, std::string& error) const;

private:
    bool Index(std::string& error);
    void Close();

    ::zip* archive_ = nullptr;
    std::shared_ptr<const Bytes> bytes_;
    std::vector<ZipEntry> entries_;
};

}  // namespace engine
