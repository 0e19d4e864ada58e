/*
 * Compares package files with their expected size and SHA-256 on a loading thread and deletes
 * those that do not match. Both jobs share one checker: staging a download goes on to rename the
 * checked file to its final name, while verifying leaves a matching file where it is. The outcome
 * travels as the job's error text, empty on success.
 */
#include "src/update/package_staging.h"

#include <openssl/evp.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "engine/core/hex.h"

namespace zintra {

namespace {

// The size and SHA-256 of the file at `path`, read in pieces: "" when they are `expected`.
std::string CheckFile(const std::string& path, const ExpectedFile& expected) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot read " + path;
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> sha(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!sha || EVP_DigestInit_ex(sha.get(), EVP_sha256(), nullptr) != 1) return "no SHA-256";
    std::vector<char> buffer(1 << 16);
    std::int64_t size = 0;
    // The last piece is usually short: read() then fails while gcount() is still above zero, so
    // that piece is hashed before the loop ends.
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
        EVP_DigestUpdate(sha.get(), buffer.data(), static_cast<std::size_t>(in.gcount()));
        size += in.gcount();
        if (size > expected.size) break;
    }
    if (in.bad()) return "cannot read " + path;
    // The default expected size of −1 matches no file, so a package without a known size fails
    // here.
    if (size != expected.size) return "size " + std::to_string(size) + " instead of " + std::to_string(expected.size);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(sha.get(), digest, &length);
    const std::string hash = engine::HexString(digest, length);
    if (hash != expected.hash) return "SHA-256 " + hash + " instead of " + expected.hash;
    return {};
}

}  // namespace

std::shared_ptr<BackgroundJob> PackageStaging::StageFile(std::string name, ExpectedFile expected, std::string path) {
    // Captures are initialised in the order written: the download name must be built before `path`
    // is moved from.
    return BackgroundJob::Run(std::move(name), [download = DownloadPath(path), expected = std::move(expected),
                                                path = std::move(path)] {
        std::string error = CheckFile(download, expected);
        std::error_code ec;
        if (error.empty()) {
            std::filesystem::rename(download, path, ec);
            if (ec) error = "cannot rename " + download + ": " + ec.message();
        }
        if (!error.empty()) std::filesystem::remove(download, ec);
        return error;
    });
}

std::shared_ptr<BackgroundJob> PackageStaging::Verify(std::string name, ExpectedFile expected, std::string path) {
    return BackgroundJob::Run(std::move(name), [expected = std::move(expected), path = std::move(path)] {
        std::error_code ec;
        // Remains the result when `path` is no regular file.
        std::string error = "not staged";
        if (std::filesystem::is_regular_file(path, ec)) error = CheckFile(path, expected);
        if (!error.empty()) std::filesystem::remove(path, ec);
        return error;
    });
}

}  // namespace zintra
