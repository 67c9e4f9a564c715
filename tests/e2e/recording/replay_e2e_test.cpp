// Recordings, playbacks and pictures of the real game in a real window on a
// private Xvfb, played with real key events through XTest:
//
// - a battle of more than 300 keys, painting included, recorded with
//   --record, plays back in the console to the window's last screen, and
//   with --replay in a window to the same screens at every turn start;
// - during a playback the person's keys do nothing but pause it, cycle the
//   presentation and end it;
// - F12 writes the page as a PNG of the exact colours, and a pictures
//   folder that cannot be written leaves the game running;
// - the recordings folder never holds more than 20 games; a game killed in
//   the middle of a battle keeps every turn it finished, a closed one its end,
//   and one whose last line is cut in the middle plays its whole lines.
//
// The typist types a key only when the game waits for a key with the queue
// empty, and waits until the game has read it (the game's key-wait count,
// read from its memory through /proc): no key is lost to a flush, so every
// key typed is a key the game reads.

#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/stress/stress_session.h"
#include "e2e/x_session.h"
#include "frame/low_memory.h"
#include "game/game_driver.h"
#include "game/game_state.h"
#include "replay/replay_file.h"
#include "replay/replay_session.h"
#include "sound/sound_table.h"
#include "support/scratch_folder.h"

namespace terrivox::e2e {
namespace {

namespace fs = std::filesystem;
using stress::PageColours;
using stress::ProgramMemory;

constexpr int kTimeoutMs = 20'000;
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::string ReadText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A PNG read whole as 0xRRGGBB pixels.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
};

std::optional<Picture> ReadPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return std::nullopt;
  Picture picture{static_cast<int>(image.width), static_cast<int>(image.height), {}};
  for (std::size_t at = 0; at + 2 < rgb.size(); at += 3) {
    picture.pixels.push_back(static_cast<std::uint32_t>(rgb[at]) << 16 | rgb[at + 1] << 8 | rgb[at + 2]);
  }
  return picture;
}

// The page a picture shows when each page pixel is a scale × scale square of
// one colour; empty when a square is not of one colour.
PageColours PageOfPicture(const Picture& picture, int scale) {
  if (picture.width != stress::kPageWidth * scale || picture.height != stress::kPageHeight * scale) return {};
  PageColours page;
  for (int y = 0; y < stress::kPageHeight; ++y) {
    for (int x = 0; x < stress::kPageWidth; ++x) {
      const std::uint32_t colour = picture.pixels[static_cast<std::size_t>(y * scale) * picture.width + x * scale];
      for (int dy = 0; dy < scale; ++dy) {
        for (int dx = 0; dx < scale; ++dx) {
          if (picture.pixels[static_cast<std::size_t>(y * scale + dy) * picture.width + x * scale + dx] !=
              colour) {
            return {};
          }
        }
      }
      page.push_back(colour);
    }
  }
  return page;
}

// Where two pages differ first, as "(x, y): a, b"; empty when they are equal.
std::string FirstDifference(const PageColours& a, const PageColours& b) {
  if (a.size() != b.size())
    return "pages of " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + " pixels";
  for (std::size_t at = 0; at < a.size(); ++at) {
    if (a[at] != b[at]) {
      char text[96];
      std::snprintf(text, sizeof text, "(%zu, %zu): %06X, %06X", at % stress::kPageWidth, at / stress::kPageWidth,
                    a[at], b[at]);
      return text;
    }
  }
  return {};
}

// The pages of a recording played headless: at every turn start (the first
// key wait of each turn) and at its end.
struct HeadlessPlayback {
  std::vector<PageColours> turnStarts;
  PageColours last;
  replay::PlaybackProgress progress;
};

HeadlessPlayback PlayHeadless(const std::string& path) {
  HeadlessPlayback playback;
  replay::Replay recording;
  std::string problem;
  EXPECT_TRUE(replay::LoadReplay(path, &recording, &problem)) << problem;
  {
    game_test::GameDriver driver;
    replay::StartPlayback(std::move(recording));
    float turn = 0;
    auto noteTurn = [&] {
      if (game::Game().turnNumber != turn && game::Game().turnNumber > 1) {
        turn = game::Game().turnNumber;
        playback.turnStarts.push_back(stress::VisiblePageColours());
      }
    };
    EXPECT_EQ(driver.Start(), Halt::AwaitingKey);
    replay::PlayKeysAtHalts([&] {
      const bool waits = driver.machine().ResumeUntilHalt() == Halt::AwaitingKey;
      if (waits) noteTurn();
      return waits;
    });
    playback.last = stress::VisiblePageColours();
    playback.progress = replay::Progress();
    replay::StopPlayback();
  }
  ResetSoundTable();
  return playback;
}

