#pragma once
// Lives on its own persistent object and clears the messenger's non-permanent events each time a
// scene finishes loading.
#include "engine/core/component.h"

namespace zintra {

class MessengerHelper final : public engine::Component {
public:
    static inline MessengerHelper* current = nullptr;

    void Awake() override;
    void OnSceneLoaded(const char* sceneName) override;
    void OnDestroy() override;
};

}  // namespace zintra
