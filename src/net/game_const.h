#pragma once
// GameConst: the build constants of the server clients and the outside services, and the two
// switches that choose between live and test values (TEST) and turn on diagnostic behaviour
// (DEBUG). Values come from the build settings; nothing in the native code changes the switches,
// the scripts may set them at start-up, before the first request. Main thread only (the switches
// are plain flags).
#include <sys/socket.h>

#include <string>
#include <string_view>

#include "src/net/build_settings.h"

// The socket headers define AF_KEY as an address family, which would turn the constant of that
// name below into a number wherever both are seen. The game never opens key-management sockets.
#undef AF_KEY

namespace zintra {

class GameConst {
public:
    static inline bool DEBUG = BuildSettings::Get().debug;
    static inline bool TEST = BuildSettings::Get().test;

    // Chosen by TEST.
    // A game server named at run time instead of the build's (a test's own server on a free
    // port, zintra --server-url in a development client); empty: the build's. A development
    // build's content updates come from it too, instead of the shipped AssetBundleServerUrl.txt.
    static inline std::string serverUrlOverride;
    static std::string_view SERVER_URL() {
        return serverUrlOverride.empty() ? S().serverUrl.Pick(TEST) : std::string_view(serverUrlOverride);
    }
    static std::string_view PAYCENTER_KEY() { return S().paycenterKey.Pick(TEST); }
    static std::string_view PAYCENTER_SECRET() { return S().paycenterSecret.Pick(TEST); }
    static std::string_view THINKING_ID() { return S().thinkingId.Pick(TEST); }

    // The same in both modes.
    static std::string_view SERVER_KEY() { return S().serverKey; }
    static std::string_view ADMIN_URL() { return S().adminUrl; }
    static std::string_view ADMIN_KEY() { return S().adminKey; }
    static std::string_view ADMIN_SECRET() { return S().adminSecret; }
    static std::string_view BUGLY_ID() { return S().buglyId; }
    static std::string_view ONESIGNAL_ID() { return S().oneSignalId; }
    static std::string_view AF_KEY() { return S().afKey; }

    // Application identity and the other build settings the shell reads.
    static std::string_view BUNDLE_ID() { return S().bundleId; }
    static std::string_view PRODUCT_NAME() { return S().productName; }
    static std::string_view PRODUCT_FALLBACK_WORD() { return S().productFallbackWord; }
    static std::string_view COMPANY_CODE() { return S().companyCode; }
    static std::string_view HOTFIX_MAIN_MODULE() { return S().hotfixMainModule; }
    static std::string_view DEBUG_BUILD_VER() { return S().debugBuildVer; }
    static std::string_view CONTENT_VERSION_PUBLIC_KEY() { return S().contentVersionPublicKey; }
    static std::uint64_t SCRIPT_MEMORY_LIMIT() { return S().scriptMemoryLimit; }
    static std::uint64_t PICTURE_SIZE_LIMIT() { return S().pictureSizeLimit; }

private:
    static const BuildSettings& S() { return BuildSettings::Get(); }
};

}  // namespace zintra
