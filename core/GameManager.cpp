/*
 * Runs a game from its first board to its end and turns each drop into placement, line clearing,
 * scoring and a refilled tray. State changes arrive at ChangeState, which starts the matching
 * setup or the sequence held in m_sequence; drags and drops arrive through the callbacks set in
 * Init. The rules are asked of BlockGameManager, and the results go to the map, block and effect
 * views and to the replay record. A watched record takes the same drop path with m_isWatching set,
 * which keeps the player's coins, stars and statistics out of it. Init or InitWatch has to run
 * before any drop, because both create the rules object that the drop path uses.
 */
#include "core/GameManager.h"

#include <algorithm>

#include "constellation/ConstellationManager.h"
#include "constellation/EventManager.h"
#include "core/CoreLink.h"
#include "core/PointRules.h"
#include "data/Coins.h"
#include "data/Data.h"
#include "data/DataManager.h"
#include "data/GameStats.h"
#include "data/ProgressSave.h"
#include "data/ReplayStore.h"
#include "data/SaveKeyString.h"
#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "engine/Time.h"

namespace {

using TILE_TYPE = TileData::TILE_TYPE;
using COIN_TYPE = TileData::COIN_TYPE;
using SLOT_STATE = SlotData::SLOT_STATE;
using DIR = RemoveLineData::REMOVE_DIRECTION;
using SFX = CoreLink::SFX_TYPE;

// Untouched play time before the idle hint appears. With the 6 seconds below, a hint shown after
// 10 seconds is taken down after 16.
constexpr float kNoTouchSeconds = 10.0f;
// The idle hint hops this long (five laps of its clip) and then rests until the next drag, so
// a game left open settles to a still screen instead of costing a core for as long as it runs.
constexpr float kNoTouchHintSeconds = 6.0f;
// The rating popup needs this much time since startup, and only the end of a game looks at it.
constexpr float kReviewAfterSeconds = 600.0f;
// Stands for "no previewed cell" in m_enablePosiX and m_enablePosiY. It lies outside the board's 0
// to 7, so the first drag over any board cell differs from it and is drawn.
constexpr int32_t kNoPreview = 100;

IngameData& Ingame() {
    return DataManager::ingame();
}
Data& GameData() {
    return DataManager::data();
}

// Visits the 8 cells of every enabled line in list order: a column from y = 0, a row from x = 0.
template <typename F>
void ForEachLineCell(const BlockGameManager::RemoveLines& lines, F&& f) {
    // Enabled lines have to be packed at the front, because the loop stops at the first disabled
    // entry. The map is indexed [x][y]: a vertical line at position 3 visits map[3][0] to
    // map[3][7], a horizontal one map[0][3] to map[7][3]. A cell where two lines cross is visited
    // twice, so each caller drops the repeat itself.
    auto& map = Ingame().mapDatas;
    for (const RemoveLineData& line : lines) {
        if (!line.isEnable) break;
        for (int32_t i = 0; i < ConstData::mapLength; ++i)
            f(line.direcion == DIR::VERTICAL ? map[line.position][i] : map[i][line.position]);
    }
}

}  // namespace

// The null views stand in until SetViews is called, so view calls need no null check. Both lists
// hold a cell at most once, so room for 64 entries is enough for them never to grow.
GameManager::GameManager() : Node("GameManager") {
    blockManager = &m_nullBlock;
    mapManager = &m_nullMap;
    effectManager = &m_nullEffect;
    m_listCoinTiles.reserve(ConstData::mapLength * ConstData::mapLength);
    m_listStars.reserve(ConstData::mapLength * ConstData::mapLength);
}

// The subscribed lambda captures this, so it has to leave the event before the object is gone.
GameManager::~GameManager() {
    Ingame().eventChangeState.Remove(this);
}

// A null argument puts the built-in null view back, which keeps the three pointers non-null at all
// times.
void GameManager::SetViews(IMapView* map, IBlockView* block, IEffectView* effect) {
    mapManager = map ? map : &m_nullMap;
    blockManager = block ? block : &m_nullBlock;
    effectManager = effect ? effect : &m_nullEffect;
}

// May be null: every use of m_popups tests it first, and a game without popups simply opens none.
void GameManager::SetPopups(IGamePopups* popups) {
    m_popups = popups;
}

// Removing first keeps a second enable from subscribing twice, which would run each state change
// two times.
void GameManager::OnEnable() {
    Ingame().eventChangeState.Remove(this);
    Ingame().eventChangeState.Add([this] { ChangeState(); }, this);
}

void GameManager::OnDisable() {
    Ingame().eventChangeState.Remove(this);
    mapManager->Release();
}

// Covers the start, continue and end sequences and the event popups. The score and exclamation
// routines are started without being kept, so they don't count as busy.
bool GameManager::IsBusy() const {
    return m_sequence.IsRunning() || m_eventRoutine.IsRunning();
}

// True only for steps 01 to 03. NONE is the moment before the first step and TUTORIAL_END the
// normal game after the last one.
bool GameManager::isTutorialMode() const {
    if (m_isWatching) return false;  // a record's tutorial drops are replayed at its start
    TUTORIAL_TYPE t = GameData().tutorial();
    return t != TUTORIAL_TYPE::NONE && t != TUTORIAL_TYPE::TUTORIAL_END;
}

// ---- start and states ----

