#include "screen/region_fill.h"

#include <cstring>
#include <memory>
#include <new>

#include "frame/runtime_errors.h"
#include "numbers/numeric_conversion.h"
#include "screen/drawing_target.h"
#include "screen/screen_image.h"

namespace terrivox {

namespace {

constexpr std::size_t kListEntries = 65'536;         // a mode 7 page has 64,000 pixels
constexpr std::size_t kFirstVisitedPixels = 640 * 480;
constexpr std::int32_t kOutOfMemory = 257;

// Direction sets: which neighbours a listed pixel still looks at. A pixel
// never looks back toward the pixel that found it.
enum Look : std::uint8_t { kLookLeft = 1, kLookRight = 2, kLookUp = 4, kLookDown = 8 };
constexpr std::uint8_t kStartLooks = kLookLeft | kLookRight | kLookUp | kLookDown;  // 15
constexpr std::uint8_t kFoundLeftLooks = kLookLeft | kLookUp | kLookDown;           // 13
constexpr std::uint8_t kFoundRightLooks = kLookRight | kLookUp | kLookDown;         // 14
constexpr std::uint8_t kFoundUpLooks = kLookLeft | kLookRight | kLookUp;            // 7
constexpr std::uint8_t kFoundDownLooks = kLookLeft | kLookRight | kLookDown;        // 11

// One generation of the work list.
struct WorkList {
  std::unique_ptr<std::uint16_t[]> x;
  std::unique_ptr<std::uint16_t[]> y;
  std::unique_ptr<std::uint8_t[]> looks;
  std::size_t count = 0;
};

// Created on the first call and kept for the run. The visited map is all
// zero between calls.
struct FillStorage {
  WorkList lists[2];
  std::size_t listCapacity = 0;
  std::unique_ptr<std::uint8_t[]> visited;
  std::size_t visitedSize = 0;
};

bool MakeList(WorkList& list, std::size_t entries) {
  list.x.reset(new (std::nothrow) std::uint16_t[entries]);
  list.y.reset(new (std::nothrow) std::uint16_t[entries]);
  list.looks.reset(new (std::nothrow) std::uint8_t[entries]);
  list.count = 0;
  return list.x && list.y && list.looks;
}

// Makes sure the storage serves a page of `pixels` pixels: a generation
// holds at most every pixel once. False when memory cannot be had.
bool FitStorage(FillStorage& storage, std::size_t pixels) {
  const std::size_t entries = pixels > kListEntries ? pixels : kListEntries;
  if (storage.listCapacity < entries) {
    if (!MakeList(storage.lists[0], entries) || !MakeList(storage.lists[1], entries)) {
      storage.listCapacity = 0;
      return false;
    }
    storage.listCapacity = entries;
  }
  if (storage.visitedSize < pixels || !storage.visited) {
    const std::size_t size = pixels > kFirstVisitedPixels ? pixels : kFirstVisitedPixels;
    storage.visited.reset(new (std::nothrow) std::uint8_t[size]());
    storage.visitedSize = storage.visited ? size : 0;
    if (!storage.visited) return false;
  }
  return true;
}

FillStorage& Storage() {
  static FillStorage storage;  // initialised once, on the first call
  return storage;
}

// The fill proper, on a page whose start pixel has been filled and listed.
class Filler {
 public:
  Filler(ScreenImage& page, std::uint8_t* visited, std::uint8_t fill, std::uint8_t border)
      : pixels_(page.pixels),
        visited_(visited),
        width_(page.width),
        left_(page.clipLeft),
        top_(page.clipTop),
        right_(page.clipRight),
        bottom_(page.clipBottom),
        fill_(fill),
        border_(border) {}

  // Looks at the neighbours of every entry of `current`, in list order and
  // in the order left, right, up, down, and lists the newly filled ones in
  // `next`.
  void Spread(const WorkList& current, WorkList& next) const {
    std::size_t count = 0;
    for (std::size_t entry = 0; entry < current.count; ++entry) {
      const std::int32_t x = current.x[entry];
      const std::int32_t y = current.y[entry];
      const std::uint8_t looks = current.looks[entry];
      const std::size_t at = static_cast<std::size_t>(y) * width_ + static_cast<std::size_t>(x);
      if ((looks & kLookLeft) && x > left_) Visit(at - 1, x - 1, y, kFoundLeftLooks, next, count);
      if ((looks & kLookRight) && x < right_) Visit(at + 1, x + 1, y, kFoundRightLooks, next, count);
      if ((looks & kLookUp) && y > top_) Visit(at - width_, x, y - 1, kFoundUpLooks, next, count);
      if ((looks & kLookDown) && y < bottom_) Visit(at + width_, x, y + 1, kFoundDownLooks, next, count);
    }
    next.count = count;
  }

 private:
  void Visit(std::size_t at, std::int32_t x, std::int32_t y, std::uint8_t looks, WorkList& next,
             std::size_t& count) const {
    if (visited_[at]) return;
    visited_[at] = 1;
    if (LoadByte(pixels_[at]) == border_) return;  // a border pixel keeps its colour
    StoreByte(pixels_[at], fill_);
    next.x[count] = static_cast<std::uint16_t>(x);
    next.y[count] = static_cast<std::uint16_t>(y);
    next.looks[count] = looks;
    ++count;
  }

  PixelByte* pixels_;
  std::uint8_t* visited_;
  std::size_t width_;
  std::int32_t left_, top_, right_, bottom_;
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
  const std::size_t pixels = static_cast<std::size_t>(page.width) * page.height;
  FillStorage& storage = Storage();
  if (!FitStorage(storage, pixels)) {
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

  StoreByte(page.pixels[start], static_cast<std::uint8_t>(fill));
  storage.visited[start] = 1;
  WorkList* current = &storage.lists[0];
  WorkList* next = &storage.lists[1];
  current->x[0] = static_cast<std::uint16_t>(px);
  current->y[0] = static_cast<std::uint16_t>(py);
  current->looks[0] = kStartLooks;
  current->count = 1;

  const Filler filler(page, storage.visited.get(), static_cast<std::uint8_t>(fill),
                      static_cast<std::uint8_t>(border));
  for (;;) {
    filler.Spread(*current, *next);
    if (next->count == 0) break;
    std::swap(current, next);
  }
  std::memset(storage.visited.get(), 0, pixels);
}

}  // namespace terrivox
