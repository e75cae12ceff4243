#pragma once
// The building blocks the game popups lay themselves out with: the night-sky panel with its
// title banner, buttons with an icon and a label, value texts that shrink to fit every
// language, and the coin counter a popup keeps at the top of the screen.
#include <string_view>

#include "engine/Math.h"

class Node;
class RectTransform;
class UIButton;
class UICoin;
class UIImage;
class UIText;

namespace GamePopupsLayout {

// Text colours on the navy panel.
inline constexpr Color kTextColor{0.94f, 0.96f, 1.0f, 1.0f};
inline constexpr Color kLabelColor{0.72f, 0.79f, 1.0f, 1.0f};
inline constexpr Color kGoldColor = Color::FromRGBA8(0xff, 0xd8, 0x6b);
// Text on light button faces (gold) reads better dark.
inline constexpr Color kDarkTextColor = Color::FromRGBA8(0x3a, 0x24, 0x08);

// Where the coin counter sits: in the free middle of the board scene's top row (between its
// book button and its own coin counter), at the height of that row.
inline constexpr Vector2 kCoinAnchorPosition{-70, 595};

// The popup's own rectangle fills the popup root, so children place in canvas units
// around the screen's centre.
void FillScreen(RectTransform* popup);

// The 9-slice window. It swallows presses so a press on the panel never reaches the
// backdrop below.
UIImage* Panel(Node* parent, Vector2 size, Vector2 position = {0, 0});
// The title banner over the panel's top edge; answers its text.
UIText* Title(UIImage* panel, float width = 420);

// A text that keeps to its box: wrapped and sized down for long translations.
UIText* Text(Node* parent, std::string_view name, Vector2 size, Vector2 position, int fontSize,
             Color color = kTextColor, bool wrap = true);

struct Button {
    UIButton* button = nullptr;
    UIText* text = nullptr;   // null for an icon-only button
    UIImage* icon = nullptr;  // null for a text-only button
};
// A wide 9-slice button ("btn_green" ...) with a label and an optional icon left of it.
Button WideButton(Node* parent, std::string_view name, std::string_view sprite, Vector2 size,
                  Vector2 position, std::string_view iconSprite = {}, Color textColor = kTextColor);
// A round button with a white glyph ("btn_round_blue" + "icon_restart").
Button RoundButton(Node* parent, std::string_view name, std::string_view sprite,
                   std::string_view iconSprite, Vector2 position, float size = 110);

// Instantiates the "UICoin" counter under anchor at the origin the first time and lays it
// over the main scene's HUD counter (PlaceCoinOverHud); answers the counter (also when it
// already exists, or null when the template is missing).
UICoin* EnsureCoin(UICoin*& coin, Node* anchor);
// Moves anchor and sizes the counter so its number, icon and shop button lie exactly over
// the HUD's (which hides itself meanwhile): one counter in one place. Nothing without a HUD.
void PlaceCoinOverHud(UICoin* coin, Node* anchor);
// The anchor of the coin counter.
RectTransform* CoinAnchor(Node* parent);

// The smaller of a text's preferred width and its box width.
float FittedWidth(const UIText* text);

}  // namespace GamePopupsLayout
