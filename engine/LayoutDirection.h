#pragma once
// Reading direction of the interface. With right to left on, every layout that opts in (each
// canvas does, world layouts such as the HUD set it on their root) is drawn as its mirror
// image: positions, rotations, pivots, anchors and text alignment flip about the parent's
// origin, while pictures and glyphs keep their look. Layout code keeps writing left-to-right
// coordinates (start = left); the mirroring happens once, in the transforms. Subtrees that
// draw a picture rather than a layout (a block shape, a constellation) keep their placement
// inside with LayoutMirror::Keep.
#include <cstdint>

enum class LayoutMirror : uint8_t {
    Inherit,  // as the parent
    Mirror,   // children are placed mirrored when right to left is on
    Keep,     // children keep left-to-right placement
};

class LayoutDirection {
  public:
    static void SetRightToLeft(bool rtl) { s_rightToLeft = rtl; }
    static bool IsRightToLeft() { return s_rightToLeft; }

  private:
    static inline bool s_rightToLeft = false;
};