void GameManager::SetStartState() {
    IngameData& g = Ingame();
    // The two playing states resume as they were. A game saved at the continue offer isn't
    // resumed: it starts anew, just like NEW_GAME.
    switch (g.saveState) {
        case SAVE_GAME_STATE::PLAY_FIRST:
            g.SetState(GAME_STATE::PLAY_FIRST);
            break;
        case SAVE_GAME_STATE::PLAY_SECOND:
            g.SetState(GAME_STATE::PLAY_SECOND);
            break;
        case SAVE_GAME_STATE::NEW_GAME:
        case SAVE_GAME_STATE::CONTINUE:
            g.SetState(GAME_STATE::NEW_GAME);
            break;
    }
}

// The rules come first because the callbacks and ChangeState work through them; ChangeState does
// nothing while they are absent. The tray and the map are set up before the game starts, since the
// start sequences draw on both.
void GameManager::Init() {
    m_blockGameManager = std::make_unique<BlockGameManager>();
    m_blockGameManager->Init();
    blockManager->CreateBlock();
    mapManager->Init();
    blockManager->SetAction([this](int32_t x, int32_t y, SlotData& s,
                                   IGameBlockView* b) { CallbakcPutBlock(x, y, s, b); },
                            [this](int32_t x, int32_t y, SlotData& s, IGameBlockView* b) {
                                CallbackDragBlock(x, y, s, b);
                            });
    m_enablePosiX = m_enablePosiY = kNoPreview;
    m_noTouchTime = 0;
    m_isShowtouchEffect = false;
    m_isNoTouchRest = false;
    // Cleared before the game starts: a start sequence that ends at once may already open a
    // popup that covers the board.
    Ingame().isPause = false;
    // PlayTutorial stores 1 here only after its third step, so a player who left midway begins the
    // tutorial from its first step again.
    if (PlayerPrefs::GetInt(SaveKeyString::TUTORIAL, 0) != 0)
        LoadGame();
    else
        Ingame().SetState(GAME_STATE::TUTORIAL);
}

// Starts from the state already in the data, without a state change. A game in CONTINUE first
// shows its board and then the offer; TUTORIAL and END start nothing here.
void GameManager::LoadGame() {
    switch (Ingame().state) {
        case GAME_STATE::NEW_GAME:
            SetNewGame();
            break;
        case GAME_STATE::CONTINUE:
            m_sequence = StartRoutine(ShowFirstContinueEffect());
            break;
        case GAME_STATE::PLAY_FIRST:
        case GAME_STATE::PLAY_SECOND:
        case GAME_STATE::RETRY:
            m_sequence = StartRoutine(ShowFirstEffect());
            break;
        case GAME_STATE::TUTORIAL:
        case GAME_STATE::END:
            break;
    }
}

// The two playing states need no action: SetNewGame, Retry and PlayTutorial enter them as their
// last step, when board and tray are already laid.
void GameManager::ChangeState() {
    // Not started yet, or a watched replay: its steps come from the record alone.
    if (!m_blockGameManager || m_isWatching) return;
    switch (Ingame().state) {
        case GAME_STATE::TUTORIAL:
            Tutorial();
            break;
        case GAME_STATE::NEW_GAME:
            SetNewGame();
            break;
        case GAME_STATE::CONTINUE:
            m_sequence = StartRoutine(ShowContinueEffect());
            break;
        case GAME_STATE::RETRY:
            Retry();
            break;
        case GAME_STATE::END:
            FinishRecord();
            m_sequence = StartRoutine(ShowEndEffect());
            break;
        case GAME_STATE::PLAY_FIRST:
        case GAME_STATE::PLAY_SECOND:
            break;
    }
}

void GameManager::FinishRecord() {
    IngameData& g = Ingame();
    // The statistics and the replays to watch again are saved as each game ends; a game
    // resumed from a snapshot without a record counts, but has nothing to watch.
    GameStats& stats = GameStats::Instance();
    stats.AddGame(g.score);
    stats.Save();
    if (!g.replay.isRecording) return;
    // The final score is written into the record before it is kept or passed to the listener, so
    // both receive a finished one.
    g.replay.Finish(g.score);
    ReplayStore::Keep(g.replay);
    if (m_onGameEnd) m_onGameEnd(g.replay);
}

// Called once the board and tray of a new, continued or just-taught game are in place, right
// before play is entered.
void GameManager::RecountStars() {
    ConstellationManager::Instance().CheckEnableAppearStar();
}

// Has to run before the game draws a block. The record and the rules' generator get the same seed,
// and InitWatch seeds with it again, so a block drawn earlier would be missing from the replayed
// draws.
void GameManager::BeginRecord(bool tutorial) {
    IngameData& g = Ingame();
    // The views' generator only picks the seed; from here on the rules draw from their own.
    uint64_t seed = Random::Engine()() & ReplayData::kSeedMask;
    g.random.Seed(seed);
    const ConstellationManager& stars = ConstellationManager::Instance();
    // A streak runs on into the next game, so the record starts from it.
    g.replay.Begin(seed, tutorial, stars.needComplteStarCount(), stars.allTileStarCount(), g.combo);
}

