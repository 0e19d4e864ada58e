// Layout templates from JSON: the tree, the components and their values, sprites by asset path,
// references, and errors that leave nothing behind.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/asset_source.h"
#include "engine/layout/layout_loader.h"
#include "engine/ui/button.h"
#include "engine/ui/camera.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"
#include "tests/support/temp_dir.h"

namespace engine::test {
namespace {

using Json = nlohmann::ordered_json;

// Writes an image of one solid colour. The assertion needs a void function and leaves only this
// helper, so the calling test goes on after a failure here.
void WritePng(const std::filesystem::path& file, int w, int h, Rgba8 color) {
    std::filesystem::create_directories(file.parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows are pitch bytes apart, which can be more than w * 4. RGBA32 means the bytes lie
            // in the order r, g, b, a on either endianness.
            auto* p = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = color.r, p[1] = color.g, p[2] = color.b, p[3] = color.a;
        }
    ASSERT_EQ(IMG_SavePNG(s, file.string().c_str()), 0);
    SDL_FreeSurface(s);
}

// Creates the parent folders first, since opening an ofstream in a missing folder fails without an
// exception.
void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// The template exercises several spellings at once: colours as hex and as a number list, anchors
// given or left to defaults, and references with and without a leading slash. The slider names
// value before maxValue, and its components refer to children that are listed after them, so the
// loader can't simply apply everything in reading order.
const char* kHud = R"({
  "format": 1,
  "root": {
    "name": "RoundHud",
    "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]},
    "children": [
      {"name": "BubbleBg", "layer": "UI", "tag": "Board",
       "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-10, -10]},
       "components": [{"type": "Image", "sprite": "UI/bg.png", "color": "#FF000080"}]},
      {"name": "Score", "rect": {"anchoredPosition": [0, 30], "sizeDelta": [80, 20], "pivot": [0.5, 1]},
       "components": [{"type": "Text", "text": "0", "fontSize": 18, "alignment": "MiddleRight",
                       "color": [0, 1, 0, 1], "raycastTarget": true}]},
      {"name": "Swap", "active": false, "scale": [2, 2], "rotation": 45,
       "components": [{"type": "Image", "fillAmount": 0.5}, {"type": "Button", "interactable": false}]},
      {"name": "Bar", "rect": {"sizeDelta": [60, 10]},
       "components": [{"type": "Slider", "value": 4, "maxValue": 10, "fillRect": "Fill", "handleRect": "/Bar/Handle"}],
       "children": [{"name": "Fill", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]}}, {"name": "Handle"}]}
    ]
  }
})";

