/*
 * Keeps a list of enabled cameras, the newest last, and converts between world units and screen
 * pixels. Each conversion takes its scale from pixelsPerUnit and its centre from the node's
 * position.
 */
#include "engine/Camera.h"

#include <algorithm>
#include <vector>

#include "engine/Screen.h"

namespace {
std::vector<Camera*>& Enabled() {
    static std::vector<Camera*> v;
    return v;
}
}  // namespace

Camera::Camera(std::string name) : Node(std::move(name)) {}

Camera::~Camera() {
    std::erase(Enabled(), this);
}

void Camera::OnEnable() {
    // Erasing first keeps one entry per camera and moves a re-enabled one to the back, where
    // main() looks.
    std::erase(Enabled(), this);
    Enabled().push_back(this);
}

void Camera::OnDisable() {
    std::erase(Enabled(), this);
}

Camera* Camera::main() {
    if (!Enabled().empty()) return Enabled().back();
    // Never destroyed: code may hold it until exit.
    static Camera* fallback = new Camera("Default Camera");
    return fallback;
}

float Camera::pixelsPerUnit() const {
    // A size of zero would divide by zero and a negative one would flip the view; 6.4 on a 1280
    // pixel high screen gives 100.
    float size = orthographicSize > 1e-6f ? orthographicSize : kDefaultOrthographicSize;
    return (float)Screen::height() / (2.0f * size);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 c = position();
    float ppu = pixelsPerUnit();
    return {(world.x - c.x) * ppu + Screen::width() * 0.5f,
            (world.y - c.y) * ppu + Screen::height() * 0.5f, world.z - c.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    Vector3 c = position();
    float ppu = pixelsPerUnit();
    return {(screen.x - Screen::width() * 0.5f) / ppu + c.x,
            (screen.y - Screen::height() * 0.5f) / ppu + c.y, 0};
}

Affine Camera::WorldToViewportPixels() const {
    Vector3 c = position();
    float ppu = pixelsPerUnit();
    Affine m;
    m.a = ppu;
    m.b = 0;
    m.c = 0;
    m.d = -ppu;
    m.tx = Screen::width() * 0.5f - c.x * ppu;
    // The camera's y is added because d is negative: a point at c.y lands on half the height.
    m.ty = Screen::height() * 0.5f + c.y * ppu;
    return m;
}
