#include "src/update/package_staging.h"

#include <filesystem>
#include <fstream>

#include "engine/packages/load_workers.h"
#include "src/packages/content_install.h"
#include "src/packages/content_signature.h"

namespace zintra {

std::string PackageStaging::Check(const std::uint8_t* bytes, std::size_t size, const ExpectedFile& expected) {
    if (static_cast<std::int64_t>(size) != expected.size)
        return "size " + std::to_string(size) + " instead of " + std::to_string(expected.size);
    const std::string hash = ContentSignature::Sha256Hex(bytes, size);
    if (hash != expected.hash) return "SHA-256 " + hash + " instead of " + expected.hash;
    return {};
}

void PackageStaging::Finish(std::string error) {
    error_ = std::move(error);
    done_.store(true, std::memory_order_release);
}

std::shared_ptr<PackageStaging> PackageStaging::Stage(std::string name, std::vector<std::uint8_t> bytes,
                                                      ExpectedFile expected, std::string path) {
    auto job = std::make_shared<PackageStaging>();
    job->name_ = std::move(name);
    engine::RunOnLoadWorker([job, bytes = std::move(bytes), expected = std::move(expected), path = std::move(path)] {
        std::string error = Check(bytes.data(), bytes.size(), expected);
        if (error.empty()) ContentInstall::WriteFileDurably(path, bytes.data(), bytes.size(), error);
        job->Finish(std::move(error));
    });
    return job;
}

std::shared_ptr<PackageStaging> PackageStaging::Verify(std::string name, ExpectedFile expected, std::string path) {
    auto job = std::make_shared<PackageStaging>();
    job->name_ = std::move(name);
    engine::RunOnLoadWorker([job, expected = std::move(expected), path = std::move(path)] {
        std::ifstream in(path, std::ios::binary);
        std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string error = in.bad() || !std::filesystem::exists(path) ? "not staged" : Check(data.data(), data.size(), expected);
        if (!error.empty()) {
            std::error_code ec;
            std::filesystem::remove(path, ec);
        }
        job->Finish(std::move(error));
    });
    return job;
}

}  // namespace zintra
