/*
 * Keeps one notice node under the persistent root, finds it again by type and reuses it. A new
 * text sizes the panel, then looks for a free place, then restarts m_time, from which Update alone
 * derives the fade. Once m_time reaches kShowTime + 2 * kFadeTime the notice counts as over and
 * Update returns early.
 */
#include "ui/UIToast.h"

#include <algorithm>
#include <vector>

#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "ui/GamePopupsLayout.h"
#include "ui/UIKeyFocus.h"

namespace L = GamePopupsLayout;

UIToast* UIToast::Find() {
    Node* root = SceneManager::persistentRoot();
    if (!root) return nullptr;
    for (size_t i = 0; i < root->childCount(); ++i)
        if (auto* t = dynamic_cast<UIToast*>(root->GetChild(i))) return t;
    return nullptr;
}

UIToast* UIToast::Show(std::string_view text) {
    UIToast* toast = Find();
    if (!toast) {
        Node* root = SceneManager::persistentRoot();
        if (!root) return nullptr;
        toast = root->AddChild<UIToast>();
    }
    toast->SetText(text);
    return toast;
}

UIToast::UIToast() : Canvas("UIToast") {
    sortingOrder = kSortingOrder;
    m_panel = AddChild<UIImage>("Panel");
    m_panel->SetSprite("panel_glass");
    m_panel->type = UIImage::Type::Sliced;
    m_panel->SetAnchor({0.5f, 0});
    m_panel->SetSize({620, 110});
    m_panel->SetAnchoredPosition({0, kBottomY});
    m_text = L::Text(m_panel, "TextNotice", {570, 84}, {0, 0}, 30, L::kTextColor);
    // Starts hidden; m_time begins far past the end, so Update leaves it so until a text is set.
    ApplyAlpha(0);
}

void UIToast::SetText(std::string_view text) {
    m_text->SetText(text);
    // The panel follows the text's height (two lines for long translations).
    const float h = std::clamp(m_text->preferredHeight() + 36, 90.0f, 170.0f);
    m_panel->SetSize({620, h});
    m_text->SetSize({570, h - 26});
    // Must follow the sizing, since the search reads the panel's height. A text 80 high gives a
    // panel of 116.
    Place();
    m_time = 0;
    ApplyAlpha(0);
}

void UIToast::Place() {
    constexpr float kStep = 20, kMargin = 8;  // canvas units
    static std::vector<Node*> controls;       // reused: no allocation per notice
    controls.clear();
    UIKeyFocus::CollectControls(controls);
    Refresh();  // a notice made this frame has not had its canvas sized yet
    const float k = scaleFactor();
    // The panel hangs from its bottom edge.
    const float highest = rect().height - m_panel->sizeDelta.y - kMargin;
    // With a canvas 1280 high and a panel of 110, highest is 1162, so y runs 150, 170, ... 1150.
    for (float y = kBottomY; y <= highest; y += kStep) {
        m_panel->SetAnchoredPosition({0, y});
        Rect me = UIKeyFocus::ScreenRect(m_panel);
        // The margin is in canvas units, so k scales it to match the screen rectangles.
        me = {me.x - kMargin * k, me.y - kMargin * k, me.width + 2 * kMargin * k,
              me.height + 2 * kMargin * k};
        bool clear = true;
        for (const Node* c : controls) {
            if (!c->activeInHierarchy()) continue;
            const Rect r = UIKeyFocus::ScreenRect(c);
            if (r.x < me.x + me.width && me.x < r.x + r.width && r.y < me.y + me.height &&
                me.y < r.y + r.height) {
                clear = false;
                break;
            }
        }
        if (clear) return;
    }
    // Controls all the way up (never seen): the usual place.
    m_panel->SetAnchoredPosition({0, kBottomY});
}

void UIToast::Hide() {
    // Puts the clock past the end, or the next Update would fade the notice back in.
    m_time = 1e9f;
    ApplyAlpha(0);
}

void UIToast::ApplyAlpha(float a) {
    m_panel->color = Color{0.05f, 0.08f, 0.2f, 0.92f * a};
    m_text->color.a = a;
    // Switches off the panel, not this node, whose Update must switch it on again.
    m_panel->SetActive(a > 0);
}

void UIToast::Update() {
    if (!isShowing()) return;
    m_time += Time::unscaledDeltaTime;
    float a;
    // Alpha is 0.5 at 0.1 s and again at 2.7 s; the clamp to 0 covers a frame landing past 2.8 s.
    if (m_time < kFadeTime)
        a = m_time / kFadeTime;
    else if (m_time < kFadeTime + kShowTime)
        a = 1;
    else
        a = std::max(0.0f, 1 - (m_time - kFadeTime - kShowTime) / kFadeTime);
    ApplyAlpha(a);
}
