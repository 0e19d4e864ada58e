#pragma once
// One package's way into the staging folder P/"Temp", off the main thread: the downloaded bytes
// are checked against the signed list (size, then SHA-256) and only then written there, durably
// (a ".part" file flushed and renamed). Or, for a package staged by an earlier run, the staged
// file is hashed again. A mismatch or a write error (a full disk, a folder that cannot be made)
// is the job's error, and no file of it stays behind.
//
// Threads: the job runs on a loading thread; the main thread polls IsDone (a waitable) and then
// reads error(). The object is shared by both until the job ends.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/task.h"

namespace zintra {

struct ExpectedFile {
    std::string hash;        // SHA-256, lower-case hex, as the signed list writes it
    std::int64_t size = -1;  // bytes
};

class PackageStaging final : public engine::Waitable {
public:
    // Checks `bytes` and writes them to `path` (a file below the staging folder).
    static std::shared_ptr<PackageStaging> Stage(std::string name, std::vector<std::uint8_t> bytes, ExpectedFile expected,
                                                 std::string path);
    // Hashes the file at `path`; a file that does not match is deleted.
    static std::shared_ptr<PackageStaging> Verify(std::string name, ExpectedFile expected, std::string path);

    bool IsDone() const override { return done_.load(std::memory_order_acquire); }
    // Once done: "" when the file is staged and matches.
    const std::string& error() const { return error_; }
    const std::string& name() const { return name_; }

    // The check itself, on any thread: "" when `bytes` are `expected`, else why not.
    static std::string Check(const std::uint8_t* bytes, std::size_t size, const ExpectedFile& expected);

private:
    void Finish(std::string error);

    std::string name_;
    std::string error_;  // written by the job before done_ is set
    std::atomic<bool> done_{false};
};

}  // namespace zintra
