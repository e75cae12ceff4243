/*
 * Takes a replay from text, file or link to playback on the board. WatchText decodes, Watch
 * verifies and stores the record in a static session, and the scene change follows; Begin then
 * copies the session into the node, since the two sides share nothing else. From there Update
 * drives a small state machine: AIM, SETTLE and back to AIM for each visible move, then CLOSING
 * and DONE. Pause, step and speed work mostly through the global time scale, which ApplyClock sets
 * and OnDisable restores.
 */
#include "ui/ReplayWatch.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/GameManager.h"
#include "core/IngameData.h"
#include "core/ReplayCodec.h"
#include "core/ReplayVerifier.h"
#include "data/DataManager.h"
#include "engine/Debug.h"
#include "engine/FileRead.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "ui/SceneMain.h"
#include "ui/SceneReplay.h"
#include "ui/TranslateManager.h"
#include "ui/UIManager.h"
#include "ui/UIToast.h"

namespace {

using KIND = ReplayMove::KIND;

// Holds two separate things: the verified record waiting for Begin, and the start-up replay, which
// stays here until OpenStartReplay takes it. startNext outlives that call because End needs it
// when the watch is over.
struct Session {
    std::optional<ReplayData> pending;
    bool ended = false;
    ReplayWatch::FROM from = ReplayWatch::FROM::GAME;
    std::string startText;
    bool startIsFile = false;
    bool hasStart = false;
    ReplayWatch::StartNext startNext = nullptr;
    std::string refusal;
};
Session& S() {
    static Session s;
    return s;
}

// Gives a view into the caller's text, so that text must outlive the result; a text of nothing but
// blanks becomes empty.
std::string_view Trim(std::string_view t) {
    while (!t.empty() &&
           (t.front() == ' ' || t.front() == '\n' || t.front() == '\r' || t.front() == '\t'))
        t.remove_prefix(1);
    while (!t.empty() &&
           (t.back() == ' ' || t.back() == '\n' || t.back() == '\r' || t.back() == '\t'))
        t.remove_suffix(1);
    return t;
}

}  // namespace

ReplayWatch::ReplayWatch() : Node("ReplayWatch") {}

const std::optional<ReplayData>& ReplayWatch::pending() {
    return S().pending;
}

const std::string& ReplayWatch::lastRefusal() {
    return S().refusal;
}

void ReplayWatch::ResetForTests() {
    S() = Session{};
}

// The result is false in every case, so callers can return it directly as their own answer.
bool ReplayWatch::Refuse(const std::string& why) {
    S().refusal = why;
    Debug::LogError(fmt::format("Replay refused: {}", why));
    const std::string& format = TranslateManager::Instance().GetTranslateText("normal513");
    std::string text;
    // The pattern comes from the translation table and is only checked at run time; one with a
    // broken placeholder throws, and the bare reason is shown instead.
    try {
        text = fmt::format(fmt::runtime(format), why);
    } catch (const fmt::format_error&) {
        text = why;
    }
    UIToast::Show(text);
    return false;
}

bool ReplayWatch::Watch(const ReplayData& replay, FROM from) {
    ReplayVerifier::Result check = ReplayVerifier::VerifyReplay(replay);
    if (!check.ok) {
        // failedMove counts from zero and is negative when the reason belongs to no single move: 0
        // is told to the player as "move 1".
        std::string why = check.failedMove >= 0
                              ? fmt::format("move {}: {}", check.failedMove + 1, check.reason)
                              : check.reason;
        return Refuse(why);
    }
    UIManager* ui = UIManager::Instance();
    // The result popup's own close would start the next game: the same happens here, so the
    // game the player comes back to is a fresh one, and no popup waits under the replay.
    while (PopupBase* popup = ui->GetCurrentOpenPopup()) ui->ClosePopup(popup);
    IngameData& live = DataManager::ingame();
    if (!DataManager::isWatching() && live.state == GAME_STATE::END)
        live.SetState(GAME_STATE::NEW_GAME);
    // Filled before the scene change, because Begin reads the record from here. A refused replay
    // returns earlier and leaves the previous pending record in place.
    Session& s = S();
    s.pending = replay;
    s.ended = check.ended;
    s.from = from;
    s.refusal.clear();
    ui->SetSceneWithFade<SceneReplay>();
    return true;
}

