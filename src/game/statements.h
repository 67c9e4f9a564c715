#pragma once
// Statement numbers of the game routine, as the error dialog shows them
// ("Line: N"). Each routine owns a block of one hundred numbers (the five
// instruction pages two hundred) and numbers its statements from the
// block's start in the order they stand in the routine, so a number names
// the routine and the step within it: 1502 is the second statement of
// KeyLoop, its key read.
//
// The numbers are handed out at compile time by StatementNumbers: a routine
// lists its statements as the fields of a record, in their order, and each
// field takes the next number. A number left unused on purpose is skipped
// with SkipTo, in the open. An edit that adds, removes or moves a statement
// renumbers the ones after it; it cannot repeat a number, leave one out
// unseen, forget a field or run past the block without failing to compile.

#include <cstdint>
#include <stdexcept>

#include "frame/statement_check.h"

namespace terrivox::game {

enum Routine : std::uint32_t {
  kStartGameStatements = 100,
  kShowTitleStatements = 200,
  kAskInstructionsStatements = 300,
  kShowInstructionsStatements = 400,  // two blocks, 400 to 599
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
};

constexpr std::uint32_t kStatementBlockSize = 100;

class StatementNumbers;

// The number of one statement. Only StatementNumbers makes one, and there
// is no empty one: a record of statements that leaves a field out does
// not compile.
class Statement {
 public:
  constexpr std::uint32_t number() const { return number_; }

 private:
  friend class StatementNumbers;
  friend class StatementRun;
  constexpr explicit Statement(std::uint32_t number) : number_(number) {}
  std::uint32_t number_;
};

// Consecutive numbers for statements that a loop of the routine runs one
// after another, one per item: the lines of the title, the prints of the
// instruction pages.
class StatementRun {
 public:
  constexpr std::uint32_t size() const { return count_; }
  // The statement of item `index` (below size()).
  constexpr Statement operator[](std::uint32_t index) const;

 private:
  friend class StatementNumbers;
  constexpr StatementRun(std::uint32_t first, std::uint32_t count) : first_(first), count_(count) {}
  std::uint32_t first_;
  std::uint32_t count_;
};

// Hands out the numbers of one routine's block in order. Used only where
// the compiler evaluates it (a constexpr record of statements): running
// past the block, or a SkipTo that skips nothing, fails to compile.
class StatementNumbers {
 public:
  constexpr explicit StatementNumbers(Routine block, std::uint32_t blocks = 1)
      : block_(block), next_(block + 1), end_(block + blocks * kStatementBlockSize) {}

  // The next statement's number.
  constexpr Statement Next() { return Statement(Take(1)); }

  // Numbers for `count` statements in a row.
  constexpr StatementRun Run(std::uint32_t count) { return StatementRun(Take(count), count); }

  // Every number left in the block, for a routine whose statements are
  // counted out of tables as it runs.
  constexpr StatementRun Rest() { return Run(end_ - next_); }

  // Numbers left unused on purpose: the next statement is number
  // block + offset, and at least one number is skipped.
  constexpr StatementNumbers& SkipTo(std::uint32_t offset) {
    if (block_ + offset <= next_ || block_ + offset >= end_) {
      throw std::logic_error("SkipTo must skip forward within the block");
    }
    next_ = block_ + offset;
    return *this;
  }

 private:
  constexpr std::uint32_t Take(std::uint32_t count) {
    if (count == 0 || next_ + count > end_) {
      throw std::logic_error("statements past the routine's block");
    }
    const std::uint32_t first = next_;
    next_ += count;
    return first;
  }

  std::uint32_t block_;
  std::uint32_t next_;
  std::uint32_t end_;  // one past the block's last number
};

constexpr Statement StatementRun::operator[](std::uint32_t index) const { return Statement(first_ + index); }

// A routine's record of statements, its fields numbered in order:
//   constexpr auto kShowFuel = NumberStatements(kShowFuelStatements, [](StatementNumbers& n) {
//     return ShowFuelStatements{.clearFigure = n.Next(), .figure = n.Next()};
//   });
template <typename Numbering>
constexpr auto NumberStatements(Routine block, Numbering numbering, std::uint32_t blocks = 1) {
  StatementNumbers numbers(block, blocks);
  return numbering(numbers);
}

// The end of a game statement: the run-state test, and the statement check
// when a pause, the shutdown or a runtime error is waiting for it.
inline void Done(Statement statement) { EndOfStatement(statement.number()); }

}  // namespace terrivox::game
