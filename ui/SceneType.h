#pragma once
#include <string_view>
#include <typeindex>
#include <typeinfo>

// A scene controller class as a value: its type and the scene it loads (empty: none).
struct SceneType {
    std::type_index type;
    std::string_view sceneName;

    template <typename T>
    static SceneType Of() {
        if constexpr (requires { T::SceneName; })
            return {std::type_index(typeid(T)), std::string_view(T::SceneName)};
        else
            return {std::type_index(typeid(T)), std::string_view{}};
    }
    bool operator==(const SceneType& o) const { return type == o.type; }
};
