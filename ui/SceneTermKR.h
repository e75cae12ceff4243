#pragma once
// The Korean terms screen: the personal-data notice and the terms of service (required), each
// in its own scroll box with a check box, then two optional items (the advertising id for
// personalised ads, statistics) that may stay unticked. Start goes on once both required boxes
// are ticked; agree-all ticks all four. The agreement and the optional answers are stored and
// the game goes on to the daily bonus or the main scene.
#include <memory>
#include <string_view>

#include "ui/SceneBase.h"

class RectTransform;
class UIButton;
class UIScrollArea;
class UIText;
class UIToggle;

class SceneTermKR : public SceneBase {
  public:
    static constexpr std::string_view SceneName = "SceneTermKR";
    static constexpr float kTextWidth = 600;

    SceneTermKR() : SceneBase("SceneTermKR") {}
    static std::unique_ptr<Node> BuildScene();

    void OnActivate() override;
    void Close();
    static bool CheckDailyBonus();

    void OnValueChanged(bool isOn);
    void OnClickAgreeAll();
    void OnClickStart();

    UIText* m_textPersonal = nullptr;
    UIText* m_textUsed = nullptr;
    RectTransform* m_rectPersonal = nullptr;
    RectTransform* m_rectTerm = nullptr;
    UIToggle* m_togglePersonal = nullptr;
    UIToggle* m_toggleUsed = nullptr;
    UIScrollArea* m_scrollPersonal = nullptr;
    UIScrollArea* m_scrollTerm = nullptr;
    UIButton* m_btnAgreeAll = nullptr;
    UIButton* m_btnStart = nullptr;
    // Optional items: the advertising id for personalised ads, and statistics.
    UIToggle* m_toggleAdsId = nullptr;
    UIToggle* m_toggleStatistics = nullptr;
    UIText* m_textAdsId = nullptr;
    UIText* m_textStatistics = nullptr;
    UIText* m_textStart = nullptr;
    UIText* m_textTitle = nullptr;
    UIText* m_textPersonalTitle = nullptr;
    UIText* m_textTermTitle = nullptr;
    UIText* m_textPersonalAgree = nullptr;
    UIText* m_textUsedAgree = nullptr;
    UIText* m_textAgreeAll = nullptr;

    bool isClosing() const { return m_isClosing; }

  protected:
    void OnDisable() override;

  private:
    // The resource's text, or a line saying it could not be read.
    static std::string LoadTerms(std::string_view path);
    static void FitContent(UIText* text, RectTransform* content, UIScrollArea* scroll);
    void RefreshStart();
    bool m_isClosing = false;
};

void RegisterTermKRScene();
