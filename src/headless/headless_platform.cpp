/*
 * Implements the platform for the headless machine: a manual millisecond counter and calendar,
 * recorded program sleeps and dialogs, scripted dialog answers and key states, and a halt
 * handshake with a driving thread. All state sits behind one mutex and one condition variable. The
 * program thread sets halt_ and notifies when it waits for a key, parks or ends the process;
 * WaitForHalt, Resume and Teardown on the driving thread read or release that state. A key wait on
 * any other thread sleeps in real time instead of halting.
 */
#include "headless/headless_platform.h"

#include <chrono>
#include <ostream>

#include "platform/thread_unwind.h"

namespace terrivox {

namespace {
constexpr std::int64_t kMillisecondsPerDay = 86'400'000;
// The headless calendar starts on a fixed day at midnight local time.
constexpr std::int64_t kStartCalendarMs = 1'700'006'400'000;  // a midnight, UTC
}  // namespace

std::ostream& operator<<(std::ostream& out, Halt halt) {
  switch (halt) {
    case Halt::Running: return out << "Running (no halt before the deadline)";
    case Halt::AwaitingKey: return out << "AwaitingKey";
    case Halt::Parked: return out << "Parked";
    case Halt::ProcessEnded: return out << "ProcessEnded";
  }
  // A value outside the enumerators prints as its number.
  return out << "Halt " << static_cast<int>(halt);
}

HeadlessPlatform::HeadlessPlatform() : calendarOffsetMs_(kStartCalendarMs) {}

std::uint32_t HeadlessPlatform::MillisecondCounter() {
  std::lock_guard<std::mutex> guard(lock_);
  return counter_;
}

// The calendar is the offset plus the counter, so advancing the clock also advances the calendar;
// it never fails.
bool HeadlessPlatform::CalendarMilliseconds(std::int64_t* milliseconds) {
  std::lock_guard<std::mutex> guard(lock_);
  *milliseconds = calendarOffsetMs_ + counter_;
  return true;
}

bool HeadlessPlatform::LocalTime(std::int64_t calendarSeconds, LocalTimeOfDay* time) {
  // Local time is UTC here: reproducible wherever the tests run.
  const std::int64_t ofDay = ((calendarSeconds % 86'400) + 86'400) % 86'400;
  time->hours = static_cast<int>(ofDay / 3600);
  time->minutes = static_cast<int>(ofDay / 60 % 60);
  time->seconds = static_cast<int>(ofDay % 60);
  return true;
}

// The lock is released before yielding or sleeping, so other threads can reach the platform
// meanwhile.
void HeadlessPlatform::Sleep(std::uint32_t milliseconds) {
  bool programSleep = false;
  {
    std::lock_guard<std::mutex> guard(lock_);
    programSleep = std::this_thread::get_id() == programThread_;
    if (programSleep) RecordProgramSleep(milliseconds);
  }
  // A zero-length sleep gives the processor up, on the program thread too
  // (its loops that wait for another thread yield this way); a longer one
  // passes on the manual clock only.
  if (milliseconds == 0) {
    std::this_thread::yield();
  } else if (!programSleep) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
}

void HeadlessPlatform::SleepAwaitingKey(std::uint32_t milliseconds) {
  std::unique_lock<std::mutex> guard(lock_);
  if (std::this_thread::get_id() != programThread_) {
    guard.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    return;
  }
  RecordProgramSleep(milliseconds);
  // With key waits set to unwind, the sleep is still recorded, and the operation is ended instead
  // of halting.
  if (keyWaitsUnwind_) throw ThreadUnwind{ThreadUnwind::Reason::KeyWait};
  halt_ = Halt::AwaitingKey;
  changed_.notify_all();
  // Holds until Resume turns halt_ back to Running or a teardown begins.
  changed_.wait(guard, [this] { return halt_ != Halt::AwaitingKey || tearingDown_; });
  if (tearingDown_) throw ThreadUnwind{ThreadUnwind::Reason::Teardown};
}

// Called with lock_ held. The budget is checked before adding, so the sleep that crosses it still
// passes: with a budget of 100 and 90 already slept, a 20 ms sleep runs (total 110) and the next
// sleep throws.
void HeadlessPlatform::RecordProgramSleep(std::uint32_t milliseconds) {
  // Once the machine is torn down, a program thread that still runs ends
  // at its next sleep (a loop that never waits for a key would otherwise
  // keep the teardown waiting).
  if (tearingDown_ || sleptMilliseconds_ > sleepBudget_) throw ThreadUnwind{ThreadUnwind::Reason::Teardown};
  counter_ += milliseconds;
  ++sleepCount_;
  sleptMilliseconds_ += milliseconds;
  programSleeps_.push_back(milliseconds);
  // Only the most recent kKeptSleeps lengths are kept; the count and the total still cover every
  // sleep.
  if (programSleeps_.size() > kKeptSleeps) programSleeps_.pop_front();
}

void HeadlessPlatform::WakeProgramThread() {
  std::lock_guard<std::mutex> guard(lock_);
  ++programWakeups_;
}

void HeadlessPlatform::ParkForever() {
  HaltProgramThread(Halt::Parked, static_cast<int>(ThreadUnwind::Reason::Parked));
}

// With key waits set to unwind, the halt is recorded and the throw is immediate; otherwise the
// thread holds until Teardown. Either way it ends by throwing.
void HeadlessPlatform::HaltProgramThread(Halt halt, int reason) {
  std::unique_lock<std::mutex> guard(lock_);
  halt_ = halt;
  changed_.notify_all();
  if (!keyWaitsUnwind_) changed_.wait(guard, [this] { return tearingDown_; });
  throw ThreadUnwind{static_cast<ThreadUnwind::Reason>(reason)};
}

DialogAnswer HeadlessPlatform::ShowMessageBox(std::string_view caption, std::string_view text,
                                              DialogButtons buttons) {
  std::lock_guard<std::mutex> guard(lock_);
  dialogs_.push_back({std::string(caption), std::string(text), buttons});
  if (dialogs_.size() > kKeptDialogs) dialogs_.pop_front();
  // The default answer is Yes for a Yes/No dialog and Ok otherwise. Scripted answers override it
  // in the order they were queued.
  DialogAnswer answer = buttons == DialogButtons::YesNo ? DialogAnswer::Yes : DialogAnswer::Ok;
  if (!answers_.empty()) {
    answer = answers_.front();
    answers_.pop_front();
  }
  return answer;
}

PlatformKeyState HeadlessPlatform::ReadKeyState(PlatformKey key) {
  std::lock_guard<std::mutex> guard(lock_);
  return keys_[static_cast<int>(key)];
}

void HeadlessPlatform::EndProcess(int status) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    // Only the first status is kept.
    if (!exitStatus_) exitStatus_ = status;
  }
  if (OnProgramThread()) {
    HaltProgramThread(Halt::ProcessEnded, static_cast<int>(ThreadUnwind::Reason::ProcessEnded));
  }
  {
    std::lock_guard<std::mutex> guard(lock_);
    // From another thread halt_ stays Running; this wakes WaitForHalt, which reports ProcessEnded
    // because a status is now set.
    changed_.notify_all();
  }
  throw ThreadUnwind{ThreadUnwind::Reason::ProcessEnded};
}

