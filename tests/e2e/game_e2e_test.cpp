// The real game in a real window, played with keys typed through XTest: the
// title page, a battle reached with any key and "n", a few pen-down steps,
// then "q" and "n" at the play-again question. Every screen on the way must
// be the headless machine's page for the same keys, pixel for pixel once
// scaled into the window as the viewport arithmetic says.
//
// The real program seeds its random numbers from the time of day, so the
// first mover is not known beforehand: the headless machine plays the same
// keys at two times of day, one giving each first mover, and the screenshot
// of the battle board tells which of the two replays the window must follow.
//
// No window manager runs on the private server: keys go to the window under
// the pointer, so the pointer is moved into the window before keys are sent.

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "display/presentation.h"
#include "display/viewport.h"
#include "game/game_driver.h"
#include "headless/machine_clock.h"
#include "screen/screen_image.h"
#include "sound/sound_table.h"
#include "x_session.h"

namespace terrivox::e2e {
namespace {

// 1280 × 1024 with square pixels: the page is 1280 × 799 from row 113, so
// page rows are three or four window rows high, as the viewport says.
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;
constexpr int kPageWidth = 320;
constexpr int kPageHeight = 200;
constexpr int kTimeoutMs = 10'000;

// X key code of Num Lock in Xvfb's default keyboard map.
constexpr unsigned kNumLockKeycode = 77;

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// A page as the window shows it: 0xRRGGBB per pixel, row-major.
using PageColours = std::vector<std::uint32_t>;

bool WholePage(const PageColours& page) {
  return page.size() == static_cast<std::size_t>(kPageWidth) * kPageHeight;
}

// The headless machine's visible page through its palette; empty unless it
// is a 320 × 200 page.
PageColours VisiblePageColours() {
  const ScreenImage* page = VisiblePage();
  PageColours colours;
  if (page == nullptr || page->width != kPageWidth || page->height != kPageHeight) return colours;
  colours.reserve(static_cast<std::size_t>(kPageWidth) * kPageHeight);
  for (int index = 0; index < kPageWidth * kPageHeight; ++index) {
    colours.push_back(page->palette[LoadByte(page->pixels[index])] & 0xFFFFFF);
  }
  return colours;
}

// One key of the script: how the player types it on the real keyboard, and
// the character the game reads for it (the same on the headless machine).
struct ScriptKey {
  KeySym key;
  char character;
};

// From the title page on: any key, "n" (no instructions), then the battle.
constexpr ScriptKey kToBattle[] = {{XK_space, ' '}, {XK_n, 'n'}};
// Pen down, three keypad steps with Num Lock on (right, right, down-right)
// and one main-row digit (down), pen up, quit, and no second battle.
constexpr ScriptKey kInBattle[] = {{XK_space, ' '}, {XK_KP_6, '6'},  {XK_KP_6, '6'}, {XK_KP_3, '3'},
                                   {XK_2, '2'},     {XK_space, ' '}, {XK_q, 'q'}};
constexpr ScriptKey kRefusePlayAgain{XK_n, 'n'};

// Times of day at which the battle's first mover is Green and Red.
struct TimeOfDay {
  int hours, minutes, seconds;
};
constexpr TimeOfDay kGreenFirst{10, 0, 0};
constexpr TimeOfDay kRedFirst{10, 0, 2};

// The pages a game shows at its key waits: the title, the battle board, and
// the board after each key of kInBattle.
struct Replay {
  PageColours title;
  PageColours board;
  std::vector<PageColours> afterKey;
};

// The characters of kInBattle.
std::string InBattleCharacters() {
  std::string characters;
  for (const ScriptKey& key : kInBattle) characters += key.character;
  return characters;
}

// A pen-down walk of the diagonals: pen down, 7, 9, 1, 3, pen up, quit.
constexpr const char* kDiagonals = " 7913 q";

// Plays the script, with these characters in the battle, on the headless
// machine at a time of day.
Replay ReplayOnHeadlessMachine(TimeOfDay time, const std::string& inBattle) {
  Replay replay;
  game_test::GameDriver driver;
  SetMachineTimeOfDay(driver.platform(), time.hours, time.minutes, time.seconds, 0);
  EXPECT_EQ(driver.Start(), Halt::AwaitingKey);
  replay.title = VisiblePageColours();
  for (const ScriptKey& key : kToBattle) EXPECT_EQ(driver.Type(std::string(1, key.character)), Halt::AwaitingKey);
  replay.board = VisiblePageColours();
  for (const char character : inBattle) {
    EXPECT_EQ(driver.Type(std::string(1, character)), Halt::AwaitingKey);
    replay.afterKey.push_back(VisiblePageColours());
  }
  return replay;
}

// The palette colours of the sides, as the headless page shows them.
constexpr std::uint32_t kGreen = 0x00AA00;
constexpr std::uint32_t kRed = 0xAA0000;

// Which side's icon the panel shows: the cross's pixel (10, 8) is Green's
// icon, the box's pixel (8, 16) Red's. 1 Green, 2 Red, 0 neither.
template <typename PixelAt>
int MoverShown(PixelAt pixel) {
  const bool green = pixel(10, 8) == kGreen && pixel(8, 16) == 0;
  const bool red = pixel(10, 8) == 0 && pixel(8, 16) == kRed;
  return green ? 1 : red ? 2 : 0;
}

int MoverOfPage(const PageColours& page) {
  if (!WholePage(page)) return 0;
  return MoverShown([&](int x, int y) { return page[static_cast<std::size_t>(y) * kPageWidth + x]; });
}

// Pixels of a colour in the field (below the divider, inside the frame).
int FieldPixels(const PageColours& page, std::uint32_t colour) {
  if (!WholePage(page)) return -1;
  int count = 0;
  for (int y = 31; y < kPageHeight - 1; ++y) {
    for (int x = 1; x < kPageWidth - 1; ++x) count += page[static_cast<std::size_t>(y) * kPageWidth + x] == colour;
  }
  return count;
}

// The window's picture of a page: the page scaled into the viewport that
// square pixels give on a window of that size, each window pixel taking the
// page pixel that nearest-neighbour sampling at its centre finds (texture
// coordinates from 0.01 to 0.99 inside the edge texels), and black outside.
// Where a window pixel's centre samples exactly on the edge between two page
// pixels (1280 × 1024: window row 512, between page rows 99 and 100), the
// rasteriser may take either, and so may the picture.
class WindowPicture {
 public:
  WindowPicture(int windowWidth, int windowHeight)
      : viewport_(
            ComputeViewport(kPageWidth, kPageHeight, windowWidth, windowHeight, kFullScreenSquarePixels, false)),
        quad_(MapFrameRect(viewport_, 0, 0, kPageWidth - 1, kPageHeight - 1)) {
    for (int x = 0; x < windowWidth; ++x) columns_.push_back(Sample(x, quad_.left, quad_.width, kPageWidth));
    for (int y = 0; y < windowHeight; ++y) rows_.push_back(Sample(y, quad_.top, quad_.height, kPageHeight));
  }

