/*
 * Tests for copying a rectangle of the drawing page into a game array and drawing it back.
 * GetBlock packs a block as a 4-byte header, a 16-bit width and a 16-bit height, followed row by
 * row by four bit planes of ceil(width / 8) bytes each, with the leftmost pixel in the high bit.
 * PutBlock reads that layout and combines it with the page by an action, an optional skipped
 * colour, and flags for relative or off-page placement. The Array helper prefills its elements so
 * a test can see exactly how far a copy wrote, and PaintRows and RandomPage set known or seeded
 * pixels first. Both calls check buffer sizes, page bounds, screen mode and any pending error.
 */
#include "screen/block_copy.h"

#include <random>

#include "screen/draw_line.h"
#include "screen_fixture.h"

namespace terrivox {
namespace {

using BlockCopyTest = testing::GameScreen;

// Prefilled into every Array element; an element that still holds it after a call was never
// written.
constexpr std::uint32_t kFiller = 0xDEADBEEF;

// A game array of 4-byte elements, as the console's Dim makes them.
struct Array {
  explicit Array(std::size_t count) : elements(count, kFiller) {}
  // The element count is cast to the signed count that SliceOfArray takes; the slice then covers
  // count × 4 bytes.
  ArraySlice slice() { return SliceOfArray(elements.data(), static_cast<std::int64_t>(elements.size())); }
  // Reads the array's storage as raw bytes in memory order, so the block layout can be compared
  // byte by byte.
  std::uint8_t byte(std::size_t index) const {
    return reinterpret_cast<const std::uint8_t*>(elements.data())[index];
  }
  // Collects the first count raw bytes, e.g. 16 for a 3 × 3 block: 4 header bytes plus 3 rows × 4
  // planes × 1 byte.
  std::vector<std::uint8_t> bytes(std::size_t count) const {
    std::vector<std::uint8_t> out;
    for (std::size_t index = 0; index < count; ++index) out.push_back(byte(index));
    return out;
  }
  std::vector<std::uint32_t> elements;
};

// Writes each inner vector as one row starting at (x0, y0), using the page's 320-byte row stride.
// There is no bounds check, so callers must keep the rows on the page.
void PaintRows(int x0, int y0, const std::vector<std::vector<std::uint8_t>>& rows) {
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t i = 0; i < rows[r].size(); ++i) {
      StoreByte(DrawingPage().pixels[(y0 + r) * 320 + x0 + i], rows[r][i]);
    }
  }
}

