// terrivox-icon: draws the game's icon on a headless machine, with the
// machine's own drawing operations and the game's own cursor blocks: Green's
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

#include "frame/runtime_errors.h"
#include "game/battle_setup.h"
#include "game/game_state.h"
#include "headless/headless_machine.h"
#include "replay/page_png.h"
#include "screen/block_copy.h"
#include "screen/draw_line.h"
#include "screen/screen_mode.h"

namespace terrivox {
namespace {

constexpr std::uint32_t kGreen = 2;
constexpr std::uint32_t kRed = 4;
constexpr int kPatch = 16;  // page pixels a side

void FilledBox(float x1, float y1, float x2, float y2, std::uint32_t colour) {
  DrawLine(x1, y1, x2, y2, colour, kFilledBoxKind, 0, kLineFirstPointGiven | kLineColorGiven);
}

void DrawIcon() {
  SetScreenMode(7, 0, 0, kModeGiven);
  // The cursors, drawn and copied by the game's own block builder.
  game::GameState& state = game::Game();
  state.frameColor = 22;
  state.greenColor = kGreen;
  state.redColor = kRed;
  game::BuildPanelBlocks();
  ClearScreen(0, 0, 0);
  // Black ground, green territory on the left, red on the right.
  FilledBox(0, 2, 7, 13, kGreen);
  FilledBox(8, 2, 15, 13, kRed);
  PutBlock(0, 4, game::CursorBlock(game::kGreen), kPutExclusiveOr, 0, 0);
  PutBlock(8, 4, game::CursorBlock(game::kRed), kPutExclusiveOr, 0, 0);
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
    if (!SavePageRegionPng((directory / "terrivox.png").string(), 0, 0, kPatch, kPatch, size.scale, &problem)) {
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
