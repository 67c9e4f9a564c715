#include "host/desktop_platform.h"

#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string>

#include "host/message_box_process.h"
#include "host/x11_key_state.h"

namespace terrivox {

namespace {

std::int64_t MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

}  // namespace

DesktopPlatform::DesktopPlatform() : startNanoseconds_(MonotonicNanoseconds()) {}

std::uint32_t DesktopPlatform::MillisecondCounter() {
  return static_cast<std::uint32_t>((MonotonicNanoseconds() - startNanoseconds_) / 1'000'000);
}

bool DesktopPlatform::CalendarMilliseconds(std::int64_t* milliseconds) {
  timespec now{};
  if (clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
  *milliseconds = static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
  return true;
}

bool DesktopPlatform::LocalTime(std::int64_t calendarSeconds, LocalTimeOfDay* time) {
  std::time_t value = static_cast<std::time_t>(calendarSeconds);
  std::tm local{};
  if (localtime_r(&value, &local) == nullptr) return false;
  time->hours = local.tm_hour;
  time->minutes = local.tm_min;
  time->seconds = local.tm_sec;
  return true;
}

void DesktopPlatform::Sleep(std::uint32_t milliseconds) {
  if (milliseconds == 0) {
    sched_yield();
    return;
  }
  timespec remaining{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1'000'000};
  while (nanosleep(&remaining, &remaining) == -1 && errno == EINTR) {
  }
}

void DesktopPlatform::SleepAwaitingKey(std::uint32_t) {
  // Acquire: what the waker stored before its wake is visible to the look
  // that follows this wait.
  while (programWoken_.exchange(0, std::memory_order_acquire) == 0) {
    programWoken_.wait(0, std::memory_order_relaxed);
  }
}

void DesktopPlatform::WakeProgramThread() {
  // Release: pairs with the wait's exchange. A wake that finds the flag set
  // already has nobody to tell: the waiter takes that 1 before it blocks.
  if (programWoken_.exchange(1, std::memory_order_release) == 0) programWoken_.notify_one();
}

void DesktopPlatform::ParkForever() {
  // Blocked for good: nothing wakes a parked thread, the process ends around it.
  for (;;) pause();
}

DialogAnswer DesktopPlatform::ShowMessageBox(std::string_view caption, std::string_view text,
                                             DialogButtons buttons) {
  return ShowMessageBoxInOwnProcess(caption, text, buttons);
}

PlatformKeyState DesktopPlatform::ReadKeyState(PlatformKey key) { return ReadX11KeyState(key); }

bool DesktopPlatform::LockKeyOn(PlatformKey key) { return X11LockKeyOn(key); }

void DesktopPlatform::SetBeforeEnd(void (*hook)()) { beforeEnd_.store(hook, std::memory_order_release); }

void DesktopPlatform::EndProcess(int status) {
  // Taken: a second thread that ends the process meanwhile does not run it again.
  if (void (*hook)() = beforeEnd_.exchange(nullptr, std::memory_order_acq_rel)) hook();
  std::fflush(nullptr);
  // _exit: the window thread is still inside the event loop; running static
  // destructors and library exit handlers under it would race.
  _exit(status);
}

void DesktopPlatform::ReportStartupFailure(std::string_view reason) {
  // One write: the line stays whole even if another thread writes too.
  const std::string line = "terrivox: " + std::string(reason) + "\n";
  std::size_t written = 0;
  while (written < line.size()) {
    const ssize_t n = write(STDERR_FILENO, line.data() + written, line.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    written += static_cast<std::size_t>(n);
  }
}

}  // namespace terrivox