void GameManager::SetNewGame() {
    IngameData& g = Ingame();
    // Both flags are cleared before CheckEndGame reads them; one left over from the last game
    // would take away this game's continue.
    g.isRetryCoin = g.isRetryAD = false;
    BeginRecord(false);
    m_blockGameManager->NewGame();
    m_blockGameManager->CheckSpwanData(false);
    blockManager->SetBlock();
    blockManager->MoveSlot();
    mapManager->SetMap(false);
    CheckEnablePutBlock();
    CheckShowGuideBlock();
    CheckEndGame();
    RecountStars();
    g.SetState(GAME_STATE::PLAY_FIRST);
}

// The continue is recorded before the board changes, so it stands in the record ahead of the drops
// that follow it. Only the ad flag is passed on: a continue that wasn't by ad was by coin.
void GameManager::Retry() {
    Ingame().replay.AddContinue(Ingame().isRetryAD);
    m_blockGameManager->RetryGame();
    mapManager->SetMapTileColor(Color::white());
    mapManager->SetMap(true);
    CheckEnablePutBlock();
    CheckShowGuideBlock();
    RecountStars();
    Ingame().SetState(GAME_STATE::PLAY_SECOND);
}

void GameManager::EndGame() {
    // The rating popup takes the place of the result, once: the flag is stored before the popup
    // opens, and the early return skips the result for this game.
    if (PlayerPrefs::GetInt(SaveKeyString::IS_SHOW_REVIEWPOPUP, 0) == 0 &&
        Time::realtimeSinceStartup >= kReviewAfterSeconds) {
        PlayerPrefs::SetInt(SaveKeyString::IS_SHOW_REVIEWPOPUP, 1);
        if (m_popups) m_popups->OpenPopupReview();
        return;
    }
    if (!m_popups) return;
    // Equality means this game's score is the best held, whether newly set or tied.
    if (GameData().bestScore() == Ingame().score)
        m_popups->OpenPopupNewRecord();
    else
        m_popups->OpenPopupResult();
}

// Has to follow every change of board or tray, since both a placement and a cleared line can
// change what fits. Empty slots keep their state; the others are tested against the whole board
// and the view is told slot by slot.
void GameManager::CheckEnablePutBlock() {
    auto& slots = Ingame().slotData;
    for (int32_t i = 0; i < ConstData::blockCount; ++i) {
        SlotData& slot = *slots[i];
        if (slot.state == SLOT_STATE::EMPTY) continue;
        slot.state = m_blockGameManager->IsEnablePutBlockAnyMap(slot).isValid
                         ? SLOT_STATE::PUT_ENABLE
                         : SLOT_STATE::PUT_DISABLE;
        blockManager->SetEnablePutBlock(i);
    }
}

// The hint's block is passed as a pointer into the slot itself, so it is good only while the slot
// keeps that block. A hint without a slot or a block switches the guide off.
void GameManager::CheckShowGuideBlock() {
    GuideBlockData hint = m_blockGameManager->GetGuideBlock();
    if (hint.slotData && hint.slotData->blockData)
        mapManager->SetGuideTile(true, hint.positionData, &*hint.slotData->blockData);
    else
        mapManager->SetGuideTile(false, PositionData::Invalid(), nullptr);
}

// Allows one continue per game: when nothing fits, the offer comes first, and once either retry
// flag is set the next dead end is final.
void GameManager::CheckEndGame() {
    if (!m_blockGameManager->IsEndGame()) return;
    IngameData& g = Ingame();
    g.SetState(g.isRetryAD || g.isRetryCoin ? GAME_STATE::END : GAME_STATE::CONTINUE);
}

// ---- watching a record ----

void GameManager::InitWatch(const ReplayData& replay) {
    // Set before anything else, because ChangeState returns at once while it is true and so no
    // state change here can start a sequence of normal play.
    m_isWatching = true;
    IngameData& g = Ingame();
    // The tray takes input only while a game is played: the watched board never is.
    g.state = GAME_STATE::END;
    g.isPause = false;
    g.isRetryCoin = g.isRetryAD = false;
    // Seed, streak and star counters take the values the record began with before the rules draw
    // anything. Set later, the tray and the scores could part from the recorded ones and the
    // stored drops would no longer fit.
    g.random.Seed(replay.seed);
    g.combo = replay.combo;
    m_watchStars.need = replay.starNeed;
    m_watchStars.onTiles = replay.starOnTiles;
    m_blockGameManager = std::make_unique<BlockGameManager>();
    m_blockGameManager->Init(g, m_watchStars);
    blockManager->CreateBlock();
    mapManager->Init();
    // Empty callbacks: the recorded moves are the only thing that may place a block on the watched
    // board.
    blockManager->SetAction([](int32_t, int32_t, SlotData&, IGameBlockView*) {},
                            [](int32_t, int32_t, SlotData&, IGameBlockView*) {});
    m_enablePosiX = m_enablePosiY = kNoPreview;
    if (replay.tutorial) {
        PlayWatchTutorial();
    } else {
        m_blockGameManager->NewGame();
        m_blockGameManager->CheckSpwanData(false);
    }
    blockManager->SetBlock();
    blockManager->MoveSlot();
    mapManager->SetMap(false);
    CheckEnablePutBlock();
    g.eventChangeScore.Invoke();
}

// The tutorial's three set drops score into the game that follows them; they are not shown
// again, the watched game starts on the board they leave.
void GameManager::PlayWatchTutorial() {
    PointRules::PlayTutorialDrops(*m_blockGameManager);
}

