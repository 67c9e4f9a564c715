// The keyboard in a real window: keys sent through XTest to the key probe
// (the game's runtime and window with a routine that reads keys and reports
// them) arrive in its key queue and through ReadKeys as a PC keyboard would
// deliver them, a held key once per repeat; the keys that act on the program
// itself (Alt+Enter, Alt+F4, Pause, Ctrl+Break) do so and never reach the
// queue.
//
// Without a window manager keys go to the window under the pointer, so the
// pointer is moved into the window before keys are sent; the presentation
// tests run under openbox as well.

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "x_session.h"

namespace terrivox::e2e {
namespace {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;
constexpr int kTimeoutMs = 10'000;

// X key codes of Xvfb's default keyboard map.
constexpr unsigned kNumLockKeycode = 77;
constexpr unsigned kCapsLockKeycode = 66;

// Bits of the keyboard flag byte the probe reports.
constexpr unsigned kCtrlFlag = 1u << 2;
constexpr unsigned kModifierFlags = 0x0F;  // right Shift, left Shift, Ctrl, Alt
constexpr unsigned kNumLockFlag = 1u << 5;
constexpr unsigned kCapsLockFlag = 1u << 6;
constexpr unsigned kInsertFlag = 1u << 7;

// The probe's corner boxes, as the screen shows them.
constexpr std::uint32_t kTopLeftColour = 0xFF5555;
constexpr std::uint32_t kBottomRightColour = 0xFFFF55;
constexpr std::uint32_t kPaletteColours[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The probe's report lines sorted by their first word ("read", "queued",
// "flags", "paused", ...), each kind in the order it came.
class ProbeLines {
 public:
  explicit ProbeLines(GameProcess& probe) : probe_(probe) {}

  // The rest of the next line of that kind ("61 1E" for "queued 61 1E"; ""
  // for "paused"); nothing after the timeout.
  std::optional<std::string> Next(const std::string& kind, int timeoutMs = kTimeoutMs) {
    const std::int64_t deadline = NowMs() + timeoutMs;
    while (lines_[kind].empty()) {
      const std::int64_t left = deadline - NowMs();
      if (left <= 0) return std::nullopt;
      const std::optional<std::string> line = probe_.ReadLine(static_cast<int>(left));
      if (!line) return std::nullopt;
      const std::size_t space = line->find(' ');
      const std::string lineKind = line->substr(0, space);
      const std::string rest = space == std::string::npos ? "" : line->substr(space + 1);
      lines_[lineKind].push_back(rest);
      if (lineKind == "flags") lastFlags_ = std::stoul(rest, nullptr, 16);
      if (lineKind == "held") lastHeld_ = rest;
    }
    std::string rest = lines_[kind].front();
    lines_[kind].pop_front();
    return rest;
  }

  // The flag byte as the newest flags line read so far gave it.
  unsigned LastFlags() const { return lastFlags_; }

  // HeldKeys as the newest held line read so far gave it: codes in decimal.
  const std::string& LastHeld() const { return lastHeld_; }

  // Waits until the newest HeldKeys read satisfies the test; false after the
  // timeout.
  bool WaitForHeld(const std::function<bool(const std::string&)>& wanted) {
    const std::int64_t deadline = NowMs() + kTimeoutMs;
    while (!wanted(lastHeld_)) {
      const std::int64_t left = deadline - NowMs();
      if (left <= 0 || !Next("held", static_cast<int>(left))) return false;
    }
    return true;
  }

  // Waits until HeldKeys holds no key that is down: only lock and mode
  // states (Num Lock, Caps Lock, Scroll Lock on, Insert mode).
  bool WaitForNoKeyHeld() { return WaitForHeld(OnlyStatesHeld); }

  // Waits until HeldKeys holds the code.
  bool WaitForKeyHeld(unsigned long wanted) {
    return WaitForHeld([wanted](const std::string& held) {
      std::istringstream codes(held);
      for (unsigned long code; codes >> code;) {
        if (code == wanted) return true;
      }
      return false;
    });
  }

  // Every line of that kind read so far and not yet taken.
  std::vector<std::string> TakeAll(const std::string& kind) {
    std::vector<std::string> taken(lines_[kind].begin(), lines_[kind].end());
    lines_[kind].clear();
    return taken;
  }

  // Waits until the newest flag byte read has the bit on or off; false after
  // the timeout.
  bool WaitForFlag(unsigned bit, bool on) {
    const std::int64_t deadline = NowMs() + kTimeoutMs;
    while (((lastFlags_ & bit) != 0) != on) {
      const std::int64_t left = deadline - NowMs();
      if (left <= 0 || !Next("flags", static_cast<int>(left))) return false;
    }
    return true;
  }

 private:
  GameProcess& probe_;
  std::map<std::string, std::deque<std::string>> lines_;
  static bool OnlyStatesHeld(const std::string& held) {
    std::istringstream codes(held);
    for (unsigned long code; codes >> code;) {
      if (code != 100300 && code != 100301 && code != 200011 && code != 200012) return false;
    }
    return true;
  }

  unsigned lastFlags_ = 0;
  std::string lastHeld_;
};

bool NearColour(std::uint32_t pixel, std::uint32_t colour) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int a = static_cast<int>((pixel >> shift) & 0xFF);
    const int b = static_cast<int>((colour >> shift) & 0xFF);
    if (std::abs(a - b) > 8) return false;
  }
  return true;
}

bool PaletteColour(std::uint32_t pixel) {
  return std::find(std::begin(kPaletteColours), std::end(kPaletteColours), pixel) != std::end(kPaletteColours);
}

// A rectangle of screen pixels, inclusive.
struct Rect {
  int left = 0, top = 0, right = -1, bottom = -1;
  bool operator==(const Rect&) const = default;
  std::string Text() const {
    return std::to_string(left) + "," + std::to_string(top) + "-" + std::to_string(right) + "," +
           std::to_string(bottom);
  }
};

// One presentation: the window's size, where the frame lies in the window's
// inside, and whether it is smoothed.
struct Presentation {
  const char* name;
  int windowWidth, windowHeight;
  int left, top, right, bottom;  // frame rectangle, inclusive
  bool smooth;
};

// 320 × 200 on 1280 × 1024: square pixels give 799 rows from row 113 between
// black bars; stretched covers the screen; windowed is the frame's size.
constexpr Presentation kSquarePixels{"square pixels", 1280, 1024, 0, 113, 1279, 911, false};
constexpr Presentation kSquarePixelsSmooth{"square pixels smooth", 1280, 1024, 0, 113, 1279, 911, true};
constexpr Presentation kWindowed{"windowed", 320, 200, 0, 0, 319, 199, false};
constexpr Presentation kStretched{"stretched", 1280, 1024, 0, 0, 1279, 1023, false};
constexpr Presentation kStretchedSmooth{"stretched smooth", 1280, 1024, 0, 0, 1279, 1023, true};

// A key typed with modifiers held, and the keystroke it should store.
struct TypedKey {
  KeySym key;
  std::vector<KeySym> modifiers;
  const char* queued;
};

// A key with its modifiers as text, for messages.
std::string KeyName(KeySym key, const std::vector<KeySym>& modifiers) {
  std::string name;
  for (KeySym modifier : modifiers) name += std::string(XKeysymToString(modifier)) + "+";
  return name + XKeysymToString(key);
}

class KeyProbeTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.ok()) << "Xvfb could not be started";
    PrepareServer();
    probe.emplace(TERRIVOX_KEY_PROBE, server, true);
    lines.emplace(*probe);
    window = server.WaitForWindow("Untitled", kTimeoutMs);
    ASSERT_NE(window, 0u) << "the probe's window did not appear";
    ASSERT_EQ(lines->Next("ready"), "") << "the probe did not reach its key loop";
    ASSERT_TRUE(WaitForPresentation(kSquarePixels));
    PointIntoWindow();
  }

  // Runs before the probe starts.
  virtual void PrepareServer() {}

  // Openbox takes the screen over (from PrepareServer).
  void StartOpenbox() {
    manager.emplace(server);
    ASSERT_TRUE(manager->ok()) << "openbox did not take the screen over";
  }

  // Near the window's top-left corner: the window grows and shrinks from
  // there, so the pointer stays inside it across a presentation change and
  // the releases of the keys that made the change reach it too.
  void PointIntoWindow() {
    int x = 0, y = 0;
    server.WindowOrigin(window, &x, &y);
    server.MovePointer(std::clamp(x + 20, 0, kScreenWidth - 1), std::clamp(y + 20, 0, kScreenHeight - 1));
  }

  // What one screenshot shows of the window against a presentation.
  struct ScreenLook {
    int windowWidth = 0, windowHeight = 0;
    Rect expected;        // the frame's rectangle on the screen, cut to the screen
    Rect seen;            // from the top-left box's outer corner to the bottom-right box's
    long blended = 0;     // window pixels of no palette colour: smoothing at work
    long litOutside = 0;  // non-black window pixels outside the expected frame
    bool matches = false;
    std::string text;
  };

  ScreenLook Look(const Presentation& presentation) {
    ScreenLook look;
    int width = 0, height = 0, x = 0, y = 0;
    const auto pixels = server.Screenshot(&width, &height);
    server.WindowOrigin(window, &x, &y);
    const auto geometry = server.WindowGeometry(window);
    if (geometry) {
      look.windowWidth = geometry->width;
      look.windowHeight = geometry->height;
    }
    look.expected = {std::max(x + presentation.left, 0), std::max(y + presentation.top, 0),
                     std::min(x + presentation.right, width - 1), std::min(y + presentation.bottom, height - 1)};
    look.seen = {width, height, -1, -1};
    const Rect& frame = look.expected;
    for (int row = std::max(y, 0); row < std::min(y + look.windowHeight, height); ++row) {
      for (int column = std::max(x, 0); column < std::min(x + look.windowWidth, width); ++column) {
        const std::uint32_t pixel = pixels[static_cast<std::size_t>(row) * width + column];
        if (NearColour(pixel, kTopLeftColour)) {
          look.seen.left = std::min(look.seen.left, column);
          look.seen.top = std::min(look.seen.top, row);
        }
        if (NearColour(pixel, kBottomRightColour)) {
          look.seen.right = std::max(look.seen.right, column);
          look.seen.bottom = std::max(look.seen.bottom, row);
        }
        if (!PaletteColour(pixel)) ++look.blended;
        const bool inFrame =
            column >= frame.left && column <= frame.right && row >= frame.top && row <= frame.bottom;
        if (!inFrame && pixel != 0) ++look.litOutside;
      }
    }
    look.matches = look.windowWidth == presentation.windowWidth &&
                   look.windowHeight == presentation.windowHeight && look.seen == look.expected &&
                   look.litOutside == 0 && (presentation.smooth ? look.blended > 100 : look.blended == 0);
    look.text = std::string("expected ") + presentation.name + ": window " +
                std::to_string(presentation.windowWidth) + "x" + std::to_string(presentation.windowHeight) +
                ", frame " + look.expected.Text() + "; seen: window " + std::to_string(look.windowWidth) + "x" +
                std::to_string(look.windowHeight) + " at " + std::to_string(x) + "," + std::to_string(y) +
                ", frame " + look.seen.Text() + ", " + std::to_string(look.blended) + " blended pixels, " +
                std::to_string(look.litOutside) + " lit outside the frame";
    return look;
  }

  // Polls screenshots until the window shows the presentation.
  testing::AssertionResult WaitForPresentation(const Presentation& presentation) {
    const std::int64_t deadline = NowMs() + kTimeoutMs;
    while (true) {
      const ScreenLook look = Look(presentation);
      if (look.matches) return testing::AssertionSuccess();
      if (NowMs() >= deadline) return testing::AssertionFailure() << look.text;
      SleepMs(50);
    }
  }

  // Presses and releases a key by its X key code.
  void TapKeycode(unsigned keycode) {
    server.PressKeycode(keycode, true);
    SleepMs(30);
    server.PressKeycode(keycode, false);
  }

  // Sets a lock (Num Lock, Caps Lock) with its key and waits until the
  // program's flag byte follows.
  void SetLock(KeySym lockKey, unsigned keycode, unsigned flag, bool on) {
    if (server.LockOn(lockKey) != on) TapKeycode(keycode);
    ASSERT_EQ(server.LockOn(lockKey), on);
    ASSERT_TRUE(lines->WaitForFlag(flag, on)) << "the program did not follow the lock";
  }

  // The next keystroke the queue received and what ReadKeys returned for it.
  void ExpectKeystroke(const std::string& queued, const std::string& read, const std::string& what) {
    EXPECT_EQ(lines->Next("queued"), queued) << what;
    EXPECT_EQ(lines->Next("read"), read) << what;
  }

  // Types each key and expects its keystroke in the queue and from ReadKeys.
  void ExpectTypedKeys(std::span<const TypedKey> keys) {
    for (const TypedKey& key : keys) {
      server.TapKey(key.key, key.modifiers);
      const std::string queued = key.queued;
      ExpectKeystroke(queued, queued.substr(0, 2), KeyName(key.key, key.modifiers));
    }
  }

  // After the keys sent so far no Shift, Ctrl or Alt is held for the
  // program: each key's release came through. Two marker keys: the probe
  // reports a flag change at the latest right after the next keystroke, so
  // once the second marker is in, every earlier change has been reported.
  void ExpectNoModifierHeld() {
    for (int marker = 0; marker < 2; ++marker) {
      server.TapKey(XK_x);
      ExpectKeystroke("78 2D", "78", "marker");
    }
    EXPECT_EQ(lines->LastFlags() & kModifierFlags, 0u) << "flags " << std::hex << lines->LastFlags();
  }

  void WalkThePresentationsWithAltEnter();

  XServer server{kScreenWidth, kScreenHeight};
  std::optional<WindowManager> manager;
  std::optional<GameProcess> probe;
  std::optional<ProbeLines> lines;
  Window window = 0;
};

