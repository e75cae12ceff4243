#pragma once
// Watching a recorded game: the replay scene's director, and the ways in. It plays the record's
// steps one after another on the real board, each placement first shown as a held block's
// ghost, at 1x, 2x or 4x (the game clock runs that much faster, effects and all); it pauses,
// steps one placement at a time and ends on the back key. A record is checked before it is
// shown (ReplayVerifier): a refused one is said on screen with its first reason and in one log
// line, and the game stays where it was. The player's data and the store are not touched
// (DataManager::BeginWatch).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/ReplayData.h"
#include "engine/Node.h"

class GameManager;

class ReplayWatch : public Node {
  public:
    static constexpr std::array<float, 3> kSpeeds{1, 2, 4};
    // At 1x: a placement's ghost shows this long before the drop, and the board rests this
    // long after a step's effects before the next.
    static constexpr float kAimSeconds = 0.45f;
    static constexpr float kRestSeconds = 0.3f;

    // Where the back key leads: the main scene, or the start-up's next scene (consents, the
    // daily bonus, the game) when the program was opened on a replay.
    enum class FROM { GAME, START };

    // Checks the record and changes to the replay scene; false (said, logged) when refused.
    static bool Watch(const ReplayData& replay, FROM from = FROM::GAME);
    // A file's or a link's text: the JSON form, or the base64url compact form.
    static bool WatchText(std::string_view text, FROM from = FROM::GAME);

    // A replay start-up opens once the data is loaded, instead of its next scene: a file
    // (--replay FILE) or a link's text (the browser's #replay=...).
    static void SetStartReplay(std::string fileOrText, bool isFile);
    static bool HasStartReplay();
    // Opens it (once); false when there is none or it is refused: start-up goes on as usual.
    // The back key then calls `next`: the start-up's own way on, which it hands over so this
    // file need not know the start-up scene.
    using StartNext = void (*)();
    static bool OpenStartReplay(StartNext next);

    // The record the replay scene plays, and how the last refusal read (tests, the log).
    static const std::optional<ReplayData>& pending();
    static const std::string& lastRefusal();
    static void ResetForTests();

    ReplayWatch();

    void Bind(GameManager* game) { m_game = game; }
    // Starts the pending record on the bound game; with none, the watch ends at once.
    void Begin();

    void TogglePause();
    // Plays the next placement (with the steps that lead to it) and pauses after it.
    void StepOnce();
    // 1x -> 2x -> 4x -> 1x.
    void CycleSpeed();
    // Back to where the watch was opened from.
    void End();

    bool isPaused() const { return m_isPaused; }
    float speed() const { return kSpeeds[m_speedIndex]; }
    // Steps of the record played so far, and all of them.
    int32_t position() const { return m_index; }
    int32_t total() const { return static_cast<int32_t>(m_replay.moves.size()); }
    float progress() const;
    // The last step played and its effects are over.
    bool isFinished() const { return m_phase == PHASE::DONE; }
    bool isEnding() const { return m_isEnding; }

  protected:
    void Update() override;
    void OnDisable() override;

  private:
    enum class PHASE { IDLE, AIM, SETTLE, CLOSING, DONE };

    static bool Refuse(const std::string& why);
    void Next();
    void ApplyClock() const;

    GameManager* m_game = nullptr;
    ReplayData m_replay;
    bool m_ended = false;  // the record reaches its dead end (the closing sequence plays)
    PHASE m_phase = PHASE::IDLE;
    int32_t m_index = 0;
    float m_time = 0;
    size_t m_speedIndex = 0;
    bool m_isPaused = false;
    bool m_isStepping = false;
    bool m_isEnding = false;
    FROM m_from = FROM::GAME;
};
