#pragma once
// One game on two machines. Both run the whole game; only its inputs travel.
// At every moment one machine is the source of the game's inputs: the host
// at the title, the instructions and the questions, the moving side's
// machine during a turn (the host plays Green, the joining machine Red). Both
// decide it the same way, from what the game shows at its key wait, so they
// always agree.
//
// At each key wait of its program (on the program thread, through the
// platform's wait, see netplay_platform.h) the session:
//   - decides the source for this wait from the game's stage and side;
//   - at a turn's start, hashes the visible page and sends the hash; the
//     peer's hash for the same wait must match, or the game ends on both
//     machines with an "Alert" box naming the battle and the turn;
//   - as the source, types the person's next keystroke and sends it; as the
//     other machine, types the source's keystroke for this wait.
// The person's keystrokes never reach the key queue directly: the key gate
// keeps them (at most 15, like the key queue) while this machine is the
// source and drops them otherwise; the session drops the kept ones where
// the game itself flushed them (its count of flushes, game_view.h) and
// wherever the other machine is the source. The timer reading that seeds a battle's first mover is the
// host's: its time of day travels to the joining machine's timer.
//
// When the other machine goes (its program ended, the connection failed,
// 30 s of silence, it stopped taking what this one sends), the session lets
// its game play what had arrived, then shows "The other player has left."
// (with the cause when it is not a plain leave: see PeerEndText) and ends
// the program with status 0.
//
// The session ends the game itself, on both machines, when the two games
// part; the "Alert" box names the cause and where this machine's game stood
// (its own battle and turn: a number the other machine sent is never shown):
//   The screens of the two machines differ at battle 2, turn 5.
//   The other machine sent a key out of turn at the title page.
//   The other machine sent the time of day out of turn at battle 1, turn 3.
//   The other machine sent a key no keyboard makes at battle 1, turn 3.
//   The other machine ran too far ahead at battle 1, turn 3.
// The other machine is told that the screens differ, and says so in its
// box, with its own battle and turn.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "display/key_codes.h"
#include "display/key_translation.h"
#include "game/game_view.h"
#include "netplay/peer_link.h"
#include "replay/turn_watch.h"

namespace terrivox::netplay {

// The host plays Green, the joining machine Red.
enum class Seat : std::uint8_t { Host, Joiner };

// The machine that supplies the game's input at a key wait.
Seat SourceOf(const game::StageView& stage);

inline constexpr const char* kPeerLeftText = "The other player has left.";
// What the "Alert" box says when the link ended: kPeerLeftText for a leave
// or a closed connection; after it, a second sentence naming silence, a
// peer that stopped taking what is sent, or a stream the game cannot read.
// For differing screens, `place` says where this machine's game stands.
std::string PeerEndText(const PeerEnd& end, std::string_view place);

// What the session needs of the program around it.
struct SessionOwner {
  // Shows an "Alert" box with the text and returns once it is answered.
  std::function<void(const std::string& text)> alert;
  // Ends the program with status 0, as the window's close does.
  std::function<void()> endGame;
  // Tells a program thread waiting for a key to look again.
  std::function<void()> wake;
};

// A turn's start as this machine saw it.
struct TurnHash {
  replay::TurnStart start;
  std::uint32_t index = 0;  // the input the turn's first key is
  std::uint64_t hash = 0;
};

struct SessionStatus {
  Seat seat = Seat::Host;
  bool localSource = false;  // at the wait decided last
  std::uint32_t inputs = 0;  // keys and timer readings the game has been given
  std::uint32_t localKeys = 0;
  std::uint32_t remoteKeys = 0;
  std::uint32_t droppedKeys = 0;   // the person's keys that never reached the game
  std::uint32_t turnsChecked = 0;  // turn starts whose hashes both machines agree on
  bool peerGone = false;
  bool ending = false;
  std::vector<TurnHash> turns;
};

class NetSession {
 public:
  NetSession(Seat seat, std::unique_ptr<SessionLink> link, SessionOwner owner);
  // Says farewell if the program has not, and unplugs the session.
  ~NetSession();
  NetSession(const NetSession&) = delete;
  NetSession& operator=(const NetSession&) = delete;

