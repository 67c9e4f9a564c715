#include "screen/region_fill.h"

#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "frame/machine_record.h"
#include "frame/runtime_errors.h"
#include "numbers/numeric_conversion.h"
#include "screen/drawing_target.h"
#include "screen/screen_image.h"

namespace terrivox {

namespace {

constexpr std::size_t kListEntries = 65'536;  // a mode 7 page has 64,000 pixels
constexpr std::size_t kFirstVisitedWidth = 640;
constexpr std::size_t kFirstVisitedHeight = 480;

// Direction sets: which neighbours a listed pixel still looks at. A pixel
// never looks back toward the pixel that found it.
enum Look : std::uint8_t { kLookLeft = 1, kLookRight = 2, kLookUp = 4, kLookDown = 8 };
constexpr std::uint8_t kStartLooks = kLookLeft | kLookRight | kLookUp | kLookDown;  // 15
constexpr std::uint8_t kFoundLeftLooks = kLookLeft | kLookUp | kLookDown;           // 13
constexpr std::uint8_t kFoundRightLooks = kLookRight | kLookUp | kLookDown;         // 14
constexpr std::uint8_t kFoundUpLooks = kLookLeft | kLookRight | kLookUp;            // 7
constexpr std::uint8_t kFoundDownLooks = kLookLeft | kLookRight | kLookDown;        // 11

// A work list entry is one 64-bit word: the direction set in bits 0-3, the
// pixel's offset in the page in bits 4-31 and its offset in the visited map
// in bits 32-63. A neighbour's entry is the entry with its direction set
// cleared plus a constant: the two offsets move together.
using Entry = std::uint64_t;
constexpr std::size_t kPixelShift = 4;
constexpr std::size_t kMapShift = 32;
constexpr std::size_t kMostFramedPixels = std::size_t{1} << (kMapShift - kPixelShift);
constexpr Entry kLooksBits = 15;

constexpr Entry MakeEntry(std::size_t pixel, std::size_t mapCell, std::uint8_t looks) {
  return (Entry{mapCell} << kMapShift) | (Entry{pixel} << kPixelShift) | looks;
}

// One generation of the work list.
struct WorkList {
  std::unique_ptr<Entry[]> entries;
  std::size_t count = 0;
};

// Created on the first call and kept for the run. The visited map has one
// byte per pixel and a frame one byte wide all round (rows of width + 2), so
// that the ring around the clipping rectangle can be marked visited and no
// look needs a bounds test. It is all zero between calls.
struct FillStorage {
  WorkList lists[2];
  std::size_t listCapacity = 0;
  std::unique_ptr<std::uint8_t[]> visited;
  std::size_t visitedSize = 0;
};

std::size_t FramedSize(std::size_t width, std::size_t height) { return (width + 2) * (height + 2); }

// Makes sure the storage serves a page of width x height pixels: a
// generation holds at most every pixel once. False when memory cannot be
// had, or when the page is too large for the packed offsets.
bool FitStorage(FillStorage& storage, std::size_t width, std::size_t height) {
  const std::size_t pixels = width * height;
  const std::size_t framed = FramedSize(width, height);
  if (framed >= kMostFramedPixels) return false;
  const std::size_t entries = pixels > kListEntries ? pixels : kListEntries;
  if (storage.listCapacity < entries) {
    for (WorkList& list : storage.lists) {
      list.entries.reset(new (std::nothrow) Entry[entries]);
      list.count = 0;
    }
    if (!storage.lists[0].entries || !storage.lists[1].entries) {
      storage.listCapacity = 0;
      return false;
    }
    storage.listCapacity = entries;
  }
  if (storage.visitedSize < framed || !storage.visited) {
    const std::size_t first = FramedSize(kFirstVisitedWidth, kFirstVisitedHeight);
    const std::size_t size = framed > first ? framed : first;
    storage.visited.reset(new (std::nothrow) std::uint8_t[size]());
    storage.visitedSize = storage.visited ? size : 0;
    if (!storage.visited) return false;
  }
  return true;
}

// Taken on the first fill; a fresh machine gives it back.
MachineRecord<FillStorage> storageRecord;

FillStorage& Storage() { return *storageRecord; }

// The fill proper, within a clipping rectangle that lies on the page.
class Filler {
 public:
  Filler(ScreenImage& page, std::uint8_t* visited, std::uint8_t fill, std::uint8_t border)
      : pixels_(page.pixels),
        visited_(visited),
        width_(page.width),
        stride_(static_cast<std::size_t>(page.width) + 2),
        fill_(fill),
        border_(border) {}