// Fills all 64,000 pixels with colours 0 to 15 from a seeded generator, so each seed gives the
// same page on every run.
void RandomPage(std::uint32_t seed) {
  std::mt19937 random(seed);
  for (int index = 0; index < 64'000; ++index) StoreByte(DrawingPage().pixels[index], random() & 15);
}

TEST_F(BlockCopyTest, ThreeByThreeBlockLayout) {
  PaintRows(0, 0, {{1, 2, 4}, {8, 15, 0}, {5, 10, 3}});
  Array array(13);
  // The block needs 16 bytes, which is four of the thirteen elements; the other nine must keep
  // kFiller.
  GetBlock(0, 0, 2, 2, array.slice(), 0, 0);
  ASSERT_FALSE(ErrorPending());
  // Row 2 traced: colours 5 (0101), 10 (1010) and 3 (0011) take bits 0x80, 0x40 and 0x20. Plane 0
  // gets 5 and 3 → 0xA0, plane 1 gets 10 and 3 → 0x60, plane 2 gets 5 → 0x80, and plane 3 gets 10
  // → 0x40.
  const std::vector<std::uint8_t> expected = {
      3,    0,    3,    0,     // width, height
      0x80, 0x40, 0x20, 0x00,  // row 0: planes 0 to 3
      0x40, 0x40, 0x40, 0xC0,  // row 1
      0xA0, 0x60, 0x80, 0x40,  // row 2
  };
  EXPECT_EQ(array.bytes(16), expected);
  for (std::size_t element = 4; element < 13; ++element) EXPECT_EQ(array.elements[element], kFiller) << element;
  // GetBlock leaves the graphics cursor on its second corner.
  EXPECT_EQ(Page().graphicsX, 2);
  EXPECT_EQ(Page().graphicsY, 2);
}

TEST_F(BlockCopyTest, CornersInEitherOrderGiveTheSameBlock) {
  RandomPage(7);
  Array forward(13), backward(13);
  GetBlock(0, 0, 2, 2, forward.slice(), 0, 0);
  // Swapped corners must give identical bytes; the cursor still ends on the second corner given,
  // here (0, 0).
  GetBlock(2, 2, 0, 0, backward.slice(), 0, 0);
  EXPECT_EQ(forward.elements, backward.elements);
  EXPECT_EQ(Page().graphicsX, 0);
  EXPECT_EQ(Page().graphicsY, 0);
}

TEST_F(BlockCopyTest, NinePixelsWideTakeTwoBytesPerPlane) {
  PaintRows(0, 0, {{6, 0, 0, 0, 0, 0, 0, 0, 9}});
  Array array(4);
  GetBlock(0, 0, 8, 0, array.slice(), 0, 0);
  // Width 9 needs two bytes per plane. Colour 6 (0110) puts 0x80 in the first byte of planes 1 and
  // 2, and colour 9 (1001) puts 0x80 in the second byte of planes 0 and 3. The 12 bytes fill three
  // elements.
  const std::vector<std::uint8_t> expected = {9, 0, 1, 0, 0x00, 0x80, 0x80, 0x00, 0x80, 0x00, 0x00, 0x80};
  EXPECT_EQ(array.bytes(12), expected);
  EXPECT_EQ(array.elements[3], kFiller);
}

// The block's reader, as a player reads the game's blocks: the shape and
// every pixel of a block two bytes a plane wide, read back as copied.
TEST_F(BlockCopyTest, BlockPixelReadsBackWhatGetBlockCopied) {
  RandomPage(11);
  Array array(40);
  GetBlock(5, 7, 17, 12, array.slice(), 0, 0);
  ASSERT_FALSE(ErrorPending());
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(array.elements.data());
  // The header gives 17 - 5 + 1 = 13 columns and 12 - 7 + 1 = 6 rows; BlockPixel must rebuild each
  // colour from its four planes.
  const BlockShape shape = BlockHeaderShape(bytes);
  ASSERT_EQ(shape.width, 13u);
  ASSERT_EQ(shape.height, 6u);
  for (std::uint32_t j = 0; j < shape.height; ++j) {
    for (std::uint32_t i = 0; i < shape.width; ++i) {
      EXPECT_EQ(BlockPixel(bytes, i, j), LoadByte(DrawingPage().pixels[(7 + j) * 320 + 5 + i])) << i << "," << j;
    }
  }
}

TEST_F(BlockCopyTest, BufferSizesAreChecked) {
  // The size is 4 + height × 4 planes × ceil(width / 8). So 3 × 3 gives 4 + 3 × 4 × 1 = 16, 29 ×
  // 29 gives 4 + 29 × 4 × 4 = 468, and 15 × 6 gives 4 + 6 × 4 × 2 = 52.
  EXPECT_EQ(BlockBufferBytes(3, 3), 16u);
  EXPECT_EQ(BlockBufferBytes(29, 29), 468u);
  EXPECT_EQ(BlockBufferBytes(15, 6), 52u);
  // 116 elements are 464 bytes, four short of the 468 that a 29 × 29 block needs, so GetBlock
  // refuses with error 5 and writes no element.
  Array small(116);
  GetBlock(0, 0, 28, 28, small.slice(), 0, 0);
  EXPECT_EQ(PendingErrorNumber(), 5u);
  for (std::uint32_t element : small.elements) ASSERT_EQ(element, kFiller);
  ClearPendingError();
  // 117 elements give exactly 468 bytes; byte 0 is then the low byte of the width, 29.
  Array enough(117);
  GetBlock(0, 0, 28, 28, enough.slice(), 0, 0);
  EXPECT_FALSE(ErrorPending());
  EXPECT_EQ(enough.byte(0), 29);

  // PutBlock: fewer than 4 bytes, or fewer than the header promises.
  const auto before = Snapshot();
  // A zero-length slice lacks even the 4-byte header.
  PutBlock(0, 0, SliceOfArray(enough.elements.data(), 0), 1, 0, 0);
  EXPECT_EQ(PendingErrorNumber(), 5u);
  ClearPendingError();
  // A negative count yields a zero-byte slice, as the ArraySlice test shows, and is refused the
  // same way.
  PutBlock(0, 0, SliceOfArray(enough.elements.data(), -3), 1, 0, 0);
  EXPECT_EQ(PendingErrorNumber(), 5u);
  ClearPendingError();
  // 116 elements hold the header, but a 29 × 29 block needs 468 bytes, more than the slice's 464;
  // none of the three refusals may draw.
  PutBlock(0, 0, SliceOfArray(enough.elements.data(), 116), 1, 0, 0);
  EXPECT_EQ(PendingErrorNumber(), 5u);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(BlockCopyTest, ExclusiveOrTwiceRestoresThePage) {
  RandomPage(11);
  Array sprite(117);
  // A 29 × 29 sprite taken from another part of the same random page.
  GetBlock(200, 100, 228, 128, sprite.slice(), 0, 0);
  const auto before = Snapshot();
  PutBlock(50, 60, sprite.slice(), kPutExclusiveOr, 0, 0);
  const auto drawn = Snapshot();
  for (int y = 0; y < 29; ++y) {
    for (int x = 0; x < 29; ++x) {
      ASSERT_EQ(drawn[(60 + y) * 320 + 50 + x],
                before[(60 + y) * 320 + 50 + x] ^ before[(100 + y) * 320 + 200 + x]);
    }
  }
  // Just above the block, and just right of it at 50 + 29 = 79, the page must be untouched.
  EXPECT_EQ(drawn[59 * 320 + 50], before[59 * 320 + 50]);
  EXPECT_EQ(drawn[60 * 320 + 79], before[60 * 320 + 79]);
  // XOR with the same block again undoes the first put, since a ^ b ^ b = a.
  PutBlock(50, 60, sprite.slice(), kPutExclusiveOr, 0, 0);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_FALSE(ErrorPending());
}

TEST_F(BlockCopyTest, CopyPutBackRestoresTheRectangle) {
  RandomPage(12);
  const auto before = Snapshot();
  Array saved(117);
  GetBlock(13, 17, 41, 45, saved.slice(), 0, 0);
  DrawLine(0, 0, 319, 199, 0, 2, 0, 9);  // wipe the page
  // A copy put at the same corner must restore the 29 × 29 rectangle exactly, while the rest of
  // the page stays as the wipe left it, colour 0.
  PutBlock(13, 17, saved.slice(), kPutCopy, 0, 0);
  const auto after = Snapshot();
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const bool inside = x >= 13 && x <= 41 && y >= 17 && y <= 45;
      ASSERT_EQ(after[y * 320 + x], inside ? before[y * 320 + x] : 0) << x << "," << y;
    }
  }
}

