// zintra-verify as a server runs it: a file in, one JSON line out, the exit code as the verdict.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "src/replay/replay_file.h"
#include "tests/src/replay/bot_records.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace zintra {
namespace {

using Outcome = test::ProgramOutcome;

// `path` is the file argument, or with `fromStdin` the file given on standard input.
Outcome Verify(const std::string& path, const std::string& flags = "", bool fromStdin = false) {
    // The quotes keep a path with spaces as one shell argument. The flags stay unquoted so that
    // "--jsonl --jobs 3" splits into three arguments. With `fromStdin` the shell opens the file
    // and the program gets no path at all.
    return test::RunProgram(std::string("'") + ZINTRA_VERIFY_PROGRAM + "' " + flags + (fromStdin ? " < '" : " '") + path + "'");
}

std::string Write(const test::TempDir& dir, const std::string& name, const std::string& text) {
    const std::string path = (dir.path() / name).string();
    // The unnamed stream is closed at the end of this statement, so the whole text is written out
    // before the path reaches the program. A file of the same name is replaced, which lets the
    // malformed cases below share one name.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

TEST(VerifyCommand, GenuineTamperedAndMalformedFilesGiveTheirExitCodes) {
    test::TempDir dir;
    const RoundSetup setup = test::BotSetup(8, 5, 60.0f);
    const BotRoundResult round = PlayBotRound(setup, {8, 0.4f});
    ASSERT_TRUE(round.ended);

    Outcome genuine = Verify(Write(dir, "genuine.json", test::RoundFileText(setup, round.gameVideo)));
    ASSERT_EQ(genuine.exit, 0) << genuine.out;
    const nlohmann::ordered_json out = nlohmann::ordered_json::parse(genuine.out);
    // ordered_json keeps the keys as they were printed, where plain json would sort them, so this
    // comparison pins their order as well as their names.
    std::vector<std::string> keys;
    for (auto it = out.begin(); it != out.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"verdict", "score", "gameScore", "timeBonusScore", "clearBoardScore",
                                              "action", "reason", "thinkTime", "leastFrames", "provenFrames",
                                              "aimWindows", "unreachable", "narrowAims", "quickShots"}));
    EXPECT_EQ(out["verdict"], "valid");
    EXPECT_EQ(out["gameScore"], round.gameScore);
    EXPECT_TRUE(out["action"].is_null());
    EXPECT_EQ(Verify(Write(dir, "genuine.json", test::RoundFileText(setup, round.gameVideo)), "--no-search").exit, 0);

    nlohmann::json video = nlohmann::json::parse(round.gameVideo);
    // Element 3 of an action is its recorded points. Ten more on the third action alone must turn
    // the verdict, and since actions count from zero the answer names action 2.
    video["actions"][2][3] = video["actions"][2][3].get<int>() + 10;
    Outcome tampered = Verify(Write(dir, "tampered.json", test::RoundFileText(setup, video.dump())));
    EXPECT_EQ(tampered.exit, 1);
    const nlohmann::json bad = nlohmann::json::parse(tampered.out);
    EXPECT_EQ(bad["verdict"], "invalid");
    EXPECT_EQ(bad["action"], 2);
    EXPECT_TRUE(bad["reason"].get<std::string>().starts_with("action 2: ")) << bad["reason"];

    // The "id" rule of a stream's lines holds for a single file too.
    nlohmann::json withId = nlohmann::json::parse(test::RoundFileText(setup, round.gameVideo));
    // The limit itself is still accepted: an id of 200 bytes passes here, and one of 201 is
    // refused below.
    withId["id"] = std::string(kMaxRecordIdBytes, 'x');
    EXPECT_EQ(Verify(Write(dir, "id.json", withId.dump()), "--no-search").exit, 0);
    // Each assignment replaces the id and leaves the genuine round around it, so the id alone can
    // be the cause of the refusal.
    withId["id"] = nlohmann::json::object({{"a", 1}});
    const std::string objectId = withId.dump();
    withId["id"] = std::string(kMaxRecordIdBytes + 1, 'x');
    const std::string longId = withId.dump();
    const std::string badId = "zintra-verify: malformed file: id must be a whole number or a text of at most 200 bytes\n";