// --- Keypad ---

struct KeypadKey {
  unsigned keycode;
  KeySym numLockOff;           // the key's symbol without Num Lock
  const char* withNumLock;     // queued with Num Lock on: the digit, its scan code
  const char* withoutNumLock;  // queued with Num Lock off: 0, the extended key's scan code
  const char* digit;           // ReadKeys with Num Lock on
};

// The keypad digits the game steers with.
constexpr KeypadKey kKeypadKeys[] = {
    {87, XK_KP_End, "31 02", "00 4F", "31"},   {88, XK_KP_Down, "32 03", "00 50", "32"},
    {89, XK_KP_Next, "33 04", "00 51", "33"},  {83, XK_KP_Left, "34 05", "00 4B", "34"},
    {85, XK_KP_Right, "36 07", "00 4D", "36"}, {79, XK_KP_Home, "37 08", "00 47", "37"},
    {80, XK_KP_Up, "38 09", "00 48", "38"},    {81, XK_KP_Prior, "39 0A", "00 49", "39"},
};

TEST_F(KeyProbeTest, KeypadDigitsWithNumLockAndArrowsWithout) {
  for (const KeypadKey& key : kKeypadKeys) {
    ASSERT_EQ(server.KeycodeSymbol(key.keycode, 0), key.numLockOff) << "keyboard map: key code " << key.keycode;
  }
  ASSERT_EQ(server.KeycodeSymbol(kNumLockKeycode, 0), static_cast<KeySym>(XK_Num_Lock));

  SetLock(XK_Num_Lock, kNumLockKeycode, kNumLockFlag, false);
  for (const KeypadKey& key : kKeypadKeys) {
    TapKeycode(key.keycode);
    // The scan code stays in the queue; ReadKeys gives the character 0 alone.
    ExpectKeystroke(key.withoutNumLock, "00", "Num Lock off, key code " + std::to_string(key.keycode));
  }

  SetLock(XK_Num_Lock, kNumLockKeycode, kNumLockFlag, true);
  for (const KeypadKey& key : kKeypadKeys) {
    TapKeycode(key.keycode);
    ExpectKeystroke(key.withNumLock, key.digit, "Num Lock on, key code " + std::to_string(key.keycode));
  }

  // And back: keypad 8 is the up arrow again.
  SetLock(XK_Num_Lock, kNumLockKeycode, kNumLockFlag, false);
  TapKeycode(80);
  ExpectKeystroke("00 48", "00", "Num Lock off again, keypad 8");
  // The lock key itself never reached the queue: the next keystroke is a
  // marker typed now.
  TapKeycode(80);
  ExpectKeystroke("00 48", "00", "keypad 8 after the lock changes");
}

