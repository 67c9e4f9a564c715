/*
 * Keeps every screen image record in a table of fixed blocks and maps the emulated screen's page
 * numbers onto record numbers. TakeImageRecord and ReleaseImageRecord hand out and take back
 * numbers, CreateScreenImage fills a taken record for mode 0 or 7, and EnsurePage, DiscardAllPages
 * and SetPageRecord maintain the PageTable, whose entry 0 is page 0. All state sits in one
 * process-lifetime record reached through reference aliases. The drawing and source roles are
 * plain record numbers used by the program thread. The visible page is an atomic pointer stored
 * with release and loaded with acquire, because the presentation thread reads it.
 */
#include "screen/screen_image.h"

#include <memory>
#include <vector>

#include "frame/machine_record.h"
#include "frame/out_of_memory.h"
#include "frame/runtime_errors.h"
#include "screen/palette.h"
#include "screen/text_output.h"

namespace terrivox {

namespace {

constexpr std::uint32_t kRecordsPerBlock = 4'096;

// Blocks are held by unique_ptr and are only ever appended, so a reference from ImageRecord stays
// valid while the vector of blocks grows.
struct ImageTableState {
  std::vector<std::unique_ptr<ScreenImage[]>> blocks;
  std::uint32_t nextUnused = 0;      // records below this have been handed out once
  std::vector<std::uint32_t> freed;  // last freed, first reused
};
// The module's record. Like every record it is never destroyed at the
// end of the process: the records and the pages they own live until the
// process has ended, also while other threads still run during its exit.
// A reset gives back the storage of every image record in use.
struct ScreenPagesState {
  ScreenPagesState() = default;
  ScreenPagesState(const ScreenPagesState&) = delete;
  ScreenPagesState& operator=(const ScreenPagesState&) = delete;
  ~ScreenPagesState();

