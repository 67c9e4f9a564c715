/*
 * Copies rectangles of a page's pixels into a caller's byte buffer and draws them back. GetBlock
 * writes a header that gives the width and height as low-byte-first 16-bit values, then for each
 * row four bit planes, one bit per pixel with the high bit first. PutBlock reads the same layout
 * and checks it against the buffer's size and the page. It then hands the block to DrawBlock,
 * which clips it to the page and combines each pixel by the chosen action through Combine.
 */
#include "screen/block_copy.h"

#include <algorithm>

#include "frame/runtime_errors.h"
#include "numbers/numeric_conversion.h"
#include "screen/drawing_target.h"
#include "screen/screen_image.h"

namespace terrivox {

namespace {

constexpr std::int64_t kLargestSide = 65'535;  // the header's 16-bit fields
// Only the low four bits of a colour are stored, one in each plane.
constexpr std::uint8_t kPlaneColours = 15;     // four planes

// The layout of a block inside its buffer.
struct BlockView {
  std::uint8_t* rows;  // first plane byte of the top row
  std::int64_t width;
  std::int64_t height;
  // The bytes of one plane in one row; a row takes four of them.
  std::size_t planeBytes;  // B
};

// Applies the action of a PutBlock to one page pixel.
template <std::int32_t Action>
void Combine(PixelByte& pixel, std::uint8_t source, std::uint8_t colorMask) {
  if constexpr (Action == kPutCopy) {
    StoreByte(pixel, source);
  } else if constexpr (Action == kPutInverse) {
    // The inverse is cut to the page's colour mask: with a mask of 15, a source of 0101 becomes
    // 1010.
    StoreByte(pixel, static_cast<std::uint8_t>(~source & colorMask));
  } else if constexpr (Action == kPutAnd) {
    StoreByte(pixel, static_cast<std::uint8_t>(LoadByte(pixel) & source));
  } else if constexpr (Action == kPutOr) {
    StoreByte(pixel, static_cast<std::uint8_t>(LoadByte(pixel) | source));
  } else {
    StoreByte(pixel, static_cast<std::uint8_t>(LoadByte(pixel) ^ source));
  }
}

// Draws the part of the block that lies on the page.
template <std::int32_t Action>
void DrawBlock(ScreenImage& page, const BlockView& block, std::int64_t px, std::int64_t py, bool masked,
               std::uint8_t mask) {
  // Columns are clipped to the page: at px = -3, a block 10 wide on a page 320 wide draws its
  // columns 3 to 9 at page x 0 to 6; a block wholly off the page leaves the range empty.
  const std::int64_t firstColumn = std::max<std::int64_t>(0, -px);
  const std::int64_t endColumn = std::min<std::int64_t>(block.width, page.width - px);
  const std::int64_t firstRow = std::max<std::int64_t>(0, -py);
  const std::int64_t endRow = std::min<std::int64_t>(block.height, page.height - py);
  const auto colorMask = static_cast<std::uint8_t>(page.colorMask);
  for (std::int64_t r = firstRow; r < endRow; ++r) {
    const std::uint8_t* plane0 = block.rows + static_cast<std::size_t>(r) * 4 * block.planeBytes;
    const std::uint8_t* plane1 = plane0 + block.planeBytes;
    const std::uint8_t* plane2 = plane1 + block.planeBytes;
    const std::uint8_t* plane3 = plane2 + block.planeBytes;
    PixelByte* row = page.pixels + static_cast<std::size_t>(py + r) * page.width;
    for (std::int64_t i = firstColumn; i < endColumn; ++i) {
      const std::uint8_t source = PlanarPixel(plane0, plane1, plane2, plane3, i);
      // With a mask, source pixels of the mask colour are left out, so the page shows through
      // them.
      if (masked && source == mask) continue;
      Combine<Action>(row[px + i], source, colorMask);
    }
  }
}

}  // namespace

std::uint64_t BlockBufferBytes(std::uint32_t width, std::uint32_t height) {
  // The sum is taken in 64 bits so that two sides of 65,535 cannot overflow it.
  return kBlockHeaderBytes + 4 * std::uint64_t{BlockPlaneBytes(width)} * height;
}

void GetBlock(float x1, float y1, float x2, float y2, ArraySlice buffer, std::uint32_t outside,
              std::uint32_t given) {
  ScreenImage* source = PixelPageOf(SourcePage());
  if (source == nullptr) return;
  ScreenImage& page = *source;
  PlaceGraphicsCursor(page, x1, y1, given & kGetFirstRelative);
  PlaceGraphicsCursor(page, x2, y2, given & kGetSecondRelative);  // relative to the first corner

  const std::int64_t ax = RoundToInteger(x1);
  const std::int64_t ay = RoundToInteger(y1);
  const std::int64_t bx = RoundToInteger(x2);
  const std::int64_t by = RoundToInteger(y2);
  // The corners may come in any order: (10, 5) and (2, 8) give columns 2 to 10 and rows 5 to 8, a
  // block 9 wide and 4 high.
  const std::int64_t left = std::min(ax, bx);
  const std::int64_t right = std::max(ax, bx);
  const std::int64_t top = std::min(ay, by);
  const std::int64_t bottom = std::max(ay, by);
  const bool outsideGiven = (given & kGetOutsideGiven) != 0;
  // Without an outside colour the whole rectangle must lie on the page; with one, off-page pixels
  // take that colour's low four bits.
  if (!outsideGiven && (left < 0 || top < 0 || right >= page.width || bottom >= page.height)) {
    RaiseError(kIllegalFunctionCall);
    return;
  }
  const std::int64_t width = right - left + 1;
  const std::int64_t height = bottom - top + 1;
  // A side the header cannot record would make the buffer unreadable.
  if (width > kLargestSide || height > kLargestSide ||
      buffer.size < BlockBufferBytes(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height))) {
    RaiseError(kIllegalFunctionCall);
    return;
  }

