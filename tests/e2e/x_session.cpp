/*
 * Starts and drives the pieces of an end-to-end run: a private Xvfb whose display number arrives
 * through a pipe, openbox on that display, and the game with its own environment and optional
 * output pipe. XServer keeps one Xlib connection and answers every query, screenshot and faked
 * input through it, so a WindowManager or GameProcess needs the XServer built first, since both
 * take its name or connection. GameProcess reads the game's standard output without blocking and
 * gathers it into lines, while RunToExit collects another program's standard error until the pipe
 * ends. Each class stops the child it started in its destructor.
 */
#include "x_session.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace terrivox::e2e {

std::int64_t NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Whole seconds become milliseconds and nanoseconds are cut down to them: 3 s and 250'000'000 ns
  // give 3250.
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

namespace {

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// WM_NAME of any 8-bit type: a message box's is UTF8_STRING, which
// XFetchName does not return.
std::string WindowTitle(Display* display, Window window) {
  XTextProperty name{};
  std::string title;
  // Only an 8-bit property becomes the title; nitems is then its length in bytes, and any other
  // format leaves the title empty.
  if (XGetWMName(display, window, &name) && name.value != nullptr) {
    if (name.format == 8) title.assign(reinterpret_cast<const char*>(name.value), name.nitems);
    XFree(name.value);
  }
  return title;
}

// A server or window manager that ignores SIGTERM this long is killed, so
// that it cannot hang the test.
constexpr int kTerminateGraceMs = 10'000;

int ReportXError(Display* display, XErrorEvent* error) {
  // Returning 0 lets the failed request's call simply fail; vanished windows are expected while
  // walking the tree, so they are not reported.
  if (error->error_code == BadWindow || error->error_code == BadDrawable) return 0;
  char text[256] = {};
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "X error: %s (request %d, minor %d, resource 0x%lx)\n", text, error->request_code,
               error->minor_code, error->resourceid);
  return 0;
}

}  // namespace

XServer::XServer(int width, int height, const std::vector<std::string>& arguments) {
  // Installed before any connection opens, so no X error on any connection ever reaches Xlib's
  // default handler.
  XSetErrorHandler(ReportXError);
  // The write end goes to the server; the read end stays here.
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return;
  // Only the write end may reach Xvfb, whose number is passed on its command line; the read end is
  // marked close-on-exec so it stays here.
  fcntl(pipeFds[0], F_SETFD, FD_CLOEXEC);
  // For example 1280 and 1024 give "1280x1024x24", a 24-bit screen.
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  const std::string fd = std::to_string(pipeFds[1]);
  // -displayfd lets Xvfb choose a free display and write its number to that descriptor; -noreset
  // keeps it from resetting when its last client leaves.
  std::vector<const char*> argv = {"Xvfb",         "-displayfd", fd.c_str(), "-screen", "0",
                                   screen.c_str(), "-nolisten",  "tcp",      "-noreset"};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);
  // Nothing of the caller's output: a server left running would hold a
  // pipe that the caller's caller reads to its end.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  server_ = Spawn(argv.data(), {}, &actions);
  posix_spawn_file_actions_destroy(&actions);
  // Without this copy of the write end, a read would see the end of the pipe as soon as Xvfb dies
  // instead of waiting for the timeout.
  close(pipeFds[1]);
  if (server_ <= 0) {
    close(pipeFds[0]);
    return;
  }
  // The server writes its display number once it listens: 10 s at most.
  char buffer[32] = {};
  std::size_t got = 0;
  const std::int64_t deadline = NowMs() + 10'000;
  // One byte at a time up to the line break, keeping a byte for the terminator: "99\n" leaves got
  // at 2 and the name ":99".
  while (got < sizeof(buffer) - 1) {
    const std::int64_t left = deadline - NowMs();
    pollfd wait{pipeFds[0], POLLIN, 0};
    // A timeout or a failed poll clears what was read, so no display name is set and ok() stays
    // false.
    if (left <= 0 || poll(&wait, 1, static_cast<int>(left)) <= 0) {
      std::fprintf(stderr, "timed out waiting for Xvfb's display number\n");
      got = 0;
      break;
    }
    const ssize_t n = read(pipeFds[0], buffer + got, 1);
    // An ended or failed read keeps the digits read so far as the number.
    if (n <= 0 || buffer[got] == '\n') break;
    ++got;
  }
  close(pipeFds[0]);
  buffer[got] = '\0';
  if (got == 0) return;
  name_ = std::string(":") + buffer;
  // Up to 100 attempts 50 ms apart, about 5 s, before ok() is left false.
  for (int attempt = 0; attempt < 100 && display_ == nullptr; ++attempt) {
    display_ = XOpenDisplay(name_.c_str());
    if (display_ == nullptr) SleepMs(50);
  }
}

