#pragma once
// Support for the scripts that put the real program under stress on a
// private X server: starting it with its standard error kept in a file,
// waiting for its end with a deadline, looking for sanitizer reports, the
// page the window shows (one sample at the centre of each page pixel), the
// pages the headless machine shows for the same keys, and reading the
// running program's own memory (its key queue, pause bit and game state)
// through /proc, without any help from the program.

#include <X11/Xlib.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "../x_session.h"

namespace terrivox::stress {

// A page as shown: 0xRRGGBB per page pixel, row-major, 320 × 200.
using PageColours = std::vector<std::uint32_t>;
constexpr int kPageWidth = 320;
constexpr int kPageHeight = 200;

// The program started on the display, silent, its standard output thrown
// away and its standard error written to `errorFile`.
class Program {
 public:
  Program(const std::string& executable, const std::string& displayName, const std::string& errorFile);
  ~Program();  // kills a program still running
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  pid_t pid() const { return pid_; }
  bool Started() const { return pid_ > 0; }
  // Polls every millisecond; the exit status once the program has ended
  // within the timeout (a signal's death counts as 128 + the signal).
  std::optional<int> WaitForExit(int timeoutMs);
  bool Running();
  // Its standard error so far.
  std::string ErrorOutput() const;
  // A field of /proc/PID/status in KiB (VmRSS: resident memory; RssAnon,
  // RssFile: its anonymous and file-backed parts); -1 when unreadable.
  long StatusKiB(const std::string& field = "VmRSS") const;

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
  std::string errorFile_;
  std::string stateFolder_;  // its $XDG_STATE_HOME, where its games are recorded
};

// The first line of a sanitizer's report in the text, or empty.
std::string SanitizerReport(const std::string& errorOutput);

// A window with the title among the root's children (only a mapped one
// when `mappedOnly`); 0 if none.
Window FindTopLevelWindow(Display* display, const std::string& title, bool mappedOnly);

// Switches Num Lock on (X key code 77 in Xvfb's map); false if it stays off.
bool NumLockOn(e2e::XServer& server);

// Presses and releases a key at once (no hold), with Shift around it when
// `shifted`; flushed, not synchronised.
void QuickTap(Display* display, KeySym key, bool shifted = false);

// The page the full-screen window shows with square pixels: each page
// pixel's colour sampled at its centre. Empty when the screen cannot be read.
PageColours PageOnScreen(e2e::XServer& server, Window window);
// Polls until the window shows one of the pages; its index, or -1 after the timeout.
int WaitForPages(e2e::XServer& server, Window window, const std::vector<const PageColours*>& pages, int timeoutMs);
// Polls until two screens 60 ms apart are the same; false after the timeout.
bool WaitForSteadyPage(e2e::XServer& server, Window window, int timeoutMs);

// Pixels of a colour inside the battle field.
int FieldPixels(const PageColours& page, std::uint32_t colour);
constexpr std::uint32_t kGreen = 0x00AA00;
constexpr std::uint32_t kRed = 0xAA0000;

// The headless machine's visible page in its palette's colours; empty unless
// it is a 320 × 200 page.
PageColours VisiblePageColours();

// The headless machine's pages for the same keys as the real window gets.
struct HeadlessPages {
  PageColours title;
  std::vector<PageColours> instructions;  // pages 1 to 5
  // [0] Green moves first, [1] Red.
  PageColours board[2];
  // After the side has drawn kOutlineKeys: a closed square, the pen up, the
  // cursor inside; and after "p" on that.
  PageColours outlined[2];
  PageColours painted[2];
  std::string problem;  // set when a replay did not go as the scripts need
};
// The outline: pen down, 6 steps right, down, left and up, pen up, two steps
// down-right into the square (keypad digits with Num Lock on).
extern const char kOutlineKeys[];
HeadlessPages ReplayOnHeadlessMachine();
// The keypad key for a digit of kOutlineKeys, the space bar for ' '.
KeySym KeyFor(char key);

// Reads the running program's memory through /proc/PID/mem: symbols are
// looked up with nm in the executable and placed by the load address in
// /proc/PID/maps.
class ProgramMemory {
 public:
  ProgramMemory(const std::string& executable, pid_t pid);
  ~ProgramMemory();
  ProgramMemory(const ProgramMemory&) = delete;
  ProgramMemory& operator=(const ProgramMemory&) = delete;

  bool ok() const { return fd_ >= 0 && lowMemory_ != 0 && suspended_ != 0 && gameState_ != 0; }
  const std::string& problem() const { return problem_; }
  // Bytes of LowMemory from the offset on; false when unreadable.
  bool ReadLowMemory(std::size_t offset, void* into, std::size_t size) const;
  // Bit 0 of Suspended.
  std::optional<bool> Paused() const;
  // The game's turn number (a float in its state).
  std::optional<float> TurnNumber() const;
  // ProgramKeyWaits: odd while the program waits for a key with the queue
  // found empty, changed at every wait's start and end.
  std::optional<std::uint32_t> KeyWaits() const;

 private:
  bool Read(std::uint64_t address, void* into, std::size_t size) const;
  int fd_ = -1;
  std::uint64_t lowMemory_ = 0, suspended_ = 0, keyWaits_ = 0, gameState_ = 0;
  std::string problem_;
};

// Types a key as a player who watches the screen would: once the program
// waits for a key with its queue empty (an odd KeyWaits), and then waits
// until the program has read it. Keys typed ahead of a slow program could
// meet one of the game's flushes of typed-ahead keys and be lost. False,
// with the state it waited for in *problem, after the timeout.
bool TypeAtKeyWait(Display* display, const ProgramMemory& memory, KeySym key, int timeoutMs, std::string* problem);

// Key queue depth from its head and tail bytes (each even, 30 to 60); -1
// when either is out of that range.
int KeyQueueDepth(std::uint8_t head, std::uint8_t tail);

}  // namespace terrivox::stress
