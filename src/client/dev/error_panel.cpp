#include "src/client/dev/error_panel.h"

#include <algorithm>
#include <vector>

#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "src/scripting/lua/lua_error.h"

namespace zintra::client::dev {
namespace {

constexpr int kLinesShown = 14;       // of the latest error: its message and its traceback's top
constexpr std::size_t kLineWidth = 96;  // characters; a longer line is cut
constexpr int kSortingOrder = 32000;  // above every canvas the game makes

engine::World* g_world = nullptr;
engine::SceneObject* g_panel = nullptr;
engine::Text* g_text = nullptr;
engine::Text* g_title = nullptr;
int g_errors = 0;

// The panel's object survives scene changes, but a world may still destroy it (at its end).
bool PanelAlive() {
    if (!g_panel || !g_world) return false;
    for (std::size_t i = 0; i < g_world->rootCount(); ++i)
        if (g_world->GetRoot(i) == g_panel) return true;
    return false;
}

// The first lines, each cut to the panel's width; tabs of the traceback become two spaces.
std::string FirstLines(std::string_view text) {
    std::string out;
    int lines = 0;
    std::size_t start = 0;
    while (start <= text.size() && lines < kLinesShown) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(start, end - start));
        std::string expanded;
        for (char c : line) expanded += c == '\t' ? std::string("  ") : std::string(1, c);
        if (expanded.size() > kLineWidth) expanded = expanded.substr(0, kLineWidth - 3) + "...";
        if (!expanded.empty() || lines > 0) {
            out += expanded + "\n";
            ++lines;
        }
        start = end + 1;
    }
    return out;
}

void Build() {
    engine::World& w = *g_world;
    g_panel = w.CreateObject(ErrorPanel::kObjectName);
    g_panel->SetSurvivesSceneChange(true);
    auto* canvas = g_panel->AddComponent<engine::Canvas>();
    canvas->sortingOrder = kSortingOrder;
    canvas->uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
    canvas->referenceResolution = {1080, 1920};
    canvas->screenMatchMode = engine::ScreenMatchMode::Expand;
    engine::SceneObject* box = w.CreateObject("Box", g_panel);
    box->transform().anchorMin = {0, 0.55f};
    box->transform().anchorMax = {1, 1};
    box->transform().sizeDelta = {0, 0};
    // The position follows the anchors only once it is set through them.
    box->transform().SetAnchoredPosition({0, 0});
    auto* background = box->AddComponent<engine::Image>();
    background->color = engine::Color{0.35f, 0.02f, 0.04f, 0.92f};
    background->raycastTarget = false;
    engine::SceneObject* title = w.CreateObject("Title", box);
    title->transform().anchorMin = {0, 1};
    title->transform().anchorMax = {1, 1};
    title->transform().pivot = {0.5f, 1};
    title->transform().sizeDelta = {-40, 60};
    title->transform().SetAnchoredPosition({0, -16});
    g_title = title->AddComponent<engine::Text>();
    g_title->fontSize = 38;
    g_title->color = engine::Color{1, 0.85f, 0.3f, 1};
    engine::SceneObject* body = w.CreateObject("Message", box);
    body->transform().anchorMin = {0, 0};
    body->transform().anchorMax = {1, 1};
    body->transform().sizeDelta = {-40, -100};
    body->transform().SetAnchoredPosition({0, -40});
    g_text = body->AddComponent<engine::Text>();
    g_text->fontSize = 24;
    g_text->color = engine::Color{1, 1, 1, 1};
}

}  // namespace

void ErrorPanel::Install(engine::World& world) {
    g_world = &world;
    scripting::SetScriptErrorListener([](std::string_view text) { ErrorPanel::Show(text); });
}

void ErrorPanel::Show(std::string_view text) {
    if (!g_world) return;
    if (!PanelAlive()) Build();
    // One line when it comes and when it goes, for whoever watches the log (the tests do).
    if (!g_panel->activeSelf() || g_errors == 0) engine::LogInfo("zintra: error panel shown");
    ++g_errors;
    g_title->text = g_errors == 1 ? std::string("Script error (saving a fix reloads the scripts)")
                                  : std::to_string(g_errors) + " script errors; the latest:";
    g_text->text = FirstLines(text);
    g_panel->SetActive(true);
}

void ErrorPanel::Clear() {
    if (IsShown()) engine::LogInfo("zintra: error panel cleared");
    g_errors = 0;
    if (PanelAlive()) g_panel->SetActive(false);
}

bool ErrorPanel::IsShown() { return PanelAlive() && g_panel->activeSelf(); }

}  // namespace zintra::client::dev
