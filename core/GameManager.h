#pragma once
// The main scene's game controller: the game-state machine, the tutorial, drag preview and
// drop, scoring of a placement, the event queue after a placement, the idle hint and the
// start, continue and end sequences. Talks to the board, tray and effects views and opens
// popups through IGamePopups.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/BlockGameManager.h"
#include "core/BoardViews.h"
#include "core/IGamePopups.h"
#include "core/PointData.h"
#include "core/ReplayData.h"
#include "core/StarCounter.h"
#include "core/StarEffectPosData.h"
#include "engine/Event.h"
#include "engine/Node.h"

class GameManager : public Node {
  public:
    using RemoveLines = BlockGameManager::RemoveLines;

    // What the last drop did, for headless drivers and tests (the line array itself is
    // overwritten by the hint query that follows every drop).
    struct PutReport {
        bool accepted = false;
        RemoveLines lines{};
        PointData point;
        int32_t stars = 0;
    };

    GameManager();
    ~GameManager() override;

    // Wiring done by the scene before Init; null views fall back to the do-nothing ones.
    void SetViews(IMapView* map, IBlockView* block, IEffectView* effect);
    void SetPopups(IGamePopups* popups);
    // Called once per game when it ends, with its finished record (kept, counted, shared).
    void SetGameEndAction(std::function<void(const ReplayData&)> onGameEnd) {
        m_onGameEnd = std::move(onGameEnd);
    }

    // Start-up: a stored game becomes the starting state (NEW_GAME and CONTINUE start
    // afresh; PLAY_FIRST and PLAY_SECOND resume).
    static void SetStartState();

    void Init();
    void ChangeState();

    // Watching a recorded game instead of playing one: the rules draw from the record's seed
    // and count stars on counters of their own; the views show every step as in play, but
    // nothing reaches the player (coins, stars, best score, statistics, the stored game) and
    // no popup opens. The tray takes no input. Call instead of Init, on a board put in place
    // of the live game (DataManager::BeginWatch); the record should have been verified.
    void InitWatch(const ReplayData& replay);
    // The board shows the coming step as a held block would (ghost and lines); called on each
    // frame of the aim, as a drag is.
    void PreviewWatchMove(const ReplayMove& move);
    // Plays one step with its effects; false (nothing done) when the board cannot take it.
    bool PlayWatchMove(const ReplayMove& move);
    // The closing sequence of a watched game that reached its dead end.
    void ShowWatchEnd();
    bool isWatching() const { return m_isWatching; }
    void CallbackDragBlock(int32_t x, int32_t y, SlotData& slotData, IGameBlockView* gameBlock);
    void CallbakcPutBlock(int32_t x, int32_t y, SlotData& slotData, IGameBlockView* gameBlock);
    void PlayTutorial();
    void Play() {}

    // Scoring of a placement.
    void CheckCoin(const RemoveLines& removeLineDatas);
    // The coin cells of the cleared lines, each once; none when there is no coin.
    const std::vector<TileData*>* GetCoinTiles(const RemoveLines& removeLineDatas);
    void CheckStar(const RemoveLines& removeLineDatas);
    const std::vector<StarEffectPosData>* CheckGetStar(const RemoveLines& removeLineDatas);
    static bool isContainTile(const std::vector<StarEffectPosData>& listSendStar,
                              const TileData& tileData);
    void PlayRemoveLineSound(const RemoveLines& removeLineDatas);
    void CheckScore(int32_t x, int32_t y, const SlotData& slotData,
                    const RemoveLines& removeLineDatas);
    void CheckCombo(const RemoveLines& removeLineDatas);
    PointData CalculatePoint(int32_t x, int32_t y, const SlotData& slotData,
                             const RemoveLines& removeLineDatas);
    int64_t GetBasePoint(int32_t x, int32_t y, const SlotData& slotData,
                         const RemoveLines& removeLineDatas, int32_t& removeLineCount) const;
    bool IsEdgeShot(int32_t blockPosiX, int32_t blockPosiY, const SlotData& slotData,
                    const RemoveLines& removeLineDatas) const;
    bool IsGapShot(int32_t blockPosiX, int32_t blockPosiY, const SlotData& slotData,
                   const RemoveLines& removeLineDatas) const;
    bool IsPerfectShot() const;

    BlockGameManager* blockGameManager() const { return m_blockGameManager.get(); }
    const PutReport& lastPut() const { return m_lastPut; }
    // True while a start, continue, end or event sequence is still running.
    bool IsBusy() const;
    bool isTutorialMode() const;

    IBlockView* blockManager = nullptr;
    IMapView* mapManager = nullptr;
    IEffectView* effectManager = nullptr;

  protected:
    void Update() override;
    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void LoadGame();
    void Tutorial();
    void SetNewGame();
    void Retry();
    void EndGame();
    void CheckEnablePutBlock();
    void CheckShowGuideBlock();
    void CheckEndGame();
    void ChangeBlock(SlotData& slotData);
    void CheckNoTouch();
    void ShowNoTouchEffect();
    void StopNoTouchEffect();
    // Stops the hint's motion and keeps the count.
    void HideNoTouchEffect();
    void PutTutorialBlock(int32_t x, int32_t y, SlotData& slotData, IGameBlockView* gameBlock);
    void RefuseDrop(SlotData& slotData, IGameBlockView* gameBlock);
    void RecountStars();
    void BeginRecord(bool tutorial);
    void FinishRecord();
    void PlayWatchTutorial();
    bool PutWatchBlock(const ReplayMove& move);
    Routine ShowWatchContinue();
    Routine ShowWatchEndEffect();

    Routine ShowFirstEffect();
    Routine ShowFirstContinueEffect();
    Routine ShowContinueEffect();
    Routine ShowEndEffect();
    Routine CheckEvent();
    Routine ShowExclamationEffect(int32_t x, int32_t y, const SlotData& slotData,
                                  PointData pointData);

    std::unique_ptr<BlockGameManager> m_blockGameManager;
    int32_t m_enablePosiX = 100;
    int32_t m_enablePosiY = 100;
    // Set by every drag frame; a frame without one while a preview stands means the block
    // went back to its slot without a drop (a popup, a state change, a cancelled press).
    bool m_isDragFrame = false;
    bool m_isShowtouchEffect = false;
    float m_noTouchTime = 0;
    // The hint has played its laps since the last drag and waits for the next one.
    bool m_isNoTouchRest = false;

    IGamePopups* m_popups = nullptr;
    NullMapView m_nullMap;
    NullBlockView m_nullBlock;
    NullEffectView m_nullEffect;
    RoutineHandle m_sequence;  // start, continue or end sequence
    RoutineHandle m_eventRoutine;
    std::vector<TileData*> m_listCoinTiles;
    std::vector<StarEffectPosData> m_listStars;
    PutReport m_lastPut;
    std::function<void(const ReplayData&)> m_onGameEnd;
    bool m_isWatching = false;
    StarCounter m_watchStars;
};
