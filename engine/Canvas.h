#pragma once
// The root of a UI tree: a rectangle covering the game area, 720 x 1280 reference units
// scaled to the screen keeping the width (matchWidthOrHeight = 0) or the height (1), or a
// blend. Its origin is the screen's centre, y up. Everything below a canvas draws after the
// world, in hierarchy order; canvases are ordered by sortingLayer then sortingOrder, and a
// canvas nested in another orders its own subtree. Nested canvases do not resize themselves.
#include <cstdint>
#include <vector>

#include "engine/RectTransform.h"

class Canvas : public RectTransform {
  public:
    static constexpr Vector2 kReferenceResolution{720, 1280};

    explicit Canvas(std::string name = "Canvas");
    ~Canvas() override;

    int32_t sortingLayer = 0;
    int32_t sortingOrder = 0;
    float matchWidthOrHeight = 0.0f;

    // Output pixels per canvas unit for the current screen.
    float scaleFactor() const;
    static float ScaleFactorFor(float screenW, float screenH, float match = 0.0f);
    // Canvas units, origin at the centre, y up <-> screen pixels (bottom-left origin).
    Vector2 ScreenToCanvas(Vector2 screen) const;
    Vector2 CanvasToScreen(Vector2 canvas) const;
    // Safe area of the screen in this canvas's units.
    Rect SafeAreaRect() const;

    bool isRootCanvas() const;
    // Matches the size to the screen (root canvases), keeping children's anchors.
    void Refresh();
    static void RefreshAll();
    // The nearest canvas at or above the node, or null.
    static const Canvas* Of(const Node* node);
    static const std::vector<Canvas*>& enabledCanvases();

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
};

// The node as a canvas, or null (a kind check, not a type test).
inline Canvas* AsCanvas(Node* n) {
    return n && n->kind() == NodeKind::Canvas ? static_cast<Canvas*>(n) : nullptr;
}
inline const Canvas* AsCanvas(const Node* n) {
    return n && n->kind() == NodeKind::Canvas ? static_cast<const Canvas*>(n) : nullptr;
}
