#pragma once
// Keeps the play area's visible width that of a 16:9 portrait screen: on taller screens the
// camera's half-height grows with the aspect. Acts once, on the camera it is attached to
// (its parent) or the one given.
#include "engine/Node.h"

class Camera;

class CameraRate : public Node {
  public:
    static constexpr float kBaseRate = 1.7777778f;  // 16:9
    static constexpr float kBaseSize = 6.4f;

    explicit CameraRate(Camera* camera = nullptr);

    static float GetOrthographicSize(int screenWidth, int screenHeight);
    static void Apply(Camera* camera);

  protected:
    void Awake() override;

  private:
    Camera* m_camera;
};
