// The runtime and game headers before X11's, whose macros (None, Bool) they would meet.
#include "display/presentation.h"
#include "display/viewport.h"
#include "frame/low_memory.h"
#include "frame/run_state.h"
#include "game/game_driver.h"
#include "game/game_state.h"
#include "screen/screen_image.h"
#include "sound/sound_table.h"
#include "stress_session.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace terrivox::stress {

namespace {

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

// Stdout goes to /dev/null and stderr to `errorFile`, truncated, so ErrorOutput and
// SanitizerReport see only this run. If mkdtemp fails, stateFolder_ stays empty, XDG_STATE_HOME is
// passed empty, and the destructor has nothing to remove.
Program::Program(const std::string& executable, const std::string& displayName, const std::string& errorFile)
    : errorFile_(errorFile) {
  const char* argv[] = {executable.c_str(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The recordings of its games go to a scratch folder, not the home folder.
  char scratch[] = "/tmp/terrivox-stress-state-XXXXXX";
  if (mkdtemp(scratch) != nullptr) stateFolder_ = scratch;
  // ALSOFT_DRIVERS=null selects OpenAL Soft's null backend, so the program plays no sound on the
  // test machine.
  pid_ = e2e::Spawn(argv, {"DISPLAY=" + displayName, "ALSOFT_DRIVERS=null", "XDG_STATE_HOME=" + stateFolder_},
                    &actions);
  posix_spawn_file_actions_destroy(&actions);
}

// The child is stopped only when no exit status has been recorded yet. The scratch folder is
// removed with errors ignored, so a failed removal cannot throw from the destructor.
Program::~Program() {
  if (!status_) e2e::StopChild(pid_, 0);
  if (!stateFolder_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(stateFolder_, ignored);
  }
}

// The status is cached: once a wait has seen the exit, later calls return it at once and never
// wait on the pid again. Without a started child (pid_ ≤ 0), this returns nullopt.
std::optional<int> Program::WaitForExit(int timeoutMs) {
  if (!status_ && pid_ > 0) status_ = e2e::WaitForChild(pid_, timeoutMs, 1);
  return status_;
}

// A zero timeout makes this a single poll, and a program seen to exit here has its status cached
// for WaitForExit.
bool Program::Running() { return pid_ > 0 && !WaitForExit(0); }

std::string Program::ErrorOutput() const { return ReadFile(errorFile_); }

// A matching line looks like "VmRSS:    12345 kB". std::stol skips the spaces and stops at " kB",
// giving 12345. A missing field or an unreadable file gives -1.
long Program::StatusKiB(const std::string& field) const {
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  }
  return -1;
}

// The marks are tried in list order, and the first one found in the text wins. The result is the
// whole line containing it: from just after the previous newline up to the next one. When the mark
// sits on the last line with no newline, the substr length runs past the end and takes the rest of
// the text.
std::string SanitizerReport(const std::string& errorOutput) {
  for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "WARNING: ThreadSanitizer",
                           "ThreadSanitizer:", "runtime error:", "UndefinedBehaviorSanitizer"}) {
    const std::size_t at = errorOutput.find(mark);
    if (at == std::string::npos) continue;
    const std::size_t begin = errorOutput.rfind('\n', at);
    const std::size_t from = begin == std::string::npos ? 0 : begin + 1;
    return errorOutput.substr(from, errorOutput.find('\n', at) - from);
  }
  return {};
}

