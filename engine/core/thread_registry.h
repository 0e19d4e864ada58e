#pragma once
// The per-thread lists of live objects of one kind (cameras, canvases, event systems,
// colliders): a world and its objects stay on the thread that made them, so each thread keeps
// its own list and worlds on different threads never see each other's objects.
//
// The list is made on first use and outlives the thread's own destructors: an object destroyed
// late (by a world that a static or thread_local holds, destroyed after the list would have been)
// can still take itself out. Once the thread is exiting, the list is freed when it is empty.
namespace engine {

template <class Container, class Kind> class ThreadRegistry {
public:
    static Container& Get() {
        if (!list_) {
            list_ = new Container();
            static thread_local Guard guard;
            (void)guard;
        }
        return *list_;
    }
    // Call after taking an object out.
    static void Removed() {
        if (exiting_ && list_ && list_->empty()) {
            delete list_;
            list_ = nullptr;
        }
    }

private:
    struct Guard {
        ~Guard() {
            exiting_ = true;
            Removed();
        }
    };
    // Trivially destructible, so they stay usable until the thread is gone.
    static inline thread_local Container* list_ = nullptr;
    static inline thread_local bool exiting_ = false;
};

}  // namespace engine
