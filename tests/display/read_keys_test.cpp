#include "display/read_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "display/key_down_up.h"
#include "display/queued_keystrokes.h"
#include "frame/run_state.h"
#include "frame/runtime_errors.h"
#include "frame/statement_check.h"
#include "headless/headless_machine.h"
#include "host/desktop_platform.h"

#include "support/eventually.h"

namespace terrivox {
namespace {

bool Paused() { return (Suspended.load() & 1) != 0; }

TEST(ReadKeys, ReturnsAQueuedKeyAtOnce) {
  HeadlessMachine machine;
  KeyDown('q');
  EXPECT_EQ(ReadKeys(1, 0, 0), "q");
  EXPECT_TRUE(QueuedKeystrokes().empty());
}

TEST(ReadKeys, WaitsUntilEnoughKeysHaveCome) {
  HeadlessMachine machine;
  std::string result;
  machine.Start([&] { result = ReadKeys(2, 0, 0); });
  ASSERT_EQ(machine.RunUntilHalt(), Halt::AwaitingKey);
  // A yield, then the key wait (10 ms on the manual clock), counted as one.
  EXPECT_EQ(machine.platform().ProgramSleeps(), (std::vector<std::uint32_t>{0, 10}));
  EXPECT_EQ(ProgramKeyWaits.load(), 1u);
  KeyDown(kKeyUp);  // an arrow gives its character 0 alone
  ASSERT_EQ(machine.ResumeUntilHalt(), Halt::AwaitingKey);
  EXPECT_EQ(ProgramKeyWaits.load(), 3u);  // the second wait
  KeyDown('7');
  ASSERT_EQ(machine.ResumeUntilHalt(), Halt::Parked);
  EXPECT_EQ(result, std::string({'\0', '7'}));
  EXPECT_EQ(ProgramKeyWaits.load(), 4u);  // running again
}

TEST(ReadKeys, CountsAndErrors) {
  HeadlessMachine machine;
  KeyDown('a');
  EXPECT_EQ(ReadKeys(0, 0, 0), "");
  EXPECT_FALSE(ErrorPending());
  EXPECT_EQ(ReadKeys(-1, 0, 0), "");
  EXPECT_EQ(PendingErrorNumber(), kBadFileNameOrNumber);
  ClearPendingError();
  // No file is ever open in this program.
  EXPECT_EQ(ReadKeys(1, 1, 1), "");
  EXPECT_EQ(PendingErrorNumber(), kBadFileNameOrNumber);
  // While an error is pending nothing is read.
  EXPECT_EQ(ReadKeys(1, 0, 0), "");
  EXPECT_EQ(QueuedKeystrokes().size(), 1u);
  ClearPendingError();
  EXPECT_EQ(ReadKeys(1, 0, 0), "a");
}

TEST(ReadKeys, ReturnsAtOnceWhenTheShutdownBegins) {
  HeadlessMachine machine;
  std::string result = "unset";
  machine.Start([&] { result = ReadKeys(3, 0, 0); });
  ASSERT_EQ(machine.RunUntilHalt(), Halt::AwaitingKey);
  KeyDown('x');
  StopProgram.store(1);
  ASSERT_EQ(machine.ResumeUntilHalt(), Halt::Parked);
  EXPECT_EQ(result, "x");
}

TEST(ReadKeys, PauseHoldsTheProgramUntilAKeyAndThatKeyIsNotRead) {
  HeadlessMachine machine;
  HeadlessPlatform& platform = machine.platform();
  std::string result;
  std::atomic<bool> returned{false};
  machine.Start([&] {
    result = ReadKeys(1, 0, 0);
    returned.store(true);
  });
  ASSERT_EQ(machine.RunUntilHalt(), Halt::AwaitingKey);

  KeyDown(kKeyPause);
  KeyUp(kKeyPause);
  // Paused, the program goes round the pause loop of StatementCheck, looking
  // every 10 ms whether a key has ended the pause, and no longer polls the
  // queue: a key typed now would not be read.
  ASSERT_EQ(machine.ResumeUntilHalt(), Halt::AwaitingKey);  // the first look of the pause
  const std::uint64_t before = platform.ProgramSleepCount();
  for (int look = 0; look < 3; ++look) ASSERT_EQ(machine.ResumeUntilHalt(), Halt::AwaitingKey) << look;
  EXPECT_EQ(platform.ProgramSleepCount(), before + 3);
  const std::vector<std::uint32_t> sleeps = platform.ProgramSleeps();
  EXPECT_TRUE(std::all_of(sleeps.end() - 4, sleeps.end(), [](std::uint32_t slept) { return slept == 10; }));
  EXPECT_TRUE(Paused());
  EXPECT_FALSE(returned.load());

  KeyDown('a');  // resumes only
  KeyUp('a');
  ASSERT_EQ(machine.ResumeUntilHalt(), Halt::AwaitingKey);  // the pause ends; ReadKeys polls again
  EXPECT_FALSE(Paused());
  EXPECT_FALSE(returned.load());
  EXPECT_TRUE(QueuedKeystrokes().empty());

  KeyDown('b');  // the second key is read
  ASSERT_EQ(machine.ResumeUntilHalt(), Halt::Parked);
  EXPECT_TRUE(returned.load());
  EXPECT_EQ(result, "b");
}

TEST(ReadKeys, ShutdownDuringAPauseParksTheProgram) {
  HeadlessMachine machine;
  std::atomic<bool> returned{false};
  machine.Start([&] {
    ReadKeys(1, 0, 0);
    returned.store(true);
  });
  ASSERT_EQ(machine.RunUntilHalt(), Halt::AwaitingKey);
  KeyDown(kKeyPause);
  for (int look = 0; look < 5; ++look) ASSERT_EQ(machine.ResumeUntilHalt(), Halt::AwaitingKey) << look;
  StopProgram.store(1);
  RequestEvent();
  ASSERT_EQ(machine.ResumeUntilHalt(), Halt::Parked);
  EXPECT_FALSE(returned.load());  // parked inside StatementCheck
  EXPECT_NE(ShutdownAcks.load() & kProgramThreadParked, 0u);
}

// The real key wait: the desktop platform's, which sleeps until a keystroke
// (or a pause, or the shutdown) wakes it, with the keys typed on another
// thread, here faster than the program reads them.
class DesktopKeyWaitTest : public testing::Test {
 protected:
  void SetUp() override { InstallPlatform(&desktop); }
  void TearDown() override { InstallPlatform(&machine.platform()); }

