#pragma once
// A list of listeners that an element fires: a button's click, a slider's value change. Listeners
// run in the order they were added. A listener may add or remove listeners while the event fires:
// one removed during the call is not called afterwards, one added is called from the next firing.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

template <class... Args> class UIEvent {
public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = std::uint64_t;

    ListenerId AddListener(Listener listener) {
        const ListenerId id = next_id_++;
        listeners_.push_back({id, std::make_shared<Listener>(std::move(listener))});
        return id;
    }
    void RemoveListener(ListenerId id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t listenerCount() const { return listeners_.size(); }

    void Invoke(Args... args) {
        // Work on a copy so that listeners can change the list; skip those removed meanwhile.
        const auto snapshot = listeners_;
        for (const Entry& e : snapshot) {
            bool stillThere = false;
            for (const Entry& now : listeners_)
                if (now.id == e.id) stillThere = true;
            if (stillThere && *e.fn) (*e.fn)(args...);
        }
    }

private:
    struct Entry {
        ListenerId id;
        std::shared_ptr<Listener> fn;
    };
    std::vector<Entry> listeners_;
    ListenerId next_id_ = 1;
};

}  // namespace engine
