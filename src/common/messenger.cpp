/*
 * Checks listener types, erases emptied events and clears the event table at scene changes.
 * AddListener calls OnListenerAdding before it stores a handler, and RemoveListener calls
 * OnListenerRemoved after taking one out. Touch creates the helper component on demand, and that
 * helper calls Cleanup when a scene has loaded. The table and the permanent list are static and
 * unlocked, so concurrent callers must synchronise outside.
 */
#include "src/common/messenger.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "src/common/composite_format.h"
#include "src/common/logger.h"
#include "src/common/messenger_helper.h"

namespace zintra {

void MessengerHelper::Awake() {
    current = this;
    sceneObject().SetSurvivesSceneChange(true);
}

void MessengerHelper::OnSceneLoaded(const char* /*sceneName*/) { Messenger::Cleanup(); }

void MessengerHelper::OnDestroy() {
    // Another helper may have replaced this one in current, and its registration must stay.
    if (current == this) current = nullptr;
}

void Messenger::Touch() {
    if (MessengerHelper::current) return;
    // Tools without a frame loop use the table alone.
    if (engine::World* world = engine::World::Current())
        world->CreateObject("MessengerHelper")->AddComponent<MessengerHelper>();
}

void Messenger::MarkAsPermanent(const std::string& eventType) {
    Touch();
    if (std::find(permanentMessages.begin(), permanentMessages.end(), eventType) == permanentMessages.end())
        permanentMessages.push_back(eventType);
}

void Messenger::Cleanup() {
    // Names are gathered first because erasing an element inside the range-for would invalidate
    // its iterator.
    std::vector<std::string> doomed;
    for (const auto& [name, entry] : eventTable)
        if (std::find(permanentMessages.begin(), permanentMessages.end(), name) == permanentMessages.end())
            doomed.push_back(name);
    for (const auto& name : doomed) eventTable.erase(name);
}

void Messenger::PrintEventTable() {
    Logger::Log("\t\t\t=== MESSENGER PrintEventTable ===");
    for (const auto& [name, entry] : eventTable)
        Logger::Log("\t\t\t" + name + "\t\t" + (entry ? entry->typeName() : std::string()));
    Logger::Log("\n");
}

void Messenger::OnListenerAdding(const std::string& eventType, std::type_index listenerType,
                                 const std::string& listenerTypeName) {
    Touch();
    auto it = eventTable.find(eventType);
    if (it == eventTable.end()) {
        // The null entry only reserves the name; AddListener finds no typed entry there and puts
        // one in.
        eventTable.emplace(eventType, nullptr);
        return;
    }
    const Entry* entry = it->second.get();
    // With Callback<int> listeners present, adding a Callback<std::string> throws before the table
    // changes.
    if (entry && !entry->empty() && entry->type() != listenerType)
        throw ListenerException(Format(
            "Attempting to add listener with inconsistent signature for event type {0}. Current listeners have type {1} and listener being added has type {2}",
            eventType, entry->typeName(), listenerTypeName));
}

void Messenger::OnListenerRemoved(const std::string& eventType) {
    auto it = eventTable.find(eventType);
    // The event goes with its last listener, so a later Broadcast returns quietly instead of
    // throwing on an empty entry.
    if (it != eventTable.end() && (!it->second || it->second->empty())) eventTable.erase(it);
}

// Drops the event with its listeners, whatever their type and even if the event is marked
// permanent.
void Messenger::RemovedUIMgrOnBroad(const std::string& eventType) {
    auto it = eventTable.find(eventType);
    if (it == eventTable.end()) return;
    it->second.reset();
    eventTable.erase(it);
}

BroadcastException Messenger::CreateBroadcastSignatureException(const std::string& eventType) {
    return BroadcastException(
        Format("Broadcasting message \"{0}\" but listeners have a different signature than the broadcaster.", eventType));
}

}  // namespace zintra