  // The visited-map cell of pixel (x, y).
  std::size_t MapCell(std::size_t x, std::size_t y) const { return (y + 1) * stride_ + x + 1; }

  // Marks the ring of map cells just outside the clipping rectangle
  // visited: a look across the rectangle's edge then finds nothing new.
  void FenceRectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) const {
    const auto span = static_cast<std::size_t>(right - left) + 1;
    std::memset(visited_ + MapCell(left, top) - stride_ - 1, 1, span + 2);
    std::memset(visited_ + MapCell(left, bottom) + stride_ - 1, 1, span + 2);
    for (std::int32_t y = top; y <= bottom; ++y) {
      const std::size_t rowStart = MapCell(left, y);
      visited_[rowStart - 1] = 1;
      visited_[rowStart + span] = 1;
    }
  }

  // Clears the visited map in one block write over the rows the fill can
  // have touched: the rectangle's rows and the ring rows above and below.
  void ClearMap(std::int32_t top, std::int32_t bottom) const {
    const auto rows = static_cast<std::size_t>(bottom - top) + 3;
    std::memset(visited_ + static_cast<std::size_t>(top) * stride_, 0, rows * stride_);
  }

  // Fills and lists the start pixel (x, y), which is not of the border
  // colour, and spreads from it generation by generation.
  void Run(std::size_t x, std::size_t y, WorkList& first, WorkList& second) const {
    const std::size_t pixel = y * width_ + x;
    const std::size_t mapCell = MapCell(x, y);
    StoreByte(pixels_[pixel], fill_);
    visited_[mapCell] = 1;
    first.entries[0] = MakeEntry(pixel, mapCell, kStartLooks);
    first.count = 1;
    WorkList* current = &first;
    WorkList* next = &second;
    for (;;) {
      next->count = Spread(current->entries.get(), current->count, next->entries.get());
      if (next->count == 0) return;
      std::swap(current, next);
    }
  }

