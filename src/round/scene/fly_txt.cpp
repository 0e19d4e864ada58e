/*
 * Takes a label out of the pool, sets its text and position, and hands it to a coroutine that
 * plays the whole flight and puts it back. The label's parent shows who owns it: under the pool it
 * is free, under the fly parent a running FlyAnimation has it. The scene rectangles must be wired
 * before the first call, or the request is dropped.
 */
#include "src/round/scene/fly_txt.h"

#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "src/round/scene/round_ui.h"

namespace zintra {

thread_local FlyTxt* FlyTxt::instance = nullptr;

// Keys must be sorted by x, since the first key at or past t ends the search. With the default
// keys, t = 0.25 gives 1 + (0 - 1) * 0.25 = 0.75. No keys means fully opaque.
float FadeCurve::Evaluate(float t) const {
    if (keys.empty()) return 1.0f;
    if (t <= keys.front().x) return keys.front().y;
    for (std::size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].x) {
            const engine::Vec2 a = keys[i - 1], b = keys[i];
            float span = b.x - a.x;
            return span > 0.0f ? a.y + (b.y - a.y) * ((t - a.x) / span) : b.y;
        }
    return keys.back().y;
}

void FlyTxt::Awake() { instance = this; }

namespace {
engine::SceneObject* CloneLabel(engine::SceneObject* templ, engine::SceneObject* parent) {
    engine::SceneObject* o = templ->world().CreateObject(templ->name(), parent);
    o->transform().sizeDelta = templ->transform().sizeDelta;
    auto* label = o->AddComponent<RoundText>();
    // The template's whole look, its outline included: the number must stay legible over the
    // burst it rises from.
    if (auto* src = templ->GetComponent<RoundText>()) {
        label->color = src->color;
        label->font = src->font;
        label->fontSize = src->fontSize;
        label->outlineColor = src->outlineColor;
        label->outlineWidth = src->outlineWidth;
    }
    o->SetActive(false);
    return o;
}

void SetOpacity(RoundText* label, float opacity) {
    if (!label) return;
    float a = opacity < 0.0f ? 0.0f : opacity > 1.0f ? 1.0f : opacity;
    // Adding 0.5 rounds to nearest, as the cast truncates: 0.5 becomes 128.
    label->color.a = static_cast<uint8_t>(a * 255.0f + 0.5f);
}
}  // namespace

void FlyTxt::ShowFlyScoreTxt(engine::SceneObject* theObject, int theScoreNum) {
    if (!isShown || !theObject || !flyTxtPoolRect || !flyTxtParentRect || !flyTxtTemplate) return;
    // The clone is created under the pool, so GetChild(0) below finds it.
    if (flyTxtPoolRect->childCount() == 0) CloneLabel(flyTxtTemplate, flyTxtPoolRect);
    engine::SceneObject* number = flyTxtPoolRect->GetChild(0);
    // Looked up once a number: the pooled numbers keep their label for life.
    RoundText* label = number->GetComponent<RoundText>();
    if (label) label->text = std::to_string(theScoreNum);
    number->transform().SetPosition(theObject->transform().position());
    // Leaves the pool before the task starts, so a second score in the same frame cannot pick the
    // same label.
    number->SetParent(flyTxtParentRect, true);
    StartTask(FlyAnimation(number, label));
}

engine::Task FlyTxt::FlyAnimation(engine::SceneObject* number, RoundText* label) {
    number->SetActive(false);
    co_await engine::WaitForSeconds{0.1f};
    number->SetActive(true);
    float scale = 0.2f;
    number->transform().localScale = {scale, scale, 1.0f};
    SetOpacity(label, 1.0f);
    // From 0.2 to 1 at 2.5 per second takes about 0.32 s at any frame rate.
    while (scale < 1.0f) {
        co_await engine::NextFrame{};
        scale += 2.5f * world().time.deltaTime;
        if (scale > 1.0f) scale = 1.0f;
        number->transform().localScale = {scale, scale, 1.0f};
    }
    co_await engine::WaitForSeconds{0.5f};
    const engine::Vec2 start = number->transform().anchoredPosition();
    float offset = 0.0f;
    for (;;) {
        co_await engine::NextFrame{};
        offset += 200.0f * world().time.deltaTime;
        // Leaves before drawing an overshoot; the lines after the loop set exactly 50 units and
        // the curve's end value. At 200 units per second the rise lasts about 0.25 s.
        if (offset >= 50.0f) break;
        number->transform().SetAnchoredPosition(start + engine::Vec2{0.0f, offset});
        SetOpacity(label, flyTxtFadeCurve.Evaluate(offset / 50.0f));
    }
    number->transform().SetAnchoredPosition(start + engine::Vec2{0.0f, 50.0f});
    SetOpacity(label, flyTxtFadeCurve.Evaluate(1.0f));
    number->SetParent(flyTxtPoolRect, false);
    number->SetActive(false);
}

}  // namespace zintra
