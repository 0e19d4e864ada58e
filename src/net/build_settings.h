#pragma once
// The build settings of this build: server addresses, signing keys, service identifiers and the
// application's identity. The values come from the settings file chosen when the build is
// configured (ZINTRA_BUILD_SETTINGS; the repository holds only a development file) and are
// compiled into a generated source in the build tree, checked for form when configured.
//
// Everything here is constant for the life of the process and safe to read from any thread.
// Code of the system reads these through GameConst; this plain view is for tools and tests.
#include <cstdint>
#include <string_view>

namespace zintra {

// A value with a live and a test form, chosen by GameConst::TEST.
struct LiveTestValue {
    std::string_view live;
    std::string_view test;
    std::string_view Pick(bool useTest) const { return useTest ? test : live; }
};

struct BuildSettings {
    bool debug = false;  // initial value of GameConst::DEBUG
    bool test = false;   // initial value of GameConst::TEST

    LiveTestValue serverUrl;        // game server base URL, path ending in "/api/"
    std::string_view serverKey;     // game server signing key
    LiveTestValue paycenterKey;     // payment-centre app key
    LiveTestValue paycenterSecret;  // payment-centre secret
    std::string_view adminUrl;      // admin backend base URL, path "/"
    std::string_view adminKey;
    std::string_view adminSecret;
    std::string_view buglyId;      // crash-report app id
    std::string_view oneSignalId;  // push app id
    std::string_view afKey;        // attribution developer key
    LiveTestValue thinkingId;      // analytics app id

    std::string_view bundleId;             // application bundle identifier
    std::string_view productName;          // display name
    std::string_view productFallbackWord;  // lower-case word used before a channel exists
    std::string_view companyCode;          // the maker's short company code
    std::string_view hotfixMainModule;     // "<Name>.HotfixMain"
    std::string_view debugBuildVer;        // build tag written by the logger
    std::uint64_t scriptMemoryLimit = 0;  // bytes the script environment may allocate
    std::uint64_t pictureSizeLimit = 0;   // bytes of the largest picture downloaded from a URL
    std::string_view contentVersionPublicKey;  // Ed25519 public key of the version list, hex

    std::string_view sourceName;  // file name (no folder) of the settings file used

    static const BuildSettings& Get();
};

}  // namespace zintra
