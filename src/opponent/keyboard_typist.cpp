#include "opponent/keyboard_typist.h"

#include <atomic>
#include <chrono>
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

void TypeAtTheKeyboard(Typist* typist, KeyboardPace pace) {
  Clock::time_point lastKey = Clock::now();
  std::uint32_t typedAtWait = 0;  // the key-wait count when the last key went in
  while (!StopProgramSet()) {
    std::this_thread::sleep_for(kLook);
    if (Paused()) continue;
    // The game waits for a key, and the last one typed has been read: the
    // queue is looked at first, so a wait seen after it began afterwards.
    if (KeystrokeQueued()) continue;
    const std::uint32_t wait = KeyWaitCount();
    if (!AwaitsKey(wait) || wait == typedAtWait) continue;
    const std::optional<TypistKey> key = typist->KeyForWait();
    if (!key) continue;
    // Only this key can move the game on now (the person's are held back),
    // so it goes in once its time has come and no pause holds it.
    const Clock::time_point due = lastKey + PauseBefore(key->kind, pace);
    while (!StopProgramSet() && (Clock::now() < due || Paused())) std::this_thread::sleep_for(kLook);
    while (!StopProgramSet() && !TypeKey(static_cast<unsigned char>(key->key))) std::this_thread::sleep_for(kLook);
    typedAtWait = wait;
    lastKey = Clock::now();
  }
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
  // The run's typist: never freed, the process ends around its thread.
  Typist* computer = typist.release();
  keyboardTypist.store(computer, std::memory_order_release);
  InstallPersonKeyGate(Gate);
  std::thread(TypeAtTheKeyboard, computer, pace).detach();
}

}  // namespace terrivox::opponent