    struct Malformed {
        std::string text, message;
    } cases[] = {
        {objectId, badId},
        {longId, badId},
        {"not json", "zintra-verify: malformed file: the file is not valid JSON\n"},
        {R"({"seeds":{"stage":"1","prepare":"1","bullet":"111"},"colors":5,"gameVideo":{"actions":[],"remain":[7200,""]}})",
         "zintra-verify: malformed seeds: stage seed, position 0: holds 1 cell codes, not a whole number of 11-cell rows\n"},
        // Read in pieces: the read must still go one byte past the largest record to tell.
        {std::string(kMaxRecordBytes + 100000, ' '),
         "zintra-verify: malformed file: the file is larger than the largest record allowed\n"},
    };
    // Exit 2 means that no verdict was reached, which keeps a file that cannot be judged apart
    // from a round judged invalid, exit 1.
    for (const Malformed& m : cases) {
        Outcome r = Verify(Write(dir, "bad.json", m.text));
        EXPECT_EQ(r.exit, 2);
        EXPECT_EQ(r.out, m.message);
    }
    const std::string absent = (dir.path() / "absent.json").string();
    Outcome missing = Verify(absent);
    EXPECT_EQ(missing.exit, 2);
    EXPECT_EQ(missing.out, "zintra-verify: cannot read " + absent + ": No such file or directory\n");
}

TEST(VerifyCommand, WhatIsNotARegularFileIsRefusedWithoutWaiting) {
    test::TempDir dir;
    const std::string fifo = (dir.path() / "round.fifo").string();
    // The owner may read and write the FIFO, so a refusal comes from its kind and not from its
    // permissions.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // With no writer, opening the FIFO for reading the usual way would never return.
    const Outcome pipe = Verify(fifo);
    EXPECT_EQ(pipe.exit, 2);
    EXPECT_EQ(pipe.out, "zintra-verify: cannot read " + fifo + ": not a regular file\n");
    const Outcome folder = Verify(dir.path().string());
    EXPECT_EQ(folder.exit, 2);
    EXPECT_EQ(folder.out, "zintra-verify: cannot read " + dir.path().string() + ": it is a directory\n");
}

// A worker's stream: records on standard input, one verdict line each, the stream's end exit 0.
TEST(VerifyCommand, JsonLinesOnManyThreadsAnswerEveryLineInOrder) {
    test::TempDir dir;
    const RoundSetup setup = test::BotSetup(9, 4, 30.0f);
    const BotRoundResult round = PlayBotRound(setup, {9, 0.4f});
    nlohmann::json video = nlohmann::json::parse(round.gameVideo);
    video["actions"][1][3] = video["actions"][1][3].get<int>() + 10;
    // A broken line and a tampered round sit between two genuine ones: neither may stop the
    // stream, and the last line must still be answered.
    const std::string input = test::RoundFileText(setup, round.gameVideo) + "\nnot json\n" + test::RoundFileText(setup, video.dump()) +
                              "\n" + test::RoundFileText(setup, round.gameVideo) + "\n";
    const std::string path = Write(dir, "rounds.jsonl", input);
    // The same four answers are expected whatever the job count, and with the search turned off.
    for (const char* flags : {"--jsonl", "--jsonl --jobs 3", "--jsonl --jobs 0 --no-search"}) {
        Outcome r = Verify(path, flags, true);
        // The exit code speaks for the stream and not for its rounds, so it is 0 although one line
        // is malformed and another invalid.
        EXPECT_EQ(r.exit, 0) << flags << ": " << r.out;
        std::vector<nlohmann::json> lines;
        std::istringstream in(r.out);
        // Parsing throws on text that is not JSON, so a stray message among the verdicts fails the
        // test too.
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
        // This has to stop the test on a wrong count, because the checks below index four lines
        // without looking at the size.
        ASSERT_EQ(lines.size(), 4u) << flags << ": " << r.out;
        const char* verdicts[] = {"valid", "malformed", "invalid", "valid"};
        for (std::size_t i = 0; i < 4; ++i) {
            // Lines are numbered from 1. The number also tells the first and last answers apart,
            // which carry the same verdict.
            EXPECT_EQ(lines[i]["line"], i + 1) << flags;
            EXPECT_EQ(lines[i]["verdict"], verdicts[i]) << flags;
        }
        EXPECT_EQ(lines[1]["reason"], "the line is not valid JSON");
    }
    // --jobs without --jsonl is a usage error, never a verdict.
    const Outcome usage = Verify(path, "--jobs 2");
    // Codes 0 and 1 are verdicts, so a usage error must exit with something higher.
    EXPECT_GT(usage.exit, 1);
    EXPECT_NE(usage.out.find("--jsonl"), std::string::npos) << usage.out;
}

}  // namespace
}  // namespace zintra
