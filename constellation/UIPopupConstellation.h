#pragma once
// The constellation book: one constellation per page with its lit and unlit stars and lines,
// its name between two wings, the share of stars lit, the reward (checked once earned) and the
// page number. Previous and next slide the pages 1080 units in half a second; back and the
// back key close it. It opens on the constellation collecting stars and never changes the
// model: the picture is a snapshot taken when a page is filled.
#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/Routine.h"
#include "ui/PopupBaseAnimation.h"

class ConstellationData;
class ConstellationStarData;
class RectTransform;
class UIButton;
class UICoin;
class UIConstellationLineItem;
class UIConstellationStarItem;
class UIImage;
class UIText;
struct ConstellationMapStarTableData;

class UIPopupConstellation : public PopupBaseAnimation {
  public:
    static constexpr std::string_view ClassName = "UIPopupConstellation";
    static constexpr float kPageDistance = 1080;
    static constexpr float kPageTime = 0.5f;
    static constexpr float kPictureScale = 550.0f / 50.0f;

    struct ConstellationItemData {
        ConstellationStarData* starData = nullptr;
        UIConstellationStarItem* starItem = nullptr;
        UIConstellationLineItem* lineItem = nullptr;
    };

    UIPopupConstellation();

    void OnActivate() override;
    void AddButtonEvent() override;
    void RemoveButtonEvent() override;
    void AndroidBackKey() override;

    void OnClickPrev();
    void OnClickNext();
    void OnClickBack();

    void SetConstellationData(bool isPrev);
    void SetData();
    void SetArrows();
    void SetUI();
    void SetItem();
    void SetStarData();
    void SetPage();
    void SetStarItem(ConstellationStarData* starData, UIConstellationStarItem* starItem);
    void SetLineItem(ConstellationStarData* starData, UIConstellationLineItem* lineItem);
    ConstellationItemData* GetConstellationItemData(int32_t starIndex);
    static Vector3 GetPosition(const ConstellationMapStarTableData& tableData);

    // Layout references.
    UIText* m_textPage = nullptr;
    UIText* m_textName = nullptr;
    UIText* m_textRate = nullptr;
    UIText* m_textReward = nullptr;
    UIText* m_textRewardValue = nullptr;
    UIText* m_textBack = nullptr;
    RectTransform* m_transRootCoin = nullptr;
    Node* m_tarnsWingLeft = nullptr;
    Node* m_tarnsWingRight = nullptr;
    RectTransform* m_rectClearCheck = nullptr;
    RectTransform* m_rectRewardCoin = nullptr;
    UIButton* m_btnPrev = nullptr;
    UIButton* m_btnNext = nullptr;
    UIButton* m_btnBack = nullptr;
    Node* m_imgPrevArrow = nullptr;
    Node* m_imgNextArrow = nullptr;
    std::array<RectTransform*, 2> m_arrayTransConstellation{};
    std::array<RectTransform*, 2> m_arrayTransRootStar{};
    std::array<RectTransform*, 2> m_arrayTransRootLine{};
    Node* m_transRootHide = nullptr;

    UICoin* m_coin = nullptr;
    std::array<std::vector<ConstellationItemData>, 2> m_listConstellationStar;
    std::array<std::shared_ptr<ConstellationData>, 2> m_constellationData;
    int32_t m_mainIndex = 0;

    const ConstellationData* frontConstellation() const {
        return m_constellationData[static_cast<size_t>(m_mainIndex)].get();
    }
    bool isSliding() const;

  private:
    Routine SetTitleWing();
    Routine SetRewardPosi();
    void LayRewardRow();
    void LayTitleWing();
    std::array<RoutineHandle, 2> m_routineSlide;
    RoutineHandle m_routineWing;
    RoutineHandle m_routineReward;
};

// Registers the book's template and those of its star and line items.
void RegisterConstellationBookTemplates();
