// Read-outs of the browser build for its tests and benchmark page, called from JavaScript:
// the live game as JSON (score, board, tray, a legal move with its screen points), heap
// allocations so far, and a share through the page. Not part of the desktop program.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <array>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "app/DevScenario.h"
#include "board/BlockManager.h"
#include "board/UIIngame.h"
#include "core/BoardText.h"
#include "core/GameManager.h"
#include "data/Data.h"
#include "data/DataManager.h"
#include "engine/App.h"
#include "engine/Audio.h"
#include "engine/AudioClip.h"
#include "engine/Canvas.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/UIButton.h"
#include "engine/UIText.h"
#include "platform/desktop/GameServiceOnline.h"
#include "platform/desktop/SimulatedAdCanvas.h"
#include "platform/web/BrowserShare.h"
#include "platform/web/BrowserStorage.h"
#include "services/GameServiceManager.h"
#include "ui/PopupBase.h"
#include "ui/ReplayWatch.h"
#include "ui/SceneDailybonus.h"
#include "ui/TranslateManager.h"
#include "ui/UIManager.h"
#include "ui/UIPopupLeaderboard.h"
#include "util/CustomTextMesh.h"

// Every operator new of the game counts here, as in the desktop benchmarks.
#include "bench/AllocationCounter.h"

namespace {

// A drop the rules accept: the tutorial's cell while it runs, else the first fitting cell
// (top-left first), or, for tests that need a game to end soon, one that clears no line,
// picked by the board's own pattern so the same board always suggests the same drop.
bool g_endSoon = false;
// Set while a test's game is stuck: every fitting drop counts, a block still sliding in too.
bool g_anyDrop = false;

nlohmann::json MoveAt(int32_t slot, int32_t x, int32_t y, const SlotData& sd) {
    Vector2 press, over;
    if (!DevScenario::DragPoints({x, y, slot}, press, over)) return nullptr;
    Vector2 p = Screen::ScreenToWindow(press), o = Screen::ScreenToWindow(over);
    return {{"slot", slot},
            {"x", x},
            {"y", y},
            {"press", {p.x, p.y}},
            {"over", {o.x, o.y}},
            {"tiles", sd.blockData->tiles.size()}};
}

nlohmann::json LegalMove(GameManager& game) {
    IngameData& ingame = DataManager::ingame();
    BlockGameManager* rules = game.blockGameManager();
    BlockManager* tray = SceneManager::FindObjectOfType<BlockManager>();
    if (!rules || !tray || game.IsBusy()) return nullptr;
    if (g_endSoon && !game.isTutorialMode()) {
        std::vector<std::array<int32_t, 3>> quiet;
        for (int32_t slot = 0; slot < ConstData::blockCount; ++slot) {
            const auto& sd = ingame.slotData[(size_t)slot];
            if (!sd || !sd->blockData || sd->state != SlotData::SLOT_STATE::PUT_ENABLE) continue;
            if (tray->IsSliding(slot)) continue;
            for (const PositionData& p : rules->GetAllPutBlockData(*sd)) {
                const auto& lines = rules->CheckRemoveLine(p.x, p.y, *sd);
                if (lines.empty() || !lines[0].isEnable) quiet.push_back({slot, p.x, p.y});
            }
        }
        if (!quiet.empty()) {
            std::string rows;
            for (const auto& r : BoardText::Write(ingame)) rows += r;
            const auto& m = quiet[std::hash<std::string>{}(rows) % quiet.size()];
            auto move = MoveAt(m[0], m[1], m[2], *ingame.slotData[(size_t)m[0]]);
            if (!move.is_null()) return move;
        }
    }
    for (int32_t slot = 0; slot < ConstData::blockCount; ++slot) {
        const auto& sd = ingame.slotData[(size_t)slot];
        if (!sd || !sd->blockData || sd->state != SlotData::SLOT_STATE::PUT_ENABLE) continue;
        if (!g_anyDrop && tray->IsSliding(slot)) continue;  // still moving into the tray
        for (int32_t y = 0; y < ConstData::mapLength; ++y)
            for (int32_t x = 0; x < ConstData::mapLength; ++x) {
                bool ok = game.isTutorialMode() ? rules->IsEnablePutBlockTutorial(x, y)
                                                : rules->IsEnablePutBlock(x, y, *sd->blockData);
                if (!ok) continue;
                auto move = MoveAt(slot, x, y, *sd);
                if (!move.is_null()) return move;
            }
    }
    return nullptr;
}

// Where a player taps to claim the daily bonus, once its scene has settled; null elsewhere.
nlohmann::json ClaimPoint() {
    auto* bonus = SceneManager::FindObjectOfType<SceneDailybonus>();
    if (!bonus || !bonus->m_btnReward || !bonus->m_btnReward->activeInHierarchy() ||
        UIManager::Instance()->fadeState() != UIManager::FADE_STATE::NONE)
        return nullptr;
    const Canvas* canvas = Canvas::Of(bonus->m_btnReward);
    if (!canvas) return nullptr;
    Vector3 local = canvas->InverseTransformPoint(bonus->m_btnReward->position());
    Vector2 p = Screen::ScreenToWindow(canvas->CanvasToScreen(local.xy()));
    return {p.x, p.y};
}

// Finds a descendant by name, depth first.
Node* FindNamed(Node* n, std::string_view name) {
    if (!n) return nullptr;
    if (n->name() == name) return n;
    for (size_t i = 0; i < n->childCount(); ++i)
        if (Node* hit = FindNamed(n->GetChild(i), name)) return hit;
    return nullptr;
}

// Where a node is on the page, as [x, y]; null without a canvas.
nlohmann::json PointOf(Node* node) {
    const Canvas* canvas = node ? Canvas::Of(node) : nullptr;
    if (!canvas) return nullptr;
    Vector3 local = canvas->InverseTransformPoint(node->position());
    Vector2 p = Screen::ScreenToWindow(canvas->CanvasToScreen(local.xy()));
    return {p.x, p.y};
}

// Where a player closes the full-screen ad card that is showing; null when none is.
nlohmann::json AdClosePoint() {
    auto* ads = SceneManager::FindObjectOfType<SimulatedAdCanvas>();
    if (!ads || !ads->isCardShown() || !ads->closeButton() ||
        !ads->closeButton()->activeInHierarchy())
        return nullptr;
    return PointOf(ads->closeButton());
}

}  // namespace

