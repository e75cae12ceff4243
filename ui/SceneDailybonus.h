#pragma once
// The daily-bonus scene: a strip of seven reward cards with today's marked, a claim button and
// a claim-twice-with-a-video button. Claiming pays the coins, moves the strip on and stores the
// claim day at once, then flies 25 coins from the card into the coin counter, marks the card
// and goes on to the main scene. One claim per visit: presses after the first are ignored.
#include <array>
#include <chrono>
#include <memory>
#include <string_view>
#include <vector>

#include "data/DailyBonusData.h"
#include "engine/Routine.h"
#include "ui/SceneBase.h"
#include "ui/UIDailyBonusItem.h"

class ParticleSystem;
class RectTransform;
class UIButton;
class UICoin;
class UICoinItem;
class UIText;

class SceneDailybonus : public SceneBase {
  public:
    using DAILY_BONUS_TYPE = UIDailyBonusItem::DAILY_BONUS_TYPE;
    static constexpr std::string_view SceneName = "SceneDailybonus";
    static constexpr int32_t kMaxCards = 7;
    static constexpr float kCoinSpeed = 500;  // canvas units per second
    static constexpr Vector3 kCoinEndScale{0.7f, 0.7f, 0};
    static constexpr float kSettleSeconds = 0.5f;

    SceneDailybonus();
    static std::unique_ptr<Node> BuildScene();

    // Due once a whole day has passed since the stored claim day (00:00 UTC of that day).
    static bool IsReady(const DailyBonusData& data, std::chrono::sys_seconds now);
    static bool CheckDailyBonus();

    void OnActivate() override;

    void OnClickReward();
    void OnClickADReward();

    // Layout references.
    ParticleSystem* m_objCoinParticle = nullptr;
    UIText* m_textTitle = nullptr;
    UIText* m_textClaim = nullptr;
    UIText* m_textADClaim = nullptr;
    UIText* m_textInfo = nullptr;
    UIButton* m_btnReward = nullptr;
    UIButton* m_btnADReward = nullptr;
    RectTransform* m_transRootCoin = nullptr;
    RectTransform* m_transRootItem = nullptr;
    RectTransform* m_transRootCoinEffect = nullptr;

    UICoin* m_coin = nullptr;
    std::vector<UIDailyBonusItem*> m_listDailyItems;
    static constexpr std::array<Vector3, kMaxCards> m_arrayItemPositions{{{-215, 140, 0},
                                                                          {-80, 140, 0},
                                                                          {55, 140, 0},
                                                                          {190, 140, 0},
                                                                          {-215, -45, 0},
                                                                          {-80, -45, 0},
                                                                          {130, -45, 0}}};

    bool isCollecting() const { return m_isCollecting; }
    // Cards shown: the table's rows, at most seven.
    static int32_t StripLength();

  protected:
    void OnDisable() override;

  private:
    Routine MoveCoin(int32_t index, int32_t coinCount);
    void SendCoin(int32_t coin, bool isLast);
    static void OnCoinArrive(Node* owner, UICoinItem* coin);
    void StartCollect(int32_t coinCount);
    // Pays today's claim, moves the strip on and dates it; answers the card claimed.
    int32_t Credit(int32_t coinCount);
    void SetItems();
    void GoMain();

    bool m_isCollecting = false;
    bool m_isLeaving = false;
    std::chrono::sys_seconds m_openTime{};
    int32_t m_collectIndex = 0;  // the card being claimed
    RoutineHandle m_routineCoin;
};

void RegisterDailyBonusScene();
