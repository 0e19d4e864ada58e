// zintra --replay as support staff run it: a submitted round in, PNGs out, and the same refusals
// as zintra-verify for files that are not a round.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/video/frame_image.h"
#include "tests/src/replay/bot_records.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace zintra {
namespace {

// Each test gets a fresh fixture, and with it a temporary folder of its own for the round files,
// the client's data and the exported pictures.
class ReplayCommand : public ::testing::Test {
protected:
    // The stream is a temporary, closed at the end of its statement, so the file is complete
    // before a program reads it. Writing the same name again replaces the file, which the loop
    // over malformed texts relies on.
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = (dir.path() / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // The client with its folders in the test's own, headless.
    test::ProgramOutcome Zintra(const std::string& args) {
        std::filesystem::create_directories(dir.path() / "streaming");  // the viewer needs none of it, but it must be there
        // The single quotes keep spaces in a path together for the shell; a path that itself holds
        // a single quote would break the command.
        const std::string folders = " --persistent '" + (dir.path() / "persistent").string() + "' --cache '" +
                                    (dir.path() / "cache").string() + "' --streaming '" +
                                    (dir.path() / "streaming").string() + "'";
        return test::RunProgram(std::string("'") + ZINTRA_PROGRAM + "' --headless" + folders + " " + args);
    }
    test::TempDir dir;
};

TEST_F(ReplayCommand, MalformedFilesGetTheVerifiersOneLineErrorsAndExitTwo) {
    // In turn: no JSON at all, a stage of one cell instead of whole rows of 11, and a full row
    // with an action of only two numbers, its gameVideo given as a string.
    const std::string cases[] = {
        "not json",
        R"({"seeds":{"stage":"1","prepare":"1","bullet":"111"},"colors":5,"gameVideo":{"actions":[],"remain":[7200,""]}})",
        R"({"seeds":{"stage":"11111111111","prepare":"1","bullet":"111"},"colors":5,"gameVideo":"{\"actions\":[[1,2]],\"remain\":[1,\"\"]}"})",
    };
    for (const std::string& text : cases) {
        const std::string file = Write("bad.json", text);
        // The verifier's own output is the expected text, so a reworded error needs no change here
        // as long as both programs give it.
        const test::ProgramOutcome verify = test::RunProgram(std::string("'") + ZINTRA_VERIFY_PROGRAM + "' '" + file + "'");
        const test::ProgramOutcome replay = Zintra("--replay '" + file + "'");
        ASSERT_EQ(verify.exit, 2) << verify.out;
        EXPECT_EQ(replay.exit, 2) << replay.out;
        // The prefix is 15 characters long. It must be asserted first, since substr(15) throws on
        // a shorter output.
        ASSERT_TRUE(verify.out.starts_with("zintra-verify: ")) << verify.out;
        EXPECT_EQ(replay.out, "zintra: " + verify.out.substr(15)) << text;
    }
    const std::string absent = (dir.path() / "absent.json").string();
    const test::ProgramOutcome missing = Zintra("--replay '" + absent + "'");
    EXPECT_EQ(missing.exit, 2);
    EXPECT_EQ(missing.out, "zintra: cannot read " + absent + ": No such file or directory\n");
}

TEST_F(ReplayCommand, ABotRoundExportsItsFramesAndItsContactSheet) {
    const RoundSetup setup = test::BotSetup(4, 4, 20.0f);
    const BotRoundResult round = PlayBotRound(setup, {4, 0.4f});
    // A round that stopped before its end would not fill the 20 s on which the frame count below
    // depends.
    ASSERT_TRUE(round.ended);
    const std::string file = Write("round.json", test::RoundFileText(setup, round.gameVideo));
    const std::filesystem::path frames = dir.path() / "frames", sheet = dir.path() / "sheet.png";

    const test::ProgramOutcome run = Zintra("--width 108 --height 216 --replay '" + file + "' --export '" +
                                            frames.string() + "' --fps 4 --export-sheet '" + sheet.string() + "'");
    ASSERT_EQ(run.exit, 0) << run.out;
    EXPECT_NE(run.out.find("verdict valid"), std::string::npos) << run.out;
    int written = 0;
    // Counts only PNGs directly in the folder.
    for (const auto& entry : std::filesystem::directory_iterator(frames)) written += entry.path().extension() == ".png";
    // At least the round's 20 s at 4 frames a second, then the end.
    EXPECT_GE(written, 80);
    // The printed count must match the files found, so a frame that was counted but not written,
    // or written over another, shows up here.
    EXPECT_NE(run.out.find("zintra: " + std::to_string(written) + " frames written"), std::string::npos) << run.out;
    std::string error;
    const auto image = engine::FrameImage::LoadPng(sheet, error);
    ASSERT_TRUE(image) << error;
    // Wider than one 108-pixel frame, so the sheet can't be just a single frame at its own size.
    EXPECT_GT(image->width, 108);
}

}  // namespace
}  // namespace zintra
