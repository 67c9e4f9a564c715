// Console operations of the game: PlayGame starts the game routine on the
// machine's program thread; Type and Press hand it keys one at a time, each
// read before the next, and run it until it waits for the next key. The
// game's tones and pauses advance the manual clock, so a replay takes no
// real time. Between keys every other operation works as usual (SavePage
// above all); they run beside the waiting game, on the console's thread.
//
// With a computer side (PlayGame red, green or both) the computer types its
// keys at every key wait that is its own, at full speed, before the line
// ends: a Type returns when the game next waits for the person. With both,
// the computer also answers the title and the questions, and the person's
// wait is the "Game over" message. GameStatus prints one line of the game's
// state as a player sees it.

#include <cmath>
#include <memory>
#include <optional>

#include "console.h"
#include "display/key_down_up.h"
#include "display/typed_keys.h"
#include "frame/machine_record.h"
#include "game/field_rules.h"
#include "game/game_view.h"
#include "game/start_game.h"
#include "headless/headless_machine.h"
#include "numbers/format_using.h"
#include "opponent/computer_player.h"
#include "opponent/typist.h"
#include "platform/thread_unwind.h"

namespace terrivox::console {

namespace {

// Whether PlayGame has started the game on this machine: a fresh machine
// has none running.
struct ConsoleGameState {
  bool started = false;
  // The computer's typist when it plays a side.
  std::unique_ptr<opponent::Typist> computer;
};
MachineRecord<ConsoleGameState> gameRecord;
constexpr bool& gameStarted = gameRecord->started;
constexpr std::unique_ptr<opponent::Typist>& computer = gameRecord->computer;

// The computer's seed in the console: its games replay the same.
constexpr std::uint32_t kComputerSeed = 1;

void FollowHalt(Halt halt, std::string_view name) { FollowGameHalt(halt, name); }

void RequireGame(std::string_view name) {
  if (!gameStarted) throw UsageError{std::string(name) + ": no game is running (start one with PlayGame)"};
}

// Lets the computer type at each of its key waits, until the game waits
// for the person (or halts otherwise).
void RunComputer(std::string_view name) {
  if (!computer) return;
  while (const auto key = computer->KeyForWait()) {
    if (!TypeKey(static_cast<unsigned char>(key->key))) {
      throw UsageError{std::string(name) + ": the computer's key found the key queue full"};
    }
    FollowHalt(ConsoleMachine().ResumeUntilHalt(), name);
  }
}

Halt PressKey(std::uint32_t code) {
  KeyDown(code);
  KeyUp(code);
  // In a network game the key passes the session's gate; the game runs
  // only when it has something to play.
  if (NetGameRunning()) return NetPump();
  return ConsoleMachine().ResumeUntilHalt();
}

void DoPlayGame(const Line& line, std::string&) {
  RequireNoGame("PlayGame");
  bool plays[2] = {false, false};
  if (line.has(0)) {
    const std::string& side = line.Word(0);
    if (side == "green" || side == "both") plays[game::kGreen] = true;
    if (side == "red" || side == "both") plays[game::kRed] = true;
    if (!plays[game::kGreen] && !plays[game::kRed]) {
      throw UsageError{"PlayGame: the computer plays red, green or both, not '" + side + "'"};
    }
  }
  if (plays[game::kGreen] || plays[game::kRed]) {
    auto player = [](bool plays) -> std::unique_ptr<opponent::Player> {
      if (!plays) return nullptr;
      return std::make_unique<opponent::ComputerPlayer>(opponent::ComputerSettings{.seed = kComputerSeed});
    };
    computer = std::make_unique<opponent::Typist>(player(plays[game::kGreen]), player(plays[game::kRed]),
                                                  opponent::TypistOptions{.demonstration = plays[0] && plays[1]});
  }
  FollowHalt(StartConsoleGame(), "PlayGame");
  RunComputer("PlayGame");
}

void DoType(const Line& line, std::string&) {
  RequireGame("Type");
  for (char key : line.Text(0)) {
    FollowHalt(PressKey(static_cast<unsigned char>(key)), "Type");
    RunComputer("Type");
  }
}

void DoPress(const Line& line, std::string&) {
  RequireGame("Press");
  const std::int32_t code = line.Int(0);
  if (code < 1) throw UsageError{"Press: the key code must be 1 or more"};
  FollowHalt(PressKey(static_cast<std::uint32_t>(code)), "Press");
  RunComputer("Press");
}

std::string Figure(float value) {
  std::string text = FormatUsing("###.#", value);
  text.erase(0, text.find_first_not_of(' '));
  return text;
}

const char* SideName(int side) { return side == game::kGreen ? "green" : "red"; }

void DoGameStatus(const Line&, std::string& output) {
  RequireGame("GameStatus");
  const game::StageView stage = game::CurrentStage();
  const game::GameState& g = game::ViewGame();
  const game::SideState& mover = g.sides[static_cast<std::size_t>(stage.side)];
  const std::optional<int> winner = g.Winner();
  output += "stage=" + std::string(game::StageName(stage.stage));
  output += " turn=" + std::to_string(static_cast<long>(g.turnNumber));
  output += std::string(" mover=") + SideName(stage.side);
  output += " fuel=" + Figure(mover.fuel);
  output += " territory=" + Figure(game::TerritoryFigure(g.sides[game::kGreen].territory)) + "/" +
            Figure(game::TerritoryFigure(g.sides[game::kRed].territory));
  output +=
      " cursor=" + std::to_string(std::lround(mover.cursorX)) + "," + std::to_string(std::lround(mover.cursorY));
  output += std::string(" pen=") + (mover.PenDown() ? "down" : "up");
  output += std::string(" winner=") + (winner ? SideName(*winner) : "none") + "\n";
}

// What may run on the console's thread beside a waiting game: operations
// that neither wait nor read keys.
constexpr std::string_view kBesideGame[] = {
    "EndRecord", "GameStatus", "KeyDown",   "KeyUp",      "NetStatus",    "NetTurns",
    "NetWait",   "PeekByte",   "Press",     "ReadPixel",  "ReplayStatus", "SavePage",
    "SaveSound", "SetClock",   "ShowBytes", "TextCursor", "TimerSeconds", "Type",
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
  Register(table, {"PlayGame", "[red|green|both]", DoPlayGame});
  Register(table, {"GameStatus", "", DoGameStatus});
  Register(table, {"Type", "\"KEYS\"", DoType});
  Register(table, {"Press", "CODE", DoPress});
}

}  // namespace terrivox::console
