// The viewer as a person reviewing a dispute sees it, compared with reference PNGs under
// tests/src/viewer/reference/. A differing frame fails and leaves its diff beside the binary.
//
// Regenerate the references after an intended change of the viewer's look:
//   ZINTRA_UPDATE_REFERENCES=1 ctest --test-dir build/dev -R OverlayScreen
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/video/frame_compare.h"
#include "tests/support/reference_frame.h"
#include "tests/src/viewer/viewer_fixture.h"

#ifndef ZINTRA_VIEWER_REFERENCE_DIR
#error "ZINTRA_VIEWER_REFERENCE_DIR must name the reference image folder"
#endif

namespace zintra::test {
namespace {

class OverlayScreen : public ViewerFixture {
protected:
    void ExpectFrame(const std::string& name) { ExpectFrameMatchesReference(frame, ZINTRA_VIEWER_REFERENCE_DIR, name); }
};

TEST_F(OverlayScreen, ATamperedRecordStopsAtTheRejectedShotWithItsReason) {
    // Under a blue and green row, the first blue shot bursts nothing and the second bursts
    // four bubbles (50 points) but claims 999.
    ReplayRecord rec = BlueRow({{90, 0, 11, 0}, {240, 1, 12, 999}}, 7000, "");
    rec.setup.stage = "12121212121";
    Open(rec);
    ASSERT_EQ(view.verdict.verdict, Verdict::Invalid);
    ASSERT_EQ(view.verdict.action, 1u);
    ASSERT_TRUE(RunUntil([&] { return playback->atStop(); }));
    world->Frame();
    EXPECT_EQ(view.overlay->statusText->text, "Shot 1 of 2  ·  1×  ·  stopped for review");
    EXPECT_EQ(view.overlay->shotText->text, "Shot 2: 999 points recorded, not played  ·  rejected");
    EXPECT_EQ(view.overlay->verdictText->text, "Verdict: invalid  ·  " + view.verdict.reason);
    ExpectFrame("tampered_stop");
}

TEST_F(OverlayScreen, AnUnreachableShotShowsTheCellsThatCouldBeReached) {
    ReplayRecord rec = BlueRow({{100, 0, 0, 0}}, 7099, "1" + std::string(10, '8'));
    rec.setup.stage = "";
    rec.setup.scene.borderNum_left = -100.0f;
    rec.setup.scene.borderNum_right = 100.0f;
    Open(rec);
    ASSERT_TRUE(RunUntil([&] { return playback->atStop(); }));
    world->Frame();
    EXPECT_EQ(view.overlay->shotText->text, "Shot 1: 0 points recorded, not played  ·  unreachable");
    ExpectFrame("unreachable_stop");
}

}  // namespace
}  // namespace zintra::test
