#pragma once
// The coin screen: a title, its own coin counter (without a shop button), a close button and a
// free-coins button that plays a rewarded video and pays 300 coins, which fly from the button
// into the counter. The live game counts as paused while it is open.
#include <array>
#include <string_view>

#include "engine/Routine.h"
#include "ui/PopupBaseAnimation.h"

class ParticleSystem;
class RectTransform;
class UIButton;
class UICoin;
class UICoinItem;
class UIText;

class UIPopupShop : public PopupBaseAnimation {
  public:
    static constexpr std::string_view ClassName = "UIPopupShop";
    static constexpr int32_t kFreeCoin = 300;
    static constexpr float kFlightTime = 0.5f;
    static constexpr float kSettleSeconds = 0.5f;
    static constexpr size_t kFreeCoinPosition = 3;

    UIPopupShop();

    void OnActivate() override;
    void OnDeactivate() override;
    void AddButtonEvent() override;
    void RemoveButtonEvent() override;
    void AndroidBackKey() override;
    void OnFocus() override;

    void OnClickClose();
    void OnClikShowAD();
    void CallbackRewardSuccess();

    UIText* m_textTitle = nullptr;
    UIText* m_textFree = nullptr;
    RectTransform* m_transRootCoin = nullptr;
    RectTransform* m_transRootEffectCoin = nullptr;
    UIButton* m_btnClose = nullptr;
    UIButton* m_btnShowAD = nullptr;
    ParticleSystem* m_objCoinParticle = nullptr;
    UICoin* m_coin = nullptr;
    // Start points of coin flights in m_transRootEffectCoin's space; the free coins use 3.
    static constexpr std::array<Vector3, 4> m_arrayCoinEffectPosition{
        {{-95, 80, 0}, {95, 80, 0}, {-95, -120, 0}, {-95, -320, 0}}};

  private:
    void SetCoin();
    Routine MoveCoin(size_t index, int32_t coinCount);
    void SendCoin(Vector3 from, int32_t coin, bool isLast);
    static void OnCoinArrive(Node* owner, UICoinItem* coin);
    // Displayed coins of flights not launched yet; a closing popup hands them over at once.
    int32_t m_unlaunchedCoin = 0;
};
