#include "engine/packages/zip_reader.h"

#include <zip.h>

#include "engine/assets/asset_path.h"

namespace engine {
namespace {

std::string ZipErrorText(int code) {
    zip_error_t err;
    zip_error_init_with_code(&err, code);
    std::string text = zip_error_strerror(&err);
    zip_error_fini(&err);
    return text;
}

}  // namespace

ZipReader::~ZipReader() { Close(); }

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
    return Index(error);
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
        if (!archive_) zip_source_free(src);
    }
    if (!archive_) {
        error = std::string("cannot open package bytes: ") + zip_error_strerror(&err);
        zip_error_fini(&err);
        return false;
    }
    zip_error_fini(&err);
    bytes_ = std::move(bytes);
    return Index(error);
}

bool ZipReader::Index(std::string& error) {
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
        std::string name = st.name;
        if (!name.empty() && name.back() == '/') continue;  // a folder entry carries no data
        if (const char* problem = AssetPathProblem(name); *problem) {
            error = "refused entry name \"" + name + "\": " + problem;
            Close();
            return false;
        }
        if (st.size > kMaxEntrySize || (total += st.size) > kMaxTotalSize) {
            error = "entry \"" + name + "\" is too large";
            Close();
            return false;
        }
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
    out.resize(entry.size);
    zip_int64_t got = entry.size ? zip_fread(file, out.data(), entry.size) : 0;
    // One more read must hit the end: libzip checks the CRC there, and an entry that inflates
    // to more than it declared is damaged.
    uint8_t extra = 0;
    zip_int64_t tail = got >= 0 ? zip_fread(file, &extra, 1) : -1;
    bool ok = got == static_cast<zip_int64_t>(entry.size) && tail == 0;
    if (!ok) error = "damaged entry \"" + entry.name + "\": " + zip_file_strerror(file);
    zip_fclose(file);
    if (!ok) out.clear();
    return ok;
}

}  // namespace engine
