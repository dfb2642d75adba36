// The key reader: on an X display, the main window's key and focus events are read on a
// thread of their own, from a connection to the display of their own, and enter the key
// table (input.h) as the display sends them. SDL reads them only when the window thread
// pumps, and a present on a busy display can hold that thread for a tenth of a second
// and more, while the game's frames read a key let go meanwhile as held.
//
// Without X (headless, SDL's dummy driver, Wayland) nothing starts, and the keys reach the
// table through SDL's event watch as before.
#pragma once
#include <SDL_scancode.h>

#include <bitset>

struct SDL_Window;

namespace plat::input {

// Window thread. Reads the keys of this window, from now until stopKeyReader(); again
// for the window SDL now has, if it made the window anew (a renderer may). Nothing when
// the display is not an X display whose key codes are those SDL places keys by.
void followKeyWindow(SDL_Window* window);
// Window thread: the reader ends (its thread joined, its connection closed) and SDL's
// event watch takes the keys again. Before the window it reads goes; nullptr: whatever
// window it reads.
void stopKeyReader(SDL_Window* window = nullptr);

// Called by the reader, in the order the display sent the events (input.cpp).
namespace reader {
// While on, SDL's key events and focus losses do not change the key table.
void takeKeys(bool on);
void key(SDL_Scancode sc, bool down);
// The window lost the keyboard: every key and button is let go, as SDL's focus loss does.
void focusLost();
// The keys that are down as the window gets the keyboard back.
void keyboardState(const std::bitset<SDL_NUM_SCANCODES>& down);
}  // namespace reader

}  // namespace plat::input