 private:
  // Looks at the neighbours of every entry of the current generation, in
  // list order and in the order left, right, up, down, and lists the newly
  // filled ones in `next`; returns their number.
  std::size_t Spread(const Entry* current, std::size_t currentCount, Entry* next) const {
    // Pointers and steps in locals, so that the byte stores into the map
    // and the page cannot be taken to change them.
    std::uint8_t* const visited = visited_;
    PixelByte* const pixels = pixels_;
    const std::uint8_t fill = fill_;
    const std::uint8_t border = border_;
    const std::size_t width = width_;
    const std::size_t stride = stride_;
    // What a look adds to the looking entry, its direction set cleared, to
    // make the neighbour's entry: the step to the neighbour and the
    // neighbour's direction set.
    const Entry toLeft = MakeEntry(0, 0, kFoundLeftLooks) - MakeEntry(1, 1, 0);
    const Entry toRight = MakeEntry(1, 1, kFoundRightLooks);
    const Entry toUp = MakeEntry(0, 0, kFoundUpLooks) - MakeEntry(width, stride, 0);
    const Entry toDown = MakeEntry(width, stride, kFoundDownLooks);
    const auto widthStep = static_cast<std::ptrdiff_t>(width);
    const auto strideStep = static_cast<std::ptrdiff_t>(stride);
    std::size_t count = 0;

    for (std::size_t index = 0; index < currentCount; ++index) {
      const Entry entry = current[index];
      const Entry base = entry & ~kLooksBits;
      std::uint8_t* const cell = visited + (entry >> kMapShift);
      PixelByte* const pixel = pixels + (static_cast<std::uint32_t>(entry) >> kPixelShift);
      // A look at the neighbour `pixelStep` pixels and `mapStep` map cells
      // away: nothing when it is visited; else it is marked visited and,
      // unless it has the border colour (then it keeps its colour), filled
      // and listed.
      const auto look = [&](std::ptrdiff_t pixelStep, std::ptrdiff_t mapStep, Entry toNeighbour) {
        if (cell[mapStep]) return;
        cell[mapStep] = 1;
        if (LoadByte(pixel[pixelStep]) == border) return;
        StoreByte(pixel[pixelStep], fill);
        next[count++] = base + toNeighbour;
      };
      const auto lookLeft = [&] { look(-1, -1, toLeft); };
      const auto lookRight = [&] { look(1, 1, toRight); };
      const auto lookUp = [&] { look(-widthStep, -strideStep, toUp); };
      const auto lookDown = [&] { look(widthStep, strideStep, toDown); };
      // The five direction sets a listed pixel can have, each with its
      // looks in the order left, right, up, down.
      switch (entry & kLooksBits) {
        case kFoundLeftLooks:
          lookLeft();
          lookUp();
          lookDown();
          break;
        case kFoundRightLooks:
          lookRight();
          lookUp();
          lookDown();
          break;
        case kFoundUpLooks:
          lookLeft();
          lookRight();
          lookUp();
          break;
        case kFoundDownLooks:
          lookLeft();
          lookRight();
          lookDown();
          break;
        default:  // kStartLooks
          lookLeft();
          lookRight();
          lookUp();
          lookDown();
          break;
      }
    }
    return count;
  }

  PixelByte* pixels_;
  std::uint8_t* visited_;
  std::size_t width_;
  std::size_t stride_;
  std::uint8_t fill_;
  std::uint8_t border_;
};

}  // namespace

void FillRegion(float x, float y, std::uint32_t fill, std::uint32_t border, std::int32_t ignored,
                std::uint32_t given) {
  (void)ignored;
  ScreenImage* target = PixelPageOf(DrawingPage());
  if (target == nullptr) return;
  ScreenImage& page = *target;
  if (given & kFillTilingGiven) {
    RaiseError(kIllegalFunctionCall);
    return;
  }
  FillStorage& storage = Storage();
  if (!FitStorage(storage, page.width, page.height)) {
    RaiseError(kOutOfMemory);
    return;
  }

  if (!(given & kFillColorGiven)) fill = page.foreground;
  if (!(given & kBorderColorGiven)) border = fill;
  fill &= page.colorMask;
  border &= page.colorMask;
  page.drawColor = fill;

  PlaceGraphicsCursor(page, x, y, given & kFillRelative);
  const std::int32_t px = RoundToInteger(page.graphicsX);
  const std::int32_t py = RoundToInteger(page.graphicsY);
  if (px < page.clipLeft || py < page.clipTop || px > page.clipRight || py > page.clipBottom) return;

  const std::size_t start = static_cast<std::size_t>(py) * page.width + static_cast<std::size_t>(px);
  if (LoadByte(page.pixels[start]) == border) return;

  // The part of the clipping rectangle that lies on the page.
  const std::int32_t left = page.clipLeft > 0 ? page.clipLeft : 0;
  const std::int32_t top = page.clipTop > 0 ? page.clipTop : 0;
  const std::int32_t right = page.clipRight < page.width - 1 ? page.clipRight : page.width - 1;
  const std::int32_t bottom = page.clipBottom < page.height - 1 ? page.clipBottom : page.height - 1;

  const Filler filler(page, storage.visited.get(), static_cast<std::uint8_t>(fill),
                      static_cast<std::uint8_t>(border));
  filler.FenceRectangle(left, top, right, bottom);
  filler.Run(static_cast<std::size_t>(px), static_cast<std::size_t>(py), storage.lists[0], storage.lists[1]);
  filler.ClearMap(top, bottom);
}

}  // namespace terrivox