// Shows a recorded drop as if it were being dragged, with no held block view. LateUpdate removes a
// preview after a frame without a drag call, so this has to be repeated each frame for as long as
// the preview should stay.
void GameManager::PreviewWatchMove(const ReplayMove& move) {
    if (!m_isWatching || !m_blockGameManager || move.kind != ReplayMove::KIND::PUT) return;
    if (move.slot < 0 || move.slot >= ConstData::blockCount) return;
    SlotData& slot = *Ingame().slotData[move.slot];
    if (slot.state == SLOT_STATE::EMPTY || !slot.blockData) return;
    CallbackDragBlock(move.x, move.y, slot, nullptr);
}

bool GameManager::PutWatchBlock(const ReplayMove& move) {
    // A record may not match this board, so the slot range, the block and the fit are all tested
    // before the drop. The answer is read from m_lastPut afterwards, because CallbakcPutBlock
    // still refuses a drop while a sequence runs.
    if (move.slot < 0 || move.slot >= ConstData::blockCount || m_blockGameManager->IsEndGame())
        return false;
    SlotData& slot = *Ingame().slotData[move.slot];
    if (slot.state == SLOT_STATE::EMPTY || !slot.blockData ||
        !m_blockGameManager->IsEnablePutBlock(move.x, move.y, *slot.blockData))
        return false;
    CallbakcPutBlock(move.x, move.y, slot, nullptr);
    return m_lastPut.accepted;
}

// Returns false when the move can't apply to the board as it stands, and then leaves the board
// unchanged.
bool GameManager::PlayWatchMove(const ReplayMove& move) {
    if (!m_isWatching || !m_blockGameManager) return false;
    using KIND = ReplayMove::KIND;
    IngameData& g = Ingame();
    switch (move.kind) {
        case KIND::PUT:
            return PutWatchBlock(move);
        case KIND::CONTINUE_COIN:
        case KIND::CONTINUE_AD:
            // The same rule as in live play: one continue, and only when no block fits. The flags
            // change at once but the board only when the sequence gets to RetryGame, so the next
            // drop has to wait until IsBusy is false.
            if (g.isRetryAD || g.isRetryCoin || !m_blockGameManager->IsEndGame()) return false;
            g.isRetryAD = move.kind == KIND::CONTINUE_AD;
            g.isRetryCoin = !g.isRetryAD;
            m_sequence = StartRoutine(ShowWatchContinue());
            return true;
        case KIND::RECOUNT:
            // The needed stars come from the record, while the stars on the board are counted
            // again from the watched board itself.
            m_watchStars.need = move.value;
            m_watchStars.onTiles = Ingame().CountStarsOnTiles();
            return true;
        case KIND::NEW_BLOCK:
            return true;  // the game's own announcement; the watched board has none
    }
    return false;
}

// Ignored while a sequence runs, so the end can't cut off a continue. The effect is shown without
// a popup, a saved record or statistics.
void GameManager::ShowWatchEnd() {
    if (!m_isWatching || IsBusy()) return;
    m_sequence = StartRoutine(ShowWatchEndEffect());
}

// Does the board work of ShowContinueEffect and Retry in one go, with no popup between them, no
// state change and no new entry in the record.
Routine GameManager::ShowWatchContinue() {
    CoreLink::PlaySFX(SFX::DIE);
    co_await mapManager->ShowContinueEffect();
    m_blockGameManager->RetryGame();
    mapManager->SetMapTileColor(Color::white());
    mapManager->SetMap(true);
    CheckEnablePutBlock();
}

Routine GameManager::ShowWatchEndEffect() {
    CoreLink::PlaySFX(SFX::GAMEOVER);
    co_await mapManager->ShowEndEffect();
}

// ---- drag and drop ----

void GameManager::CallbackDragBlock(int32_t x, int32_t y, SlotData& slotData,
                                    IGameBlockView* gameBlock) {
    // These two lines come before the early return on purpose: holding a block still over one cell
    // must keep restarting the idle count and keep LateUpdate from removing the preview.
    StopNoTouchEffect();
    m_isDragFrame = true;
    // The preview is worked out once per cell, not once per frame.
    if (x == m_enablePosiX && y == m_enablePosiY) return;
    m_enablePosiX = x;
    m_enablePosiY = y;
    mapManager->ResetMapTileType();
    if (gameBlock) gameBlock->ResetMapTileType();
    bool fits = slotData.blockData &&
                m_blockGameManager->IsEnablePutBlock(x, y, *slotData.blockData) &&
                (!isTutorialMode() || m_blockGameManager->IsEnablePutBlockTutorial(x, y));
    if (!fits) {
        blockManager->HideEnableBlock();
        return;
    }
    blockManager->ShowEnableBlock(x, y, slotData);
    // The answer is the shared line array that the next line query overwrites, so the views get it
    // right away and it isn't kept here.
    const RemoveLines& lines = m_blockGameManager->CheckRemoveLine(x, y, slotData);
    mapManager->ChangeRemoveableLine(lines, slotData.tileType);
    if (gameBlock) gameBlock->ChangeRemoveableLine(x, y, lines);
}

// The slot keeps its block. Clearing m_lastPut makes accepted read false, which is how
// PutWatchBlock learns of a refusal.
void GameManager::RefuseDrop(SlotData& slotData, IGameBlockView* gameBlock) {
    m_lastPut = PutReport{};
    CoreLink::PlaySFX(SFX::MISS_BLOCK);
    blockManager->BackPosition(slotData.slotIndex, gameBlock);
}

