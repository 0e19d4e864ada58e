// Export writes one frame per 1/fps s of playback up to the stop or the end, and a contact sheet
// of one tile per shot.
#include <gtest/gtest.h>

#include <filesystem>

#include "src/viewer/replay_export.h"
#include "tests/support/temp_dir.h"
#include "tests/src/viewer/viewer_fixture.h"

namespace zintra::test {
namespace {

class Export : public ViewerFixture {};

int CountPngs(const std::filesystem::path& dir) {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) n += entry.path().extension() == ".png";
    return n;
}

TEST_F(Export, FramesRunToTheStopOneEveryTenthOfASecond) {
    TempDir tmp;
    // The shot at 4 s (240 frames) claims 10 points more than it scores: 40 frames at 10 a second.
    Open(BlueRow({{240, 0, 11, 580}}, 7000, ""));
    int written = 0;
    std::string problem;
    ASSERT_TRUE(ExportReplayFrames(*world, *playback, backend->device(), tmp.path() / "frames", 10, written, problem))
        << problem;
    EXPECT_EQ(written, 40);
    EXPECT_EQ(CountPngs(tmp.path() / "frames"), 40);
    EXPECT_TRUE(std::filesystem::exists(tmp.path() / "frames" / "frame_000001.png"));
    EXPECT_TRUE(std::filesystem::exists(tmp.path() / "frames" / "frame_000040.png"));
    EXPECT_TRUE(playback->atStop());
    std::string error;
    auto last = engine::FrameImage::LoadPng(tmp.path() / "frames" / "frame_000040.png", error);
    ASSERT_TRUE(last) << error;
    EXPECT_EQ(last->width, kWidth);
    EXPECT_EQ(last->height, kHeight);
}

TEST_F(Export, AnEndedRoundHoldsItsLastFrameForASecond) {
    TempDir tmp;
    // A one-shot round that clears the board: it ends 2 s after the shot resolved.
    Open(BlueRow({{100, 0, 11, 570}}, 7099, ""));
    ASSERT_EQ(view.verdict.verdict, Verdict::Valid) << view.verdict.reason;
    int written = 0;
    std::string problem;
    ASSERT_TRUE(ExportReplayFrames(*world, *playback, backend->device(), tmp.path(), 20, written, problem)) << problem;
    EXPECT_TRUE(playback->ended());
    // 100 frames to the shot, then its flight and bursts, 2 s to the end, 1 s held.
    EXPECT_GT(written, 20 * 100 / 60 + 2 * 20 + 20);
    EXPECT_LT(written, 20 * 100 / 60 + 6 * 20 + 20);
    EXPECT_EQ(CountPngs(tmp.path()), written);
}

TEST_F(Export, TheSheetHasOneTilePerShotThatMayBeShown) {
    TempDir tmp;
    const ReplayRecord rec = BotRecord(9, 4, 30.0f);
    Open(rec);
    int tiles = 0;
    std::string problem;
    ASSERT_TRUE(ExportReplaySheet(*world, *playback, backend->device(), tmp.path() / "sheet.png", tiles, problem, 54))
        << problem;
    EXPECT_EQ(tiles, static_cast<int>(rec.actions.size()));
    std::string error;
    auto sheet = engine::FrameImage::LoadPng(tmp.path() / "sheet.png", error);
    ASSERT_TRUE(sheet) << error;
    const int columns = std::min(tiles, 10), rows = (tiles + 9) / 10;
    EXPECT_EQ(sheet->width, columns * 54 + (columns + 1) * 4);
    EXPECT_EQ(sheet->height, rows * (kHeight * 54 / kWidth) + (rows + 1) * 4);

    // A rejected shot ends the sheet before it; with none to show, the start is the sheet.
    Open(BlueRow({{100, 0, 11, 570}, {240, 1, 0, 10}}, 7000, ""));
    ASSERT_TRUE(ExportReplaySheet(*world, *playback, backend->device(), tmp.path() / "short.png", tiles, problem)) << problem;
    EXPECT_EQ(tiles, 1);
    Open(BlueRow({{100, 0, 11, 580}}, 7000, ""));
    ASSERT_TRUE(ExportReplaySheet(*world, *playback, backend->device(), tmp.path() / "start.png", tiles, problem)) << problem;
    EXPECT_EQ(tiles, 1);
    EXPECT_EQ(playback->shotsDone(), 0u);
}

}  // namespace
}  // namespace zintra::test