// Goes from files on disk to pixels: a name is turned into a template, the template into objects
// under the fixture's canvas, and the canvas into a rendered frame. The checks in between pin down
// single fields, so that a wrong pixel at the end can be traced to its cause.
TEST(LayoutLoader, BuildsTheTreeWithComponentsValuesAndSprites) {
    zintra::test::TempDir dir;
    WritePng(dir / "UI" / "bg.png", 2, 2, {255, 255, 255, 255});
    // Instantiate gets the bare name "RoundHud"; the loader looks for it as
    // Layouts/RoundHud.layout.json below the source's root.
    WriteText(dir / "Layouts" / "RoundHud.layout.json", kHud);
    FolderAssetSource source(dir.path());
    UIFixture ui;
    LayoutLoader loader(&source);
    LayoutResult r = loader.Instantiate("RoundHud", ui.world, &ui.canvas->sceneObject());
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.root->parent(), &ui.canvas->sceneObject());
    EXPECT_TRUE(r.root->activeInHierarchy());

    SceneObject* bg = r.root->Find("BubbleBg");
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->layer(), Layers::UI);
    EXPECT_EQ(bg->tag, "Board");
    // Anchors from 0 to 1 stretch the element over its parent, and sizeDelta is added to that: 100
    // - 10 = 90 on both axes.
    EXPECT_EQ(bg->transform().rectSize(), (Vec2{90, 90}));
    Image* bgImage = bg->GetComponent<Image>();
    ASSERT_TRUE(bgImage->sprite);
    EXPECT_EQ(bgImage->sprite->texture->width, 2);
    // The last two hex digits are alpha: 0x80 is 128, so about 0.502.
    EXPECT_NEAR(bgImage->color.a, 128 / 255.0f, 1e-6f);

    Text* score = r.root->Find("Score")->GetComponent<Text>();
    EXPECT_EQ(score->text, "0");
    EXPECT_EQ(score->alignment, TextAnchor::MiddleRight);
    EXPECT_TRUE(score->raycastTarget);
    EXPECT_EQ(r.root->Find("Score")->transform().anchoredPosition(), (Vec2{0, 30}));

    SceneObject* swap = r.root->Find("Swap");
    EXPECT_FALSE(swap->activeSelf());
    // The template gives two numbers for scale; z then stays 1.
    EXPECT_EQ(swap->transform().localScale, (Vec3{2, 2, 1}));
    EXPECT_EQ(swap->transform().localRotationZ, 45.0f);
    EXPECT_EQ(swap->GetComponent<Image>()->fillAmount(), 0.5f);
    EXPECT_FALSE(swap->GetComponent<Button>()->interactable);

    Slider* bar = r.root->Find("Bar")->GetComponent<Slider>();
    EXPECT_EQ(bar->value(), 4.0f);  // applied after maxValue, whatever the order in the file
    // A reference without a leading slash is looked up from the object that holds the component,
    // so "Fill" means Bar/Fill.
    EXPECT_EQ(bar->fillRect(), r.root->Find("Bar/Fill"));
    EXPECT_EQ(bar->handleRect(), r.root->Find("Bar/Handle"));  // a path from the template's root
    // The value 4 of 10 fills 0.4 of the 60-unit bar, which is 24. With maxValue applied too late,
    // the value and this width would come out differently.
    EXPECT_NEAR(bar->fillRect()->transform().rectSize().x, 24.0f, 1e-4f);

    // A second instance comes from the kept template, even after the file is gone.
    std::filesystem::remove(dir / "Layouts" / "RoundHud.layout.json");
    // The file was just removed, so success here is possible only if the loader kept what it read
    // the first time.
    EXPECT_TRUE(loader.Instantiate("RoundHud", ui.world, &ui.canvas->sceneObject()));
    // Child 1 is the second instance. Left in place, its half-transparent red would blend over the
    // first, giving about 192 instead of the 128 expected below.
    ui.world.DestroyImmediate(ui.canvas->sceneObject().GetChild(1));

    // What the layout says is what the player sees: the white sprite tinted red at half alpha.
    const FrameImage f = ui.Render();
    // White times red at alpha 128/255 over black gives 255 * 128 / 255 = 128 in the red channel.
    // The tolerance of 3 leaves room for rounding.
    EXPECT_TRUE(PixelNear(f, 20, 80, {128, 0, 0, 255}, 3));
    EXPECT_TRUE(PixelNear(f, 2, 2, kBlack));               // the 5-unit margin stays empty
}

// A sprite that can't be found doesn't make the template invalid: the result is good and the Image
// simply has no sprite. Both path forms are tried, a whole file and a named frame of an atlas,
// with neither file present in the folder.
TEST(LayoutLoader, MissingSpritesAreLoggedAndTheElementStays) {
    UIFixture ui;
    zintra::test::TempDir dir;
    FolderAssetSource source(dir.path());
    LayoutLoader loader(&source);
    Json doc = Json::parse(R"({"format": 1, "root": {"name": "a", "components": [
        {"type": "Image", "sprite": "UI/nope.png"}, {"type": "Image", "sprite": "UI/atlas.png#bubble_1"}]}})");
    LayoutResult r = loader.InstantiateDocument(doc, ui.world);
    ASSERT_TRUE(r) << r.error;
    EXPECT_FALSE(r.root->GetComponent<Image>()->sprite);
}

