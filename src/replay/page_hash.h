#pragma once
// A hash of the visible page: what a player sees, in 64 bits. Two pages with
// the same size and colour indices have the same hash on every machine.

#include <cstdint>

namespace terrivox::replay {

// FNV-1a (64-bit) over the page's width and height (two bytes each, low
// byte first) and its colour indices, row by row. The program thread's view
// of the page: call it there, or while the program thread waits. 0 when the
// visible page is not a pixel page.
std::uint64_t VisiblePageHash();

}  // namespace terrivox::replay