// A start of the game with arguments, environment changes and, when asked,
// its standard error kept.
GameStart Started(std::vector<std::string> arguments, std::vector<std::string> environment = {},
                  bool captureErrors = false) {
  GameStart start;
  start.arguments = std::move(arguments);
  start.environment = std::move(environment);
  start.captureErrors = captureErrors;
  return start;
}

// The real game on a private server, with its memory read through /proc.
class WindowGame {
 public:
  WindowGame(XServer& server, const GameStart& start) : server_(server) {
    if (!server.LockOn(XK_Num_Lock)) stress::NumLockOn(server);
    game_.emplace(TERRIVOX_EXECUTABLE, server, start);
    window_ = server.WaitForWindow("Untitled", kTimeoutMs);
    if (window_ != 0) server.WaitForWindowSize(window_, kScreenWidth, kScreenHeight, kTimeoutMs);
    memory_.emplace(TERRIVOX_EXECUTABLE, game_->pid());
    int x = 0, y = 0;
    if (window_ != 0) server.WindowOrigin(window_, &x, &y);
    server.MovePointer(std::max(x, 0) + 20, std::max(y, 0) + 20);
  }

  bool ok() const { return window_ != 0 && memory_->ok(); }
  std::string problem() const { return window_ == 0 ? "the window did not appear" : memory_->problem(); }
  GameProcess& process() { return *game_; }
  ProgramMemory& memory() { return *memory_; }
  Window window() const { return window_; }

  bool QueueEmpty() const {
    std::uint8_t bytes[3] = {};
    return memory_->ReadLowMemory(1050, bytes, 3) && bytes[0] == bytes[2];
  }
  bool AwaitsKey() const {
    const std::optional<std::uint32_t> waits = memory_->KeyWaits();
    return waits && (*waits & 1) != 0 && QueueEmpty();
  }
  float Turn() const { return memory_->TurnNumber().value_or(-1); }

  // Waits until the game waits for a key with the queue empty.
  bool WaitForKeyWait(int timeoutMs = kTimeoutMs) {
    const std::int64_t deadline = NowMs() + timeoutMs;
    while (!AwaitsKey()) {
      if (NowMs() >= deadline || !game_->Running()) return false;
      SleepMs(2);
    }
    return true;
  }

  // Types the key when the game waits for one and waits until it is read.
  ::testing::AssertionResult Type(KeySym key, bool shifted = false) {
    if (!WaitForKeyWait()) return ::testing::AssertionFailure() << "the game did not wait for a key";
    const std::uint32_t before = memory_->KeyWaits().value_or(0);
    stress::QuickTap(server_.display(), key, shifted);
    const std::int64_t deadline = NowMs() + kTimeoutMs;
    while (memory_->KeyWaits().value_or(before) == before) {
      if (NowMs() >= deadline) return ::testing::AssertionFailure() << "the game did not read the key";
      SleepMs(1);
    }
    ++typed_;
    return ::testing::AssertionSuccess();
  }
  int typed() const { return typed_; }

  PageColours Shown() { return stress::PageOnScreen(server_, window_); }
  // Polls until the window shows the page; the last difference otherwise.
  std::string WaitToShow(const PageColours& page, int timeoutMs = kTimeoutMs) {
    const std::int64_t deadline = NowMs() + timeoutMs;
    while (true) {
      const std::string difference = FirstDifference(Shown(), page);
      if (difference.empty() || NowMs() >= deadline) return difference;
      SleepMs(20);
    }
  }

 private:
  XServer& server_;
  std::optional<GameProcess> game_;
  std::optional<ProgramMemory> memory_;
  Window window_ = 0;
  int typed_ = 0;
};

