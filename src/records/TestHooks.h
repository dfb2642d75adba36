// Hooks that exist only for tests to watch or steer this layer. Each name ends in
// ForTests; the program itself never calls them.
#pragma once

// Every kind of failed save shows its box again.
void ResetFailedSaveNoticesForTests();
