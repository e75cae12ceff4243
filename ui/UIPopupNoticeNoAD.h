#pragma once
// Told when a rewarded ad was asked for and none is ready: a message and an OK button. The
// message asks to try again later, unless this run has no ad network at all.
#include <string_view>

#include "ui/PopupBaseAnimation.h"

class UIButton;
class UIText;

class UIPopupNoticeNoAD : public PopupBaseAnimation {
  public:
    static constexpr std::string_view ClassName = "UIPopupNoticeNoAD";

    UIPopupNoticeNoAD();

    void OnActivate() override;
    void AddButtonEvent() override;
    void RemoveButtonEvent() override;
    void AndroidBackKey() override;

    void OnClickOK();

    UIText* m_textNoAds = nullptr;
    UIText* m_textOK = nullptr;
    UIButton* m_btnOK = nullptr;
};
