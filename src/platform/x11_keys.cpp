// The key reader over X (key_reader.h). Its connection selects the key, focus and
// keymap-state events of the game's window, as SDL's own does (a window may have many
// clients that select its keys), and a thread that never presents reads them.
#include <SDL.h>

#include <poll.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <bitset>
#include <cerrno>
#include <fcntl.h>
#include <thread>

#include "platform/key_reader.h"
#include "platform/window.h"

// Last: their macros (None, Status, Bool) would rewrite our headers.
#include <SDL_syswm.h>
#include <X11/XF86keysym.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace plat {
namespace detail {
// x11_errors.cpp: errors on the reader's connection are counted, not taken as fatal.
void quietXErrorsOf(Display* display);
unsigned quietXErrors();
}  // namespace detail

namespace input {
namespace {

using KeycodeTable = std::array<SDL_Scancode, 256>;

// SDL places a key by its X key code, read as a Linux input code (key code - 8), which it
// is on an evdev server: these are SDL 2's places.
struct LinuxKey {
  unsigned code;
  SDL_Scancode scancode;
};
// clang-format off
constexpr LinuxKey kLinuxKeys[] = {
    {1, SDL_SCANCODE_ESCAPE}, {2, SDL_SCANCODE_1}, {3, SDL_SCANCODE_2}, {4, SDL_SCANCODE_3}, {5, SDL_SCANCODE_4},
    {6, SDL_SCANCODE_5}, {7, SDL_SCANCODE_6}, {8, SDL_SCANCODE_7}, {9, SDL_SCANCODE_8}, {10, SDL_SCANCODE_9},
    {11, SDL_SCANCODE_0}, {12, SDL_SCANCODE_MINUS}, {13, SDL_SCANCODE_EQUALS}, {14, SDL_SCANCODE_BACKSPACE},
    {15, SDL_SCANCODE_TAB}, {16, SDL_SCANCODE_Q}, {17, SDL_SCANCODE_W}, {18, SDL_SCANCODE_E}, {19, SDL_SCANCODE_R},
    {20, SDL_SCANCODE_T}, {21, SDL_SCANCODE_Y}, {22, SDL_SCANCODE_U}, {23, SDL_SCANCODE_I}, {24, SDL_SCANCODE_O},
    {25, SDL_SCANCODE_P}, {26, SDL_SCANCODE_LEFTBRACKET}, {27, SDL_SCANCODE_RIGHTBRACKET}, {28, SDL_SCANCODE_RETURN},
    {29, SDL_SCANCODE_LCTRL}, {30, SDL_SCANCODE_A}, {31, SDL_SCANCODE_S}, {32, SDL_SCANCODE_D}, {33, SDL_SCANCODE_F},
    {34, SDL_SCANCODE_G}, {35, SDL_SCANCODE_H}, {36, SDL_SCANCODE_J}, {37, SDL_SCANCODE_K}, {38, SDL_SCANCODE_L},
    {39, SDL_SCANCODE_SEMICOLON}, {40, SDL_SCANCODE_APOSTROPHE}, {41, SDL_SCANCODE_GRAVE}, {42, SDL_SCANCODE_LSHIFT},
    {43, SDL_SCANCODE_BACKSLASH}, {44, SDL_SCANCODE_Z}, {45, SDL_SCANCODE_X}, {46, SDL_SCANCODE_C},
    {47, SDL_SCANCODE_V}, {48, SDL_SCANCODE_B}, {49, SDL_SCANCODE_N}, {50, SDL_SCANCODE_M}, {51, SDL_SCANCODE_COMMA},
    {52, SDL_SCANCODE_PERIOD}, {53, SDL_SCANCODE_SLASH}, {54, SDL_SCANCODE_RSHIFT}, {55, SDL_SCANCODE_KP_MULTIPLY},
    {56, SDL_SCANCODE_LALT}, {57, SDL_SCANCODE_SPACE}, {58, SDL_SCANCODE_CAPSLOCK}, {59, SDL_SCANCODE_F1},
    {60, SDL_SCANCODE_F2}, {61, SDL_SCANCODE_F3}, {62, SDL_SCANCODE_F4}, {63, SDL_SCANCODE_F5}, {64, SDL_SCANCODE_F6},
    {65, SDL_SCANCODE_F7}, {66, SDL_SCANCODE_F8}, {67, SDL_SCANCODE_F9}, {68, SDL_SCANCODE_F10},
    {69, SDL_SCANCODE_NUMLOCKCLEAR}, {70, SDL_SCANCODE_SCROLLLOCK}, {71, SDL_SCANCODE_KP_7}, {72, SDL_SCANCODE_KP_8},
    {73, SDL_SCANCODE_KP_9}, {74, SDL_SCANCODE_KP_MINUS}, {75, SDL_SCANCODE_KP_4}, {76, SDL_SCANCODE_KP_5},
    {77, SDL_SCANCODE_KP_6}, {78, SDL_SCANCODE_KP_PLUS}, {79, SDL_SCANCODE_KP_1}, {80, SDL_SCANCODE_KP_2},
    {81, SDL_SCANCODE_KP_3}, {82, SDL_SCANCODE_KP_0}, {83, SDL_SCANCODE_KP_PERIOD}, {84, SDL_SCANCODE_RALT},
    {85, SDL_SCANCODE_MODE}, {86, SDL_SCANCODE_NONUSBACKSLASH}, {87, SDL_SCANCODE_F11}, {88, SDL_SCANCODE_F12},
    {89, SDL_SCANCODE_INTERNATIONAL1}, {90, SDL_SCANCODE_LANG3}, {91, SDL_SCANCODE_LANG4},
    {92, SDL_SCANCODE_INTERNATIONAL4}, {93, SDL_SCANCODE_INTERNATIONAL2}, {94, SDL_SCANCODE_INTERNATIONAL5},
    {96, SDL_SCANCODE_KP_ENTER}, {97, SDL_SCANCODE_RCTRL}, {98, SDL_SCANCODE_KP_DIVIDE},
    {99, SDL_SCANCODE_PRINTSCREEN}, {100, SDL_SCANCODE_RALT}, {102, SDL_SCANCODE_HOME}, {103, SDL_SCANCODE_UP},
    {104, SDL_SCANCODE_PAGEUP}, {105, SDL_SCANCODE_LEFT}, {106, SDL_SCANCODE_RIGHT}, {107, SDL_SCANCODE_END},
    {108, SDL_SCANCODE_DOWN}, {109, SDL_SCANCODE_PAGEDOWN}, {110, SDL_SCANCODE_INSERT}, {111, SDL_SCANCODE_DELETE},
    {113, SDL_SCANCODE_MUTE}, {114, SDL_SCANCODE_VOLUMEDOWN}, {115, SDL_SCANCODE_VOLUMEUP}, {116, SDL_SCANCODE_POWER},
    {117, SDL_SCANCODE_KP_EQUALS}, {118, SDL_SCANCODE_KP_PLUSMINUS}, {119, SDL_SCANCODE_PAUSE},
    {121, SDL_SCANCODE_KP_PERIOD}, {122, SDL_SCANCODE_LANG1}, {123, SDL_SCANCODE_LANG2},
    {124, SDL_SCANCODE_INTERNATIONAL3}, {125, SDL_SCANCODE_LGUI}, {126, SDL_SCANCODE_RGUI},
    {127, SDL_SCANCODE_APPLICATION}, {128, SDL_SCANCODE_CANCEL}, {129, SDL_SCANCODE_AGAIN}, {131, SDL_SCANCODE_UNDO},
    {133, SDL_SCANCODE_COPY}, {135, SDL_SCANCODE_PASTE}, {136, SDL_SCANCODE_FIND}, {137, SDL_SCANCODE_CUT},
    {138, SDL_SCANCODE_HELP}, {139, SDL_SCANCODE_MENU}, {140, SDL_SCANCODE_CALCULATOR}, {142, SDL_SCANCODE_SLEEP},
    {148, SDL_SCANCODE_APP1}, {149, SDL_SCANCODE_APP2}, {150, SDL_SCANCODE_WWW}, {155, SDL_SCANCODE_MAIL},
    {156, SDL_SCANCODE_AC_BOOKMARKS}, {157, SDL_SCANCODE_COMPUTER}, {158, SDL_SCANCODE_AC_BACK},
    {159, SDL_SCANCODE_AC_FORWARD}, {161, SDL_SCANCODE_EJECT}, {162, SDL_SCANCODE_EJECT},
    {163, SDL_SCANCODE_AUDIONEXT}, {164, SDL_SCANCODE_AUDIOPLAY}, {165, SDL_SCANCODE_AUDIOPREV},
    {166, SDL_SCANCODE_AUDIOSTOP}, {168, SDL_SCANCODE_AUDIOREWIND}, {171, SDL_SCANCODE_F13},
    {172, SDL_SCANCODE_AC_HOME}, {173, SDL_SCANCODE_AC_REFRESH}, {179, SDL_SCANCODE_KP_LEFTPAREN},
    {180, SDL_SCANCODE_KP_RIGHTPAREN}, {182, SDL_SCANCODE_AGAIN}, {183, SDL_SCANCODE_F13}, {184, SDL_SCANCODE_F14},
    {185, SDL_SCANCODE_F15}, {186, SDL_SCANCODE_F16}, {187, SDL_SCANCODE_F17}, {188, SDL_SCANCODE_F18},
    {189, SDL_SCANCODE_F19}, {190, SDL_SCANCODE_F20}, {195, SDL_SCANCODE_MODE}, {200, SDL_SCANCODE_AUDIOPLAY},
    {207, SDL_SCANCODE_AUDIOPLAY}, {208, SDL_SCANCODE_AUDIOFASTFORWARD}, {210, SDL_SCANCODE_PRINTSCREEN},
    {215, SDL_SCANCODE_MAIL}, {217, SDL_SCANCODE_AC_SEARCH}, {223, SDL_SCANCODE_CANCEL},
    {224, SDL_SCANCODE_BRIGHTNESSDOWN}, {225, SDL_SCANCODE_BRIGHTNESSUP}, {226, SDL_SCANCODE_MEDIASELECT},
    {227, SDL_SCANCODE_DISPLAYSWITCH}, {228, SDL_SCANCODE_KBDILLUMTOGGLE}, {229, SDL_SCANCODE_KBDILLUMDOWN},
    {230, SDL_SCANCODE_KBDILLUMUP},
};
// clang-format on

// A key whose first keysym is one of these is, for SDL, the key the keysym names, wherever
// it sits (a Caps Lock made a Control is a Control); the keysyms of characters never move
// a key. These are the keysyms SDL 2 places so.
struct KeysymKey {
  KeySym keysym;
  SDL_Scancode scancode;
};
// clang-format off
constexpr KeysymKey kKeysymKeys[] = {
    {XK_ISO_Level3_Shift, SDL_SCANCODE_RALT}, {XK_Pause, SDL_SCANCODE_PAUSE}, {XK_Scroll_Lock, SDL_SCANCODE_SCROLLLOCK},
    {XK_Sys_Req, SDL_SCANCODE_SYSREQ}, {XK_Home, SDL_SCANCODE_HOME}, {XK_Left, SDL_SCANCODE_LEFT},
    {XK_Up, SDL_SCANCODE_UP}, {XK_Right, SDL_SCANCODE_RIGHT}, {XK_Down, SDL_SCANCODE_DOWN},
    {XK_Prior, SDL_SCANCODE_PAGEUP}, {XK_Next, SDL_SCANCODE_PAGEDOWN}, {XK_End, SDL_SCANCODE_END},
    {XK_Print, SDL_SCANCODE_PRINTSCREEN}, {XK_Execute, SDL_SCANCODE_EXECUTE}, {XK_Insert, SDL_SCANCODE_INSERT},
    {XK_Undo, SDL_SCANCODE_UNDO}, {XK_Redo, SDL_SCANCODE_AGAIN}, {XK_Menu, SDL_SCANCODE_APPLICATION},
    {XK_Find, SDL_SCANCODE_FIND}, {XK_Cancel, SDL_SCANCODE_CANCEL}, {XK_Help, SDL_SCANCODE_HELP},
    {XK_Mode_switch, SDL_SCANCODE_MODE}, {XK_Num_Lock, SDL_SCANCODE_NUMLOCKCLEAR}, {XK_KP_Enter, SDL_SCANCODE_KP_ENTER},
    {XK_KP_Home, SDL_SCANCODE_KP_7}, {XK_KP_Left, SDL_SCANCODE_KP_4}, {XK_KP_Up, SDL_SCANCODE_KP_8},
    {XK_KP_Right, SDL_SCANCODE_KP_6}, {XK_KP_Down, SDL_SCANCODE_KP_2}, {XK_KP_Prior, SDL_SCANCODE_KP_9},
    {XK_KP_Next, SDL_SCANCODE_KP_3}, {XK_KP_End, SDL_SCANCODE_KP_1}, {XK_KP_Begin, SDL_SCANCODE_KP_5},
    {XK_KP_Insert, SDL_SCANCODE_KP_0}, {XK_KP_Delete, SDL_SCANCODE_KP_PERIOD},
    {XK_KP_Multiply, SDL_SCANCODE_KP_MULTIPLY}, {XK_KP_Add, SDL_SCANCODE_KP_PLUS},
    {XK_KP_Separator, SDL_SCANCODE_KP_COMMA}, {XK_KP_Subtract, SDL_SCANCODE_KP_MINUS},
    {XK_KP_Decimal, SDL_SCANCODE_KP_PERIOD}, {XK_KP_Divide, SDL_SCANCODE_KP_DIVIDE}, {XK_KP_0, SDL_SCANCODE_KP_0},
    {XK_KP_1, SDL_SCANCODE_KP_1}, {XK_KP_2, SDL_SCANCODE_KP_2}, {XK_KP_3, SDL_SCANCODE_KP_3},
    {XK_KP_4, SDL_SCANCODE_KP_4}, {XK_KP_5, SDL_SCANCODE_KP_5}, {XK_KP_6, SDL_SCANCODE_KP_6},
    {XK_KP_7, SDL_SCANCODE_KP_7}, {XK_KP_8, SDL_SCANCODE_KP_8}, {XK_KP_9, SDL_SCANCODE_KP_9},
    {XK_KP_Equal, SDL_SCANCODE_KP_EQUALS}, {XK_F1, SDL_SCANCODE_F1}, {XK_F2, SDL_SCANCODE_F2}, {XK_F3, SDL_SCANCODE_F3},
    {XK_F4, SDL_SCANCODE_F4}, {XK_F5, SDL_SCANCODE_F5}, {XK_F6, SDL_SCANCODE_F6}, {XK_F7, SDL_SCANCODE_F7},
    {XK_F8, SDL_SCANCODE_F8}, {XK_F9, SDL_SCANCODE_F9}, {XK_F10, SDL_SCANCODE_F10}, {XK_F11, SDL_SCANCODE_F11},
    {XK_F12, SDL_SCANCODE_F12}, {XK_F13, SDL_SCANCODE_F13}, {XK_F14, SDL_SCANCODE_F14}, {XK_F15, SDL_SCANCODE_F15},
    {XK_F16, SDL_SCANCODE_F16}, {XK_F17, SDL_SCANCODE_F17}, {XK_F18, SDL_SCANCODE_F18}, {XK_F19, SDL_SCANCODE_F19},
    {XK_F20, SDL_SCANCODE_F20}, {XK_F21, SDL_SCANCODE_F21}, {XK_F22, SDL_SCANCODE_F22}, {XK_F23, SDL_SCANCODE_F23},
    {XK_F24, SDL_SCANCODE_F24}, {XK_Shift_L, SDL_SCANCODE_LSHIFT}, {XK_Shift_R, SDL_SCANCODE_RSHIFT},
    {XK_Control_L, SDL_SCANCODE_LCTRL}, {XK_Control_R, SDL_SCANCODE_RCTRL}, {XK_Caps_Lock, SDL_SCANCODE_CAPSLOCK},
    {XK_Meta_L, SDL_SCANCODE_LGUI}, {XK_Meta_R, SDL_SCANCODE_RGUI}, {XK_Alt_L, SDL_SCANCODE_LALT},
    {XK_Alt_R, SDL_SCANCODE_RALT}, {XK_Super_L, SDL_SCANCODE_LGUI}, {XK_Super_R, SDL_SCANCODE_RGUI},
    {XK_Hyper_R, SDL_SCANCODE_APPLICATION}, {XF86XK_MonBrightnessUp, SDL_SCANCODE_BRIGHTNESSUP},
    {XF86XK_MonBrightnessDown, SDL_SCANCODE_BRIGHTNESSDOWN}, {XF86XK_KbdLightOnOff, SDL_SCANCODE_KBDILLUMTOGGLE},
    {XF86XK_KbdBrightnessUp, SDL_SCANCODE_KBDILLUMUP}, {XF86XK_KbdBrightnessDown, SDL_SCANCODE_KBDILLUMDOWN},
    {XF86XK_AudioLowerVolume, SDL_SCANCODE_VOLUMEDOWN}, {XF86XK_AudioMute, SDL_SCANCODE_MUTE},
    {XF86XK_AudioRaiseVolume, SDL_SCANCODE_VOLUMEUP}, {XF86XK_AudioPlay, SDL_SCANCODE_AUDIOPLAY},
    {XF86XK_AudioStop, SDL_SCANCODE_AUDIOSTOP}, {XF86XK_AudioPrev, SDL_SCANCODE_AUDIOPREV},
    {XF86XK_AudioNext, SDL_SCANCODE_AUDIONEXT}, {XF86XK_HomePage, SDL_SCANCODE_AC_HOME},
    {XF86XK_Mail, SDL_SCANCODE_MAIL}, {XF86XK_Search, SDL_SCANCODE_AC_SEARCH},
    {XF86XK_Calculator, SDL_SCANCODE_CALCULATOR}, {XF86XK_Back, SDL_SCANCODE_AC_BACK},
    {XF86XK_Forward, SDL_SCANCODE_AC_FORWARD}, {XF86XK_PowerOff, SDL_SCANCODE_POWER},
    {XF86XK_Eject, SDL_SCANCODE_EJECT}, {XF86XK_WWW, SDL_SCANCODE_WWW}, {XF86XK_Sleep, SDL_SCANCODE_SLEEP},
    {XF86XK_Favorites, SDL_SCANCODE_AC_BOOKMARKS}, {XF86XK_AudioMedia, SDL_SCANCODE_MEDIASELECT},
    {XF86XK_MyComputer, SDL_SCANCODE_COMPUTER}, {XF86XK_AudioRewind, SDL_SCANCODE_AUDIOREWIND},
    {XF86XK_Launch1, SDL_SCANCODE_APP1}, {XF86XK_Launch2, SDL_SCANCODE_APP2}, {XF86XK_Launch5, SDL_SCANCODE_F14},
    {XF86XK_Launch6, SDL_SCANCODE_F15}, {XF86XK_Launch7, SDL_SCANCODE_F16}, {XF86XK_Launch8, SDL_SCANCODE_F17},
    {XF86XK_Launch9, SDL_SCANCODE_F18}, {XF86XK_Copy, SDL_SCANCODE_COPY}, {XF86XK_Cut, SDL_SCANCODE_CUT},
    {XF86XK_Display, SDL_SCANCODE_DISPLAYSWITCH}, {XF86XK_MenuKB, SDL_SCANCODE_MENU},
    {XF86XK_Paste, SDL_SCANCODE_PASTE}, {XF86XK_Reload, SDL_SCANCODE_AC_REFRESH}, {XF86XK_Tools, SDL_SCANCODE_F13},
    {XF86XK_AudioForward, SDL_SCANCODE_AUDIOFASTFORWARD},
};
// clang-format on

// The key codes SDL reads as Linux input codes: its test is where six keys sit.
bool evdevKeycodes(Display* d) {
  const struct {
    KeySym keysym;
    unsigned code;
  } marks[] = {{XK_Home, 102}, {XK_Prior, 104}, {XK_Up, 103}, {XK_Left, 105}, {XK_Delete, 111}, {XK_KP_Enter, 96}};
  for (const auto& m : marks)
    if (XKeysymToKeycode(d, m.keysym) != m.code + 8) return false;
  return true;
}

KeycodeTable makeKeycodeTable(Display* d) {
  KeycodeTable t{};
  for (const LinuxKey& k : kLinuxKeys) t[k.code + 8] = k.scancode;
  int minKeycode = 0, maxKeycode = 0;
  XDisplayKeycodes(d, &minKeycode, &maxKeycode);
  for (int kc = minKeycode; kc <= maxKeycode && kc < 256; ++kc) {
    const KeySym sym = XkbKeycodeToKeysym(d, static_cast<KeyCode>(kc), 0, 0);
    for (const KeysymKey& k : kKeysymKeys)
      if (sym != NoSymbol && k.keysym == sym) t[kc] = k.scancode;
  }
  return t;
}

struct Reader {
  SDL_Window* sdlWindow = nullptr;
  Display* display = nullptr;
  Window window = 0;
  int wake[2] = {-1, -1};
  KeycodeTable scancodeOf{};
  std::thread thread;
};
// Window thread only: the running reader, and the window a reader could not start for
// (not tried again on every turn).
Reader* g_reader = nullptr;
SDL_Window* g_refusedWindow = nullptr;
Window g_refusedXWindow = 0;

void take(const Reader& r, const XEvent& e) {
  switch (e.type) {
    case KeyPress:
    case KeyRelease: reader::key(r.scancodeOf[e.xkey.keycode & 0xFF], e.type == KeyPress); break;
    case FocusOut:
      // As SDL reads focus: a grab (a hot key another program handles) or the focus going
      // to a child window leaves the keyboard with us.
      if (e.xfocus.mode == NotifyGrab || e.xfocus.mode == NotifyUngrab) break;
      if (e.xfocus.detail == NotifyInferior || e.xfocus.detail == NotifyPointer) break;
      reader::focusLost();
      break;
    case KeymapNotify: {
      // Follows each FocusIn: the keys down now, one bit a key code from 8 on.
      std::bitset<SDL_NUM_SCANCODES> down;
      for (int kc = 8; kc < 256; ++kc)
        if (e.xkeymap.key_vector[kc / 8] & (1 << (kc % 8))) down.set(r.scancodeOf[kc]);
      down.reset(SDL_SCANCODE_UNKNOWN);
      reader::keyboardState(down);
      break;
    }
    default: break;
  }
}

void readLoop(const Reader& r) {
  pollfd fds[2] = {{ConnectionNumber(r.display), POLLIN, 0}, {r.wake[0], POLLIN, 0}};
  for (;;) {
    while (XPending(r.display) > 0) {
      XEvent e;
      XNextEvent(r.display, &e);
      take(r, e);
    }
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents != 0) return;
    // The server hung up: the display is gone for SDL's connection too.
    if ((fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0)
      plat::detail::endForLostDisplay(DisplayString(r.display));
  }
}

void closeReader(Reader* r) {
  if (r->display) {
    detail::quietXErrorsOf(nullptr);
    XCloseDisplay(r->display);
  }
  for (int fd : r->wake)
    if (fd >= 0) close(fd);
  delete r;
}

Reader* openReader(Display* sdlDisplay, Window window) {
  auto* r = new Reader;
  r->window = window;
  // The window exists at the server before another connection names it.
  XSync(sdlDisplay, False);
  r->display = XOpenDisplay(DisplayString(sdlDisplay));
  if (!r->display) {
    closeReader(r);
    return nullptr;
  }
  detail::quietXErrorsOf(r->display);
  const unsigned errorsBefore = detail::quietXErrors();
  // A held key's repeats come as presses alone, as they do to SDL: the releases between
  // them would let go of the key for a frame.
  Bool detectable = False;
  if (!evdevKeycodes(r->display) || !XkbSetDetectableAutoRepeat(r->display, True, &detectable) || !detectable ||
      pipe2(r->wake, O_CLOEXEC) != 0) {
    closeReader(r);
    return nullptr;
  }
  r->scancodeOf = makeKeycodeTable(r->display);
  XSelectInput(r->display, window, KeyPressMask | KeyReleaseMask | FocusChangeMask | KeymapStateMask);
  XSync(r->display, False);
  if (detail::quietXErrors() != errorsBefore) {  // the window went meanwhile
    closeReader(r);
    return nullptr;
  }
  return r;
}

}  // namespace

void followKeyWindow(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  const Window xWindow = info.info.x11.window;
  if (g_reader && g_reader->sdlWindow == window && g_reader->window == xWindow) return;
  if (!g_reader && g_refusedWindow == window && g_refusedXWindow == xWindow) return;
  stopKeyReader();
  Reader* r = openReader(info.info.x11.display, xWindow);
  if (!r) {
    g_refusedWindow = window;
    g_refusedXWindow = xWindow;
    return;
  }
  r->sdlWindow = window;
  // SDL's watch leaves the keys to the reader from here. A new main window starts it while
  // hidden, with no key on its way to SDL.
  reader::takeKeys(true);
  r->thread = std::thread([r] { readLoop(*r); });
  g_reader = r;
}

void stopKeyReader(SDL_Window* window) {
  if (!window || window == g_refusedWindow) {
    g_refusedWindow = nullptr;
    g_refusedXWindow = 0;
  }
  Reader* r = g_reader;
  if (!r || (window && r->sdlWindow != window)) return;
  g_reader = nullptr;
  const char byte = 0;
  while (write(r->wake[1], &byte, 1) < 0 && errno == EINTR) {}
  r->thread.join();
  reader::takeKeys(false);
  closeReader(r);
}

}  // namespace input
}  // namespace plat
