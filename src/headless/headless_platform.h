#pragma once
// A platform without window, sound card or wall clock, for tests and the
// developer console.
//
// - Time is a manual clock: it advances only when the program thread sleeps
//   (by the time slept), so every figure that depends on time is
//   reproducible.
// - Message boxes are recorded and answered from a script (Yes/OK by default).
// - Key states are whatever the test sets.
// - The program thread's key waits, parking and process end hand control to
//   the driver (see WaitForHalt) instead of blocking for real.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <iosfwd>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"

namespace terrivox {

struct RecordedDialog {
  std::string caption;
  std::string text;
  DialogButtons buttons;
};

// Why the program thread stopped running.
enum class Halt { Running, AwaitingKey, Parked, ProcessEnded };

// The halt by name; Running, as WaitForHalt answers it, says that the
// program thread was still running when the wait timed out.
std::ostream& operator<<(std::ostream& out, Halt halt);

class HeadlessPlatform final : public Platform {
 public:
  HeadlessPlatform();

  // --- Platform ---
  std::uint32_t MillisecondCounter() override;
  bool CalendarMilliseconds(std::int64_t* milliseconds) override;
  bool LocalTime(std::int64_t calendarSeconds, LocalTimeOfDay* time) override;
  void Sleep(std::uint32_t milliseconds) override;
  void SleepAwaitingKey(std::uint32_t milliseconds) override;
  void WakeProgramThread() override;
  [[noreturn]] void ParkForever() override;
  DialogAnswer ShowMessageBox(std::string_view caption, std::string_view text, DialogButtons buttons) override;
  PlatformKeyState ReadKeyState(PlatformKey key) override;
  [[noreturn]] void EndProcess(int status) override;
  void ReportStartupFailure(std::string_view reason) override;

  // --- Clock ---
  // Sets the wall clock to a local time of day (the calendar day is fixed);
  // the millisecond counter is not moved.
  void SetTimeOfDay(int hours, int minutes, int seconds, int milliseconds);
  void AdvanceClock(std::uint32_t milliseconds);
  // The program thread's sleeps: how many, how long in all, and the last
  // kKeptSleeps of them in order (the record stays bounded however long the
  // program sleeps).
  static constexpr std::size_t kKeptSleeps = 4096;
  std::uint64_t ProgramSleepCount();
  std::uint64_t ProgramSleptMilliseconds();
  std::vector<std::uint32_t> ProgramSleeps();
  // Once the program thread has slept more than this in all, its next sleep
  // unwinds it (ThreadUnwind::Reason::Teardown): bounds the manual-clock time
  // an unattended script may take. No budget by default.
  void SetSleepBudget(std::uint64_t milliseconds);

  // --- Threads ---
  // Marks the calling thread as the program thread: its sleeps move the clock.
  void AdoptProgramThread();
  bool OnProgramThread();
  // When set, a key wait on the program thread does not block: it unwinds the
  // thread (ThreadUnwind::Reason::KeyWait). The console uses this.
  void SetKeyWaitsUnwind(bool unwind);

  // Blocks until the program thread waits for a key, parks, or ends the
  // process, and says which. Returns Running only if the timeout passes.
  Halt WaitForHalt(std::uint32_t timeoutMilliseconds = 10'000);
  Halt CurrentHalt();
  // Lets a program thread that waits for a key go on.
  void Resume();
  // How many times the program thread has been woken (WakeProgramThread).
  // The key waits halt until Resume all the same.
  std::uint64_t ProgramWakeups();
  // Ends every blocked program-thread wait by unwinding the thread; a
  // program thread still running unwinds at its next sleep.
  void Teardown();

  // --- Dialogs ---
  void ScriptAnswer(DialogAnswer answer);
  // The last kKeptDialogs message boxes shown, in order.
  static constexpr std::size_t kKeptDialogs = 256;
  std::vector<RecordedDialog> Dialogs();

  // --- Keys ---
  void SetKeyState(PlatformKey key, PlatformKeyState state);

  // --- Process end ---
  std::optional<int> ExitStatus();
  // The start-up failures reported, in order.
  std::vector<std::string> StartupFailures();

 private:
  [[noreturn]] void HaltProgramThread(Halt halt, int reason);
  // With the lock held, on the program thread: counts the sleep and moves
  // the clock; unwinds the thread once the sleep budget is spent.
  void RecordProgramSleep(std::uint32_t milliseconds);

  std::mutex lock_;
  std::condition_variable changed_;
  std::uint32_t counter_ = 0;
  std::int64_t calendarOffsetMs_ = 0;  // calendar milliseconds = offset + counter
  std::thread::id programThread_;
  bool keyWaitsUnwind_ = false;
  bool tearingDown_ = false;
  Halt halt_ = Halt::Running;
  std::deque<std::uint32_t> programSleeps_;
  std::uint64_t sleepCount_ = 0;
  std::uint64_t sleptMilliseconds_ = 0;
  std::uint64_t sleepBudget_ = UINT64_MAX;
  std::uint64_t programWakeups_ = 0;
  std::deque<DialogAnswer> answers_;
  std::deque<RecordedDialog> dialogs_;
  PlatformKeyState keys_[9] = {};
  std::optional<int> exitStatus_;
  std::vector<std::string> startupFailures_;
};

}  // namespace terrivox
