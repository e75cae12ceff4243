#pragma once
// Runs the platform services' per-frame work (finished background jobs, deferred writes) at
// the start of each frame's updates, from one node under the persistent root. Services
// register a callback and unregister it before they go away.
#include <cstdint>
#include <functional>

class FramePump {
  public:
    using Token = uint64_t;
    static Token Register(std::function<void()> fn);
    static void Unregister(Token token);
    // Makes sure the pumping node exists (after a scene reset, too).
    static void EnsureNode();
    // Runs every registered callback once (the node's Update; tests call it directly).
    static void RunAll();
};
