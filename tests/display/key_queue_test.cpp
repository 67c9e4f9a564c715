/*
 * Checks the keystroke queue kept in low memory: head and tail are single bytes holding offsets
 * from 30 to 60 in steps of 2, each slot holds a character then a scan code at 1024 plus the
 * offset, and the queue counts as full when the next tail slot equals the head, so it holds
 * fifteen keystrokes. KeyDown appends at the tail and ReadKey takes from the head, returning one
 * character, or two for a keystroke with character 0 and a nonzero scan. The program reaches the
 * same bytes through PeekByte and PokeByte at 1050 and 1052 with segment 0.
 */
#include "display/key_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "display/key_down_up.h"
#include "display/queued_keystrokes.h"
#include "frame/low_memory.h"
#include "frame/runtime_errors.h"
#include "headless/headless_machine.h"
#include "support/eventually.h"

namespace terrivox {
namespace {

TEST(KeyQueue, FifteenKeystrokesFitTheSixteenthIsLost) {
  HeadlessMachine machine;
  const std::string typed = "abcdefghijklmnop";  // sixteen keys
  for (char c : typed) KeyDown(static_cast<unsigned char>(c));
  EXPECT_EQ(QueuedKeystrokes().size(), 15u);
  // Fifteen keystrokes from an empty queue at 30 move the tail 15 × 2 = 30 bytes to 60; the next
  // slot would wrap to 30, the head, so 'p' is dropped.
  EXPECT_EQ(LowMemoryByte(kKeyQueueTail), 60);
  std::string read;
  for (std::string key = ReadKey(); !key.empty(); key = ReadKey()) read += key;
  EXPECT_EQ(read, "abcdefghijklmno");
  // Room again once the program has read.
  KeyDown('q');
  EXPECT_EQ(ReadKey(), "q");
  EXPECT_EQ(ReadKey(), "");
}

TEST(KeyQueue, HeadAndTailWrapFromSixtyToThirty) {
  HeadlessMachine machine;
  // Move head and tail to the last slot.
  for (int i = 0; i < 15; ++i) {
    KeyDown('x');
    ASSERT_EQ(ReadKey(), "x");
  }
  ASSERT_EQ(LowMemoryByte(kKeyQueueHead), 60);
  ASSERT_EQ(LowMemoryByte(kKeyQueueTail), 60);
  // With both pointers at 60, 'y' goes into bytes 1084 and 1085 and the tail wraps to 30 rather
  // than 62.
  KeyDown('y');  // into slot 60, tail wraps
  EXPECT_EQ(LowMemoryByte(kKeyQueueTail), 30);
  EXPECT_EQ(LowMemoryByte(1024 + 60), 'y');
  EXPECT_EQ(LowMemoryByte(1024 + 61), 0x15);
  KeyDown('z');
  EXPECT_EQ(LowMemoryByte(kKeyQueueTail), 32);
  EXPECT_EQ(ReadKey(), "y");
  EXPECT_EQ(LowMemoryByte(kKeyQueueHead), 30);
  EXPECT_EQ(ReadKey(), "z");
  EXPECT_EQ(ReadKey(), "");
}

TEST(KeyQueue, FullAcrossTheWrap) {
  HeadlessMachine machine;
  SetLowMemoryByte(kKeyQueueHead, 40);
  SetLowMemoryByte(kKeyQueueTail, 40);
  for (int i = 0; i < 20; ++i) KeyDown(static_cast<KeyCode>('A' + i));
  EXPECT_EQ(QueuedKeystrokes().size(), 15u);
  // From 40 the fifteen slots are 40 to 60 (eleven) and 30 to 36 (four), leaving the tail at 38;
  // its next slot, 40, is the head, so 'P' to 'T' are dropped.
  EXPECT_EQ(LowMemoryByte(kKeyQueueTail), 38);
  std::string read;
  for (std::string key = ReadKey(); !key.empty(); key = ReadKey()) read += key;
  EXPECT_EQ(read, "ABCDEFGHIJKLMNO");
}

TEST(KeyQueue, ExtendedKeystrokesReadAsTwoCharacters) {
  HeadlessMachine machine;
  KeyDown(kKeyUp);
  KeyDown(0);
  KeyDown('a');
  EXPECT_EQ(ReadKey(), std::string({'\0', '\x48'}));
  // Code 0 is stored with scan 0 and reads back as a single character 0, unlike Up, which reads as
  // 0 then 0x48.
  EXPECT_EQ(ReadKey(), std::string(1, '\0'));  // character 0, scan 0: one character
  EXPECT_EQ(ReadKey(), "a");
}

TEST(KeyQueue, TheProgramFlushesByCopyingTheTailToTheHead) {
  HeadlessMachine machine;
  for (char c : std::string("abc")) KeyDown(static_cast<unsigned char>(c));
  SetSegment(0, 1);
  ASSERT_EQ(PeekByte(1052), 36);
  // Writing the tail byte (1052) into the head byte (1050) empties the queue without raising an
  // error, and later keys queue as usual.
  PokeByte(1050, PeekByte(1052));
  EXPECT_EQ(ReadKey(), "");
  KeyDown('d');
  EXPECT_EQ(ReadKey(), "d");
  EXPECT_FALSE(ErrorPending());
}

TEST(KeyQueue, ReadKeyReturnsNothingWhileAnErrorIsPending) {
  HeadlessMachine machine;
  KeyDown('a');
  // A pending error makes ReadKey return nothing without consuming the key, which is read once the
  // error is cleared.
  RaiseError(5);
  EXPECT_EQ(ReadKey(), "");
  ClearPendingError();
  EXPECT_EQ(ReadKey(), "a");
}

// Head and tail are plain bytes: a value the program writes outside 30 to 60
// is not corrected. The queue works at 1024 + the value and advances by 2 as
// a byte, back to 30 only from exactly 60.
TEST(KeyQueue, OddHeadAndTailValuesFollowTheByteWrap) {
  struct Case {
    std::uint8_t start;
    std::uint8_t next;  // after one keystroke
  } cases[] = {{31, 33}, {61, 63}, {62, 64}, {254, 0}, {255, 1}, {0, 2}, {59, 61}};
  // For example 254 stores at 1278 and 1279 and advances to 256 mod 256 = 0, and 59 advances to 61
  // because only exactly 60 returns to 30.
  for (const Case& c : cases) {
    HeadlessMachine machine;
    SetSegment(0, 1);
    PokeByte(1050, c.start);
    PokeByte(1052, c.start);
    KeyDown('k');
    EXPECT_EQ(PeekByte(1052), c.next) << int(c.start);
    EXPECT_EQ(LowMemoryByte(1024u + c.start), 'k') << int(c.start);
    EXPECT_EQ(LowMemoryByte(1025u + c.start), 0x25) << int(c.start);
    EXPECT_EQ(ReadKey(), "k") << int(c.start);
    EXPECT_EQ(PeekByte(1050), c.next) << int(c.start);
  }
}

// The window thread appends while the program thread reads: every keystroke
// arrives once and in order.
TEST(KeyQueue, ProducerAndConsumerOnTwoThreads) {
  HeadlessMachine machine;
  constexpr int kKeys = 5'000;
  auto letter = [](int i) { return static_cast<KeyCode>('a' + i % 26); };
  std::thread window([&] {
    for (int i = 0; i < kKeys; ++i) {
      // Wait for room: a full queue would drop the key.
      auto full = [] {
        const std::uint8_t tail = LowMemoryByte(kKeyQueueTail);
        // Advances the tail as the other tests show it, back to kKeyQueueStart only from
        // kKeyQueueEnd; yielding while that slot equals the head keeps every key from being
        // dropped, so the reader can count exactly kKeys.
        const std::uint8_t next = tail == kKeyQueueEnd ? kKeyQueueStart : static_cast<std::uint8_t>(tail + 2);
        return next == LowMemoryByte(kKeyQueueHead);
      };
      while (full()) std::this_thread::yield();
      KeyDown(letter(i));
      KeyUp(letter(i));
    }
  });
  int read = 0;
  bool inOrder = true;
  // Guards the spin loop below, which ends only once all kKeys keystrokes have been read.
  const HangWatch watch("every key through the queue and the window thread's end");
  while (read < kKeys) {
    const std::string key = ReadKey();
    if (key.empty()) continue;
    inOrder = inOrder && key.size() == 1 && static_cast<KeyCode>(key[0]) == letter(read);
    ++read;
  }
  window.join();
  EXPECT_TRUE(inOrder);
  EXPECT_EQ(ReadKey(), "");
}

TEST(EmptyKeyQueue, SetsHeadAndTailToThirty) {
  HeadlessMachine machine;
  KeyDown('a');
  // Both pointers return to the start offset 30, so anything still queued is discarded.
  EmptyKeyQueue();
  EXPECT_EQ(LowMemoryByte(kKeyQueueHead), 30);
  EXPECT_EQ(LowMemoryByte(kKeyQueueTail), 30);
  EXPECT_EQ(ReadKey(), "");
}

}  // namespace
}  // namespace terrivox
