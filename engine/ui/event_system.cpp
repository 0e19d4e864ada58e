#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/thread_registry.h"
#include "engine/core/world.h"
#include "engine/ui/modal_layer.h"

namespace engine {

namespace {

using Systems = ThreadRegistry<std::vector<EventSystem*>, EventSystem>;
std::vector<EventSystem*>& Registry() { return Systems::Get(); }

// Double clicks count within this many seconds of real time.
constexpr double kMultiClickSeconds = 0.3;

// A disabled or inactive component does not count, so FindHandler passes its object by and goes on
// to the parent.
template <class H> bool Handles(const SceneObject* o) {
    for (const auto& c : o->components())
        if (c->isActiveAndEnabled() && ComponentCast<H>(c.get())) return true;
    return false;
}

// The search starts at the object itself, so the nearest handler wins. A null start gives null,
// which is how a press over nothing ends up with no targets.
template <class H> SceneObject* FindHandler(SceneObject* from) {
    for (SceneObject* o = from; o; o = o->parent())
        if (Handles<H>(o)) return o;
    return nullptr;
}

// Calls every live handler of the object. The list is copied first: a handler may add or
// remove components (or destroy the object, which is deferred to the end of the frame).
template <class H, class F> void Execute(SceneObject* o, F&& call) {
    // Callers pass results of FindHandler and Resolve straight in; null means there is nobody to
    // tell.
    if (!o) return;
    std::vector<Component*> targets;
    for (const auto& c : o->components())
        if (c->isActiveAndEnabled() && ComponentCast<H>(c.get())) targets.push_back(c.get());
    // Checked again just before each call, because an earlier handler in this loop may have
    // disabled a later one.
    for (Component* c : targets)
        if (c->isActiveAndEnabled()) call(*ComponentCast<H>(c));
}

}  // namespace

EventSystem* EventSystem::current() { return Registry().empty() ? nullptr : Registry().back(); }

// Newest at the back, where current() looks. OnDisable erases by value from anywhere in the list,
// so disabling the newest makes the one enabled before it current again.
void EventSystem::OnEnable() { Registry().push_back(this); }

void EventSystem::OnDisable() {
    std::erase(Registry(), this);
    Systems::Removed();
    // A press or hover cannot outlive the system that tracked it.
    hover_path_.clear();
    // Id 0 stands for no target. With pressed_ false as well, a button still held when the system
    // is enabled again produces no drag, up or click.
    press_id_ = click_id_ = drag_id_ = 0;
    pressed_ = false;
}

void EventSystem::RebuildGraph() { graph_.Build(world()); }

// Only data.position is read; the other fields have no effect on the result.
void EventSystem::RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) {
    // Always fresh: a caller may have moved or shown elements since the frame began.
    query_graph_.Build(world());
    query_graph_.Raycast(data.position, results);
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 screenPosition) {
    PointerEventData data;
    data.position = screenPosition;
    std::vector<RaycastResult> out;
    RaycastAll(data, out);
    return out;
}

bool EventSystem::IsPointerOverSceneObject() { return !RaycastAll(world().input.mousePosition()).empty(); }

void EventSystem::Process() {
    const std::int64_t frame = world().time.frameCount;
    if (processed_frame_ == frame) return;
    processed_frame_ = frame;
    const Input& input = world().input;

    RebuildGraph();
    data_.position = input.mousePosition();
    data_.delta = data_.position - last_position_;
    graph_.Raycast(data_.position, hits_);
    SceneObject* hit = TopHit();
    data_.pointerCurrentRaycast = hits_.empty() ? RaycastResult{} : hits_.front();
    data_.pointerEnter = hit;

    UpdateHover(hit);
    const bool pressedNow = input.GetMouseButtonDown(0);
    if (pressedNow) Press(hit);
    // Drags start from the frame after the press: the press itself is not a move.
    if (pressed_ && !pressedNow && !(data_.delta == Vec2{}) && drag_id_ != 0) {
        if (SceneObject* target = graph_.Resolve(drag_id_)) {
            data_.dragging = true;
            data_.pointerPress = graph_.Resolve(press_id_);
            Execute<IDragHandler>(target, [&](IDragHandler& h) { h.OnDrag(data_); });
        }
    }
    if (input.GetMouseButtonUp(0) && pressed_) {
        // A tap within one frame: the press handlers may have hidden or moved elements.
        if (pressedNow) {
            RebuildGraph();
            graph_.Raycast(data_.position, hits_);
            hit = TopHit();
        }
        Release(hit);
    }
    last_position_ = data_.position;
}

