// A camera's view rendered offscreen to PNG: only the canvases that camera draws, on its
// transparent background, in a texture of the tool's own size; and where SetTarget puts it.
#include <gtest/gtest.h>

#include "engine/assets/decode.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "src/widgets/render_camera_tool.h"
#include "tests/engine/ui/ui_fixture.h"

namespace zintra {
namespace {

std::array<std::uint8_t, 4> Pixel(const engine::Texture& t, int x, int yFromTop) {
    const std::uint8_t* p = t.rgba.data() + (static_cast<std::size_t>(yFromTop) * t.width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

TEST(RenderCameraTool, RendersOnlyItsCamerasCanvasesIntoPngBytes) {
    engine::test::UIFixture ui(100, 100);  // the screen: 100 x 100, with an overlay canvas
    ui.AddBox("overlay", {0, 0}, {100, 100}, engine::Color(0, 0, 1));  // must not show in the view

    engine::Camera* camera = RenderCameraTool::CreateCamera(engine::CameraClearFlags::SolidColor, engine::Layers::kAll);
    EXPECT_EQ(camera->sceneObject().name(), "ModelCamera");
    EXPECT_EQ(camera->backgroundColor.a, 0.0f);
    engine::SceneObject* modelCanvas = ui.world.CreateObject("ModelCanvas");
    auto* canvas = modelCanvas->AddComponent<engine::Canvas>();
    canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = camera;
    canvas->referenceResolution = {64.0f, 32.0f};
    engine::SceneObject* box = ui.world.CreateObject("Model", modelCanvas);
    box->transform().sizeDelta = {32.0f, 16.0f};  // the middle half of the view
    box->AddComponent<engine::Image>()->color = engine::Color(1, 0, 0);

    engine::RawImage* shown = ui.world.CreateObject("Preview")->AddComponent<engine::RawImage>();
    RenderCameraTool* tool = RenderCameraTool::CreateRender(camera, shown, 64, 32, 24);
    ASSERT_TRUE(tool && tool->renderTexture && tool->renderTexture->ok());
    const std::vector<std::uint8_t> png = tool->GetBytes();
    ASSERT_FALSE(png.empty());
    std::string error;
    const auto view = engine::DecodePng("view", png, error);
    ASSERT_TRUE(view) << error;
    EXPECT_EQ(view->width, 64);
    EXPECT_EQ(view->height, 32);
    EXPECT_EQ(Pixel(*view, 32, 16), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));  // the model
    EXPECT_EQ(Pixel(*view, 3, 3)[3], 0);                                            // the clear background
    EXPECT_EQ(engine::Screen::width(), 100);  // the player's screen is left as it was
    ASSERT_TRUE(shown->texture);              // the raw image shows the view
    EXPECT_FALSE(RenderCameraTool::GetBytes(*shown).empty());

    // The player's frame is untouched by the model canvas's camera pass: still blue in the middle.
    const engine::FrameImage frame = ui.Render();
    EXPECT_TRUE(engine::test::PixelNear(frame, 50, 50, engine::test::kBlue));
}

TEST(RenderCameraTool, SetTargetDefaultsPutTheCameraInFrontOfTheTarget) {
    engine::World world;
    engine::SceneObject* model = world.CreateObject("Model");
    model->transform().localPosition = {5.0f, 1.0f, 0.0f};
    engine::Camera* camera = RenderCameraTool::CreateCamera(engine::CameraClearFlags::Nothing, 1u << 3);
    EXPECT_EQ(camera->cullingMask, 1u << 3);
    RenderCameraTool* tool = RenderCameraTool::CreateRender(camera, 16, 16);
    tool->SetTarget(model);
    EXPECT_EQ(tool->target, model);
    EXPECT_EQ(camera->sceneObject().parent(), model);
    const engine::Vec3 local = camera->transform().localPosition;
    EXPECT_EQ(local.x, 0.0f);
    EXPECT_EQ(local.y, 0.55f);
    EXPECT_EQ(local.z, 7.0f);
    const engine::Vec3 world_ = camera->transform().position();
    EXPECT_FLOAT_EQ(world_.x, 5.0f);
    EXPECT_FLOAT_EQ(world_.y, 1.55f);
    EXPECT_EQ(tool->targetRotation.y, 180.0f);

    tool->SetVisible(false);
    EXPECT_FALSE(camera->sceneObject().activeSelf());
}

}  // namespace
}  // namespace zintra