  // Starts the link and plugs the session into the machine: it becomes the
  // active session, the person's key gate and the timer's source.
  void Start();

  // --- Program thread ---
  // At a key wait (ProgramKeyWaits odd): true when it typed a keystroke for
  // the program to read now.
  bool OnKeyWait();
  // The time of day for the timer: the host's own, sent to the joining
  // machine; there, the host's. False: the day clock answers.
  bool SupplyTimer(std::uint32_t* dayMilliseconds);

  // --- The thread that delivers the person's keys: the gate (never admits) ---
  bool PersonKey(KeyCode code);

  // --- Any thread ---
  // The program ends: the other machine is told, once.
  void Farewell();
  // The process ends now: the thread that ends the game on the other
  // machine's leave is let go rather than waited for (it may be showing
  // its Alert box); the process ends around it.
  void LetEnderGo();
  SessionStatus Status();
  // Waits until the game has been given `inputs` inputs, or the session
  // ends, or the time runs out; answers whether the count was reached.
  bool WaitForInputs(std::uint32_t inputs, std::chrono::milliseconds deadline);
  // Whether a program thread at a key wait would find something to do.
  bool InputReady();
  // Waits at most `deadline` until InputReady or the session ends.
  void WaitUntilReady(std::chrono::milliseconds deadline);

  // How much typed-ahead the session keeps for the source's person.
  static constexpr std::size_t kKeptKeys = 15;

 private:
  // Where this machine's game stands, as the session saw it last.
  struct Place {
    game::Stage stage = game::Stage::Title;
    std::uint32_t battle = 0;  // from 1; 0 before the first
    std::uint32_t turn = 0;    // from 1 in a battle's turns; 0 before its first
  };
  // Why the session ends the game.
  enum class Parting { ScreensDiffer, OutOfTurn, UnmadeKey, TooFarAhead };

  static std::string PlaceText(const Place& place);
  // With the lock held.
  void Decide();
  void Receive(const Message& message);
  void Gone(const PeerEnd& end);
  void CheckTurns();
  // The first parting is the one the game ends with.
  void Disagree(Parting why, const Message* what = nullptr);
  void Disagree(Parting why, const Place& where, const Message* what = nullptr);
  void EnderLoop();

  const Seat seat_;
  std::unique_ptr<SessionLink> link_;  // closed first when the session ends
  const SessionOwner owner_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::uint32_t index_ = 0;                  // inputs given to the game
  std::optional<std::uint32_t> decidedFor_;  // the input whose wait was decided last
  Seat source_ = Seat::Host;
  std::uint32_t lastFlushes_ = 0;
  bool idle_ = false;  // the program waits with nothing to type
  std::deque<Keystroke> kept_;
  std::deque<Message> inbound_;  // the source's keys and timer readings
  std::optional<std::uint32_t> lastInbound_;
  replay::TurnWatch watch_;
  std::map<std::uint32_t, TurnHash> ownHashes_;   // by input, not yet compared
  std::map<std::uint32_t, PageHash> peerHashes_;  // by input, not yet compared
  std::vector<TurnHash> turns_;
  std::uint32_t localKeys_ = 0, remoteKeys_ = 0, droppedKeys_ = 0, turnsChecked_ = 0;
  std::uint32_t battles_ = 0;  // timer readings: each begins a battle
  Place place_;                // at the wait decided last, or the timer's reading
  std::optional<PeerEnd> gone_;
  std::optional<std::string> parted_;  // the Alert box's text once the machines parted
  std::uint32_t partedTurn_ = 1;       // this machine's turn then, for the leave message (1 to ...)
  bool ending_ = false;                       // the session ends the game
  bool farewell_ = false;                     // the program ends
  std::thread ender_;
};

// The session the machine's hooks serve, or null.
NetSession* ActiveSession();

}  // namespace terrivox::netplay
