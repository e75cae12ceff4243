#pragma once
// The world camera: orthographic, looking at its node's position; orthographicSize is half
// the visible height in world units (6.4 by default, CameraRate raises it on tall screens).
// Screen points are in screen pixels (bottom-left origin, see Screen).
#include "engine/Math.h"
#include "engine/Node.h"

class Camera : public Node {
  public:
    static constexpr float kDefaultOrthographicSize = 6.4f;

    explicit Camera(std::string name = "Main Camera");
    ~Camera() override;

    float orthographicSize = kDefaultOrthographicSize;
    // Clears the game area before the world is drawn.
    Color backgroundColor = Color::FromRGBA8(0x0b, 0x12, 0x2b);

    // The most recently enabled camera; a default camera at the origin when none is.
    static Camera* main();

    // Output pixels per world unit.
    float pixelsPerUnit() const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // z of the answer is 0 (a 2-D game).
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    // World -> output pixels inside the game viewport (top-left origin, y down).
    Affine WorldToViewportPixels() const;

  protected:
    void OnEnable() override;
    void OnDisable() override;
};