TEST_F(BlockCopyTest, ActionsCombineBlockAndPage) {
  PaintRows(0, 0, {{10}});  // S
  Array block(2);
  // A 1 × 1 block holding colour 10 needs 4 + 1 × 4 × 1 = 8 bytes, which is two elements.
  GetBlock(0, 0, 0, 0, block.slice(), 0, 0);
  // Results from D = 12 (1100) and S = 10 (1010): action 0 gives 12 XOR 10 = 6, 1 gives S, 2 gives
  // NOT S in four bits = 5, 3 gives 12 AND 10 = 8, and 4 gives 12 OR 10 = 14. Action 5 also gives
  // 6, while 6, -1 and 100 leave D, with no error raised.
  struct Case {
    std::int32_t action;
    std::uint8_t result;  // with D = 12, S = 10
  } cases[] = {{0, 6}, {1, 10}, {2, 5}, {3, 8}, {4, 14}, {5, 6}, {6, 12}, {-1, 12}, {100, 12}};
  for (const Case& c : cases) {
    // The destination is reset to 12 before every case, so no case sees an earlier result.
    Poke(5, 5, 12);
    PutBlock(5, 5, block.slice(), c.action, 0, 0);
    EXPECT_EQ(Pixel(5, 5), c.result) << c.action;
    EXPECT_FALSE(ErrorPending());
  }
}

