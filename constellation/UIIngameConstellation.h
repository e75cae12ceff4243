#pragma once
// The in-game constellation panel: the name, reward and lit share of the constellation being
// collected, and its star picture built from pooled star and line items. Landing stars light
// their star; the last landing on a completed constellation pulses the picture and plays the
// completion panel, after which the next constellation fades in star by star.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Node.h"

class ConstellationData;
class ConstellationLineItem;
class ConstellationStarData;
class ConstellationStarItem;
class CustomTextMesh;
class SpriteRenderer;
class TextMesh;
class UIIngameCompleteConstellation;
struct ConstellationMapStarTableData;

class UIIngameConstellation : public Node {
  public:
    static constexpr float kPictureScale = 0.048f;
    static constexpr float kRevealInterval = 0.1f;
    static constexpr float kDisappearWait = 0.6f;
    static constexpr int32_t kPulseCount = 6;
    static constexpr float kPulseTime = 0.2f;
    static constexpr float kPulseWait = 0.35f;
    static constexpr float kPulseScale = 1.5f;

    class ConstellationItemData {
      public:
        ConstellationStarData* starData = nullptr;
        ConstellationStarItem* starItem = nullptr;
        ConstellationLineItem* lineItem = nullptr;
        int32_t currentStar = 0;
        int32_t maxStar = 0;
        bool isClear = false;
    };

    // Builds the layout: the background, the picture roots at the panel's star position, the
    // texts, the hidden holder, the completion panel and the root its coins fly under.
    UIIngameConstellation();

    UIIngameCompleteConstellation* m_completeConstellation = nullptr;
    Node* m_transRootHide = nullptr;
    Node* m_transRootStar = nullptr;
    Node* m_transRootLine = nullptr;
    CustomTextMesh* m_textConstellationName = nullptr;
    CustomTextMesh* m_textRate = nullptr;
    CustomTextMesh* m_textReward = nullptr;
    TextMesh* m_textRewardValue = nullptr;
    std::vector<ConstellationItemData> m_listConstellation;

    void SetConstellation();
    void ChangeConstellation();
    void CallbackEffectComplete(ConstellationStarData* starData, bool isLast);

    ConstellationItemData* GetConstellationItemData(int32_t starIndex);
    ConstellationItemData* GetConstellationItemData(const ConstellationStarData* starData);
    static Vector3 GetPosition(const ConstellationMapStarTableData& tableData);
    // Lit share in whole percent: single precision, halves to the even integer.
    static int32_t GetRatePercent(int32_t clearCount, int32_t starCount);

    // The coin counter the completion panel's coins fly to.
    void SetCoinTarget(Node* coinIcon);
    bool isCompleteEffectPlaying() const;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void SetConstellationItem(size_t count);
    void SetConstellationData(const ConstellationData& shown);
    void SetStarItem(ConstellationItemData& item);
    void SetLineItem(ConstellationItemData& item);
    void RefreshRate();
    // The coin icon stands just left of the reward value.
    void PlaceRewardCoin();
    Routine ShowConstellationEffect();
    Routine DisapperConstellationEffect();
    Routine CompleteConstellationEffect(std::shared_ptr<ConstellationData> shown);

    Node* m_transRootCoin = nullptr;
    SpriteRenderer* m_spriteRewardCoin = nullptr;
    RoutineHandle m_showRoutine;
    RoutineHandle m_changeRoutine;
    RoutineHandle m_completeRoutine;
    // The constellation whose completion has been celebrated: it stays the panel's (and keeps
    // its state) after the last constellation, and must not pay its coins twice.
    std::weak_ptr<ConstellationData> m_celebrated;
};
