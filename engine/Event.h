#pragma once
// A subscriber list. Subscribers are identified by the token Add returns (or by an owner
// pointer), and a subscriber may remove itself, or others, during Invoke.
#include <cstdint>
#include <deque>
#include <functional>
#include <utility>

template <typename... Args>
class Event {
  public:
    using Fn = std::function<void(Args...)>;
    using Token = uint64_t;

    // owner lets a view remove all of its subscriptions with Remove(this).
    Token Add(Fn fn, const void* owner = nullptr) {
        Token t = ++m_next;
        m_subs.push_back({t, owner, std::move(fn), true});
        return t;
    }
    void Remove(Token t) {
        for (auto& s : m_subs)
            if (s.token == t) s.alive = false;
        Compact();
    }
    void Remove(const void* owner) {
        if (!owner) return;
        for (auto& s : m_subs)
            if (s.owner == owner) s.alive = false;
        Compact();
    }
    void Clear() {
        for (auto& s : m_subs) s.alive = false;
        Compact();
    }
    size_t Count() const {
        size_t n = 0;
        for (auto& s : m_subs) n += s.alive ? 1 : 0;
        return n;
    }
    // Subscribers added during Invoke are not called by that Invoke.
    void Invoke(Args... args) {
        ++m_depth;
        size_t n = m_subs.size();
        for (size_t i = 0; i < n; ++i) {
            if (!m_subs[i].alive) continue;
            // A deque keeps this element in place if the callee adds subscribers.
            m_subs[i].fn(args...);
        }
        --m_depth;
        Compact();
    }

  private:
    struct Sub {
        Token token;
        const void* owner;
        Fn fn;
        bool alive;
    };
    void Compact() {
        if (m_depth > 0) return;
        std::erase_if(m_subs, [](const Sub& s) { return !s.alive; });
    }
    std::deque<Sub> m_subs;
    Token m_next = 0;
    int m_depth = 0;
};
