/*
 * The overridden hooks all go through Note, which appends one string of the form tag.hook.
 * Recorders given the same journal therefore leave one list, in the order their hooks ran across
 * objects.
 */
#pragma once
// A component that writes each hook it receives into a shared journal, for order tests.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace engine::test {

using Journal = std::vector<std::string>;

class Recorder : public Component {
public:
    Recorder(Journal& journal, std::string tag) : journal_(journal), tag_(std::move(tag)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void OnApplicationFocus(bool focused) override { Note(focused ? "Focus:1" : "Focus:0"); }
    void OnApplicationQuit() override { Note("Quit"); }
    // The name is appended as a C string, so scene must not be null.
    void OnSceneLoaded(const char* scene) override { Note(std::string("SceneLoaded:") + scene); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    void Note(const std::string& what) { journal_.push_back(tag_ + "." + what); }

private:
    // Held by reference: the journal must outlive the component, whose OnDestroy still writes to
    // it.
    Journal& journal_;
    std::string tag_;
};

}  // namespace engine::test
