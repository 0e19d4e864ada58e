#pragma once
// The per-class pools of loaders and requesters. Objects are handed out oldest-returned first;
// a new one gets the next serial number of its class. The pool owns every object it ever made,
// so an object handed out is never freed behind its holder's back, only reused after Dispose.
// Main thread only.
#include <deque>
#include <memory>
#include <vector>

namespace zintra {

template <class T> class LoaderPool {
public:
    static T* Take() {
        Storage& s = storage();
        if (!s.free.empty()) {
            T* obj = s.free.front();
            s.free.pop_front();
            obj->inPool = false;
            return obj;
        }
        s.all.push_back(std::unique_ptr<T>(new T()));
        T* obj = s.all.back().get();
        obj->Sequence = ++s.counter;
        return obj;
    }

    // A second Recycle of the same object (a double Dispose) is ignored: handing one object to
    // two holders would mix their results.
    static void Recycle(T* obj) {
        if (!obj || obj->inPool) return;
        obj->inPool = true;
        storage().free.push_back(obj);
    }

    static std::size_t PooledCount() { return storage().free.size(); }
    static int IssuedCount() { return storage().counter; }

private:
    struct Storage {
        std::deque<T*> free;
        std::vector<std::unique_ptr<T>> all;
        int counter = 0;
    };
    static Storage& storage() {
        static Storage s;
        return s;
    }
};

}  // namespace zintra