void GameManager::CallbakcPutBlock(int32_t x, int32_t y, SlotData& slotData,
                                   IGameBlockView* gameBlock) {
    if (m_sequence.IsRunning()) {
        // The start or continue sequence ends by checking the tray: a block dropped before
        // would have emptied it (the tutorial's only block) and that check would end the game.
        RefuseDrop(slotData, gameBlock);
    } else if (isTutorialMode()) {
        PutTutorialBlock(x, y, slotData, gameBlock);
    } else if (slotData.state == SLOT_STATE::EMPTY || !slotData.blockData ||
               !m_blockGameManager->IsEnablePutBlock(x, y, *slotData.blockData)) {
        RefuseDrop(slotData, gameBlock);
    } else {
        IngameData& g = Ingame();
        BlockGameManager& rules = *m_blockGameManager;
        g.replay.AddPut(slotData.slotIndex, x, y);
        // Counted before scoring, so the point rules see this drop included: the fifth drop passes
        // a count of 5. The cap keeps the counter from overflowing.
        g.putCount = std::min(g.putCount + 1, ConstData::maxPutCount);
        rules.PutBlock(x, y, slotData);
        mapManager->PutBlock(x, y, slotData);
        // Asked after the block is down, so the full lines already contain its tiles. The
        // reference stays good until the next line query, so none may be added before CheckScore
        // has used it.
        const RemoveLines& lines = rules.GetRemoveLines(x, y, *slotData.blockData);
        m_lastPut.accepted = true;
        m_lastPut.lines = lines;
        m_lastPut.stars = 0;
        mapManager->RemoveLine(lines);
        PlayRemoveLineSound(lines);
        CheckCoin(lines);
        CheckStar(lines);
        // Coins and stars are read from the cells above, before this clears them. Scoring comes
        // after, because a perfect is judged on the board as the clearing leaves it.
        rules.RemoveLine(lines);
        CheckScore(x, y, slotData, lines);
        if (!m_isWatching)
            GameStats::Instance().AddPlacement(
                m_lastPut.point.removeLineCount, g.combo,
                HasFlag(m_lastPut.point.exclamationType, EXCLAMATION_TYPE::PERFECT));
        // The slot may be emptied only after CheckScore, whose effect reads the block from the
        // slot.
        ChangeBlock(slotData);
        CheckEnablePutBlock();
        if (!m_isWatching) {
            CheckShowGuideBlock();
            ProgressSave::Request();  // the finished placement is the game to resume
            // The end of the game is decided inside this routine, after any new block popups are
            // closed. A watched board skips it, and PlayWatchMove tests for the dead end itself.
            m_eventRoutine = StartRoutine(CheckEvent());
        }
    }
    // Reached by accepted and refused drops alike. Without it, the next drag over the same cell
    // would count as unchanged and show no preview.
    m_enablePosiX = m_enablePosiY = kNoPreview;
    blockManager->HideEnableBlock();
}

void GameManager::PutTutorialBlock(int32_t x, int32_t y, SlotData& slotData,
                                   IGameBlockView* gameBlock) {
    // Tutorial drops are not recorded one by one, don't raise putCount or the combo, and collect
    // no coins, though stars and score do count. PlayTutorial opens the record afterwards with its
    // tutorial flag, and a watched game plays these drops again from that.
    BlockGameManager& rules = *m_blockGameManager;
    // The tutorial cell must also take the block like any drop: a table's shape may not fit.
    if (!slotData.blockData || slotData.state == SLOT_STATE::EMPTY ||
        !rules.IsEnablePutBlockTutorial(x, y) ||
        !rules.IsEnablePutBlock(x, y, *slotData.blockData)) {
        RefuseDrop(slotData, gameBlock);
        return;
    }
    rules.PutBlock(x, y, slotData);
    mapManager->PutBlock(x, y, slotData);
    const RemoveLines& lines = rules.GetRemoveLines(x, y, *slotData.blockData);
    m_lastPut.accepted = true;
    m_lastPut.lines = lines;
    const auto* stars = CheckGetStar(lines);
    m_lastPut.stars = stars ? (int32_t)stars->size() : 0;
    if (stars) effectManager->ShowStarEffect(*stars);
    mapManager->RemoveLine(lines);
    PlayRemoveLineSound(lines);
    rules.RemoveLine(lines);
    PointData point = CalculatePoint(x, y, slotData, lines);
    m_lastPut.point = point;
    // The routine runs up to its first wait before control returns here, so it has read the block
    // by the time the next line empties the slot.
    StartRoutine(ShowExclamationEffect(x, y, slotData, point));
    slotData.SetEmpty();
    blockManager->SetBlock(1);
    mapManager->SetTutorialGuide(false);
    // The pause leaves the clearing visible before the next step replaces board and block; after
    // the third drop the same call starts the real game.
    Invoke([this] { PlayTutorial(); }, 1.0f);
}

// The new block goes into the last slot, index 2, so SortBlock has to free that one first. After a
// drop from slot 0, the blocks of slots 1 and 2 move down to 0 and 1 and the new one fills 2. The
// view then sorts from the same index.
void GameManager::ChangeBlock(SlotData& slotData) {
    slotData.SetEmpty();
    int32_t k = slotData.slotIndex;
    m_blockGameManager->SortBlock(k);
    m_blockGameManager->CreateBlock(ConstData::blockCount - 1);
    blockManager->SortBlock(k);
}

