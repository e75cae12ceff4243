#pragma once
// View templates of the constellation panel ("ConstellationStarItem", "ConstellationLineItem"),
// built in code, the panel's layout and draw order, and the nine-slice world sprite its
// backgrounds are drawn with.
#include <cstdint>

#include "engine/Math.h"
#include "engine/SpriteRenderer.h"

namespace ConstellationLayout {

// Where the picture's origin stands in the world (flying stars aim at it).
inline constexpr Vector3 kStarRoot{-1.2f, 3.75f, 0};
// The panel behind the picture, in the panel's frame.
// A glass band across the screen (its ends run past the screen's sides).
inline constexpr Vector3 kPanelCenter{0, 4.42f, 0};
inline constexpr Vector2 kPanelSize{7.64f, 1.84f};
// Text columns at the screen's sides, left and right of the picture and under the HUD's
// score row: the name and share on the left, the reward on the right.
inline constexpr float kLeftColumnX = -3.4f;
inline constexpr float kRightColumnX = 3.4f;
inline constexpr float kColumnWidth = 2.1f;
inline constexpr float kUpperRowY = 4.3f;
inline constexpr float kLowerRowY = 3.86f;

// The completion panel slides between these local positions.
inline constexpr Vector3 kCompleteHidden{0, 6, -200};
inline constexpr Vector3 kCompleteShown{0, -0.5f, -200};

// Draw order: the panel stays under the board's effects; the completion panel sits above the
// board and its announcements but under the flying coins (80).
inline constexpr int32_t kOrderPanelBack = -20;
inline constexpr int32_t kOrderPanelText = -18;
inline constexpr int32_t kOrderLine = -16;
inline constexpr int32_t kOrderStarOff = -15;
inline constexpr int32_t kOrderStarOn = -14;
inline constexpr int32_t kOrderStarParticle = -13;
inline constexpr int32_t kOrderCompleteBack = 76;
inline constexpr int32_t kOrderCompleteText = 77;
inline constexpr int32_t kOrderCompleteIcon = 78;
inline constexpr int32_t kOrderCompleteParticle = 79;

}  // namespace ConstellationLayout

// A world sprite drawn as a nine-slice: its borders keep their size and the middle stretches
// to `size` (a sprite without borders draws plain).
class SlicedSpriteRenderer : public SpriteRenderer {
  public:
    explicit SlicedSpriteRenderer(std::string name = "SlicedSprite")
        : SpriteRenderer(std::move(name)) {}
    void CollectDraw(DrawList& list) const override;
};

// Registers the star and line item templates with Resources (idempotent).
void RegisterConstellationTemplates();
