#pragma once
// End-to-end test support: a private Xvfb server, the real game process
// running on it, and the few X requests a player's actions come down to
// (keys through XTest, a window manager's close request, a screenshot).

#include <X11/Xlib.h>
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "child_processes.h"

namespace terrivox::e2e {

// Tag: the display named by $DISPLAY, which someone else runs.
struct CurrentDisplay {};

// Every connection's X errors are reported by a handler of this file's, not
// Xlib's default one, which ends the process: a window that is gone when a
// request names it (BadWindow, BadDrawable) is an ordinary answer, the
// request's call failing as for any window that is not there; any other
// error is named on standard error and the call fails.
class XServer {
 public:
  // Connects to the display in $DISPLAY instead of starting one.
  explicit XServer(CurrentDisplay);
  // Starts Xvfb on a free display with one screen of the given size, and
  // further Xvfb arguments (for example "-extension", "GLX").
  explicit XServer(int width = 1280, int height = 1024, const std::vector<std::string>& arguments = {});
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool ok() const { return display_ != nullptr; }
  Display* display() const { return display_; }
  const std::string& name() const { return name_; }
  // The Xvfb process, or -1 for a display someone else runs.
  pid_t serverPid() const { return server_; }

  // The first mapped window with this title, at any depth (a window manager
  // puts the program's window inside a frame of its own); 0 while there is none.
  Window FindWindow(const std::string& title);
  // Waits until such a window is mapped; 0 after the timeout.
  Window WaitForWindow(const std::string& title, int timeoutMs);

  struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
  };
  std::optional<Geometry> WindowGeometry(Window window);
  // Where the window's inside begins on the screen (past any border).
  void WindowOrigin(Window window, int* x, int* y);
  // Waits until the window has the size; false after the timeout.
  bool WaitForWindowSize(Window window, int width, int height, int timeoutMs);

  // The whole screen as 0xRRGGBB pixels, row-major.
  std::vector<std::uint32_t> Screenshot(int* width, int* height);

  // Opens a plain window of this client's, titled, and waits until it is
  // mapped; 0 after the timeout.
  Window OpenWindow(const std::string& title, int x, int y, int width, int height);

  // The window that has the keyboard focus (PointerRoot, 1, without a
  // window manager).
  Window FocusedWindow();
  // Waits until the window has the keyboard focus; false after the timeout.
  bool WaitForFocus(Window window, int timeoutMs);

  // Waits until a popup (a mapped override-redirect window on the screen,
  // such as a window manager's window list) is shown, or none is; false
  // after the timeout.
  bool WaitForPopup(bool shown, int timeoutMs);

  // Asks the window manager to activate the window (raise and focus it), as
  // a pager does (_NET_ACTIVE_WINDOW).
  void ActivateWindow(Window window);

  void MovePointer(int x, int y);
  // A click of the first mouse button at the point.
  void Click(int x, int y);
  // Presses and releases a key by its keysym, with modifiers held around it.
  void TapKey(KeySym key, const std::vector<KeySym>& modifiers = {});
  void PressKeycode(unsigned keycode, bool down);
  // A window manager's close request (WM_PROTOCOLS / WM_DELETE_WINDOW).
  void SendCloseRequest(Window window);

  // Whether the lock that the key (Num_Lock, Caps_Lock) toggles is on.
  bool LockOn(KeySym lockKey);
  // The key code's symbol at a shift level of the first group.
  KeySym KeycodeSymbol(unsigned keycode, int level);

 private:
  pid_t server_ = -1;
  Display* display_ = nullptr;
  std::string name_;
};

// Openbox, a window manager from Debian, managing the server's screen with
// its stock configuration.
class WindowManager {
 public:
  // Starts it and waits until it has taken the screen over.
  explicit WindowManager(XServer& server);
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  bool ok() const { return ready_; }

 private:
  pid_t pid_ = -1;
  bool ready_ = false;
};

// How a game process is started besides its executable and display.
struct GameStart {
  std::vector<std::string> arguments;
  // Environment changes ("NAME=VALUE", or "NAME" to remove one).
  std::vector<std::string> environment;
  // Standard output to ReadLine (else thrown away).
  bool captureOutput = false;
  // Standard error to ErrorOutput (else the test's own).
  bool captureErrors = false;
};

class GameProcess {
 public:
  // Starts the executable on the server's display, with a silent audio
  // device and a scratch folder of its own as $XDG_STATE_HOME (the
  // recordings of its games go there and with the process object, unless
  // the start names another); with `captureOutput` its standard output
  // comes to ReadLine, otherwise it is thrown away (its standard error stays
  // the test's).
  GameProcess(const std::string& executable, const XServer& server, bool captureOutput = false);
  GameProcess(const std::string& executable, const XServer& server, const GameStart& start);
  // The same with arguments after the program's name.
  GameProcess(const std::string& executable, const std::vector<std::string>& arguments, const XServer& server,
              bool captureOutput = false);
  ~GameProcess();
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  pid_t pid() const { return pid_; }
  // The exit status once the process has ended within the timeout.
  std::optional<int> WaitForExit(int timeoutMs);
  bool Running();

  // The next line of the captured output, without its line break; nothing
  // when no whole line came within the timeout or the output has ended.
  std::optional<std::string> ReadLine(int timeoutMs);
  // The standard error written so far, with GameStart::captureErrors.
  std::string ErrorOutput() const;
  // The scratch folder: $XDG_STATE_HOME unless the start named another.
  const std::string& scratch() const { return scratch_; }

 private:
  std::string scratch_;
  pid_t pid_ = -1;
  std::optional<int> status_;
  int output_ = -1;      // read end of the output pipe
  std::string pending_;  // output read but not yet returned as lines
};

// Milliseconds on a monotonic clock, for measuring how long an ending takes.
std::int64_t NowMs();

// A run of a program to its end, its standard error captured.
struct FinishedRun {
  std::optional<int> status;  // nothing when it did not end within the timeout (it is killed)
  std::string errorOutput;
};
FinishedRun RunToExit(const std::string& executable, const std::vector<std::string>& environmentChanges,
                      int timeoutMs);

}  // namespace terrivox::e2e
