#pragma once
// Where a game's turns start, seen from the inputs the program reads: a
// battle begins with the timer reading that seeds its first mover, and a
// turn starts at the first key the game reads in a turn whose count it has
// not read a key in before. The same inputs give the same turn starts, in a
// recording and in every playback of it; the page at that read is the page
// at the turn's start.

#include <cstdint>
#include <optional>

namespace terrivox::replay {

struct TurnStart {
  std::uint32_t battle = 0;  // from 1
  std::uint32_t turn = 0;    // from 1
  bool operator==(const TurnStart&) const = default;
};

// What the game shows of itself at a key read.
struct GameMoment {
  bool inTurn = false;         // the key is read by a side's turn (not a question or page)
  std::int64_t turnCount = 0;  // the game's turn counter
};

// The game's moment, read on the program thread at a key read.
GameMoment CurrentGameMoment();

class TurnWatch {
 public:
  // The timer was read: a battle begins.
  void TimerRead();
  // A key is read at this moment: the turn that starts with it, if one does.
  std::optional<TurnStart> KeyRead(GameMoment moment);
  // The turn that a key read now would start, if one would; nothing changes.
  std::optional<TurnStart> WouldStart(GameMoment moment) const;
  // The last turn started, {0, 0} before the first.
  TurnStart last() const { return last_; }

 private:
  std::uint32_t battles_ = 0;
  bool battleFresh_ = false;
  std::int64_t turnCount_ = 0;
  TurnStart last_;
};

}  // namespace terrivox::replay