  ImageTableState images;
  // Starts with one entry so pageTable[0] can always be read; a 0 there means page 0 does not
  // exist yet.
  std::vector<std::uint32_t> pageTable{0};
  std::uint32_t drawingRecord = 0;
  std::uint32_t sourceRecord = 0;
  // Atomic because the presentation thread reads it through VisiblePage while the program thread
  // replaces it.
  std::atomic<ScreenImage*> visiblePage{nullptr};
};
MachineRecord<ScreenPagesState> pagesRecord;

constexpr ImageTableState& images = pagesRecord->images;
constexpr std::vector<std::uint32_t>& pageTable = pagesRecord->pageTable;
constexpr std::uint32_t& drawingRecord = pagesRecord->drawingRecord;
constexpr std::uint32_t& sourceRecord = pagesRecord->sourceRecord;
constexpr std::atomic<ScreenImage*>& visiblePage = pagesRecord->visiblePage;

bool KnownMode(std::int32_t mode) { return mode == 0 || mode == 7; }

}  // namespace

void PrepareImageTable() {
  // A machine prepared again within one process gives back the pages of
  // the previous one first.
  if (!images.blocks.empty()) DiscardAllPages();
  images.blocks.clear();
  images.blocks.push_back(std::make_unique<ScreenImage[]>(kRecordsPerBlock));
  images.freed.clear();
  images.nextUnused = 2;  // numbers 0 and 1 are taken and never used
  pageTable.assign(1, 0);
  drawingRecord = sourceRecord = 0;
  visiblePage.store(nullptr, std::memory_order_release);
}

ScreenImage& ImageRecord(std::uint32_t number) {
  // No bounds check: the number must lie below the blocks held; number 5000, for example, reads
  // slot 904 of block 1.
  return images.blocks[number / kRecordsPerBlock][number % kRecordsPerBlock];
}

std::uint32_t TakeImageRecord() {
  std::uint32_t number;
  if (!images.freed.empty()) {
    number = images.freed.back();
    images.freed.pop_back();
  } else {
    // The next fresh number equals the capacity (4096 with one block), so a block is added before
    // that number is handed out; the guard makes a failed allocation end the process with the
    // table's own critical error.
    if (images.nextUnused == images.blocks.size() * kRecordsPerBlock) {
      const CriticalAllocation tableCannotGrow(kImageTableCannotGrow);
      images.blocks.emplace_back(new ScreenImage[kRecordsPerBlock]);
    }
    number = images.nextUnused++;
  }
  ScreenImage& record = ImageRecord(number);
  // Every field is reset, so a reused number carries nothing of the image it held before.
  record = ScreenImage{};
  record.inUse = 1;
  return number;
}

void ReleaseImageRecord(std::uint32_t number) {
  // Zeroing only drops the pointers, so pixels and palette must already be freed; the zeroed flags
  // also keep the destructor from freeing them a second time.
  ImageRecord(number) = ScreenImage{};
  const CriticalAllocation stackCannotGrow(kImageStackCannotGrow);
  images.freed.push_back(number);
}

std::uint32_t CreateScreenImage(std::int32_t width, std::int32_t height, std::int32_t mode) {
  if (width < 1 || height < 1 || !KnownMode(mode)) return 0;
  const std::uint32_t number = TakeImageRecord();
  if (number == 0) return 0;
  ScreenImage& image = ImageRecord(number);
  image.width = static_cast<std::uint16_t>(width);
  image.height = static_cast<std::uint16_t>(height);
  image.mode = static_cast<std::uint16_t>(mode);
  image.bytesPerPixel = 1;
  image.font = 16;
  image.foreground = 15;
  image.background = 0;
  image.printMode = 3;
  // Mode 7 is a 4-bit pixel page using font 8; mode 0 is a text page of 2-byte cells with
  // foreground 7.
  if (mode == 7) {
    image.bitsPerPixel = 4;
    image.font = 8;
  } else {
    image.isText = 1;
    image.bytesPerPixel = 2;
    image.bitsPerPixel = 16;
    image.foreground = 7;
  }
  image.drawColor = image.foreground;

  // Memory that cannot be had ends the process as a critical error.
  image.palette = new std::uint32_t[256]();
  image.flags |= kOwnsPalette;
  for (int index = 0; index < 16; ++index) image.palette[index] = DefaultPalette[index];
  // 4 bits give 15 and 16 bits give 65535; the 32 test avoids shifting by the full width of the
  // type.
  image.colorMask = image.bitsPerPixel >= 32 ? 0xFFFFFFFFu : (1u << image.bitsPerPixel) - 1;

  // A text page counts one row per cell; a pixel page assumes 8-pixel rows, so 200 pixels give 25
  // rows and viewBottom 24, which keeps the last row out of the scrolling area.
  const std::int32_t rows = image.isText ? height : height / 8;
  image.cursorRow = 1;
  image.cursorColumn = 1;
  image.viewTop = 1;
  image.viewBottom = static_cast<std::int16_t>(rows - 1 < 1 ? 1 : rows - 1);

  // Only pixel pages get storage here, while text pages take their cells from BuildPages. For 320
  // x 200 at one byte that is 64,000 zeroed bytes, with the graphics cursor placed at (160, 100).
  if (!image.isText) {
    image.graphicsX = static_cast<float>(width) * 0.5f;
    image.graphicsY = static_cast<float>(height) * 0.5f;
    image.clipLeft = 0;
    image.clipTop = 0;
    image.clipRight = width - 1;
    image.clipBottom = height - 1;
    const std::size_t bytes = static_cast<std::size_t>(width) * height * image.bytesPerPixel;
    image.pixels = new PixelByte[bytes]();
    image.flags |= kOwnsPixels;
  }
  return number;
}

void FreeScreenImage(std::uint32_t number) { ReleaseImageRecord(number); }

namespace {

// Frees only what the flags say the image owns, so a palette shared with page 0, or text cells in
// LowMemory, are left alone.
void FreePageStorage(ScreenImage& image) {
  if (image.flags & kOwnsPixels) delete[] image.pixels;
  if (image.flags & kOwnsPalette) delete[] image.palette;
  image.pixels = nullptr;
  image.palette = nullptr;
}

// Walks every number ever handed out; released records are zeroed and have no flags, so only live
// pages lose their storage.
ScreenPagesState::~ScreenPagesState() {
  for (std::uint32_t number = 0; number < images.nextUnused; ++number) {
    FreePageStorage(images.blocks[number / kRecordsPerBlock][number % kRecordsPerBlock]);
  }
}

}  // namespace

std::uint32_t FirstPageRecord() { return pageTable[0]; }

std::size_t PageCount() { return pageTable.size(); }

// An out-of-range page answers 0 and does not grow the table.
std::uint32_t PageRecord(std::size_t page) { return page < pageTable.size() ? pageTable[page] : 0; }

bool PageNumberOffered(std::int32_t page) { return page >= 0 && page < kScreenPages; }

std::uint32_t EnsurePage(std::int32_t page) {
  if (!PageNumberOffered(page)) {
    RaiseError(kIllegalFunctionCall);
    return 0;
  }
  const std::size_t index = static_cast<std::size_t>(page);
  // Grows with 0 entries, so pages between the old end and this one stay nonexistent.
  if (pageTable.size() <= index) pageTable.resize(index + 1, 0);
  if (pageTable[index] != 0) return pageTable[index];
  // Page 0 must exist. The new page copies its size and mode, then takes page 0's palette in place
  // of its own and clears kOwnsPalette, so discarding the page leaves the shared palette to page
  // 0.
  const ScreenImage& first = ImageRecord(pageTable[0]);
  const std::uint32_t number = CreateScreenImage(first.width, first.height, first.mode);
  if (number == 0) return 0;
  ScreenImage& image = ImageRecord(number);
  delete[] image.palette;
  image.palette = first.palette;
  image.flags = (image.flags & ~kOwnsPalette) | kIsScreenPage;
  // Page 0's font, as SetFont gives it: its rows, the text area of all rows
  // but the last, the cursor home.
  ApplyFont(image, first.font);
  pageTable[index] = number;
  return number;
}

void DiscardAllPages() {
  // Cleared first, so VisiblePage no longer answers a record whose storage is freed below.
  visiblePage.store(nullptr, std::memory_order_release);
  // Pages above 0 free only their own pixels, because their palette belongs to page 0; page 0 goes
  // last and frees both.
  for (std::size_t page = 1; page < pageTable.size(); ++page) {
    if (pageTable[page] == 0) continue;
    ScreenImage& image = ImageRecord(pageTable[page]);
    if (image.flags & kOwnsPixels) delete[] image.pixels;
    image.pixels = nullptr;
    FreeScreenImage(pageTable[page]);
  }
  if (pageTable[0] != 0) {
    FreePageStorage(ImageRecord(pageTable[0]));
    FreeScreenImage(pageTable[0]);
  }
  pageTable.assign(1, 0);
  drawingRecord = sourceRecord = 0;
}

// Unlike EnsurePage, this installs the record exactly as given, growing the table with 0 entries
// as needed.
void SetPageRecord(std::int32_t page, std::uint32_t record) {
  const std::size_t index = static_cast<std::size_t>(page);
  if (pageTable.size() <= index) pageTable.resize(index + 1, 0);
  pageTable[index] = record;
}

// Drawing and source are always set together here.
void SelectDrawingPage(std::uint32_t record) { drawingRecord = sourceRecord = record; }

void SelectVisiblePage(std::uint32_t record) {
  visiblePage.store(&ImageRecord(record), std::memory_order_release);
}

ScreenImage& DrawingPage() { return ImageRecord(drawingRecord); }
ScreenImage& SourcePage() { return ImageRecord(sourceRecord); }
ScreenImage* VisiblePage() { return visiblePage.load(std::memory_order_acquire); }

}  // namespace terrivox
