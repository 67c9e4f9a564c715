#pragma once
// Waiting in a test for an effect that another thread, a process or the X
// server brings about a moment later. Every such wait has a deadline, so
// that a hang becomes a failure saying what was awaited. The deadline is
// generous and never decides a result: it only ends a wait that would
// otherwise never end.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace terrivox {

inline constexpr std::chrono::seconds kWaitDeadline{30};

// The deadline of a polling loop: InTime() succeeds until it has passed,
// then fails naming what was awaited.
//   const Deadline deadline("the program thread to park");
//   while (!Parked()) ASSERT_TRUE(deadline.InTime());
class Deadline {
 public:
  explicit Deadline(std::string awaited, std::chrono::steady_clock::duration within = kWaitDeadline)
      : awaited_(std::move(awaited)), end_(std::chrono::steady_clock::now() + within) {}

  bool Passed() const { return std::chrono::steady_clock::now() > end_; }

  ::testing::AssertionResult InTime() const {
    if (!Passed()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "timed out waiting for " << awaited_;
  }

 private:
  std::string awaited_;
  std::chrono::steady_clock::time_point end_;
};

// Polls the condition every millisecond until it holds; fails naming what
// was awaited once the deadline has passed.
inline ::testing::AssertionResult Eventually(const std::string& awaited, const std::function<bool()>& condition) {
  const Deadline deadline(awaited);
  while (!condition()) {
    if (deadline.Passed()) return deadline.InTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return ::testing::AssertionSuccess();
}

// A deadline over a wait that cannot be polled: a join, a blocking call, a
// wait inside the code under test. If the scope has not ended when the
// deadline passes, the test program stops with a message naming what it
// awaited (a thread that never ends can neither be joined nor left behind).
//   { const HangWatch watch("the presentation thread to end"); presentation.join(); }
class HangWatch {
 public:
  explicit HangWatch(std::string awaited, std::chrono::steady_clock::duration within = kWaitDeadline)
      : awaited_(std::move(awaited)), watcher_([this, within] { Watch(within); }) {}
  HangWatch(const HangWatch&) = delete;
  HangWatch& operator=(const HangWatch&) = delete;
  ~HangWatch() {
    {
      std::lock_guard<std::mutex> guard(lock_);
      ended_ = true;
    }
    changed_.notify_all();
    watcher_.join();
  }

 private:
  void Watch(std::chrono::steady_clock::duration within) {
    std::unique_lock<std::mutex> guard(lock_);
    if (changed_.wait_for(guard, within, [this] { return ended_; })) return;
    std::fprintf(stderr, "FAILED: timed out after %lld s waiting for %s\n",
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(within).count()),
                 awaited_.c_str());
    std::fflush(stderr);
    std::abort();
  }

  std::string awaited_;
  std::mutex lock_;
  std::condition_variable changed_;
  bool ended_ = false;
  std::thread watcher_;  // last: starts once the members it reads are made
};

// Joins the thread under a HangWatch.
inline void JoinWithin(std::thread& thread, const std::string& awaited) {
  const HangWatch watch(awaited);
  thread.join();
}

}  // namespace terrivox