// The text after "#" names a frame, looked up in the atlas.json that lies beside the picture under
// the same base name.
TEST(LayoutLoader, SpritesFromAnAtlasByName) {
    zintra::test::TempDir dir;
    WritePng(dir / "UI" / "atlas.png", 4, 2, {9, 9, 9, 255});
    WriteText(dir / "UI" / "atlas.atlas.json",
              R"({"frames": [{"name": "bubble_1", "x": 2, "y": 0, "w": 2, "h": 2}]})");
    FolderAssetSource source(dir.path());
    UIFixture ui;
    LayoutLoader loader(&source);
    LayoutResult r = loader.InstantiateDocument(
        Json::parse(R"({"format": 1, "root": {"name": "a", "components": [
            {"type": "Image", "sprite": "UI/atlas.png#bubble_1"}]}})"),
        ui.world);
    ASSERT_TRUE(r) << r.error;
    auto sprite = r.root->GetComponent<Image>()->sprite;
    ASSERT_TRUE(sprite);
    // The frame is the right half of the 4x2 picture, so x = 2 tells it apart from a sprite over
    // the whole file, which would start at 0.
    EXPECT_EQ(sprite->rect.x, 2);
}

// Each text is valid JSON that breaks one rule of the format, paired with a word its error must
// contain. Unknown keys are refused rather than skipped, so a misspelt "colour" can't go
// unnoticed. "Middle" must be answered with a list that offers "MiddleCenter", and 1e40 is a valid
// JSON number but lies above the float maximum of about 3.4e38.
TEST(LayoutLoader, BadTemplatesFailWithAReasonAndLeaveNothingBehind) {
    struct Case { const char* json; const char* reason; };
    const Case cases[] = {
        {R"({"root": {"name": "a"}})", "format"},
        {R"({"format": 2, "root": {"name": "a"}})", "format"},
        {R"({"format": 1, "root": {"components": []}})", "name"},
        {R"({"format": 1, "root": {"name": "a", "children": [{"name": "b", "colour": 1}]}})", "colour"},
        {R"({"format": 1, "root": {"name": "a", "components": [{"type": "Sparkle"}]}})", "Sparkle"},
        {R"({"format": 1, "root": {"name": "a", "components": [{"type": "Image", "fillAmount": "half"}]}})", "fillAmount"},
        {R"({"format": 1, "root": {"name": "a", "components": [{"type": "Image", "color": "#12345"}]}})", "color"},
        {R"({"format": 1, "root": {"name": "a", "components": [{"type": "Image", "color": "#GG0000"}]}})", "color"},
        {R"({"format": 1, "root": {"name": "a", "components": [{"type": "Text", "alignment": "Middle"}]}})", "MiddleCenter"},
        {R"({"format": 1, "root": {"name": "a", "components": [{"type": "Text", "fontSize": 1e40}]}})", "fontSize"},
        {R"({"format": 1, "root": {"name": "a", "layer": "Nowhere"}})", "layer"},
        {R"({"format": 1, "root": {"name": "a", "rect": {"size": [1, 1]}}})", "size"},
        {R"({"format": 1, "root": {"name": "a", "components": [{"type": "Slider", "fillRect": "Missing"}]}})", "Missing"},
        {R"({"format": 1, "root": {"name": "a", "components": [{"type": "Canvas", "worldCamera": "NoCamera"}]}})", "NoCamera"},
    };
    UIFixture ui;
    // A null source is enough here, because the documents come already parsed and none of them
    // names a sprite.
    LayoutLoader loader(nullptr);
    // The fixture has objects of its own, so the count is compared with this start value, not with
    // zero. It must be back as soon as the call returns: a half-built tree has to be removed at
    // once, not at the end of a frame.
    const std::size_t before = ui.world.objectCount();
    for (const Case& c : cases) {
        // Adds the template to the message of any check that fails in this turn.
        SCOPED_TRACE(c.json);
        LayoutResult r = loader.InstantiateDocument(Json::parse(c.json), ui.world, &ui.canvas->sceneObject());
        EXPECT_FALSE(r);
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
        EXPECT_EQ(ui.world.objectCount(), before);
    }
    EXPECT_FALSE(loader.Instantiate("Anything", ui.world));  // no source to read it from
    // The error must say where the fault is: the names from the root down, then the component type
    // in brackets.
    const LayoutResult named = loader.InstantiateDocument(
        Json::parse(R"({"format": 1, "root": {"name": "Hud", "children": [{"name": "Score", "components": [
            {"type": "Text", "colour": "#FFFFFF"}]}]}})"),
        ui.world);
    EXPECT_NE(named.error.find("Hud/Score (Text)"), std::string::npos) << named.error;
}