  const Viewport& viewport() const { return viewport_; }

  // Whether the window pixel may show the colour; `expected` is the colour
  // of the page pixel it samples (black outside the page), and that page
  // pixel's position (-1 outside).
  bool Shows(const PageColours& page, int windowX, int windowY, std::uint32_t seen, std::uint32_t* expected,
             int* pageX, int* pageY) const {
    const Texel& column = columns_[windowX];
    const Texel& row = rows_[windowY];
    *pageX = column.texel;
    *pageY = row.texel;
    if (column.texel < 0 || row.texel < 0) {
      *expected = 0;
      return seen == 0;
    }
    *expected = At(page, column.texel, row.texel);
    if (seen == *expected) return true;
    for (int x : {column.texel, column.tie}) {
      for (int y : {row.texel, row.tie}) {
        if (x >= 0 && y >= 0 && At(page, x, y) == seen) return true;
      }
    }
    return false;
  }

  // A window pixel in the middle of a page pixel.
  void WindowPixel(int pageX, int pageY, int* windowX, int* windowY) const {
    const WindowRect cell = MapFrameRect(viewport_, pageX, pageY, pageX, pageY);
    *windowX = cell.left + cell.width / 2;
    *windowY = cell.top + cell.height / 2;
  }

 private:
  struct Texel {
    int texel;  // -1 outside the quad
    int tie;    // the texel before it when the centre samples on their edge, else -1
  };

