#pragma once
// Single instance of a scene node class T. Instance() answers the live one, else the first T
// found in the loaded scenes, else a new node named after T placed under the persistent root
// so it survives scene changes (a node found in a scene is left where it is).
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/Node.h"
#include "engine/SceneManager.h"

namespace Util {
// T's class name without namespaces ("GameTile"); a static kClassName on T wins when present.
std::string DemangledClassName(const std::type_info& type);

template <typename T>
const std::string& ClassName() {
    static const std::string name = [] {
        if constexpr (requires { T::kClassName; })
            return std::string(T::kClassName);
        else
            return DemangledClassName(typeid(T));
    }();
    return name;
}
}  // namespace Util

template <typename T>
class MonoSingleton : public Node {
  public:
    static T* Instance() {
        if (T* live = s_instance.get()) return live;
        T* found = SceneManager::FindObjectOfType<T>();
        if (!found) {
            auto made = std::make_unique<T>();
            made->SetName(Util::ClassName<T>());
            found = made.get();
            SceneManager::persistentRoot()->Adopt(std::move(made), false);
        }
        s_instance = Ref<T>(found);
        return found;
    }
    static bool HasInstance() { return static_cast<bool>(s_instance); }

  protected:
    explicit MonoSingleton(std::string name = Util::ClassName<T>()) : Node(std::move(name)) {}

  private:
    static inline Ref<T> s_instance;
};
