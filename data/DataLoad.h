#pragma once
// Derived members: built by a loader from the tables (and stored values) already in place.
#include <optional>
#include <utility>

template <typename T>
class ILoader {
  public:
    using Value = T;
    virtual ~ILoader() = default;
    virtual T Load() = 0;
};

// Descriptor naming the loader type that builds the member.
template <typename Loader>
class DataLoad {
  public:
    using Value = typename Loader::Value;
    std::optional<Value> Read() const {
        Loader loader;
        return loader.Load();
    }
};
