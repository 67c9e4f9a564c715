#pragma once
// The emulated screen's pages: the ScreenImage record, the ImageTable that
// holds every record, the PageTable and the three page roles.
//
// Pixels are bytes shared with the presentation thread, which copies the
// visible page while the program thread draws into it. They are relaxed
// atomic bytes: a load or store is a plain byte move, and the copy is free of
// data races (a frame may still show a primitive half drawn).

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace terrivox {

using PixelByte = std::atomic<std::uint8_t>;

inline std::uint8_t LoadByte(const PixelByte& cell) { return cell.load(std::memory_order_relaxed); }
inline void StoreByte(PixelByte& cell, std::uint8_t value) { cell.store(value, std::memory_order_relaxed); }

// ScreenImage flags.
constexpr std::uint32_t kOwnsPalette = 1u << 0;
constexpr std::uint32_t kIsScreenPage = 1u << 1;
constexpr std::uint32_t kOwnsPixels = 1u << 2;

struct ScreenImage {
  std::uint8_t inUse = 0;
  std::uint8_t isText = 0;  // character cells (mode 0) instead of pixels
  std::uint16_t width = 0;  // pixels, or cells on a text page
  std::uint16_t height = 0;
  std::uint8_t bytesPerPixel = 0;  // 2 per cell on a text page: character, attribute
  std::uint8_t bitsPerPixel = 0;
  std::uint32_t colorMask = 0;  // (1 << bitsPerPixel) - 1
  std::uint16_t mode = 0;
  std::uint32_t foreground = 0;
  std::uint32_t background = 0;
  std::uint32_t drawColor = 0;
  std::int32_t font = 0;
  std::int16_t viewTop = 0;  // scrolling text area, 1-based rows
  std::int16_t viewBottom = 0;
  std::int16_t cursorColumn = 0;  // text cursor, 1-based
  std::int16_t cursorRow = 0;
  PixelByte* pixels = nullptr;  // row-major, top row first, no padding
  std::uint32_t flags = 0;
  std::uint32_t* palette = nullptr;  // 256 entries 0xAARRGGBB
  std::uint8_t pendingWrap = 0;      // the text cursor stands past the right edge
  std::uint8_t printMode = 0;        // 1 ink only, 2 paper only, 3 ink and paper
  std::int32_t clipLeft = 0;
  std::int32_t clipTop = 0;
  std::int32_t clipRight = 0;
  std::int32_t clipBottom = 0;
  float graphicsX = 0.0f;  // the last point used by a drawing operation
  float graphicsY = 0.0f;
};

// --- ImageTable ---
// Records live in blocks of 4,096 that never move; freed numbers are reused
// last freed, first reused. Numbers 0 and 1 are reserved at start-up.
void PrepareImageTable();
ScreenImage& ImageRecord(std::uint32_t number);
// A zeroed, in-use record's number. When the table cannot grow the critical
// error 502 ends the process; when the stack of freed numbers cannot grow on
// release, 503.
std::uint32_t TakeImageRecord();
void ReleaseImageRecord(std::uint32_t number);

// Creates a page image of a known mode; 0 for an unknown mode or a size
// below 1. Memory that cannot be had ends the process (critical error 257).
std::uint32_t CreateScreenImage(std::int32_t width, std::int32_t height, std::int32_t mode);
// Frees the record (pixels and palette are freed beforehand by the caller).
void FreeScreenImage(std::uint32_t number);

// --- PageTable and page roles ---
// The screen offers pages 0 to 7 in every mode: the text memory holds eight
// 80 x 25 pages, and a pixel mode keeps the same count.
constexpr std::int32_t kScreenPages = 8;
bool PageNumberOffered(std::int32_t page);

// The record of a page, creating it on first use with page 0's size, mode,
// palette and font. A page number the screen does not offer is error 5
// (answered 0).
std::uint32_t EnsurePage(std::int32_t page);
// Record number of page 0, or 0 when there is none.
std::uint32_t FirstPageRecord();
// Number of PageTable entries, and the record of a page (0 when the page
// does not exist yet).
std::size_t PageCount();
std::uint32_t PageRecord(std::size_t page);

ScreenImage& DrawingPage();
ScreenImage& SourcePage();
// The visible page, as the presentation thread reads it; null before the
// first mode is set.
ScreenImage* VisiblePage();

// Used by SetScreenMode: discards every page, or installs the roles.
void DiscardAllPages();
void SetPageRecord(std::int32_t page, std::uint32_t record);
void SelectDrawingPage(std::uint32_t record);
void SelectVisiblePage(std::uint32_t record);

}  // namespace terrivox
