#pragma once
// A process-wide table of named events with typed listeners. Every listener of one event has the
// same signature; mixing them is a programmer error reported by the two exception types. At every
// scene change the table drops the events that were not marked permanent.
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include "src/common/type_name.h"

namespace zintra {

// A listener. Copies of one Callback are the same listener, so the copy handed to AddListener
// removes it again; two Callbacks made separately from equal functions are different listeners.
template <class... A> class Callback {
public:
    Callback() = default;
    template <class F>
        requires std::is_invocable_v<F&, A...> && (!std::is_same_v<std::decay_t<F>, Callback>)
    Callback(F&& f) : fn_(std::make_shared<std::function<void(A...)>>(std::forward<F>(f))) {}

    void operator()(A... args) const { (*fn_)(args...); }
    explicit operator bool() const { return fn_ != nullptr; }
    bool operator==(const Callback& other) const { return fn_ == other.fn_; }

private:
    std::shared_ptr<std::function<void(A...)>> fn_;
};

class ListenerException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class BroadcastException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Messenger {
public:
    // The combined listener of one event; empty when no listener is left.
    class Entry {
    public:
        virtual ~Entry() = default;
        virtual std::type_index type() const = 0;
        virtual std::string typeName() const = 0;
        virtual bool empty() const = 0;
    };

    static inline std::map<std::string, std::unique_ptr<Entry>> eventTable;
    static inline std::vector<std::string> permanentMessages;

    template <class... A> static void AddListener(const std::string& eventType, Callback<A...> handler) {
        OnListenerAdding(eventType, typeid(Callback<A...>), TypeName<Callback<A...>>());
        auto& entry = eventTable[eventType];
        auto* typed = dynamic_cast<TypedEntry<A...>*>(entry.get());
        if (!typed) {
            entry = std::make_unique<TypedEntry<A...>>();
            typed = static_cast<TypedEntry<A...>*>(entry.get());
        }
        typed->listeners.push_back(std::move(handler));
    }
    // A plain function or lambda: name the argument types, AddListener<int>("e", [](int) {}).
    template <class... A, class F>
        requires std::is_invocable_v<F&, A...> && (!std::is_same_v<std::decay_t<F>, Callback<A...>>)
    static Callback<A...> AddListener(const std::string& eventType, F&& f) {
        Callback<A...> handler(std::forward<F>(f));
        AddListener(eventType, handler);
        return handler;  // keep it to remove the listener again
    }

    template <class... A> static void RemoveListener(const std::string& eventType, const Callback<A...>& handler) {
        Touch();
        auto it = eventTable.find(eventType);
        if (it == eventTable.end()) return;
        OnListenerRemoving(eventType);
        if (auto* typed = dynamic_cast<TypedEntry<A...>*>(it->second.get())) {
            auto& list = typed->listeners;
            // Like a multicast delegate: the last occurrence of the listener goes.
            for (auto l = list.rbegin(); l != list.rend(); ++l)
                if (*l == handler) {
                    list.erase(std::next(l).base());
                    break;
                }
        }
        OnListenerRemoved(eventType);
    }

    // The argument types chosen (or deduced) here must be exactly the listeners' ones:
    // Broadcast<std::string>("e", "text").
    template <class... A> static void Broadcast(const std::string& eventType, A... args) {
        Touch();
        OnBroadcasting(eventType);
        auto it = eventTable.find(eventType);
        if (it == eventTable.end()) return;
        auto* typed = dynamic_cast<TypedEntry<A...>*>(it->second.get());
        if (!typed || typed->empty()) throw CreateBroadcastSignatureException(eventType);
        // A snapshot: listeners that add or remove listeners affect the next broadcast only.
        const std::vector<Callback<A...>> listeners = typed->listeners;
        for (const auto& listener : listeners) listener(args...);
    }

    static void MarkAsPermanent(const std::string& eventType);
    static void Cleanup();
    static void PrintEventTable();

    static void OnListenerAdding(const std::string& eventType, std::type_index listenerType,
                                 const std::string& listenerTypeName);
    static void OnListenerRemoving(const std::string& /*eventType*/) {}
    static void OnListenerRemoved(const std::string& eventType);
    static void RemovedUIMgrOnBroad(const std::string& eventType);
    static void OnBroadcasting(const std::string& /*eventType*/) {}
    static BroadcastException CreateBroadcastSignatureException(const std::string& eventType);

    // Makes sure the scene-change helper exists in the running world; every operation calls it.
    static void Touch();

private:
    template <class... A> class TypedEntry final : public Entry {
    public:
        std::type_index type() const override { return typeid(Callback<A...>); }
        std::string typeName() const override { return TypeName<Callback<A...>>(); }
        bool empty() const override { return listeners.empty(); }
        std::vector<Callback<A...>> listeners;
    };
};

}  // namespace zintra
