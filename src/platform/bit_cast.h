#pragma once
// The bits of a value as another type of the same size (std::bit_cast,
// which not every standard library of the supported compilers has yet:
// libc++ 13, Emscripten's, lacks it).

#include <type_traits>

namespace terrivox {

template <typename To, typename From>
  requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>)
constexpr To BitCast(const From& from) {
  return __builtin_bit_cast(To, from);
}

}  // namespace terrivox