// --- Typed characters ---

// The game's letters in both cases, "^" and space.
const TypedKey kTypedKeys[] = {
    {XK_l, {}, "6C 26"},           {XK_l, {XK_Shift_L}, "4C 26"}, {XK_r, {}, "72 13"},
    {XK_r, {XK_Shift_L}, "52 13"}, {XK_u, {}, "75 16"},           {XK_u, {XK_Shift_R}, "55 16"},
    {XK_d, {}, "64 20"},           {XK_d, {XK_Shift_L}, "44 20"}, {XK_h, {}, "68 23"},
    {XK_h, {XK_Shift_L}, "48 23"}, {XK_p, {}, "70 19"},           {XK_p, {XK_Shift_L}, "50 19"},
    {XK_q, {}, "71 10"},           {XK_q, {XK_Shift_L}, "51 10"}, {XK_y, {}, "79 15"},
    {XK_y, {XK_Shift_L}, "59 15"}, {XK_6, {XK_Shift_L}, "5E 07"}, {XK_space, {}, "20 39"},
};

TEST_F(KeyProbeTest, TypedLettersCaretAndSpaceArriveAsTheirCharacters) {
  ExpectTypedKeys(kTypedKeys);
  ExpectNoModifierHeld();
}

// Other keys through the window's two roads (characters and special keys)
// and the modifiers' columns of the translation.
const TypedKey kOtherKeys[] = {
    {XK_a, {XK_Control_L}, "01 1E"},              // Ctrl+A comes as 1, is 'a' again, then Ctrl's 1
    {XK_a, {XK_Control_L, XK_Shift_L}, "01 1E"},  // and as 'A' with Shift
    {XK_q, {XK_Alt_L}, "00 10"},                  // Alt: character 0 and the scan code
    {XK_Return, {}, "0D 1C"},
    {XK_Escape, {}, "1B 01"},
    {XK_BackSpace, {}, "08 0E"},
    {XK_Delete, {}, "00 53"},  // the window's character 127
    {XK_Up, {}, "00 48"},
    {XK_F1, {}, "00 3B"},
    {XK_F1, {XK_Shift_L}, "00 54"},
};