// server_ stays -1, as serverPid reports for a display that is not started here.
XServer::XServer(CurrentDisplay) {
  XSetErrorHandler(ReportXError);
  display_ = XOpenDisplay(nullptr);
  if (display_ != nullptr) name_ = DisplayString(display_);
}

XServer::~XServer() {
  // The connection closes before the server is stopped.
  if (display_ != nullptr) XCloseDisplay(display_);
  StopChild(server_, kTerminateGraceMs);
}

Window XServer::FindWindow(const std::string& title) {
  // Depth first from the root; only mapped windows and their children.
  std::vector<Window> pending{DefaultRootWindow(display_)};
  while (!pending.empty()) {
    const Window window = pending.back();
    pending.pop_back();
    Window rootReturn, parent;
    Window* children = nullptr;
    unsigned count = 0;
    // A window destroyed since it was pushed fails here and is skipped, its error passing quietly
    // through ReportXError.
    if (!XQueryTree(display_, window, &rootReturn, &parent, &children, &count)) continue;
    for (unsigned index = 0; index < count; ++index) {
      XWindowAttributes attributes;
      // IsViewable needs every ancestor mapped, so an unmapped window's whole subtree is skipped
      // too.
      if (!XGetWindowAttributes(display_, children[index], &attributes) || attributes.map_state != IsViewable) {
        continue;
      }
      // A matching window is returned without its children being searched.
      if (WindowTitle(display_, children[index]) == title) {
        const Window found = children[index];
        XFree(children);
        return found;
      }
      pending.push_back(children[index]);
    }
    if (children != nullptr) XFree(children);
  }
  return 0;
}

Window XServer::WaitForWindow(const std::string& title, int timeoutMs) {
  const std::int64_t deadline = NowMs() + timeoutMs;
  while (NowMs() < deadline) {
    if (Window window = FindWindow(title)) return window;
    SleepMs(20);
  }
  return 0;
}

std::optional<XServer::Geometry> XServer::WindowGeometry(Window window) {
  XWindowAttributes attributes;
  // x and y are relative to the parent, which under a window manager is its frame; WindowOrigin
  // gives the screen position.
  if (!XGetWindowAttributes(display_, window, &attributes)) return std::nullopt;
  return Geometry{attributes.x, attributes.y, attributes.width, attributes.height};
}

void XServer::WindowOrigin(Window window, int* x, int* y) {
  Window child;
  *x = *y = 0;
  // The window's corner in root coordinates; the zeros set just before are what a caller sees if
  // the call leaves them untouched.
  XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, x, y, &child);
}

bool XServer::WaitForWindowSize(Window window, int width, int height, int timeoutMs) {
  const std::int64_t deadline = NowMs() + timeoutMs;
  while (NowMs() < deadline) {
    const auto geometry = WindowGeometry(window);
    if (geometry && geometry->width == width && geometry->height == height) return true;
    SleepMs(20);
  }
  return false;
}

std::vector<std::uint32_t> XServer::Screenshot(int* width, int* height) {
  Window root = DefaultRootWindow(display_);
  XWindowAttributes attributes;
  // The root window's size is the screen's, and becomes the screenshot's width and height.
  XGetWindowAttributes(display_, root, &attributes);
  *width = attributes.width;
  *height = attributes.height;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(*width) * *height);
  XImage* image = XGetImage(display_, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (image == nullptr) return {};
  for (int y = 0; y < *height; ++y) {
    for (int x = 0; x < *width; ++x) {
      // Masking to the low 24 bits drops anything above the colour, so pixels compare equal to
      // 0xRRGGBB constants.
      pixels[static_cast<std::size_t>(y) * *width + x] =
          static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
    }
  }
  XDestroyImage(image);
  return pixels;
}

