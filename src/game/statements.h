#pragma once
// Statement numbers of the game routine, as the error dialog shows them
// ("Line: N"). Each routine owns a block of one hundred numbers (the five
// instruction pages two hundred) and numbers its statements from the
// block's start in the order they stand in the routine, so a number names
// the routine and the step within it: 1505 is the fifth statement of
// KeyLoop.

#include <cstdint>

#include "frame/statement_check.h"

namespace terrivox::game {

enum Routine : std::uint32_t {
  kStartGameStatements = 100,
  kShowTitleStatements = 200,
  kAskInstructionsStatements = 300,
  kShowInstructionsStatements = 400,
  kAskPlayAgainStatements = 600,
  kSetUpBattleStatements = 700,
  kBuildBlocksStatements = 800,
  kBuildPanelBlocksStatements = 900,
  kDrawBoardStatements = 1000,
  kFlushTypeAheadStatements = 1100,
  kStartTurnStatements = 1200,
  kShowFuelStatements = 1300,
  kEndTurnStatements = 1400,
  kKeyLoopStatements = 1500,
  kDrawStepStatements = 1600,
  kChargeFuelStatements = 1700,
  kRequestPaintStatements = 1800,
  kFindWalkStartStatements = 1900,
  kWalkOutlineStatements = 2000,
  kCountTerritoryStatements = 2100,
  kCheckVictoryStatements = 2200,
  kEndBattleStatements = 2300,
  kHelpViewerStatements = 2400,
  kPanelFigureStatements = 2500,
  kCursorStatements = 2600,
};

// The end of a game statement: the run-state test, and the statement check
// when a pause, the shutdown or a runtime error is waiting for it.
inline void Done(std::uint32_t statement) { EndOfStatement(statement); }

}  // namespace terrivox::game
