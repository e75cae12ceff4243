#pragma once
// Scenes by name: each is a factory that builds the scene's root node. LoadScene asks for a
// switch that happens at the end of the frame: the old scene is switched off (its OnDisable
// hooks run) and deleted, the new one built and switched on. Nodes handed to
// DontDestroyOnLoad move under a persistent root that outlives every switch.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Event.h"
#include "engine/Node.h"

class SceneManager {
  public:
    using Factory = std::function<std::unique_ptr<Node>()>;

    static void RegisterScene(std::string name, Factory factory);
    static bool HasScene(std::string_view name);
    // Requests the switch (the last request in a frame wins). Unknown names are logged.
    static void LoadScene(std::string_view name);
    static bool isLoadPending();
    // Performs a requested switch now (App calls it at the end of the frame).
    static bool ApplyPendingLoad();

    // The active scene's root (null before the first load) and its name.
    static Node* activeRoot();
    static const std::string& activeSceneName();
    static Node* persistentRoot();
    // Moves node (with its world placement) under the persistent root.
    static void DontDestroyOnLoad(Node* node);

    // Visits the active root, then the persistent root (roots that exist).
    template <typename F>
    static void ForEachRoot(F&& f) {
        if (Node* r = activeRoot()) f(r);
        if (Node* p = existingPersistentRoot()) f(p);
    }
    // First node (depth first, active or not) of type T in the loaded scenes.
    template <typename T>
    static T* FindObjectOfType() {
        T* found = nullptr;
        ForEachRoot([&](Node* r) {
            if (!found) found = FindIn<T>(r);
        });
        return found;
    }

    // Raised after a scene was built and switched on, with its name.
    static Event<const std::string&>& sceneLoaded();

    // Deletes both roots and forgets the registered scenes (App shutdown, tests).
    static void Reset();

  private:
    static Node* existingPersistentRoot();
    template <typename T>
    static T* FindIn(Node* n) {
        if (auto* t = dynamic_cast<T*>(n)) return t;
        for (size_t i = 0; i < n->childCount(); ++i)
            if (T* t = FindIn<T>(n->GetChild(i))) return t;
        return nullptr;
    }
};
