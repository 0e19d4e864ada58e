#pragma once
// Base of the plain (non-component) singletons. Release drops the instance without Dispose; the
// next Instance builds a fresh one and runs its Init again. Pointers taken before a Release do not
// outlive it.
#include <memory>

namespace zintra {

template <class T> class Singleton {
public:
    virtual ~Singleton() = default;

    static inline std::unique_ptr<T> m_instance;

    static T* Instance() {
        if (!m_instance) {
            m_instance = std::make_unique<T>();
            m_instance->Init();
        }
        return m_instance.get();
    }

    static void Release() { m_instance.reset(); }

    virtual void Init() {}
    virtual void Dispose() {}
};

}  // namespace zintra
