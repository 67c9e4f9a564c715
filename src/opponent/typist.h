#pragma once
// The typist: at each key wait of the game, the key the computer types, if
// the wait is the computer's. It follows its player's plan for the turn,
// key by key, and plans anew when the game shows another state than the
// plan expected; a plan of the whole turn that runs out while the turn
// goes on ends with the pen raised and "^".
//
// It reads the game only through the read-only view and the visible page,
// and only while the game waits for a key; it types nothing itself (the
// headless drivers and the keyboard typist do, through TypeKey).

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "game/game_view.h"
#include "opponent/player.h"

namespace terrivox::opponent {

// Which pause a key wants before it (the window's pace): a key of play, the
// paint, the end of the turn, an answer of the demonstration, the key that
// leaves the end of a battle.
enum class KeyKind { Play, Paint, EndTurn, Answer, GameOver };

struct TypistKey {
  char key = ' ';
  KeyKind kind = KeyKind::Play;
};

struct TypistOptions {
  // The computer also answers the title ("any key"), "n" to the
  // instructions and "y" to play again.
  bool demonstration = false;
  // With the demonstration: it also leaves the "Game over" message.
  bool leavesGameOver = false;
};

class Typist {
 public:
  // A player for each side the computer plays, null for the person's side.
  Typist(std::unique_ptr<Player> green, std::unique_ptr<Player> red, TypistOptions options = {});

  // The key to type at this key wait, or nothing when it is the person's.
  // Call only while the game waits for a key.
  std::optional<TypistKey> KeyForWait();

  // The stage is a turn of a side the computer plays (its keys, and only
  // its keys, then go to the game). Any thread.
  bool ComputersTurn(const game::StageView& stage) const;
  bool PlaysSide(int side) const { return seats_[static_cast<std::size_t>(side)].player != nullptr; }
  const TypistOptions& options() const { return options_; }

  // Keys of a turn after which the typist ends it whatever its plan, and
  // plans of a whole turn it asks for in one turn.
  static constexpr int kMostKeysPerTurn = 20000;
  static constexpr int kMostPlansPerTurn = 50;

 private:
  struct Seat {
    std::unique_ptr<Player> player;
    Plan plan;
    std::size_t next = 0;
    int turnNumber = -1;
    int keys = 0;
    int plans = 0;
  };
  TypistKey KeyOfTurn(int side);

  std::array<Seat, 2> seats_;
  TypistOptions options_;
};

}  // namespace terrivox::opponent