  std::uint8_t* out = buffer.bytes;
  // The sides go into the header low byte first.
  out[0] = static_cast<std::uint8_t>(width);
  out[1] = static_cast<std::uint8_t>(width >> 8);
  out[2] = static_cast<std::uint8_t>(height);
  out[3] = static_cast<std::uint8_t>(height >> 8);
  const std::size_t planeBytes = BlockPlaneBytes(static_cast<std::uint64_t>(width));
  const auto outsideColour = static_cast<std::uint8_t>(outside & kPlaneColours);
  std::uint8_t* rowOut = out + kBlockHeaderBytes;
  for (std::int64_t y = top; y <= bottom; ++y, rowOut += 4 * planeBytes) {
    const bool rowOnPage = y >= 0 && y < page.height;
    const PixelByte* row = rowOnPage ? page.pixels + static_cast<std::size_t>(y) * page.width : nullptr;
    std::uint8_t planes[4] = {0, 0, 0, 0};
    for (std::int64_t i = 0; i < width; ++i) {
      const std::int64_t x = left + i;
      const std::uint8_t colour =
          rowOnPage && x >= 0 && x < page.width ? LoadByte(row[x]) & kPlaneColours : outsideColour;
      // Pixel i sets bit 7 - (i mod 8) of byte i / 8 in each plane whose colour bit is on.
      const auto bit = static_cast<std::uint8_t>(0x80u >> (i & 7));
      for (int p = 0; p < 4; ++p) {
        if (colour & (1u << p)) planes[p] |= bit;
      }
      // A byte is written when it is full or at the row's last pixel: a width of 10 fills byte 0
      // from pixels 0 to 7 and byte 1 from pixels 8 and 9 only, with its low six bits left zero.
      if ((i & 7) == 7 || i + 1 == width) {
        const std::size_t at = static_cast<std::size_t>(i >> 3);
        for (int p = 0; p < 4; ++p) {
          rowOut[p * planeBytes + at] = planes[p];
          planes[p] = 0;
        }
      }
    }
  }
}

void PutBlock(float x, float y, ArraySlice buffer, std::int32_t action, std::uint32_t mask, std::uint32_t given) {
  ScreenImage* target = PixelPageOf(DrawingPage());
  if (target == nullptr) return;
  ScreenImage& page = *target;
  if (given & kPutRelative) PlaceGraphicsCursor(page, x, y, true);  // else the cursor stays
  const std::int64_t px = RoundToInteger(x);
  const std::int64_t py = RoundToInteger(y);
  // The header must be present before its sides are read.
  if (buffer.size < kBlockHeaderBytes) {
    RaiseError(kIllegalFunctionCall);
    return;
  }
  const BlockShape shape = BlockHeaderShape(buffer.bytes);
  const std::int64_t width = shape.width;
  const std::int64_t height = shape.height;
  // Unless the block may reach out, it must fit wholly on the page; otherwise DrawBlock clips it.
  if (!(given & kPutMayReachOut) &&
      (px < 0 || py < 0 || px + width - 1 >= page.width || py + height - 1 >= page.height)) {
    RaiseError(kIllegalFunctionCall);
    return;
  }
  // The buffer must hold every row the header declares, whatever its size.
  if (buffer.size < BlockBufferBytes(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height))) {
    RaiseError(kIllegalFunctionCall);
    return;
  }
  // Any flag beyond the two placement ones means that a mask colour was given.
  const bool masked = (given & ~(kPutRelative | kPutMayReachOut)) != 0;
  const auto maskColour = static_cast<std::uint8_t>(mask & kPlaneColours);
  const BlockView block{buffer.bytes + kBlockHeaderBytes, width, height,
                        BlockPlaneBytes(static_cast<std::uint64_t>(width))};
  switch (action) {
    case kPutExclusiveOr:
    // Both exclusive-or codes draw the same way.
    case kPutExclusiveOrToo: DrawBlock<kPutExclusiveOr>(page, block, px, py, masked, maskColour); break;
    case kPutCopy: DrawBlock<kPutCopy>(page, block, px, py, masked, maskColour); break;
    case kPutInverse: DrawBlock<kPutInverse>(page, block, px, py, masked, maskColour); break;
    case kPutAnd: DrawBlock<kPutAnd>(page, block, px, py, masked, maskColour); break;
    case kPutOr: DrawBlock<kPutOr>(page, block, px, py, masked, maskColour); break;
    default: break;  // any other action draws nothing
  }
}

}  // namespace terrivox