bool ReplayWatch::WatchText(std::string_view text, FROM from) {
    std::string_view t = Trim(text);
    // The limit applies after trimming and before any decoding, so an oversized text costs no
    // parsing.
    if (t.size() > ReplayCodec::kMaxBytes)
        return Refuse(fmt::format("larger than {} bytes", ReplayCodec::kMaxBytes));
    std::string why;
    std::optional<ReplayData> replay;
    // An opening brace selects the JSON form; anything else, an empty text included, goes to the
    // link decoder. A link ending in "#replay=abc" is cut to "abc", the marker being 8 characters
    // long.
    if (!t.empty() && t.front() == '{') {
        replay = ReplayCodec::FromJson(t, why);
    } else {
        // A whole shared link works as well as its fragment.
        if (size_t at = t.find("#replay="); at != std::string_view::npos) t.remove_prefix(at + 8);
        replay = ReplayCodec::FromLink(t, why);
    }
    if (!replay) return Refuse("unreadable replay: " + why);
    if (replay->version != ReplayData::kVersion)
        return Refuse(fmt::format("unknown version {}", replay->version));
    return Watch(*replay, from);
}

void ReplayWatch::SetStartReplay(std::string fileOrText, bool isFile) {
    Session& s = S();
    s.startText = std::move(fileOrText);
    s.startIsFile = isFile;
    s.hasStart = true;
}

bool ReplayWatch::HasStartReplay() {
    return S().hasStart;
}

bool ReplayWatch::OpenStartReplay(StartNext next) {
    Session& s = S();
    if (!s.hasStart) return false;
    // Cleared before anything can fail, so a refused start replay is not tried again on a second
    // call.
    s.hasStart = false;
    s.startNext = next;
    std::string text = std::move(s.startText);
    if (!s.startIsFile) return WatchText(text, FROM::START);
    std::string why;
    std::optional<std::string> content = FileRead::Whole(text, ReplayCodec::kMaxBytes, why);
    if (!content) return Refuse(fmt::format("cannot read {}: {}", text, why));
    return WatchText(*content, FROM::START);
}

// ---- the director ----

void ReplayWatch::Begin() {
    Session& s = S();
    m_phase = PHASE::IDLE;
    m_index = 0;
    m_time = 0;
    // These must be cleared before the check below, as End does nothing while m_isEnding is set.
    // The speed is not reset, so a chosen speed carries over to another Begin on this node.
    m_isPaused = m_isStepping = m_isEnding = false;
    m_from = s.from;
    // Watching mode must already be on and the game bound when Begin is called; otherwise the
    // scene is left at once. m_from is set by now, so End knows the way back.
    if (!s.pending || !m_game || !DataManager::isWatching()) {
        Debug::LogError("Replay refused: no replay to watch");
        End();
        return;
    }
    // A copy, so a later Watch that replaces the pending record does not change the one being
    // played.
    m_replay = *s.pending;
    m_ended = s.ended;
    m_game->InitWatch(m_replay);
    m_phase = PHASE::AIM;
    ApplyClock();
}

// An empty record counts as fully played. The casts avoid integer division: 3 of 12 moves gives
// 0.25, not 0.
float ReplayWatch::progress() const {
    return total() > 0 ? static_cast<float>(m_index) / static_cast<float>(total()) : 1.0f;
}

void ReplayWatch::ApplyClock() const {
    // Paused, the board's effects hold where they are; the controls run on real time.
    Time::timeScale = m_isEnding ? 1.0f : m_isPaused ? 0.0f : kSpeeds[m_speedIndex];
}

// Pressed in the middle of a step, this pauses at once and drops the step, so the next press
// resumes normal playback.
void ReplayWatch::TogglePause() {
    if (m_isEnding) return;
    m_isPaused = !m_isPaused;
    m_isStepping = false;
    ApplyClock();
}

