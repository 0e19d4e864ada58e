/*
 * Checks package bytes against an expected size and hash, either between a finished download and
 * the disk or when a staged file is read again. Both ways run as a BackgroundJob and share one
 * check, whose text becomes the job's error.
 */
#include "src/update/package_staging.h"

#include <filesystem>

#include "engine/assets/file_bytes.h"
#include "src/packages/content_install.h"
#include "src/packages/content_signature.h"

namespace zintra {

std::string PackageStaging::Check(const std::uint8_t* bytes, std::size_t size, const ExpectedFile& expected) {
    // The cheap size test spares the hashing. A default ExpectedFile has size -1, which no real
    // length equals, so it is refused here.
    if (static_cast<std::int64_t>(size) != expected.size)
        return "size " + std::to_string(size) + " instead of " + std::to_string(expected.size);
    const std::string hash = ContentSignature::Sha256Hex(bytes, size);
    if (hash != expected.hash) return "SHA-256 " + hash + " instead of " + expected.hash;
    return {};
}

std::shared_ptr<BackgroundJob> PackageStaging::Stage(std::string name, std::shared_ptr<const WebFetch> fetch,
                                                     ExpectedFile expected, std::string path) {
    return BackgroundJob::Run(std::move(name), [fetch = std::move(fetch), expected = std::move(expected),
                                                path = std::move(path)] {
        // The fetch must be finished by now; `bytes` only refers to its body, which the captured
        // shared_ptr keeps alive.
        const engine::Bytes& bytes = fetch->dataWhenDone();
        std::string error = Check(bytes.data(), bytes.size(), expected);
        if (error.empty()) ContentInstall::WriteFile(path, bytes.data(), bytes.size(), false, error);
        return error;
    });
}

std::shared_ptr<BackgroundJob> PackageStaging::Verify(std::string name, ExpectedFile expected, std::string path) {
    return BackgroundJob::Run(std::move(name), [expected = std::move(expected), path = std::move(path)] {
        std::error_code ec;
        std::string error = "not staged";
        if (std::filesystem::is_regular_file(path, ec)) {
            const auto data = engine::ReadFileBytes(path);
            error = !data ? "cannot read the staged file" : Check(data->data(), data->size(), expected);
        }
        // Also runs for a missing file, where remove finds nothing; the error_code form keeps it
        // from throwing.
        if (!error.empty()) std::filesystem::remove(path, ec);
        return error;
    });
}

}  // namespace zintra
