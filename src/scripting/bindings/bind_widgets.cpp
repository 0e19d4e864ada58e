// The UI widgets layouts attach to their elements: the pointer handlers and their event lists,
// the page animation hooks, the safe-area shift, the gradient, the web view panel and the
// render-to-texture camera. Scripts add one with GameObject:AddComponent("UIPointerClick") or
// find a layout's with GetComponent.
#include <string>

#include "engine/layout/component_registry.h"
#include "engine/ui/camera.h"
#include "engine/ui/image.h"
#include "src/scripting/lua/lua_binding.h"
#include "src/scripting/lua_helper.h"
#include "src/widgets/image_gradient.h"
#include "src/widgets/pointer_handlers.h"
#include "src/widgets/render_camera_tool.h"
#include "src/widgets/safe_area_padding.h"
#include "src/widgets/web_view_panel.h"
#include "src/widgets/widget_components.h"

using namespace zintra;
namespace s = zintra::scripting;

namespace {

// SafeType's members as a table of numbers (SafeType.TOP, SafeType.BOTTOM).
struct SafeTypeNames {};

std::string Bytes(const std::vector<std::uint8_t>& png) { return {png.begin(), png.end()}; }

}  // namespace

ZINTRA_LUA_BINDING(Widgets) {
    // Listeners receive a copy of the event data: a script may keep it past the call.
    using PointerEvent = UIPointerEvent;
    b.Class<PointerEvent>("UIPointerEvent")
        .Method("AddListener", [](PointerEvent& e, std::function<void(engine::PointerEventData)> f) {
            return static_cast<lua_Integer>(e.AddListener([f = std::move(f)](engine::PointerEventData& d) {
                if (f) f(d);
            }));
        })
        .Method("RemoveListener", [](PointerEvent& e, lua_Integer id) { e.RemoveListener(static_cast<PointerEvent::ListenerId>(id)); })
        .Method("RemoveAllListeners", &PointerEvent::RemoveAllListeners)
        .Property("listenerCount", [](PointerEvent& e) { return static_cast<int>(e.listenerCount()); });

    b.Class<UIPointerClick>("UIPointerClick")
        .Base<engine::Component>()
        .Property("onClick", [](UIPointerClick& w) { return s::MemberOf(w, w.onClick); });
    b.Class<UIPointerDownUp>("UIPointerDownUp")
        .Base<engine::Component>()
        .Property("onPressDown", [](UIPointerDownUp& w) { return s::MemberOf(w, w.onPressDown); })
        .Property("onPressUp", [](UIPointerDownUp& w) { return s::MemberOf(w, w.onPressUp); });
    b.Class<UIPointerDoubleClick>("UIPointerDoubleClick")
        .Base<engine::Component>()
        .Property("onClick", [](UIPointerDoubleClick& w) { return s::MemberOf(w, w.onClick); })
        .Field("Interval", &UIPointerDoubleClick::Interval)
        .Field("firstClicked", &UIPointerDoubleClick::firstClicked)
        .Field("secondClicked", &UIPointerDoubleClick::secondClicked);
    b.Class<UIPointerLongPress>("UIPointerLongPress")
        .Base<engine::Component>()
        .Property("onLongPress", [](UIPointerLongPress& w) { return s::MemberOf(w, w.onLongPress); })
        .Property("onClick", [](UIPointerLongPress& w) { return s::MemberOf(w, w.onClick); })
        .Field("durationThreshold", &UIPointerLongPress::durationThreshold)
        .Field("isPointerDown", &UIPointerLongPress::isPointerDown)
        .Field("longPressTriggered", &UIPointerLongPress::longPressTriggered)
        .Field("timePressStarted", &UIPointerLongPress::timePressStarted);
    b.Class<UIBaseAnimation>("UIBaseAnimation")
        .Base<engine::Component>()
        .Property("onOpen", [](UIBaseAnimation& w) { return s::MemberOf(w, w.onOpen); })
        .Property("onClose", [](UIBaseAnimation& w) { return s::MemberOf(w, w.onClose); })
        .Method("OnPageOpend", &UIBaseAnimation::OnPageOpend)
        .Method("OnPageClosed", &UIBaseAnimation::OnPageClosed);

    b.Class<SafeTypeNames>("SafeType")
        .Constant("TOP", static_cast<int>(SafeType::TOP))
        .Constant("BOTTOM", static_cast<int>(SafeType::BOTTOM));
    b.Class<SafeAreaPadding>("SafeAreaPadding")
        .Base<engine::Component>()
        .Property("type", [](SafeAreaPadding& p) { return static_cast<int>(p.type); },
                  [](SafeAreaPadding& p, int t) {
                      if (t != 0 && t != 1) throw std::invalid_argument("SafeType is TOP (0) or BOTTOM (1)");
                      p.type = static_cast<SafeType>(t);
                  });

    b.Class<ImageGradient>("ImageGradient")
        .Base<engine::Component>()
        .Field("Color1", &ImageGradient::Color1)
        .Field("Color2", &ImageGradient::Color2)
        .Field("Angle", &ImageGradient::Angle);

    b.Class<WebViewPanel>("WebViewPanel")
        .Base<engine::Component>()
        .Property("webView", [](WebViewPanel& p) { return p.webView; })
        .Property("webViewTemplate", [](WebViewPanel& p) { return p.webViewTemplate; })
        .Method("LoadUrl", &WebViewPanel::LoadUrl)
        .Method("EvaluateJavaScript", &WebViewPanel::EvaluateJavaScript)
        .Method("OnPageViewStartCallBack", [](WebViewPanel& p, std::function<void(std::string)> f) {
            p.OnPageViewStartCallBack([f = std::move(f)](const std::string& url) { if (f) f(url); });
        })
        .Method("OnPageViewCompleteCallBack", [](WebViewPanel& p, std::function<void(int, std::string)> f) {
            p.OnPageViewCompleteCallBack([f = std::move(f)](int status, const std::string& url) { if (f) f(status, url); });
        })
        .Method("OnPageViewCloseCallBack", [](WebViewPanel& p, std::function<void()> f) { p.OnPageViewCloseCallBack(std::move(f)); })
        .Method("CloseWebView", &WebViewPanel::CloseWebView);

    b.Class<engine::Camera>("Camera")
        .Base<engine::Component>()
        .Field("orthographicSize", &engine::Camera::orthographicSize)
        .Field("backgroundColor", &engine::Camera::backgroundColor);
    b.Class<RenderCameraTool>("RenderCameraTool")
        .Base<engine::Component>()
        .Constant("TARGET_POS", RenderCameraTool::TARGET_POS)
        .Constant("TARGET_ROT", RenderCameraTool::TARGET_ROT)
        .Property("renderCamera", [](RenderCameraTool& t) { return t.renderCamera; })
        .Property("target", [](RenderCameraTool& t) { return t.target; })
        .Property("hasRenderTexture", [](RenderCameraTool& t) { return t.renderTexture != nullptr; })
        .Function("CreateCamera", [](int clearFlags, lua_Integer layerMask) {
            return RenderCameraTool::CreateCamera(static_cast<engine::CameraClearFlags>(clearFlags),
                                                  static_cast<std::uint32_t>(layerMask));
        })
        .Function("CreateRender",
                  [](engine::Camera* camera, engine::RawImage* raw, int width, int height, std::optional<int> depth,
                     std::optional<int> format) {
                      return RenderCameraTool::CreateRender(camera, raw, width, height, depth.value_or(24), format.value_or(0));
                  },
                  [](engine::Camera* camera, int width, int height, std::optional<int> depth, std::optional<int> format) {
                      return RenderCameraTool::CreateRender(camera, width, height, depth.value_or(24), format.value_or(0));
                  })
        .Method("AddRenderTex", [](RenderCameraTool& t, engine::Camera* camera, int width, int height,
                                   std::optional<int> depth, std::optional<int> format) {
            t.AddRenderTex(camera, width, height, depth.value_or(24), format.value_or(0));
        })
        .Method("SetTarget", [](RenderCameraTool& t, engine::SceneObject* go, std::optional<engine::Vec3> pos,
                                std::optional<engine::Vec3> rot) {
            t.SetTarget(go, pos.value_or(RenderCameraTool::TARGET_POS), rot.value_or(RenderCameraTool::TARGET_ROT));
        })
        .Method("Render", &RenderCameraTool::Render)
        // PNG bytes as a Lua string; empty without a texture.
        .Method("GetBytes", [](RenderCameraTool& t) { return Bytes(t.GetBytes()); })
        .Method("SetVisible", &RenderCameraTool::SetVisible)
        .Method("Destroy", &RenderCameraTool::Destroy);

    // Layouts that scripts instantiate may place the widgets too.
    RegisterWidgetComponents(engine::ComponentRegistry::Shared());
    LuaHelper::RegisterComponentType<UIPointerClick>("UIPointerClick");
    LuaHelper::RegisterComponentType<UIPointerDownUp>("UIPointerDownUp");
    LuaHelper::RegisterComponentType<UIPointerDoubleClick>("UIPointerDoubleClick");
    LuaHelper::RegisterComponentType<UIPointerLongPress>("UIPointerLongPress");
    LuaHelper::RegisterComponentType<UIBaseAnimation>("UIBaseAnimation");
    LuaHelper::RegisterComponentType<SafeAreaPadding>("SafeAreaPadding");
    LuaHelper::RegisterComponentType<ImageGradient>("ImageGradient");
    LuaHelper::RegisterComponentType<WebViewPanel>("WebViewPanel");
    LuaHelper::RegisterComponentType<RenderCameraTool>("RenderCameraTool");
}
