#include "ui/PopupBaseAnimation.h"

#include "ui/UIManager.h"

namespace {
constexpr const char* kOpenEnd = "OnCompleteOpenAniamtion";
constexpr const char* kCloseEnd = "OnCompleteCloseAniamtion";
}  // namespace

PopupBaseAnimation::PopupBaseAnimation(std::string name) : PopupBase(std::move(name)) {
    m_anim = AddChild<Animator>("Animator");
    // Popups animate in real time, so a stopped game clock never leaves one half open.
    m_anim->updateMode = Animator::UPDATE_MODE::UnscaledTime;
    m_anim->AddClip("PopupOpen", kOpenTime)
        .Scale({{0, {0.85f, 0.85f, 1}}, {kOpenTime, {1, 1, 1}}}, AnimatorClip::EaseOutBack)
        .Value(
            {{0, 0}, {kOpenTime * 0.6f, 1}}, [this](float a) { groupAlpha = a; },
            AnimatorClip::EaseOutCubic)
        .AddEvent(kOpenTime, kOpenEnd);
    m_anim->AddClip("PopupClose", kCloseTime)
        .Scale({{0, {1, 1, 1}}, {kCloseTime, {0.9f, 0.9f, 1}}}, AnimatorClip::EaseInCubic)
        .Value({{0, 1}, {kCloseTime, 0}}, [this](float a) { groupAlpha = a; })
        .AddEvent(kCloseTime, kCloseEnd);
    m_anim->AddClip("Wait", 0).SetLoop(true);
    m_anim->onEvent.Add([this](const std::string& e) { OnClipEvent(e); }, this);
}

void PopupBaseAnimation::OnClipEvent(const std::string& name) {
    if (name == kOpenEnd)
        OnCompleteOpenAniamtion();
    else if (name == kCloseEnd)
        OnCompleteCloseAniamtion();
    else
        OnAnimationEvent(name);
}

void PopupBaseAnimation::OnActivate() {
    popupState = POPUP_ANIMATION_STATE::OPEN_PLAYING_ANIMATION;
    m_anim->Play("PopupOpen");
}

void PopupBaseAnimation::OnCompleteOpenAniamtion() {
    popupState = POPUP_ANIMATION_STATE::OPEN_COMPLETE;
    m_anim->Play("Wait");
    ConnectButtons();
}

void PopupBaseAnimation::Close() {
    // A second press while already closing (a button and the back key in one frame) must not
    // restart the clip.
    if (popupState == POPUP_ANIMATION_STATE::CLOSE_PLAYING_ANIMATION ||
        popupState == POPUP_ANIMATION_STATE::CLOSE_COMPLETE)
        return;
    popupState = POPUP_ANIMATION_STATE::CLOSE_PLAYING_ANIMATION;
    m_anim->Play("PopupClose");
    DisconnectButtons();
}

void PopupBaseAnimation::OnCompleteCloseAniamtion() {
    m_anim->Play("Wait");
    UIManager::Instance()->ClosePopup(this);
}

void PopupBaseAnimation::OnDeactivate() {
    popupState = POPUP_ANIMATION_STATE::CLOSE_COMPLETE;
    // Closed without its animation (UIManager::ClosePopup<T>): the next opening connects the
    // buttons again, so they must not stay connected twice.
    DisconnectButtons();
    groupAlpha = 1;
}

void PopupBaseAnimation::AndroidBackKey() {
    if (IsOpenComplete()) Close();
}

void PopupBaseAnimation::ConnectButtons() {
    if (m_buttonsConnected) return;
    m_buttonsConnected = true;
    AddButtonEvent();
}

void PopupBaseAnimation::DisconnectButtons() {
    if (!m_buttonsConnected) return;
    m_buttonsConnected = false;
    RemoveButtonEvent();
}
