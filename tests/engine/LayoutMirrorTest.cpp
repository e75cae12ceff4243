// Right-to-left layouts: one rule in the transforms mirrors every placement below a canvas
// (or a world layout that opts in), keeps pictures marked Keep as drawn, and leaves glyphs,
// sizes and the logical coordinates that layout code writes untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/Canvas.h"
#include "engine/Collider2D.h"
#include "engine/LayoutDirection.h"
#include "engine/RectTransform.h"
#include "engine/TextMesh.h"
#include "engine/UIText.h"

namespace {

class LayoutMirrorTest : public ::testing::Test {
  protected:
    void TearDown() override { LayoutDirection::SetRightToLeft(false); }

    // A rectangle's drawn box in the canvas's units.
    static Rect Drawn(const RectTransform& r) {
        Rect l = r.rect();
        Affine m = r.WorldMatrix();
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (Vector3 c :
             {Vector3{l.x, l.y, 0}, Vector3{l.x + l.width, l.y, 0}, Vector3{l.x, l.y + l.height, 0},
              Vector3{l.x + l.width, l.y + l.height, 0}}) {
            Vector3 w = m.Apply(c);
            x0 = std::min(x0, w.x), x1 = std::max(x1, w.x);
            y0 = std::min(y0, w.y), y1 = std::max(y1, w.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

TEST_F(LayoutMirrorTest, CanvasLayoutsDrawTheirMirrorImage) {
    Canvas canvas;
    auto* panel = canvas.AddChild<RectTransform>("Panel");
    panel->SetSize({400, 300});
    panel->SetAnchoredPosition({-100, 50});
    // A label hung from the panel's left edge, as start-aligned layouts do.
    auto* label = panel->AddChild<RectTransform>("Label");
    label->anchorMin = label->anchorMax = {0, 0.5f};
    label->pivot = {0, 0.5f};
    label->SetSize({120, 40});
    label->SetAnchoredPosition({20, 0});
    label->SetLocalEulerAngles({0, 0, 10});
    label->ApplyLayout();

    const Rect ltrPanel = Drawn(*panel), ltrLabel = Drawn(*label);
    const Vector3 ltrAt = label->position();
    LayoutDirection::SetRightToLeft(true);
    Rect p = Drawn(*panel), l = Drawn(*label);
    EXPECT_NEAR(p.x, -(ltrPanel.x + ltrPanel.width), 1e-3f);
    EXPECT_NEAR(p.y, ltrPanel.y, 1e-3f);
    EXPECT_NEAR(l.x, -(ltrLabel.x + ltrLabel.width), 1e-3f);
    EXPECT_NEAR(l.width, ltrLabel.width, 1e-3f);
    EXPECT_NEAR(label->localEulerAngles().z, 10, 1e-6f);  // layout values stay logical
    EXPECT_NEAR(label->anchoredPosition().x, 20, 1e-3f);
    EXPECT_NEAR(label->position().x, -ltrAt.x, 1e-3f);
    // A tween moving the label in world units lands it where asked and keeps its layout.
    label->SetPosition({-ltrAt.x + 30, ltrAt.y, 0});
    EXPECT_NEAR(label->position().x, -ltrAt.x + 30, 1e-3f);
    label->SetPosition({-ltrAt.x, ltrAt.y, 0});
    EXPECT_NEAR(label->anchoredPosition().x, 20, 1e-3f);
}

TEST_F(LayoutMirrorTest, KeptPicturesAndNonUiWorldsDoNotMirror) {
    Canvas canvas;
    auto* picture = canvas.AddChild<RectTransform>("Picture");
    picture->SetLayoutMirror(LayoutMirror::Keep);
    auto* tile = picture->AddChild<RectTransform>("Tile");
    tile->SetAnchoredPosition({-50, 0});
    Node world;
    auto* thing = world.AddChild<Node>("Thing");
    thing->SetLocalPosition({1.5f, 0, 0});
    LayoutDirection::SetRightToLeft(true);
    EXPECT_FALSE(picture->MirrorsChildren());
    EXPECT_NEAR(tile->position().x, -50, 1e-3f);
    EXPECT_NEAR(thing->position().x, 1.5f, 1e-6f);
}

TEST_F(LayoutMirrorTest, TextsSwapTheirSideAndHitsFollowTheDrawing) {
    Node hud;
    hud.SetLayoutMirror(LayoutMirror::Mirror);
    auto* mesh = hud.AddChild<TextMesh>("Label");
    mesh->SetText("SCORE");
    mesh->anchor = TextAnchor::MiddleLeft;
    mesh->SetLocalPosition({-3, 0, 0});
    auto* button = hud.AddChild<Collider2D>("Button");
    button->SetLocalPosition({2, 0, 0});
    button->offset = {0.5f, 0};
    button->size = {1, 1};

    Canvas canvas;
    auto* text = canvas.AddChild<UIText>("Text");
    text->SetSize({300, 60});
    text->alignment = TextAnchor::MiddleLeft;
    text->SetText("Label");

    const Rect ltrMesh = mesh->GetLocalBounds();
    const Rect ltrText = text->GetTextBounds();
    EXPECT_TRUE(button->OverlapPoint({2.8f, 0}));
    LayoutDirection::SetRightToLeft(true);
    // The text starts at the right: its box is the mirror of its left-aligned box.
    Rect m = mesh->GetLocalBounds();
    EXPECT_NEAR(m.x, -(ltrMesh.x + ltrMesh.width), 1e-3f);
    EXPECT_NEAR(mesh->WorldMatrix().tx, 3, 1e-6f);
    Rect t = text->GetTextBounds();
    EXPECT_NEAR(t.x, -(ltrText.x + ltrText.width), 0.5f);
    EXPECT_NEAR(t.width, ltrText.width, 0.5f);
    EXPECT_FALSE(button->OverlapPoint({2.8f, 0}));
    EXPECT_TRUE(button->OverlapPoint({-2.8f, 0}));
}

}  // namespace
