#include "display/key_tap.h"

#include <gtest/gtest.h>

#include <vector>

#include "display/key_down_up.h"
#include "display/key_queue.h"
#include "display/queued_keystrokes.h"
#include "display/read_keys.h"
#include "frame/low_memory.h"
#include "frame/run_state.h"
#include "headless/headless_machine.h"

namespace terrivox {
namespace {

std::vector<Keystroke> told;
void Note(Keystroke keystroke) { told.push_back(keystroke); }

class KeyTap : public ::testing::Test {
 protected:
  void SetUp() override {
    told.clear();
    InstallKeyReadTap(Note);
  }
  void TearDown() override { InstallKeyReadTap(nullptr); }
  HeadlessMachine machine_;
};

TEST_F(KeyTap, TellsEachKeyReadKeysReadsWithBothBytesInOrder) {
  KeyDown('6');
  KeyDown(kKeyUp);
  KeyDown('q');
  EXPECT_EQ(ReadKeys(2, 0, 0), std::string({'6', '\0'}));
  EXPECT_EQ(ReadKeys(1, 0, 0), "q");
  EXPECT_EQ(told, (std::vector<Keystroke>{{'6', 0x07}, {0, 0x48}, {'q', 0x10}}));
}

TEST_F(KeyTap, KeysEmptiedUnreadAreNoReads) {
  KeyDown('a');
  KeyDown('b');
  // The game's flush of typed-ahead keys: the head set to the tail.
  SetLowMemoryByte(kKeyQueueHead, LowMemoryByte(kKeyQueueTail));
  KeyDown('c');
  EXPECT_EQ(ReadKeys(1, 0, 0), "c");
  EXPECT_EQ(told, (std::vector<Keystroke>{{'c', 0x2E}}));
}

TEST_F(KeyTap, ATypedKeystrokeIsReadAsItStands) {
  // Ctrl+A as the keyboard stores it; no modifier is held now.
  std::string read;
  machine_.Start([&] { read = ReadKeys(1, 0, 0); });
  ASSERT_EQ(machine_.RunUntilHalt(), Halt::AwaitingKey);
  EXPECT_EQ(ProgramKeyWaits.load() % 2, 1u);  // the program waits for a key
  TypeKeystroke({1, 0x1E});
  ASSERT_EQ(machine_.ResumeUntilHalt(), Halt::Parked);
  EXPECT_EQ(read, "\x01");
  EXPECT_EQ(told, (std::vector<Keystroke>{{1, 0x1E}}));
}

TEST_F(KeyTap, RemovedTapIsToldNothing) {
  InstallKeyReadTap(nullptr);
  KeyDown('x');
  EXPECT_EQ(ReadKeys(1, 0, 0), "x");
  EXPECT_TRUE(told.empty());
}

TEST(KeyboardCanProduce, KeystrokesOfTheTranslationTableAndNoOthers) {
  struct Case {
    Keystroke keystroke;
    bool producible;
  };
  const Case cases[] = {
      {{'a', 0x1E}, true},  {{'A', 0x1E}, true}, {{1, 0x1E}, true},    // a, Shift, Ctrl
      {{0, 0x1E}, true},    {{'6', 0x07}, true}, {{'^', 0x07}, true},  // Alt+A, keypad 6 with Num Lock
      {{30, 0x07}, true},   {{0, 0x48}, true},   {{0, 0x86}, true},    // Ctrl+6, up arrow, F12
      {{' ', 0x39}, true},  {{200, 0}, true},    {{0, 0}, true},       // a character without a key, code 0
      {{'a', 0x99}, false}, {{'a', 0}, false},   {{200, 5}, false},
      {{'6', 0x08}, false}, {{' ', 0}, false},   {{127, 0x53}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyboardCanProduce(c.keystroke), c.producible) << c.keystroke;
  }
}

}  // namespace
}  // namespace terrivox