// ---- tutorial ----

void GameManager::Tutorial() {
    // Starting from NONE makes the step + 1 in PlayTutorial come out as TUTORIAL_01.
    GameData().tutorial(TUTORIAL_TYPE::NONE);
    if (m_popups) m_popups->OpenPopupTutorial();
    PlayTutorial();
}

// Moves one step on with each call: NONE to 01, 01 to 02, 02 to 03. Called at 03, it closes the
// tutorial and goes on into a normal game on the board the last drop left.
void GameManager::PlayTutorial() {
    if (!m_blockGameManager) return;
    TUTORIAL_TYPE step = GameData().tutorial();
    if (step != TUTORIAL_TYPE::TUTORIAL_03) {
        GameData().tutorial(static_cast<TUTORIAL_TYPE>(static_cast<int32_t>(step) + 1));
        m_blockGameManager->SetTutorial();
        mapManager->SetTutorialGuide(true);
        m_sequence = StartRoutine(ShowFirstEffect());
        return;
    }
    // Set before play begins, so isTutorialMode is already false for the first normal drop, which
    // then takes the ordinary path.
    GameData().tutorial(TUTORIAL_TYPE::TUTORIAL_END);
    PlayerPrefs::SetInt(SaveKeyString::TUTORIAL, 1);
    IngameData& g = Ingame();
    g.isRetryCoin = g.isRetryAD = false;
    // Comes before the tray is filled, so the three blocks below are drawn from the recorded seed.
    BeginRecord(true);
    for (int32_t i = 0; i < ConstData::blockCount; ++i) m_blockGameManager->CreateBlock(i);
    m_blockGameManager->CheckSpwanData(false);
    blockManager->SetBlock();
    blockManager->MoveSlot();
    CheckEnablePutBlock();
    RecountStars();
    g.SetState(GAME_STATE::PLAY_FIRST);
}

// ---- scoring ----

void GameManager::PlayRemoveLineSound(const RemoveLines& lines) {
    // The lines are packed at the front, so an enabled third entry means three or more. Two lines
    // sound the same as one.
    if (lines[2].isEnable)
        CoreLink::PlaySFX(SFX::REMOVE_LINE_TRIPLE);
    else if (lines[0].isEnable)
        CoreLink::PlaySFX(SFX::REMOVE_LINE);
    else
        CoreLink::PlaySFX(SFX::PUT_BLOCK);
}

// Returns null when no cleared cell holds a coin. The list points at live board cells and is
// reused by the next call, so it has to be read before RemoveLine and not kept.
const std::vector<TileData*>* GameManager::GetCoinTiles(const RemoveLines& lines) {
    m_listCoinTiles.clear();
    ForEachLineCell(lines, [&](TileData& cell) {
        if (cell.coinType == COIN_TYPE::NONE) return;
        if (std::find(m_listCoinTiles.begin(), m_listCoinTiles.end(), &cell) ==
            m_listCoinTiles.end())
            m_listCoinTiles.push_back(&cell);
    });
    return m_listCoinTiles.empty() ? nullptr : &m_listCoinTiles;
}

// A THREE coin pays 3 and any other 1, so one of each adds 4. A watched game shows the effect but
// pays nothing.
void GameManager::CheckCoin(const RemoveLines& lines) {
    const auto* coins = GetCoinTiles(lines);
    if (!coins) return;
    if (!m_isWatching)
        for (const TileData* cell : *coins)
            GameData().AddCoin(cell->coinType == COIN_TYPE::THREE ? 3 : 1);
    effectManager->ShowCoinEffect(*coins);
}

// Compares board coordinates, not addresses; entries without a tile are passed over.
bool GameManager::isContainTile(const std::vector<StarEffectPosData>& listSendStar,
                                const TileData& tileData) {
    for (const StarEffectPosData& s : listSendStar)
        if (s.tileData && s.tileData->x == tileData.x && s.tileData->y == tileData.y) return true;
    return false;
}

// More than a query: every star found is added to the constellation, so a second call for the same
// lines would count them again. The repeat test comes before AddStar, which keeps a star on a
// crossing from being added twice.
const std::vector<StarEffectPosData>* GameManager::CheckGetStar(const RemoveLines& lines) {
    m_listStars.clear();
    ForEachLineCell(lines, [&](TileData& cell) {
        if (!cell.isStar || isContainTile(m_listStars, cell)) return;
        m_listStars.push_back(StarEffectPosData{&cell, ConstellationManager::Instance().AddStar()});
    });
    if (m_listStars.empty()) return nullptr;
    ConstellationManager::Instance().AddConstellationStar((int32_t)m_listStars.size());
    return &m_listStars;
}

void GameManager::CheckStar(const RemoveLines& lines) {
    if (m_isWatching) {
        // The record's own counters: the shown constellation is the player's, not the game's.
        int32_t n = 0;
        uint64_t seen = 0;  // a cell where two lines cross counts once, as in play
        ForEachLineCell(lines, [&](TileData& cell) {
            // One bit per cell, x * 8 + y: the cell x = 2, y = 5 is bit 21, and the last cell, 7
            // and 7, is bit 63, so the board just fills 64 bits.
            uint64_t bit = uint64_t{1} << (cell.x * ConstData::mapLength + cell.y);
            if (!cell.isStar || (seen & bit)) return;
            seen |= bit;
            ++n;
        });
        m_watchStars.need -= n;
        m_watchStars.onTiles -= n;
        m_lastPut.stars = n;
        return;
    }
    const auto* stars = CheckGetStar(lines);
    m_lastPut.stars = stars ? (int32_t)stars->size() : 0;
    if (!stars) return;
    effectManager->ShowStarEffect(*stars);
    ConstellationManager::Instance().CheckClearConstellation();
}