// Lets playback run until Next finds the flag and pauses again. Moves that AIM passes straight
// through never reach Next, so they do not use up the step.
void ReplayWatch::StepOnce() {
    if (m_isEnding || m_phase == PHASE::DONE) return;
    m_isPaused = false;
    m_isStepping = true;
    ApplyClock();
}

// The index runs 0, 1, 2, 0. While paused the time scale stays 0, and the new speed takes effect
// on resuming.
void ReplayWatch::CycleSpeed() {
    m_speedIndex = (m_speedIndex + 1) % kSpeeds.size();
    ApplyClock();
}

void ReplayWatch::End() {
    if (m_isEnding) return;
    // Set first, so a repeated back key cannot start a second scene change and ApplyClock picks
    // the normal pace.
    m_isEnding = true;
    // The fade runs on the game clock: at its own pace, never held by a pause.
    ApplyClock();
    if (m_from == FROM::START && S().startNext)
        S().startNext();
    else
        UIManager::Instance()->SetSceneWithFade<SceneMain>();
}

// The time scale is global, so a pause or a 4x speed would otherwise carry over into the next
// scene.
void ReplayWatch::OnDisable() {
    Time::timeScale = 1.0f;
}

// Runs once a move's effects and rest are over, so a single step pauses on a settled board.
void ReplayWatch::Next() {
    ++m_index;
    m_time = 0;
    if (m_isStepping) {
        m_isStepping = false;
        m_isPaused = true;
        ApplyClock();
    }
    m_phase = PHASE::AIM;
}

void ReplayWatch::Update() {
    // Tested ahead of the pause check, so the back key also leaves a paused replay.
    if (Input::BackKeyDown() && !m_isEnding) {
        // Popups (none open while watching) would take it first.
        if (!UIManager::Instance()->GetCurrentOpenPopup()) End();
    }
    if (m_isEnding || !m_game || m_phase == PHASE::IDLE || m_phase == PHASE::DONE) return;
    if (m_isPaused) return;
    const float dt = Time::deltaTime;
    switch (m_phase) {
        case PHASE::AIM: {
            // The end of the record is also tested only on an idle board, so the closing sequence
            // cannot overlap the last move's effects.
            if (m_game->IsBusy()) return;
            if (m_index >= total()) {
                if (m_ended) m_game->ShowWatchEnd();
                m_phase = PHASE::CLOSING;
                return;
            }
            const ReplayMove& move = m_replay.moves[static_cast<size_t>(m_index)];
            if (move.kind == KIND::PUT) {
                m_game->PreviewWatchMove(move);
                m_time += dt;
                // Returning keeps the phase, so the ghost is requested again each frame until 0.45
                // s of game time has built up; at 4x that is about 0.11 s of real time.
                if (m_time < kAimSeconds) return;
            } else if (move.kind != KIND::CONTINUE_COIN && move.kind != KIND::CONTINUE_AD) {
                // Counters and announcements change nothing on screen: straight on.
                m_game->PlayWatchMove(move);
                ++m_index;
                m_time = 0;
                return;
            }
            // Placements arrive here after their ghost, continues without one. If the board
            // refuses, playback stops for good with m_index still on the failed move.
            if (!m_game->PlayWatchMove(move)) {
                Refuse(fmt::format("move {}: the board cannot take it", m_index + 1));
                m_phase = PHASE::DONE;
                return;
            }
            m_time = 0;
            m_phase = PHASE::SETTLE;
            return;
        }
        case PHASE::SETTLE:
            if (m_game->IsBusy()) return;
            // The rest is counted only in frames where the board is idle, starting from the zero
            // set when the move was played.
            m_time += dt;
            if (m_time >= kRestSeconds) Next();
            return;
        case PHASE::CLOSING:
            if (m_game->IsBusy()) return;
            m_phase = PHASE::DONE;
            return;
        case PHASE::IDLE:
        case PHASE::DONE:
            return;
    }
}
