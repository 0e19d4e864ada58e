#pragma once
// What the content build signs and the updater checks. Two signatures travel with each content
// build, both Ed25519 under the build's content key:
//   versions.bytes.sig        the exact bytes of versions.bytes;
//   version_config.bytes.sig  one statement binding the whole release together: the version
//                             configuration, the manifest package's line and the version list
//                             (ReleaseStatement), so that no part of one release can be mixed
//                             with a part of another.
// The manifest package is not in versions.bytes (its format leaves it out), so its line
// ("AssetBundles|sha256|size") travels in manifest_version.bytes, covered by the statement.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zintra {

struct ContentSignature {
    static constexpr const char* SignatureSuffix = ".sig";
    static constexpr const char* ManifestVersionFileName = "manifest_version.bytes";

    // "zintra-release-1\n" + config + "\n" + manifestLine + "\n" + versions: each part's bytes as
    // they are in their files (a trailing line end of manifestLine is dropped first).
    static std::vector<std::uint8_t> ReleaseStatement(std::string_view config, std::string_view manifestLine,
                                                      std::string_view versions);
    // SHA-256 of the bytes as 64 lower-case hexadecimal digits.
    static std::string Sha256Hex(const void* data, std::size_t size);
};

}  // namespace zintra
