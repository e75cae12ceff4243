#pragma once
// Recycles views by class. Free views wait, inactive, under the parking node "Hide"; PopItem
// hands one back still parked (the caller re-parents and places it, which shows it) or builds
// a new one from the view template named after the class.
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/Debug.h"
#include "engine/Node.h"
#include "engine/Resources.h"
#include "util/MonoSingleton.h"

class PoolingManager : public MonoSingleton<PoolingManager> {
  public:
    static constexpr std::string_view kClassName = "PoolingManager";
    using Stack = std::vector<NodeRef>;

    PoolingManager() : MonoSingleton<PoolingManager>(std::string(kClassName)) {}

    // The parking node, made on first use.
    Node* m_transHide();

    template <typename T>
    T* PopItem() {
        Stack& stack = GetStackByType(typeid(T));
        // Views destroyed while parked are skipped.
        while (!stack.empty()) {
            Node* n = stack.back().get();
            stack.pop_back();
            if (n && !n->IsDestroyed()) return static_cast<T*>(n);
        }
        return CreateItem<T>();
    }

    // A new instance of the template named after T, parked under "Hide"; null when the
    // template is missing (logged by Resources).
    template <typename T>
    T* CreateItem() {
        std::unique_ptr<T> made = Resources::Instantiate<T>(Util::ClassName<T>());
        if (!made) return nullptr;
        T* raw = made.get();
        m_transHide()->Adopt(std::move(made), true);
        return raw;
    }

    template <typename T>
    void PushItem(T* view) {
        if (!view || view->IsDestroyed()) {
            Debug::LogErrorFormat("Push Item Fail {0} is null", Util::ClassName<T>());
            return;
        }
        Park(view, GetStackByType(typeid(T)));
    }

    Stack& GetStackByType(std::type_index type);
    // Free views of a class (tests, benchmarks).
    template <typename T>
    size_t CountFree() {
        return GetStackByType(typeid(T)).size();
    }

  private:
    void Park(Node* view, Stack& stack);

    NodeRef _transHide;
    std::unordered_map<std::type_index, Stack> m_dicPoolingItem;
};