  HeadlessMachine machine;  // the runtime prepared as at start-up
  DesktopPlatform desktop;
};

bool QueueFull() {
  const std::uint8_t tail = LowMemoryByte(kKeyQueueTail);
  const std::uint8_t next = tail == kKeyQueueEnd ? kKeyQueueStart : static_cast<std::uint8_t>(tail + 2);
  return next == LowMemoryByte(kKeyQueueHead);
}

TEST_F(DesktopKeyWaitTest, KeysComingFasterThanTheyAreReadAreReturnedEveryOneInOrder) {
  constexpr int kKeys = 3'000;
  auto letter = [](int i) { return static_cast<KeyCode>('a' + i % 26); };
  std::atomic<bool> producerGaveUp{false};
  std::thread window([&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int i = 0; i < kKeys; ++i) {
      // Typed ahead as fast as the queue takes them, with a short break now
      // and then so that the reader also runs dry and waits.
      while (QueueFull()) {
        if (std::chrono::steady_clock::now() > deadline) {
          producerGaveUp.store(true);
          return;
        }
        std::this_thread::yield();
      }
      KeyDown(letter(i));
      KeyUp(letter(i));
      if (i % 97 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  // The reader: the program thread's part, one keystroke per ReadKeys. A
  // key wait that missed its wake would sleep for good: past the deadline
  // it is fed keys until it has its count, and the test fails.
  std::string read;
  auto reader = std::async(std::launch::async, [&] {
    for (int i = 0; i < kKeys; ++i) read += ReadKeys(1, 0, 0);
  });
  const bool intime = reader.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
  const HangWatch watch("the window thread and the woken reader to end");
  window.join();
  while (reader.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
    if (!QueueFull()) KeyDown('#');
    desktop.WakeProgramThread();
  }
  ASSERT_TRUE(intime) << "a key wait did not end: " << read.size() << " of " << kKeys << " keys read";
  ASSERT_FALSE(producerGaveUp.load());
  ASSERT_EQ(read.size(), static_cast<std::size_t>(kKeys));
  int outOfOrder = 0;
  for (int i = 0; i < kKeys; ++i) outOfOrder += static_cast<KeyCode>(read[i]) != letter(i);
  EXPECT_EQ(outOfOrder, 0);
  EXPECT_TRUE(QueuedKeystrokes().empty());
}

}  // namespace
}  // namespace terrivox
