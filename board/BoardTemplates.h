#pragma once
// View templates of the board and tray ("GameTile", "GameBlock"), built in code, and the
// layout the board and tray views share so that the drag root lines up with the board.
#include <cstdint>

#include "engine/Math.h"

namespace BoardLayout {

// World position of the centre of board cell (0, 0) below a board or tray view at the
// origin: the 8 x 8 board (6.24 across) sits centred slightly above the middle of the screen.
inline constexpr Vector3 kCellOrigin{-2.73f, -2.03f, 0};
// Centre of the board: cell (3.5, 3.5).
inline constexpr Vector3 kBoardCenter{0, 0.7f, 0};
// The tray under the board; blocks rest there at half size and are held at full size. It
// sits midway between the board's frame and the bottom banner (100 canvas units), so a
// five-tile block at rest touches neither.
inline constexpr Vector3 kTrayPosition{0, -3.68f, 0};
inline constexpr float kTrayScale = 0.5f;
// Drop shadow of a tray block, below and to the right of its tiles.
inline constexpr Vector3 kShadowOffset{0.04f, -0.07f, 0};
// Pointer area of a tray block (local units), about one slot wide.
inline constexpr Vector2 kBlockTouchSize{4.4f, 4.4f};

// Draw order (sorting orders; a tile's star and coin draw one and two above it).
inline constexpr int32_t kOrderBoardFrame = -10;
inline constexpr int32_t kOrderBackTile = 0;
inline constexpr int32_t kOrderBoardTile = 10;
inline constexpr int32_t kOrderGhostTile = 14;
inline constexpr int32_t kOrderGuideTile = 20;
inline constexpr int32_t kOrderFlyingTile = 30;
inline constexpr int32_t kOrderShadowTile = 40;
inline constexpr int32_t kOrderBlockTile = 44;
inline constexpr int32_t kOrderHeldShadowTile = 50;
inline constexpr int32_t kOrderHeldBlockTile = 54;

}  // namespace BoardLayout

// Registers the "GameTile" and "GameBlock" templates with Resources (idempotent).
void RegisterBoardTemplates();
