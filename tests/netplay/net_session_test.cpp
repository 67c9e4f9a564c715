// The network session on one headless machine, with the test as the other
// machine at the far end of a loopback link: which machine's keys reach
// the game, what travels, the typed-ahead keys the game would have flushed,
// the timer, the turn-start hashes, and the ends, each named for its cause
// and for where this machine's game stands (the other leaving, silence,
// the screens differing, an input where none is due, a keystroke no
// keyboard makes, a leave naming a turn the other machine made up).

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "display/key_down_up.h"
#include "game/game_state.h"
#include "game/start_game.h"
#include "headless/headless_machine.h"
#include "headless/machine_clock.h"
#include "netplay/net_session.h"
#include "netplay/netplay_platform.h"
#include "replay/page_hash.h"

namespace terrivox::netplay {
namespace {

using namespace std::chrono_literals;

JoinCode Code() {
  JoinCode code{};
  ParseJoinCode("ABCD-2345", &code);
  return code;
}

// The other machine, as the test plays it: a raw link that sends what the
// test says and keeps what arrives.
struct FarEnd {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<Message> messages;
  std::optional<PeerEnd> end;

  template <typename Kind>
  std::vector<Kind> All() {
    const std::lock_guard lock(mutex);
    std::vector<Kind> found;
    for (const Message& m : messages) {
      if (const Kind* k = std::get_if<Kind>(&m)) found.push_back(*k);
    }
    return found;
  }
  template <typename Kind>
  bool WaitFor(std::size_t count) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, 3s, [&] {
      std::size_t n = 0;
      for (const Message& m : messages) n += std::holds_alternative<Kind>(m) ? 1 : 0;
      return n >= count;
    });
  }
  std::optional<PeerEnd> WaitForEnd() {
    std::unique_lock lock(mutex);
    changed.wait_for(lock, 3s, [&] { return end.has_value(); });
    return end;
  }
};

class NetSessionTest : public ::testing::Test {
 protected:
  // The machine takes the seat; the test is the other machine. The
  // machine's link has the timeouts given.
  void Begin(Seat seat, const Timeouts& timeouts = {}) {
    std::string problem;
    auto listener = HostListener::Listen(0, Code(), "1.0.0", seat == Seat::Host ? timeouts : Timeouts{}, nullptr,
                                         &problem);
    ASSERT_TRUE(listener) << problem;
    std::unique_ptr<PeerLink> joined = JoinHost("127.0.0.1", listener->port(), Code(), "1.0.0",
                                                seat == Seat::Joiner ? timeouts : Timeouts{}, &problem);
    ASSERT_TRUE(joined) << problem;
    std::unique_ptr<PeerLink> hosted;
    ASSERT_EQ(listener->WaitForPlayer(3s, &hosted), HostListener::Wait::Joined);
    listener_ = std::move(listener);
    far_ = seat == Seat::Host ? std::move(joined) : std::move(hosted);
    far_->Start(
        [this](const Message& m) {
          const std::lock_guard lock(farEnd_.mutex);
          farEnd_.messages.push_back(m);
          farEnd_.changed.notify_all();
        },
        [this](const PeerEnd& e) {
          const std::lock_guard lock(farEnd_.mutex);
          farEnd_.end = e;
          farEnd_.changed.notify_all();
        });
    platform_ = std::make_unique<NetplayPlatform>(machine_.platform());
    InstallPlatform(platform_.get());
    SetMachineTimeOfDay(machine_.platform(), 10, 0, 0, 0);  // Green moves first
    session_ = std::make_unique<NetSession>(seat, seat == Seat::Host ? std::move(hosted) : std::move(joined),
                                            SessionOwner{[this](const std::string& text) {
                                                           const std::lock_guard lock(ownerMutex_);
                                                           alerts_.push_back(text);
                                                         },
                                                         [this] {
                                                           const std::lock_guard lock(ownerMutex_);
                                                           ended_ = true;
                                                           ownerChanged_.notify_all();
                                                         },
                                                         nullptr});
    session_->Start();
    machine_.platform().SetKeyWaitsUnwind(false);
    machine_.Start([] { StartGame(); });
    ASSERT_EQ(machine_.RunUntilHalt(), Halt::AwaitingKey);
  }

  void TearDown() override {
    session_.reset();
    far_.reset();
    InstallPlatform(&machine_.platform());
  }