TEST_F(KeyProbeTest, ControlAltAndSpecialKeysArriveAsPcKeystrokes) {
  ExpectTypedKeys(kOtherKeys);
  ExpectNoModifierHeld();
}

TEST_F(KeyProbeTest, CapsLockGivesCapitalsAndShiftSmallLetters) {
  ASSERT_EQ(server.KeycodeSymbol(kCapsLockKeycode, 0), static_cast<KeySym>(XK_Caps_Lock));
  SetLock(XK_Caps_Lock, kCapsLockKeycode, kCapsLockFlag, true);
  server.TapKey(XK_q);
  ExpectKeystroke("51 10", "51", "q with Caps Lock");
  server.TapKey(XK_q, {XK_Shift_L});
  ExpectKeystroke("71 10", "71", "Shift+q with Caps Lock");
  SetLock(XK_Caps_Lock, kCapsLockKeycode, kCapsLockFlag, false);
  server.TapKey(XK_q);
  ExpectKeystroke("71 10", "71", "q without Caps Lock");
}

// --- Held keys ---

struct HeldKey {
  KeySym key;
  const char* queued;
};

const HeldKey kHeldKeys[] = {{XK_a, "61 1E"}, {XK_Insert, "00 52"}};

TEST_F(KeyProbeTest, AHeldKeyRepeatsAndInsertSwitchesInsertModeOnce) {
  for (const HeldKey& held : kHeldKeys) {
    const unsigned keycode = XKeysymToKeycode(server.display(), held.key);
    ASSERT_NE(keycode, 0u);
    // Held past the server's repeat delay: a keystroke for the press and one
    // for each repeat.
    server.PressKeycode(keycode, true);
    for (int keystroke = 0; keystroke < 4; ++keystroke) {
      ExpectKeystroke(held.queued, std::string(held.queued).substr(0, 2),
                      std::string(XKeysymToString(held.key)) + " held, keystroke " + std::to_string(keystroke));
    }
    server.PressKeycode(keycode, false);
    // Whatever repeats came before the release, the next key is the marker.
    server.TapKey(XK_x);
    while (true) {
      const std::optional<std::string> queued = lines->Next("queued");
      ASSERT_TRUE(queued.has_value()) << "the marker did not come";
      const std::optional<std::string> read = lines->Next("read");
      if (*queued == "78 2D") {
        EXPECT_EQ(read, "78");
        break;
      }
      EXPECT_EQ(*queued, held.queued);
    }
  }
  // Insert mode went on with the first press of Insert and stayed on
  // through its repeats.
  std::vector<bool> insertMode;
  for (const std::string& flags : lines->TakeAll("flags")) {
    const bool on = (std::stoul(flags, nullptr, 16) & kInsertFlag) != 0;
    if (insertMode.empty() || insertMode.back() != on) insertMode.push_back(on);
  }
  EXPECT_EQ(insertMode, (std::vector<bool>{false, true}));
}

