#include "ui/UIToast.h"

#include <algorithm>

#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "ui/GamePopupsLayout.h"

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
    m_panel->SetAnchoredPosition({0, 150});
    m_text = L::Text(m_panel, "TextNotice", {570, 84}, {0, 0}, 30, L::kTextColor);
    ApplyAlpha(0);
}

void UIToast::SetText(std::string_view text) {
    m_text->SetText(text);
    // The panel follows the text's height (two lines for long translations).
    const float h = std::clamp(m_text->preferredHeight() + 36, 90.0f, 170.0f);
    m_panel->SetSize({620, h});
    m_text->SetSize({570, h - 26});
    m_time = 0;
    ApplyAlpha(0);
}

void UIToast::Hide() {
    m_time = 1e9f;
    ApplyAlpha(0);
}

void UIToast::ApplyAlpha(float a) {
    m_panel->color = Color{0.05f, 0.08f, 0.2f, 0.92f * a};
    m_text->color.a = a;
    m_panel->SetActive(a > 0);
}

void UIToast::Update() {
    if (!isShowing()) return;
    m_time += Time::unscaledDeltaTime;
    float a;
    if (m_time < kFadeTime)
        a = m_time / kFadeTime;
    else if (m_time < kFadeTime + kShowTime)
        a = 1;
    else
        a = std::max(0.0f, 1 - (m_time - kFadeTime - kShowTime) / kFadeTime);
    ApplyAlpha(a);
}
