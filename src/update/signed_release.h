#pragma once
// The server's release as the updater trusts it: the version configuration, the version list and
// the manifest package's line, with their two signatures (see content_signature.h). Trusted only
// when both signatures are valid under the build's content key.
#include <cstdint>
#include <string>
#include <vector>

#include "src/update/package_staging.h"

namespace zintra {

struct SignedRelease {
    std::string configText;    // version_config.bytes as served
    std::string versionsText;  // versions.bytes as served
    std::string manifestText;  // manifest_version.bytes as served
    std::vector<std::uint8_t> versionsSignature;
    std::vector<std::uint8_t> releaseSignature;

    // "" when both signatures hold under `publicKeyHex` (64 hex digits) and the manifest line is
    // well-formed; else the reason.
    std::string Check(const std::string& publicKeyHex) const;
    // The manifest package's expected file; size −1 when the line cannot be read.
    ExpectedFile Manifest() const;
};

}  // namespace zintra
