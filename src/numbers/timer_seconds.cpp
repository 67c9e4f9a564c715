#include "numbers/timer_seconds.h"

#include <cfloat>

#include "frame/runtime_errors.h"
#include "numbers/numeric_conversion.h"
#include "numbers/timer_tap.h"

namespace terrivox {

namespace {
// A day has 86400 s; its steps must stay below 2^63.
constexpr double kFinestAccuracy = 86400.0 / 9223372036854775808.0;
}  // namespace

double TimerSeconds(double accuracy, std::uint32_t given) {
  if (ErrorPending()) return 0;
  const bool accuracyGiven = (given & kAccuracyGiven) != 0;
  // Evaluated in extended precision, stored as doubles where noted.
  const auto seconds = static_cast<double>(static_cast<Extended>(TimerDayMilliseconds()) / 1000);
  double stepsPerSecond = 18.2;
  if (accuracyGiven) {
    // An accuracy that is not a finite positive number, or one so fine that
    // a day's count of steps no longer fits the 64-bit step count, has no
    // answer.
    if (!(accuracy >= kFinestAccuracy && accuracy <= DBL_MAX)) {
      RaiseError(kIllegalFunctionCall);
      return 0;
    }
    stepsPerSecond = static_cast<double>(1 / static_cast<Extended>(accuracy));
  }
  const auto product = static_cast<double>(static_cast<Extended>(seconds) * stepsPerSecond);
  const std::int64_t steps = RoundToInteger(static_cast<Extended>(product));
  const auto result = static_cast<double>(static_cast<Extended>(steps) / stepsPerSecond);
  if (accuracyGiven) return result;
  return static_cast<float>(result);
}

}  // namespace terrivox
