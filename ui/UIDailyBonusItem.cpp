/*
 * Builds the daily-bonus card as a node tree and fills it with a day's data. The builder is
 * registered as a template and stores pointers to the parts that change; SetData then writes the
 * texts, sizes and state through them. A card therefore needs SetData after it is made, since the
 * builder leaves the texts unset and the pad, glow and cover unsized.
 */
#include "ui/UIDailyBonusItem.h"

#include <fmt/format.h>

#include <memory>
#include <string>

#include "engine/Animator.h"
#include "engine/Debug.h"
#include "engine/Resources.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "ui/GamePopupsLayout.h"
#include "ui/TranslateManager.h"

namespace L = GamePopupsLayout;

std::string UIDailyBonusItem::DayText(int32_t day) {
    std::string word = TranslateManager::Instance().GetTranslateText("normal039");
    // The text may carry the number's place ("Day {0}", "{0}일차"); older texts are the bare
    // word, which the number follows.
    if (word.find("{0}") != std::string::npos) {
        try {
            // The pattern comes from the translation table and is known only at run time, so a bad
            // one throws here. After logging, control falls through to the plain form below, which
            // gives "Day 3" for the word "Day" and day 3.
            return fmt::format(fmt::runtime(word), day);
        } catch (const fmt::format_error&) {
            Debug::LogErrorFormat("Bad format in normal039 : {0}", word);
        }
    }
    return fmt::format("{0} {1}", word, day);
}

void UIDailyBonusItem::SetData(const DailyBonusReward& dailyBonusData, DAILY_BONUS_TYPE type) {
    m_type = type;
    if (m_textReward)
        m_textReward->SetText(TranslateManager::Instance().FormatNumber(dailyBonusData.reward));
    if (m_textDay) m_textDay->SetText(DayText(dailyBonusData.index));
    // Days count from 1, so days 1 to 6 get the normal card and day 7 onwards the wide one.
    const Vector2 size = dailyBonusData.index - 1 < 6 ? kSize : kWideSize;
    // The glow is 16 units larger in both directions, 182 by 212 behind a normal card, so that its
    // rim shows around the pad.
    for (RectTransform* r : {m_rectPad, m_rectPadLight, m_rectCover})
        if (r) r->SetSize(r == m_rectPadLight ? size + Vector2{16, 16} : size);
    SetSize(size);
    // The two states exclude each other, and a later day (REWARD_ENABLE) switches both nodes off,
    // leaving the plain card.
    if (m_objReady) m_objReady->SetActive(type == DAILY_BONUS_TYPE::REWARD_READY);
    if (m_objRewarded) m_objRewarded->SetActive(type == DAILY_BONUS_TYPE::REWARD_COMPLETE);
}

namespace {

std::unique_ptr<Node> MakeUIDailyBonusItem() {
    auto view = std::make_unique<UIDailyBonusItem>();
    view->SetSize(UIDailyBonusItem::kSize);

    // Today's glow sits behind the card and breathes.
    auto* ready = view->AddChild<RectTransform>("ObjReady");
    auto* light = ready->AddChild<UIImage>("ImagePadLight");
    light->SetSprite("btn_gold");
    light->type = UIImage::Type::Sliced;
    light->color = Color::white();
    auto* anim = ready->AddChild<Animator>("Animator");
    anim->updateMode = Animator::UPDATE_MODE::UnscaledTime;
    // A breath, not something the player waits on: it steps on the ambient clock and rests
    // when nobody touches the screen.
    anim->ambient = true;
    // Alpha goes from 0.7 up to 1.0 at 0.8 seconds and back to 0.7 at 1.6; equal ends keep the
    // loop from jumping. The lambda holds a bare pointer to the glow, which belongs to the same
    // card as the animator.
    anim->AddClip("Ready", 1.6f)
        .SetLoop(true)
        .Value(
            {{0, 0.7f}, {0.8f, 1.0f}, {1.6f, 0.7f}}, [light](float a) { light->color.a = a; },
            AnimatorClip::EaseInOutSine);
    anim->Play("Ready");

    auto* pad = view->AddChild<UIImage>("ImagePad");
    pad->SetSprite("panel_inset");
    pad->type = UIImage::Type::Sliced;

    view->m_textDay = L::Text(pad, "TextDay", {150, 40}, {0, 70}, 26, L::kLabelColor, false);
    auto* coin = pad->AddChild<UIImage>("ImageCoin");
    coin->SetSprite("coin_three_large");
    coin->preserveAspect = true;
    coin->SetSize({84, 84});
    coin->SetAnchoredPosition({0, 4});
    view->m_textReward = L::Text(pad, "TextReward", {150, 44}, {0, -66}, 34, L::kGoldColor, false);

    // Added after the pad so that the dark cover and the check mark lie over the day and the
    // coins.
    auto* rewarded = view->AddChild<RectTransform>("ObjRewarded");
    auto* cover = rewarded->AddChild<UIImage>("ImageCover");
    cover->SetSprite("panel_inset");
    cover->type = UIImage::Type::Sliced;
    cover->color = {0.02f, 0.04f, 0.12f, 0.62f};
    auto* check = rewarded->AddChild<UIImage>("ImageCheck");
    check->SetSprite("icon_check");
    check->preserveAspect = true;
    check->SetSize({92, 92});
    check->color = Color::FromRGBA8(0x7d, 0xe8, 0x9a);

    view->m_rectPad = pad;
    view->m_rectPadLight = light;
    view->m_rectCover = cover;
    view->m_objReady = ready;
    view->m_objRewarded = rewarded;
    view->m_transCoin = coin;
    return view;
}

}  // namespace

// Has to run before a card is requested by its template name.
void RegisterDailyBonusTemplates() {
    Resources::RegisterTemplate(std::string(UIDailyBonusItem::kClassName), MakeUIDailyBonusItem);
}
