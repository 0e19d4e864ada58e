// The golden records pin the round's behaviour to constants: a handful of bot and hand-made
// rounds, each with the SHA-256 of its zintra-sim report and the verdict and score that the
// verifier gives its record. Any change that moves a float, a frame or a rule changes a hash
// and fails here, loudly, before it can reach a player or the server's judgement.
//
// When a change is meant to alter the round (a new rule, a deliberate fix), the failure prints
// the new line for expected.json; update it in the same commit and say why in its message.
#include <gtest/gtest.h>

#include <openssl/sha.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tools/sim/round_runner.h"
#include "tools/sim/scenario.h"
#include "engine/core/hex.h"
#include "src/replay/replay_record.h"
#include "src/replay/replay_verifier.h"

namespace zintra::sim {
namespace {

const std::filesystem::path kDir = ZINTRA_GOLDEN_DIR;

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Sha256Hex(const std::string& text) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    return engine::HexString(digest, sizeof digest);
}

struct Observed {
    std::string sha256;
    std::size_t shots = 0;
    int score = 0;
    std::string verdict;
    int verifiedScoreMin = 0, verifiedScoreMax = 0;

    nlohmann::ordered_json ToJson() const {
        return {{"sha256", sha256},     {"shots", shots},
                {"score", score},       {"verdict", verdict},
                {"verifiedScore", {verifiedScoreMin, verifiedScoreMax}}};
    }
};

Observed Observe(const std::string& scenarioText) {
    Observed o;
    Scenario s;
    if (std::string problem; !ParseScenarioText(scenarioText, s, problem)) {
        ADD_FAILURE() << problem;
        return o;
    }
    std::string report, error;
    if (!RunScenario(s, report, error)) {
        ADD_FAILURE() << error;
        return o;
    }
    o.sha256 = Sha256Hex(report);
    const nlohmann::json out = nlohmann::json::parse(report);
    o.score = out["score"].get<int>();

    ReplayRecord record;
    record.setup = s;
    if (std::string problem; !ParseGameVideoText(out["gameVideo"].get<std::string>(), record, problem)) {
        ADD_FAILURE() << problem;
        return o;
    }
    o.shots = record.actions.size();
    ReplayVerifier verifier;
    const VerifyResult verdict = verifier.Verify(record);
    o.verdict = VerdictName(verdict.verdict);
    o.verifiedScoreMin = verdict.score.min;
    o.verifiedScoreMax = verdict.score.max;
    return o;
}

TEST(Golden, EveryRecordedRoundPlaysAndVerifiesExactlyAsPinned) {
    const nlohmann::json expected = nlohmann::json::parse(ReadFile(kDir / "expected.json"));
    std::size_t checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kDir / "scenarios")) {
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        const Observed got = Observe(ReadFile(entry.path()));
        if (!expected.contains(name)) {
            ADD_FAILURE() << "no pinned values; new line: \"" << name << "\": " << got.ToJson().dump();
            continue;
        }
        const nlohmann::json& want = expected[name];
        EXPECT_EQ(got.sha256, want["sha256"].get<std::string>()) << "new line: " << got.ToJson().dump();
        EXPECT_EQ(got.shots, want["shots"].get<std::size_t>());
        EXPECT_EQ(got.score, want["score"].get<int>());
        EXPECT_EQ(got.verdict, want["verdict"].get<std::string>());
        EXPECT_EQ(got.verifiedScoreMin, want["verifiedScore"][0].get<int>());
        EXPECT_EQ(got.verifiedScoreMax, want["verifiedScore"][1].get<int>());
        ++checked;
    }
    EXPECT_EQ(checked, expected.size()) << "expected.json pins a scenario that is not in scenarios/";
}

}  // namespace
}  // namespace zintra::sim