// One turn of the battle: a 9 × 9 square drawn with the keypad (31 steps on
// black: the first turn's 40 units pay it), painted from inside, then the
// cursor two quick moves on and the turn ended. After its first key the
// typist waits a second, so that a playback at the recorded pace stays a
// second at each turn start.
::testing::AssertionResult PlayTurn(WindowGame& game, bool firstTurn) {
  std::vector<std::pair<KeySym, bool>> keys;
  if (!firstTurn) keys.push_back({XK_d, false});  // below the last square
  keys.push_back({XK_space, false});
  for (KeySym step : {XK_KP_6, XK_KP_2, XK_KP_4, XK_KP_8}) {
    for (int i = 0; i < 8; ++i) keys.push_back({step, false});
  }
  keys.push_back({XK_space, false});
  keys.push_back({XK_KP_3, false});
  keys.push_back({XK_KP_3, false});
  keys.push_back({XK_p, false});
  keys.push_back({XK_asciicircum, true});
  // The turn has begun when the game waits for its first key.
  if (!game.WaitForKeyWait()) return ::testing::AssertionFailure() << "the turn did not begin";
  SleepMs(1000);
  for (const auto& [key, shifted] : keys) {
    ::testing::AssertionResult typed = game.Type(key, shifted);
    if (!typed) return typed;
  }
  return ::testing::AssertionSuccess();
}

class ReplayEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server_.ok()) << "Xvfb could not be started"; }

  // Records a battle of eight turns with --record; the typed keys' count.
  int RecordBattle(const std::string& path, int turns, std::optional<PageColours>* lastScreen = nullptr) {
    WindowGame game(server_, Started({"--record", path}));
    EXPECT_TRUE(game.ok()) << game.problem();
    if (!game.ok()) return 0;
    EXPECT_TRUE(game.Type(XK_space));
    EXPECT_TRUE(game.Type(XK_n));
    for (int turn = 0; turn < turns; ++turn) {
      EXPECT_TRUE(PlayTurn(game, turn < 2)) << "turn " << turn + 1;
    }
    EXPECT_TRUE(game.WaitForKeyWait());
    if (lastScreen != nullptr) {
      SleepMs(300);  // the last frame reaches the window
      *lastScreen = game.Shown();
    }
    // The close: the recording gets its end line.
    server_.SendCloseRequest(game.window());
    EXPECT_EQ(game.process().WaitForExit(kTimeoutMs), 0);
    return game.typed();
  }

  XServer server_{kScreenWidth, kScreenHeight};
  ::terrivox::testing::ScratchFolder scratch_;
};

TEST_F(ReplayEndToEnd, ABattleRecordedInTheWindowPlaysBackInTheConsoleAndInTheWindow) {
  const std::string path = scratch_ / "battle.replay";
  std::optional<PageColours> windowLast;
  const int typed = RecordBattle(path, 8, &windowLast);
  ASSERT_GE(typed, 300);
  ASSERT_TRUE(windowLast.has_value());

  // The file holds every key typed, eight turns, and its end.
  replay::Replay recording;
  std::string problem;
  ASSERT_TRUE(replay::LoadReplay(path, &recording, &problem)) << problem;
  EXPECT_TRUE(recording.ended);
  const auto count = [&](replay::EventKind kind) {
    return std::count_if(recording.events.begin(), recording.events.end(),
                         [kind](const replay::ReplayEvent& event) { return event.kind == kind; });
  };
  EXPECT_EQ(count(replay::EventKind::Key), typed);
  EXPECT_EQ(count(replay::EventKind::Timer), 1);
  EXPECT_EQ(count(replay::EventKind::Turn), 8);  // the ninth has begun, no key of it is read
  const std::uint64_t span = recording.endAt;

  // Headless: every turn start's page as the file's hashes say, the window's
  // last screen, and squares of both colours painted.
  const HeadlessPlayback headless = PlayHeadless(path);
  EXPECT_EQ(headless.progress.parted, "");
  EXPECT_TRUE(headless.progress.finished);
  EXPECT_EQ(FirstDifference(*windowLast, headless.last), "") << "the window's last screen and the playback's";
  // (The mover's cursor block, 7 × 7, lies over its last square.)
  EXPECT_GE(stress::FieldPixels(headless.last, stress::kGreen), 4 * 81 - 49);
  EXPECT_GE(stress::FieldPixels(headless.last, stress::kRed), 4 * 81 - 49);

  // The console: the same last screen, pixel for pixel.
  {
    const std::string script = scratch_ / "console.txt";
    std::ofstream(script) << "Replay " << path << "\nReplayStatus\nSavePage " << (scratch_ / "last.png") << "\n";
    const std::string command =
        std::string(TERRIVOX_CONSOLE) + " < " + script + " > " + (scratch_ / "console.out");
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(ReadText(scratch_ / "console.out"), "events played: " + std::to_string(recording.events.size()) +
                                                      " of " + std::to_string(recording.events.size()) +
                                                      "; the file ended cleanly\n");
    const std::optional<Picture> last = ReadPng(scratch_ / "last.png");
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(FirstDifference(PageOfPicture(*last, 1), *windowLast), "")
        << "the console's last page and the window's";
  }

  // The window, at the recorded pace: the same screen at every turn start.
  {
    const std::int64_t start = NowMs();
    WindowGame game(server_, Started({"--replay", path}));
    ASSERT_TRUE(game.ok()) << game.problem();
    std::size_t seen = 0;
    float turn = 0;
    while (seen < headless.turnStarts.size()) {
      ASSERT_TRUE(game.WaitForKeyWait()) << "turn start " << seen + 1 << " did not come";
      const float now = game.Turn();
      if (now <= 1 || now == turn) {
        SleepMs(2);
        continue;
      }
      turn = now;
      // The frame reaches the window while the game waits for the turn's first key.
      EXPECT_EQ(game.WaitToShow(headless.turnStarts[seen], 900), "") << "turn start " << seen + 1;
      ++seen;
    }
    EXPECT_EQ(game.WaitToShow(headless.last), "") << "the last screen";
    // Not faster than recorded.
    EXPECT_GE(NowMs() - start, static_cast<std::int64_t>(span * 9 / 10));
    // A key of the person ends it.
    EXPECT_TRUE(game.process().Running());
    stress::QuickTap(server_.display(), XK_x);
    EXPECT_EQ(game.process().WaitForExit(kTimeoutMs), 0);
  }
}

