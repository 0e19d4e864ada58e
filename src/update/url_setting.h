#pragma once
// The content download base URL: set by the update check, read by the package manager's
// downloads (URL + package name). Keeps its value for the rest of the process. Main thread.
#include <string>

namespace zintra {

struct URLSetting {
    static inline std::string RES_DOWNLOAD_URL;
};

}  // namespace zintra
