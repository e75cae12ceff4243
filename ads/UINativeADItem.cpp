/*
 * Builds the native-ad card in code and switches it between two child trees: the ad itself and a
 * placeholder shown when there is no ad to display. Take pops a pooled item and hangs it under the
 * popup's anchor, SetData chooses the tree and copies the ad's data, and SetNativeAD lays that
 * copy out and passes the views to AdManager. The touch areas are on while an ad shows and the
 * item has focus, so SetData and SetFocusing each combine both conditions before calling
 * SetCollider. GiveBack returns the item to the pool and clears the caller's pointer.
 */
#include "ads/UINativeADItem.h"

#include <algorithm>

#include "ads/AdManager.h"
#include "ads/UIAdTouchArea.h"
#include "engine/Resources.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "ui/GamePopupsLayout.h"
#include "ui/TranslateManager.h"
#include "util/PoolingManager.h"
#include "util/Transform.h"

namespace L = GamePopupsLayout;

namespace {
// These heights fit together, so change them as a set. The pad spans y = 88 down to -252 inside a
// frame that ends at -256. The picture hangs 5 below the pad's top, from 83 to -157, and the
// 74-high button centred at -204 starts at -167, leaving 10 between them.
constexpr float kImageHeight = 240;
constexpr float kPadHeight = 340;
constexpr float kPadExtra = 10;
constexpr float kPadCentreY = -82;
// Both layouts end at x = 225. With an icon the text runs from 35 - 190 = -155, just right of the
// icon's edge at -158; without one it starts at -225 and takes over the icon's space.
constexpr float kTextX = 35, kTextXNoIcon = 0;
constexpr float kTextWidth = 380, kTextWidthNoIcon = 450;
constexpr float kHeadlineY = 225, kHeadlineHeight = 37;
constexpr float kBodyY = 180, kBodyHeight = 80;

// The area stretches over its parent, so it follows later size changes of the icon, texts and
// picture without being resized itself.
UIAdTouchArea* Area(Node* parent, std::string_view name) {
    auto* a = parent->AddChild<UIAdTouchArea>(std::string(name));
    a->Stretch();
    return a;
}
}  // namespace