TEST_F(ReplayEndToEnd, APlaybackFasterTakesThePersonsPauseAndPresentationKeysAndEndsOnAnyOther) {
  const std::string path = scratch_ / "battle.replay";
  RecordBattle(path, 3);
  const HeadlessPlayback headless = PlayHeadless(path);
  replay::Replay recording;
  std::string problem;
  ASSERT_TRUE(replay::LoadReplay(path, &recording, &problem)) << problem;

  const std::int64_t start = NowMs();
  WindowGame game(server_, Started({"--replay", path, "--replay-speed", "3"}));
  ASSERT_TRUE(game.ok()) << game.problem();
  // Pause holds it: the game reads no key while paused; the key that ends
  // the pause does nothing else.
  const std::int64_t battleBegins = NowMs() + kTimeoutMs;
  while (game.Turn() < 2 && NowMs() < battleBegins) SleepMs(5);
  ASSERT_GE(game.Turn(), 2) << "the playback did not reach the battle";
  stress::QuickTap(server_.display(), XK_Pause);
  const std::int64_t pauseBegins = NowMs() + 2000;
  while (NowMs() < pauseBegins && !game.memory().Paused().value_or(false)) SleepMs(5);
  ASSERT_TRUE(game.memory().Paused().value_or(false)) << "Pause did not pause";
  const std::optional<std::uint32_t> pausedWaits = game.memory().KeyWaits();
  SleepMs(1500);
  EXPECT_EQ(game.memory().KeyWaits(), pausedWaits) << "keys were read while paused";
  stress::QuickTap(server_.display(), XK_z);
  SleepMs(300);
  EXPECT_FALSE(game.memory().Paused().value_or(true));
  EXPECT_TRUE(game.process().Running());
  // Alt+Enter goes through the presentations (a window of the page's size
  // among them) and back; the playback goes on.
  bool windowed = false;
  for (int press = 0; press < 5; ++press) {
    server_.TapKey(XK_Return, {XK_Alt_L});
    windowed = server_.WaitForWindowSize(game.window(), 320, 200, 400) || windowed;
  }
  EXPECT_TRUE(windowed) << "Alt+Enter did not make a window";
  EXPECT_TRUE(server_.WaitForWindowSize(game.window(), kScreenWidth, kScreenHeight, kTimeoutMs));
  EXPECT_TRUE(game.process().Running());
  // The playback reaches the recording's end; then any key ends it.
  const std::int64_t deadline = NowMs() + 60'000;
  while (game.process().Running() && NowMs() < deadline) {
    if (game.WaitToShow(headless.last, 200).empty()) break;
  }
  EXPECT_EQ(game.WaitToShow(headless.last), "") << "the last screen";
  EXPECT_GE(NowMs() - start, static_cast<std::int64_t>(recording.endAt / 3 * 9 / 10));
  stress::QuickTap(server_.display(), XK_q);
  EXPECT_EQ(game.process().WaitForExit(kTimeoutMs), 0);
}

