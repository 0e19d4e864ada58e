#pragma once
// Base of the managers that live as components (package manager, script host, audio, ...).
// Instance finds the one placed in a scene, or makes one on demand below the persistent "Boot"
// object. A destroyed instance is forgotten, so Instance never hands out a dead component.
#include <string>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "src/common/type_name.h"

namespace zintra {

// Name of the one persistent object that carries the managers made on demand.
inline constexpr const char* kBootObjectName = "Boot";

// Finds the root "Boot" object, or creates it marked to survive scene changes.
engine::SceneObject& BootObject(engine::World& world);

template <class T> class ComponentSingleton : public engine::Component {
public:
    static inline T* mInstance = nullptr;

    static T* Instance() {
        if (mInstance) return mInstance;
        engine::World& world = engine::World::Get();
        if (T* found = world.FindObjectOfType<T>()) {
            mInstance = found;
            return mInstance;
        }
        engine::SceneObject* object = world.CreateObject(ClassName());
        T* added = object->AddComponent<T>();
        mInstance = added;
        object->SetParent(&BootObject(world), false);
        return mInstance;
    }

    // Does nothing: `Instance()->Startup()` forces creation at a chosen moment.
    void Startup() {}
    virtual void Init() {}
    virtual void Dispose() {}

    void DestroySelf() {
        Dispose();
        if (mInstance == static_cast<T*>(this)) mInstance = nullptr;
        world().Destroy(&sceneObject());
    }

    void Awake() override {
        // A second component of the type neither replaces the first nor is destroyed.
        if (!mInstance) mInstance = static_cast<T*>(this);
        sceneObject().SetSurvivesSceneChange(true);
        Init();
    }

    void OnDestroy() override {
        if (mInstance == static_cast<T*>(this)) mInstance = nullptr;
    }

private:
    static std::string ClassName() {
        std::string name = TypeName<T>();
        const auto colon = name.rfind("::");
        return colon == std::string::npos ? name : name.substr(colon + 2);
    }
};

}  // namespace zintra