UINativeADItem::UINativeADItem() : RectTransform(std::string(kClassName)) {
    SetSize({500, 500});
    SetLocalScale({kViewScale, kViewScale, 1});

    auto* native = AddChild<RectTransform>("Native");
    native->Stretch();
    m_objNative = native;
    auto* back = native->AddChild<UIImage>("Back");
    back->SetSprite("popup_panel");
    back->type = UIImage::Type::Sliced;
    back->SetSize({490, 512});
    back->SetAnchoredPosition({0, 0});
    back->raycastTarget = true;  // a press on the ad's frame does not reach the popup's back

    m_imgNativeADChoice = native->AddChild<UIImage>("ADChoice");
    m_imgNativeADChoice->SetSize({34, 34});
    m_imgNativeADChoice->SetAnchoredPosition({222, 238});
    m_colAdChoice = Area(m_imgNativeADChoice, "ColAdChoice");

    // The "Ad" label every ad carries, as the banner and the full-screen ads do.
    m_imgAdLabel = native->AddChild<UIImage>("AdLabel");
    m_imgAdLabel->color = L::kGoldColor;
    m_imgAdLabel->SetSize({64, 32});
    m_textAdLabel = L::Text(m_imgAdLabel, "TextAd", {60, 28}, {0, 0}, 20, L::kDarkTextColor, false);

    m_imgNativeIcon = native->AddChild<UIImage>("Icon");
    m_imgNativeIcon->SetSize({64, 64});
    m_imgNativeIcon->SetAnchoredPosition({-190, 188});  // under the "Ad" label, clear of it
    m_colIcon = Area(m_imgNativeIcon, "ColIcon");

    m_textNativeHeadline = L::Text(native, "TextHeadline", {kTextWidth, kHeadlineHeight},
                                   {kTextX, kHeadlineY}, 30, L::kGoldColor, false);
    m_textNativeHeadline->alignment = TextAnchor::MiddleLeft;
    // Texts hang from their top edge: the body starts below the headline's line.
    m_textNativeHeadline->pivot = {0.5f, 1};
    // The same node as the text, held under its base type for the layout code; the body and main
    // image are aliased the same way.
    m_rectNativeHeadline = m_textNativeHeadline;
    m_colHeadline = Area(m_textNativeHeadline, "ColHeadline");

    m_textNativeBody = L::Text(native, "TextBody", {kTextWidth, kBodyHeight}, {kTextX, kBodyY}, 24,
                               L::kTextColor, true);
    m_textNativeBody->alignment = TextAnchor::UpperLeft;
    m_textNativeBody->pivot = {0.5f, 1};
    m_rectNativeBody = m_textNativeBody;
    m_colBody = Area(m_textNativeBody, "ColBody");

    auto* pad = native->AddChild<UIImage>("ImagePad");
    pad->SetSprite("panel_inset");
    pad->type = UIImage::Type::Sliced;
    pad->SetSize({437, kPadHeight});
    pad->SetAnchoredPosition({0, kPadCentreY});
    m_rectNativeImagePad = pad;
    m_imgNativeMainImage = pad->AddChild<UIImage>("MainImage");
    // Anchor and pivot both sit at the top centre, so a new width grows the picture evenly to both
    // sides while its top stays 5 below the pad's edge.
    m_imgNativeMainImage->anchorMin = m_imgNativeMainImage->anchorMax = {0.5f, 1};
    m_imgNativeMainImage->pivot = {0.5f, 1};
    m_imgNativeMainImage->SetSize({427, kImageHeight});
    m_imgNativeMainImage->SetAnchoredPosition({0, -5});
    m_rectNativeImage = m_imgNativeMainImage;
    m_colMainImage = Area(m_imgNativeMainImage, "ColMainImage");

    L::Button action =
        L::WideButton(pad, "BtnAction", "btn_green", {300, 74}, {0, -122}, {}, L::kTextColor);
    action.button->raycastTarget = false;  // the ad's own views take the clicks
    m_textAction = action.text;

    auto* none = AddChild<RectTransform>("NoNative");
    none->Stretch();
    m_objNoNative = none;
    auto* noneBack = none->AddChild<UIImage>("Back");
    noneBack->SetSprite("popup_panel");
    noneBack->type = UIImage::Type::Sliced;
    noneBack->SetSize({490, 300});
    noneBack->SetAnchoredPosition({0, 0});
    auto* star = none->AddChild<UIImage>("Star");
    star->SetSprite("constellation_star_on");
    star->SetSize({110, 110});
    star->SetAnchoredPosition({0, 60});
    m_textNoNative = L::Text(none, "TextNoNative", {440, 90}, {0, -50}, 30, L::kLabelColor, true);
}

void UINativeADItem::RegisterTemplate() {
    if (Resources::HasTemplate(kClassName)) return;
    Resources::RegisterTemplate(std::string(kClassName),
                                [] { return std::make_unique<UINativeADItem>(); });
}

// A live item already held is returned as it is, without moving or resetting it. Otherwise the
// template is registered before the pool is asked, and held becomes null when the pool has nothing
// to give, so callers must check the result.
UINativeADItem* UINativeADItem::Take(UINativeADItem*& held, Node* anchor) {
    if (held && !held->IsDestroyed()) return held;
    RegisterTemplate();
    held = PoolingManager::Instance()->PopItem<UINativeADItem>();
    if (!held) return nullptr;
    Util::Transform::SetParent(held, anchor, false, {0, 0, 0});
    held->SetLocalScale({kViewScale, kViewScale, 1});
    held->SetActive(true);
    return held;
}

// The label's width follows the word ("Ad", "Anzeige"), its left edge at the card's corner.
void UINativeADItem::SetAdLabel() {
    m_textAdLabel->SetText(TranslateManager::Instance().GetTranslateText("normal100"));
    // Worked through: a preferred width of 90 gives 100, a label 104 wide centred at -182, so its
    // left edge is at -234. The minimum of 60 gives 64 wide centred at -202, with the same left
    // edge.
    const float width = std::max(60.0f, m_textAdLabel->preferredWidth() + 10);
    m_textAdLabel->SetSize({width, 28});
    m_imgAdLabel->SetSize({width + 4, 32});
    m_imgAdLabel->SetAnchoredPosition({-232 + width * 0.5f, 238});
}

