#pragma once
// The timer: seconds since local midnight in the steps of the classic PC
// timer (18.2 a second), or in steps of a given accuracy.

#include <cstdint>

namespace terrivox {

constexpr std::uint32_t kAccuracyGiven = 1u << 0;

// Without accuracy: a whole number of 1/18.2 s steps, rounded to single
// precision. With accuracy a > 0: a whole number of steps of a seconds, as
// a double. An accuracy of 0 or below, not a number, infinite, or so fine
// that a day's steps would not fit 63 bits (below about 9.4e-15 s) is error
// 5 and 0.
double TimerSeconds(double accuracy, std::uint32_t given);

}  // namespace terrivox