  // Runs the game through every input it has, to a key wait with none.
  void Pump() {
    while (session_->InputReady()) ASSERT_EQ(machine_.ResumeUntilHalt(), Halt::AwaitingKey);
  }
  // Waits for the far end's inputs to arrive and plays them.
  void PlayUntilInputs(std::uint32_t inputs) {
    const auto end = std::chrono::steady_clock::now() + 3s;
    while (session_->Status().inputs < inputs && std::chrono::steady_clock::now() < end) {
      session_->WaitUntilReady(50ms);
      Pump();
    }
    ASSERT_EQ(session_->Status().inputs, inputs);
  }
  // As the host: the title's key, no instructions, the time of day that
  // gives Green the first move.
  void HostStartsTheBattle() {
    far_->Send(KeyInput{0, ' ', 0x39});
    far_->Send(KeyInput{1, 'n', 0x31});
    far_->Send(TimerInput{2, 36'000'000});
  }
  // The person at the machine presses keys, each played before the next.
  void Press(std::string_view keys) {
    for (char key : keys) {
      KeyDown(static_cast<unsigned char>(key));
      KeyUp(static_cast<unsigned char>(key));
      Pump();
    }
  }
  bool WaitForEnd() {
    std::unique_lock lock(ownerMutex_);
    return ownerChanged_.wait_for(lock, 3s, [this] { return ended_; });
  }
  // Plays what arrives until the session ends the game (or the deadline).
  bool PlayUntilEnd() {
    const auto end = std::chrono::steady_clock::now() + 3s;
    while (std::chrono::steady_clock::now() < end) {
      {
        const std::lock_guard lock(ownerMutex_);
        if (ended_) return true;
      }
      session_->WaitUntilReady(20ms);
      Pump();
    }
    return WaitForEnd();
  }
  std::vector<std::string> Alerts() {
    const std::lock_guard lock(ownerMutex_);
    return alerts_;
  }

  HeadlessMachine machine_;
  std::unique_ptr<NetplayPlatform> platform_;
  std::unique_ptr<HostListener> listener_;
  std::unique_ptr<PeerLink> far_;
  FarEnd farEnd_;
  std::unique_ptr<NetSession> session_;
  std::mutex ownerMutex_;
  std::condition_variable ownerChanged_;
  std::vector<std::string> alerts_;
  bool ended_ = false;
};

TEST(NetSessionSource, TheHostAnswersTheQuestionsAndEachSideItsTurns) {
  using game::Stage;
  struct Case {
    Stage stage;
    int side;
    Seat source;
  };
  const Case cases[] = {
      {Stage::Title, game::kRed, Seat::Host},        {Stage::AskInstructions, game::kRed, Seat::Host},
      {Stage::Instructions, game::kRed, Seat::Host}, {Stage::SetUpBattle, game::kRed, Seat::Host},
      {Stage::KeyLoop, game::kGreen, Seat::Host},    {Stage::KeyLoop, game::kRed, Seat::Joiner},
      {Stage::StartTurn, game::kRed, Seat::Joiner},  {Stage::DrawStep, game::kRed, Seat::Joiner},
      {Stage::EndTurn, game::kRed, Seat::Joiner},    {Stage::ShowFuel, game::kGreen, Seat::Host},
      {Stage::EndBattle, game::kRed, Seat::Host},    {Stage::AskPlayAgain, game::kRed, Seat::Host},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SourceOf({true, c.stage, c.side}), c.source) << static_cast<int>(c.stage) << " side " << c.side;
  }
}

TEST_F(NetSessionTest, TheHostsKeysAndTimeTravelAsTheGameReadsThem) {
  ASSERT_NO_FATAL_FAILURE(Begin(Seat::Host));
  // Typed ahead at the questions: both are played, one at each key wait.
  Press(" n");
  ASSERT_TRUE(farEnd_.WaitFor<KeyInput>(2));
  ASSERT_TRUE(farEnd_.WaitFor<TimerInput>(1));
  const auto keys = farEnd_.All<KeyInput>();
  EXPECT_EQ(keys[0], (KeyInput{0, ' ', 0x39}));
  EXPECT_EQ(keys[1], (KeyInput{1, 'n', 0x31}));
  // The host's own time of day (its manual clock stands a little past 10:00).
  const TimerInput timer = farEnd_.All<TimerInput>()[0];
  EXPECT_EQ(timer.index, 2u);
  EXPECT_GE(timer.dayMilliseconds, 36'000'000u);
  EXPECT_LT(timer.dayMilliseconds, 36'001'000u);
  // Green's first turn starts: its page hash travels.
  ASSERT_TRUE(farEnd_.WaitFor<PageHash>(1));
  const PageHash first = farEnd_.All<PageHash>()[0];
  EXPECT_EQ(first.turn, 1u);
  EXPECT_EQ(first.index, 3u);
  EXPECT_EQ(first.hash, replay::VisiblePageHash());
  // Green's keys are the host's; a key the keyboard makes with a modifier
  // travels as it was made (Alt+Q is no quit).
  const float greenX = game::ViewGame().sides[game::kGreen].cursorX;
  KeyDown(kKeyLeftAlt);
  Press("q");
  KeyUp(kKeyLeftAlt);
  Press("6");
  ASSERT_TRUE(farEnd_.WaitFor<KeyInput>(4));
  EXPECT_EQ(farEnd_.All<KeyInput>()[2], (KeyInput{3, 0, 0x10}));
  EXPECT_EQ(farEnd_.All<KeyInput>()[3], (KeyInput{4, '6', 0x07}));
  EXPECT_EQ(game::ViewGame().sides[game::kGreen].cursorX, greenX + 1) << "the cursor moved by the host's key";
  EXPECT_EQ(game::CurrentStage().stage, game::Stage::KeyLoop) << "Alt+Q quit nothing";
}

