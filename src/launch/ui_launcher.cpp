/*
 * Moves the launch progress bar: binding a root finds the slider and the label below it, callers
 * set targetValue, and Update steps the bar towards it. Either child may be missing, so each use
 * checks its pointer.
 */
#include "src/launch/ui_launcher.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/world.h"
#include "src/utils/game_utility.h"
#include "src/common/logger.h"

namespace zintra {

void UILauncher::UISceneObject(engine::SceneObject* value) {
    if (value == go) return;
    go = value;
    InitGo(value);
}

void UILauncher::InitGo(engine::SceneObject* root) {
    // Cleared first, so that a null or incomplete new root leaves no pointer to the old root's
    // children.
    tmp_progress = nullptr;
    slider_bar = nullptr;
    if (!root) return;
    if (engine::SceneObject* bar = GameUtility::FindChildRecursion(root, "slider_bar")) {
        slider_bar = bar->GetComponent<engine::Slider>();
        bar->SetActive(true);
    }
    if (engine::SceneObject* label = GameUtility::FindChildRecursion(root, "tmp_progress"))
        tmp_progress = label->GetComponent<engine::Text>();
    if (!slider_bar || !tmp_progress)
        Logger::LogError("UILauncher: the launch layout lacks \"slider_bar\" (a Slider) or \"tmp_progress\" (a Text)");
    targetValue = 0.2f;
}

void UILauncher::Update() {
    // The test comes before the step, so the bar can pass the target by less than one step: from
    // 0.195 with target 0.2 it stops at 0.205.
    if (!slider_bar || slider_bar->value() >= targetValue) return;
    slider_bar->SetValue(slider_bar->value() + kStep);
    if (tmp_progress) tmp_progress->text = ProgressText(slider_bar->value());
}

void UILauncher::SetValue(float progress) { targetValue = std::min(progress, 1.0f); }

float UILauncher::GetValue() const { return slider_bar ? slider_bar->value() : 0.0f; }

void UILauncher::ShowLauncher() {
    targetValue = 0.1f;
    if (go) go->SetActive(true);
}

void UILauncher::HidLauncher() {
    if (go) go->SetActive(false);
}

void UILauncher::Reset() {
    if (slider_bar) slider_bar->SetValue(0.05f);
    targetValue = 0.05f;
    if (tmp_progress) tmp_progress->text = "5%";
}

// The members are cleared before the root is destroyed, since this component may sit on that very
// root and must not be touched afterwards.
void UILauncher::Dispose() {
    engine::SceneObject* root = go;
    go = nullptr;
    slider_bar = nullptr;
    tmp_progress = nullptr;
    if (root) root->world().Destroy(root);
}

std::string UILauncher::ProgressText(float value) {
    char text[32];
    // For 0.1234 this gives 1234 and then 12.34, printed as "12.34%"; 0.5 gives 50 and "50%".
    const double hundredths = std::round(static_cast<double>(value) * 10000.0) / 100.0;
    std::snprintf(text, sizeof text, "%g%%", hundredths);
    return text;
}

}  // namespace zintra