  static std::uint32_t At(const PageColours& page, int x, int y) {
    return page[static_cast<std::size_t>(y) * kPageWidth + x];
  }

  // The texel that the window pixel at `at` samples along one axis.
  static Texel Sample(int at, int start, int length, int texels) {
    if (at < start || at >= start + length) return {-1, -1};
    const double first = 0.01;
    const double last = texels - 1 + 0.99;
    const double position = first + (at - start + 0.5) / length * (last - first);
    const int texel = std::min(texels - 1, static_cast<int>(position));
    const bool onEdge = texel > 0 && position - texel < 1e-9;
    return {texel, onEdge ? texel - 1 : -1};
  }

  Viewport viewport_;
  WindowRect quad_;
  std::vector<Texel> columns_, rows_;
};

class GameEndToEndTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The replays run once for the suite, before any real game starts.
    greenFirst_ = new Replay(ReplayOnHeadlessMachine(kGreenFirst, InBattleCharacters()));
    redFirst_ = new Replay(ReplayOnHeadlessMachine(kRedFirst, InBattleCharacters()));
    greenDiagonals_ = new Replay(ReplayOnHeadlessMachine(kGreenFirst, kDiagonals));
    redDiagonals_ = new Replay(ReplayOnHeadlessMachine(kRedFirst, kDiagonals));
    // The last replay's tones are still in the tone queue, whose ring of
    // blocks would be dropped by the table's destructor at exit without its
    // blocks (the leak checker would count them): free them as the next
    // machine's start would.
    ResetSoundTable();
  }
  static void TearDownTestSuite() {
    delete greenFirst_;
    delete redFirst_;
    delete greenDiagonals_;
    delete redDiagonals_;
  }

  void SetUp() override {
    ASSERT_EQ(MoverOfPage(greenFirst_->board), 1) << "the headless battle at 10:00:00 does not start with Green";
    ASSERT_EQ(MoverOfPage(redFirst_->board), 2) << "the headless battle at 10:00:02 does not start with Red";
    ASSERT_TRUE(server.ok()) << "Xvfb could not be started";
    // Num Lock on before the program starts, so that it reads the keypad
    // digits as digits from the first key.
    if (!server.LockOn(XK_Num_Lock)) {
      server.PressKeycode(kNumLockKeycode, true);
      server.PressKeycode(kNumLockKeycode, false);
    }
    ASSERT_TRUE(server.LockOn(XK_Num_Lock));
    game.emplace(TERRIVOX_EXECUTABLE, Arguments(), server);
    window = server.WaitForWindow("Untitled", kTimeoutMs);
    ASSERT_NE(window, 0u) << "the game window did not appear";
    ASSERT_TRUE(server.WaitForWindowSize(window, kScreenWidth, kScreenHeight, kTimeoutMs))
        << "the game did not go full screen";
  }

  // The program's options.
  virtual std::vector<std::string> Arguments() const { return {}; }

  // Title, battle, then the keys: after each, the window must show the
  // headless page after the same key of the battle's characters
  // (kInBattle's, or with `diagonals` kDiagonals).
  void PlayInBattle(const std::vector<KeySym>& keys, bool diagonals) {
    const Replay* reached = ReachBattle();
    ASSERT_NE(reached, nullptr);
    const bool greenFirst = reached == greenFirst_;
    const Replay* replay = !diagonals ? reached : greenFirst ? greenDiagonals_ : redDiagonals_;
    const std::string characters = diagonals ? kDiagonals : InBattleCharacters();
    ASSERT_TRUE(WaitForPage(replay->board, "battle board"));
    ASSERT_EQ(keys.size(), characters.size());
    for (std::size_t index = 0; index < keys.size(); ++index) {
      server.TapKey(keys[index]);
      ASSERT_TRUE(WaitForPage(replay->afterKey[index], std::string("after key ") + std::to_string(index + 1) +
                                                           " (as '" + characters[index] + "')"));
    }
    server.TapKey(kRefusePlayAgain.key);
    EXPECT_EQ(game->WaitForExit(kTimeoutMs), 0);
  }

