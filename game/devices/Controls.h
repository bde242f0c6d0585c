// What a step reads of the controls before the control step runs: the
// keyboard, and the joysticks a person drives in this game mode.
#pragma once

#include "Input.h"

#include <cstdint>

struct StickRead {
    bool answered;  // the stick was read: it drives its player instead of the keys
    platform::JoystickPosition position;
};

struct ControlState {
    std::uint8_t keys[256];  // a state that cannot be read is no key down
    StickRead sticks[2];     // player 1's, then player 2's (read only in a two-player game)
    bool keysDrivePlayer2;   // no stick is set for player 2 on the start screen
};
