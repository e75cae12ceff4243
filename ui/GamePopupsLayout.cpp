/*
 * Builds the pieces popups are made of and aligns a popup's coin counter with the one on the HUD.
 * The builders add nodes under a given parent and hand back plain pointers, while the parent keeps
 * the nodes. Sizes and positions are in canvas units, so HUD measures, which are in world units,
 * are converted through the main camera and the canvas scale first. EnsureCoin creates the counter
 * once and realigns it on every call.
 */
#include "ui/GamePopupsLayout.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Collider2D.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/SpriteRenderer.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "ui/CoinHud.h"
#include "ui/UICoin.h"
#include "util/Transform.h"

namespace GamePopupsLayout {

void FillScreen(RectTransform* popup) {
    popup->Stretch();
}

UIImage* Panel(Node* parent, Vector2 size, Vector2 position) {
    auto* panel = parent->AddChild<UIImage>("Panel");
    panel->SetSprite("popup_panel");
    panel->type = UIImage::Type::Sliced;
    panel->SetSize(size);
    panel->SetAnchoredPosition(position);
    panel->raycastTarget = true;
    return panel;
}

UIText* Title(UIImage* panel, float width) {
    auto* banner = panel->AddChild<UIImage>("TitleBanner");
    banner->SetSprite("popup_title");
    banner->type = UIImage::Type::Sliced;
    banner->SetSize({width, 92});
    // Puts the banner's centre 6 units below the panel's top edge. For a panel 600 high that is y
    // = 294, so the 92-high banner reaches from 248 to 340 and stands 40 above the edge. The
    // panel's size must be set before this call.
    banner->SetAnchoredPosition({0, panel->sizeDelta.y * 0.5f - 6});
    UIText* text = Text(banner, "TextTitle", {width - 70, 62}, {0, 2}, 40, kTextColor, false);
    return text;
}

UIText* Text(Node* parent, std::string_view name, Vector2 size, Vector2 position, int fontSize,
             Color color, bool wrap) {
    auto* text = parent->AddChild<UIText>(std::string(name));
    text->SetSize(size);
    text->SetAnchoredPosition(position);
    text->SetFontSize(fontSize);
    text->alignment = TextAnchor::MiddleCenter;
    text->wrap = wrap;
    // Best fit shrinks a long text from fontSize down to half of it, but not below 12: 40 may
    // shrink to 20, while 20 stops at 12. Pass a fontSize of at least 12, or the minimum exceeds
    // the maximum.
    text->resizeTextForBestFit = true;
    text->resizeTextMaxSize = fontSize;
    text->resizeTextMinSize = std::max(12, fontSize / 2);
    text->color = color;
    return text;
}

Button WideButton(Node* parent, std::string_view name, std::string_view sprite, Vector2 size,
                  Vector2 position, std::string_view iconSprite, Color textColor) {
    Button b;
    b.button = parent->AddChild<UIButton>(std::string(name));
    b.button->SetSprite(sprite);
    b.button->type = UIImage::Type::Sliced;
    b.button->SetSize(size);
    b.button->SetAnchoredPosition(position);
    // Leaves 14 units above and below the icon, up to a 64-unit icon, so the button must be higher
    // than 28.
    const float iconSize = std::min(64.0f, size.y - 28);
    float textWidth = size.x - 56;
    float textX = 0;
    if (!iconSprite.empty()) {
        b.icon = b.button->AddChild<UIImage>("Icon");
        b.icon->SetSprite(iconSprite);
        b.icon->SetSize({iconSize, iconSize});
        b.icon->preserveAspect = true;
        // Keeps a 28-unit margin on the left. On a 300 by 90 button the icon is 62 wide, its
        // centre is at -150 + 28 + 31 = -91, and it covers -122 to -60.
        b.icon->SetAnchoredPosition({-size.x * 0.5f + 28 + iconSize * 0.5f, 2});
        // The label gives up the icon's width plus an 8-unit gap and moves right by half of that.
        // In the 300 by 90 case the width goes from 244 to 174 and the centre to 35, so the label
        // covers -52 to 122 and keeps the 28-unit margin on the right.
        textWidth -= iconSize + 8;
        textX = (iconSize + 8) * 0.5f;
    }
    // The font follows the button's height up to 40, and the cast drops the fraction: a height of
    // 90 gives 37.8, hence 37.
    b.text = Text(b.button, "Text", {textWidth, size.y - 26}, {textX, 3},
                  static_cast<int>(std::min(40.0f, size.y * 0.42f)), textColor, false);
    return b;
}

Button RoundButton(Node* parent, std::string_view name, std::string_view sprite,
                   std::string_view iconSprite, Vector2 position, float size) {
    Button b;
    b.button = parent->AddChild<UIButton>(std::string(name));
    b.button->SetSprite(sprite);
    b.button->SetSize({size, size});
    b.button->SetAnchoredPosition(position);
    b.icon = b.button->AddChild<UIImage>("Icon");
    b.icon->SetSprite(iconSprite);
    // The glyph takes 56% of the diameter, so 61.6 units on the default 110 button. No label is
    // made, and the returned text stays null.
    b.icon->SetSize({size * 0.56f, size * 0.56f});
    b.icon->preserveAspect = true;
    b.icon->SetAnchoredPosition({0, 3});
    return b;
}

namespace {

// Canvas units per world unit and the canvas point of a world position, for the canvas the
// node is drawn on.
float CanvasPerWorld(const Canvas& canvas) {
    // Pixels per world unit divided by pixels per canvas unit: 100 pixels per world unit at a
    // scale factor of 2 give 50 canvas units.
    return Camera::main()->pixelsPerUnit() / canvas.scaleFactor();
}
Vector2 CanvasPointOf(const Canvas& canvas, const Node& world) {
    return canvas.ScreenToCanvas(Camera::main()->WorldToScreenPoint(world.position()).xy());
}

}  // namespace

void PlaceCoinOverHud(UICoin* coin, Node* anchor) {
    auto* rect = dynamic_cast<RectTransform*>(anchor);
    CoinHud* hud = SceneManager::FindObjectOfType<CoinHud>();
    const Canvas* canvas = Canvas::Of(anchor);
    // Checks everything before the first change, so a missing part leaves the counter as it was
    // rather than half moved. The HUD's shop button is required even when the popup's counter has
    // none.
    if (!coin || !rect || !hud || !canvas || !hud->coinNumber() || !hud->coinIconCenter() ||
        !hud->coinShopButton() || !coin->m_recttransCoin || !coin->m_textCoin)
        return;
    const float k = CanvasPerWorld(*canvas);
    // The counter lays its number out at (icon width / 2 + gap) from its centre: put the
    // centre there from the HUD's number, so number, icon and button land on the HUD's.
    auto* icon = dynamic_cast<SpriteRenderer*>(hud->coinIconCenter());
    // Must come before iconWidth is read below, since the centre is computed from the resized
    // icon. An icon node that is not a SpriteRenderer leaves the counter's icon at its present
    // size.
    if (icon) coin->m_recttransCoin->SetSize(icon->DrawSize() * k);
    coin->m_textCoin->SetFontSize(static_cast<int>(std::lround(hud->coinEm() * k)));
    const float iconWidth = coin->m_recttransCoin->rect().width;
    // Canvas points are where things are drawn; layouts place in reading order, which a
    // right-to-left layout draws mirrored: turn the points back into layout coordinates.
    const bool mirrored = rect->IsPlacedMirrored();
    auto layoutPoint = [mirrored](Vector2 p) { return mirrored ? Vector2{-p.x, p.y} : p; };
    Vector2 number = layoutPoint(CanvasPointOf(*canvas, *hud->coinNumber()));
    // Solves the counter's own layout backwards. With the number at x = 100, an icon 40 wide and a
    // gap of 8, the centre goes to 100 - (20 + 8) = 72.
    Vector2 centre{number.x - (iconWidth * 0.5f + UICoin::kGap), number.y};
    // Canvas points are around the canvas centre, as are positions in the popup, which fills
    // the screen.
    rect->SetAnchoredPosition(centre);
    if (coin->m_btnShop) {
        Vector2 shop = layoutPoint(CanvasPointOf(*canvas, *hud->coinShopButton()));
        // The button's position is relative to the counter, whose origin is now at centre, so
        // centre is subtracted.
        coin->m_btnShop->SetLocalPosition({shop.x - centre.x, shop.y - centre.y, 0});
        coin->m_btnShop->SetSize(Vector2{hud->coinButtonSize(), hud->coinButtonSize()} * k);
    }
}

// coin is the caller's own pointer and is filled in on first use. If the template cannot be
// instantiated it stays null, and the next call tries again.
UICoin* EnsureCoin(UICoin*& coin, Node* anchor) {
    if (!coin) {
        auto made = Resources::Instantiate<UICoin>(UICoin::kClassName);
        if (!made) return nullptr;
        // The raw pointer has to be taken before the move below empties made; from then on the
        // anchor owns the counter.
        coin = made.get();
        anchor->Adopt(std::move(made));
        Util::Transform::SetParent(coin, anchor, false, {0, 0, 0});
    }
    PlaceCoinOverHud(coin, anchor);
    return coin;
}

RectTransform* CoinAnchor(Node* parent) {
    auto* anchor = parent->AddChild<RectTransform>("RootCoin");
    anchor->SetSize({300, 64});
    // Only a starting place: PlaceCoinOverHud moves the anchor when it finds a HUD, and otherwise
    // the counter stays here.
    anchor->SetAnchoredPosition(kCoinAnchorPosition);
    return anchor;
}

float FittedWidth(const UIText* text) {
    // A text that prefers 500 units in a 350 box counts as 350, so neighbours placed by this width
    // stay next to the box.
    return std::min(text->preferredWidth(), text->rect().width);
}

}  // namespace GamePopupsLayout
