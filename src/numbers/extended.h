#pragma once
// Extended precision: the machine evaluates expressions with a 64-bit
// significand and a 15-bit exponent, each operation rounded to nearest with
// ties to even, as the x87 unit does in its extended-precision setting.
//
// Where long double is that format (x86-64), `Extended` is long double.
// Elsewhere long double is wider (WebAssembly's has a 113-bit significand
// and the same exponent range), and `Extended` is a value of that wider type
// that is rounded to 64 significant bits after every operation. The wider
// type's own rounding comes first; the exact error of its operation (found
// with error-free transformations) decides the ties that this double
// rounding would otherwise decide wrongly, so that every +, -, *, / gives the
// very bits the x87 unit gives. Library functions (floor, pow, ...) run in
// the wider type and are rounded once.

#include <cfloat>
#include <concepts>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace terrivox {

namespace extended_detail {

// A wide binary floating type with a 113-bit significand and 15-bit
// exponent (IEEE binary128), and its bits.
__extension__ typedef unsigned __int128 Bits;

template <typename Wide>
constexpr Bits ToBits(Wide value) {
  static_assert(sizeof(Wide) == sizeof(Bits));
  return __builtin_bit_cast(Bits, value);
}
template <typename Wide>
constexpr Wide FromBits(Bits bits) {
  return __builtin_bit_cast(Wide, bits);
}

constexpr int kDroppedBits = 113 - 64;

// Rounds a wide value to 64 significant bits, to nearest with ties to even.
// `errorSign` is the sign of (exact result - value): the value is the wide
// rounding of an exact result, and on a tie of the 64-bit rounding the
// exact result lies on that side of it. Infinities and NaNs pass unchanged;
// a carry out of the significand steps into the next binade (or infinity),
// as it does on the x87 unit.
template <typename Wide>
constexpr Wide RoundTo64(Wide value, int errorSign) {
  Bits bits = ToBits(value);
  constexpr Bits kExponent = Bits{0x7FFF} << 112;
  if ((bits & kExponent) == kExponent) return value;
  constexpr Bits kDropMask = (Bits{1} << kDroppedBits) - 1;
  constexpr Bits kHalf = Bits{1} << (kDroppedBits - 1);
  const Bits dropped = bits & kDropMask;
  bits &= ~kDropMask;
  const bool negative = (bits >> 127) != 0;
  bool up = dropped > kHalf;
  if (dropped == kHalf) {
    const int magnitudeError = negative ? -errorSign : errorSign;
    up = magnitudeError > 0 || (magnitudeError == 0 && ((bits >> kDroppedBits) & 1) != 0);
  }
  if (up) bits += Bits{1} << kDroppedBits;
  return FromBits<Wide>(bits);
}

template <typename Wide>
constexpr int SignOf(Wide value) {
  return value > 0 ? 1 : (value < 0 ? -1 : 0);
}

// Dekker's product: p + e == a * b exactly, for a 113-bit significand
// (split at 57 bits).
template <typename Wide>
constexpr Wide ProductError(Wide a, Wide b, Wide p) {
  constexpr Wide kSplit = static_cast<Wide>(144115188075855873.0L);  // 2^57 + 1
  const Wide ta = kSplit * a;
  const Wide ah = ta - (ta - a);
  const Wide al = a - ah;
  const Wide tb = kSplit * b;
  const Wide bh = tb - (tb - b);
  const Wide bl = b - bh;
  return ((ah * bh - p) + ah * bl + al * bh) + al * bl;
}

template <typename Wide>
constexpr Wide Add(Wide a, Wide b) {
  const Wide s = a + b;
  // Knuth's two-sum: the exact error of the wide sum.
  const Wide bv = s - a;
  const Wide error = (a - (s - bv)) + (b - bv);
  return RoundTo64(s, SignOf(error));
}

template <typename Wide>
constexpr Wide Multiply(Wide a, Wide b) {
  const Wide p = a * b;
  return RoundTo64(p, SignOf(ProductError(a, b, p)));
}

template <typename Wide>
constexpr Wide Divide(Wide a, Wide b) {
  const Wide q = a / b;
  if (q != q || q - q != 0 || q == 0) return RoundTo64(q, 0);
  // a - q * b, whose sign (with b's) says on which side of q the exact
  // quotient lies: a - p is exact (p is within an ulp of a), and the
  // rounding of the last step keeps the sign.
  const Wide p = q * b;
  const Wide remainder = (a - p) - ProductError(q, b, p);
  return RoundTo64(q, SignOf(remainder) * SignOf(b));
}

}  // namespace extended_detail

template <typename T>
concept Arithmetic = std::is_arithmetic_v<T>;

// A value with a 64-bit significand held in a wider binary type.
template <typename Wide>
class RoundedExtended {
 public:
  constexpr RoundedExtended() = default;
  // Every integer of up to 64 bits, float and double are exact.
  template <Arithmetic T>
  constexpr RoundedExtended(T value)  // NOLINT(google-explicit-constructor): a number like any other
      : value_(Convert(value)) {}
  constexpr RoundedExtended(Wide value)  // NOLINT(google-explicit-constructor)
    requires(!Arithmetic<Wide>)
      : value_(extended_detail::RoundTo64(value, 0)) {}

