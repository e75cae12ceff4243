/*
 * Turns a navigation press into a one-time toast, chosen by the last device used and gated by that
 * device's stored flag.
 */
#include "ui/ControlsHint.h"

#include "engine/NavInput.h"
#include "engine/PlayerPrefs.h"
#include "ui/TranslateManager.h"
#include "ui/UIToast.h"

void ControlsHint::Update() {
    if (!NavInput::AnyPressed()) return;
    const NavDevice device = NavInput::lastDevice();
    if (device == NavDevice::None) return;
    // Any device other than None or Gamepad gets the keyboard key and text.
    const bool pad = device == NavDevice::Gamepad;
    const std::string_view key = pad ? kKeyGamepad : kKeyKeyboard;
    if (PlayerPrefs::GetInt(key, 0) != 0) return;
    PlayerPrefs::SetInt(key, 1);
    UIToast::Show(
        TranslateManager::Instance().GetTranslateText(pad ? kTextGamepad : kTextKeyboard));
}