TEST_F(BlockCopyTest, CopyWithoutAMaskOverwritesWithColourZero) {
  PaintRows(0, 0, {{0, 5, 0}});
  Array block(3);
  GetBlock(0, 0, 2, 0, block.slice(), 0, 0);
  PaintRows(10, 10, {{7, 7, 7}});
  // Without a mask, the block's colour 0 overwrites the 7 at (10, 10).
  PutBlock(10, 10, block.slice(), kPutCopy, 0, 0);
  EXPECT_EQ(Pixel(10, 10), 0);
  EXPECT_EQ(Pixel(11, 10), 5);
  struct Case {
    std::uint32_t mask, given;
    std::uint8_t left, middle;
  } cases[] = {
      {0, kPutMaskGiven, 7, 5},   // colour 0 is skipped
      {5, kPutMaskGiven, 0, 7},   // colour 5 is skipped
      {21, kPutMaskGiven, 0, 7},  // the mask is ANDed with 15
      {0, 1u << 5, 7, 5},         // any further bit gives the mask
      {0, 0, 0, 5},               // no mask
  };
  for (const Case& c : cases) {
    PaintRows(10, 10, {{7, 7, 7}});
    // Only the two left pixels are checked: the block's colours there are 0 and 5, so a skipped
    // colour leaves the 7 below showing.
    PutBlock(10, 10, block.slice(), kPutCopy, c.mask, c.given);
    EXPECT_EQ(Pixel(10, 10), c.left) << c.mask << " " << c.given;
    EXPECT_EQ(Pixel(11, 10), c.middle) << c.mask << " " << c.given;
  }
}

