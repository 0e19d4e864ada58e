// The engine's UI elements as scripts use them: graphics (image, raw image, text), buttons,
// sliders, canvases and their events, and the pointer event data handlers receive.
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event.h"
#include "src/scripting/lua/lua_binding.h"
#include "src/scripting/lua_helper.h"

using namespace engine;
namespace s = zintra::scripting;

namespace {

// An event list: listeners are script functions; AddListener returns the id RemoveListener takes.
template <class... A> void BindEvent(s::Binder& b, const char* name) {
    using E = UIEvent<A...>;
    b.Class<E>(name)
        .Method("AddListener", [](E& e, std::function<void(A...)> f) { return static_cast<lua_Integer>(e.AddListener(std::move(f))); })
        .Method("RemoveListener", [](E& e, lua_Integer id) { e.RemoveListener(static_cast<typename E::ListenerId>(id)); })
        .Method("RemoveAllListeners", &E::RemoveAllListeners)
        .Method("Invoke", &E::Invoke)
        .Property("listenerCount", [](E& e) { return static_cast<int>(e.listenerCount()); });
}

}  // namespace

ZINTRA_LUA_BINDING(EngineUi) {
    BindEvent<>(b, "UIEvent");
    BindEvent<float>(b, "UIEventFloat");

    b.Class<PointerEventData>("PointerEventData")
        .Field("pointerId", &PointerEventData::pointerId)
        .Field("button", &PointerEventData::button)
        .Field("position", &PointerEventData::position)
        .Field("delta", &PointerEventData::delta)
        .Field("pressPosition", &PointerEventData::pressPosition)
        .Field("clickTime", &PointerEventData::clickTime)
        .Field("clickCount", &PointerEventData::clickCount)
        .Field("dragging", &PointerEventData::dragging)
        .Field("pointerEnter", &PointerEventData::pointerEnter)
        .Field("pointerPress", &PointerEventData::pointerPress);

    b.Class<Graphic>("Graphic")
        .Base<Component>()
        .Field("color", &Graphic::color)
        .Field("raycastTarget", &Graphic::raycastTarget);
    b.Class<Image>("Image")
        .Base<Graphic>()
        .Property("fillAmount", &Image::fillAmount, &Image::SetFillAmount)
        .Property("sprite", [](Image& i) { return std::const_pointer_cast<Sprite>(i.sprite); },
                  [](Image& i, std::shared_ptr<Sprite> sp) { i.sprite = std::move(sp); });
    b.Class<RawImage>("RawImage")
        .Base<Graphic>()
        .Property("texture", [](RawImage& i) { return std::const_pointer_cast<Texture>(i.texture); },
                  [](RawImage& i, std::shared_ptr<Texture> t) { i.texture = std::move(t); })
        .Field("uvX", &RawImage::uvX)
        .Field("uvY", &RawImage::uvY)
        .Field("uvWidth", &RawImage::uvWidth)
        .Field("uvHeight", &RawImage::uvHeight);
    b.Class<Text>("Text")
        .Base<Graphic>()
        .Field("text", &Text::text)
        .Field("font", &Text::font)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("horizontalOverflow", &Text::horizontalOverflow);
    b.Class<Selectable>("Selectable")
        .Base<Component>()
        .Field("interactable", &Selectable::interactable)
        .Method("IsInteractable", &Selectable::IsInteractable);
    b.Class<Button>("Button").Base<Selectable>().Property("onClick", [](Button& bt) { return s::MemberOf(bt, bt.onClick); });
    b.Class<Slider>("Slider")
        .Base<Selectable>()
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Property("value", &Slider::value, &Slider::SetValue)
        .Property("normalizedValue", &Slider::normalizedValue, &Slider::SetNormalizedValue)
        .Property("onValueChanged", [](Slider& sl) { return s::MemberOf(sl, sl.onValueChanged); })
        .Method("SetValueWithoutNotify", &Slider::SetValueWithoutNotify);
    b.Class<Canvas>("Canvas")
        .Base<Component>()
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Property("currentScaleFactor", &Canvas::currentScaleFactor)
        .Method("Refresh", &Canvas::Refresh);
    b.Class<CanvasGroup>("CanvasGroup")
        .Base<Component>()
        .Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);

    zintra::LuaHelper::RegisterComponentType<Image>("Image");
    zintra::LuaHelper::RegisterComponentType<RawImage>("RawImage");
    zintra::LuaHelper::RegisterComponentType<Text>("Text");
    zintra::LuaHelper::RegisterComponentType<Button>("Button");
    zintra::LuaHelper::RegisterComponentType<Slider>("Slider");
    zintra::LuaHelper::RegisterComponentType<Canvas>("Canvas");
    zintra::LuaHelper::RegisterComponentType<CanvasGroup>("CanvasGroup");
}
