/*
 * Derives the camera's half-height from the screen's pixel size and writes it on Awake, preferring
 * the camera given over the parent.
 */
#include "util/CameraRate.h"

#include "engine/Camera.h"
#include "engine/Screen.h"

CameraRate::CameraRate(Camera* camera) : Node("CameraRate"), m_camera(camera) {}

float CameraRate::GetOrthographicSize(int screenWidth, int screenHeight) {
    if (screenWidth <= 0 || screenHeight <= 0) return kBaseSize;
    float rate = static_cast<float>(screenHeight) / static_cast<float>(screenWidth);
    // 1080x2400 gives 2.2222 / 1.7777778 * 6.4 = 8.0; 1080x1920 stays at 6.4.
    return rate > kBaseRate ? rate / kBaseRate * kBaseSize : kBaseSize;
}

void CameraRate::Apply(Camera* camera) {
    if (camera) camera->orthographicSize = GetOrthographicSize(Screen::width(), Screen::height());
}

void CameraRate::Awake() {
    Apply(m_camera ? m_camera : dynamic_cast<Camera*>(parent()));
}
