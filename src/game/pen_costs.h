#pragma once
// The fuel charge of a pen-down step.

#include "numbers/numeric_conversion.h"

namespace terrivox::game {

// Subtracts the step's cost from the side's fuel: 1 on black, 0 on the
// side's own colour, 1.5 on the opponent's, times the diagonal factor when
// `chargeDiagonal` is 1; nothing for any other colour under the step.
void ChargeFuel(int side);

}  // namespace terrivox::game
