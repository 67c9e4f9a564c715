#include "netplay/net_session.h"

#include <algorithm>
#include <atomic>

#include "display/held_keys.h"
#include "display/key_tap.h"
#include "display/typed_keys.h"
#include "frame/statement_check.h"
#include "game/game_state.h"
#include "numbers/day_clock.h"
#include "numbers/timer_tap.h"
#include "replay/page_hash.h"

namespace terrivox::netplay {

namespace {

std::atomic<NetSession*> activeSession{nullptr};

// The hooks of the machine are plain functions; they serve the active session.
bool GatePersonKey(KeyCode code) {
  NetSession* session = activeSession.load(std::memory_order_acquire);
  return session == nullptr || session->PersonKey(code);
}

bool SourceTimer(std::uint32_t* dayMilliseconds) {
  NetSession* session = activeSession.load(std::memory_order_acquire);
  return session != nullptr && session->SupplyTimer(dayMilliseconds);
}

// More than this many inputs or hashes ahead is no game a machine can play:
// the other machine cannot be that far ahead before it waits for this one.
constexpr std::size_t kInboundLimit = 1 << 16;
constexpr std::size_t kHashesAheadLimit = 64;
// How long a game may go on playing what arrived before the other machine
// went, before the session tells the person.
constexpr std::chrono::seconds kLeaveGrace{1};

}  // namespace

Seat SourceOf(const game::StageView& stage) {
  if (!game::IsTurnStage(stage.stage)) return Seat::Host;
  return stage.side == game::kGreen ? Seat::Host : Seat::Joiner;
}

namespace {

// "30 seconds", "1 second", "0.25 seconds".
std::string Seconds(std::chrono::milliseconds time) {
  const auto ms = static_cast<std::uint64_t>(std::max<std::int64_t>(time.count(), 0));
  std::string text = std::to_string(ms / 1000);
  if (ms % 1000 != 0) {
    std::string fraction = std::to_string(1000 + ms % 1000).substr(1);
    while (fraction.back() == '0') fraction.pop_back();
    text += "." + fraction;
  }
  return text + (ms == 1000 ? " second" : " seconds");
}

}  // namespace

std::string PeerEndText(const PeerEnd& end, std::string_view place) {
  const std::string left = kPeerLeftText;
  switch (end.why) {
    case PeerGone::Left:
    case PeerGone::Lost: return left;
    case PeerGone::ScreensDiffer: return "The screens of the two machines differ " + std::string(place) + ".";
    case PeerGone::Silent: return left + " Nothing came from the other machine for " + Seconds(end.silence) + ".";
    case PeerGone::Stalled: return left + " The other machine stopped taking what this machine sends.";
    case PeerGone::Broken: return left + " The other machine sent a message this game cannot read.";
  }
  return left;
}

std::string NetSession::PlaceText(const Place& place) {
  const std::string battle = std::to_string(place.battle);
  switch (place.stage) {
    case game::Stage::Title: return "at the title page";
    case game::Stage::AskInstructions: return "at the question about the instructions";
    case game::Stage::Instructions: return "at the instructions";
    case game::Stage::EndBattle: return "at the end of battle " + battle;
    case game::Stage::AskPlayAgain: return "at the question to play again";
    default:
      if (place.battle == 0) return "at the start of a battle";
      if (place.turn == 0) return "at the start of battle " + battle;
      return "at battle " + battle + ", turn " + std::to_string(place.turn);
  }
}

NetSession* ActiveSession() { return activeSession.load(std::memory_order_acquire); }

NetSession::NetSession(Seat seat, std::unique_ptr<SessionLink> link, SessionOwner owner)
    : seat_(seat), link_(std::move(link)), owner_(std::move(owner)) {}

NetSession::~NetSession() {
  NetSession* self = this;
  if (activeSession.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel)) {
    InstallPersonKeyGate(nullptr);
    InstallTimerSource(nullptr);
  }
  Farewell();
  if (ender_.joinable()) ender_.join();
  // No handler of the link runs after this.
  link_.reset();
}

