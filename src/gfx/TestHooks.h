// Hooks that exist only for tests to watch or steer this layer. Each name ends in
// ForTests; the program itself never calls them.
#pragma once

namespace pix {
// Draw quads and coloured quads through the general loops only, leaving out the loops
// specialised for common formats, so that the two can be compared.
void useGeneralLoopsForTests(bool on);
// Leave out (false) or allow the rows written by hand for AVX-512 processors, so that the
// rows other processors run are compared too.
void useWideRowsForTests(bool on);
}  // namespace pix

// Puts the menu colours' ramps, hue pattern and cycle counter back to their start.
void ResetMenuColorsForTests();