TEST_F(NetSessionTest, KeysOfTheMachineThatIsNotTheSourceAreDropped) {
  ASSERT_NO_FATAL_FAILURE(Begin(Seat::Joiner));
  const std::uint64_t title = replay::VisiblePageHash();
  Press("q y");  // the title's keys are the host's
  EXPECT_EQ(replay::VisiblePageHash(), title);
  EXPECT_EQ(session_->Status().droppedKeys, 3u);
  EXPECT_EQ(session_->Status().inputs, 0u);
  // The host answers the questions and reads the timer; Green moves first.
  HostStartsTheBattle();
  PlayUntilInputs(3);
  EXPECT_EQ(game::CurrentStage().stage, game::Stage::KeyLoop);
  EXPECT_EQ(game::CurrentStage().side, game::kGreen);
  Press("666");  // Green's turn: still the host's
  EXPECT_EQ(session_->Status().inputs, 3u);
  const float greenX = game::ViewGame().sides[game::kGreen].cursorX;
  far_->Send(KeyInput{3, '6', 0x07});
  far_->Send(KeyInput{4, '^', 0x07});  // Green ends its turn
  PlayUntilInputs(5);
  EXPECT_EQ(game::ViewGame().sides[game::kGreen].cursorX, greenX + 1);
  // Red's turn: the person here plays it, and the keys travel.
  EXPECT_EQ(game::CurrentStage().side, game::kRed);
  EXPECT_TRUE(session_->Status().localSource);
  Press("44");
  ASSERT_TRUE(farEnd_.WaitFor<KeyInput>(2));
  EXPECT_EQ(farEnd_.All<KeyInput>()[0], (KeyInput{5, '4', 0x05}));
  EXPECT_EQ(farEnd_.All<KeyInput>()[1], (KeyInput{6, '4', 0x05}));
  // Both turn starts were hashed and sent.
  ASSERT_TRUE(farEnd_.WaitFor<PageHash>(2));
  EXPECT_EQ(farEnd_.All<PageHash>()[1].turn, 2u);
  EXPECT_EQ(farEnd_.All<PageHash>()[1].index, 5u);
}

TEST_F(NetSessionTest, KeysTypedAheadGoWhereTheGameWouldFlushThem) {
  ASSERT_NO_FATAL_FAILURE(Begin(Seat::Host));
  Press(" n");
  ASSERT_TRUE(farEnd_.WaitFor<PageHash>(1));
  // Typed ahead in one go: the end of the turn, then keys meant for a turn
  // that is not the host's. They go at Red's turn start.
  const std::uint32_t dropped = session_->Status().droppedKeys;
  for (char key : std::string_view("^666")) {
    KeyDown(static_cast<unsigned char>(key));
    KeyUp(static_cast<unsigned char>(key));
  }
  Pump();
  EXPECT_EQ(session_->Status().inputs, 4u);
  EXPECT_EQ(session_->Status().droppedKeys, dropped + 3);
  EXPECT_EQ(game::CurrentStage().side, game::kRed);
  // At most 15 typed ahead are kept, as in the key queue.
  const std::uint32_t before = session_->Status().droppedKeys;
  for (int i = 0; i < 20; ++i) {
    KeyDown('6');
    KeyUp('6');
  }
  EXPECT_EQ(session_->Status().droppedKeys, before + 20) << "not the host's turn: none kept";
}

