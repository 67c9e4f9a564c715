/*
 * Keeps the one game record in machine storage and hands out per-side views of it: colours, pixel
 * blocks and panel positions, each choosing Green's or Red's copy.
 */
#include "game/game_state.h"

#include "frame/machine_record.h"

namespace terrivox::game {

namespace {
MachineRecord<GameState> stateRecord;
// Bound once, so every function here reads and writes the same record.
constexpr GameState& state = *stateRecord;
}  // namespace

GameState& Game() { return state; }

// Assigning a fresh GameState zeroes the numbers and arrays and empties the texts, but the fixed
// array sizes do not change.
void ClearVariables() { state = GameState{}; }

float OwnColor(int side) { return state.ColorOf(side); }

float OpponentColor(int side) { return OwnColor(Opponent(side)); }

// CursorOf answers a const block, and the cast lets Slice take it, because the record itself is
// not const.
ArraySlice CursorBlock(int side) { return Slice(const_cast<BlockArray<81>&>(state.CursorOf(side))); }

ArraySlice IconBlock(int side) { return side == kGreen ? Slice(state.greenIcon) : Slice(state.redIcon); }

ArraySlice TurnBoxBlock(int side) { return side == kGreen ? Slice(state.greenTurnBox) : Slice(state.redTurnBox); }

ArraySlice PenBarBlock(int side) { return side == kGreen ? Slice(state.greenPenBar) : Slice(state.redPenBar); }

// Any side but kGreen gets Red's rows, and each of Red's rows is 8 below Green's (icon 8 to 16).
float IconY(int side) { return side == kGreen ? 8 : 16; }
float TurnBoxY(int side) { return side == kGreen ? 9 : 17; }
float PenBarY(int side) { return side == kGreen ? 11 : 19; }
std::int32_t PanelRow(int side) { return side == kGreen ? 2 : 3; }

}  // namespace terrivox::game
