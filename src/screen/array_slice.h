#pragma once
// ArraySlice: a numeric array handed to an operation as plain bytes, from
// its first byte to the end of the array, whatever its element type.

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace terrivox {

struct ArraySlice {
  std::uint8_t* bytes = nullptr;
  std::size_t size = 0;  // element count × element size
};

// The slice of `count` elements from `first`; a negative count gives an
// empty slice.
template <typename Element>
ArraySlice SliceOfArray(Element* first, std::int64_t count) {
  static_assert(std::is_trivially_copyable_v<Element>, "only plain numeric arrays hold bytes");
  if (first == nullptr || count <= 0) return {reinterpret_cast<std::uint8_t*>(first), 0};
  return {reinterpret_cast<std::uint8_t*>(first), static_cast<std::size_t>(count) * sizeof(Element)};
}

}  // namespace terrivox