// The children come from XQueryTree in stacking order, and the loop stops at the first match. Only
// format-8 names are compared as bytes, and every fetched name is freed whether or not it matched.
Window FindTopLevelWindow(Display* display, const std::string& title, bool mappedOnly) {
  Window rootReturn, parent;
  Window* children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &rootReturn, &parent, &children, &count)) return 0;
  for (unsigned index = 0; index < count && found == 0; ++index) {
    // WM_NAME of any 8-bit type: the message box's is UTF8_STRING, which
    // XFetchName does not return.
    XTextProperty name{};
    if (XGetWMName(display, children[index], &name) && name.value != nullptr) {
      if (name.format == 8 && title == std::string(reinterpret_cast<const char*>(name.value), name.nitems)) {
        XWindowAttributes attributes;
        if (!mappedOnly ||
            (XGetWindowAttributes(display, children[index], &attributes) && attributes.map_state == IsViewable)) {
          found = children[index];
        }
      }
      XFree(name.value);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

// The key is pressed only when the lock is off, so a Num Lock that is already on is not toggled
// off. The final LockOn re-reads the state rather than trusting the press.
bool NumLockOn(e2e::XServer& server) {
  constexpr unsigned kNumLockKeycode = 77;
  if (!server.LockOn(XK_Num_Lock)) {
    server.PressKeycode(kNumLockKeycode, true);
    server.PressKeycode(kNumLockKeycode, false);
  }
  return server.LockOn(XK_Num_Lock);
}

// Shift goes down before the key and up after it. All four events carry CurrentTime with no pause
// between them, and XFlush sends them without waiting for the server to process them.
void QuickTap(Display* display, KeySym key, bool shifted) {
  const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
  const KeyCode code = XKeysymToKeycode(display, key);
  if (shifted) XTestFakeKeyEvent(display, shift, True, CurrentTime);
  XTestFakeKeyEvent(display, code, True, CurrentTime);
  XTestFakeKeyEvent(display, code, False, CurrentTime);
  if (shifted) XTestFakeKeyEvent(display, shift, False, CurrentTime);
  XFlush(display);
}

// The viewport is rebuilt from the window's current size with the same ComputeViewport the program
// uses. Each page pixel is then read at the centre of the window rectangle it maps to, offset by
// the window's origin on the screen.
PageColours PageOnScreen(e2e::XServer& server, Window window) {
  const auto geometry = server.WindowGeometry(window);
  if (!geometry) return {};
  int originX = 0, originY = 0, width = 0, height = 0;
  server.WindowOrigin(window, &originX, &originY);
  const std::vector<std::uint32_t> screen = server.Screenshot(&width, &height);
  if (screen.empty()) return {};
  const Viewport viewport =
      ComputeViewport(kPageWidth, kPageHeight, geometry->width, geometry->height, kFullScreenSquarePixels, false);
  // Cells whose centre falls off the screenshot keep this fill instead of a screen colour.
  PageColours page(static_cast<std::size_t>(kPageWidth) * kPageHeight, 0xFFFFFFFF);
  for (int y = 0; y < kPageHeight; ++y) {
    for (int x = 0; x < kPageWidth; ++x) {
      const WindowRect cell = MapFrameRect(viewport, x, y, x, y);
      const int sx = originX + cell.left + cell.width / 2;
      const int sy = originY + cell.top + cell.height / 2;
      if (sx < 0 || sy < 0 || sx >= width || sy >= height) continue;
      page[static_cast<std::size_t>(y) * kPageWidth + x] = screen[static_cast<std::size_t>(sy) * width + sx];
    }
  }
  return page;
}

// Empty expected pages are skipped, so an empty screenshot never matches one. The page list is
// checked in order, and the lowest matching index is returned. The screen is read at least once
// even with a zero timeout.
int WaitForPages(e2e::XServer& server, Window window, const std::vector<const PageColours*>& pages,
                 int timeoutMs) {
  const std::int64_t deadline = e2e::NowMs() + timeoutMs;
  while (true) {
    const PageColours shown = PageOnScreen(server, window);
    for (std::size_t index = 0; index < pages.size(); ++index) {
      if (!pages[index]->empty() && shown == *pages[index]) return static_cast<int>(index);
    }
    if (e2e::NowMs() >= deadline) return -1;
    SleepMs(20);
  }
}

// An empty screenshot never counts as steady, even when the previous one was also empty.
bool WaitForSteadyPage(e2e::XServer& server, Window window, int timeoutMs) {
  const std::int64_t deadline = e2e::NowMs() + timeoutMs;
  PageColours before = PageOnScreen(server, window);
  while (e2e::NowMs() < deadline) {
    SleepMs(60);
    PageColours now = PageOnScreen(server, window);
    if (!now.empty() && now == before) return true;
    before = std::move(now);
  }
  return false;
}

// Only rows 31 to 198 and columns 1 to 318 are counted. That is at most 168 × 318 = 53424 pixels.
// A page that is not 320 × 200 gives -1.
int FieldPixels(const PageColours& page, std::uint32_t colour) {
  if (page.size() != static_cast<std::size_t>(kPageWidth) * kPageHeight) return -1;
  int count = 0;
  for (int y = 31; y < kPageHeight - 1; ++y) {
    for (int x = 1; x < kPageWidth - 1; ++x) count += page[static_cast<std::size_t>(y) * kPageWidth + x] == colour;
  }
  return count;
}

const char kOutlineKeys[] = " 666666222222444444888888 33";

// Any character not listed maps to NoSymbol.
KeySym KeyFor(char key) {
  switch (key) {
    case '1': return XK_KP_1;
    case '2': return XK_KP_2;
    case '3': return XK_KP_3;
    case '4': return XK_KP_4;
    case '6': return XK_KP_6;
    case '7': return XK_KP_7;
    case '8': return XK_KP_8;
    case '9': return XK_KP_9;
    case ' ': return XK_space;
    case 'p': return XK_p;
    case 'h': return XK_h;
    case 'n': return XK_n;
    case 'y': return XK_y;
    default: return NoSymbol;
  }
}

// Each palette entry is masked to its low 24 bits, so the result compares directly with the
// 0xRRGGBB values that PageOnScreen produces.
PageColours VisiblePageColours() {
  const std::vector<int> indices = game_test::PageSnapshot();
  const ScreenImage* page = VisiblePage();
  PageColours colours;
  if (page == nullptr || indices.size() != static_cast<std::size_t>(kPageWidth) * kPageHeight) return colours;
  for (const int index : indices) colours.push_back(page->palette[index] & 0xFFFFFF);
  return colours;
}

// The title machine lives in its own block, so it is destroyed before either battle machine is
// built. A failed step records a problem but the replay carries on, so every page is still filled
// in. A later failure overwrites an earlier message.
HeadlessPages ReplayOnHeadlessMachine() {
  HeadlessPages pages;
  {
    game_test::GameDriver driver;
    if (driver.Start() != Halt::AwaitingKey) pages.problem = "the title did not wait for a key";
    pages.title = VisiblePageColours();
    // The space leaves the title, and "y" answers its question, leading to the first instructions
    // page. Each of the four following spaces adds pages 2 to 5.
    driver.Type(" ");
    driver.Type("y");
    pages.instructions.push_back(VisiblePageColours());
    for (int page = 2; page <= 5; ++page) {
      driver.Type(" ");
      pages.instructions.push_back(VisiblePageColours());
    }
  }
  for (const int side : {game::kGreen, game::kRed}) {
    game_test::GameDriver driver;
    if (driver.StartBattle(side) != Halt::AwaitingKey) pages.problem = "a battle did not begin";
    pages.board[side] = VisiblePageColours();
    driver.Type(kOutlineKeys);
    pages.outlined[side] = VisiblePageColours();
    driver.Type("p");
    pages.painted[side] = VisiblePageColours();
    // The square's 5 × 5 inside changes colour (where the cursor block lies
    // over it, to the exclusive-or of the two).
    int changed = 0;
    for (std::size_t at = 0; at < pages.painted[side].size() && at < pages.outlined[side].size(); ++at) {
      changed += pages.painted[side][at] != pages.outlined[side][at];
    }
    // Fewer than 10 differing pixels between the outlined and painted pages is taken as the paint
    // not having filled the square.
    if (changed < 10) {
      pages.problem = "the outline keys do not make a square that paints";
    }
  }
  // The replays' tones stay in the tone queue; free its blocks as the next
  // machine's start would, so that nothing is left for the leak checker.
  ResetSoundTable();
  return pages;
}

// Symbol values come from `nm -C` on the executable. Cell offsets come from this test's own copies
// of the same records. The load address comes from /proc/PID/maps. Any failure sets problem_ and
// returns early, leaving the affected addresses or fd_ unset, so ok() is false.
ProgramMemory::ProgramMemory(const std::string& executable, pid_t pid) {
  std::uint64_t lowMemory = 0, suspended = 0, gameState = 0;
  const std::string command = "nm -C --defined-only '" + executable + "' 2>/dev/null";
  if (FILE* nm = popen(command.c_str(), "r")) {
    char line[1024];
    while (std::fgets(line, sizeof line, nm) != nullptr) {
      unsigned long long value = 0;
      char type = 0;
      int used = 0;
      // %n stores how many characters the address and type took, so the rest of the line is the
      // demangled name. Lines with fewer than two conversions are skipped.
      if (std::sscanf(line, "%llx %c %n", &value, &type, &used) < 2) continue;
      std::string name(line + used);
      while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
      if (name == "terrivox::LowMemoryRecord") lowMemory = value;
      if (name == "terrivox::RunStateRecord") suspended = value;
      if (name == "terrivox::game::(anonymous namespace)::stateRecord") gameState = value;
    }
    pclose(nm);
  }
  if (lowMemory == 0 || suspended == 0 || gameState == 0) {
    problem_ = "nm finds the records of low memory, the run state or the game state not in " + executable;
    return;
  }
  // The symbols are the records; the cells lie where they lie in this
  // program's own records, built from the same sources. The game's record
  // is out of reach by name here: its state sits past the same record header
  // as the run state's.
  const auto offset = [](const void* cell, const void* record) {
    return static_cast<std::uint64_t>(static_cast<const char*>(cell) - static_cast<const char*>(record));
  };
  lowMemory += offset(&LowMemory[0], &LowMemoryRecord);
  // keyWaits is computed from the record's unadjusted symbol value before `suspended` is moved to
  // its own cell.
  const std::uint64_t keyWaits = suspended + offset(&ProgramKeyWaits, &RunStateRecord);
  suspended += offset(&Suspended, &RunStateRecord);
  gameState += offset(&*RunStateRecord, &RunStateRecord);
  // The load address: the start of the executable's first mapping.
  char resolved[4096];
  const ssize_t length =
      readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), resolved, sizeof resolved - 1);
  if (length <= 0) {
    problem_ = "cannot read /proc/PID/exe";
    return;
  }
  resolved[length] = '\0';
  std::uint64_t base = 0;
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::string mapping;
  while (std::getline(maps, mapping)) {
    // The first line of the maps file that ends with the resolved executable path gives the base.
    // That is the lowest-addressed mapping of the file, and its start is the hex number before the
    // '-'.
    if (mapping.size() > std::string(resolved).size() &&
        mapping.compare(mapping.size() - std::string(resolved).size(), std::string::npos, resolved) == 0) {
      base = std::stoull(mapping.substr(0, mapping.find('-')), nullptr, 16);
      break;
    }
  }
  if (base == 0) {
    problem_ = "the executable is not in /proc/PID/maps";
    return;
  }
  // A position-independent executable's symbols are offsets from its load
  // address; a fixed one's are addresses already.
  const auto place = [base](std::uint64_t value) { return value >= base ? value : base + value; };
  lowMemory_ = place(lowMemory);
  suspended_ = place(suspended);
  keyWaits_ = place(keyWaits);
  gameState_ = place(gameState);
  fd_ = open(("/proc/" + std::to_string(pid) + "/mem").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) problem_ = "cannot open /proc/PID/mem";
}