SceneObject* EventSystem::TopHit() {
    // Under a modal layer the pointer reaches nothing but the layer itself: what lies under a
    // dialog, even where the dialog leaves it uncovered, is not the player's to touch.
    if (hits_.empty() || ModalLayer::Blocks(world(), hits_.front().sceneObject)) {
        hits_.clear();
        return nullptr;
    }
    return hits_.front().sceneObject;
}

// Compares the old and new paths by id and tells only the objects that differ. Moving from button
// A to button B in the same panel turns {A, panel, root} into {B, panel, root}: A gets an exit, B
// an enter, and the panel and root hear nothing. With nothing hovered the new path is empty, so
// the whole old path gets exits.
void EventSystem::UpdateHover(SceneObject* hovered) {
    std::vector<std::uint64_t> path;
    for (SceneObject* o = hovered; o; o = o->parent()) path.push_back(o->instanceId());
    if (path == hover_path_) return;
    for (std::uint64_t id : hover_path_)
        if (std::find(path.begin(), path.end(), id) == path.end())
            Execute<IPointerExitHandler>(graph_.Resolve(id), [&](IPointerExitHandler& h) { h.OnPointerExit(data_); });
    // Exits have gone out by now, so the old elements are left before the new ones are entered.
    const std::vector<std::uint64_t> old = std::move(hover_path_);
    hover_path_ = path;
    for (std::uint64_t id : path)
        if (std::find(old.begin(), old.end(), id) == old.end())
            Execute<IPointerEnterHandler>(graph_.Resolve(id),
                                          [&](IPointerEnterHandler& h) { h.OnPointerEnter(data_); });
}

// Runs for a press over nothing too: pressed_ is set and the ids become 0, so the matching Release
// resets the state without calling anyone.
void EventSystem::Press(SceneObject* hit) {
    pressed_ = true;
    data_.pressPosition = data_.position;
    data_.pointerPressRaycast = data_.pointerCurrentRaycast;
    data_.rawPointerPress = hit;
    data_.eligibleForClick = true;
    data_.dragging = false;
    // Three separate searches, so the targets may differ: a button inside a draggable list can
    // take the click while the list takes the drag.
    SceneObject* press = FindHandler<IPointerDownHandler>(hit);
    SceneObject* click = FindHandler<IPointerClickHandler>(hit);
    SceneObject* drag = FindHandler<IDragHandler>(hit);
    // A click handler standing in here gets no down call, since Execute finds no down handler on
    // it, but it is recorded as pointerPress and is the object the up goes to.
    if (!press) press = click;
    press_id_ = press ? press->instanceId() : 0;
    click_id_ = click ? click->instanceId() : 0;
    drag_id_ = drag ? drag->instanceId() : 0;
    data_.pointerPress = press;
    Execute<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(data_); });
}

void EventSystem::Release(SceneObject* hit) {
    pressed_ = false;
    // Handlers of the press may have destroyed or hidden things: look everything up again.
    SceneObject* press = press_id_ ? graph_.Resolve(press_id_) : nullptr;
    SceneObject* pressedClick = click_id_ ? graph_.Resolve(click_id_) : nullptr;
    SceneObject* releaseClick = FindHandler<IPointerClickHandler>(hit);
    data_.pointerPress = press;
    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data_); });
    // The handlers found are compared, not the elements hit, so pressing a button's label and
    // releasing on its icon still clicks. eligibleForClick is read after the up handlers have run,
    // so one of them can cancel the click by clearing it.
    if (pressedClick && pressedClick == releaseClick && data_.eligibleForClick) {
        const double now = world().time.unscaledTime;
        // Clicks at 10.0, 10.2 and 10.6 s count 1, 2, 1: the last gap of 0.4 s starts a new
        // series.
        data_.clickCount = (data_.clickCount > 0 && now - data_.clickTime < kMultiClickSeconds) ? data_.clickCount + 1 : 1;
        data_.clickTime = now;
        Execute<IPointerClickHandler>(pressedClick, [&](IPointerClickHandler& h) { h.OnPointerClick(data_); });
    }
    data_.eligibleForClick = false;
    data_.dragging = false;
    // The raw pointer is dropped because the object may be destroyed before the next frame; only
    // ids are fit to be kept.
    data_.pointerPress = nullptr;
    press_id_ = click_id_ = drag_id_ = 0;
}

}  // namespace engine
