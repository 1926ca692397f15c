#pragma once
// The managers' single instances: `CreateInstance` makes it and stores it in `Instance`; it lives
// until `DestroyInstance`, which the entry point calls at shut-down (and tests between runs).

#include <memory>

template <class T>
class Singleton {
public:
    static inline T* Instance = nullptr;

    static T* CreateInstance() {
        Owned_().reset(new T());
        Instance = Owned_().get();
        return Instance;
    }

    static void DestroyInstance() {
        // Clear the pointer first so code running in the destructor never reaches a half-gone manager.
        std::unique_ptr<T> doomed = std::move(Owned_());
        Instance = nullptr;
        doomed.reset();
    }

protected:
    Singleton() = default;

private:
    static std::unique_ptr<T>& Owned_() {
        static std::unique_ptr<T> owned;
        return owned;
    }
};