TEST_F(NetSessionTest, TheFifteenthKeyIsTheLastKept) {
  ASSERT_NO_FATAL_FAILURE(Begin(Seat::Host));
  Press(" n");
  ASSERT_TRUE(farEnd_.WaitFor<PageHash>(1));
  // The close-up viewer, on at a battle's start, flushes the typed-ahead
  // keys before every key of a turn: off with it.
  ASSERT_EQ(game::ViewGame().helpViewerOn, 1.0f);
  Press("h");
  ASSERT_EQ(game::ViewGame().helpViewerOn, 0.0f);
  const std::uint32_t dropped = session_->Status().droppedKeys;
  for (int i = 0; i < 20; ++i) {
    KeyDown('6');
    KeyUp('6');
  }
  EXPECT_EQ(session_->Status().droppedKeys, dropped + 5);
  Pump();
  EXPECT_EQ(session_->Status().inputs, 4u + 15u);
}

TEST_F(NetSessionTest, WithTheViewerOnKeysTypedAheadGoAsTheRefreshFlushesThem) {
  ASSERT_NO_FATAL_FAILURE(Begin(Seat::Host));
  Press(" n");
  ASSERT_TRUE(farEnd_.WaitFor<PageHash>(1));
  ASSERT_EQ(game::ViewGame().helpViewerOn, 1.0f);
  const std::uint32_t dropped = session_->Status().droppedKeys;
  for (int i = 0; i < 5; ++i) {
    KeyDown('6');
    KeyUp('6');
  }
  Pump();
  EXPECT_EQ(session_->Status().inputs, 4u) << "the first key is played, the viewer's refresh flushes the rest";
  EXPECT_EQ(session_->Status().droppedKeys, dropped + 4);
}

TEST_F(NetSessionTest, DifferentScreensEndTheGameOnBothNamingTheTurn) {
  ASSERT_NO_FATAL_FAILURE(Begin(Seat::Joiner));
  HostStartsTheBattle();
  PlayUntilInputs(3);
  ASSERT_TRUE(farEnd_.WaitFor<PageHash>(1));
  const PageHash mine = farEnd_.All<PageHash>()[0];
  far_->Send(PageHash{mine.turn, mine.index, mine.hash ^ 1});
  ASSERT_TRUE(WaitForEnd());
  EXPECT_EQ(Alerts(), std::vector<std::string>{"The screens of the two machines differ at battle 1, turn 1."});
  const std::optional<PeerEnd> end = farEnd_.WaitForEnd();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->why, PeerGone::ScreensDiffer);
  EXPECT_EQ(end->turn, 1u);
}

