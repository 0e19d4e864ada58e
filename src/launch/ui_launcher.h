#pragma once
// The launch progress view: a bar with a percentage label that creeps towards the target the
// launch sequence sets, 0.01 per frame and never backwards on its own. Added as a component to
// the launch view's layout object, whose children "slider_bar" (a Slider) and "tmp_progress" (a
// Text) it drives; stays available to the scripts after the launch.
#include <string>

#include "engine/core/scene_object.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "src/common/component_singleton.h"

namespace zintra {

class UILauncher final : public ComponentSingleton<UILauncher> {
public:
    static constexpr float kStep = 0.01f;  // per frame

    engine::SceneObject* go = nullptr;
    engine::Text* tmp_progress = nullptr;
    engine::Slider* slider_bar = nullptr;
    float targetValue = 0.0f;

    engine::SceneObject* UISceneObject() const { return go; }
    void UISceneObject(engine::SceneObject* value);
    void InitGo(engine::SceneObject* root);

    void Update() override;

    // Capped at 1; a target below the bar's value leaves the bar where it is.
    void SetValue(float progress);
    float GetValue() const;
    void SetSatus(const std::string& /*status*/) {}
    void ShowLauncher();
    void HidLauncher();
    void Reset();
    void Dispose() override;

    // The label's text for a bar value: value x 100 to the nearest hundredth, trailing zeros
    // dropped, then "%". The rounding hides the float noise that the 0.01 steps pile up ("84%",
    // not "83.9999%").
    static std::string ProgressText(float value);
};

}  // namespace zintra
