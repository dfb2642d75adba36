// Hooks that exist only for tests to watch or steer this layer. Each name ends in
// ForTests; the program itself never calls them.
#pragma once

#include "platform/wav.h"

// The primary format DS_Init was asked for: accepted and kept, the mix does not use it.
plat::audio::WavFormat DS_PrimaryFormatForTests();