void HeadlessPlatform::SetTimeOfDay(int hours, int minutes, int seconds, int milliseconds) {
  std::lock_guard<std::mutex> guard(lock_);
  const std::int64_t day = (calendarOffsetMs_ + counter_) / kMillisecondsPerDay;
  const std::int64_t ofDay = ((hours * 60LL + minutes) * 60 + seconds) * 1000 + milliseconds;
  // Keeps today's date and moves the offset so that offset plus counter reads the given time: with
  // counter 5000 and 01:00, it reads the day start plus 3,600,000.
  calendarOffsetMs_ = day * kMillisecondsPerDay + ofDay - counter_;
}

void HeadlessPlatform::AdvanceClock(std::uint32_t milliseconds) {
  std::lock_guard<std::mutex> guard(lock_);
  // Unlike a program sleep, this is neither recorded nor counted against the budget.
  counter_ += milliseconds;
}

std::uint64_t HeadlessPlatform::ProgramSleepCount() {
  std::lock_guard<std::mutex> guard(lock_);
  return sleepCount_;
}

std::uint64_t HeadlessPlatform::ProgramSleptMilliseconds() {
  std::lock_guard<std::mutex> guard(lock_);
  return sleptMilliseconds_;
}

std::vector<std::uint32_t> HeadlessPlatform::ProgramSleeps() {
  std::lock_guard<std::mutex> guard(lock_);
  return {programSleeps_.begin(), programSleeps_.end()};
}

