// terrivox-icon: draws the game's icon on a headless machine, with the
// machine's own drawing operations and the game's cursor shapes: Green's
// cross cursor on a patch of green territory and Red's box cursor on red
// territory, put with exclusive-or as in a battle (so each cursor shows in
// the other side's colour). The 16 × 16 page pixels are written as PNG
// icons of 48 and 128 pixels.
//
// Usage: terrivox-icon FOLDER   writes FOLDER/48x48/terrivox.png and
//                               FOLDER/128x128/terrivox.png

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "page_png.h"
#include "frame/headless_machine.h"
#include "frame/runtime_errors.h"
#include "screen/array_slice.h"
#include "screen/block_copy.h"
#include "screen/draw_line.h"
#include "screen/region_fill.h"
#include "screen/screen_mode.h"

namespace terrivox {
namespace {

constexpr std::uint32_t kFrameColor = 22;  // the cursors' colour; 6 on the 16-colour page
constexpr std::uint32_t kGreen = 2;
constexpr std::uint32_t kRed = 4;
constexpr int kPatch = 16;  // page pixels a side

void Line(float x1, float y1, float x2, float y2, std::uint32_t colour) {
  DrawLine(x1, y1, x2, y2, colour, kLineKind, 0, kLineFirstPointGiven | kLineColorGiven);
}

void FilledBox(float x1, float y1, float x2, float y2, std::uint32_t colour) {
  DrawLine(x1, y1, x2, y2, colour, kFilledBoxKind, 0, kLineFirstPointGiven | kLineColorGiven);
}

// The cursors' blocks, drawn and copied as the game builds them.
struct CursorBlocks {
  std::int32_t cross[81] = {};
  std::int32_t box[81] = {};
};

void BuildCursors(CursorBlocks& blocks) {
  ClearScreen(0, 0, 0);
  // The cross: the centre and its straight neighbours clear, the diagonal ones set.
  Line(9, 11, 11, 11, kFrameColor);
  Line(13, 11, 15, 11, kFrameColor);
  Line(13, 13, 15, 13, kFrameColor);
  Line(9, 13, 11, 13, kFrameColor);
  Line(11, 9, 11, 11, kFrameColor);
  Line(11, 13, 11, 15, kFrameColor);
  Line(13, 13, 13, 15, kFrameColor);
  Line(13, 9, 13, 11, kFrameColor);
  GetBlock(9, 9, 15, 15, SliceOfArray(blocks.cross, 81), 0, 0);
  // The box: a filled square with a cross of colour 0 through it.
  DrawLine(20, 20, 26, 26, kFrameColor, kBoxOutlineKind, 0, kLineFirstPointGiven | kLineColorGiven);
  FillRegion(23, 23, kFrameColor, kFrameColor, 0, kFillColorGiven | kBorderColorGiven);
  Line(23, 19, 23, 27, 0);
  Line(20, 23, 27, 23, 0);
  Line(20, 22, 20, 24, 0);
  Line(26, 22, 26, 24, 0);
  Line(22, 26, 24, 26, 0);
  Line(22, 20, 24, 20, 0);
  GetBlock(20, 20, 27, 27, SliceOfArray(blocks.box, 81), 0, 0);
}

void DrawIcon() {
  SetScreenMode(7, 0, 0, kModeGiven);
  CursorBlocks blocks;
  BuildCursors(blocks);
  ClearScreen(0, 0, 0);
  // Black ground, green territory on the left, red on the right.
  FilledBox(0, 2, 7, 13, kGreen);
  FilledBox(8, 2, 15, 13, kRed);
  PutBlock(0, 4, SliceOfArray(blocks.cross, 81), kPutExclusiveOr, 0, 0);
  PutBlock(8, 4, SliceOfArray(blocks.box, 81), kPutExclusiveOr, 0, 0);
}

int WriteIcons(const std::filesystem::path& folder) {
  struct Size {
    const char* name;
    int scale;
  };
  for (const Size size : {Size{"48x48", 3}, Size{"128x128", 8}}) {
    const std::filesystem::path directory = folder / size.name;
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    std::string problem;
    if (!console::SavePageRegionPng((directory / "terrivox.png").string(), 0, 0, kPatch, kPatch, size.scale,
                                    &problem)) {
      std::fprintf(stderr, "terrivox-icon: %s\n", problem.c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace
}  // namespace terrivox

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: terrivox-icon FOLDER\n");
    return 2;
  }
  terrivox::HeadlessMachine machine;
  machine.AdoptCallingThread();
  terrivox::DrawIcon();
  if (terrivox::PendingErrorNumber() != 0) {
    std::fprintf(stderr, "terrivox-icon: error %u while drawing\n", terrivox::PendingErrorNumber());
    return 1;
  }
  return terrivox::WriteIcons(argv[1]);
}