  // Conversions out go through the wide type (exact), then round once.
  constexpr operator Wide() const { return value_; }  // NOLINT(google-explicit-constructor)
  template <Arithmetic T>
    requires(!std::same_as<T, Wide>)
  constexpr explicit operator T() const {
    return static_cast<T>(value_);
  }

  constexpr Wide wide() const { return value_; }

  friend constexpr RoundedExtended operator-(RoundedExtended a) { return FromExact(-a.value_); }
  friend constexpr RoundedExtended operator+(RoundedExtended a, RoundedExtended b) {
    return FromExact(extended_detail::Add(a.value_, b.value_));
  }
  friend constexpr RoundedExtended operator-(RoundedExtended a, RoundedExtended b) {
    return FromExact(extended_detail::Add(a.value_, -b.value_));
  }
  friend constexpr RoundedExtended operator*(RoundedExtended a, RoundedExtended b) {
    return FromExact(extended_detail::Multiply(a.value_, b.value_));
  }
  friend constexpr RoundedExtended operator/(RoundedExtended a, RoundedExtended b) {
    return FromExact(extended_detail::Divide(a.value_, b.value_));
  }
  // Mixed with a plain number: the number first becomes extended, as the
  // x87 unit loads it.
#define TERRIVOX_EXTENDED_MIXED(op)                                                                          \
  template <Arithmetic T>                                                                                    \
  friend constexpr RoundedExtended operator op(RoundedExtended a, T b) { return a op RoundedExtended(b); } \
  template <Arithmetic T>                                                                                    \
  friend constexpr RoundedExtended operator op(T a, RoundedExtended b) { return RoundedExtended(a) op b; } \
  template <typename T>                                                                                      \
  constexpr RoundedExtended& operator op##=(T b) { return *this = *this op RoundedExtended(b); }
  TERRIVOX_EXTENDED_MIXED(+)
  TERRIVOX_EXTENDED_MIXED(-)
  TERRIVOX_EXTENDED_MIXED(*)
  TERRIVOX_EXTENDED_MIXED(/)
#undef TERRIVOX_EXTENDED_MIXED

  friend constexpr bool operator==(RoundedExtended a, RoundedExtended b) { return a.value_ == b.value_; }
  friend constexpr auto operator<=>(RoundedExtended a, RoundedExtended b) { return a.value_ <=> b.value_; }
  template <Arithmetic T>
  friend constexpr bool operator==(RoundedExtended a, T b) {
    return a == RoundedExtended(b);
  }
  template <Arithmetic T>
  friend constexpr auto operator<=>(RoundedExtended a, T b) {
    return a <=> RoundedExtended(b);
  }

 private:
  struct Exact {};
  constexpr RoundedExtended(Wide value, Exact) : value_(value) {}
  static constexpr RoundedExtended FromExact(Wide value) { return RoundedExtended(value, Exact{}); }

  template <Arithmetic T>
  static constexpr Wide Convert(T value) {
    if constexpr (sizeof(T) <= 8 && (std::is_integral_v<T> || std::is_same_v<T, float> || std::is_same_v<T, double>)) {
      return static_cast<Wide>(value);
    } else {
      return extended_detail::RoundTo64(static_cast<Wide>(value), 0);
    }
  }

  Wide value_ = 0;
};

}  // namespace terrivox

// The limits of the 64-bit-significand format, whatever holds it.
template <typename Wide>
class std::numeric_limits<terrivox::RoundedExtended<Wide>> : public std::numeric_limits<long double> {
  using Value = terrivox::RoundedExtended<Wide>;
  using Bits = terrivox::extended_detail::Bits;
  static constexpr Value FromBits(Bits bits) { return Value(terrivox::extended_detail::FromBits<Wide>(bits)); }
  static constexpr Bits kTopFraction = ((Bits{1} << 63) - 1) << terrivox::extended_detail::kDroppedBits;

 public:
  static constexpr int digits = 64;
  static constexpr int digits10 = 18;
  static constexpr int max_digits10 = 21;
  static constexpr int min_exponent = -16381;
  static constexpr int max_exponent = 16384;
  static constexpr Value min() noexcept { return FromBits(Bits{1} << 112); }
  static constexpr Value max() noexcept { return FromBits((Bits{0x7FFE} << 112) | kTopFraction); }
  static constexpr Value lowest() noexcept { return -max(); }
  static constexpr Value epsilon() noexcept { return FromBits(Bits{16383 - 63} << 112); }
  static constexpr Value round_error() noexcept { return Value(0.5); }
  static constexpr Value infinity() noexcept { return FromBits(Bits{0x7FFF} << 112); }
  static constexpr Value quiet_NaN() noexcept { return FromBits((Bits{0x7FFF} << 112) | (Bits{1} << 111)); }
  static constexpr Value signaling_NaN() noexcept { return FromBits((Bits{0x7FFF} << 112) | (Bits{1} << 110)); }
  static constexpr Value denorm_min() noexcept { return FromBits(Bits{1} << terrivox::extended_detail::kDroppedBits); }
};

namespace terrivox {

#if LDBL_MANT_DIG == 64
#define TERRIVOX_EXTENDED_IS_LONG_DOUBLE 1
using Extended = long double;
#elif LDBL_MANT_DIG == 113
using Extended = RoundedExtended<long double>;
#else
#error "extended precision needs a long double with a 64-bit or a 113-bit significand"
#endif

}  // namespace terrivox