// The limit has to end in an ordinary error result.
TEST(LayoutLoader, RefusesTreesNestedDeeperThanTheLimit) {
    Json node = {{"name", "leaf"}};
    // Built from the inside out: each turn wraps the tree so far as the single child of a new
    // node. One leaf and kMaxDepth + 5 wraps make kMaxDepth + 6 levels. Json::array is spelled out
    // because the library may read nested braces as an object or as a list.
    for (int i = 0; i < LayoutLoader::kMaxDepth + 5; ++i) node = {{"name", "n"}, {"children", Json::array({node})}};
    UIFixture ui;
    LayoutLoader loader(nullptr);
    LayoutResult r = loader.InstantiateDocument({{"format", 1}, {"root", node}}, ui.world);
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("deeper"), std::string::npos);
}

// Records, when it wakes, the value its field was given: components must see their layout values
// in Awake, and references to the world must be resolved by then.
class Probe : public Component {
public:
    // Keeps a copy instead of checking on the spot. If the label were set after waking, label
    // would look right in the end but this copy would still be empty.
    void Awake() override { seenAtAwake = label; }
    std::string label;
    std::string seenAtAwake;
};

// Works on a registry of its own, so the extra type can't reach other tests.
TEST(LayoutLoader, ComponentsWakeWithTheirValuesAndGameComponentsCanBeRegistered) {
    ComponentRegistry registry;
    // A fresh registry is filled by hand; the template below needs Canvas from the engine's set
    // next to the added Probe.
    RegisterEngineComponents(registry);
    // A type is registered as a name, a function that adds the component to an object, and a
    // function that takes one field at a time.
    registry.Register(
        "Probe", [](SceneObject& o) -> Component* { return o.AddComponent<Probe>(); },
        [](Component& c, const std::string& f, const Json& v, LayoutContext&) {
            // False tells the loader that the component has no such field.
            if (f != "label") return false;
            // The cast holds because this setter is registered together with the function above,
            // which creates nothing but a Probe.
            static_cast<Probe&>(c).label = layout_values::String(v, f);
            return true;
        });
    UIFixture ui;
    // The camera stands outside the template and is found by its object name in the world, so it
    // has to exist before the layout is instantiated.
    SceneObject* camObject = ui.world.CreateObject("UICamera");
    Camera* cam = camObject->AddComponent<Camera>();
    LayoutLoader loader(nullptr, registry);
    LayoutResult r = loader.InstantiateDocument(Json::parse(R"({"format": 1, "root": {"name": "GameCanvas",
        "components": [{"type": "Canvas", "renderMode": "ScreenSpaceCamera", "worldCamera": "UICamera"},
                       {"type": "Probe", "label": "ready"}]}})"),
                                                ui.world);
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.root->GetComponent<Probe>()->seenAtAwake, "ready");
    EXPECT_EQ(r.root->GetComponent<Canvas>()->worldCamera, cam);
    // The shared registry must not have picked up the type registered above.
    EXPECT_FALSE(ComponentRegistry::Shared().Has("Probe"));
}

}  // namespace
}  // namespace engine::test
