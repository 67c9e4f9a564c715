/*
 * Blocks for the given seconds as measured on the platform's millisecond counter. It sleeps in 9
 * ms slices with a statement check and the optional callback after each, then does one shorter
 * sleep for the remainder.
 */
#include "numbers/wait_seconds.h"

#include <cmath>
#include <cstdint>

#include "frame/runtime_errors.h"
#include "frame/statement_check.h"
#include "platform/platform.h"

namespace terrivox {

void WaitSeconds(double seconds) { WaitSeconds(seconds, nullptr); }

void WaitSeconds(double seconds, const std::function<void()>& afterSlice) {
  Platform& platform = ThePlatform();
  std::uint32_t start = platform.MillisecondCounter();
  if (ErrorPending()) return;
  // 2147483.647 s is 2^31 - 1 ms, so the elapsed time fits the signed 32-bit difference; a
  // negative or NaN value is kIllegalFunctionCall.
  if (!(seconds >= 0 && seconds <= 2147483.647)) {
    RaiseError(kIllegalFunctionCall);
    return;
  }
  const double target = seconds * 1000.0;
  std::int32_t previousElapsed = 0;
  for (;;) {
    const std::uint32_t now = platform.MillisecondCounter();
    std::int32_t elapsed = static_cast<std::int32_t>(now - start);
    if (elapsed < 0) {
      // The counter wrapped: keep the time already waited.
      start = now - static_cast<std::uint32_t>(previousElapsed);
      elapsed = previousElapsed;
    }
    previousElapsed = elapsed;
    if (elapsed >= target) return;
    std::int64_t remaining = static_cast<std::int64_t>(target - elapsed);
    // A fractional remainder such as 0.4 ms truncates to 0 and still sleeps 1 ms.
    if (remaining < 1) remaining = 1;
    if (remaining > 9) {
      SleepMilliseconds(9);
      StatementCheck(0);
      if (afterSlice) afterSlice();
      continue;
    }
    SleepMilliseconds(static_cast<std::uint32_t>(remaining));
    return;
  }
}

}  // namespace terrivox
