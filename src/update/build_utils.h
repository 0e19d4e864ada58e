#pragma once
// Version texts of the form "major.minor.patch".
#include <string>

namespace zintra {

class BuildUtils {
public:
    // True when target's (major, minor, patch) is greater than source's, compared in that order.
    // False when either has fewer than three parts, or (reported through Logger::LogError) when
    // one of the first three parts is not a decimal integer.
    static bool CheckIsNewVersion(const std::string& sourceVersion, const std::string& targetVersion);
};

}  // namespace zintra
