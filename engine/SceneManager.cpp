/*
 * Keeps one process-wide state: the scene factories, the active root and a persistent root made on
 * demand. LoadScene only records a registered name; ApplyPendingLoad later tears down the old
 * root, runs the factory, switches the new root on and raises sceneLoaded. Reset drops both roots
 * and all registrations but leaves the sceneLoaded listeners in place.
 */
#include "engine/SceneManager.h"

#include <unordered_map>

#include "engine/Debug.h"

namespace {
struct State {
    std::unordered_map<std::string, SceneManager::Factory> factories;
    std::unique_ptr<Node> active;
    std::unique_ptr<Node> persistent;
    std::string activeName;
    std::string pending;
    bool hasPending = false;
};
// Built on the first call, so scenes can be registered even while other static objects are being
// initialised.
State& S() {
    static State s;
    return s;
}
}  // namespace

void SceneManager::RegisterScene(std::string name, Factory factory) {
    S().factories[std::move(name)] = std::move(factory);
}

bool SceneManager::HasScene(std::string_view name) {
    return S().factories.count(std::string(name)) > 0;
}

void SceneManager::LoadScene(std::string_view name) {
    if (!HasScene(name)) {
        Debug::LogError(
            fmt::format("Scene '{}' couldn't be loaded because it is not registered", name));
        return;
    }
    S().pending = std::string(name);
    S().hasPending = true;
}

bool SceneManager::isLoadPending() {
    return S().hasPending;
}

bool SceneManager::ApplyPendingLoad() {
    State& s = S();
    if (!s.hasPending) return false;
    // Cleared before any hook or factory runs, so a LoadScene made during the switch stays pending
    // for the next call.
    s.hasPending = false;
    std::string name = std::move(s.pending);
    if (s.active) {
        // Switched off first so views leave their events before anything is deleted.
        s.active->SetActive(false);
        s.active.reset();
        Node::ProcessDestroyed();
    }
    auto it = s.factories.find(name);
    std::unique_ptr<Node> root = it != s.factories.end() && it->second ? it->second() : nullptr;
    // An empty factory and one that returns null both end here; the bare node keeps activeRoot
    // non-null after a switch.
    if (!root) {
        Debug::LogError(fmt::format("Scene '{}' built nothing", name));
        root = std::make_unique<Node>(name);
    }
    s.active = std::move(root);
    // Set before SetActive, so code run by the switch-on already reads the new name.
    s.activeName = name;
    s.active->SetActive(true);
    sceneLoaded().Invoke(s.activeName);
    return true;
}

Node* SceneManager::activeRoot() {
    return S().active.get();
}
const std::string& SceneManager::activeSceneName() {
    return S().activeName;
}

Node* SceneManager::persistentRoot() {
    State& s = S();
    if (!s.persistent) {
        s.persistent = std::make_unique<Node>("DontDestroyOnLoad");
        s.persistent->SetActive(true);
    }
    return s.persistent.get();
}

Node* SceneManager::existingPersistentRoot() {
    return S().persistent.get();
}

void SceneManager::DontDestroyOnLoad(Node* node) {
    if (!node) return;
    Node* root = persistentRoot();
    if (node == root || node->parent() == root) return;
    // A node without a parent is held by some other owner, so it can't be moved under this root.
    if (!node->parent()) {
        Debug::LogError(
            fmt::format("DontDestroyOnLoad: '{}' is a root owned elsewhere", node->name()));
        return;
    }
    node->SetParent(root, true);
}

Event<const std::string&>& SceneManager::sceneLoaded() {
    static Event<const std::string&> e;
    return e;
}

void SceneManager::Reset() {
    // Both trees are switched off before either is deleted, so the hooks still find both.
    State& s = S();
    if (s.active) s.active->SetActive(false);
    if (s.persistent) s.persistent->SetActive(false);
    s.active.reset();
    s.persistent.reset();
    Node::ProcessDestroyed();
    s.factories.clear();
    s.activeName.clear();
    s.pending.clear();
    s.hasPending = false;
}
