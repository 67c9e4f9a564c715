#pragma once
// The game routine as a chain of stages. Each stage runs to its end and
// names the stage to jump to; RunGame loops over them, so a battle of any
// length runs in constant stack. The moving side travels with the jump.
// kStageJumps lists every jump a stage may make.

#include <cstdint>

namespace terrivox::game {

enum class Stage {
  Title,            // ShowTitle
  AskInstructions,  // AskInstructions
  Instructions,     // ShowInstructions
  SetUpBattle,      // SetUpBattle, then the first mover's StartTurn
  StartTurn,        // StartTurn(side)
  ShowFuel,         // ShowFuel(side)
  KeyLoop,          // one pass of KeyLoop(side)
  DrawStep,         // DrawStep(side, the side's last key)
  EndTurn,          // EndTurn(side)
  EndBattle,        // EndBattle
  AskPlayAgain,     // AskPlayAgain
};

// The stages of a turn: the moving side's keys drive them. The routine is
// outside a turn in every other stage.
constexpr bool IsTurnStage(Stage stage) {
  switch (stage) {
    case Stage::StartTurn:
    case Stage::ShowFuel:
    case Stage::KeyLoop:
    case Stage::DrawStep:
    case Stage::EndTurn: return true;
    default: return false;
  }
}

struct Jump {
  Stage stage;
  int side = 0;  // the moving side, for the stages of a turn
};

// The side a jump hands on.
enum class JumpSide {
  None,        // a stage outside a turn
  FirstMover,  // the side `firstMover` names
  Same,        // the side of the stage that jumps
  Other,       // the other side
};

struct StageJump {
  Stage from;
  Stage to;
  JumpSide side;
};

// Every jump of the routine: a stage answers only the jumps listed here for
// it. (The title page's "Q" and the play-again question's refusal end the
// program instead of jumping: kProgramEnds.)
inline constexpr StageJump kStageJumps[] = {
    {Stage::Title, Stage::AskInstructions, JumpSide::None},
    {Stage::AskInstructions, Stage::Instructions, JumpSide::None},  // "Y"
    {Stage::AskInstructions, Stage::SetUpBattle, JumpSide::None},   // any other key
    {Stage::Instructions, Stage::Instructions, JumpSide::None},     // "Y": the pages again
    {Stage::Instructions, Stage::SetUpBattle, JumpSide::None},      // any other key
    {Stage::SetUpBattle, Stage::StartTurn, JumpSide::FirstMover},
    {Stage::StartTurn, Stage::ShowFuel, JumpSide::Same},
    {Stage::StartTurn, Stage::EndBattle, JumpSide::None},  // the side has won
    {Stage::ShowFuel, Stage::KeyLoop, JumpSide::Same},
    {Stage::ShowFuel, Stage::EndTurn, JumpSide::Same},      // fuel spent
    {Stage::KeyLoop, Stage::KeyLoop, JumpSide::Same},       // the next key
    {Stage::KeyLoop, Stage::DrawStep, JumpSide::Same},      // any key but space, pen down
    {Stage::KeyLoop, Stage::AskPlayAgain, JumpSide::None},  // "Q", pen up
    {Stage::KeyLoop, Stage::EndTurn, JumpSide::Same},       // "^", pen up
    {Stage::DrawStep, Stage::KeyLoop, JumpSide::Same},      // not a step key
    {Stage::DrawStep, Stage::ShowFuel, JumpSide::Same},     // a step drawn
    {Stage::EndTurn, Stage::StartTurn, JumpSide::Other},
    {Stage::EndBattle, Stage::AskPlayAgain, JumpSide::None},
    {Stage::AskPlayAgain, Stage::AskInstructions, JumpSide::None},  // "Y"
};

// The stages that may end the program: the title page with "Q" (through
// the closing prompt), the play-again question with any key but "Y".
inline constexpr Stage kProgramEnds[] = {Stage::Title, Stage::AskPlayAgain};

// Runs the chain from a stage until the program ends. Never returns.
[[noreturn]] void RunGame(Jump from);

// One stage; answers the next.
Jump RunStage(Jump jump);

// --- The stages (each answers where the routine jumps next) ---
// text_screens.cpp
Jump ShowTitle();
Jump AskInstructions();
Jump ShowInstructions();
Jump AskPlayAgain();
// battle_setup.cpp
Jump SetUpBattle();
// turn_cycle.cpp
Jump StartTurn(int side);
Jump ShowFuel(int side);
Jump EndTurn(int side);
// key_loop.cpp
Jump KeyLoop(int side);
// draw_step.cpp
Jump DrawStep(int side);
// end_battle.cpp
Jump EndBattle();

}  // namespace terrivox::game
