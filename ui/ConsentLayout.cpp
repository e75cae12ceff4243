/*
 * Builds plain node trees and hands back pointers into them: the tree belongs to the parent passed
 * in, and the returned pointers are for later access only. Both functions work top down, adding a
 * child and then setting its look and place relative to its parent's centre.
 */
#include "ui/ConsentLayout.h"

#include <string>

#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "engine/UIToggle.h"
#include "ui/GamePopupsLayout.h"
#include "ui/SceneBase.h"

namespace L = GamePopupsLayout;

namespace ConsentLayout {

Node* Screen(SceneBase* root) {
    root->AddChild<Camera>();
    auto* canvas = root->AddChild<Canvas>("Canvas");
    auto* sky = canvas->AddChild<UIImage>("ImageBack");
    sky->Stretch();
    sky->SetSprite("bg_night_sky");
    return canvas;
}

CheckBox MakeCheckBox(Node* parent, std::string_view name, Vector2 position, float labelWidth) {
    CheckBox box;
    // One toggle covers box and label, so a press on the words ticks it as well.
    const float width = 60 + 14 + labelWidth;
    box.toggle = parent->AddChild<UIToggle>(std::string(name));
    box.toggle->SetSize({width, 64});
    // position is the centre of the 60-wide box, not of the whole toggle. With a 400-wide label
    // the toggle is 474 wide and its centre lies 207 to the right; the frame's local x of -207
    // brings the box back to position.
    box.toggle->SetAnchoredPosition({position.x + width * 0.5f - 30, position.y});
    box.toggle->color = Color::clear();
    box.toggle->pressScale = 0.97f;
    auto* frame = box.toggle->AddChild<UIImage>("ImageBox");
    frame->SetSprite("panel_inset");
    frame->type = UIImage::Type::Sliced;
    frame->SetSize({60, 60});
    frame->SetAnchoredPosition({-width * 0.5f + 30, 0});
    auto* check = frame->AddChild<UIImage>("ImageCheck");
    check->SetSprite("icon_check");
    check->preserveAspect = true;
    check->SetSize({44, 44});
    check->color = Color::FromRGBA8(0x7d, 0xe8, 0x9a);
    box.toggle->graphic = check;
    box.toggle->SetIsOnWithoutNotify(false);
    box.label = L::Text(box.toggle, "TextLabel", {labelWidth, 60},
                        {-width * 0.5f + 74 + labelWidth * 0.5f, 0}, 26, L::kTextColor, true);
    box.label->alignment = TextAnchor::MiddleLeft;
    return box;
}

}  // namespace ConsentLayout