extern "C" {

// Where a player taps the named button of the popup on top; null when there is none.
EMSCRIPTEN_KEEPALIVE const char* orrivale_debug_button(const char* name) {
    static std::string out;
    nlohmann::json j = nullptr;
    // The popup on top, or the scene when none is open.
    Node* scope = UIManager::Instance()->GetCurrentOpenPopup();
    if (!scope) scope = SceneManager::activeRoot();
    Node* button = scope && name ? FindNamed(scope, name) : nullptr;
    j = PointOf(button);
    out = j.dump();
    return out.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* orrivale_debug_state() {
    static std::string out;
    nlohmann::json j;
    IngameData& ingame = DataManager::ingame();
    j["frame"] = Time::frameCount;
    j["score"] = ingame.score;
    j["best"] = DataManager::data().bestScore();
    j["state"] = (int)ingame.state;
    j["tutorial"] = (int)DataManager::data().tutorial();
    j["lang"] = std::string(TranslateManager::LanguageName(TranslateManager::Instance().current()));
    auto rows = BoardText::Write(ingame);
    j["board"] = nlohmann::json(std::vector<std::string>(rows.begin(), rows.end()));
    nlohmann::json tray = nlohmann::json::array();
    for (const auto& sd : ingame.slotData) tray.push_back(sd && sd->blockData.has_value());
    j["tray"] = tray;
    GameManager* game = SceneManager::FindObjectOfType<GameManager>();
    j["busy"] = game ? game->IsBusy() : true;
    j["move"] = game ? LegalMove(*game) : nlohmann::json(nullptr);
    j["scene"] = SceneManager::activeSceneName();
    j["claim"] = ClaimPoint();
    j["adClose"] = AdClosePoint();
    PopupBase* top = UIManager::Instance()->GetCurrentOpenPopup();
    j["popup"] = top ? top->name() : std::string();
    j["screen"] = {Screen::width(), Screen::height()};
    // The music the game last started: its name, whether its file is still on its way, and
    // whether it plays with its file loaded.
    const AudioClip* music = Audio::musicClip();
    j["music"] = {{"clip", music ? music->name() : std::string()},
                  {"awaited", music && music->awaited()},
                  {"playing", music && !music->missing() && Audio::IsMusicPlaying()}};
    // A watched replay: how far it is, and the score its HUD shows.
    if (auto* watch = SceneManager::FindObjectOfType<ReplayWatch>()) {
        auto* hud = SceneManager::FindObjectOfType<UIIngame>();
        j["replay"] = {{"position", watch->position()},
                       {"total", watch->total()},
                       {"finished", watch->isFinished()},
                       {"paused", watch->isPaused()},
                       {"speed", watch->speed()},
                       {"shownScore", hud ? hud->m_score : -1},
                       {"scoreText", hud && hud->m_textScoreValue ? hud->m_textScoreValue->text()
                                                                  : std::string()}};
    }
    j["stored"] = BrowserStorage::storedCount();
    j["storage"] = BrowserStorage::lastResult();
    // The online game service, when the page has a server: what waits for it and whether it
    // answered; and the open leaderboard's rows and offline line.
    if (auto* online =
            dynamic_cast<GameServiceOnline*>(GameServiceManager::Instance().gameService.get()))
        j["online"] = {{"pending", online->pending()},
                       {"reached", online->online()},
                       {"connected", online->network().GetIsEnableNetwork()},
                       {"attempts", online->attempts()},
                       {"account", online->hasAccount()}};
    if (auto* board = UIManager::Instance()->GetOpenPopup<UIPopupLeaderboard>())
        j["leaderboard"] = {
            {"rows", board->entryCount()},
            {"offline", board->offlineText() && board->offlineText()->activeInHierarchy()},
            {"offlineText", board->offlineText() ? board->offlineText()->text() : ""}};
    if (App* app = App::instance()) {
        j["update_us"] = app->lastUpdateMicros();
        j["draw_us"] = app->lastDrawMicros();
        j["drawn"] = (double)app->framesDrawn();
        j["run"] = (double)app->framesRun();
        j["hidden"] = app->hidden();
        j["soundHeld"] = Audio::inBackground();
    }
    out = j.dump();
    return out.c_str();
}

// 1: suggest drops that clear nothing, so a played game ends within a few dozen drops.
// 2: the first fitting drop of any block, for a test whose game looks stuck.
EMSCRIPTEN_KEEPALIVE void orrivale_debug_end_soon(int on) {
    g_endSoon = on == 1;
    g_anyDrop = on == 2;
}

EMSCRIPTEN_KEEPALIVE double orrivale_debug_allocations() {
    return (double)AllocationCounter::Count();
}

EMSCRIPTEN_KEEPALIVE int orrivale_debug_share(const char* text, const char* url) {
    return (int)BrowserShare::Share(text ? text : "", url ? url : "");
}
}
#endif