// xdg-user-dir's configuration naming the pictures folder.
std::vector<std::string> PicturesIn(const ::terrivox::testing::ScratchFolder& scratch, const std::string& folder) {
  fs::create_directories(scratch.path() / "config");
  std::ofstream(scratch / "config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"" << folder << "\"\n";
  return {"HOME=" + scratch.path().string(), "XDG_CONFIG_HOME=" + (scratch / "config")};
}

TEST_F(ReplayEndToEnd, F12SavesThePageInItsExactColoursAndTheGameSeesNoKey) {
  PageColours title;
  {
    game_test::GameDriver driver;
    ASSERT_EQ(driver.Start(), Halt::AwaitingKey);
    title = stress::VisiblePageColours();
  }
  ResetSoundTable();
  const std::string pictures = scratch_ / "My Pictures";
  WindowGame game(server_, Started({}, PicturesIn(scratch_, pictures), true));
  ASSERT_TRUE(game.ok()) << game.problem();
  ASSERT_EQ(game.WaitToShow(title), "");
  const std::uint32_t waits = game.memory().KeyWaits().value_or(0);
  server_.TapKey(XK_F12);
  std::vector<fs::path> saved;
  const std::int64_t deadline = NowMs() + kTimeoutMs;
  // The picture is made under its own name and written there: it is whole
  // once it reads as a PNG.
  std::optional<Picture> picture;
  while (NowMs() < deadline) {
    SleepMs(50);
    if (!fs::is_directory(pictures)) continue;
    saved.clear();
    for (const auto& entry : fs::directory_iterator(pictures)) saved.push_back(entry.path());
    if (saved.size() == 1 && (picture = ReadPng(saved[0].string()))) break;
  }
  ASSERT_EQ(saved.size(), 1u) << "F12 wrote no picture, or more than one file";
  const std::string name = saved[0].filename().string();
  EXPECT_EQ(name.size(), std::string("terrivox-YYYYMMDD-HHMMSS.png").size()) << name;
  EXPECT_EQ(name.rfind("terrivox-20", 0), 0u) << name;
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(picture->width, 1280);
  EXPECT_EQ(picture->height, 800);
  EXPECT_EQ(FirstDifference(PageOfPicture(*picture, 4), title), "");
  // No key reached the game: it waits at the title as before, in the same wait.
  EXPECT_EQ(game.memory().KeyWaits().value_or(0), waits);
  EXPECT_TRUE(game.QueueEmpty());
  EXPECT_EQ(game.process().ErrorOutput().find("picture"), std::string::npos) << game.process().ErrorOutput();
}

TEST_F(ReplayEndToEnd, APicturesFolderThatCannotBeWrittenLeavesTheGameRunning) {
  std::ofstream(scratch_ / "not-a-folder") << "a file";
  WindowGame game(server_, Started({}, PicturesIn(scratch_, scratch_ / "not-a-folder/pictures"), true));
  ASSERT_TRUE(game.ok()) << game.problem();
  ASSERT_TRUE(game.WaitForKeyWait());
  server_.TapKey(XK_F12);
  const std::int64_t deadline = NowMs() + kTimeoutMs;
  while (game.process().ErrorOutput().empty() && NowMs() < deadline) SleepMs(50);
  EXPECT_NE(game.process().ErrorOutput().find("terrivox: the picture is not saved: cannot make the folder "),
            std::string::npos)
      << game.process().ErrorOutput();
  // The game goes on: the next key leaves the title.
  EXPECT_TRUE(game.process().Running());
  EXPECT_TRUE(game.Type(XK_space));
  EXPECT_TRUE(game.WaitForKeyWait());
  EXPECT_TRUE(game.process().Running());
}

// The recordings folder's names, sorted.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(ReplayEndToEnd, TheRecordingsFolderKeepsTheLastTwentyGames) {
  const fs::path folder = scratch_.path() / "state/terrivox/replays";
  fs::create_directories(folder);
  // 24 older recordings, and a file that is none.
  for (int day = 1; day <= 24; ++day) {
    char name[40];
    std::snprintf(name, sizeof name, "202001%02d-120000.replay", day);
    std::ofstream(folder / name) << "terrivox-replay 1\n";
  }
  std::ofstream(folder / "notes.txt") << "mine";
  const std::vector<std::string> environment{"XDG_STATE_HOME=" + (scratch_ / "state")};
  for (int game = 0; game < 2; ++game) {
    WindowGame window(server_, Started({}, environment));
    ASSERT_TRUE(window.ok()) << window.problem();
    ASSERT_TRUE(window.WaitForKeyWait());
    const std::vector<std::string> names = Names(folder);
    ASSERT_EQ(names.size(), 21u);  // twenty recordings and the notes
    EXPECT_EQ(names.front(), game == 0 ? "20200106-120000.replay" : "20200107-120000.replay");
    EXPECT_EQ(names.back(), "notes.txt");
    server_.SendCloseRequest(window.window());
    EXPECT_EQ(window.process().WaitForExit(kTimeoutMs), 0);
  }
  // The newest two are the games just played, whole.
  const std::vector<std::string> names = Names(folder);
  for (std::size_t at : {names.size() - 3, names.size() - 2}) {
    replay::Replay recording;
    std::string problem;
    EXPECT_TRUE(replay::LoadReplay((folder / names[at]).string(), &recording, &problem)) << problem;
    EXPECT_TRUE(recording.ended) << names[at];
    EXPECT_EQ(names[at].rfind("20", 0), 0u);
  }
}