ProgramMemory::~ProgramMemory() {
  if (fd_ >= 0) close(fd_);
}

// The virtual address is the file offset in /proc/PID/mem. A short or failed pread counts as
// failure.
bool ProgramMemory::Read(std::uint64_t address, void* into, std::size_t size) const {
  return fd_ >= 0 && pread(fd_, into, size, static_cast<off_t>(address)) == static_cast<ssize_t>(size);
}

bool ProgramMemory::ReadLowMemory(std::size_t offset, void* into, std::size_t size) const {
  return Read(lowMemory_ + offset, into, size);
}

std::optional<bool> ProgramMemory::Paused() const {
  std::uint8_t value = 0;
  if (!Read(suspended_, &value, 1)) return std::nullopt;
  return (value & 1) != 0;
}

std::optional<std::uint32_t> ProgramMemory::KeyWaits() const {
  std::uint32_t value = 0;
  if (!Read(keyWaits_, &value, sizeof value)) return std::nullopt;
  return value;
}

// The same deadline covers both phases: waiting for the key wait, then waiting for the key to be
// read.
bool TypeAtKeyWait(Display* display, const ProgramMemory& memory, KeySym key, int timeoutMs,
                   std::string* problem) {
  const std::int64_t deadline = e2e::NowMs() + timeoutMs;
  const auto awaitsKey = [&memory] {
    std::uint8_t queue[3] = {};
    const std::optional<std::uint32_t> waits = memory.KeyWaits();
    // Bytes 0 and 2 of the three read at offset 1050 of LowMemory are compared. Equal bytes are
    // read as the queue being empty, which matches a depth of 0 in KeyQueueDepth when the two are
    // the head and tail.
    return waits && (*waits & 1) != 0 && memory.ReadLowMemory(1050, queue, sizeof queue) && queue[0] == queue[2];
  };
  while (!awaitsKey()) {
    if (e2e::NowMs() >= deadline) {
      *problem = "the program did not wait for a key with its queue empty";
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // If this read fails, the wait below compares against 0.
  const std::uint32_t before = memory.KeyWaits().value_or(0);
  QuickTap(display, key);
  // A failed read returns `before`, so it counts as "not read yet" and keeps the loop waiting
  // instead of ending it early.
  while (memory.KeyWaits().value_or(before) == before) {
    if (e2e::NowMs() >= deadline) {
      *problem = "the program did not read the key";
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

std::optional<float> ProgramMemory::TurnNumber() const {
  float value = 0;
  if (!Read(gameState_ + offsetof(game::GameState, turnNumber), &value, sizeof value)) return std::nullopt;
  return value;
}

// Both bytes must be even and lie between 30 and 60. Each entry takes two bytes in a 32-byte ring.
// Examples: head 30 and tail 34 give (4 + 32) % 32 / 2 = 2; head 58 and tail 32 wrap to (32 − 58 +
// 32) % 32 / 2 = 3; equal bytes give 0.
int KeyQueueDepth(std::uint8_t head, std::uint8_t tail) {
  const auto valid = [](std::uint8_t at) { return at >= 30 && at <= 60 && at % 2 == 0; };
  if (!valid(head) || !valid(tail)) return -1;
  return ((tail - head + 32) % 32) / 2;
}

}  // namespace terrivox::stress
