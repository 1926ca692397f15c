#pragma once
// The managers' single instances: `CreateInstance` makes it and stores it in `Instance`; it lives
// until `DestroyInstance`. Nothing here has a static destructor: the exit of the process would run
// those in the order of first use, and a manager's teardown would read another one already freed.
// The entry point destroys the managers in one explicit order instead, at shut-down and at exit.

template <class T>
class Singleton {
public:
    static inline T* Instance = nullptr;

    static T* CreateInstance() {
        // The old instance goes once the new one stands, as a replaced owner would let it go.
        T* fresh = new T();
        T* old = Instance;
        delete old;
        Instance = fresh;
        return Instance;
    }

    static void DestroyInstance() {
        // Clear the pointer first so code running in the destructor never reaches a half-gone manager.
        T* doomed = Instance;
        Instance = nullptr;
        delete doomed;
    }

protected:
    Singleton() = default;
};
