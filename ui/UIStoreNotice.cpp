/*
 * Shows a translated warning line that depends on the state reported by PlayerPrefs. Update polls
 * that state through Refresh, KeyFor turns it into a translation key, and an empty key means there
 * is nothing to show. The last state and visibility are remembered, so the image and text are
 * touched only on a change.
 */
#include "ui/UIStoreNotice.h"

#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "ui/TranslateManager.h"

namespace {
// Between the tray and the banner; over the board and its effects, under the popups.
constexpr int32_t kSortingOrder = 50;
constexpr Vector2 kSize{680, 44};
constexpr float kBottom = 106;
}  // namespace

UIStoreNotice::UIStoreNotice() : Canvas("UIStoreNotice") {
    sortingOrder = kSortingOrder;
    m_imageBack = AddChild<UIImage>("ImageBack");
    m_imageBack->SetAnchor({0.5f, 0});
    m_imageBack->SetSize(kSize);
    m_imageBack->SetAnchoredPosition({0, kBottom});
    m_imageBack->color = Color{0, 0, 0, 0.6f};
    m_textNotice = m_imageBack->AddChild<UIText>("TextNotice");
    // Leaves a margin of 12 units at each side and 4 above and below, so the text box is 656 by
    // 36.
    m_textNotice->SetSize({kSize.x - 24, kSize.y - 8});
    m_textNotice->SetFontSize(22);
    m_textNotice->alignment = TextAnchor::MiddleCenter;
    m_textNotice->resizeTextForBestFit = true;
    m_textNotice->resizeTextMaxSize = 22;
    m_textNotice->resizeTextMinSize = 14;
    m_textNotice->color = Color::FromRGBA8(0xf6, 0xe7, 0xb8);
    m_imageBack->SetActive(false);
}

std::string_view UIStoreNotice::KeyFor(PlayerPrefs::State state) {
    switch (state) {
        case PlayerPrefs::State::Locked:
        case PlayerPrefs::State::Unwritable:
            return "normal240";
        case PlayerPrefs::State::OtherCopy:
            return "normal241";
        case PlayerPrefs::State::Saving:
        case PlayerPrefs::State::Memory:
            break;
    }
    return {};
}

bool UIStoreNotice::IsShowing() const {
    return m_shown;
}

void UIStoreNotice::OnEnable() {
    Canvas::OnEnable();
    m_shown = false;
    // Any state that has a key differs from these values, so a due notice fetches its text anew
    // after enabling.
    m_shownState = PlayerPrefs::State::Saving;
    Refresh();
}

void UIStoreNotice::Update() {
    Refresh();
}

void UIStoreNotice::Refresh() {
    PlayerPrefs::State state = PlayerPrefs::state();
    std::string_view key = KeyFor(state);
    bool show = !key.empty();
    // Visibility alone is not enough: going from Locked to OtherCopy keeps the line visible but
    // needs another text.
    if (show == m_shown && state == m_shownState) return;
    m_shown = show;
    m_shownState = state;
    m_imageBack->SetActive(show);
    if (show) m_textNotice->SetText(TranslateManager::Instance().GetTranslateText(key));
}
