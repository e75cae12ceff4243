#pragma once
// The one-line list of controls shown the first time the player uses a keyboard or a game
// controller to play (once per kind, remembered in the store). Part of the main scene.
#include <string_view>

#include "engine/Node.h"

class ControlsHint : public Node {
  public:
    static constexpr std::string_view kKeyKeyboard = "ORRIVALE_CONTROLS_KEYBOARD";
    static constexpr std::string_view kKeyGamepad = "ORRIVALE_CONTROLS_GAMEPAD";
    static constexpr std::string_view kTextKeyboard = "normal430";
    static constexpr std::string_view kTextGamepad = "normal431";

    ControlsHint() : Node("ControlsHint") {}

  protected:
    void Update() override;
};
