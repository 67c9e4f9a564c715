#include "numbers/numeric_conversion.h"

#include <cmath>
#include <limits>

#include "frame/runtime_errors.h"

namespace terrivox {

namespace {

// Converts with the current rounding mode (nearest, ties to even) when the
// rounded value fits the width; otherwise the width's most negative value,
// as the processor's integer-indefinite result.
template <typename Integer, typename Real>
Integer RoundInto(Real value) {
  constexpr Integer kIndefinite = std::numeric_limits<Integer>::min();
  if (std::isnan(value)) return kIndefinite;
  const Real rounded = std::nearbyint(value);
  // The bounds are powers of two, exact in every floating type.
  const Real lowest = static_cast<Real>(kIndefinite);
  if (rounded < lowest || rounded >= -lowest) return kIndefinite;
  return static_cast<Integer>(rounded);
}

}  // namespace

#if !defined(__SSE2__)
std::int32_t RoundToInteger(float value) { return RoundInto<std::int32_t>(value); }

std::int32_t RoundToInteger(double value) { return RoundInto<std::int32_t>(value); }
#endif

std::int64_t RoundToInteger(Extended value) {
  constexpr Extended kTwoTo63 = 9223372036854775808.0L;
  if (value > 9223372036854775807.0L && value <= 18446744073709551615.0L) {
    const std::int64_t low = RoundInto<std::int64_t>(value - kTwoTo63);
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(low) | (std::uint64_t{1} << 63));
  }
  return RoundInto<std::int64_t>(value);
}

Extended FloorValue(float value) { return std::floor(static_cast<Extended>(value)); }

std::int32_t CheckSubscript(float subscript, std::int32_t lowerBound, std::int32_t elementCount) {
  const auto rounded = static_cast<std::uint32_t>(RoundToInteger(static_cast<Extended>(subscript)));
  const std::uint32_t index = rounded - static_cast<std::uint32_t>(lowerBound);
  if (index < static_cast<std::uint32_t>(elementCount)) return static_cast<std::int32_t>(index);
  RaiseError(kSubscriptOutOfRange);
  return 0;
}

Extended PowerOf(Extended base, Extended exponent) {
  if (base < 0 && (std::isnan(exponent) || exponent != std::floor(exponent))) {
    RaiseError(kIllegalFunctionCall);
    return 0;
  }
  return std::pow(base, exponent);
}

}  // namespace terrivox
