// Console operations of the game: PlayGame starts the game routine on the
// machine's program thread; Type and Press hand it keys one at a time, each
// read before the next, and run it until it waits for the next key. The
// game's tones and pauses advance the manual clock, so a replay takes no
// real time. Between keys every other operation works as usual (SavePage
// above all); they run beside the waiting game, on the console's thread.

#include "console.h"
#include "display/key_down_up.h"
#include "frame/machine_record.h"
#include "game/start_game.h"
#include "headless/headless_machine.h"
#include "platform/thread_unwind.h"

namespace terrivox::console {

namespace {

// Whether PlayGame has started the game on this machine: a fresh machine
// has none running.
struct ConsoleGameState {
  bool started = false;
};
MachineRecord<ConsoleGameState> gameRecord;
constexpr bool& gameStarted = gameRecord->started;

void FollowHalt(Halt halt, std::string_view name) { FollowGameHalt(halt, name); }

void RequireGame(std::string_view name) {
  if (!gameStarted) throw UsageError{std::string(name) + ": no game is running (start one with PlayGame)"};
}

Halt PressKey(std::uint32_t code) {
  KeyDown(code);
  KeyUp(code);
  // In a network game the key passes the session's gate; the game runs
  // only when it has something to play.
  if (NetGameRunning()) return NetPump();
  return ConsoleMachine().ResumeUntilHalt();
}

void DoPlayGame(const Line&, std::string&) {
  RequireNoGame("PlayGame");
  FollowHalt(StartConsoleGame(), "PlayGame");
}

void DoType(const Line& line, std::string&) {
  RequireGame("Type");
  for (char key : line.Text(0)) FollowHalt(PressKey(static_cast<unsigned char>(key)), "Type");
}

void DoPress(const Line& line, std::string&) {
  RequireGame("Press");
  const std::int32_t code = line.Int(0);
  if (code < 1) throw UsageError{"Press: the key code must be 1 or more"};
  FollowHalt(PressKey(static_cast<std::uint32_t>(code)), "Press");
}

// What may run on the console's thread beside a waiting game: operations
// that neither wait nor read keys.
constexpr std::string_view kBesideGame[] = {
    "EndRecord", "KeyDown", "KeyUp", "NetStatus", "NetTurns", "NetWait", "PeekByte", "Press", "ReadPixel",
    "ReplayStatus", "SavePage", "SaveSound", "SetClock", "ShowBytes", "TextCursor", "TimerSeconds", "Type",
};

}  // namespace

void FollowGameHalt(Halt halt, std::string_view name) {
  switch (halt) {
    case Halt::AwaitingKey: return;
    case Halt::Parked: throw ThreadUnwind{ThreadUnwind::Reason::Parked};
    case Halt::ProcessEnded: throw ThreadUnwind{ThreadUnwind::Reason::ProcessEnded};
    case Halt::Running: throw UsageError{std::string(name) + ": the game did not come back to a key wait"};
  }
}

void RequireNoGame(std::string_view name) {
  if (gameStarted) throw UsageError{std::string(name) + ": a game is running already"};
}

Halt StartConsoleGame() {
  gameStarted = true;
  HeadlessMachine& machine = ConsoleMachine();
  // The game's thread becomes the program thread; its key waits hand
  // control back here instead of unwinding.
  machine.platform().SetKeyWaitsUnwind(false);
  machine.Start([] { StartGame(); });
  return machine.RunUntilHalt();
}

bool RefusedBesideGame(std::string_view name, std::string* message) {
  if (!gameStarted) return false;
  for (std::string_view allowed : kBesideGame) {
    if (name == allowed) return false;
  }
  *message = std::string(name) + ": not while a game runs (the game reads the keys and keeps the time)";
  return true;
}

void RegisterGameCommands(CommandTable& table) {
  Register(table, {"PlayGame", "", DoPlayGame});
  Register(table, {"Type", "\"KEYS\"", DoType});
  Register(table, {"Press", "CODE", DoPress});
}

}  // namespace terrivox::console
