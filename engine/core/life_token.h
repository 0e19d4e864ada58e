#pragma once
// Lets a holder outside the scene tree (a script, a delayed callback) learn that the object it
// points at is gone, without keeping it alive: Watch() hands out a weak reference that expires
// when the owner is destroyed. The flag is made on the first Watch(), so objects nobody watches
// pay one empty pointer. Main thread only.
#include <memory>

namespace engine {

class LifeToken {
public:
    LifeToken() = default;
    LifeToken(const LifeToken&) = delete;
    LifeToken& operator=(const LifeToken&) = delete;

    std::weak_ptr<const void> Watch() const {
        if (!flag_) flag_ = std::make_shared<char>(0);
        return flag_;
    }

private:
    mutable std::shared_ptr<char> flag_;
};

}  // namespace engine
