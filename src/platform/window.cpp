#include "platform/window.h"

#include <SDL.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/TestHooks.h"
#include "platform/cp932.h"
#include "platform/drive.h"
#include "platform/input.h"
#include "platform/key_reader.h"
#include "platform/presenter.h"
#include "platform/signals.h"
#include "platform/sys.h"

namespace plat {

namespace detail {
void installXErrorHandler();  // x11_errors.cpp
}

namespace {

std::atomic<ThreadToken> g_windowThread{0};
std::atomic<VideoEndReport> g_endReport{nullptr};
std::atomic<bool> g_endingForLostDisplay{false};
std::atomic<bool> g_unseenDisplayAccepted{false};
std::atomic<bool> g_videoUp{false};
std::atomic<std::uint32_t> g_wakeEvent{0};

// An end of the window layer's own, on standard error and in the program's log.
void tellVideoEnd(VideoEnd end, const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  if (const VideoEndReport report = g_endReport.load()) report(end, text);
}

struct Hooks {
  std::mutex mutex;
  std::function<void(const void*)> tap;
  std::function<bool(const void*)> modal;
  std::function<void()> present;
  std::vector<MainWindow*> windows;  // live main windows, oldest first
  bool desktopOverridden = false;
  Desktop desktop;
  FrameMetrics metrics;
};
Hooks& hooks() {
  static Hooks h;
  return h;
}

// The virtual-key code a key message carries: the keys the game's windows handle, 0 for
// any other.
int messageVirtualKey(const SDL_Event& ev) {
  SDL_Keycode k = ev.key.keysym.sym;
  if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
  if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
  if (k >= SDLK_F1 && k <= SDLK_F12) return 0x70 + (k - SDLK_F1);
  if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return 0x61 + (k - SDLK_KP_1);
  switch (k) {
    case SDLK_KP_0: return 0x60;
    case SDLK_BACKSPACE: return 0x08;
    case SDLK_TAB: return 0x09;
    // clang-format off
    case SDLK_RETURN: case SDLK_KP_ENTER: return 0x0D;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return 0x10;
    case SDLK_LCTRL: case SDLK_RCTRL: return 0x11;
    case SDLK_LALT: case SDLK_RALT: return 0x12;
    // clang-format on
    case SDLK_PAUSE: return 0x13;
    case SDLK_CAPSLOCK: return 0x14;
    case SDLK_ESCAPE: return 0x1B;
    case SDLK_SPACE: return 0x20;
    case SDLK_PAGEUP: return 0x21;
    case SDLK_PAGEDOWN: return 0x22;
    case SDLK_END: return 0x23;
    case SDLK_HOME: return 0x24;
    case SDLK_LEFT: return 0x25;
    case SDLK_UP: return 0x26;
    case SDLK_RIGHT: return 0x27;
    case SDLK_DOWN: return 0x28;
    case SDLK_INSERT: return 0x2D;
    case SDLK_DELETE: return 0x2E;
    default: return 0;
  }
}

MainWindow* windowFor(std::uint32_t sdlWindowId) {
  Hooks& h = hooks();
  std::lock_guard lk(h.mutex);
  for (MainWindow* w : h.windows) {
    if (w->sdlWindow() && SDL_GetWindowID(w->sdlWindow()) == sdlWindowId) return w;
  }
  return h.windows.empty() ? nullptr : h.windows.front();
}

std::intptr_t deliver(MainWindow* w, std::uint32_t id, std::uintptr_t wp, std::intptr_t lp) {
  if (!w || !w->token()) return 0;
  return send(w->token(), Msg{id, wp, lp});
}

std::intptr_t packPoint(int x, int y) {
  return static_cast<std::intptr_t>((static_cast<std::uint32_t>(x) & 0xFFFF) |
                                    ((static_cast<std::uint32_t>(y) & 0xFFFF) << 16));
}

void translate(const SDL_Event& ev) {
  switch (ev.type) {
    case SDL_QUIT:
      if (MainWindow* w = MainWindow::primary()) post(w->token(), Msg{wm::Close, 0, 0});
      break;
    case SDL_WINDOWEVENT: {
      MainWindow* w = windowFor(ev.window.windowID);
      if (!w) break;
      switch (ev.window.event) {
        case SDL_WINDOWEVENT_CLOSE: post(w->token(), Msg{wm::Close, 0, 0}); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: w->setActive(true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED: w->setActive(false); break;
        case SDL_WINDOWEVENT_MOVED: deliver(w, wm::Move, 0, packPoint(ev.window.data1, ev.window.data2)); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: deliver(w, wm::Size, 0, packPoint(ev.window.data1, ev.window.data2)); break;
        case SDL_WINDOWEVENT_EXPOSED: deliver(w, wm::Paint, 0, 0); break;
        default: break;
      }
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      MainWindow* w = windowFor(ev.key.windowID);
      if (!w) break;
      const int vk = messageVirtualKey(ev);
      if (vk <= 0) break;
      // The key-message lParam as Windows builds it: repeat count 1, scan code,
      // previous-state bit for repeats, transition bits for a release.
      std::uint32_t lp = 1u | ((static_cast<std::uint32_t>(ev.key.keysym.scancode) & 0xFF) << 16);
      if (ev.type == SDL_KEYUP) lp |= 0xC0000000u;
      else if (ev.key.repeat) lp |= 0x40000000u;
      deliver(w, ev.type == SDL_KEYDOWN ? wm::KeyDown : wm::KeyUp, static_cast<std::uintptr_t>(vk),
              static_cast<std::intptr_t>(static_cast<std::int32_t>(lp)));
      break;
    }
    default: break;
  }
}

class SdlSource final : public PumpSource {
 public:
  void beginTurn() override {
    // A close signal waits for a main window to close; then it is that window's close.
    if (MainWindow* w = MainWindow::primary(); w && w->token() && signals::takeCloseRequest())
      post(w->token(), Msg{wm::Close, 0, 0});
    input::refreshJoysticks();
    // What the window system has sent is queued now, so its keys are in the key table
    // (see input.h) before the present, which may wait long for the display; the key
    // reader, where one runs, has them earlier still.
    SDL_PumpEvents();
    std::function<void()> hook;
    {
      Hooks& h = hooks();
      std::lock_guard lk(h.mutex);
      hook = h.present;
    }
    if (hook) hook();
  }
  Served dispatchOne() override {
    SDL_Event ev;
    if (!SDL_PollEvent(&ev)) return Served::None;
    if (ev.type == g_wakeEvent.load()) return Served::Wake;
    // The key and joystick tables see every event before anything reacts to it.
    input::feedPolledEvent(ev);
    std::function<void(const void*)> tap;
    std::function<bool(const void*)> modal;
    {
      Hooks& h = hooks();
      std::lock_guard lk(h.mutex);
      tap = h.tap;
      modal = h.modal;
    }
    if (tap) tap(&ev);
    if (modal && modal(&ev)) return Served::Event;
    translate(ev);
    return Served::Event;
  }
  void waitMs(int ms) override {
    if (!waitByCondition_.load()) {
      SDL_WaitEventTimeout(nullptr, ms);
      return;
    }
    // SDL's dummy driver looks at its queue only once a millisecond while it waits: a
    // request from another thread ends this wait at once instead.
    std::unique_lock lk(mutex_);
    woken_.wait_for(lk, std::chrono::milliseconds(ms), [&] { return wakePending_; });
    wakePending_ = false;
  }
  void wake() override {
    if (!g_videoUp.load()) return;
    {
      std::lock_guard lk(mutex_);
      wakePending_ = true;
    }
    woken_.notify_one();
    SDL_Event ev{};
    ev.type = g_wakeEvent.load();
    SDL_PushEvent(&ev);
  }
  void setWaitByCondition(bool on) { waitByCondition_.store(on); }

 private:
  std::atomic<bool> waitByCondition_{false};
  std::mutex mutex_;
  std::condition_variable woken_;
  bool wakePending_ = false;
};
SdlSource g_source;

// Whether SDL_CreateRenderer(window, -1, ...), as the presenter calls it, tries the
// desktop OpenGL renderer first.
bool firstRendererIsOpenGl() {
  const char* name = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  SDL_RendererInfo info;
  if ((!name || !*name) && SDL_GetRenderDriverInfo(0, &info) == 0) name = info.name;
  return name && SDL_strcasecmp(name, "opengl") == 0;
}

// The video driver the user named for SDL, or "" where SDL chooses.
std::string namedVideoDriver() {
  const char* named = std::getenv("SDL_VIDEODRIVER");
  return named ? named : "";
}

// Why no display opened, and what a person can do about it: a run that is not headless
// shows its window on a display, and a headless one takes no keys from anyone.
std::string noDisplayText(const std::string& why) {
  std::string text = "no display could be opened (" + why +
                     "): the game's window needs one: start the game in a terminal of a desktop session, "
                     "or over a remote login that forwards the display (ssh -X)";
  if (const std::string named = namedVideoDriver(); !named.empty())
    text += "; SDL_VIDEODRIVER=" + named + " lets SDL try that driver alone: unset it to let SDL choose";
  return text +
         ". A headless run (PELLMOOR_HEADLESS=1) shows nothing and reads no keyboard: it is for scripted drives "
         "and tests";
}

}  // namespace

// The OpenGL renderer destroys a window made without SDL_WINDOW_OPENGL and makes it
// again: a shown window would flash up and vanish, and the start would pay for two.
// Where OpenGL cannot be had (the dummy driver, no GL library) SDL refuses the flag and
// the plain window takes the renderer that works.
SDL_Window* createRenderableWindow(const char* titleUtf8, int x, int y, int w, int h, std::uint32_t flags) {
  if (firstRendererIsOpenGl())
    if (SDL_Window* window = SDL_CreateWindow(titleUtf8, x, y, w, h, flags | SDL_WINDOW_OPENGL)) return window;
  return SDL_CreateWindow(titleUtf8, x, y, w, h, flags);
}

bool videoInit() {
  if (g_videoUp.load()) return true;
  if (sys::launch().headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  // Taken close signals stay ours; SDL's own would drop one that comes before the window.
  if (signals::closeSignalsTaken()) SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (!sys::launch().headless) detail::installXErrorHandler();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    // A driver named in SDL_VIDEODRIVER that cannot reach its display fails here, without
    // the fallback to "offscreen" below.
    const std::string error = SDL_GetError(), named = namedVideoDriver();
    if (sys::launch().headless) tellVideoEnd(VideoEnd::NoDisplay, "video: " + error);
    else
      tellVideoEnd(VideoEnd::NoDisplay,
                   noDisplayText((named.empty() ? std::string("SDL's video") : "SDL's video driver \"" + named + "\"") +
                                 " could not start: " + error));
    return false;
  }
  std::uint32_t type = SDL_RegisterEvents(1);
  g_wakeEvent.store(type == static_cast<std::uint32_t>(-1) ? static_cast<std::uint32_t>(SDL_USEREVENT) : type);
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool dummy = driver && std::strcmp(driver, "dummy") == 0;
  const bool unseen = dummy || (driver && std::strcmp(driver, "offscreen") == 0);
  if (unseen && !sys::launch().headless && !g_unseenDisplayAccepted.load()) {
    tellVideoEnd(VideoEnd::NoDisplay,
                 noDisplayText(std::string("SDL's video driver \"") + driver + "\" shows nothing"));
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return false;
  }
  g_source.setWaitByCondition(dummy);
  g_videoUp.store(true);
  g_windowThread.store(this_thread::token());
  setPumpSource(&g_source);
  input::init();
  return true;
}

void videoQuit() {
  if (!g_videoUp.load()) return;
  // The renderer belongs to a window: it goes first.
  Presenter::instance().detachWindow();
  // Windows left over (a failed start-up) go without messages, as at process end.
  while (MainWindow* w = MainWindow::primary()) w->discard();
  setPumpSource(nullptr);
  input::shutdown();
  g_windowThread.store(0);
  g_videoUp.store(false);
  SDL_Quit();
}

void setVideoEndReport(VideoEndReport report) { g_endReport.store(report); }

void acceptUnseenDisplayForTests(bool on) { g_unseenDisplayAccepted.store(on); }

namespace detail {
void endForLostDisplay(const char* displayName) {
  // The thread that noticed second must not end the process under the first one's report.
  if (g_endingForLostDisplay.exchange(true))
    for (;;) ::pause();
  const std::string text = std::string("display lost: the connection to the X display ") +
                           (displayName && *displayName ? displayName : "?") + " broke; the game ends";
  tellVideoEnd(VideoEnd::DisplayLost, text);
  drive::Finish(1);
  std::_Exit(1);
}
}  // namespace detail

ThreadToken windowThread() { return g_windowThread.load(); }

bool onWindowThread() {
  ThreadToken t = g_windowThread.load();
  return t != 0 && t == this_thread::token();
}

void wakeWindowThread() { g_source.wake(); }

void setEventTap(std::function<void(const void*)> tap) {
  Hooks& h = hooks();
  std::lock_guard lk(h.mutex);
  h.tap = std::move(tap);
}

void setModalFilter(std::function<bool(const void*)> filter) {
  Hooks& h = hooks();
  std::lock_guard lk(h.mutex);
  h.modal = std::move(filter);
}

void setPresentHook(std::function<void()> hook) {
  Hooks& h = hooks();
  std::lock_guard lk(h.mutex);
  h.present = std::move(hook);
}

Desktop desktop() {
  Hooks& h = hooks();
  {
    std::lock_guard lk(h.mutex);
    if (h.desktopOverridden) return h.desktop;
  }
  Desktop d;
  if (sys::launch().headless || !g_videoUp.load()) {
    d.bounds = d.workArea = Rect{0, 0, 1024, 768};
    return d;
  }
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
    int bpp = SDL_BITSPERPIXEL(mode.format);
    d.bitsPerPixel = bpp <= 16 ? 16 : 32;  // 24-bit formats are 32-bit pixels
    d.refreshHz = mode.refresh_rate > 0 ? mode.refresh_rate : 60;
    d.bounds = Rect{0, 0, mode.w, mode.h};
  }
  SDL_Rect r;
  if (SDL_GetDisplayUsableBounds(0, &r) == 0) d.workArea = Rect{r.x, r.y, r.x + r.w, r.y + r.h};
  else d.workArea = d.bounds;
  return d;
}

void overrideDesktop(const Desktop* d) {
  Hooks& h = hooks();
  std::lock_guard lk(h.mutex);
  h.desktopOverridden = d != nullptr;
  if (d) h.desktop = *d;
}

const FrameMetrics& frameMetrics() { return hooks().metrics; }
void setFrameMetrics(const FrameMetrics& m) { hooks().metrics = m; }

bool cursorOnScreen(int& x, int& y) {
  if (!g_videoUp.load()) return false;
  SDL_GetGlobalMouseState(&x, &y);
  return true;
}

ShowMode showModeFromCommand(int showCommand) {
  switch (showCommand) {
    case sw::Hide: return ShowMode::Hidden;
    case sw::Maximized: return ShowMode::Maximized;
    case 2:
    case 6:
    case sw::Minimized: return ShowMode::Minimized;
    default: return ShowMode::Normal;
  }
}

MainWindow::~MainWindow() { discard(); }

void MainWindow::discard() {
  {
    Hooks& h = hooks();
    std::lock_guard lk(h.mutex);
    std::erase(h.windows, this);
  }
  if (token_) unregisterWindow(token_);
  token_ = 0;
  if (window_ && g_videoUp.load()) {
    Presenter::instance().detachWindow();
    input::stopKeyReader(window_);
    destroyWindow(window_);
  }
  window_ = nullptr;
  shown_ = false;
  active_ = false;
}

bool MainWindow::create(int clientW, int clientH, int x, int y, WindowProc proc) {
  if (!g_videoUp.load() || token_) return false;
  // Resizable, so that a window manager asked to maximise it or take it full screen
  // resizes the client area itself; the presenter centres and scales the picture in it
  // (a fixed size would leave the picture in a corner of a black screen).
  window_ = createRenderableWindow("", x, y, clientW, clientH, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (!window_) {
    std::fprintf(stderr, "video: %s\n", SDL_GetError());
    return false;
  }
  // Text input stays off until an edit box has the focus: an input method would
  // otherwise take the game's keys.
  SDL_StopTextInput();
  token_ = registerWindow(std::move(proc));
  {
    Hooks& h = hooks();
    std::lock_guard lk(h.mutex);
    h.windows.push_back(this);
  }
  followKeys();
  send(token_, Msg{wm::Create, 0, 0});
  return true;
}

void MainWindow::show(ShowMode mode) {
  if (!window_) return;
  switch (mode) {
    // clang-format off
    case ShowMode::Hidden: SDL_HideWindow(window_); shown_ = false; return;
    case ShowMode::Maximized: SDL_ShowWindow(window_); SDL_MaximizeWindow(window_); break;
    case ShowMode::Minimized: SDL_ShowWindow(window_); SDL_MinimizeWindow(window_); break;
    // clang-format on
    case ShowMode::FullScreen:
      SDL_ShowWindow(window_);
      SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
      break;
    case ShowMode::Normal:
      SDL_ShowWindow(window_);
      SDL_RaiseWindow(window_);
      break;
  }
  shown_ = true;
  // No focus events come without a display (or a window manager): showing activates.
  const sys::LaunchParams& lp = sys::launch();
  if ((lp.headless || lp.assumeActive) && mode != ShowMode::Minimized) setActive(true);
}

void MainWindow::setTitle(std::string_view cp932) {
  if (window_) SDL_SetWindowTitle(window_, cp932::toUtf8(cp932).c_str());
}

void MainWindow::moveTo(int clientX, int clientY) {
  if (window_) SDL_SetWindowPosition(window_, clientX, clientY);
}

void MainWindow::resize(int clientW, int clientH) {
  if (window_ && clientW > 0 && clientH > 0) SDL_SetWindowSize(window_, clientW, clientH);
}

Rect MainWindow::clientRectOnScreen() const {
  Rect r;
  if (!window_) return r;
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  SDL_GetWindowSize(window_, &w, &h);
  return Rect{x, y, x + w, y + h};
}

void MainWindow::destroy() {
  if (!token_) return;
  WindowToken t = token_;
  send(t, Msg{wm::Destroy, 0, 0});
  unregisterWindow(t);
  {
    Hooks& h = hooks();
    std::lock_guard lk(h.mutex);
    std::erase(h.windows, this);
  }
  token_ = 0;
  if (window_) {
    Presenter::instance().detachWindow();
    input::stopKeyReader(window_);
    destroyWindow(window_);
  }
  window_ = nullptr;
  shown_ = false;
  active_ = false;
}

MainWindow* MainWindow::primary() {
  Hooks& h = hooks();
  std::lock_guard lk(h.mutex);
  return h.windows.empty() ? nullptr : h.windows.front();
}

void MainWindow::setActive(bool on) {
  if (!token_ || active_ == on) return;
  active_ = on;
  send(token_, Msg{wm::ActivateApp, on ? 1u : 0u, 0});
}

void MainWindow::presentPending() {
  if (!window_) return;
  Presenter::instance().presentPending(window_);
  followKeys();
}

void MainWindow::repaintFrame() {
  if (window_) Presenter::instance().repaint(window_);
}

void MainWindow::prepareRenderer() {
  if (!window_) return;
  Presenter::instance().attachWindow(window_);
  followKeys();
}

// The first main window's keys come from the key reader where there is one. A renderer
// may have made the window anew, under another window-system id: the reader follows it.
void MainWindow::followKeys() {
  if (window_ && primary() == this) input::followKeyWindow(window_);
}

}  // namespace plat