void NetSession::Start() {
  ender_ = std::thread([this] { EnderLoop(); });
  activeSession.store(this, std::memory_order_release);
  InstallPersonKeyGate(GatePersonKey);
  InstallTimerSource(SourceTimer);
  link_->Start([this](const Message& message) { Receive(message); }, [this](const PeerEnd& end) { Gone(end); });
}

// --- Program thread ---

void NetSession::Decide() {
  decidedFor_ = index_;
  const game::StageView stage = game::CurrentStage();
  source_ = SourceOf(stage);
  // Where the game has emptied its typed-ahead keys since the last wait,
  // the kept ones go too.
  const std::uint32_t flushes = game::TypeAheadFlushes();
  const bool flushed = flushes != lastFlushes_;
  lastFlushes_ = flushes;
  if (source_ != seat_ || flushed) {
    droppedKeys_ += static_cast<std::uint32_t>(kept_.size());
    kept_.clear();
  }
  const std::optional<replay::TurnStart> start = watch_.KeyRead(replay::CurrentGameMoment());
  const replay::TurnStart last = watch_.last();
  place_ = {stage.stage, battles_, last.battle == battles_ ? last.turn : 0};
  if (start) {
    const TurnHash turn{*start, index_, replay::VisiblePageHash()};
    turns_.push_back(turn);
    ownHashes_[index_] = turn;
    link_->Send(PageHash{start->turn, index_, turn.hash});
    CheckTurns();
  }
}

bool NetSession::OnKeyWait() {
  std::unique_lock lock(mutex_);
  if (ending_ || farewell_) return false;
  if (decidedFor_ != index_) Decide();
  if (parted_) return false;
  if (source_ != seat_) {
    if (!inbound_.empty()) {
      const KeyInput* key = std::get_if<KeyInput>(&inbound_.front());
      if (key == nullptr || key->index != index_) {
        // The source gave an input this machine's game does not wait for.
        Disagree(Parting::OutOfTurn, &inbound_.front());
        return false;
      }
      const Keystroke keystroke{key->character, key->scan};
      inbound_.pop_front();
      TypeKeystroke(keystroke);
      ++index_;
      ++remoteKeys_;
      idle_ = false;
      return true;
    }
  } else if (!inbound_.empty()) {
    // The other machine gave an input for a wait that is this machine's.
    Disagree(Parting::OutOfTurn, &inbound_.front());
    return false;
  } else if (!gone_ && !kept_.empty()) {
    const Keystroke keystroke = kept_.front();
    kept_.pop_front();
    link_->Send(KeyInput{index_, keystroke.character, keystroke.scan});
    TypeKeystroke(keystroke);
    ++index_;
    ++localKeys_;
    idle_ = false;
    return true;
  }
  idle_ = true;
  changed_.notify_all();
  return false;
}

bool NetSession::SupplyTimer(std::uint32_t* dayMilliseconds) {
  std::unique_lock lock(mutex_);
  if (ending_ || farewell_ || parted_) return false;
  watch_.TimerRead();
  ++battles_;
  place_ = {game::Stage::SetUpBattle, battles_, 0};
  idle_ = false;
  if (seat_ == Seat::Host) {
    if (!inbound_.empty()) {
      Disagree(Parting::OutOfTurn, &inbound_.front());
      return false;
    }
    *dayMilliseconds = DayMilliseconds();
    link_->Send(TimerInput{index_, *dayMilliseconds});
    ++index_;
    return true;
  }
  while (true) {
    if (!inbound_.empty()) {
      const TimerInput* timer = std::get_if<TimerInput>(&inbound_.front());
      if (timer == nullptr || timer->index != index_) {
        Disagree(Parting::OutOfTurn, &inbound_.front());
        return false;
      }
      *dayMilliseconds = timer->dayMilliseconds;
      inbound_.pop_front();
      ++index_;
      return true;
    }
    if (gone_ || ending_ || farewell_ || parted_) return false;
    changed_.wait_for(lock, std::chrono::milliseconds(10));
    // A pause or the program's end is honoured while the host's time is
    // on its way.
    lock.unlock();
    StatementCheck(0);
    lock.lock();
  }
}

