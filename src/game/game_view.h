#pragma once
// What a player above the game may know of it besides the visible page's
// pixels: the game's variables, read-only, and the stage the routine is in.
//
// The variables belong to the program thread. Another thread reads them
// only while the program waits for a key (an odd KeyWaitCount, typed_keys.h,
// whose acquire makes them visible) and before it types the key that lets
// the program go on.

#include <atomic>
#include <cstdint>
#include <string_view>

#include "game/game_flow.h"
#include "game/game_state.h"

namespace terrivox::game {

const GameState& ViewGame();

// The stage the game routine runs, and the moving side: the side of the
// turn, or outside a turn the side that moved last (Green before the first
// turn). `started` is false until the routine runs its first stage.
struct StageView {
  bool started = false;
  Stage stage = Stage::Title;
  int side = 0;
};
StageView CurrentStage();

// The stage's name as game_flow.h spells it ("KeyLoop").
std::string_view StageName(Stage stage);

// Called by the stage loop before each stage; any thread may read it.
void PublishStage(Jump jump);

// How many times the game has flushed the keys typed ahead of it
// (FlushTypeAhead, game_keys.h) since the machine's reset: whoever keeps
// keys for the game drops them where this count has moved, wherever the
// game's flushes stand. Any thread.
std::uint32_t TypeAheadFlushes();

// Called by FlushTypeAhead on the program thread.
void PublishFlush();

}  // namespace terrivox::game