  // How far the window is from showing a page: the differing pixels and
  // the first of them.
  struct Difference {
    long pixels = 0;
    std::string first;
  };

  Difference Compare(const std::vector<std::uint32_t>& screen, int screenWidth, const PageColours& page) {
    Difference difference;
    int originX = 0, originY = 0;
    server.WindowOrigin(window, &originX, &originY);
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        const int sx = originX + x, sy = originY + y;
        // Without a window manager the window may sit a border's width
        // from the corner, its last column and row past the screen's edge.
        if (sx < 0 || sy < 0 || sx >= screenWidth || sy >= kScreenHeight) continue;
        const std::uint32_t seen = screen[static_cast<std::size_t>(sy) * screenWidth + sx];
        std::uint32_t expected = 0;
        int pageX = -1, pageY = -1;
        if (picture.Shows(page, x, y, seen, &expected, &pageX, &pageY)) continue;
        if (difference.pixels++ == 0) {
          char text[160];
          std::snprintf(text, sizeof text, "window (%d, %d), page (%d, %d): seen %06X, expected %06X", x, y, pageX,
                        pageY, seen, expected);
          difference.first = text;
        }
      }
    }
    return difference;
  }

  Difference CompareNow(const PageColours& page) {
    int width = 0, height = 0;
    const auto screen = server.Screenshot(&width, &height);
    return Compare(screen, width, page);
  }

  // Polls screenshots until the window shows the page.
  testing::AssertionResult WaitForPage(const PageColours& page, const std::string& what) {
    if (!WholePage(page)) return testing::AssertionFailure() << what << ": the headless machine showed no page";
    const std::int64_t deadline = NowMs() + kTimeoutMs;
    while (true) {
      const Difference difference = CompareNow(page);
      if (difference.pixels == 0) return testing::AssertionSuccess();
      if (NowMs() >= deadline) {
        return testing::AssertionFailure()
               << what << ": " << difference.pixels << " window pixels differ, first at " << difference.first;
      }
      SleepMs(30);
    }
  }

  // The first mover the window's panel shows, 0 while it shows neither icon.
  int MoverOnScreen() {
    int width = 0, height = 0, originX = 0, originY = 0;
    const auto screen = server.Screenshot(&width, &height);
    server.WindowOrigin(window, &originX, &originY);
    return MoverShown([&](int pageX, int pageY) -> std::uint32_t {
      int x = 0, y = 0;
      picture.WindowPixel(pageX, pageY, &x, &y);
      x += originX;
      y += originY;
      if (x < 0 || y < 0 || x >= width || y >= height) return 0xFFFFFFFF;
      return screen[static_cast<std::size_t>(y) * width + x];
    });
  }

  void PointIntoWindow() {
    int x = 0, y = 0;
    server.WindowOrigin(window, &x, &y);
    server.MovePointer(std::max(x, 0) + 20, std::max(y, 0) + 20);
  }

  // Title → any key → "n": waits for the battle board and answers the replay
  // of the first mover the window shows.
  const Replay* ReachBattle() {
    EXPECT_TRUE(WaitForPage(greenFirst_->title, "title page"));
    PointIntoWindow();
    for (const ScriptKey& key : kToBattle) server.TapKey(key.key);
    int mover = 0;
    const std::int64_t deadline = NowMs() + kTimeoutMs;
    while ((mover = MoverOnScreen()) == 0 && NowMs() < deadline) SleepMs(30);
    if (mover == 0) {
      ADD_FAILURE() << "the window shows neither side's icon";
      return nullptr;
    }
    RecordProperty("first_mover", mover == 1 ? "Green" : "Red");
    return mover == 1 ? greenFirst_ : redFirst_;
  }

  static inline Replay* greenFirst_ = nullptr;
  static inline Replay* redFirst_ = nullptr;
  static inline Replay* greenDiagonals_ = nullptr;
  static inline Replay* redDiagonals_ = nullptr;

  XServer server{kScreenWidth, kScreenHeight};
  std::optional<GameProcess> game;
  Window window = 0;
  WindowPicture picture{kScreenWidth, kScreenHeight};
};