Window XServer::OpenWindow(const std::string& title, int x, int y, int width, int height) {
  const int screen = DefaultScreen(display_);
  const Window window = XCreateSimpleWindow(display_, DefaultRootWindow(display_), x, y, width, height, 0,
                                            BlackPixel(display_, screen), WhitePixel(display_, screen));
  XStoreName(display_, window, title.c_str());
  // Where it was asked for, also under a window manager.
  XSizeHints hints{};
  // User-specified position and size, which window managers keep rather than placing the window
  // themselves.
  hints.flags = USPosition | USSize;
  hints.x = x;
  hints.y = y;
  hints.width = width;
  hints.height = height;
  XSetWMNormalHints(display_, window, &hints);
  XMapRaised(display_, window);
  // Flushes the creation and mapping to the server before polling; a different window found first
  // under the same title makes the result 0.
  XSync(display_, False);
  return WaitForWindow(title, 10'000) == window ? window : 0;
}

Window XServer::FocusedWindow() {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display_, &focus, &revert);
  return focus;
}

bool XServer::WaitForFocus(Window window, int timeoutMs) {
  const std::int64_t deadline = NowMs() + timeoutMs;
  // Without a window manager this can be PointerRoot, so waiting for the program's window then
  // lasts until the timeout.
  while (FocusedWindow() != window) {
    if (NowMs() >= deadline) return false;
    SleepMs(10);
  }
  return true;
}

bool XServer::WaitForPopup(bool shown, int timeoutMs) {
  const std::int64_t deadline = NowMs() + timeoutMs;
  while (true) {
    bool popup = false;
    Window rootReturn, parent;
    Window* children = nullptr;
    unsigned count = 0;
    // Only the root's direct children are checked: override-redirect windows are not reparented
    // into frames.
    if (XQueryTree(display_, DefaultRootWindow(display_), &rootReturn, &parent, &children, &count)) {
      for (unsigned index = 0; index < count && !popup; ++index) {
        XWindowAttributes attributes;
        // Not a window manager's hidden helper windows: 1 × 1 and off the screen.
        popup = XGetWindowAttributes(display_, children[index], &attributes) && attributes.override_redirect &&
                attributes.map_state == IsViewable && attributes.x + attributes.width > 0 &&
                attributes.y + attributes.height > 0 && attributes.width * attributes.height > 1;
      }
      if (children != nullptr) XFree(children);
    }
    // With shown false this returns as soon as no qualifying window is on the screen.
    if (popup == shown) return true;
    if (NowMs() >= deadline) return false;
    SleepMs(10);
  }
}

namespace {

// A client message about the window, sent to a window (with the event mask
// that reaches its listeners).
void SendClientMessage(Display* display, Window to, Window about, const char* type, long first, long mask) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = about;
  event.xclient.message_type = XInternAtom(display, type, False);
  // Format 32 carries the data as longs; l[1] is the timestamp, CurrentTime.
  event.xclient.format = 32;
  event.xclient.data.l[0] = first;
  event.xclient.data.l[1] = CurrentTime;
  // With propagate false and an empty mask, X delivers the event to the client that created the
  // target window; with substructure masks on the root it reaches the window manager.
  XSendEvent(display, to, False, mask, &event);
  XSync(display, False);
}

}  // namespace

void XServer::ActivateWindow(Window window) {
  // Source 2, a pager: always honoured.
  SendClientMessage(display_, DefaultRootWindow(display_), window, "_NET_ACTIVE_WINDOW", 2,
                    SubstructureRedirectMask | SubstructureNotifyMask);
}

void XServer::Click(int x, int y) {
  MovePointer(x, y);
  // Button 1 is held 30 ms between press and release, each flushed so the two events stay apart.
  XTestFakeButtonEvent(display_, 1, True, CurrentTime);
  XSync(display_, False);
  SleepMs(30);
  XTestFakeButtonEvent(display_, 1, False, CurrentTime);
  XSync(display_, False);
}

void XServer::MovePointer(int x, int y) {
  XTestFakeMotionEvent(display_, 0, x, y, CurrentTime);
  XSync(display_, False);
}

void XServer::PressKeycode(unsigned keycode, bool down) {
  XTestFakeKeyEvent(display_, keycode, down ? True : False, CurrentTime);
  XSync(display_, False);
}

void XServer::TapKey(KeySym key, const std::vector<KeySym>& modifiers) {
  // Modifiers go down in the given order and come up in reverse, around the key itself.
  for (KeySym modifier : modifiers) PressKeycode(XKeysymToKeycode(display_, modifier), true);
  const unsigned code = XKeysymToKeycode(display_, key);
  PressKeycode(code, true);
  SleepMs(30);
  PressKeycode(code, false);
  for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) {
    PressKeycode(XKeysymToKeycode(display_, *it), false);
  }
}

