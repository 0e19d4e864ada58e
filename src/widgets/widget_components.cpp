/*
 * Gives the layout registry a factory and a field reader for each widget, keyed by the component
 * name that layouts use. The factory attaches the widget to a scene object; the reader is handed a
 * field name with its JSON value, stores the converted value in the widget and returns true, or
 * returns false for a name it does not handle. Conversion is left to the layout_values helpers.
 * The RenderCameraTool reader differs from the rest: it gathers a texture setup in the component,
 * which is put to use when the named camera object is bound.
 */
#include "src/widgets/widget_components.h"

#include "engine/core/scene_object.h"
#include "engine/layout/component_registry.h"
#include "engine/ui/camera.h"
#include "src/widgets/image_gradient.h"
#include "src/widgets/pointer_handlers.h"
#include "src/widgets/render_camera_tool.h"
#include "src/widgets/safe_area_padding.h"
#include "src/widgets/web_view_panel.h"

namespace zintra {

namespace {

using Json = nlohmann::ordered_json;
namespace lv = engine::layout_values;

// Returns the base pointer so that each instantiation has the same plain function type and can be
// handed to Register.
template <class T> engine::Component* Add(engine::SceneObject& o) { return o.AddComponent<T>(); }

// Components whose listeners come from scripts have nothing to read.
bool NoFields(engine::Component&, const std::string&, const Json&, engine::LayoutContext&) { return false; }

}  // namespace

void RegisterWidgetComponents(engine::ComponentRegistry& registry) {
    registry.Register("UIPointerClick", &Add<UIPointerClick>, &NoFields);
    registry.Register("UIPointerDownUp", &Add<UIPointerDownUp>, &NoFields);
    registry.Register("UIBaseAnimation", &Add<UIBaseAnimation>, &NoFields);
    registry.Register("WebViewPanel", &Add<WebViewPanel>, &NoFields);
    registry.Register("UIPointerDoubleClick", &Add<UIPointerDoubleClick>,
                      [](engine::Component& c, const std::string& f, const Json& v, engine::LayoutContext&) {
                          // The match is exact, case included: "interval" would be turned down.
                          if (f != "Interval") return false;
                          // The cast is unchecked: it relies on this reader being called only with
                          // components made by the factory registered beside it.
                          static_cast<UIPointerDoubleClick&>(c).Interval = lv::Float(v, f);
                          return true;
                      });
    registry.Register("UIPointerLongPress", &Add<UIPointerLongPress>,
                      [](engine::Component& c, const std::string& f, const Json& v, engine::LayoutContext&) {
                          if (f != "durationThreshold") return false;
                          static_cast<UIPointerLongPress&>(c).durationThreshold = lv::Float(v, f);
                          return true;
                      });
    registry.Register("SafeAreaPadding", &Add<SafeAreaPadding>,
                      [](engine::Component& c, const std::string& f, const Json& v, engine::LayoutContext&) {
                          // "type" names the component itself.
                          if (f != "safeType") return false;
                          // The number found for the name is cast straight to SafeType, so the
                          // order of this list and the values of that enum have to change
                          // together.
                          static_cast<SafeAreaPadding&>(c).type = static_cast<SafeType>(lv::Enum(v, f, {"TOP", "BOTTOM"}));
                          return true;
                      });
    registry.Register("ImageGradient", &Add<ImageGradient>,
                      [](engine::Component& c, const std::string& f, const Json& v, engine::LayoutContext&) {
                          auto& g = static_cast<ImageGradient&>(c);
                          if (f == "Color1") g.Color1 = lv::ColorValue(v, f);
                          else if (f == "Color2") g.Color2 = lv::ColorValue(v, f);
                          else if (f == "Angle") g.Angle = lv::Float(v, f);
                          else return false;
                          return true;
                      });
    registry.Register(
        "RenderCameraTool", &Add<RenderCameraTool>,
        [](engine::Component& c, const std::string& f, const Json& v, engine::LayoutContext& context) {
            // A pointer, so that the camera callback below can hold a copy; the component must
            // still exist whenever that callback runs.
            auto* tool = static_cast<RenderCameraTool*>(&c);
            RenderCameraTool::LayoutTexture& setup = tool->layoutTexture;
            // Shared by width and height: 1 passes, while 0 or a negative number throws a
            // LayoutError that names the field.
            auto positive = [&](int& out) {
                out = lv::Int(v, f);
                if (out <= 0) throw engine::LayoutError{"RenderCameraTool: \"" + f + "\" must be above 0"};
            };
            if (f == "width") positive(setup.width);
            else if (f == "height") positive(setup.height);
            else if (f == "depth") setup.depth = lv::Int(v, f);
            else if (f == "format") setup.format = lv::Int(v, f);
            else if (f == "camera") {
                context.BindSceneObject(lv::String(v, f), [tool](engine::SceneObject& o) {
                    auto* camera = o.GetComponent<engine::Camera>();
                    if (!camera) return false;
                    // The setup is read when the callback runs, not when it is created, so sizes
                    // stored in between still count.
                    const RenderCameraTool::LayoutTexture& s = tool->layoutTexture;
                    tool->AddRenderTex(camera, s.width, s.height, s.depth, s.format);
                    return true;
                });
            } else return false;
            return true;
        });
}

}  // namespace zintra