TEST_F(GameEndToEndTest, TitleAndBattleBoardAreTheHeadlessPagesScaled) {
  const Replay* replay = ReachBattle();
  ASSERT_NE(replay, nullptr);
  const int mover = MoverOfPage(replay->board);
  EXPECT_TRUE(WaitForPage(replay->board,
                          std::string("battle board, ") + (mover == 1 ? "Green" : "Red") + " moving first"));
  // The viewport of this screen: 799 rows from row 113, between black bars.
  EXPECT_EQ(picture.viewport().y0, 113);
  EXPECT_EQ(picture.viewport().y1, 911);
  EXPECT_EQ(picture.viewport().bars, Bars::TopBottom);
}

TEST_F(GameEndToEndTest, PenDownStepsChangeTheFieldThenQuitAndNoEndWithStatusZero) {
  const Replay* replay = ReachBattle();
  ASSERT_NE(replay, nullptr);
  ASSERT_TRUE(WaitForPage(replay->board, "battle board"));
  const std::uint32_t moverColour = MoverOfPage(replay->board) == 1 ? kGreen : kRed;
  ASSERT_EQ(FieldPixels(replay->board, moverColour), 0);
  for (std::size_t index = 0; index < std::size(kInBattle); ++index) {
    server.TapKey(kInBattle[index].key);
    ASSERT_TRUE(WaitForPage(replay->afterKey[index], std::string("after key ") + std::to_string(index + 1) + " '" +
                                                         kInBattle[index].character + "'"));
  }
  // The four steps drew four pixels of the side's colour. The last two, the
  // cursor's centre and the pixel straight above it, show as they are; the
  // first two lie inside the cursor block, and where its pixels are set (one
  // of them for the cross, both for the box) they show in the other side's
  // colour (exclusive-or with colour 6).
  const bool green = moverColour == kGreen;
  EXPECT_EQ(FieldPixels(replay->afterKey[4], moverColour), green ? 3 : 2);
  EXPECT_EQ(FieldPixels(replay->afterKey[4], green ? kRed : kGreen), green ? 1 : 2);
  // "q" with the pen up: the play-again question has cleared the field.
  EXPECT_EQ(FieldPixels(replay->afterKey.back(), moverColour), 0);
  server.TapKey(kRefusePlayAgain.key);
  EXPECT_EQ(game->WaitForExit(kTimeoutMs), 0);
}

// Without a keypad: --arrow-keys makes the grey arrows and Page Down type
// what the keypad's 6, 6, 3 and the main row's 2 type in kInBattle.
class ArrowKeysEndToEndTest : public GameEndToEndTest {
 protected:
  std::vector<std::string> Arguments() const override { return {"--arrow-keys"}; }
};

TEST_F(ArrowKeysEndToEndTest, ArrowsAndPageDownDrawWhatTheKeypadDigitsDraw) {
  PlayInBattle({XK_space, XK_Right, XK_Right, XK_Next, XK_Down, XK_space, XK_q}, false);
}

// Home, Page Up, End and Page Down step diagonally as 7, 9, 1 and 3 do.
TEST_F(ArrowKeysEndToEndTest, HomePageUpEndPageDownDrawWhatSevenNineOneThreeDraw) {
  PlayInBattle({XK_space, XK_Home, XK_Prior, XK_End, XK_Next, XK_space, XK_q}, true);
}

// Without the option the grey keys do nothing: after them, the keypad's
// keys of kInBattle still give the headless pages.
TEST_F(GameEndToEndTest, WithoutTheOptionArrowsAndPageKeysDoNothing) {
  const Replay* replay = ReachBattle();
  ASSERT_NE(replay, nullptr);
  ASSERT_TRUE(WaitForPage(replay->board, "battle board"));
  for (std::size_t index = 0; index < std::size(kInBattle); ++index) {
    for (const KeySym grey : {XK_Right, XK_Up, XK_Home, XK_Prior, XK_End, XK_Next}) server.TapKey(grey);
    server.TapKey(kInBattle[index].key);
    ASSERT_TRUE(WaitForPage(replay->afterKey[index],
                            std::string("after the grey keys and key ") + std::to_string(index + 1)));
  }
  server.TapKey(kRefusePlayAgain.key);
  EXPECT_EQ(game->WaitForExit(kTimeoutMs), 0);
}

}  // namespace
}  // namespace terrivox::e2e
