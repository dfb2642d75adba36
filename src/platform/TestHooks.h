// Hooks that exist only for tests to steer this layer. Each name ends in ForTests; the
// program itself never calls them. The stand-ins for the machine (scripted boxes and
// dialogs, the input probe, the fake clock, the display's injected faults) keep their
// own modules.
#pragma once
#include <cstdint>

#include "platform/messaging.h"

namespace plat {
// Whether a window of that token is registered.
bool windowExistsForTests(WindowToken w);
// The presenter back to its state at process start: no window, no frame shown.
void resetPresenterForTests();
// Video starts on SDL's dummy display although the launch is not headless, which the
// program refuses (nobody would see it): the tests of windows and dialogs shown as to a
// person take the dummy display for a real one.
void acceptUnseenDisplayForTests(bool on);
}  // namespace plat

namespace plat::display {
// Every setting of the display module back to its start value.
void resetForTests();
}  // namespace plat::display

namespace plat::ui {
// Top-left corner of the main window's client area on the screen (0, 0 without one).
void mainClientOriginForTests(int* x, int* y);
// The last point given to warpCursor.
bool lastCursorWarpForTests(int* x, int* y);
// The window-system id of the window the innermost modal is drawn in (its own window or
// the main window); 0 when it is not shown.
std::uint32_t hostWindowIdForTests();
}  // namespace plat::ui

namespace plat::input {
// Whether text input (a dialog's edit box) is on.
bool textInputActiveForTests();
}  // namespace plat::input
