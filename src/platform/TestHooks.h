// Hooks that exist only for tests to steer this layer. Each name ends in ForTests; the
// program itself never calls them. The stand-ins for the machine (scripted boxes and
// dialogs, the input probe, the fake clock, the display's injected faults) keep their
// own modules.
#pragma once

namespace plat {
// The presenter back to its state at process start: no window, no frame shown.
void resetPresenterForTests();
}  // namespace plat

namespace plat::display {
// Every setting of the display module back to its start value.
void resetForTests();
}  // namespace plat::display
