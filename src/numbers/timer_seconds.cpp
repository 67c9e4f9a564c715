#include "numbers/timer_seconds.h"

#include "frame/runtime_errors.h"
#include "numbers/day_clock.h"
#include "numbers/numeric_conversion.h"

namespace terrivox {

double TimerSeconds(double accuracy, std::uint32_t given) {
  if (ErrorPending()) return 0;
  const bool accuracyGiven = (given & kAccuracyGiven) != 0;
  // Evaluated in extended precision, stored as doubles where noted.
  const auto seconds = static_cast<double>(static_cast<Extended>(DayMilliseconds()) / 1000);
  double stepsPerSecond = 18.2;
  if (accuracyGiven) {
    if (accuracy <= 0) {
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
