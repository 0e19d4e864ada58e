// The launch progress view on its real layout: the bar creeps towards its target a step a frame
// and never backwards on its own.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/asset_source.h"
#include "engine/layout/layout_loader.h"
#include "src/launch/ui_launcher.h"
#include "tests/engine/ui/ui_fixture.h"

namespace zintra {
namespace {

class LauncherViewTest : public ::testing::Test {
protected:
    LauncherViewTest() : content(ZINTRA_SOURCE_DIR "/content"), layouts(&content) {
        layouts.folder = "UI/Prefabs";
        engine::LayoutResult made = layouts.Instantiate("UILauncher", ui.world, &ui.canvas->sceneObject());
        EXPECT_TRUE(made) << made.error;
        root = made.root;
        view = root->AddComponent<UILauncher>();
        view->UISceneObject(root);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) ui.Frame();
    }

    engine::test::UIFixture ui;
    engine::FolderAssetSource content;
    engine::LayoutLoader layouts;
    engine::SceneObject* root = nullptr;
    UILauncher* view = nullptr;
};

TEST_F(LauncherViewTest, BindingShowsTheBarAndHeadsForTwentyPercent) {
    ASSERT_NE(view->slider_bar, nullptr);
    ASSERT_NE(view->tmp_progress, nullptr);
    EXPECT_TRUE(view->slider_bar->sceneObject().activeSelf());  // inactive in the layout
    EXPECT_FLOAT_EQ(view->targetValue, 0.2f);
    EXPECT_EQ(UILauncher::mInstance, view);

    Frames(10);
    EXPECT_NEAR(view->GetValue(), 0.10f, 1e-5);
    EXPECT_EQ(view->tmp_progress->text, "10%");
    Frames(30);
    EXPECT_NEAR(view->GetValue(), 0.20f, 0.011f);  // stops on the first step at or past the target
    const float stopped = view->GetValue();
    Frames(5);
    EXPECT_EQ(view->GetValue(), stopped);
}

TEST_F(LauncherViewTest, TargetsAboveOneAreCappedAndTargetsBelowTheBarLeaveItWhereItIs) {
    view->SetValue(1.5f);
    EXPECT_FLOAT_EQ(view->targetValue, 1.0f);
    Frames(120);
    EXPECT_FLOAT_EQ(view->GetValue(), 1.0f);  // the bar clamps at its maximum
    EXPECT_EQ(view->tmp_progress->text, "100%");

    view->SetValue(-1.0f);
    EXPECT_FLOAT_EQ(view->targetValue, -1.0f);
    Frames(3);
    EXPECT_FLOAT_EQ(view->GetValue(), 1.0f);

    view->Reset();
    EXPECT_EQ(view->tmp_progress->text, "5%");
    EXPECT_FLOAT_EQ(view->GetValue(), 0.05f);
    Frames(3);
    EXPECT_FLOAT_EQ(view->GetValue(), 0.05f);  // from 0.05 towards 0.05: nothing moves
}

TEST_F(LauncherViewTest, EveryLabelOnTheWayReadsAsAWholePercentage) {
    view->Reset();
    view->SetValue(1.0f);
    for (int frame = 0; frame < 100 && view->GetValue() < 1.0f; ++frame) {
        ui.Frame();
        const std::string& label = view->tmp_progress->text;
        EXPECT_EQ(label.find('.'), std::string::npos) << label;
        EXPECT_EQ(label.back(), '%');
    }
}

TEST_F(LauncherViewTest, ShowHideAndDispose) {
    view->HidLauncher();
    EXPECT_FALSE(root->activeSelf());
    view->ShowLauncher();
    EXPECT_TRUE(root->activeSelf());
    EXPECT_FLOAT_EQ(view->targetValue, 0.1f);
    view->Dispose();
    ui.Frame();
    EXPECT_EQ(UILauncher::mInstance, nullptr);  // the view's component went with its object
}

}  // namespace
}  // namespace zintra
