/*
 * Drives a hosting NetSession on a headless machine that plays the game, with a script of bytes
 * acting as the other machine. CheckNetSession wires the session to a ScriptedLink and to
 * ScriptPlatform, which it installs as the platform. Script then alternates steps with checks: the
 * steps are a person's keys, forged or honest peer messages and the link's end; after each, Pump
 * resumes the game while the session has input for it, and CheckInputs runs. CheckEnd waits for
 * the session to end the game when it should, and judges the single Alert text against the battles
 * and turns actually reached. Owner collects what the session's callbacks report across threads.
 */
#include "net_session_run.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>
#include <vector>

#include "display/key_down_up.h"
#include "display/key_translation.h"
#include "game/start_game.h"
#include "headless/headless_machine.h"
#include "headless/machine_clock.h"
#include "netplay/net_session.h"
#include "netplay/netplay_platform.h"

namespace terrivox::fuzz {

namespace {

using namespace netplay;
using namespace std::chrono_literals;

// The link, with the fuzz thread as the other machine and its network
// thread: it hands the session what the script sends and keeps what the
// session sends. Like the real link, nothing comes after the link's end or
// after the farewell, and a leave message ends the link.
class ScriptedLink final : public SessionLink {
 public:
  // Stores the session's callbacks; Deliver and End call them later from the script's thread.
  void Start(Receive receive, Gone gone) override {
    receive_ = std::move(receive);
    gone_ = std::move(gone);
  }
  void Send(const Message& message) override {
    const std::lock_guard lock(mutex_);
    if (!closed_) sent_.push_back(message);
  }
  void Farewell(const Leave&) override {
    const std::lock_guard lock(mutex_);
    closed_ = true;
  }

  void Deliver(const Message& message) {
    if (const Leave* leave = std::get_if<Leave>(&message)) {
      // A Leave never reaches receive_: it ends the link, either as ScreensDiffer carrying the
      // peer's turn or as Left; the other PeerEnd fields stay empty.
      return End({leave->reason == LeaveReason::ScreensDiffer ? PeerGone::ScreensDiffer : PeerGone::Left,
                  leave->turn,
                  {},
                  {}});
    }
    {
      const std::lock_guard lock(mutex_);
      if (closed_) return;
    }
    // Called outside the lock, so a Send made from within receive_ can still take the mutex.
    receive_(message);
  }
  // Only the first of End and Farewell counts: once closed_ is set, later ends are ignored and
  // gone_ runs at most once.
  void End(const PeerEnd& end) {
    {
      const std::lock_guard lock(mutex_);
      if (closed_) return;
      closed_ = true;
    }
    gone_(end);
  }
  std::vector<Message> Sent() {
    // Returns a copy taken under the lock, so the script can scan it while the session keeps
    // sending.
    const std::lock_guard lock(mutex_);
    return sent_;
  }

 private:
  Receive receive_;
  Gone gone_;
  std::mutex mutex_;
  std::vector<Message> sent_;
  bool closed_ = false;
};

// The network platform's hooks, but the process's end says farewell without
// letting the session's ender go: the script joins it as the session ends.
class ScriptPlatform final : public Platform {
 public:
  ScriptPlatform(Platform& net, HeadlessPlatform& headless, NetSession*& session)
      : net_(net), headless_(headless), session_(session) {}
  std::uint32_t MillisecondCounter() override { return net_.MillisecondCounter(); }
  bool CalendarMilliseconds(std::int64_t* milliseconds) override { return net_.CalendarMilliseconds(milliseconds); }
  bool LocalTime(std::int64_t seconds, LocalTimeOfDay* time) override { return net_.LocalTime(seconds, time); }
  void Sleep(std::uint32_t milliseconds) override { net_.Sleep(milliseconds); }
  void SleepAwaitingKey(std::uint32_t milliseconds) override { net_.SleepAwaitingKey(milliseconds); }
  void WakeProgramThread() override { net_.WakeProgramThread(); }
  [[noreturn]] void ParkForever() override {
    net_.ParkForever();
    std::abort();  // the inner platform's never returns either
  }
  DialogAnswer ShowMessageBox(std::string_view caption, std::string_view text, DialogButtons buttons) override {
    return net_.ShowMessageBox(caption, text, buttons);
  }
  PlatformKeyState ReadKeyState(PlatformKey key) override { return net_.ReadKeyState(key); }
  bool LockKeyOn(PlatformKey key) override { return net_.LockKeyOn(key); }
  [[noreturn]] void EndProcess(int status) override {
    // session_ refers to CheckNetSession's pointer, so farewell is said only while a session is
    // registered; the headless platform, not the network one, ends the process.
    if (session_ != nullptr) session_->Farewell();
    headless_.EndProcess(status);
    std::abort();
  }
  void ReportStartupFailure(std::string_view reason) override { net_.ReportStartupFailure(reason); }

