#pragma once
// The widgets as layout components, so that content places them like the engine's own: call
// once before loading layouts that name them (the client does at start-up).
namespace engine {
class ComponentRegistry;
}

namespace zintra {

// UIPointerClick, UIPointerDoubleClick, UIPointerDownUp, UIPointerLongPress, UIBaseAnimation,
// SafeAreaPadding, ImageGradient, WebViewPanel and RenderCameraTool. Registering again is harmless.
void RegisterWidgetComponents(engine::ComponentRegistry& registry);

}  // namespace zintra
