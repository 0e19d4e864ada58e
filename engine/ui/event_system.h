#pragma once
// Finds the UI elements under the pointer and delivers pointer events to the components that
// handle them. Each frame it reads the world's one pointer (mouse and first finger alike):
//   - enter and exit go to every object on the path from the topmost element under the pointer up
//     to its root, as that path changes;
//   - down goes to the nearest object at or above the topmost element that handles it (or, if
//     none does, the nearest click handler), and that object gets the matching up;
//   - click follows up when the release lands where the same click handler is found again;
//   - drag goes to the nearest drag handler above the pressed element while the pointer moves;
//   - while a modal layer is up (modal_layer.h), an element outside it is as if nothing were there.
// Elements remembered between frames are held by instance id, so one destroyed meanwhile just
// gets no more events. The frame is processed once: the game loop calls Process right after
// pumping input (so every component's Update sees this frame's events), and the component's
// own Update does it if nobody did.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/ui_graph.h"

namespace engine {

class EventSystem : public Component {
public:
    // The live event system enabled last, or null.
    static EventSystem* current();

    // Every raycast target under the screen point, topmost first. The whole list: callers that
    // look for one element by name see it even below others.
    void RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results);
    std::vector<RaycastResult> RaycastAll(Vec2 screenPosition);
    // Whether the pointer is over any raycast target.
    bool IsPointerOverSceneObject();

    void Process();
    const PointerEventData& pointerData() const { return data_; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override { Process(); }

private:
    void RebuildGraph();
    // The topmost element of hits_ that the pointer may reach (null: none; hits_ is then empty).
    SceneObject* TopHit();
    void UpdateHover(SceneObject* hovered);
    void Press(SceneObject* hit);
    void Release(SceneObject* hit);

    UIGraph graph_;        // what Process delivers against
    UIGraph query_graph_;  // what RaycastAll answers from; handlers may call it mid-delivery
    std::int64_t processed_frame_ = -1;
    PointerEventData data_;
    std::vector<RaycastResult> hits_;
    std::vector<std::uint64_t> hover_path_;  // hovered element first, then its parents
    std::uint64_t press_id_ = 0;
    std::uint64_t click_id_ = 0;
    std::uint64_t drag_id_ = 0;
    Vec2 last_position_;
    bool pressed_ = false;
};

}  // namespace engine
