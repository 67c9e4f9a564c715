#pragma once
// How numbers become integers: rounding to nearest with ties to even, never
// an error; the whole part; array subscripts; exponentiation.
//
// Numeric model: game values are single precision; expressions are
// evaluated in extended precision (`Extended`, numbers/extended.h: the x87
// 80-bit type on x86-64) and rounded to the nearest single when stored.

#include <cstdint>

#include "numbers/extended.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace terrivox {

// Nearest integer, ties to even (the current rounding mode). A value outside
// the width, or a NaN, gives the most negative value of the width.
#if defined(__SSE2__)
// One conversion instruction each: it rounds in the current mode and gives
// 0x80000000, the integer-indefinite value, for anything that does not fit
// and for a NaN. Inline, since every pixel coordinate passes through here.
inline std::int32_t RoundToInteger(float value) { return _mm_cvtss_si32(_mm_set_ss(value)); }
inline std::int32_t RoundToInteger(double value) { return _mm_cvtsd_si32(_mm_set_sd(value)); }
#else
std::int32_t RoundToInteger(float value);
std::int32_t RoundToInteger(double value);
#endif
// Accepts values up to 2^64 - 1: from 2^63 up the result is the unsigned
// 64-bit pattern.
std::int64_t RoundToInteger(Extended value);
#if !defined(TERRIVOX_EXTENDED_IS_LONG_DOUBLE)
// A long double that is not the extended type is first rounded to it.
inline std::int64_t RoundToInteger(long double value) { return RoundToInteger(Extended(value)); }
#endif

// floor() of the single, in extended precision.
Extended FloorValue(float value);

// The element index of a subscript: error 9 and index 0 when out of range.
std::int32_t CheckSubscript(float subscript, std::int32_t lowerBound, std::int32_t elementCount);

// base ^ exponent; error 5 and 0 for a negative base with a fractional (or
// NaN) exponent.
Extended PowerOf(Extended base, Extended exponent);

}  // namespace terrivox
