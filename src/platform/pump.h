// The one message pump: window events, input notifications and timers run only where the game
// yields (frame presentation, the start-up menu's loop, modal dialogs, message boxes).
#pragma once

namespace platform {

// One pass: dispatches pending window and input events to their handlers, then fires the
// timers that are due (each at most once per pass).
void PumpMessages();

}  // namespace platform
