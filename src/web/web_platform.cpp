#include "web/web_platform.h"

#include <emscripten.h>

#include <cmath>
#include <ctime>
#include <string>

#include "frame/run_state.h"
#include "runtime/runtime_threads.h"

namespace terrivox::web {

namespace {

// The program's key wait: until the page's wake (a key, a pause's end, the
// end). Asyncify gives the thread back to the browser meanwhile.
EM_ASYNC_JS(void, WaitForWake, (), {
  await new Promise(resolve => {
    Module.terrivoxWake = () => { Module.terrivoxWake = null; resolve(); };
    if (Module.terrivoxProgramWaits) Module.terrivoxProgramWaits();
  });
});

// A plain sleep; the page's presentation may run meanwhile.
EM_ASYNC_JS(void, SleepFor, (int milliseconds), {
  if (Module.terrivoxProgramWaits) Module.terrivoxProgramWaits();
  await new Promise(resolve => setTimeout(resolve, milliseconds));
});

// Called from the page's callbacks: the waiting program resumes once the
// callback has returned (a promise's continuation).
EM_JS(void, WakeWaiter, (), {
  if (Module.terrivoxWake) Module.terrivoxWake();
});

EM_ASYNC_JS(int, AskPage, (const char* caption, const char* text, int yesNo), {
  return await Module.terrivoxDialog(UTF8ToString(caption), UTF8ToString(text), yesNo !== 0);
});

EM_JS(double, DateNow, (), { return Date.now(); });

EM_JS(void, TellPageOfEnd, (int status), {
  if (Module.terrivoxEnded) Module.terrivoxEnded(status);
});

EM_JS(void, TellPageOfFailure, (const char* reason), {
  if (Module.terrivoxFailed) Module.terrivoxFailed(UTF8ToString(reason));
});

}  // namespace

std::uint32_t WebPlatform::MillisecondCounter() {
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(emscripten_get_now()));
}

bool WebPlatform::CalendarMilliseconds(std::int64_t* milliseconds) {
  *milliseconds = static_cast<std::int64_t>(std::floor(DateNow()));
  return true;
}

bool WebPlatform::LocalTime(std::int64_t calendarSeconds, LocalTimeOfDay* time) {
  const std::time_t seconds = static_cast<std::time_t>(calendarSeconds);
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) return false;
  *time = {local.tm_hour, local.tm_min, local.tm_sec};
  return true;
}

void WebPlatform::Sleep(std::uint32_t milliseconds) {
  // The page's callbacks run while the program waits: a yield there (the
  // frame builder's answer to a mode change) has nobody to yield to, and
  // must not unwind the callback.
  if (programWaits_) return;
  programWaits_ = true;
  SleepFor(static_cast<int>(milliseconds));
  programWaits_ = false;
}

void WebPlatform::SleepAwaitingKey(std::uint32_t) {
  // As on the desktop, the wait lasts until a wake, however long: an idle
  // page at a key wait costs nothing.
  if (programWaits_) return;
  programWaits_ = true;
  while (!woken_) WaitForWake();
  programWaits_ = false;
  woken_ = false;
}

void WebPlatform::WakeProgramThread() {
  woken_ = true;
  WakeWaiter();
}

void WebPlatform::ParkForever() {
  // Only the program parks, at its end: no event timer runs here, and the
  // shutdown the presentation would run on the desktop runs in its place.
  ShutdownAcks.fetch_or(kEventTimerEnded, std::memory_order_acq_rel);
  Shutdown();
}

DialogAnswer WebPlatform::ShowMessageBox(std::string_view caption, std::string_view text, DialogButtons buttons) {
  const std::string captionText(caption);
  const std::string bodyText(text);
  const int answer = AskPage(captionText.c_str(), bodyText.c_str(), buttons == DialogButtons::YesNo ? 1 : 0);
  if (buttons == DialogButtons::Ok) return DialogAnswer::Ok;
  return answer != 0 ? DialogAnswer::Yes : DialogAnswer::No;
}

PlatformKeyState WebPlatform::ReadKeyState(PlatformKey key) { return keys_[static_cast<int>(key)]; }

void WebPlatform::SetKeyState(PlatformKey key, PlatformKeyState state) { keys_[static_cast<int>(key)] = state; }

void WebPlatform::EndProcess(int status) {
  if (beforeEnd_ != nullptr) beforeEnd_();
  TellPageOfEnd(status);
  // The page stays; the program is over. Nothing wakes this wait.
  programWaits_ = true;
  for (;;) WaitForWake();
}

void WebPlatform::ReportStartupFailure(std::string_view reason) {
  const std::string text(reason);
  TellPageOfFailure(text.c_str());
}

}  // namespace terrivox::web
