/*
 * Opens a zip through libzip, lists its entries and inflates them one at a time on request. Both
 * open calls first drop the previous archive, then pass the new one to Index, which either fills
 * the entry list or closes everything again. Read then finds an entry by the libzip index stored
 * in the list, so an entry is good only for the archive it was listed from.
 */
#include "engine/packages/zip_reader.h"

#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/assets/asset_path.h"

namespace engine {
namespace {

// The text belongs to err, so it is copied before zip_error_fini releases it.
std::string ZipErrorText(int code) {
    zip_error_t err;
    zip_error_init_with_code(&err, code);
    std::string text = zip_error_strerror(&err);
    zip_error_fini(&err);
    return text;
}

}  // namespace

ZipReader::~ZipReader() { Close(); }

// The archive goes before bytes_, because a memory archive reads from that buffer.
void ZipReader::Close() {
    if (archive_) zip_discard(archive_);
    archive_ = nullptr;
    bytes_.reset();
    entries_.clear();
}

bool ZipReader::OpenFile(const std::string& path, std::string& error) {
    Close();
    int code = 0;
    archive_ = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive_) {
        error = "cannot open package " + path + ": " + ZipErrorText(code);
        return false;
    }
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    // An unknown size is passed as 0, which Index treats as 1 byte, so the whole-archive ratio
    // check becomes stricter rather than being skipped.
    return Index(ec ? 0 : static_cast<uint64_t>(size), error);
}

bool ZipReader::OpenBytes(std::shared_ptr<const Bytes> bytes, std::string& error) {
    Close();
    if (!bytes || bytes->empty()) {
        error = "package bytes are empty";
        return false;
    }
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* src = zip_source_buffer_create(bytes->data(), bytes->size(), 0, &err);
    if (src) {
        archive_ = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &err);
        // A successful open hands src to the archive; after a failed one it is still ours to free.
        if (!archive_) zip_source_free(src);
    }
    if (!archive_) {
        error = std::string("cannot open package bytes: ") + zip_error_strerror(&err);
        zip_error_fini(&err);
        return false;
    }
    zip_error_fini(&err);
    // Keeps the buffer alive for as long as the archive reads from it.
    bytes_ = std::move(bytes);
    return Index(bytes_->size(), error);
}

bool ZipReader::Index(uint64_t archiveSize, std::string& error) {
    zip_int64_t count = zip_get_num_entries(archive_, 0);
    uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive_, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
            error = "cannot read entry " + std::to_string(i) + ": " + zip_strerror(archive_);
            Close();
            return false;
        }
        // Copied because st.name points into the archive, which Close discards.
        std::string name = st.name;
        if (!name.empty() && name.back() == '/') continue;  // a folder entry carries no data
        if (const char* problem = AssetPathProblem(name); *problem) {
            error = "refused entry name \"" + name + "\": " + problem;
            Close();
            return false;
        }
        const auto refuse = [&](const std::string& why) {
            error = "entry \"" + name + "\" " + why;
            Close();
            return false;
        };
        if (st.size > limits_.maxEntrySize)
            return refuse("declares " + std::to_string(st.size) + " bytes, more than the " +
                          std::to_string(limits_.maxEntrySize) + " an entry may hold");
        // The entry limit is tested first, so with the default limits each step adds at most 64
        // MiB to a total of at most 256 MiB, and the sum cannot wrap.
        if ((total += st.size) > limits_.maxTotalSize)
            return refuse("takes the package past the " + std::to_string(limits_.maxTotalSize) + " bytes it may inflate to");
        // The division drops the remainder: 100,000 bytes from 499 stored gives 200 and passes,
        // 100,500 from 500 gives 201 and is refused. The max avoids dividing by zero.
        if (st.size > limits_.ratioFloor && st.size / std::max<uint64_t>(st.comp_size, 1) > limits_.maxRatio)
            return refuse("declares " + std::to_string(st.size) + " bytes from " + std::to_string(st.comp_size) +
                          " stored, more than " + std::to_string(limits_.maxRatio) + ":1");
        // Catches many entries that each stay under the floor. With entries of 60,000 bytes in a
        // 6,000-byte file, the 20th brings the ratio to exactly 200 and the 21st, at 210, is
        // refused.
        if (total > limits_.ratioFloor && total / std::max<uint64_t>(archiveSize, 1) > limits_.maxRatio)
            return refuse("takes the package to " + std::to_string(total) + " bytes from a " + std::to_string(archiveSize) +
                          "-byte file, more than " + std::to_string(limits_.maxRatio) + ":1");
        // The libzip index is stored because skipped folders make it differ from the position in
        // this list.
        entries_.push_back({std::move(name), st.size, st.comp_size, static_cast<uint64_t>(i)});
    }
    return true;
}

bool ZipReader::Read(const ZipEntry& entry, Bytes& out, std::string& error) const {
    out.clear();
    zip_file_t* file = zip_fopen_index(archive_, entry.index, 0);
    if (!file) {
        error = "cannot open entry \"" + entry.name + "\": " + zip_strerror(archive_);
        return false;
    }
    // Inflate chunk by chunk into what was produced so far: the declared size is only a claim.
    // One read past the declared size must hit the end: libzip checks the CRC there, and an entry
    // that inflates to more than it declared is damaged.
    constexpr std::size_t kChunk = 256 * 1024;
    out.reserve(static_cast<std::size_t>(std::min<uint64_t>(entry.size, kChunk)));
    uint64_t got = 0;
    bool failed = false;
    // For 10 declared bytes the first pass asks for 11 and gets 10, and the second asks for 1 and
    // must get 0. An empty entry also gets its one read. The loop condition keeps the subtraction
    // from wrapping, and got ends at most one past the declared size.
    while (got <= entry.size) {
        const std::size_t want = static_cast<std::size_t>(std::min<uint64_t>(entry.size - got + 1, kChunk));
        out.resize(static_cast<std::size_t>(got) + want);
        const zip_int64_t n = zip_fread(file, out.data() + got, want);
        if (n < 0) {
            failed = true;
            break;
        }
        got += static_cast<uint64_t>(n);
        if (n == 0) break;
    }
    // Drops the unused tail of the last chunk and any byte beyond the declared size.
    out.resize(static_cast<std::size_t>(std::min<uint64_t>(got, entry.size)));
    const bool ok = !failed && got == entry.size;
    if (failed) {
        // The error text belongs to the open file, so it is read before zip_fclose.
        error = "damaged entry \"" + entry.name + "\": " + zip_file_strerror(file);
    } else if (got < entry.size) {
        error = "damaged entry \"" + entry.name + "\": ends after " + std::to_string(got) + " of the " +
                std::to_string(entry.size) + " bytes it declares";
    } else if (got > entry.size) {
        error = "damaged entry \"" + entry.name + "\": inflates to more than the " + std::to_string(entry.size) +
                " bytes it declares";
    }
    zip_fclose(file);
    if (!ok) out.clear();
    return ok;
}

}  // namespace engine