TEST_F(ReplayEndToEnd, AGameKilledInABattleKeepsEveryTurnItFinished) {
  const std::string path = scratch_ / "killed.replay";
  int typedInThreeTurns = 0;
  {
    WindowGame game(server_, Started({"--record", path}));
    ASSERT_TRUE(game.ok()) << game.problem();
    ASSERT_TRUE(game.Type(XK_space));
    ASSERT_TRUE(game.Type(XK_n));
    for (int turn = 0; turn < 3; ++turn) ASSERT_TRUE(PlayTurn(game, turn < 2)) << "turn " << turn + 1;
    typedInThreeTurns = game.typed();
    // The fourth turn's first keys, then a kill.
    ASSERT_TRUE(game.Type(XK_space));
    ASSERT_TRUE(game.Type(XK_KP_6));
    kill(game.process().pid(), SIGKILL);
    EXPECT_EQ(game.process().WaitForExit(kTimeoutMs), 128 + SIGKILL);
  }
  replay::Replay recording;
  std::string problem;
  ASSERT_TRUE(replay::LoadReplay(path, &recording, &problem)) << problem;
  EXPECT_FALSE(recording.ended);
  std::vector<std::uint32_t> turns;
  std::size_t keysBeforeTurnFour = 0;
  for (const replay::ReplayEvent& event : recording.events) {
    if (event.kind == replay::EventKind::Turn) turns.push_back(event.turn);
    if (event.kind == replay::EventKind::Key && turns.size() < 4) ++keysBeforeTurnFour;
  }
  EXPECT_EQ(turns, (std::vector<std::uint32_t>{1, 2, 3, 4}));
  // Every key of the title, the question and the three turns.
  EXPECT_EQ(keysBeforeTurnFour, static_cast<std::size_t>(typedInThreeTurns));
  // A key line half written when the process died (a kill or a full disk
  // can cut one): the window plays every whole line before it.
  std::ofstream(path, std::ios::app) << "key 54 7 1";
  const HeadlessPlayback headless = PlayHeadless(path);
  EXPECT_EQ(headless.progress.parted, "");
  EXPECT_TRUE(headless.progress.finished);
  EXPECT_TRUE(headless.progress.lastLineCut);
  WindowGame game(server_, Started({"--replay", path, "--replay-speed", "100"}));
  ASSERT_TRUE(game.ok()) << game.problem();
  EXPECT_EQ(game.WaitToShow(headless.last), "") << "the last screen";
  stress::QuickTap(server_.display(), XK_q);
  EXPECT_EQ(game.process().WaitForExit(kTimeoutMs), 0);
}

}  // namespace
}  // namespace terrivox::e2e
