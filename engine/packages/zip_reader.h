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

// What an archive may declare before it is refused, against archives that claim (or inflate to)
// more than a phone could hold. The content build's largest packages are under 200 KB, none
// inflating past 6:1; the defaults leave a wide margin above that.
struct ZipLimits {
    uint64_t maxEntrySize = 64ull << 20;   // one entry, inflated
    uint64_t maxTotalSize = 256ull << 20;  // all entries of one archive, inflated
    // Inflated bytes per stored byte, for an entry and for the whole archive against its file
    // size (the size its version-list line states and the download checked). Deflate cannot
    // exceed about 1032:1; real content stays far below 200:1.
    uint64_t maxRatio = 200;
    // Entries up to this size are never refused for their ratio: they cost nothing to inflate,
    // and tiny runs of one byte compress far better than 200:1.
    uint64_t ratioFloor = 64ull << 10;
};

class ZipReader {
public:
    explicit ZipReader(ZipLimits limits = {}) : limits_(limits) {}
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // False, with the reason in `error`, when the file is missing, is not a zip, fails libzip's
    // consistency check, holds a refused entry name, or declares more than the limits allow.
    // Directory entries are skipped.
    bool OpenFile(const std::string& path, std::string& error);
    // The bytes must outlive the reader (it reads them in place).
    bool OpenBytes(std::shared_ptr<const Bytes> bytes, std::string& error);

    const std::vector<ZipEntry>& entries() const { return entries_; }
    // The entry's inflated bytes. False when inflating fails or the data does not match its
    // checksum or its declared size (a truncated or damaged entry). Memory grows with the bytes
    // actually inflated, never ahead of them to the declared size.
    bool Read(const ZipEntry& entry, Bytes& out, std::string& error) const;

private:
    bool Index(uint64_t archiveSize, std::string& error);
    void Close();

    ZipLimits limits_;
    ::zip* archive_ = nullptr;
    std::shared_ptr<const Bytes> bytes_;
    std::vector<ZipEntry> entries_;
};

}  // namespace engine
