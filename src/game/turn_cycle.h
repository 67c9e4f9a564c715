#pragma once
// The pieces of a turn that tests reach directly.

namespace terrivox::game {

// The fuel a side receives at the start of its turn, by the side's
// territory and the turn number (the second mover's bonus in turns 2 and 4).
float TurnFuel(int side);

// The side's fuel figure on its panel row: seven spaces from column 17, then
// the figure from column 18.
void ShowFuelFigure(int side);
// The side's territory figure, truncated to one decimal, from column 34.
void ShowTerritoryFigure(int side);

}  // namespace terrivox::game
