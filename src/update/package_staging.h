#pragma once
// One package's way into the staging folder P/"Temp", as a background job: the file the download
// streamed into (stopped at the signed size) is checked against the signed list (size, then
// SHA-256) and only then renamed to its staged name (the install flushes everything before it
// commits). Or, for a package staged by an earlier run, the staged file is hashed again. Either
// way the file is read in pieces, never whole. A mismatch or a write error (a full disk, a folder
// that cannot be made) is the job's error, and no file of it stays behind.
#include <cstdint>
#include <memory>
#include <string>

#include "src/update/background_job.h"

namespace zintra {

struct ExpectedFile {
    std::string hash;        // SHA-256, lower-case hex, as the signed list writes it
    std::int64_t size = -1;  // bytes
};

struct PackageStaging {
    // What a package staged at `path` is called while it arrives: beside it, with a suffix.
    static std::string DownloadPath(const std::string& path) { return path + ".download"; }
    // Checks the downloaded file (DownloadPath(path)) and renames it to `path`; a file that does
    // not match is deleted.
    static std::shared_ptr<BackgroundJob> StageFile(std::string name, ExpectedFile expected, std::string path);
    // Hashes the file at `path`; a file that does not match is deleted.
    static std::shared_ptr<BackgroundJob> Verify(std::string name, ExpectedFile expected, std::string path);
};

}  // namespace zintra