// --- The person's keys ---

bool NetSession::PersonKey(KeyCode code) {
  // The keystroke the window's key makes with the modifiers held, as
  // KeyDown would queue it.
  const HeldModifiers held = ReadHeldModifiers();
  Keystroke keystroke;
  if (!TranslateKey(code, ChooseKeyColumn(held.shift, held.ctrl, held.alt), &keystroke)) return false;
  {
    const std::lock_guard lock(mutex_);
    if (source_ != seat_ || gone_ || ending_ || farewell_ || parted_ || kept_.size() >= kKeptKeys) {
      ++droppedKeys_;
      return false;
    }
    kept_.push_back(keystroke);
    changed_.notify_all();
  }
  if (owner_.wake) owner_.wake();
  return false;
}

// --- The network thread ---

void NetSession::Receive(const Message& message) {
  {
    const std::lock_guard lock(mutex_);
    if (const PageHash* hash = std::get_if<PageHash>(&message)) {
      if (peerHashes_.size() >= kHashesAheadLimit) {
        Disagree(Parting::TooFarAhead);
      } else {
        peerHashes_[hash->index] = *hash;
        CheckTurns();
      }
    } else {
      const std::uint32_t index = KindOf(message) == MessageKind::Key ? std::get<KeyInput>(message).index
                                                                      : std::get<TimerInput>(message).index;
      // Inputs come in the order played, none for a wait already played, and
      // none for the wait that this machine has found its own.
      const bool ours = decidedFor_ == index_ && source_ == seat_ && index == index_;
      // A keystroke no keyboard makes came from no game.
      const KeyInput* key = std::get_if<KeyInput>(&message);
      const bool unmade = key != nullptr && !KeyboardCanProduce({key->character, key->scan});
      if ((lastInbound_ && index <= *lastInbound_) || index < index_ || ours) {
        Disagree(Parting::OutOfTurn, &message);
      } else if (unmade) {
        Disagree(Parting::UnmadeKey);
      } else if (inbound_.size() >= kInboundLimit) {
        Disagree(Parting::TooFarAhead);
      } else {
        lastInbound_ = index;
        inbound_.push_back(message);
      }
    }
    changed_.notify_all();
  }
  if (owner_.wake) owner_.wake();
}

void NetSession::Gone(const PeerEnd& end) {
  {
    const std::lock_guard lock(mutex_);
    gone_ = end;
    changed_.notify_all();
  }
  if (owner_.wake) owner_.wake();
}

// With the lock held: compares the turn starts both machines have seen, and
// notices a turn start one of them saw and the other passed.
void NetSession::CheckTurns() {
  for (auto peer = peerHashes_.begin(); peer != peerHashes_.end();) {
    const auto own = ownHashes_.find(peer->first);
    if (own != ownHashes_.end()) {
      if (own->second.hash != peer->second.hash || own->second.start.turn != peer->second.turn) {
        const replay::TurnStart& start = own->second.start;
        return Disagree(Parting::ScreensDiffer, Place{game::Stage::KeyLoop, start.battle, start.turn});
      }
      ++turnsChecked_;
      ownHashes_.erase(own);
      peer = peerHashes_.erase(peer);
    } else if (decidedFor_ && peer->first < *decidedFor_) {
      // This machine went past that wait without a turn starting there.
      return Disagree(Parting::ScreensDiffer);
    } else {
      ++peer;
    }
  }
}

void NetSession::Disagree(Parting why, const Message* what) { Disagree(why, place_, what); }