void HeadlessPlatform::SetSleepBudget(std::uint64_t milliseconds) {
  std::lock_guard<std::mutex> guard(lock_);
  sleepBudget_ = milliseconds;
}

void HeadlessPlatform::AdoptProgramThread() {
  std::lock_guard<std::mutex> guard(lock_);
  programThread_ = std::this_thread::get_id();
}

bool HeadlessPlatform::OnProgramThread() {
  std::lock_guard<std::mutex> guard(lock_);
  return std::this_thread::get_id() == programThread_;
}

void HeadlessPlatform::SetKeyWaitsUnwind(bool unwind) {
  std::lock_guard<std::mutex> guard(lock_);
  keyWaitsUnwind_ = unwind;
}

Halt HeadlessPlatform::WaitForHalt(std::uint32_t timeoutMilliseconds) {
  std::unique_lock<std::mutex> guard(lock_);
  changed_.wait_for(guard, std::chrono::milliseconds(timeoutMilliseconds),
                    [this] { return halt_ != Halt::Running || exitStatus_.has_value(); });
  // A deadline that passes with nothing changed returns Running.
  if (halt_ == Halt::Running && exitStatus_) return Halt::ProcessEnded;
  return halt_;
}

std::uint64_t HeadlessPlatform::ProgramWakeups() {
  std::lock_guard<std::mutex> guard(lock_);
  return programWakeups_;
}

Halt HeadlessPlatform::CurrentHalt() {
  std::lock_guard<std::mutex> guard(lock_);
  return halt_;
}

void HeadlessPlatform::Resume() {
  std::lock_guard<std::mutex> guard(lock_);
  // Only a key wait is released; a parked or ended program stays halted.
  if (halt_ == Halt::AwaitingKey) halt_ = Halt::Running;
  changed_.notify_all();
}

void HeadlessPlatform::Teardown() {
  std::lock_guard<std::mutex> guard(lock_);
  // Releases every hold, and makes the program thread's next sleep throw.
  tearingDown_ = true;
  changed_.notify_all();
}

void HeadlessPlatform::ScriptAnswer(DialogAnswer answer) {
  std::lock_guard<std::mutex> guard(lock_);
  answers_.push_back(answer);
}

std::vector<RecordedDialog> HeadlessPlatform::Dialogs() {
  std::lock_guard<std::mutex> guard(lock_);
  return {dialogs_.begin(), dialogs_.end()};
}

void HeadlessPlatform::SetKeyState(PlatformKey key, PlatformKeyState state) {
  std::lock_guard<std::mutex> guard(lock_);
  keys_[static_cast<int>(key)] = state;
}

std::optional<int> HeadlessPlatform::ExitStatus() {
  std::lock_guard<std::mutex> guard(lock_);
  return exitStatus_;
}

void HeadlessPlatform::ReportStartupFailure(std::string_view reason) {
  std::lock_guard<std::mutex> guard(lock_);
  startupFailures_.emplace_back(reason);
}

std::vector<std::string> HeadlessPlatform::StartupFailures() {
  std::lock_guard<std::mutex> guard(lock_);
  return startupFailures_;
}

}  // namespace terrivox