// --- Full screen, its letterbox and Alt+Enter, with and without a window manager ---

// Openbox manages the screen before the probe starts.
class KeyProbeUnderOpenboxTest : public KeyProbeTest {
 protected:
  void PrepareServer() override { StartOpenbox(); }
};

// The full-screen window sits in the screen's corner and covers it; the
// picture takes exactly rows 113 to 911, edge to edge, black above and below.
void ExpectExactLetterbox(XServer& server, Window window) {
  int x = -1, y = -1;
  server.WindowOrigin(window, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  const auto geometry = server.WindowGeometry(window);
  ASSERT_TRUE(geometry.has_value());
  EXPECT_EQ(geometry->width, kScreenWidth);
  EXPECT_EQ(geometry->height, kScreenHeight);
  int width = 0, height = 0;
  const auto pixels = server.Screenshot(&width, &height);
  ASSERT_EQ(width, kScreenWidth);
  ASSERT_EQ(height, kScreenHeight);
  auto at = [&](int column, int row) { return pixels[static_cast<std::size_t>(row) * width + column]; };
  int firstLit = height, lastLit = -1;
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      if (at(column, row) == 0) continue;
      firstLit = std::min(firstLit, row);
      lastLit = std::max(lastLit, row);
    }
  }
  std::printf("picture rows on the screen: %d to %d\n", firstLit, lastLit);
  EXPECT_EQ(firstLit, 113);
  EXPECT_EQ(lastLit, 911);
  // The corner boxes reach the screen's edges.
  EXPECT_TRUE(NearColour(at(0, 113), kTopLeftColour));
  EXPECT_TRUE(NearColour(at(width - 1, 911), kBottomRightColour));
  EXPECT_FALSE(NearColour(at(1, 112), kTopLeftColour));
}

TEST_F(KeyProbeTest, FullScreenFromTheCornerWithAnExactLetterbox) { ExpectExactLetterbox(server, window); }

TEST_F(KeyProbeUnderOpenboxTest, FullScreenFromTheCornerWithAnExactLetterbox) {
  ExpectExactLetterbox(server, window);
}

// From the game's start, square pixels without smoothing, Alt+Enter walks
// the presentations; the key never reaches the queue.
void KeyProbeTest::WalkThePresentationsWithAltEnter() {
  const Presentation kSteps[] = {kSquarePixelsSmooth, kWindowed,     kStretched,
                                 kStretchedSmooth,    kSquarePixels, kSquarePixelsSmooth};
  for (const Presentation& step : kSteps) {
    PointIntoWindow();
    server.TapKey(XK_Return, {XK_Alt_L});
    EXPECT_TRUE(WaitForPresentation(step));
    // A marker key: the next keystroke in the queue is the marker, so the
    // Alt+Enter left nothing there.
    PointIntoWindow();
    server.TapKey(XK_x);
    ExpectKeystroke("78 2D", "78", std::string("marker after Alt+Enter to ") + step.name);
  }
}