void NetSession::Disagree(Parting why, const Place& where, const Message* what) {
  if (parted_) return;
  const std::string place = PlaceText(where);
  switch (why) {
    case Parting::ScreensDiffer: parted_ = "The screens of the two machines differ " + place + "."; break;
    case Parting::OutOfTurn: {
      const bool timer = what != nullptr && KindOf(*what) == MessageKind::Timer;
      parted_ = std::string("The other machine sent ") + (timer ? "the time of day" : "a key") + " out of turn " +
                place + ".";
      break;
    }
    case Parting::UnmadeKey: parted_ = "The other machine sent a key no keyboard makes " + place + "."; break;
    case Parting::TooFarAhead: parted_ = "The other machine ran too far ahead " + place + "."; break;
  }
  partedTurn_ = where.turn == 0 ? 1 : where.turn;
  changed_.notify_all();
}

// --- The end ---

void NetSession::EnderLoop() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return farewell_ || parted_ || gone_; });
  if (farewell_) return;
  std::string text;
  if (parted_) {
    const std::uint32_t turn = partedTurn_;
    ending_ = true;
    text = *parted_;
    lock.unlock();
    // The other machine shows that the screens differ, where its game stands.
    link_->Farewell(Leave{LeaveReason::ScreensDiffer, turn});
  } else if (gone_->why == PeerGone::ScreensDiffer) {
    ending_ = true;
    // The turn the other machine named is not shown: this machine's is.
    text = PeerEndText(*gone_, PlaceText(place_));
    lock.unlock();
  } else {
    // Let the game play what arrived before the other machine went: its
    // last key may end this program too (the answer to the play-again
    // question), and then there is nothing to tell.
    changed_.wait_for(lock, kLeaveGrace, [this] { return farewell_ || (inbound_.empty() && idle_); });
    if (farewell_) return;
    ending_ = true;
    text = PeerEndText(*gone_, PlaceText(place_));
    lock.unlock();
  }
  if (owner_.alert) owner_.alert(text);
  if (owner_.endGame) owner_.endGame();
}

void NetSession::LetEnderGo() {
  if (ender_.joinable()) ender_.detach();
}

void NetSession::Farewell() {
  bool tell = false;
  {
    const std::lock_guard lock(mutex_);
    if (farewell_) return;
    farewell_ = true;
    tell = !gone_ && !parted_;
    changed_.notify_all();
  }
  if (tell) link_->Farewell(Leave{LeaveReason::Left, 0});
}

// --- Status ---

SessionStatus NetSession::Status() {
  const std::lock_guard lock(mutex_);
  SessionStatus status;
  status.seat = seat_;
  status.localSource = source_ == seat_;
  status.inputs = index_;
  status.localKeys = localKeys_;
  status.remoteKeys = remoteKeys_;
  status.droppedKeys = droppedKeys_;
  status.turnsChecked = turnsChecked_;
  status.peerGone = gone_.has_value();
  status.ending = ending_ || parted_.has_value();
  status.turns = turns_;
  return status;
}

bool NetSession::WaitForInputs(std::uint32_t inputs, std::chrono::milliseconds deadline) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, deadline, [&] { return index_ >= inputs || ending_ || farewell_; }) &&
         index_ >= inputs;
}

bool NetSession::InputReady() {
  const std::lock_guard lock(mutex_);
  if (ending_ || farewell_ || parted_) return false;
  if (decidedFor_ != index_) return true;  // a wait not yet looked at
  return source_ == seat_ ? !kept_.empty() && !gone_ : !inbound_.empty();
}

void NetSession::WaitUntilReady(std::chrono::milliseconds deadline) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, deadline, [this] {
    if (ending_ || farewell_ || parted_ || gone_) return true;
    return source_ == seat_ ? !kept_.empty() : !inbound_.empty();
  });
}

}  // namespace terrivox::netplay