void GameManager::CheckScore(int32_t x, int32_t y, const SlotData& slotData,
                             const RemoveLines& lines) {
    // The streak is brought up to date first, because CalculatePoint scores this drop with the new
    // g.combo.
    CheckCombo(lines);
    PointData point = CalculatePoint(x, y, slotData, lines);
    m_lastPut.point = point;
    StartRoutine(ShowExclamationEffect(x, y, slotData, point));
}

void GameManager::CheckCombo(const RemoveLines& lines) {
    IngameData& g = Ingame();
    g.combo = PointRules::NextCombo(g.combo, lines);
}

// The position plays no part in the base points. An empty slot is passed to the rules as a null
// block, here and in the two shot tests below, and the number of lines comes back through
// removeLineCount.
int64_t GameManager::GetBasePoint(int32_t, int32_t, const SlotData& slotData,
                                  const RemoveLines& lines, int32_t& removeLineCount) const {
    return PointRules::GetBasePoint(slotData.blockData ? &*slotData.blockData : nullptr, lines,
                                    removeLineCount);
}

bool GameManager::IsEdgeShot(int32_t bx, int32_t by, const SlotData& slotData,
                             const RemoveLines& lines) const {
    return PointRules::IsEdgeShot(bx, by, slotData.blockData ? &*slotData.blockData : nullptr,
                                  lines);
}

bool GameManager::IsGapShot(int32_t bx, int32_t by, const SlotData& slotData,
                            const RemoveLines& lines) const {
    return PointRules::IsGapShot(bx, by, slotData.blockData ? &*slotData.blockData : nullptr,
                                 lines);
}

// An empty board counts only from the fifth drop on; one cleared at the third is not perfect.
bool GameManager::IsPerfectShot() const {
    return Ingame().putCount >= 5 && m_blockGameManager->IsEmptyMapTile();
}

// Also adds the points to the game's score, so it may run only once per drop, and only after
// RemoveLine, because the empty-board test looks at the current board.
PointData GameManager::CalculatePoint(int32_t x, int32_t y, const SlotData& slotData,
                                      const RemoveLines& lines) {
    IngameData& g = Ingame();
    PointData point =
        PointRules::CalculatePoint(x, y, slotData.blockData ? &*slotData.blockData : nullptr, lines,
                                   g.putCount, g.combo, m_blockGameManager->IsEmptyMapTile());
    if (m_isWatching) {
        // Shown, never offered as a best or to the leaderboard.
        g.score = PointRules::AddScore(g.score, point.point);
        g.eventChangeScore.Invoke();
    } else {
        g.AddScore(point.point);
    }
    return point;
}

// ---- idle hint ----

void GameManager::Update() {
    // A watched board gets no idle hint and adds no play time.
    if (m_isWatching) return;
    CheckNoTouch();
    const IngameData& g = Ingame();
    // Unscaled time, so a changed time scale doesn't distort the play time; pauses and the states
    // between games are left out.
    if (!g.isPause && (g.state == GAME_STATE::PLAY_FIRST || g.state == GAME_STATE::PLAY_SECOND))
        GameStats::Instance().AddPlayTime(Time::unscaledDeltaTime);
}

void GameManager::LateUpdate() {
    // A held block that went back without a drop leaves no preview behind: the board's
    // about-to-clear look goes, and the next drag over the same cell shows its ghost again.
    if (!m_isDragFrame && (m_enablePosiX != kNoPreview || m_enablePosiY != kNoPreview)) {
        m_enablePosiX = m_enablePosiY = kNoPreview;
        mapManager->ResetMapTileType();
        blockManager->HideEnableBlock();
    }
    // Cleared after the test, so every frame has to earn it again through a drag call.
    m_isDragFrame = false;
}

void GameManager::CheckNoTouch() {
    const IngameData& g = Ingame();
    if (g.isPause || (g.state != GAME_STATE::PLAY_FIRST && g.state != GAME_STATE::PLAY_SECOND)) {
        // Behind a popup or between games the hint would hop unseen for as long as they
        // stay: it stops, and the count resumes where it was once play comes back.
        if (m_isShowtouchEffect) HideNoTouchEffect();
        return;
    }
    // Counts only during unpaused play. The hint starts past 10 seconds and ends past 16, after
    // which m_isNoTouchRest holds it back until a drag. Hidden by a popup at 12, it comes back at
    // 12 and still ends at 16.
    m_noTouchTime += Time::deltaTime;
    if (m_isShowtouchEffect) {
        if (m_noTouchTime > kNoTouchSeconds + kNoTouchHintSeconds) {
            HideNoTouchEffect();
            m_isNoTouchRest = true;
        }
    } else if (m_noTouchTime > kNoTouchSeconds && !m_isNoTouchRest) {
        ShowNoTouchEffect();
    }
}

