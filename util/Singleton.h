#pragma once
// Single instance of a plain class, made with T's default constructor on first access.
// ResetForTests() drops it so the next access builds a fresh one.
#include <memory>

template <typename T>
class Singleton {
  public:
    static T& Instance() {
        if (!instance) instance = std::make_unique<T>();
        return *instance;
    }
    static bool HasInstance() { return instance != nullptr; }
    static void ResetForTests() { instance.reset(); }

  protected:
    Singleton() = default;
    ~Singleton() = default;
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

    static inline std::unique_ptr<T> instance;
};
