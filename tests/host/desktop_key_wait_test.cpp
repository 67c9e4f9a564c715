// The real key wait: ReadKeys on the desktop platform.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "display/key_down_up.h"
#include "display/queued_keystrokes.h"
#include "display/read_keys.h"
#include "frame/low_memory.h"
#include "headless/headless_machine.h"
#include "host/desktop_platform.h"

#include "support/eventually.h"

namespace terrivox {
namespace {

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