void UINativeADItem::GiveBack(UINativeADItem*& held) {
    // A destroyed item must not enter the pool; the pointer is cleared either way, so the next
    // Take starts afresh.
    if (held && !held->IsDestroyed()) PoolingManager::Instance()->PushItem(held);
    held = nullptr;
}

void UINativeADItem::SetData(bool isShowAD, AdEnums::NATIVE_TYPE nativeType) {
    // Stored before anything else because SetNativeAD registers the views under this type.
    m_nativeType = nativeType;
    AdManager* ads = AdManager::Instance();
    // The ad-free switch also removes native ads.
    const bool show = isShowAD && ads->IsEnableNativeAds(nativeType);
    m_objNative->SetActive(show);
    m_objNoNative->SetActive(!show);
    SetCollider(show && m_isFocus);
    SetAdLabel();
    if (!show) {
        m_textNoNative->SetText(TranslateManager::Instance().GetTranslateText("normal117"));
        ads->ReloadNative(nativeType);
        return;
    }
    AdmobNativeData data = ads->GetAdmobNativeData(nativeType);
    // The load time identifies the ad: when it matches the one already laid out, the card is left
    // alone, with no new registration and no reload request.
    if (m_nativeData.isEnable && data.getTime == m_nativeData.getTime) return;
    m_nativeData = std::move(data);
    SetNativeAD();
    // Called after the ad has been copied and laid out, so the card works from its own copy of the
    // data.
    ads->ReloadNative(nativeType);
}

void UINativeADItem::SetFocusing(bool isEnable) {
    // Remembered even while the placeholder shows, so that a later SetData with an ad knows
    // whether to enable the touch areas.
    m_isFocus = isEnable;
    SetCollider(isEnable && m_objNative->activeSelf());
}

void UINativeADItem::SetCollider(bool isEnable) {
    for (UIAdTouchArea* a : {m_colIcon, m_colAdChoice, m_colHeadline, m_colBody, m_colMainImage})
        a->SetEnabled(isEnable);
}

// Reads m_nativeData, so the new ad must be stored before this runs.
void UINativeADItem::SetIcon() {
    const bool icon = m_nativeData.textureIcon != nullptr;
    m_imgNativeIcon->SetActive(icon);
    const float x = icon ? kTextX : kTextXNoIcon;
    const float w = icon ? kTextWidth : kTextWidthNoIcon;
    m_rectNativeHeadline->SetSize({w, kHeadlineHeight});
    m_rectNativeHeadline->SetAnchoredPosition({x, kHeadlineY});
    m_rectNativeBody->SetSize({w, kBodyHeight});
    m_rectNativeBody->SetAnchoredPosition({x, kBodyY});
    // The headline and body touch areas stretch with their texts.
}

void UINativeADItem::SetNativeAD() {
    // Goes up once per real layout; a SetData call that finds the same ad leaves it unchanged.
    ++m_layoutCount;
    SetIcon();
    m_imgNativeADChoice->SetSprite(m_nativeData.textureADChoice);
    m_imgNativeADChoice->SetActive(m_nativeData.textureADChoice != nullptr);
    m_imgNativeIcon->SetSprite(m_nativeData.textureIcon);
    m_imgNativeMainImage->SetSprite(m_nativeData.textureMain);

    // Without a main image the pad keeps the width of a 16:9 picture and shows the frame.
    float width = kImageHeight * 16.0f / 9.0f;
    const Sprite* main = m_nativeData.textureMain;
    // The height test prevents a division by zero and leaves the 16:9 width of about 427. An 800
    // by 600 picture gives 320, and a pad of 330.
    if (main && main->rect.h > 0)
        width = static_cast<float>(main->rect.w) / static_cast<float>(main->rect.h) * kImageHeight;
    m_imgNativeMainImage->SetActive(main != nullptr);
    m_rectNativeImage->SetSize({width, kImageHeight});
    m_rectNativeImagePad->SetSize({width + kPadExtra, kPadHeight});

    m_textNativeHeadline->SetText(m_nativeData.strHeadline);
    m_textNativeBody->SetText(m_nativeData.strBody);
    m_textAction->SetText(m_nativeData.strAction);

    // Done last, once the views hold this ad's content and sizes.
    AdManager::Instance()->SetNativeObjects(m_imgNativeIcon, {m_imgNativeMainImage},
                                            m_imgNativeADChoice, m_textNativeHeadline,
                                            m_textNativeBody, m_nativeType);
}
