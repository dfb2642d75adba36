// The process's X error handler. SDL wakes a window thread that waits for events by
// sending an event to its newest window over a connection of its own; when the thread
// closes that window meanwhile, the server refuses the event with BadWindow. Xlib tells
// an error of that connection only when it next reads it, at the latest as SDL_Quit
// closes it, and its default handler ends the process there.
#include <SDL.h>

#include <array>
#include <atomic>
#include <cstddef>

#include "platform/window.h"

// Last: their macros (None, Status, Bool) would rewrite our headers.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace plat {
namespace {

// The windows closed last: a late event can only be meant for a window that has just
// closed.
constexpr std::size_t kClosedKept = 64;
std::array<std::atomic<unsigned long>, kClosedKept> g_closed{};
std::atomic<std::size_t> g_nextClosed{0};
// Any thread that reads a connection may report an error.
std::atomic<XErrorHandler> g_previous{nullptr};
// The key reader's connection (x11_keys.cpp): a window that went before the reader named
// it is the reader's to notice, not the process's end.
std::atomic<Display*> g_quiet{nullptr};
std::atomic<unsigned> g_quietErrors{0};

bool closedByUs(unsigned long window) {
  if (window == 0) return false;
  for (const auto& w : g_closed)
    if (w.load(std::memory_order_relaxed) == window) return true;
  return false;
}

int onXError(Display* display, XErrorEvent* e) {
  if (display != nullptr && display == g_quiet.load()) {
    g_quietErrors.fetch_add(1);
    return 0;
  }
  // Nothing is lost: the close that came first woke the thread itself.
  if (e->error_code == BadWindow && e->request_code == X_SendEvent && closedByUs(e->resourceid)) return 0;
  const XErrorHandler previous = g_previous.load();
  return previous ? previous(display, e) : 0;
}

// A connection that broke (the server ended, the network dropped it), on whichever
// thread read it: Xlib's default handler would call exit(), whose destructors run under
// the threads still live.
int onXIOError(Display* display) { detail::endForLostDisplay(display ? DisplayString(display) : nullptr); }

}  // namespace

namespace detail {
void installXErrorHandler() {
  // SDL keeps the handler it finds at its start and puts it back before it closes its
  // connections: this one must be there first. Installed again, it keeps the handler
  // it came before.
  const XErrorHandler current = XSetErrorHandler(&onXError);
  if (current != &onXError) g_previous.store(current);
  // One for every connection of the process, SDL's and the key reader's alike.
  XSetIOErrorHandler(&onXIOError);
}

void quietXErrorsOf(Display* display) { g_quiet.store(display); }
unsigned quietXErrors() { return g_quietErrors.load(); }
}  // namespace detail

void destroyWindow(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
    g_closed[g_nextClosed.fetch_add(1) % kClosedKept].store(static_cast<unsigned long>(info.info.x11.window));
  SDL_DestroyWindow(window);
}

}  // namespace plat
