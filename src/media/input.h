// Keyboard and joysticks, read as key-down and key-up edges per input code.
#pragma once

namespace media {

// Polls every joystick (once per presented frame).
void PollJoysticks();

}  // namespace media