// The flag is set even when no slot qualifies, so the search isn't repeated every frame.
void GameManager::ShowNoTouchEffect() {
    m_isShowtouchEffect = true;
    if (!m_blockGameManager) return;
    if (SlotData* slot = m_blockGameManager->GetNoTouchEffectSlot())
        blockManager->ShowNoTouchEffect(slot->slotIndex);
}

// Leaves m_noTouchTime alone, which lets a hint hidden by a popup pick up its count later.
void GameManager::HideNoTouchEffect() {
    m_isShowtouchEffect = false;
    blockManager->StopNoTouchEffect();
}

// The full reset for a drag: the count starts from zero and the rest after a finished hint is
// lifted.
void GameManager::StopNoTouchEffect() {
    m_noTouchTime = 0;
    m_isNoTouchRest = false;
    if (m_isShowtouchEffect) HideNoTouchEffect();
}

// ---- routines ----

Routine GameManager::ShowFirstEffect() {
    // The checks wait until the board has finished appearing, so a game that can't go on shows its
    // board before the offer or the end comes up.
    m_blockGameManager->PlayGame();
    co_await mapManager->ShowFirstEffect();
    blockManager->ShowFirstEffect();
    CheckEnablePutBlock();
    CheckShowGuideBlock();
    CheckEndGame();
}

Routine GameManager::ShowFirstContinueEffect() {
    co_await ShowFirstEffect();
    co_await ShowContinueEffect();
}

Routine GameManager::ShowContinueEffect() {
    CoreLink::PlaySFX(SFX::DIE);
    co_await mapManager->ShowContinueEffect();
    // Opened only after the effect has played out, so the offer doesn't cover it.
    if (m_popups) m_popups->OpenPopupContinue();
}

Routine GameManager::ShowEndEffect() {
    CoreLink::PlaySFX(SFX::GAMEOVER);
    co_await mapManager->ShowEndEffect();
    EndGame();
}

Routine GameManager::CheckEvent() {
    while (EventManager::IsEnableEvent()) {
        // The shared pointer keeps the event alive across the waits, and it leaves the queue only
        // when complete, so popups come one at a time. With an empty queue the loop is skipped and
        // the end check follows at once.
        std::shared_ptr<BaseEvent> e = EventManager::GetNextEvent();
        if (m_popups)
            m_popups->OpenPopupNewBlock();
        else
            Debug::LogError("Open Popup Fail");
        while (e && !e->IsComplete()) co_await NextFrame{};
        EventManager::RemoveEvent();
    }
    CheckEndGame();
}

Routine GameManager::ShowExclamationEffect(int32_t x, int32_t y, const SlotData& slotData,
                                           PointData pointData) {
    if (!slotData.blockData) co_return;
    const IngameData& g = Ingame();
    EXCLAMATION_TYPE flags = pointData.exclamationType;
    const bool perfect = HasFlag(flags, EXCLAMATION_TYPE::PERFECT);
    // Says how many announcements will stack at this drop. A combo with an edge or cleared lines
    // gives 2; a combo with a perfect gives 1, as the perfect is passed separately.
    const int32_t stacked = (HasFlag(flags, EXCLAMATION_TYPE::COMBO) ? 1 : 0) +
                            (!perfect && (HasFlag(flags, EXCLAMATION_TYPE::EDGE) ||
                                          HasFlag(flags, EXCLAMATION_TYPE::REMOVE_LINE))
                                 ? 1
                                 : 0);
    effectManager->ReserveAnnouncements(stacked, perfect);
    effectManager->ShowScore(x, y, *slotData.blockData, pointData.point);
    const BlockData* block = &*slotData.blockData;
    // The slot is emptied right after this first part; a combo waits, so keep a copy.
    std::optional<BlockData> kept;
    if (HasFlag(flags, EXCLAMATION_TYPE::COMBO)) {
        // The sound climbs with the streak and stops at 16: a combo of 2 plays number 9, a combo
        // of 9 or more number 16.
        int32_t sfx = std::min(g.combo + 7, 16);
        CoreLink::PlaySFX(static_cast<SFX>(sfx));
        // Shows the streak less one, so a combo of 2 reads as 1. It is read before the wait,
        // during which another drop could change g.combo.
        effectManager->ShowCombo(x, y, *block, g.combo - 1);
        // Moves the announcement that follows one row up, so it doesn't land on the combo.
        y += 1;
        kept = *block;
        block = &*kept;
        co_await WaitSeconds{0.1f};
    }
    // Only the highest of the three is announced: perfect, then edge, then cleared lines. A plain
    // line clear plays no sound here, since PlayRemoveLineSound has already played one.
    if (HasFlag(flags, EXCLAMATION_TYPE::PERFECT)) {
        CoreLink::PlaySFX(SFX::PERFECT);
        effectManager->ShowExclamationEffect(x, y, *block, 0, EXCLAMATION_TYPE::PERFECT);
    } else if (HasFlag(flags, EXCLAMATION_TYPE::EDGE)) {
        CoreLink::PlaySFX(SFX::EDGE);
        effectManager->ShowExclamationEffect(x, y, *block, 0, EXCLAMATION_TYPE::EDGE);
    } else if (HasFlag(flags, EXCLAMATION_TYPE::REMOVE_LINE)) {
        effectManager->ShowExclamationEffect(x, y, *block, pointData.removeLineCount,
                                             EXCLAMATION_TYPE::REMOVE_LINE);
    }
}
