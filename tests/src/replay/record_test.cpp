/*
 * Feeds JSON text to ParseReplayFile and checks either the ReplayRecord it fills or the exact
 * reason it gives for refusing. The helpers build that text in layers: kSeeds supplies the members
 * shared by nearly all inputs, File puts a game video beside them, and Quoted turns a video into a
 * JSON string. Expected reasons are compared as whole strings, so a change of wording in the
 * parser breaks these tests as surely as a change of rule.
 */
#include <gtest/gtest.h>

#include <string>

#include "src/replay/replay_record.h"

namespace zintra {
namespace {

// A fragment without outer braces or a trailing comma, so that a test can splice further members
// after it; whoever does so must add the comma.
const std::string kSeeds = R"("seeds":{"stage":"11111111111","prepare":"1","bullet":"111"},"colors":5)";

// The video goes in verbatim, so a caller can pass an object, a quoted string or something of the
// wrong type such as 7.
std::string File(const std::string& video) { return "{" + kSeeds + ",\"gameVideo\":" + video + "}"; }
// Escapes double quotes only, so {"a":1} becomes "{\"a\":1}". Text with a backslash or a control
// character would need more escaping than this.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) out += c == '"' ? std::string("\\\"") : std::string(1, c);
    return out + "\"";
}

TEST(ReplayFile, ReadsTheRecordAsTextOrAsAnObject) {
    // An action reads [elapsed frames, bullet, cell, points], and remain reads [frames left,
    // board]. The values within an action differ, so a mix-up of two positions shows.
    const std::string video = R"({"actions":[[100,0,11,570],[160,1,12,0]],"remain":[7099,"1888"]})";
    for (const std::string& form : {Quoted(video), video}) {
        ReplayRecord rec;
        std::string problem;
        ASSERT_TRUE(ParseReplayFile(File(form), rec, problem)) << problem;
        ASSERT_EQ(rec.actions.size(), 2u);
        EXPECT_EQ(rec.actions[1].elapsedFrames, 160);
        EXPECT_EQ(rec.actions[1].bullet, 1);
        EXPECT_EQ(rec.actions[1].cell, 12);
        EXPECT_EQ(rec.actions[0].points, 570);
        EXPECT_EQ(rec.remainFrames, 7099);
        EXPECT_EQ(rec.remainBoard, "1888");
        EXPECT_EQ(rec.setup.stage, "11111111111");
        EXPECT_EQ(rec.setup.colors, 5);
    }
    // A fresh record, so that nothing read by the loop above can satisfy the checks below. Here
    // the optional settings and scene members are present, and whole JSON numbers must be accepted
    // for float fields.
    ReplayRecord rec;
    std::string problem;
    ASSERT_TRUE(ParseReplayFile(
        "{" + kSeeds + R"(,"settings":{"maxRowCount":12,"timeCountdownMaxNum":90},"scene":{"borderNum_left":-400},)"
                       R"("gameVideo":{"actions":[],"remain":[5400,""]}})",
        rec, problem))
        << problem;
    EXPECT_EQ(rec.setup.settings.maxRowCount, 12);
    EXPECT_EQ(rec.setup.settings.timeCountdownMaxNum, 90.0f);
    EXPECT_EQ(rec.setup.scene.borderNum_left, -400.0f);
}

TEST(ReplayFile, LivesAtTheStartDefaultToFourAndMayStandBesideTheSettings) {
    const std::string video = R"("gameVideo":{"actions":[],"remain":[7200,""]})";
    struct Case {
        // Spliced in just before the video, so a non-empty value has to end with its own comma.
        std::string members;
        // Zero can serve as the marker because a life count of 0 is itself refused, as the last
        // case shows. Lives given in both places must agree: 3 and 3 pass, 3 and 2 do not.
        int lives;  // 0: refused
    } cases[] = {
        {"", 4},
        {R"("lifeNum":2,)", 2},
        {R"("settings":{"lifeNum":3},)", 3},
        {R"("settings":{"lifeNum":3},"lifeNum":3,)", 3},
        {R"("settings":{"lifeNum":3},"lifeNum":2,)", 0},
        {R"("lifeNum":0,)", 0},
    };
    for (const Case& c : cases) {
        ReplayRecord rec;
        std::string problem;
        const bool parsed = ParseReplayFile("{" + kSeeds + "," + c.members + video + "}", rec, problem);
        EXPECT_EQ(parsed, c.lives != 0) << c.members;
        if (parsed) {
            EXPECT_EQ(rec.setup.settings.lifeNum, c.lives) << c.members;
        }
    }
}

TEST(ReplayFile, MalformedAndHostileFilesAreRefusedWithAReason) {
    struct Case {
        // Numbers are refused rather than converted: 2.5 is not cut to 2, and 4294967296 (2 to the
        // 32nd) must not wrap to 0 in 32 bits. A quoted "{" leaves the outer file valid, so its
        // reason has to name gameVideo and not the file.
        std::string text, reason;
    } cases[] = {
        {"", "the file is not valid JSON"},
        {"[1]", "the file must be a JSON object"},
        {R"({"colors":5,"gameVideo":""})", "file: \"seeds\" is missing"},
        {"{" + kSeeds + "}", "file: \"gameVideo\" is missing"},
        {File("7"), "gameVideo must be an object"},
        {File(Quoted("{")), "gameVideo is not valid JSON"},
        {File(R"({"remain":[0,""]})"), "gameVideo: \"actions\" is missing"},
        {File(R"({"actions":{},"remain":[0,""]})"), "gameVideo.actions must be an array"},
        {File(R"({"actions":[[1,2,3]],"remain":[0,""]})"), "gameVideo.actions[0] must be an array of four whole numbers"},
        {File(R"({"actions":[[1,2,3,"4"]],"remain":[0,""]})"), "gameVideo.actions[0][3] must be a whole number"},
        {File(R"({"actions":[[1,2.5,3,4]],"remain":[0,""]})"), "gameVideo.actions[0][1] must be a whole number"},
        {File(R"({"actions":[[1,2,3,4294967296]],"remain":[0,""]})"),
         "gameVideo.actions[0][3] must be from -2147483648 to 2147483647"},
        {File(R"({"actions":[[1,2,18446744073709551615,4]],"remain":[0,""]})"),
         "gameVideo.actions[0][2] must be from -2147483648 to 2147483647"},
        {File(R"({"actions":[],"remain":[0]})"), "gameVideo.remain must be an array [frames, board]"},
        {File(R"({"actions":[],"remain":[0,7]})"), "gameVideo.remain[1] must be a string"},
        {File(R"({"actions":[],"remain":[null,""]})"), "gameVideo.remain[0] must be a whole number"},
        {"{" + kSeeds + R"(,"settings":{"maxRowCount":61},"gameVideo":{"actions":[],"remain":[0,""]}})",
         "settings.maxRowCount must be at most 60 for a replay"},
    };
    for (const Case& c : cases) {
        ReplayRecord rec;
        std::string problem;
        ASSERT_FALSE(ParseReplayFile(c.text, rec, problem)) << c.text;
        EXPECT_EQ(problem, c.reason) << c.text;
    }
}

TEST(ReplayFile, HugeInputIsRefusedBeforeItIsStored) {
    std::string many = R"({"actions":[)";
    // The <= makes one action more than the limit, 20001 against 20000, the smallest count that
    // must be refused.
    for (std::size_t i = 0; i <= kMaxActions; ++i) many += i ? ",[0,0,0,0]" : "[0,0,0,0]";
    many += R"(],"remain":[0,""]})";
    ReplayRecord rec;
    std::string problem;
    EXPECT_FALSE(ParseReplayFile(File(many), rec, problem));
    EXPECT_EQ(problem, "gameVideo.actions holds 20001 actions, more than 20000");
    // The refusal must come before the actions reach the record, not after they have been copied
    // in.
    EXPECT_TRUE(rec.actions.empty());

    // One byte over the limit, and all blanks: if the size were checked after parsing, the reason
    // would be about invalid JSON instead.
    EXPECT_FALSE(ParseReplayFile(std::string(kMaxRecordBytes + 1, ' '), rec, problem));
    EXPECT_EQ(problem, "the file is larger than the largest record allowed");
    // Deep nesting is refused as a wrong shape, without recursion trouble.
    std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // The outermost bracket is the actions array itself, so the parser meets actions[0] as an
    // array with one element and refuses it there.
    EXPECT_FALSE(ParseReplayFile(File(R"({"actions":)" + deep + R"(,"remain":[0,""]})"), rec, problem));
    EXPECT_EQ(problem, "gameVideo.actions[0] must be an array of four whole numbers");
}

}  // namespace
}  // namespace zintra
