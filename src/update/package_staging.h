#pragma once
// One package's way into the staging folder P/"Temp", as a background job: the downloaded bytes
// are checked against the signed list (size, then SHA-256) and only then written there (a ".part"
// file renamed into place; the install flushes everything before it commits). Or, for a package
// staged by an earlier run, the staged file is hashed again. A mismatch or a write error (a full
// disk, a folder that cannot be made) is the job's error, and no file of it stays behind.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "src/packages/web_fetch.h"
#include "src/update/background_job.h"

namespace zintra {

struct ExpectedFile {
    std::string hash;        // SHA-256, lower-case hex, as the signed list writes it
    std::int64_t size = -1;  // bytes
};

struct PackageStaging {
    // Checks the body of a finished fetch and writes it to `path` (a file below the staging folder).
    static std::shared_ptr<BackgroundJob> Stage(std::string name, std::shared_ptr<const WebFetch> fetch,
                                                ExpectedFile expected, std::string path);
    // Hashes the file at `path`; a file that does not match is deleted.
    static std::shared_ptr<BackgroundJob> Verify(std::string name, ExpectedFile expected, std::string path);
    // The check itself, on any thread: "" when `bytes` are `expected`, else why not.
    static std::string Check(const std::uint8_t* bytes, std::size_t size, const ExpectedFile& expected);
};

}  // namespace zintra