TEST_F(BlockCopyTest, BlocksBeyondThePageAreRefusedUnlessAllowed) {
  Array block(4);
  PaintRows(0, 0, {{1, 2, 3}, {4, 5, 6}});
  GetBlock(0, 0, 2, 1, block.slice(), 0, 0);  // 3 × 2
  ClearScreen(0, 0, 0);
  // Refused corners: x 318 would need columns up to 320, and y 199 would need row 200. The
  // negative corners start off the page, and 317.5 rounds to even, 318, so it overflows too.
  struct Case {
    float x, y;
  } refused[] = {{318, 0}, {-1, 0}, {0, -1}, {0, 199}, {317.5f, 0}};
  for (const Case& c : refused) {
    ClearPendingError();
    PutBlock(c.x, c.y, block.slice(), kPutCopy, 0, 0);
    EXPECT_EQ(PendingErrorNumber(), 5u) << c.x << "," << c.y;
    // A refused put must leave the cleared page entirely colour 0.
    EXPECT_EQ(CountColour(0), 64'000);
  }
  ClearPendingError();
  // At (317, 198) the block covers columns 317..319 and rows 198..199, so its last pixel, colour
  // 6, lands on the page's last pixel.
  PutBlock(317, 198, block.slice(), kPutCopy, 0, 0);  // just fits
  EXPECT_FALSE(ErrorPending());
  EXPECT_EQ(Pixel(319, 199), 6);
  ClearScreen(0, 0, 0);
  // With kPutMayReachOut the off-page parts are clipped. Row 0 lies at y = -1 and is dropped; of
  // row 1, only colours 4 and 5 at x 318 and 319 remain, two pixels.
  PutBlock(318, -1, block.slice(), kPutCopy, 0, kPutMayReachOut);
  EXPECT_FALSE(ErrorPending());
  EXPECT_EQ(Pixel(318, 0), 4);
  EXPECT_EQ(Pixel(319, 0), 5);
  EXPECT_EQ(CountColour(0), 64'000 - 2);
  // At x = -2, each row's third pixel lands on column 0: colour 3 on row 5 and colour 6 on row 6.
  PutBlock(-2, 5, block.slice(), kPutCopy, 0, kPutMayReachOut);
  EXPECT_EQ(Pixel(0, 5), 3);
  EXPECT_EQ(Pixel(0, 6), 6);
}

TEST_F(BlockCopyTest, GetBlockBeyondThePageNeedsAnOutsideColour) {
  Array array(20);
  // Each refused rectangle reaches one pixel past an edge of the page; without an outside colour,
  // nothing may be written.
  struct Case {
    float x1, y1, x2, y2;
  } refused[] = {{-1, 0, 5, 5}, {0, -1, 5, 5}, {315, 0, 320, 5}, {0, 195, 5, 200}};
  for (const Case& c : refused) {
    ClearPendingError();
    GetBlock(c.x1, c.y1, c.x2, c.y2, array.slice(), 0, 0);
    EXPECT_EQ(PendingErrorNumber(), 5u) << c.x1 << "," << c.y1;
    EXPECT_EQ(array.elements[0], kFiller);
  }
  ClearPendingError();
  Poke(0, 0, 1);
  GetBlock(-1, 0, 0, 0, array.slice(), 18, kGetOutsideGiven);  // outside colour 18 AND 15 = 2
  EXPECT_FALSE(ErrorPending());
  // This is a 2 × 1 block. The off-page pixel takes colour 2 (plane 1, high bit 0x80) and the page
  // pixel takes colour 1 (plane 0, next bit 0x40).
  const std::vector<std::uint8_t> expected = {2, 0, 1, 0, 0x40, 0x80, 0x00, 0x00};
  EXPECT_EQ(array.bytes(8), expected);
  // A side longer than the 16-bit header can hold is refused.
  GetBlock(-70'000, 0, 0, 0, array.slice(), 0, kGetOutsideGiven);
  EXPECT_EQ(PendingErrorNumber(), 5u);
}

TEST_F(BlockCopyTest, RelativeCornersAndPositions) {
  RandomPage(13);
  Array relative(13), absolute(13);
  Page().graphicsX = 10;
  Page().graphicsY = 10;
  // With the cursor at (10, 10), the first corner becomes (11, 11). The second corner is taken
  // from the first, 11 + 2 = 13, which is also where the cursor ends.
  GetBlock(1, 1, 2, 2, relative.slice(), 0, kGetFirstRelative | kGetSecondRelative);
  EXPECT_EQ(Page().graphicsX, 13);
  EXPECT_EQ(Page().graphicsY, 13);
  GetBlock(11, 11, 13, 13, absolute.slice(), 0, 0);
  EXPECT_EQ(relative.elements, absolute.elements);

  Page().graphicsX = 100;
  Page().graphicsY = 50;
  // A relative put lands at the cursor plus (5, 6), which is (105, 56), and moves the cursor
  // there; the block's top-left pixel came from (11, 11).
  PutBlock(5, 6, absolute.slice(), kPutCopy, 0, kPutRelative);
  EXPECT_EQ(Page().graphicsX, 105);
  EXPECT_EQ(Page().graphicsY, 56);
  EXPECT_EQ(Pixel(105, 56), Pixel(11, 11));
  PutBlock(0, 0, absolute.slice(), kPutCopy, 0, 0);  // absolute: the cursor stays
  EXPECT_EQ(Page().graphicsX, 105);
}

TEST_F(BlockCopyTest, PendingErrorWritesAndDrawsNothing) {
  RandomPage(14);
  Array array(13);
  GetBlock(0, 0, 2, 2, array.slice(), 0, 0);
  const auto copy = array.elements;
  // With an error pending, both calls must do nothing: no array write, no drawing, and the source
  // array unchanged.
  RaiseError(kIllegalFunctionCall);
  const auto before = Snapshot();
  Array untouched(13);
  GetBlock(0, 0, 2, 2, untouched.slice(), 0, 0);
  PutBlock(100, 100, array.slice(), kPutCopy, 0, 0);
  EXPECT_EQ(untouched.elements, std::vector<std::uint32_t>(13, kFiller));
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(array.elements, copy);
}

TEST(BlockCopyOnTextPage, BothRaiseIllegalFunctionCall) {
  // A machine left on its start-up text screen has no drawing page for either call.
  HeadlessMachine machine;
  std::vector<std::uint32_t> array(13, 0);
  GetBlock(0, 0, 2, 2, SliceOfArray(array.data(), 13), 0, 0);
  EXPECT_EQ(PendingErrorNumber(), 5u);
  ClearPendingError();
  array[0] = 0x00010001;  // a 1 × 1 block
  PutBlock(0, 0, SliceOfArray(array.data(), 13), kPutCopy, 0, 0);
  EXPECT_EQ(PendingErrorNumber(), 5u);
}

TEST(ArraySlice, CoversTheArrayFromItsFirstByte) {
  float floats[13] = {};
  const ArraySlice slice = SliceOfArray(floats, 13);
  EXPECT_EQ(slice.bytes, reinterpret_cast<std::uint8_t*>(floats));
  // The size counts bytes of the pointed-to element type: 13 floats make 52 and 3 doubles make 24,
  // while a negative count gives 0.
  EXPECT_EQ(slice.size, 52u);
  EXPECT_EQ(SliceOfArray(floats, -4).size, 0u);
  double doubles[3] = {};
  EXPECT_EQ(SliceOfArray(doubles, 3).size, 24u);
}

}  // namespace
}  // namespace terrivox
