#pragma once
// Block copy between the screen and numeric arrays: GetBlock copies a
// rectangle of the source page into a BlockBuffer, PutBlock draws one onto
// the drawing page, combined with what lies there.
//
// BlockBuffer for a 16-colour page (little-endian):
//   offset 0  width w  (16 bits)
//   offset 2  height h (16 bits)
//   offset 4  h pixel rows, top first; each row is four planes of
//             B = (w + 7) / 8 bytes, plane 0 (colour bit value 1) first.
//             The leftmost pixel of a byte is bit 7; bits past the right
//             edge are 0.
// The whole buffer is 4 + 4 × B × h bytes.

#include <cstdint>

#include "screen/array_slice.h"

namespace terrivox {

// GetBlock `given` bits.
constexpr std::uint32_t kGetFirstRelative = 1u << 0;   // first corner relative to the graphics cursor
constexpr std::uint32_t kGetSecondRelative = 1u << 1;  // second corner relative to the first
constexpr std::uint32_t kGetOutsideGiven = 1u << 2;    // the rectangle may reach beyond the page

// PutBlock `given` bits.
constexpr std::uint32_t kPutRelative = 1u << 0;     // (x, y) relative to the graphics cursor
constexpr std::uint32_t kPutMayReachOut = 1u << 1;  // the part beyond the page is skipped
constexpr std::uint32_t kPutMaskGiven = 1u << 2;    // any bit from here on: a mask colour is given

// PutBlock actions (D the page pixel, S the block pixel).
constexpr std::int32_t kPutExclusiveOr = 0;     // D XOR S
constexpr std::int32_t kPutCopy = 1;            // S
constexpr std::int32_t kPutInverse = 2;         // (NOT S) AND colorMask
constexpr std::int32_t kPutAnd = 3;             // D AND S
constexpr std::int32_t kPutOr = 4;              // D OR S
constexpr std::int32_t kPutExclusiveOrToo = 5;  // D XOR S
// Any other action draws nothing.

constexpr std::size_t kBlockHeaderBytes = 4;

// Bytes of the BlockBuffer of a w × h block.
std::uint64_t BlockBufferBytes(std::uint32_t width, std::uint32_t height);

// The block's width and height as the header of its BlockBuffer records
// them (the buffer holds at least the header).
struct BlockShape {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};
inline BlockShape BlockHeaderShape(const std::uint8_t* buffer) {
  return {static_cast<std::uint32_t>(buffer[0] | buffer[1] << 8),
          static_cast<std::uint32_t>(buffer[2] | buffer[3] << 8)};
}

// B: the bytes of one plane of a pixel row of a block `width` wide.
inline std::size_t BlockPlaneBytes(std::uint64_t width) { return static_cast<std::size_t>((width + 7) / 8); }

// The colour of pixel i of a block's pixel row, from the row's four planes
// (plane 0 holds the colour's bit value 1).
inline std::uint8_t PlanarPixel(const std::uint8_t* plane0, const std::uint8_t* plane1, const std::uint8_t* plane2,
                                const std::uint8_t* plane3, std::int64_t i) {
  const auto at = static_cast<std::size_t>(i >> 3);
  const int shift = 7 - static_cast<int>(i & 7);
  return static_cast<std::uint8_t>(((plane0[at] >> shift) & 1) | (((plane1[at] >> shift) & 1) << 1) |
                                   (((plane2[at] >> shift) & 1) << 2) | (((plane3[at] >> shift) & 1) << 3));
}

// The colour of pixel (i, j) of the block in `buffer`: i below the width and
// j below the height of its header, the buffer as large as BlockBufferBytes
// says.
inline std::uint8_t BlockPixel(const std::uint8_t* buffer, std::uint32_t i, std::uint32_t j) {
  const std::size_t planeBytes = BlockPlaneBytes(BlockHeaderShape(buffer).width);
  const std::uint8_t* row = buffer + kBlockHeaderBytes + std::size_t{j} * 4 * planeBytes;
  return PlanarPixel(row, row + planeBytes, row + 2 * planeBytes, row + 3 * planeBytes, i);
}

// Copies the inclusive rectangle (x1, y1)–(x2, y2), corners in any order,
// into `buffer`. Pixels beyond the page take the outside colour when one is
// given; without one the rectangle must lie on the page (else error 5). A
// buffer too small raises error 5 and nothing is written.
void GetBlock(float x1, float y1, float x2, float y2, ArraySlice buffer, std::uint32_t outside,
              std::uint32_t given);

// Draws `buffer` with its top left pixel at (x, y). Pixels of the mask
// colour, when given, are skipped. A block beyond the page (without
// kPutMayReachOut) or a buffer too small raises error 5 and draws nothing.
void PutBlock(float x, float y, ArraySlice buffer, std::int32_t action, std::uint32_t mask, std::uint32_t given);

}  // namespace terrivox
