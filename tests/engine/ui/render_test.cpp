// Frames drawn by the headless backend, checked pixel by pixel at points well inside or well
// outside each element, so rasterisation details at the edges do not matter.
#include <gtest/gtest.h>

#include "engine/ui/camera.h"
#include "engine/ui/text.h"
#include "engine/video/frame_compare.h"
#include "tests/support/temp_dir.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::test {
namespace {

// Builds a texture one texel high with one texel per colour, from left to right. Tests can then
// tell from a drawn colour which part of the texture was sampled.
std::shared_ptr<Texture> Strip(std::initializer_list<Rgba8> colors) {
    auto t = std::make_shared<Texture>("strip");
    t->width = static_cast<int>(colors.size());
    t->height = 1;
    for (Rgba8 c : colors) t->rgba.insert(t->rgba.end(), {c.r, c.g, c.b, c.a});
    return t;
}

// Canvas y points up while image rows count down, so a centre 30 above the middle is screen y 80
// and row 20.
TEST(UIRender, ElementsLandWhereTheirRectanglesAreWithYUp) {
    UIFixture ui;
    ui.AddBox("high", {0, 30}, {20, 20}, Color(1, 0, 0));  // screen y 70..90, rows 10..30 from the top
    const FrameImage f = ui.Render();
    ASSERT_EQ(f.width, 100);
    EXPECT_TRUE(PixelNear(f, 50, 20, kRed));
    // The mirrored row would be red if y were not flipped.
    EXPECT_TRUE(PixelNear(f, 50, 80, kBlack));
    EXPECT_TRUE(PixelNear(f, 25, 20, kBlack));
}

TEST(UIRender, FillAmountShowsTheLeftPartOfRectangleAndSprite) {
    UIFixture ui;
    auto sprite = std::make_shared<Sprite>("s");
    sprite->texture = Strip({{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}});
    // Red and white lie just outside this rectangle, so either of them on screen would mean the
    // wrong texels were sampled.
    sprite->rect = {1, 0, 2, 1};  // green | blue
    struct Case { float fill; Rgba8 left, right; };
    // The box covers x 10..90, and pixels 30 and 70 are the middles of its halves. At 0.5 the
    // image must be cut at x = 50 and not squeezed into the left half, which would move the change
    // from green to blue onto pixel 30.
    for (const Case& c : {Case{1.0f, kGreen, kBlue}, Case{0.5f, kGreen, kBlack}, Case{0.0f, kBlack, kBlack}}) {
        SCOPED_TRACE(c.fill);
        SceneObject* o = ui.AddBox("bubble", {0, 0}, {80, 40});
        Image* img = o->GetComponent<Image>();
        img->sprite = sprite;
        img->SetFillAmount(c.fill);
        const FrameImage f = ui.Render();
        EXPECT_TRUE(PixelNear(f, 30, 50, c.left));
        EXPECT_TRUE(PixelNear(f, 70, 50, c.right));
        // Each case adds its own box; one left behind would show through where the next case
        // expects black.
        ui.world.DestroyImmediate(o);
    }
}

TEST(UIRender, RawImageShowsTheUvRectOfItsTexture) {
    UIFixture ui;
    SceneObject* o = ui.world.CreateObject("raw", &ui.canvas->sceneObject());
    o->transform().sizeDelta = {80, 40};
    RawImage* raw = o->AddComponent<RawImage>();
    raw->texture = Strip({{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}});
    // Offset and width are fractions of the texture: 0.5 of four texels skips red and green.
    raw->uvX = 0.5f;
    raw->uvWidth = 0.5f;  // blue | white
    const FrameImage f = ui.Render();
    EXPECT_TRUE(PixelNear(f, 30, 50, kBlue));
    EXPECT_TRUE(PixelNear(f, 70, 50, kWhite));
}

TEST(UIRender, FillAmountIsClampedAndNanHidesTheImage) {
    Image img;
    img.SetFillAmount(2.0f);
    EXPECT_EQ(img.fillAmount(), 1.0f);
    img.SetFillAmount(-1.0f);
    EXPECT_EQ(img.fillAmount(), 0.0f);
    // NaN fails every comparison and can slip through a plain clamp. It has to end as 0, which
    // draws nothing.
    img.SetFillAmount(std::nanf(""));
    EXPECT_EQ(img.fillAmount(), 0.0f);
}

TEST(UIRender, ColourAlphaAndGroupAlphaBlendOverWhatIsBelow) {
    UIFixture ui;
    ui.AddBox("under", {0, 0}, {100, 100}, Color(0, 0, 1));
    ui.AddBox("half", {-25, 0}, {40, 40}, Color(1, 1, 1, 0.5f));
    SceneObject* group = ui.world.CreateObject("group", &ui.canvas->sceneObject());
    // Group alpha multiplies the alpha of what is below it, so opaque white in this group must
    // look the same as half transparent white outside it.
    group->AddComponent<CanvasGroup>()->alpha = 0.5f;
    ui.AddBox("grouped", {25, 0}, {40, 40}, Color(1, 1, 1, 1), group);
    const FrameImage f = ui.Render();
    // White at half alpha over blue gives 0.5 * 255, about 128, in red and green, while blue stays
    // at 255. The tolerance absorbs rounding in the blend.
    EXPECT_TRUE(PixelNear(f, 25, 50, {128, 128, 255, 255}, 3));
    EXPECT_TRUE(PixelNear(f, 75, 50, {128, 128, 255, 255}, 3));
}

TEST(UIRender, ScaleAndVisibilityFollowTheTree) {
    UIFixture ui;
    SceneObject* parent = ui.world.CreateObject("parent", &ui.canvas->sceneObject());
    parent->transform().localScale = {0.5f, 0.5f, 1};
    ui.AddBox("child", {0, 0}, {80, 80}, Color(1, 0, 0), parent);  // drawn 40 wide
    SceneObject* hidden = ui.world.CreateObject("hidden", &ui.canvas->sceneObject());
    // The child itself is active; only its parent gets switched off, so visibility has to be taken
    // from the whole chain above. Its centre (-40, 40) is column 10, row 10 of the image.
    ui.AddBox("under hidden", {-40, 40}, {10, 10}, Color(0, 1, 0), hidden);
    hidden->SetActive(false);
    FrameImage f = ui.Render();
    EXPECT_TRUE(PixelNear(f, 50, 50, kRed));
    EXPECT_TRUE(PixelNear(f, 25, 50, kBlack));  // inside 80 wide, outside 40 wide
    EXPECT_TRUE(PixelNear(f, 10, 10, kBlack));
    // Both changes reverse what the first frame showed, so the second render has to read scale and
    // visibility from the tree again.
    parent->transform().localScale = {0, 0, 1};
    hidden->SetActive(true);
    f = ui.Render();
    EXPECT_TRUE(PixelNear(f, 50, 50, kBlack));
    EXPECT_TRUE(PixelNear(f, 10, 10, kGreen));
}

// first covers x 30..70 and second 40..80. Column 35 belongs to first alone and column 55 to both,
// so green there shows that the later sibling wins. The corner (5, 5) lies outside both boxes and
// shows which canvas lies beneath.
TEST(UIRender, LaterSiblingsDrawOverEarlierAndOverlayOverCameraCanvases) {
    UIFixture ui;
    ui.AddBox("first", {0, 0}, {40, 40}, Color(1, 0, 0));
    ui.AddBox("second", {10, 0}, {40, 40}, Color(0, 1, 0));
    SceneObject* camObject = ui.world.CreateObject("UICamera");
    Camera* cam = camObject->AddComponent<Camera>();
    // Created after the overlay canvas, but a camera canvas: drawn underneath it.
    SceneObject* under = ui.world.CreateObject("CameraCanvas");
    Canvas* c = under->AddComponent<Canvas>();
    c->referenceResolution = {100, 100};
    c->renderMode = RenderMode::ScreenSpaceCamera;
    c->worldCamera = cam;
    SceneObject* b = ui.world.CreateObject("blue", under);
    b->transform().sizeDelta = {100, 100};
    b->AddComponent<Image>()->color = Color(0, 0, 1);
    FrameImage f = ui.Render();
    EXPECT_TRUE(PixelNear(f, 35, 50, kRed));
    EXPECT_TRUE(PixelNear(f, 55, 50, kGreen));
    EXPECT_TRUE(PixelNear(f, 5, 5, kBlue));
    // A later overlay canvas with a lower sortingOrder goes under the first one.
    SceneObject* low = ui.world.CreateObject("LowCanvas");
    Canvas* lc = low->AddComponent<Canvas>();
    lc->referenceResolution = {100, 100};
    // White now hides blue in the corner but not the red box: the sorting order places this canvas
    // below the first overlay, yet it stays above the camera canvas.
    lc->sortingOrder = -1;
    SceneObject* w = ui.world.CreateObject("white", low);
    w->transform().sizeDelta = {100, 100};
    w->AddComponent<Image>();
    f = ui.Render();
    EXPECT_TRUE(PixelNear(f, 35, 50, kRed));
    EXPECT_TRUE(PixelNear(f, 5, 5, kWhite));
}

TEST(UIRender, LetterboxKeepsTheReferenceAreaAndClipsTheRest) {
    // The scale is 1, so the reference area takes x 50..150 and each bar is 50 pixels wide.
    UIFixture ui(200, 100);  // a landscape window showing a square reference
    ui.canvas->referenceResolution = {100, 100};
    ui.canvas->letterbox = true;
    SceneObject* camObject = ui.world.CreateObject("UICamera");
    // A blue background tells the bars apart from both the white board and the red spill.
    camObject->AddComponent<Camera>()->backgroundColor = Color(0, 0, 1);
    ui.AddBox("board", {0, 0}, {100, 100}, Color(1, 1, 1));
    // Without clipping it would run from x -100 to 300 and paint both bars red at row 50, where
    // they are sampled.
    ui.AddBox("spill", {0, 0}, {400, 20}, Color(1, 0, 0));  // wider than the reference
    const FrameImage f = ui.Render();
    EXPECT_TRUE(PixelNear(f, 100, 20, kWhite));
    EXPECT_TRUE(PixelNear(f, 60, 50, kRed));
    EXPECT_TRUE(PixelNear(f, 20, 50, kBlue));   // left bar: the camera's background, no spill
    EXPECT_TRUE(PixelNear(f, 180, 50, kBlue));  // right bar
}

TEST(UIRender, TextIsDrawnInsideItsRectangleAsAligned) {
    UIFixture ui(200, 100);
    // Counts bright pixels between two columns. The background is black, so a red value above 128
    // can only come from a glyph.
    auto lit = [](const FrameImage& f, int x0, int x1) {
        int n = 0;
        for (int y = 0; y < f.height; ++y)
            for (int x = x0; x < x1; ++x) n += f.PixelAt(x, y).r > 128;
        return n;
    };
    struct Case { TextAnchor anchor; bool left, right; };
    for (const Case& c : {Case{TextAnchor::MiddleLeft, true, false}, Case{TextAnchor::MiddleRight, false, true}}) {
        SceneObject* o = ui.world.CreateObject("label", &ui.canvas->sceneObject());
        // The rectangle fills the whole window, so alignment alone decides which half the short
        // text falls in.
        o->transform().sizeDelta = {200, 100};
        Text* t = o->AddComponent<Text>();
        t->text = "Hi";
        t->fontSize = 40;
        t->alignment = c.anchor;
        const FrameImage f = ui.Render();
        // Compares in both directions: the expected half needs more than 20 bright pixels, and the
        // other half may have at most 20.
        EXPECT_EQ(lit(f, 0, 100) > 20, c.left);
        EXPECT_EQ(lit(f, 100, 200) > 20, c.right);
        ui.world.DestroyImmediate(o);
    }
}

TEST(UIRender, WrappedTextBreaksAtTheRectangleWidth) {
    UIFixture ui(200, 200);
    SceneObject* o = ui.world.CreateObject("label", &ui.canvas->sceneObject());
    o->transform().sizeDelta = {70, 200};  // "one two" / "three" / "four"
    Text* t = o->AddComponent<Text>();
    t->text = "one two three four";
    t->fontSize = 20;
    // Counts the rows that hold at least one bright pixel. That measures the height of the drawn
    // text without relying on exact glyph shapes.
    auto rowsLit = [&] {
        const FrameImage f = ui.Render();
        int rows = 0;
        for (int y = 0; y < f.height; ++y) {
            bool any = false;
            for (int x = 0; x < f.width; ++x) any = any || f.PixelAt(x, y).r > 128;
            rows += any;
        }
        return rows;
    };
    // Overflow keeps the text on one line although it is wider than 70, which gives the height of
    // a single line to compare with.
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    const int oneLine = rowsLit();
    t->horizontalOverflow = HorizontalWrapMode::Wrap;
    const int wrapped = rowsLit();
    // Makes sure the first render drew something, since the comparison below would mean little
    // against an empty frame.
    EXPECT_GT(oneLine, 5);
    // Two lines would come to about twice the height of one, so going beyond that needs the third
    // line.
    EXPECT_GT(wrapped, oneLine * 2);
}

// Recolours every vertex, as a gradient effect would.
class Recolour : public Component, public IMeshModifier {
public:
    // Changes the vertices in place. Colours multiply by channel, so white times green leaves
    // green.
    void ModifyMesh(std::vector<UIVertex>& vertices, const Graphic&) override {
        for (auto& v : vertices) v.color = v.color * Color(0, 1, 0);
    }
};

TEST(UIRender, MeshModifiersOnTheObjectChangeTheDrawnMesh) {
    UIFixture ui;
    SceneObject* o = ui.AddBox("box", {0, 0}, {40, 40}, Color(1, 1, 1));
    Recolour* mod = o->AddComponent<Recolour>();
    EXPECT_TRUE(PixelNear(ui.Render(), 50, 50, kGreen));
    // A disabled modifier must be skipped, and white returning shows that the earlier recolouring
    // did not stick to the mesh or the image.
    mod->SetEnabled(false);
    EXPECT_TRUE(PixelNear(ui.Render(), 50, 50, kWhite));
}

TEST(UIRender, AWindowAndTheHeadlessBackendDrawTheSameFrame) {
    // SDL's dummy driver can open windows too, so both backends run here.
    auto window = CreateWindowBackend();
    std::string error;
    VideoSettings settings;
    settings.width = 64;
    settings.height = 96;
    settings.vsync = false;
    // A machine that cannot open a window skips the test, whereas the headless backend has to open
    // everywhere, so its failure counts as an error.
    if (!window->Open(settings, error)) GTEST_SKIP() << "no window: " << error;
    auto headless = CreateHeadlessBackend();
    ASSERT_TRUE(headless->Open(settings, error)) << error;

    World world;
    SceneObject* c = world.CreateObject("Canvas");
    c->AddComponent<Canvas>()->referenceResolution = {64, 96};
    SceneObject* o = world.CreateObject("box", c);
    o->transform().sizeDelta = {30, 20};
    // The slanted edges make the comparison cover rotated geometry as well as upright rectangles.
    o->transform().localRotationZ = 30.0f;
    o->AddComponent<Image>()->color = Color(0.2f, 0.6f, 1.0f, 0.7f);

    // One renderer and one world serve both devices in turn, so the only difference between the
    // two frames is the backend.
    UIRenderer ui;
    auto draw = [&](VideoBackend& b) {
        b.PumpEvents(world);
        ui.Render(world, b.device());
        // Pixels are read before EndFrame, while the frame is still the current one; once a window
        // has presented it, the contents of its back buffer are no longer guaranteed.
        FrameImage f = b.device().ReadPixels();
        b.device().EndFrame();
        return f;
    };
    const FrameImage a = draw(*window);
    const FrameImage b = draw(*headless);
    // Through a PNG file, as a screenshot would go.
    zintra::test::TempDir dir;
    ASSERT_TRUE(a.SavePng(dir / "window.png", error)) << error;
    auto saved = FrameImage::LoadPng(dir / "window.png", error);
    ASSERT_TRUE(saved) << error;
    const FrameDiff diff = CompareFrames(*saved, b, 2);
    EXPECT_TRUE(diff.matches()) << diff.Describe();
    // Two blank frames would match each other too, so this checks a real value: 0.7 * 255 times
    // 0.2, 0.6 and 1.0 gives about 36, 107 and 179.
    EXPECT_TRUE(PixelNear(b, 32, 48, {36, 107, 179, 255}, 3));  // 70% of the colour over black
}

}  // namespace
}  // namespace engine::test