 private:
  Platform& net_;
  HeadlessPlatform& headless_;
  NetSession*& session_;
};

// The script's bytes; past the end, zeros.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool done() const { return at_ >= size_; }
  std::uint8_t U8() { return at_ < size_ ? data_[at_++] : 0; }
  std::uint32_t U32() {
    std::uint32_t value = 0;
    // Big-endian: the bytes 01 02 03 04 give 0x01020304.
    for (int i = 0; i < 4; ++i) value = value << 8 | U8();
    return value;
  }
  std::uint64_t U64() { return static_cast<std::uint64_t>(U32()) << 32 | U32(); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// What the session showed and whether it ended the game.
struct Owner {
  // Guards alerts and ended, which the session's callbacks write and CheckEnd reads.
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> alerts;
  bool ended = false;
};

// The keys a person presses (character codes as the window delivers them)
// and the keys the other machine's game reads, from the same keyboard.
constexpr KeyCode kKeys[] = {' ', 'n', 'y', '6', '4', '8', '2', '7', '9', '1', '3', '^',
                             'h', 'l', 'r', 'u', 'd', 'N', 'Y', 'q', 13,  'a', 0x4800};

// The table holds 23 keys, so byte 25 picks index 2, which is 'y'.
KeyCode KeyOf(std::uint8_t byte) { return kKeys[byte % std::size(kKeys)]; }

Keystroke KeystrokeOf(KeyCode code) {
  Keystroke keystroke;
  // A code with no translation in the normal column becomes the space keystroke.
  if (!TranslateKey(code, KeyColumn::Normal, &keystroke)) keystroke = {' ', 0x39};
  return keystroke;
}

enum Step : std::uint8_t {
  kPersonKey,
  kPeerKey,
  kPeerTimer,
  kPeerHash,
  kHonest,
  kPeerLeave,
  kLinkEnd,
  kPersonBurst,
  // The number of step kinds, used as the modulus when choosing a step.
  kStepKinds,
};

// The place the Alert box names, if it is one this game reached.
bool KnownPlace(std::string_view place, std::uint32_t battles, std::uint32_t turns) {
  for (std::string_view fixed : {"at the title page", "at the question about the instructions",
                                 "at the instructions", "at the question to play again", "at the start of a battle"}) {
    if (place == fixed) return true;
  }
  const auto number = [](std::string_view text, std::uint32_t* value) {
    // Rejects empty text, more than nine digits and leading zeros; nine digits always fit in 32
    // bits.
    if (text.empty() || text.size() > 9 || text[0] == '0') return false;
    *value = 0;
    for (char c : text) {
      if (c < '0' || c > '9') return false;
      *value = *value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return true;
  };
  std::uint32_t battle = 0, turn = 0;
  for (std::string_view prefix : {"at the end of battle ", "at the start of battle "}) {
    // A battle number may not exceed the battles this game reached.
    if (place.starts_with(prefix)) return number(place.substr(prefix.size()), &battle) && battle <= battles;
  }
  constexpr std::string_view kBattle = "at battle ";
  if (!place.starts_with(kBattle)) return false;
  const std::string_view rest = place.substr(kBattle.size());
  const std::size_t comma = rest.find(", turn ");
  if (comma == std::string_view::npos) return false;
  // For 'at battle 3, turn 12', the rest is '3, turn 12': the battle is read before the comma and
  // the turn 7 characters later, just past ', turn '.
  return number(rest.substr(0, comma), &battle) && battle <= battles &&
         number(rest.substr(comma + 7), &turn) && turn <= turns;
}

// "" when the text is one the session says, naming only what this game reached.
std::string CheckAlert(const std::string& text, std::uint32_t battles, std::uint32_t turns) {
  const std::string left = kPeerLeftText;
  for (const std::string& whole :
       {left, left + " Nothing came from the other machine for 30 seconds.",
        left + " The other machine stopped taking what this machine sends.",
        left + " The other machine sent a message this game cannot read."}) {
    // Texts about the peer leaving must match exactly.
    if (text == whole) return {};
  }
  for (std::string_view cause :
       {"The screens of the two machines differ ", "The other machine sent a key out of turn ",
        "The other machine sent the time of day out of turn ", "The other machine sent a key no keyboard makes ",
        "The other machine ran too far ahead "}) {
    if (text.starts_with(cause) && text.ends_with(".")) {
      // The place lies between the cause and the final full stop: 'The other machine ran too far
      // ahead at battle 2, turn 5.' yields 'at battle 2, turn 5'.
      const std::string_view place = std::string_view(text).substr(cause.size(), text.size() - cause.size() - 1);
      if (KnownPlace(place, battles, turns)) return {};
      return "the Alert box names a place this game never reached: " + text;
    }
  }
  return "the Alert box says no text of the session's: " + text;
}

class Script {
 public:
  Script(const std::uint8_t* data, std::size_t size, HeadlessMachine& machine, NetSession& session,
         ScriptedLink& peer, Owner& owner)
      : in_(data, size), machine_(machine), session_(session), peer_(peer), owner_(owner) {}

  std::string Run() {
    halt_ = machine_.RunUntilHalt();
    // Steps only make sense from a key wait, so the game's start must end in one.
    if (halt_ != Halt::AwaitingKey) return "the game did not reach its first key wait";
    // Ends at the step limit, when the script's bytes run out, or when the game stops waiting for
    // a key.
    for (std::size_t step = 0; step < kMaxSteps && !in_.done() && halt_ == Halt::AwaitingKey; ++step) {
      Do(static_cast<Step>(in_.U8() % kStepKinds));
      if (!Pump()) return broken_;
      if (std::string problem = CheckInputs(); !problem.empty()) return problem;
    }
    return CheckEnd();
  }

 private:
  std::uint32_t Inputs() { return session_.Status().inputs; }
  // A byte of 0 gives base - 1 and a byte of 5 gives base + 4; with a base of 0, the unsigned sum
  // wraps to the largest value.
  std::uint32_t Near(std::uint32_t base) { return base + in_.U8() % 6 - 1; }  // one before to four after

  void Do(Step step) {
    switch (step) {
      case kPersonKey: Press(KeyOf(in_.U8())); break;
      case kPersonBurst: {
        const int count = 1 + in_.U8() % 20;
        for (int i = 0; i < count; ++i) Press(KeyOf(in_.U8()));
        break;
      }
      case kPeerKey: {
        honest_ = false;
        const std::uint32_t index = Near(Inputs());
        const std::uint8_t how = in_.U8();
        Keystroke keystroke = KeystrokeOf(KeyOf(in_.U8()));
        // Bytes from 224 up replace the keystroke with two raw bytes, character then scan code,
        // read in that order.
        if (how >= 224) keystroke = {in_.U8(), in_.U8()};  // any two bytes
        peer_.Deliver(KeyInput{index, keystroke.character, keystroke.scan});
        break;
      }
      case kPeerTimer: {
        honest_ = false;
        const std::uint32_t index = Near(Inputs());
        peer_.Deliver(TimerInput{index, in_.U32() % kDayMilliseconds});
        break;
      }
      case kPeerHash: {
        honest_ = false;
        const std::vector<PageHash> own = OwnHashes();
        const std::uint8_t how = in_.U8();
        PageHash hash;
        // An odd byte alters one of the host's own hashes: the index shifts by -2 to +2, the turn
        // shifts by -1 to +1 but stays at least 1, and with bit 1 set the hash is flipped by a
        // nonzero mask; an even byte builds a hash from fresh bytes.
        if (!own.empty() && (how & 1) != 0) {
          hash = own[in_.U8() % own.size()];
          hash.index += in_.U8() % 5 - 2u;
          hash.turn = std::max<std::uint32_t>(1, hash.turn + in_.U8() % 3 - 1u);
          if ((how & 2) != 0) hash.hash ^= 1 + in_.U8();
        } else {
          hash = PageHash{1u + in_.U8() % 4, Near(Inputs()), in_.U64()};
        }
        peer_.Deliver(hash);
        break;
      }
      case kHonest: {
        // The hashes owed, then the key of the other machine's turn.
        for (const PageHash& hash : OwnHashes()) {
          // Each hash index is echoed only once over the whole run, tracked in echoed_.
          if (echoed_.insert(hash.index).second) peer_.Deliver(hash);
        }
        const SessionStatus status = session_.Status();
        const Keystroke keystroke = KeystrokeOf(KeyOf(in_.U8()));
        // A key is sent only when the turn is the other machine's and the session is neither
        // ending nor without its peer; honest_ stays true.
        if (!status.localSource && !status.ending && !status.peerGone) {
          peer_.Deliver(KeyInput{status.inputs, keystroke.character, keystroke.scan});
        }
        break;
      }
      case kPeerLeave: {
        honest_ = false;
        const std::uint8_t how = in_.U8();
        const std::uint32_t turn = std::max<std::uint32_t>(1, in_.U32());
        // An odd byte sends Left with turn 0; an even byte sends ScreensDiffer with a turn of at
        // least 1.
        peer_.Deliver((how & 1) != 0 ? Leave{LeaveReason::Left, 0} : Leave{LeaveReason::ScreensDiffer, turn});
        break;
      }
      case kLinkEnd: {
        honest_ = false;
        constexpr PeerGone kWays[] = {PeerGone::Lost, PeerGone::Silent, PeerGone::Stalled, PeerGone::Broken};
        // Ends the link as Lost, Silent, Stalled or Broken, with no Leave before it.
        peer_.End({kWays[in_.U8() % 4], 0, "a script's end", 30'000ms});
        break;
      }
      case kStepKinds: break;
    }
  }

  void Press(KeyCode code) {
    KeyDown(code);
    KeyUp(code);
  }

  std::vector<PageHash> OwnHashes() {
    std::vector<PageHash> hashes;
    for (const Message& message : peer_.Sent()) {
      if (const PageHash* hash = std::get_if<PageHash>(&message)) hashes.push_back(*hash);
    }
    return hashes;
  }

  // Plays what the session gives the game. False, with the reason, when the
  // game does not come back to a key wait.
  bool Pump() {
    int resumes = 0;
    // Each resume lets the game consume what the session has ready; more than 200 resumes in one
    // step count as a runaway.
    while (halt_ == Halt::AwaitingKey && session_.InputReady()) {
      if (++resumes > 200) {
        broken_ = "the game is given input after input without end";
        return false;
      }
      halt_ = machine_.ResumeUntilHalt();
    }
    // Running here means the game left its key wait and did not come back to one.
    if (halt_ == Halt::Running) {
      broken_ = "the game did not come back to a key wait";
      return false;
    }
    return true;
  }

  // The inputs the host sent are numbered in the order the game read them,
  // the game read each once, and none after the machines parted.
  std::string CheckInputs() {
    const SessionStatus status = session_.Status();
    std::uint32_t timers = 0;
    std::optional<std::uint32_t> last;
    for (const Message& message : peer_.Sent()) {
      std::uint32_t index = 0;
      // Only key and timer inputs are numbered; every other message is skipped.
      if (const KeyInput* key = std::get_if<KeyInput>(&message)) {
        index = key->index;
      } else if (const TimerInput* timer = std::get_if<TimerInput>(&message)) {
        index = timer->index;
        ++timers;
      } else {
        continue;
      }
      if (last && index <= *last) return "the host sent inputs out of order";
      if (index >= status.inputs) return "the host sent an input its game did not read";
      last = index;
    }
    // Each input read must be a local key, a remote key or a timer reading that the host sent.
    if (status.inputs != status.localKeys + status.remoteKeys + timers) {
      return "the game read " + std::to_string(status.inputs) + " inputs, not the " +
             std::to_string(status.localKeys + status.remoteKeys + timers) + " keys and timer readings";
    }
    // The number of timer readings sent serves as the bound on the battle numbers that KnownPlace
    // accepts.
    battles_ = timers;
    if (partedAt_ && status.inputs != *partedAt_) return "the game read an input after the machines parted";
    // Recorded after the comparison above, so the step where the parting is first seen passes, and
    // every later step must show the same count.
    if (status.ending && !status.peerGone && !partedAt_) partedAt_ = status.inputs;
    return {};
  }

  std::string CheckEnd() {
    const SessionStatus status = session_.Status();
    std::unique_lock lock(owner_.mutex);
    if ((status.ending || status.peerGone) && halt_ == Halt::AwaitingKey) {
      // The session's ender shows its box at once, or once the game has
      // played what arrived (a second at most).
      if (!owner_.changed.wait_for(lock, 5s, [this] { return owner_.ended; })) {
        return "the session did not end the game";
      }
    }
    if (owner_.alerts.size() > 1) return "more than one Alert box";
    if (owner_.alerts.empty()) return {};
    // A script made only of honest steps must never see an Alert box.
    if (honest_) return "an honest other machine's game was ended: " + owner_.alerts[0];
    std::uint32_t turns = 0;
    // The highest starting turn among the session's turn hashes bounds the turn that a named place
    // may carry.
    for (const TurnHash& turn : status.turns) turns = std::max(turns, turn.start.turn);
    return CheckAlert(owner_.alerts[0], battles_, turns);
  }

  Bytes in_;
  HeadlessMachine& machine_;
  NetSession& session_;
  ScriptedLink& peer_;
  Owner& owner_;
  Halt halt_ = Halt::Running;
  std::string broken_;
  bool honest_ = true;  // the other machine has done only what a real one does
  std::set<std::uint32_t> echoed_;
  std::uint32_t battles_ = 0;
  // The input count when the session was first seen ending while the peer was still there.
  std::optional<std::uint32_t> partedAt_;
};

}  // namespace

std::string CheckNetSession(const std::uint8_t* data, std::size_t size) {
  HeadlessMachine machine;
  NetplayPlatform net(machine.platform());
  NetSession* active = nullptr;
  ScriptPlatform platform(net, machine.platform(), active);
  // The script platform stays installed for the whole run; the machine's own platform is
  // reinstalled before returning.
  InstallPlatform(&platform);
  SetMachineTimeOfDay(machine.platform(), 10, 0, 0, 0);  // Green moves first
  // Key waits do not unwind here, unlike on the keyboard check's adopted thread.
  machine.platform().SetKeyWaitsUnwind(false);
  Owner owner;
  auto link = std::make_unique<ScriptedLink>();
  // The session takes ownership of the link, so peer stays valid only inside the block where the
  // session lives.
  ScriptedLink& peer = *link;
  std::string broken;
  {
    NetSession session(Seat::Host, std::move(link),
                       SessionOwner{[&owner](const std::string& text) {
                                      const std::lock_guard lock(owner.mutex);
                                      owner.alerts.push_back(text);
                                    },
                                    [&owner] {
                                      const std::lock_guard lock(owner.mutex);
                                      owner.ended = true;
                                      owner.changed.notify_all();
                                    },
                                    nullptr});
    // Registering the session lets ScriptPlatform::EndProcess say farewell; the pointer is cleared
    // before the session is destroyed at the end of the block.
    active = &session;
    session.Start();
    machine.Start([] { StartGame(); });
    // The Script is a temporary that uses the session and the link, so it finishes before either
    // goes away.
    broken = Script(data, size, machine, session, peer, owner).Run();
    active = nullptr;
  }
  InstallPlatform(&machine.platform());
  return broken;
}

}  // namespace terrivox::fuzz