TEST_F(KeyProbeTest, AltEnterWalksThePresentationsAndNeverReachesTheQueue) { WalkThePresentationsWithAltEnter(); }

TEST_F(KeyProbeUnderOpenboxTest, AltEnterWalksThePresentationsAndNeverReachesTheQueue) {
  WalkThePresentationsWithAltEnter();
}

// --- Keys that end the program ---

struct EndingKey {
  const char* name;
  KeySym key;
  KeySym modifier;
  bool plainPauseKey;  // the keyboard map has no Break symbol on the Pause key
};

const EndingKey kEndingKeys[] = {
    {"LeftAltF4", XK_F4, XK_Alt_L, false},
    {"RightAltF4", XK_F4, XK_Alt_R, false},
    // Ctrl+Pause comes as the Break symbol where the map has it, and as
    // Pause with Control where it has not: both are Break.
    {"LeftCtrlBreak", XK_Pause, XK_Control_L, false},
    {"RightCtrlBreak", XK_Pause, XK_Control_R, false},
    {"LeftCtrlPauseWithoutBreakSymbol", XK_Pause, XK_Control_L, true},
};

class EndingKeyTest : public KeyProbeTest, public testing::WithParamInterface<EndingKey> {
 protected:
  void PrepareServer() override {
    if (!GetParam().plainPauseKey) return;
    const KeyCode pause = XKeysymToKeycode(server.display(), XK_Pause);
    ASSERT_NE(pause, 0);
    // Pause on both levels: Ctrl+Pause stays Pause, with Control in the state.
    KeySym plain[2] = {XK_Pause, XK_Pause};
    XChangeKeyboardMapping(server.display(), pause, 2, plain, 1);
    XSync(server.display(), False);
    ASSERT_EQ(server.KeycodeSymbol(pause, 1), static_cast<KeySym>(XK_Pause)) << "the map still has Break";
  }
};

