#pragma once
// The game without a window: the store, the tables, the live game, a game controller on
// do-nothing views and headless popups, stepped frame by frame with a fixed clock.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/GameManager.h"
#include "core/HeadlessPopups.h"
#include "engine/Node.h"

class SimWorld {
  public:
    static constexpr float kFrame = 1.0f / 60;

    // Opens the store (in memory without a folder), seeds the generator and loads the tables
    // and the player's data, as the start-up scene does. False (with a message) on failure.
    bool Open(const std::optional<std::string>& dataDir, uint64_t seed, std::string& error);
    // Builds the main scene's controller and starts it.
    void StartGame();
    void Close();

    void Step();
    // No popup waiting to be answered and no start, continue, end or event sequence running.
    bool IsIdle() const;
    // Whether the tray would let the player pick up and drop a block now.
    bool AcceptsInput() const;
    // A release of slot's block over cell (x, y), preceded by one drag frame there.
    void Drop(int32_t slot, int32_t x, int32_t y);
    // Answers new-block popups and steps frames until idle; false if it did not settle.
    bool RunUntilIdle(bool answerEveryPopup, int32_t maxFrames = 100000);

    GameManager& game() { return *m_game; }
    HeadlessPopups& popups() { return *m_popups; }
    static const char* StateName(GAME_STATE s);

  private:
    std::unique_ptr<Node> m_root;
    GameManager* m_game = nullptr;
    HeadlessPopups* m_popups = nullptr;
    NullBlockView m_tray;
    NullGameBlockView m_block;
};
