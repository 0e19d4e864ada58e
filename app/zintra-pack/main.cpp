// zintra-pack CONTENT OUT --key PRIVATE_KEY.pem   builds the packages and version files
// zintra-pack --generate-key DIR [--if-missing | --force]   writes a signing key pair to DIR
#include <CLI/CLI.hpp>

#include "app/usage_exit.h"

#include <filesystem>
#include <fstream>
#include <iostream>

#include "tools/pack/content_build.h"
#include "engine/packages/ed25519.h"

namespace {

// DIR/content-signing.pem (private, owner-only), DIR/content-signing.pub.pem and
// DIR/content-signing.pub.hex: the raw public key in the form the client's build settings carry.
int GenerateKeys(const std::filesystem::path& dir, bool ifMissing, bool force) {
    const auto priv = dir / "content-signing.pem", pub = dir / "content-signing.pub.pem",
               hex = dir / "content-signing.pub.hex";
    // With an error code the call does not throw. A folder that could not be made shows up when
    // writing into it fails.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::string error;
    // Half a pair matters: with just the private file there, havePair is false and haveAny true,
    // so --if-missing is refused as well and only --force goes on.
    const bool havePair = std::filesystem::exists(priv) && std::filesystem::exists(pub);
    const bool haveAny = havePair || std::filesystem::exists(priv) || std::filesystem::exists(pub);
    // A studio's content-signing key replaced by accident cannot be had back, and the clients
    // built with its public half would refuse every release signed with the new one.
    if (haveAny && !force && !(ifMissing && havePair)) {
        std::cerr << "zintra-pack: " << dir.string()
                  << " already holds a content-signing key; it is kept (--force replaces it, --if-missing keeps it "
                     "quietly)\n";
        return 1;
    }
    // A complete pair is kept whenever --if-missing is given, even next to --force.
    if (!(ifMissing && havePair)) {
        if (!engine::GenerateEd25519KeyPair(priv.string(), pub.string(), error)) {
            std::cerr << "zintra-pack: " << error << "\n";
            return 1;
        }
        std::cout << "wrote " << priv.string() << " and its public key\n";
    }
    std::string publicHex;
    // The hex form is read back from the public PEM file, for a kept pair as well as a new one.
    // Running with --if-missing therefore restores a lost content-signing.pub.hex without touching
    // the keys.
    if (!engine::Ed25519PublicKeyHex(pub.string(), publicHex, error)) {
        std::cerr << "zintra-pack: " << error << "\n";
        return 1;
    }
    std::ofstream out(hex, std::ios::trunc);
    out << publicHex << "\n";
    // Closed before the test because the text may sit in the stream's buffer until then; a full
    // disk would otherwise go unnoticed.
    out.close();
    if (!out) {
        std::cerr << "zintra-pack: cannot write " << hex.string() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

// Two separate jobs share this command line: writing a key pair, or building the content.
// Arguments that are missing or malformed exit with 2, and a job that fails exits with 1.
int main(int argc, char** argv) {
    CLI::App app{"Builds the game's content into resource packages, the asset path map, the manifest and "
                 "the signed version list."};
    zintra::pack::ContentBuildOptions options;
    std::string keyDir;
    bool ifMissing = false, force = false;
    app.add_option("content", options.content, "content folder (the package source folder)");
    app.add_option("out", options.out, "output folder: receives streaming/AssetBundles and server/AssetBundles");
    app.add_option("--key", options.key, "Ed25519 private key (PEM) that signs versions.bytes");
    app.add_option("--build-number", options.buildNumber, "build number written to version_config.bytes");
    app.add_option("--protocol", options.protocolVersion, "server protocol version written to version_config.bytes");
    app.add_option("--app-version", options.appVersion, "content version (three dot-separated numbers)");
    app.add_option("--channel", options.channel, "distribution channel written to version_config.bytes");
    app.add_option("--content-server-url", options.contentServerUrl,
                   "base URL of a test content server, written to streaming/AssetBundles/AssetBundleServerUrl.txt "
                   "(must end in \"/\"; a development build downloads from URL + \"AssetBundles/\" + name)")
        ->check([](const std::string& url) -> std::string {
            // The validator's returned text is the error message, and an empty one accepts the
            // value. Names are appended directly, so a base ending in "cdn" would give
            // "cdnAssetBundles/". The empty test must come first, as back() on an empty string is
            // undefined.
            if (url.empty() || url.back() != '/') return "the URL must end in \"/\"";
            // The slash test looks at the last character alone, so a line break further in needs
            // its own test.
            if (url.find_first_of("\r\n") != std::string::npos) return "the URL must be one line";
            return {};
        });
    app.add_option("--generate-key", keyDir,
                   "write a new key pair (content-signing.pem, content-signing.pub.pem and the public key in hex, content-signing.pub.hex) to this folder and stop");
    app.add_flag("--if-missing", ifMissing, "with --generate-key: keep a pair that is there already");
    app.add_flag("--force", force, "with --generate-key: replace a key that is there already");
    ZINTRA_CLI_PARSE(app, argc, argv);

    // Key generation comes before the check on the build arguments, so it works without them, and
    // any that were given are ignored.
    if (!keyDir.empty()) return GenerateKeys(keyDir, ifMissing, force);
    // These three are not marked required() in the parser, since that would make --generate-key
    // demand them too.
    if (options.content.empty() || options.out.empty() || options.key.empty()) {
        std::cerr << "zintra-pack: usage: zintra-pack CONTENT OUT --key PRIVATE_KEY.pem\n";
        return 2;
    }
    // Progress lines go to standard output as the build reports them; errors go to standard error
    // below.
    const auto result = zintra::pack::BuildContent(options, [](std::string_view line) { std::cout << line << "\n"; });
    if (!result.ok()) {
        std::cerr << "zintra-pack: " << result.error << "\n";
        return 1;
    }
    std::cout << "built " << result.packages.size() << " packages into " << options.out.string() << "\n";
    return 0;
}
