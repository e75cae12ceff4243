#pragma once
// Base of every popup and of the shared backdrop. A popup class names its view template:
// `static constexpr std::string_view ClassName = "UIPopupPause";` and registers a factory
// under that name with Resources::RegisterTemplate; UIManager loads, reuses and stacks it.
#include <cstddef>
#include <string_view>

#include "engine/RectTransform.h"

class PopupBase : public RectTransform {
  public:
    explicit PopupBase(std::string name = "Popup");

    virtual void AndroidBackKey() {}
    virtual void AddButtonEvent() {}
    virtual void RemoveButtonEvent() {}
    virtual void OnFocus() {}
    virtual void OnDefocus() {}

    // Multiplies the alpha of everything the popup draws (open and close fades). Applied
    // by UIManager's popup layer to the popups placed under its popup root.
    float groupAlpha = 1.0f;

    // Marks where this popup's drawing starts in the frame's list; derived popups that
    // draw themselves call this base first.
    void CollectDraw(DrawList& list) const override;
    size_t drawBegin() const { return m_drawBegin; }

  private:
    mutable size_t m_drawBegin = 0;
};

// The template name of popup class T.
template <typename T>
constexpr std::string_view PopupClassName() {
    static_assert(
        requires { T::ClassName; },
        "a popup class declares static constexpr std::string_view ClassName");
    return T::ClassName;
}
