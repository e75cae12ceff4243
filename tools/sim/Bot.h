#pragma once
// Chooses the next drop for autoplay: a random fitting one, or the one that clears most lines.
#include <cstdint>
#include <optional>

#include "core/BlockGameManager.h"

class Bot {
  public:
    enum class KIND { RANDOM, GREEDY };
    struct Move {
        int32_t slot, x, y;
    };
    explicit Bot(KIND kind) : m_kind(kind) {}
    // Nothing when no tray block fits (the flow then ends the game by itself).
    std::optional<Move> Choose(BlockGameManager& rules, bool tutorial) const;

  private:
    KIND m_kind;
};
