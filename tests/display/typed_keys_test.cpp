/*
 * Tests TypeKey, which puts keystrokes straight into the key queue, and the person key gate, which
 * filters only the keys a person presses through KeyDown and KeyUp. The gate is a function
 * installed process-wide. GateInstalled installs one for a test and removes it on scope exit. The
 * gate functions log every code they are shown into gateAsked, so tests can check which keys
 * reached the gate. The queue is read back with QueuedKeystrokes, which does not consume it.
 */
#include "display/typed_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "display/held_keys.h"
#include "display/key_down_up.h"
#include "display/key_queue.h"
#include "display/keyboard_flags.h"
#include "display/presentation.h"
#include "display/queued_keystrokes.h"
#include "frame/low_memory.h"
#include "frame/run_state.h"
#include "headless/headless_machine.h"

namespace terrivox {
namespace {

// The keys the installed gate was asked about, and its answer: digits pass.
std::vector<KeyCode> gateAsked;
bool AdmitDigits(KeyCode code) {
  gateAsked.push_back(code);
  return code >= '0' && code <= '9';
}

// Installs a gate for one test and takes it away again.
class GateInstalled {
 public:
  // The log is cleared before installing, so each test sees only its own queries; the destructor
  // installs nullptr so no gate outlives its test.
  explicit GateInstalled(PersonKeyGate gate) {
    gateAsked.clear();
    InstallPersonKeyGate(gate);
  }
  ~GateInstalled() { InstallPersonKeyGate(nullptr); }
};

// The three keyboard state bytes in low memory, compared before and after typing to show that
// TypeKey leaves the shift and lock state as it was.
std::vector<std::uint8_t> FlagBytes() {
  return {LowMemoryByte(kKeyboardFlags1), LowMemoryByte(kKeyboardFlags2), LowMemoryByte(kKeyboardStatus)};
}

TEST(TypedKeys, ReachTheQueueUntranslatedByHeldModifiersAndLeaveTheKeyboardState) {
  HeadlessMachine machine;
  KeyDown(kKeyLeftShift);  // the person holds Shift
  const std::vector<std::uint8_t> flags = FlagBytes();
  EXPECT_TRUE(TypeKey('a'));
  EXPECT_TRUE(TypeKey('6'));
  EXPECT_TRUE(TypeKey(kKeyUp));
  EXPECT_TRUE(TypeKey('^'));
  // With Shift held, 'a' still queues lowercase and '6' stays '6'; '^' shares scan 0x07 with '6',
  // and an arrow gives character 0 with its scan code.
  const std::vector<Keystroke> expected = {{'a', 0x1E}, {'6', 0x07}, {0, 0x48}, {'^', 0x07}};
  EXPECT_EQ(QueuedKeystrokes(), expected);
  // Typed keys are not added to the held keys, while the Shift the person pressed stays held.
  EXPECT_FALSE(HeldKeysContain('a'));
  EXPECT_FALSE(HeldKeysContain('6'));
  EXPECT_TRUE(HeldKeysContain(kKeyLeftShift));
  EXPECT_EQ(FlagBytes(), flags);
}

TEST(TypedKeys, KeysWithoutAKeystrokeAndAFullQueueAreRefused) {
  HeadlessMachine machine;
  // Code 0, Pause and a modifier make no keystroke, so TypeKey returns false and queues nothing.
  EXPECT_FALSE(TypeKey(0));
  EXPECT_FALSE(TypeKey(kKeyPause));
  EXPECT_FALSE(TypeKey(kKeyLeftShift));
  EXPECT_TRUE(QueuedKeystrokes().empty());
  // The queue holds 15 keystrokes; the sixteenth is refused until ReadKey frees a slot.
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(TypeKey('x')) << i;
  EXPECT_FALSE(TypeKey('y'));
  EXPECT_EQ(QueuedKeystrokes().size(), 15u);
  EXPECT_EQ(ReadKey(), "x");
  EXPECT_TRUE(TypeKey('y'));
}

TEST(PersonKeyGate, DecidesWhichOfThePersonsKeystrokesAreQueued) {
  HeadlessMachine machine;
  const GateInstalled gate(AdmitDigits);
  // Every press is shown to the gate in order, including code 0 and an arrow, but only the two
  // digits are queued.
  for (KeyCode code : {KeyCode{'6'}, KeyCode{'a'}, KeyCode{' '}, KeyCode{'9'}, kKeyUp, KeyCode{0}}) {
    KeyDown(code);
    KeyUp(code);
  }
  EXPECT_EQ(gateAsked, (std::vector<KeyCode>{'6', 'a', ' ', '9', kKeyUp, 0}));
  EXPECT_EQ(QueuedKeystrokes(), (std::vector<Keystroke>{{'6', 0x07}, {'9', 0x0A}}));
  // Typed keys pass by it.
  gateAsked.clear();
  EXPECT_TRUE(TypeKey('a'));
  EXPECT_TRUE(gateAsked.empty());
  EXPECT_EQ(QueuedKeystrokes().back(), (Keystroke{'a', 0x1E}));
}

TEST(PersonKeyGate, WithoutAGateEveryKeystrokeIsQueued) {
  HeadlessMachine machine;
  const GateInstalled gate(AdmitDigits);
  // Removing the gate before the guard's destructor does leaves no gate, so keys go straight to
  // the queue and the log stays empty.
  InstallPersonKeyGate(nullptr);
  KeyDown('a');
  KeyDown('6');
  EXPECT_TRUE(gateAsked.empty());
  EXPECT_EQ(QueuedKeystrokes().size(), 2u);
}

bool DropEverything(KeyCode code) {
  gateAsked.push_back(code);
  return false;
}

// The gate drops everything, yet pause, presentation and end keys still act, and the log is still
// empty at the end, so none of these keys was shown to it.
TEST(PersonKeyGate, KeysTheMachineActsOnItselfNeverReachIt) {
  HeadlessMachine machine;
  const GateInstalled gate(DropEverything);
  auto press = [](KeyCode code) {
    KeyDown(code);
    KeyUp(code);
  };
  // Pause, and the key that ends it.
  press(kKeyPause);
  EXPECT_NE(Suspended.load() & 1, 0);
  press('a');
  // The 'a' that ends the pause is used up by that and is neither queued nor shown to the gate.
  EXPECT_EQ(Suspended.load() & 1, 0);
  // Ctrl+Num Lock pauses too.
  KeyDown(kKeyLeftCtrl);
  press(kKeyNumLock);
  EXPECT_NE(Suspended.load() & 1, 0);
  press(kKeyLeftCtrl);  // ends the pause
  KeyUp(kKeyLeftCtrl);
  EXPECT_EQ(Suspended.load() & 1, 0);
  // Alt+Enter, Alt+F4.
  const std::int32_t presentation = FullScreenRequest.load();
  KeyDown(kKeyLeftAlt);
  press(13);
  EXPECT_NE(FullScreenRequest.load(), presentation);
  press(kKeyF4);
  KeyUp(kKeyLeftAlt);
  EXPECT_EQ(EndRequested.load(), 1);
  // EndRequested is reset after each end key, so the next check tests that key alone.
  EndRequested.store(0);
  // Break and Ctrl+Scroll Lock.
  press(kKeyBreak);
  EXPECT_EQ(EndRequested.load(), 1);
  EndRequested.store(0);
  KeyDown(kKeyRightCtrl);
  press(kKeyScrollLock);
  KeyUp(kKeyRightCtrl);
  EXPECT_EQ(EndRequested.load(), 1);
  // Modifiers and lock keys make no keystroke and are not asked about.
  press(kKeyRightShift);
  press(kKeyCapsLock);
  EXPECT_TRUE(gateAsked.empty());
  EXPECT_TRUE(QueuedKeystrokes().empty());
}

// Two players type while the program reads: every key arrives once, and
// each player's keys in the order typed. Run under ThreadSanitizer too.
TEST(TypedKeys, TwoProducersAndTheProgramShareTheQueue) {
  HeadlessMachine machine;
  // Each typist types 2000 keys cycling through ten characters, so the reader can check each
  // producer's order by position.
  constexpr int kEach = 2000;
  auto typist = [](char first) {
    for (int i = 0; i < kEach; ++i) {
      const char key = static_cast<char>(first + i % 10);
      while (!TypeKey(static_cast<unsigned char>(key))) std::this_thread::yield();
    }
  };
  std::thread digits(typist, '0');
  std::thread letters(typist, 'a');
  std::string digitKeys, letterKeys;
  // The loop runs until all 4000 keys have come; an empty ReadKey only means the queue is empty
  // for now.
  while (digitKeys.size() + letterKeys.size() < 2 * kEach) {
    const std::string key = ReadKey();
    if (key.empty()) continue;
    ASSERT_EQ(key.size(), 1u);
    (key[0] >= 'a' ? letterKeys : digitKeys) += key;
  }
  digits.join();
  letters.join();
  // Once both typists have finished and every key is counted, the queue must be empty, so nothing
  // extra was queued.
  EXPECT_EQ(ReadKey(), "");
  for (int i = 0; i < kEach; ++i) {
    // Splitting by character range keeps each producer's keys apart, so a lost, repeated or
    // reordered key shows as a mismatch at its index.
    ASSERT_EQ(digitKeys[i], '0' + i % 10) << i;
    ASSERT_EQ(letterKeys[i], 'a' + i % 10) << i;
  }
}

}  // namespace
}  // namespace terrivox
