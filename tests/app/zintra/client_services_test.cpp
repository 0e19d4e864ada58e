// The client's start-up wiring as the program runs it headless: nothing it is asked to open
// leaves the machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/host/host_actions.h"
#include "engine/host/host_plugin.h"
#include "src/client/client_startup.h"
#include "src/platform/android_ext.h"
#include "src/utils/url_opener.h"

namespace zintra {
namespace {

TEST(ClientServices, AHeadlessClientLogsTheUrlsItIsAskedToOpen) {
    std::vector<std::string> lines;
    // The sink writes into the local vector by reference, so it has to be removed before the
    // vector goes away.
    engine::SetLogSink([&](engine::LogLevel, std::string_view text) { lines.emplace_back(text); });
    client::InstallClientServices(true);
    const bool opened = UrlOpener::Open("https://example.com/page");
    const auto host = engine::HostPlugins::Find(AndroidExt::PLUGIN_CLASS);
    ASSERT_NE(host, nullptr);
    // An empty address still makes a URL, the bare "mailto:" expected below.
    host->CallVoidAction(engine::host_action::OpenEmail, "");
    engine::SetLogSink({});
    // The handler is static state shared by the whole process, so it is cleared for the tests that
    // follow.
    UrlOpener::SetHandler({});

    EXPECT_TRUE(opened);
    const std::vector<std::string> notOpened = {"zintra: headless, not opening https://example.com/page",
                                                "zintra: headless, not opening mailto:"};
    // Looks for each line anywhere in the log, so other start-up messages and their order do not
    // matter.
    for (const std::string& line : notOpened)
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
}

}  // namespace
}  // namespace zintra
