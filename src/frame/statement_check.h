#pragma once
// The check that the game runs at a statement boundary whenever EventPending
// is set: it holds the program while paused, parks it during the shutdown
// and shows the dialog of a pending runtime error.

#include <cstdint>

#include "frame/run_state.h"

namespace terrivox {

void StatementCheck(std::uint32_t statement);

// The game's end of statement: one flag test, the check only when needed.
inline void EndOfStatement(std::uint32_t statement) {
  if (EventIsPending()) StatementCheck(statement);
}

}  // namespace terrivox