TEST_P(EndingKeyTest, EndsTheProgramWithStatusZero) {
  const EndingKey& ending = GetParam();
  ASSERT_NE(XKeysymToKeycode(server.display(), ending.modifier), 0) << "keyboard map";
  server.TapKey(ending.key, {ending.modifier});
  EXPECT_EQ(lines->Next("ending"), "") << "the key was not taken for an ending";
  EXPECT_EQ(probe->WaitForExit(kTimeoutMs), 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, EndingKeyTest, testing::ValuesIn(kEndingKeys),
                         [](const testing::TestParamInfo<EndingKey>& info) { return info.param.name; });

// --- Pause ---

struct PauseRound {
  KeySym resume;  // the first key after Pause: only resumes
  KeySym next;    // the second: queued
  const char* queued;
};

// Twice in a row: a pause is not used up by the first.
constexpr PauseRound kPauseRounds[] = {{XK_a, XK_b, "62 30"}, {XK_space, XK_c, "63 2E"}};

TEST_F(KeyProbeTest, PauseHoldsTheProgramAndTheFirstKeyOnlyResumes) {
  for (const PauseRound& round : kPauseRounds) {
    server.TapKey(XK_Pause);
    ASSERT_EQ(lines->Next("paused"), "");
    server.TapKey(round.resume);
    ASSERT_EQ(lines->Next("resumed"), "");
    server.TapKey(round.next);
    // The resuming key left nothing: the first keystroke queued and read is the next one.
    ExpectKeystroke(round.queued, std::string(round.queued).substr(0, 2), "the key after the resuming one");
  }
  EXPECT_TRUE(probe->Running());
}

TEST_F(KeyProbeTest, NumLockSwitchedOnEndsAPauseSwitchedOffDoesNot) {
  SetLock(XK_Num_Lock, kNumLockKeycode, kNumLockFlag, false);
  server.TapKey(XK_Pause);
  ASSERT_EQ(lines->Next("paused"), "");
  TapKeycode(kNumLockKeycode);  // on: arrives as a key press
  ASSERT_EQ(lines->Next("resumed"), "");
  ASSERT_TRUE(lines->WaitForFlag(kNumLockFlag, true));

  server.TapKey(XK_Pause);
  ASSERT_EQ(lines->Next("paused"), "");
  TapKeycode(kNumLockKeycode);  // off: arrives as a key release only
  ASSERT_TRUE(lines->WaitForFlag(kNumLockFlag, false));
  // Still paused: the next key only resumes, the one after is queued.
  server.TapKey(XK_a);
  ASSERT_EQ(lines->Next("resumed"), "");
  server.TapKey(XK_b);
  ExpectKeystroke("62 30", "62", "the key after the resuming one");
}

TEST_F(KeyProbeTest, CtrlNumLockPausesLikePause) {
  SetLock(XK_Num_Lock, kNumLockKeycode, kNumLockFlag, false);
  const unsigned control = XKeysymToKeycode(server.display(), XK_Control_L);
  server.PressKeycode(control, true);
  // The lock comes by another road than the window's key events: Ctrl must
  // be known to be held before Num Lock changes.
  ASSERT_TRUE(lines->WaitForFlag(kCtrlFlag, true));
  TapKeycode(kNumLockKeycode);
  // Ctrl stays down until the lock change has been followed.
  const std::optional<std::string> paused = lines->Next("paused");
  server.PressKeycode(control, false);
  ASSERT_EQ(paused, "");
  server.TapKey(XK_a);
  ASSERT_EQ(lines->Next("resumed"), "");
  server.TapKey(XK_b);
  ExpectKeystroke("62 30", "62", "the key after the resuming one");
}

// --- Leaving the window and coming back ---

// A key pressed in the game's window and released in another one.
struct KeyLeftHeld {
  const char* name;
  unsigned keycode;  // X key code (0: from the symbol)
  KeySym key;
  unsigned long heldCode;   // its code in HeldKeys
  const char* pressQueued;  // the keystroke its press stores; nullptr for a modifier
  KeySym next;              // typed after coming back
  const char* nextQueued;
};

// Held codes: left Alt 100308, left Ctrl 100306, left Shift 100304; keypad 6
// with Num Lock on is the character '6'.
const KeyLeftHeld kKeysLeftHeld[] = {
    {"Alt", 0, XK_Alt_L, 100308, nullptr, XK_6, "36 07"},
    {"Ctrl", 0, XK_Control_L, 100306, nullptr, XK_6, "36 07"},
    {"Shift", 0, XK_Shift_L, 100304, nullptr, XK_6, "36 07"},
    {"keypad digit", 85, XK_KP_Right, '6', "36 07", XK_x, "78 2D"},
};

// A modifier pressed in another window and still held on coming back.
struct ModifierHeldOnReturn {
  KeySym modifier;
  unsigned flag;       // its bit in the flag byte at 1047
  KeySym key;          // typed in the game's window with the modifier held
  const char* queued;  // the keystroke with the modifier's column
};

const ModifierHeldOnReturn kModifiersHeldOnReturn[] = {
    {XK_Alt_L, 1u << 3, XK_q, "00 10"},
    {XK_Control_L, kCtrlFlag, XK_a, "01 1E"},
    {XK_Shift_L, 1u << 1, XK_F1, "00 54"},
};

// The game's window and another one: without a window manager the keys go
// to the window under the pointer, so the pointer leaves and comes back.
class LeavingTheWindowTest : public KeyProbeTest {
 protected:
  void SetUp() override {
    KeyProbeTest::SetUp();
    if (HasFatalFailure()) return;
    PrepareOtherWindow();
    if (HasFatalFailure()) return;
    ComeBack();
  }

  // Above the full-screen game, away from the pointer's place in it.
  virtual void PrepareOtherWindow() {
    other = server.OpenWindow("Other", 900, 100, 300, 200);
    ASSERT_NE(other, 0u) << "the other window did not appear";
  }

  virtual void Leave() { server.MovePointer(1050, 200); }
  virtual void ComeBack() { PointIntoWindow(); }

  void PressInGameReleaseElsewhere(const KeyLeftHeld& key) {
    SCOPED_TRACE(key.name);
    const unsigned keycode = key.keycode != 0 ? key.keycode : XKeysymToKeycode(server.display(), key.key);
    ASSERT_NE(keycode, 0u);
    server.PressKeycode(keycode, true);
    if (key.pressQueued != nullptr) {
      ExpectKeystroke(key.pressQueued, std::string(key.pressQueued).substr(0, 2), "the held key's press");
    }
    ASSERT_TRUE(lines->WaitForKeyHeld(key.heldCode)) << "the key was not taken as held: " << lines->LastHeld();
    Leave();
    server.PressKeycode(keycode, false);
    ComeBack();
    ASSERT_TRUE(lines->WaitForNoKeyHeld()) << "still held after coming back: " << lines->LastHeld();
    // The next key arrives plain, after any repeats the held key made.
    server.TapKey(key.next);
    while (true) {
      const std::optional<std::string> queued = lines->Next("queued");
      ASSERT_TRUE(queued.has_value()) << "the key typed after coming back did not come";
      const std::optional<std::string> read = lines->Next("read");
      if (key.pressQueued != nullptr && *queued == key.pressQueued) continue;  // a repeat
      EXPECT_EQ(*queued, key.nextQueued);
      EXPECT_EQ(read, std::string(key.nextQueued).substr(0, 2));
      break;
    }
    ExpectNoModifierHeld();
  }

  void PressElsewhereHoldOnReturn(const ModifierHeldOnReturn& held) {
    SCOPED_TRACE(XKeysymToString(held.modifier));
    const unsigned keycode = XKeysymToKeycode(server.display(), held.modifier);
    Leave();
    server.PressKeycode(keycode, true);
    ComeBack();
    ASSERT_TRUE(lines->WaitForFlag(held.flag, true)) << "the modifier held on coming back is not taken as held";
    server.TapKey(held.key);
    ExpectKeystroke(held.queued, std::string(held.queued).substr(0, 2), "the key typed with the modifier");
    server.PressKeycode(keycode, false);
    ASSERT_TRUE(lines->WaitForFlag(held.flag, false)) << "the modifier's release in the window was lost";
  }

  void LeaveWithEachKeyHeld() {
    SetLock(XK_Num_Lock, kNumLockKeycode, kNumLockFlag, true);  // keypad 6 is the digit
    for (const KeyLeftHeld& key : kKeysLeftHeld) PressInGameReleaseElsewhere(key);
  }

  void ComeBackWithEachModifierHeld() {
    for (const ModifierHeldOnReturn& held : kModifiersHeldOnReturn) PressElsewhereHoldOnReturn(held);
  }

  Window other = 0;
};

TEST_F(LeavingTheWindowTest, KeysReleasedInAnotherWindowAreNotLeftHeld) { LeaveWithEachKeyHeld(); }

TEST_F(LeavingTheWindowTest, ModifiersHeldOnComingBackCountAsHeld) { ComeBackWithEachModifierHeld(); }

// Under openbox, in full screen: the other window is activated as a pager,
// a notification or xdotool's windowactivate does it, and then the game's
// window again. (A click would not do with Ctrl or Shift held: openbox's
// stock configuration focuses on a click with no modifier or with Alt only.)
class LeavingTheWindowUnderOpenboxTest : public LeavingTheWindowTest {
 protected:
  void PrepareServer() override { StartOpenbox(); }

  void Leave() override {
    server.ActivateWindow(other);
    ASSERT_TRUE(server.WaitForFocus(other, kTimeoutMs)) << "the other window did not get the focus";
  }

  void ComeBack() override {
    server.ActivateWindow(window);
    ASSERT_TRUE(server.WaitForFocus(window, kTimeoutMs)) << "the game's window did not get the focus back";
  }
};

TEST_F(LeavingTheWindowUnderOpenboxTest, KeysReleasedInAnotherWindowAreNotLeftHeld) { LeaveWithEachKeyHeld(); }

TEST_F(LeavingTheWindowUnderOpenboxTest, ModifiersHeldOnComingBackCountAsHeld) { ComeBackWithEachModifierHeld(); }

// Under openbox, in full screen: Alt+Tab to the other window and back. The
// window manager takes Tab and both Alt releases.
class AltTabUnderOpenboxTest : public KeyProbeTest {
 protected:
  // The server's first XTest key event switches the keyboard to the XTest
  // device, which the X server announces as a new keyboard map: openbox
  // then drops and takes again its key grabs, Alt+Tab's among them. One key
  // before the probe starts gets that over with long before Alt+Tab.
  void PrepareServer() override {
    StartOpenbox();
    server.TapKey(XK_Shift_L);
  }

  // Alt goes down in the window that has the focus (from the game's window,
  // the game takes it as held first); Tab starts openbox's window cycle,
  // which grabs the keyboard and shows its window list; Alt's release, with
  // the list up, ends the cycle on the next window.
  void AltTab(bool fromTheGame) {
    const unsigned alt = XKeysymToKeycode(server.display(), XK_Alt_L);
    ASSERT_TRUE(server.WaitForPopup(false, kTimeoutMs)) << "a popup is still shown";
    server.PressKeycode(alt, true);
    if (fromTheGame) {
      ASSERT_TRUE(lines->WaitForKeyHeld(100308)) << "Alt was not taken as held";
    }
    server.TapKey(XK_Tab);
    EXPECT_TRUE(server.WaitForPopup(true, kTimeoutMs)) << "openbox did not show its window list";
    server.PressKeycode(alt, false);
  }
};

TEST_F(AltTabUnderOpenboxTest, AltTabAwayAndBackLeavesNoKeyHeld) {
  const Window other = server.OpenWindow("Other", 900, 100, 300, 200);
  ASSERT_NE(other, 0u);
  server.Click(100, 600);  // the game's window, away from the other one
  ASSERT_TRUE(server.WaitForFocus(window, kTimeoutMs));
  AltTab(true);
  ASSERT_TRUE(server.WaitForFocus(other, kTimeoutMs)) << "Alt+Tab did not reach the other window";
  AltTab(false);
  ASSERT_TRUE(server.WaitForFocus(window, kTimeoutMs)) << "Alt+Tab did not come back";
  ASSERT_TRUE(lines->WaitForNoKeyHeld()) << "still held after coming back: " << lines->LastHeld();
  server.TapKey(XK_6);
  ExpectKeystroke("36 07", "36", "6 after Alt+Tab and back");
  ExpectNoModifierHeld();
  EXPECT_TRUE(WaitForPresentation(kSquarePixels));
}

}  // namespace
}  // namespace terrivox::e2e
