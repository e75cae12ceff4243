#pragma once
// What the consent screens share: the screen over the night sky with its panel, and a check
// box with its label.
#include <string_view>

#include "engine/Math.h"

class Node;
class SceneBase;
class UIImage;
class UIText;
class UIToggle;

namespace ConsentLayout {

// Camera, canvas and sky under root; answers the canvas.
Node* Screen(SceneBase* root);

struct CheckBox {
    UIToggle* toggle = nullptr;
    UIText* label = nullptr;
};
// An unticked box of 60 x 60 at position with its label to the right, labelWidth wide; the
// label takes presses too, as players expect.
CheckBox MakeCheckBox(Node* parent, std::string_view name, Vector2 position, float labelWidth);

}  // namespace ConsentLayout