TEST_F(NetSessionTest, AgreeingScreensAreCounted) {
  ASSERT_NO_FATAL_FAILURE(Begin(Seat::Joiner));
  HostStartsTheBattle();
  PlayUntilInputs(3);
  ASSERT_TRUE(farEnd_.WaitFor<PageHash>(1));
  far_->Send(farEnd_.All<PageHash>()[0]);
  const auto end = std::chrono::steady_clock::now() + 3s;
  while (session_->Status().turnsChecked == 0 && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_EQ(session_->Status().turnsChecked, 1u);
  EXPECT_TRUE(Alerts().empty());
}

TEST_F(NetSessionTest, AnInputWhereNoneIsDueEndsTheGame) {
  ASSERT_NO_FATAL_FAILURE(Begin(Seat::Joiner));
  HostStartsTheBattle();
  far_->Send(KeyInput{3, '^', 0x07});
  PlayUntilInputs(4);
  // Red's turn is this machine's: a key from the host for it is out of turn.
  far_->Send(KeyInput{4, '6', 0x07});
  session_->WaitUntilReady(1s);
  Pump();
  ASSERT_TRUE(WaitForEnd());
  EXPECT_EQ(Alerts(), std::vector<std::string>{"The other machine sent a key out of turn at battle 1, turn 2."});
}

TEST_F(NetSessionTest, AKeystrokeNoKeyboardMakesEndsTheGame) {
  ASSERT_NO_FATAL_FAILURE(Begin(Seat::Joiner));
  HostStartsTheBattle();
  PlayUntilInputs(3);
  far_->Send(KeyInput{3, 'A', 0x01});  // 'A' is on scan code 0x1E, 0x01 is Escape's
  ASSERT_TRUE(WaitForEnd());
  EXPECT_EQ(Alerts(), std::vector<std::string>{"The other machine sent a key no keyboard makes at battle 1, turn 1."});
  EXPECT_EQ(session_->Status().inputs, 3u) << "the keystroke was not played";
}

// What the other machine sends from the start, and the box it ends with:
// the cause, and where this machine's game stands, never a number the
// other machine sent.
struct EndCase {
  const char* what;
  Seat seat;  // this machine's
  std::vector<Message> sent;
  std::string alert;
  std::chrono::milliseconds silence{30'000};  // of this machine's link
};

void PrintTo(const EndCase& c, std::ostream* out) { *out << c.what; }

class NetSessionEnds : public NetSessionTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(NetSessionEnds, TheBoxNamesTheCauseAndWhereTheGameStands) {
  const EndCase& c = GetParam();
  Timeouts timeouts;
  timeouts.silence = c.silence;
  ASSERT_NO_FATAL_FAILURE(Begin(c.seat, timeouts));
  for (const Message& message : c.sent) far_->Send(message);
  ASSERT_TRUE(PlayUntilEnd()) << c.what;
  EXPECT_EQ(Alerts(), std::vector<std::string>{c.alert}) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Causes, NetSessionEnds,
    ::testing::Values(
        EndCase{"a key out of turn at the title",
                Seat::Host,
                {KeyInput{0, ' ', 0x39}},
                "The other machine sent a key out of turn at the title page."},
        EndCase{"the time of day out of turn at the title",
                Seat::Joiner,
                {TimerInput{0, 36'000'000}},
                "The other machine sent the time of day out of turn at the title page."},
        EndCase{"a keystroke no keyboard makes at the title",
                Seat::Joiner,
                {KeyInput{0, 'A', 0x01}},
                "The other machine sent a key no keyboard makes at the title page."},
        EndCase{"a key where the host's time of day is due",
                Seat::Joiner,
                {KeyInput{0, ' ', 0x39}, KeyInput{1, 'n', 0x31}, KeyInput{2, '6', 0x07}},
                "The other machine sent a key out of turn at the start of battle 1."},
        EndCase{"a leave naming a turn the other machine made up",
                Seat::Joiner,
                {Leave{LeaveReason::ScreensDiffer, 4'294'967'295u}},
                "The screens of the two machines differ at the title page."},
        EndCase{"silence",
                Seat::Joiner,
                {},
                "The other player has left. Nothing came from the other machine for 0.3 seconds.",
                300ms}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return "Case" + std::to_string(info.index); });

TEST(PeerEndText, EachWayOfGoingIsSaid) {
  const std::string left = kPeerLeftText;
  struct Case {
    PeerEnd end;
    std::string text;
  };
  const Case cases[] = {
      {{PeerGone::Left, 0, {}, {}}, left},
      {{PeerGone::Lost, 0, "the connection was closed", {}}, left},
      {{PeerGone::Silent, 0, {}, 30'000ms}, left + " Nothing came from the other machine for 30 seconds."},
      {{PeerGone::Silent, 0, {}, 1'000ms}, left + " Nothing came from the other machine for 1 second."},
      {{PeerGone::Silent, 0, {}, 1'250ms}, left + " Nothing came from the other machine for 1.25 seconds."},
      {{PeerGone::Stalled, 0, "a write made no progress in time", {}},
       left + " The other machine stopped taking what this machine sends."},
      {{PeerGone::Broken, 0, "frame of 65535 bytes (1 to 64)", {}},
       left + " The other machine sent a message this game cannot read."},
      // The other machine's number is not shown; this machine's place is.
      {{PeerGone::ScreensDiffer, 4'294'967'295u, {}, {}},
       "The screens of the two machines differ at battle 2, turn 5."},
  };
  for (const Case& c : cases) EXPECT_EQ(PeerEndText(c.end, "at battle 2, turn 5"), c.text);
}

TEST_F(NetSessionTest, WhenTheOtherLeavesItsLastKeysArePlayedFirst) {
  ASSERT_NO_FATAL_FAILURE(Begin(Seat::Joiner));
  HostStartsTheBattle();
  far_->Send(KeyInput{3, '6', 0x07});
  far_->Farewell(Leave{LeaveReason::Left, 0});
  PlayUntilInputs(4);
  ASSERT_TRUE(WaitForEnd());
  EXPECT_EQ(Alerts(), std::vector<std::string>{kPeerLeftText});
  EXPECT_TRUE(session_->Status().peerGone);
}

TEST_F(NetSessionTest, TheProgramsEndTellsTheOtherMachine) {
  ASSERT_NO_FATAL_FAILURE(Begin(Seat::Host));
  session_->Farewell();
  const std::optional<PeerEnd> end = farEnd_.WaitForEnd();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->why, PeerGone::Left);
  EXPECT_TRUE(Alerts().empty());
}

}  // namespace
}  // namespace terrivox::netplay
