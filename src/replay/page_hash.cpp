/*
 * Hashes the visible pixel page by mixing each byte into a running 64-bit value. Each mix takes an
 * exclusive-or and then multiplies by the prime, wrapping modulo 2^64. The width and height go in
 * first, then each colour index.
 */
#include "replay/page_hash.h"

#include <initializer_list>

#include "screen/screen_image.h"

namespace terrivox::replay {

namespace {
constexpr std::uint64_t kOffsetBasis = 0xcbf29ce484222325ull;
constexpr std::uint64_t kPrime = 0x100000001b3ull;

inline std::uint64_t Mix(std::uint64_t hash, std::uint8_t byte) { return (hash ^ byte) * kPrime; }
}  // namespace

std::uint64_t VisiblePageHash() {
  const ScreenImage* page = VisiblePage();
  if (page == nullptr || page->isText || page->pixels == nullptr) return 0;
  std::uint64_t hash = kOffsetBasis;
  for (std::uint16_t size : {page->width, page->height}) {
    // The low byte is taken first by shifting, so the result does not depend on the machine's byte
    // order.
    hash = Mix(hash, static_cast<std::uint8_t>(size));
    hash = Mix(hash, static_cast<std::uint8_t>(size >> 8));
  }
  const std::size_t count = static_cast<std::size_t>(page->width) * page->height;
  for (std::size_t i = 0; i < count; ++i) hash = Mix(hash, LoadByte(page->pixels[i]));
  return hash;
}

}  // namespace terrivox::replay
