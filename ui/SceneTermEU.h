#pragma once
// The European consent screen: what the game and its ad partners do with device data, an
// acceptance check box, the privacy-policy link and OK. OK without the box ticked asks first
// whether to go back to the consent (yes) or carry on (no, which accepts). The box writes
// the stored acceptance at once; going on leads to the daily bonus or the main scene.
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
    UIButton* m_btnPolicy = nullptr;
    UIButton* m_btnTermOK = nullptr;
    UIButton* m_btnWitdrawYes = nullptr;
    UIButton* m_btnWitdrawNo = nullptr;
    UIText* m_textTitle = nullptr;
    UIText* m_textTerm = nullptr;
    UIText* m_textAccept = nullptr;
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
    bool m_isClosing = false;
};

void RegisterTermEUScene();
