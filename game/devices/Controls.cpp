// The keyboard and the joysticks, read once a step for the control step.
#include "Controls.h"

#include "Devices.h"
#include "GameState.h"

namespace {

// A stick plugged in after the start-up gets its centre when it first answers.
StickRead ReadStick(platform::Joysticks& joysticks, int id, std::uint32_t& centre) {
    StickRead stick{};
    if (!joysticks.ReadPosition(id, stick.position)) return stick;
    stick.answered = true;
    platform::JoystickCaps caps;
    if (centre == 0 && joysticks.ReadCaps(id, caps)) centre = (caps.xMin + caps.xMax) / 2 + 1;
    return stick;
}

}  // namespace

void TForm1::ReadControls(ControlState& controls) {
    controls = {};
    controls.keysDrivePlayer2 = devices.JoySet2 == 0;
    devices.services.keyboard->ReadState(controls.keys);
    if (GameMode < ModeOnePlayer || GameMode > ModeSurvival) return;
    // Player 2's stick only when a person plays player 2.
    platform::Joysticks& joysticks = *devices.services.joysticks;
    controls.sticks[0] = ReadStick(joysticks, 0, joyCentre);
    if (GameMode == ModeTwoPlayers) controls.sticks[1] = ReadStick(joysticks, 1, joy2Centre);
}
