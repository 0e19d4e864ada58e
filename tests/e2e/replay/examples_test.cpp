// The sample rounds under docs/examples are what an operator tries first: each must get the verdict
// the guide promises, and each must still be what the round's own code makes from its scenario, so
// that a change of the round cannot leave the guide showing records no client could send.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/program_run.h"
#include "tools/sim/round_runner.h"
#include "tools/sim/scenario.h"
#include "tools/sim/verify_file.h"

namespace zintra {
namespace {

const std::filesystem::path kExamples = ZINTRA_EXAMPLES_DIR;

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

nlohmann::ordered_json ReadJson(const std::string& name) { return nlohmann::ordered_json::parse(ReadText(kExamples / name)); }

// What zintra-sim --verify-file writes for the scenario beside the example.
nlohmann::ordered_json RecordFromScenario(const std::string& scenarioName) {
    const std::string text = ReadText(kExamples / scenarioName);
    sim::Scenario scenario;
    std::string problem;
    EXPECT_TRUE(sim::ParseScenarioText(text, scenario, problem)) << problem;
    std::string report, gameVideo;
    EXPECT_TRUE(sim::RunScenario(scenario, report, problem, &gameVideo)) << problem;
    return sim::VerifyRecord(text, gameVideo);
}

TEST(Examples, EachSampleRoundGetsTheVerdictTheGuideGives) {
    struct Case { const char* file; int exit; const char* verdict; const char* reason; };
    const Case cases[] = {
        {"round-valid.json", 0, "valid", ""},
        {"round-suspicious.json", 1, "suspicious", "action 0: no aim from the shooter lands in cell 0 (row 0, column 0)"},
        {"round-invalid.json", 1, "invalid", "action 4: 40 points recorded, 30 computed"},
    };
    for (const Case& c : cases) {
        const test::ProgramOutcome run =
            test::RunProgram(std::string("'") + ZINTRA_VERIFY_PROGRAM + "' '" + (kExamples / c.file).string() + "'");
        EXPECT_EQ(run.exit, c.exit) << c.file << ": " << run.out;
        const nlohmann::json verdict = nlohmann::json::parse(run.out, nullptr, false);
        ASSERT_TRUE(verdict.is_object()) << c.file << ": " << run.out;
        EXPECT_EQ(verdict["verdict"], c.verdict) << c.file;
        EXPECT_EQ(verdict["reason"], c.reason) << c.file;
    }
}

TEST(Examples, TheSampleRoundsAreWhatTheRoundsOwnCodeMakes) {
    EXPECT_EQ(ReadJson("round-valid.json"), RecordFromScenario("scenario-valid.json"))
        << "regenerate with: zintra-sim docs/examples/scenario-valid.json --verify-file docs/examples/round-valid.json";
    EXPECT_EQ(ReadJson("round-suspicious.json"), RecordFromScenario("scenario-suspicious.json"))
        << "regenerate with: zintra-sim docs/examples/scenario-suspicious.json --verify-file "
           "docs/examples/round-suspicious.json";

    // The invalid sample is the valid one with one edit: ten points more on the first scoring shot.
    nlohmann::ordered_json edited = ReadJson("round-valid.json");
    nlohmann::ordered_json video = nlohmann::ordered_json::parse(edited["gameVideo"].get<std::string>());
    video["actions"][4][3] = video["actions"][4][3].get<int>() + 10;
    edited["gameVideo"] = video.dump();
    EXPECT_EQ(ReadJson("round-invalid.json"), edited);
}

}  // namespace
}  // namespace zintra
