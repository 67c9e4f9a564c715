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
#include "display/key_tap.h"
#include "display/queued_keystrokes.h"
#include "frame/run_state.h"
#include "frame/runtime_errors.h"
#include "frame/statement_check.h"
#include "headless/headless_machine.h"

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

// A keystroke typed into the queue during a pause (a replay's, the
// computer's, the other machine's) spends its wake on the pause's wait; once
// the pause ends, ReadKeys must read it rather than wait for another (on the
// desktop that wait would never end).
TEST(ReadKeys, AKeystrokeTypedDuringAPauseIsReadWhenThePauseEnds) {
  HeadlessMachine machine;
  std::string result;
  machine.Start([&] { result = ReadKeys(1, 0, 0); });
  ASSERT_EQ(machine.RunUntilHalt(), Halt::AwaitingKey);
  KeyDown(kKeyPause);
  KeyUp(kKeyPause);
  ASSERT_EQ(machine.ResumeUntilHalt(), Halt::AwaitingKey);  // in the pause's wait
  ASSERT_TRUE(Paused());
  ASSERT_TRUE(TypeKeystroke({'x', 0x2D}));
  ASSERT_EQ(machine.ResumeUntilHalt(), Halt::AwaitingKey);  // still paused
  const std::uint32_t waitsBefore = ProgramKeyWaits.load();
  KeyDown('z');  // ends the pause only
  KeyUp('z');
  EXPECT_EQ(machine.ResumeUntilHalt(), Halt::Parked);
  EXPECT_EQ(result, "x");
  // No key wait began with the keystroke in the queue.
  EXPECT_EQ(ProgramKeyWaits.load(), waitsBefore);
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

}  // namespace
}  // namespace terrivox