void XServer::SendCloseRequest(Window window) {
  // The protocol atom travels in data.l[0] of a WM_PROTOCOLS message sent to the window's own
  // client.
  SendClientMessage(display_, window, window, "WM_PROTOCOLS",
                    static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False)), NoEventMask);
}

bool XServer::LockOn(KeySym lockKey) {
  XkbStateRec state;
  if (XkbGetState(display_, XkbUseCoreKbd, &state) != Success) return false;
  const unsigned mask = XkbKeysymToModifiers(display_, lockKey);
  // A keysym bound to no modifier gives mask 0 and so false.
  return mask != 0 && (state.locked_mods & mask) == mask;
}

KeySym XServer::KeycodeSymbol(unsigned keycode, int level) {
  // Group 0 is the first group.
  return XkbKeycodeToKeysym(display_, static_cast<KeyCode>(keycode), 0, level);
}

WindowManager::WindowManager(XServer& server) {
  if (!server.ok()) return;
  // The stock configuration, whatever the user's own says; no session manager.
  const char* argv[] = {"openbox", "--config-file", "/etc/xdg/openbox/rc.xml", "--sm-disable", nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // The only environment change is DISPLAY, pointing it at this server.
  pid_ = Spawn(argv, {"DISPLAY=" + server.name()}, &actions);
  posix_spawn_file_actions_destroy(&actions);
  if (pid_ <= 0) return;
  // Managing: the root names the manager's check window, which names it back.
  Display* display = server.display();
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  const std::int64_t deadline = NowMs() + 10'000;
  // Polls the root's _NET_SUPPORTING_WM_CHECK every 20 ms for up to 10 s; only the root side is
  // read.
  while (!ready_ && NowMs() < deadline) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format,
                           &count, &after, &data) == Success &&
        data != nullptr) {
      // Ready once the property holds exactly one window ID.
      ready_ = count == 1;
      XFree(data);
    }
    if (!ready_) SleepMs(20);
  }
}

WindowManager::~WindowManager() { StopChild(pid_, kTerminateGraceMs); }

namespace {

// Builds the GameStart for the bool constructor to delegate to.
GameStart WithOutput(bool captureOutput) {
  GameStart start;
  start.captureOutput = captureOutput;
  return start;
}

}  // namespace

GameProcess::GameProcess(const std::string& executable, const XServer& server, bool captureOutput)
    : GameProcess(executable, server, WithOutput(captureOutput)) {}

GameProcess::GameProcess(const std::string& executable, const std::vector<std::string>& arguments,
                         const XServer& server, bool captureOutput)
    : GameProcess(
          executable, server,
          GameStart{
              .arguments = arguments, .environment = {}, .captureOutput = captureOutput, .captureErrors = false}) {
}

