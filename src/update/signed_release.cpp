/*
 * Checks a downloaded release in order: the version list's signature, then one signature over a
 * statement built from configuration, manifest line and list, then the form of the manifest line.
 * The same parser later supplies the manifest package's hash and size.
 */
#include "src/update/signed_release.h"

#include <charconv>

#include "engine/packages/ed25519.h"
#include "src/packages/asset_bundle_config.h"
#include "src/packages/content_signature.h"

namespace zintra {
namespace {

std::span<const std::uint8_t> BytesOf(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

}  // namespace

ExpectedFile SignedRelease::Manifest() const {
    std::string_view line(manifestText);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    // For `name|hash|size`, a and b are the two bars. Without a first bar the second search starts
    // at npos and finds nothing either.
    const auto a = line.find('|'), b = line.find('|', a == std::string_view::npos ? a : a + 1);
    if (a == std::string_view::npos || b == std::string_view::npos || line.substr(0, a) != AssetBundleConfig::ManifestBundleName)
        return {};
    ExpectedFile f;
    f.hash = std::string(line.substr(a + 1, b - a - 1));
    const auto sizeText = line.substr(b + 1);
    std::int64_t size = -1;
    const auto [end, ec] = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size);
    // A hash that is not 64 characters long, or a size with anything after its digits, gives -1,
    // which Check reports as unreadable.
    f.size = (ec == std::errc() && end == sizeText.data() + sizeText.size() && f.hash.size() == 64) ? size : -1;
    return f;
}

std::string SignedRelease::Check(const std::string& publicKeyHex) const {
    if (versionsText.empty()) return "the server's version list is empty or missing";
    if (!engine::VerifyEd25519Hex(publicKeyHex, BytesOf(versionsText), versionsSignature))
        return "the signature of the server's version list is not valid";
    const auto statement = ContentSignature::ReleaseStatement(configText, manifestText, versionsText);
    if (!engine::VerifyEd25519Hex(publicKeyHex, statement, releaseSignature))
        return "the signature of the server's version configuration is not valid";
    if (Manifest().size < 0) return "the manifest package's line cannot be read";
    return {};
}

}  // namespace zintra
