#include "opponent/keyboard_typist.h"

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "display/key_queue.h"
#include "display/typed_keys.h"
#include "frame/run_state.h"
#include "game/game_view.h"
#include "opponent/computer_player.h"

namespace terrivox::opponent {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kLook = std::chrono::milliseconds(5);

// The typist at the keyboard, for the gate (a plain function).
std::atomic<const Typist*> keyboardTypist{nullptr};

bool Gate(KeyCode code) {
  const Typist* typist = keyboardTypist.load(std::memory_order_acquire);
  return typist == nullptr || ComputerGatesPersonKey(*typist, code);
}

// What the typist at the keyboard has seen and typed.
struct KeyboardLook {
  Typist* typist = nullptr;
  KeyboardPace pace;
  Clock::time_point lastKey;
  std::uint32_t typedAtWait = 0;  // the key-wait count when the last key went in
  std::optional<TypistKey> key;   // the key chosen for the wait, not yet typed
  std::uint32_t keyWait = 0;      // the key-wait count it was chosen at
  Clock::time_point due;          // when it may go in
};

// The look of a typist polled by its host (single thread), or null.
KeyboardLook* polledLook = nullptr;

bool Paused() { return (Suspended.load(std::memory_order_relaxed) & 1) != 0; }

std::chrono::milliseconds PauseBefore(KeyKind kind, const KeyboardPace& pace) {
  switch (kind) {
    case KeyKind::Play: return std::chrono::milliseconds(pace.key);
    case KeyKind::Paint: return std::chrono::milliseconds(pace.paint);
    case KeyKind::EndTurn: return std::chrono::milliseconds(pace.endTurn);
    case KeyKind::Answer: return std::chrono::milliseconds(pace.answer);
    case KeyKind::GameOver: return std::chrono::milliseconds(pace.gameOver);
  }
  return std::chrono::milliseconds(pace.key);
}

// One look at the keyboard; the computer's next key goes in once the game
// waits for a key with its queue empty, the key's time has come and no
// pause holds it.
void LookAtTheKeyboard(KeyboardLook& look) {
  if (Paused()) return;
  if (!look.key) {
    // The game waits for a key, and the last one typed has been read: the
    // queue is looked at first, so a wait seen after it began afterwards.
    if (KeystrokeQueued()) return;
    const std::uint32_t wait = KeyWaitCount();
    if (!AwaitsKey(wait) || wait == look.typedAtWait) return;
    look.key = look.typist->KeyForWait();
    if (!look.key) return;
    // Only this key can move the game on now (the person's are held back).
    look.keyWait = wait;
    look.due = look.lastKey + PauseBefore(look.key->kind, look.pace);
  }
  if (Clock::now() < look.due) return;
  if (!TypeKey(static_cast<unsigned char>(look.key->key))) return;
  look.typedAtWait = look.keyWait;
  look.lastKey = Clock::now();
  look.key.reset();
}

void TypeAtTheKeyboard(KeyboardLook* look) {
  while (!StopProgramSet()) {
    std::this_thread::sleep_for(kLook);
    LookAtTheKeyboard(*look);
  }
}

KeyboardLook* InstallComputerAtKeyboard(std::unique_ptr<Typist> typist, KeyboardPace pace) {
  // The run's typist and its look: never freed, the process ends around them.
  Typist* computer = typist.release();
  keyboardTypist.store(computer, std::memory_order_release);
  InstallPersonKeyGate(Gate);
  auto* look = new KeyboardLook;
  look->typist = computer;
  look->pace = pace;
  look->lastKey = Clock::now();
  return look;
}

}  // namespace

std::unique_ptr<Typist> ComputerTypist(bool green, bool red, std::uint32_t seed) {
  auto player = [seed](bool plays, std::uint32_t side) -> std::unique_ptr<Player> {
    if (!plays) return nullptr;
    return std::make_unique<ComputerPlayer>(ComputerSettings{.seed = seed * 2 + side});
  };
  const bool both = green && red;
  return std::make_unique<Typist>(player(green, 0), player(red, 1),
                                  TypistOptions{.demonstration = both, .leavesGameOver = both});
}

bool ComputerGatesPersonKey(const Typist& typist, std::uint32_t) {
  if (typist.options().demonstration) {
    // Any key ends the demonstration.
    RequestEnd();
    return false;
  }
  return !typist.ComputersTurn(game::CurrentStage());
}

void StartComputerAtKeyboard(std::unique_ptr<Typist> typist, KeyboardPace pace) {
  std::thread(TypeAtTheKeyboard, InstallComputerAtKeyboard(std::move(typist), pace)).detach();
}

void StartComputerAtPolledKeyboard(std::unique_ptr<Typist> typist, KeyboardPace pace) {
  polledLook = InstallComputerAtKeyboard(std::move(typist), pace);
}

void PollComputerAtKeyboard() {
  if (polledLook != nullptr && !StopProgramSet()) LookAtTheKeyboard(*polledLook);
}

}  // namespace terrivox::opponent
