/*
 * Collects named byte buffers in a sorted map, then hands them to libzip in one pass. Add checks a
 * name and stores its buffer; Write lends the buffers to a new archive, and zip_close does the
 * compressing and the output. Write leaves the entries as they were, so it can be called again.
 */
#include "engine/packages/package_writer.h"

#include <zip.h>

#include "engine/assets/asset_path.h"

namespace engine {
namespace {

// The day sits in bits 0 to 4, the month in bits 5 to 8 and the year above them: 0 + 32 + 1 = 33.
constexpr zip_uint16_t kDosDate1980 = (0 << 9) | (1 << 5) | 1;  // year-1980, month, day
constexpr zip_uint32_t kFileMode = 0100644u << 16;               // regular file, rw-r--r--

}  // namespace

bool PackageWriter::Add(const std::string& name, std::vector<uint8_t> bytes, std::string& error) {
    if (const char* problem = AssetPathProblem(name); *problem) {
        error = "refused entry name \"" + name + "\": " + problem;
        return false;
    }
    // On a duplicate the map keeps the first bytes.
    if (!entries_.emplace(name, std::move(bytes)).second) {
        error = "entry \"" + name + "\" added twice";
        return false;
    }
    return true;
}

bool PackageWriter::Write(const std::string& path, std::string& error) const {
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        zip_error_t err;
        zip_error_init_with_code(&err, code);
        error = "cannot create " + path + ": " + zip_error_strerror(&err);
        zip_error_fini(&err);
        return false;
    }
    for (const auto& [name, bytes] : entries_) {
        // The buffers stay owned by this writer until zip_close has read them.
        zip_source_t* src = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        // libzip takes over src only when the add succeeds, so a failed add must free it here.
        zip_int64_t index = src ? zip_file_add(archive, name.c_str(), src, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (src) zip_source_free(src);
            error = "cannot add " + name + ": " + zip_strerror(archive);
            zip_discard(archive);
            return false;
        }
        auto i = static_cast<zip_uint64_t>(index);
        if (zip_set_file_compression(archive, i, ZIP_CM_DEFLATE, 9) != 0 ||
            zip_file_set_dostime(archive, i, 0, kDosDate1980, 0) != 0 ||
            zip_file_set_external_attributes(archive, i, 0, ZIP_OPSYS_UNIX, kFileMode) != 0) {
            error = "cannot set attributes of " + name + ": " + zip_strerror(archive);
            zip_discard(archive);
            return false;
        }
    }
    // A failed zip_close leaves the archive open: its error text is read first, then it is
    // discarded.
    if (zip_close(archive) != 0) {
        error = "cannot write " + path + ": " + zip_strerror(archive);
        zip_discard(archive);
        return false;
    }
    return true;
}

}  // namespace engine