GameProcess::GameProcess(const std::string& executable, const XServer& server, const GameStart& start) {
  // mkdtemp fills in the X's in place; on failure scratch_ stays empty, so no XDG_STATE_HOME is
  // set and standard error is not captured.
  char scratch[] = "/tmp/terrivox-e2e-game-XXXXXX";
  if (mkdtemp(scratch) != nullptr) scratch_ = scratch;
  std::vector<const char*> argv{executable.c_str()};
  for (const std::string& argument : start.arguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);
  // ALSOFT_DRIVERS=null selects OpenAL Soft's null backend, the silent audio device.
  std::vector<std::string> environment{"DISPLAY=" + server.name(), "ALSOFT_DRIVERS=null"};
  const bool stateGiven =
      std::any_of(start.environment.begin(), start.environment.end(), [](const std::string& change) {
        // Either a removal ("XDG_STATE_HOME") or an assignment; rfind at position 0 is a prefix
        // test.
        return change == "XDG_STATE_HOME" || change.rfind("XDG_STATE_HOME=", 0) == 0;
      });
  if (!stateGiven && !scratch_.empty()) environment.push_back("XDG_STATE_HOME=" + scratch_);
  // The caller's changes come after the defaults.
  environment.insert(environment.end(), start.environment.begin(), start.environment.end());
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (start.captureErrors && !scratch_.empty()) {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (scratch_ + "/standard-error").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  int pipeFds[2] = {-1, -1};
  // If the pipe cannot be made, output is thrown away and output_ stays -1, so ReadLine returns
  // nothing at once.
  if (start.captureOutput && pipe2(pipeFds, O_CLOEXEC) == 0) {
    // dup2 leaves the child's copy open across exec; both originals close.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    output_ = pipeFds[0];
  } else {
    // Its lines (a probe's reports) mean nothing in the test's output.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  pid_ = Spawn(argv.data(), environment, &actions);
  posix_spawn_file_actions_destroy(&actions);
  // Closing this end lets ReadLine see the end of output once the game and any descendants holding
  // it close theirs.
  if (pipeFds[1] >= 0) close(pipeFds[1]);
  // Non-blocking, so a read with nothing waiting fails with EAGAIN and ReadLine can poll for what
  // is left of its timeout.
  if (output_ >= 0) fcntl(output_, F_SETFL, fcntl(output_, F_GETFL) | O_NONBLOCK);
}

GameProcess::~GameProcess() {
  // A status means the child has already been waited for; otherwise it is stopped with no grace
  // period.
  if (!status_) StopChild(pid_, 0);
  if (output_ >= 0) close(output_);
  if (!scratch_.empty()) {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing inside a destructor.
    std::filesystem::remove_all(scratch_, ignored);
  }
}

std::string GameProcess::ErrorOutput() const {
  // A missing file reads as an empty string.
  std::ifstream file(scratch_ + "/standard-error", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::optional<std::string> GameProcess::ReadLine(int timeoutMs) {
  const std::int64_t deadline = NowMs() + timeoutMs;
  while (true) {
    // Buffered lines are returned before anything more is read: pending "a\nb" gives "a" and keeps
    // "b".
    const std::size_t end = pending_.find('\n');
    if (end != std::string::npos) {
      std::string line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      return line;
    }
    if (output_ < 0) return std::nullopt;
    char buffer[4096];
    const ssize_t got = read(output_, buffer, sizeof buffer);
    if (got > 0) {
      pending_.append(buffer, static_cast<std::size_t>(got));
      continue;
    }
    // A last line without a break stays in pending_ and is never returned.
    if (got == 0) return std::nullopt;  // the output has ended
    if (errno != EAGAIN && errno != EINTR) return std::nullopt;
    const std::int64_t left = deadline - NowMs();
    if (left <= 0) return std::nullopt;
    pollfd wait{output_, POLLIN, 0};
    // The poll result is not checked: the loop reads again and rechecks the deadline.
    poll(&wait, 1, static_cast<int>(left));
  }
}

std::optional<int> GameProcess::WaitForExit(int timeoutMs) {
  // The status is cached, so later calls return it without waiting on the child again.
  if (!status_ && pid_ > 0) status_ = WaitForChild(pid_, timeoutMs);
  return status_;
}

// A zero timeout makes this a check that does not wait.
bool GameProcess::Running() { return pid_ > 0 && !WaitForExit(0); }

FinishedRun RunToExit(const std::string& executable, const std::vector<std::string>& environmentChanges,
                      int timeoutMs) {
  FinishedRun run;
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard error goes to the pipe and standard output is thrown away; the program gets no
  // arguments.
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const char* argv[] = {executable.c_str(), nullptr};
  const pid_t pid = Spawn(argv, environmentChanges, &actions);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  if (pid < 0) {
    close(pipeFds[0]);
    return run;
  }
  // Read until the output ends (the process and any child holding it are gone).
  const std::int64_t deadline = NowMs() + timeoutMs;
  bool ended = false;
  while (!ended) {
    const std::int64_t left = deadline - NowMs();
    if (left <= 0) break;
    pollfd wait{pipeFds[0], POLLIN, 0};
    // A poll timeout or error goes back to the deadline check, which ends the loop.
    if (poll(&wait, 1, static_cast<int>(left)) <= 0) continue;
    char buffer[4096];
    const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
    if (got > 0) {
      run.errorOutput.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      ended = true;
    }
  }
  close(pipeFds[0]);
  // The child is waited for only for what remains of the deadline, at least 0 ms.
  if (ended) run.status = WaitForChild(pid, static_cast<int>(std::max<std::int64_t>(0, deadline - NowMs())));
  // A child not reaped in time is stopped at once, and status stays empty.
  if (!run.status) StopChild(pid, 0);
  return run;
}

}  // namespace terrivox::e2e
