#pragma once
// The game's own privacy box, after the ad network's consent form: what the game and its ad
// partners do with device data, the personalised-ads box showing the answer already given on
// the form, a statistics box (off until ticked), the privacy-policy link and OK. Only a player
// who had agreed and now unticks is asked whether to withdraw the consent: yes withdraws, no
// goes back to the box, ticked again. OK stores the answer either way (the box is not shown
// again; the settings change it later) and leads to the daily bonus or the main scene.
#include <memory>
#include <string_view>

#include "ui/SceneBase.h"

class Node;
class UIButton;
class UIText;
class UIToggle;

class SceneTermEU : public SceneBase {
  public:
    static constexpr std::string_view SceneName = "SceneTermEU";
    static constexpr std::string_view kKeyAccept = "ORRIVALE_ACCEPT_EU_CLAUSE";

    SceneTermEU() : SceneBase("SceneTermEU") {}
    static std::unique_ptr<Node> BuildScene();

    void OnActivate() override;
    void Close();
    static bool CheckDailyBonus();

    void OnValueChanged(bool isOn);
    void OnClickTermOK();
    void OnClickWithdrawYes();
    void OnClickWithdrawNo();
    void OnClickPolicy();

    Node* m_objTerm = nullptr;
    Node* m_objWithDraw = nullptr;
    UIToggle* m_toggleTermAccept = nullptr;
    UIToggle* m_toggleStatistics = nullptr;
    UIButton* m_btnPolicy = nullptr;
    UIButton* m_btnTermOK = nullptr;
    UIButton* m_btnWitdrawYes = nullptr;
    UIButton* m_btnWitdrawNo = nullptr;
    UIText* m_textTitle = nullptr;
    UIText* m_textTerm = nullptr;
    UIText* m_textAccept = nullptr;
    UIText* m_textStatistics = nullptr;
    UIText* m_textPolicy = nullptr;
    UIText* m_textOK = nullptr;
    UIText* m_textWithdrawTitle = nullptr;
    UIText* m_textWithdraw = nullptr;
    UIText* m_textYes = nullptr;
    UIText* m_textNo = nullptr;

    bool isClosing() const { return m_isClosing; }

  protected:
    void OnDisable() override;

  private:
    void ShowTerm(bool isTerm);
    // Stores what the boxes say and goes on.
    void Confirm();
    bool m_isClosing = false;
    // The personalised-ads answer the screen opened with.
    bool m_hadAgreed = false;
};

void RegisterTermEUScene();
