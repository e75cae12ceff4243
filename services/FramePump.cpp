/*
 * Keeps callbacks in one event that a node's Update invokes each frame. Callbacks are held apart
 * from the node, so they can be registered before it exists, but run by themselves only after
 * EnsureNode has made it.
 */
#include "services/FramePump.h"

#include "engine/Event.h"
#include "engine/Node.h"
#include "engine/SceneManager.h"

namespace {
struct State {
    Event<> pumps;
    NodeRef node;
};
// Never destroyed: services may unregister from their own destructors at exit.
State& S() {
    static State* s = new State;
    return *s;
}

class FramePumpNode : public Node {
  public:
    FramePumpNode() : Node("FramePump") {}
    void Update() override { FramePump::RunAll(); }
};
}  // namespace

FramePump::Token FramePump::Register(std::function<void()> fn) {
    return S().pumps.Add(std::move(fn));
}

void FramePump::Unregister(Token token) {
    S().pumps.Remove(token);
}

void FramePump::EnsureNode() {
    if (S().node) return;
    Node* root = SceneManager::persistentRoot();
    // No node is made without a root; a later call can try again.
    if (!root) return;
    S().node = NodeRef(root->AddChild<FramePumpNode>());
}

void FramePump::RunAll() {
    S().pumps.Invoke();
}
