/*
 * Plans the scripted player's turn as one square. PlanTurn wraps the turn in a Playout, raises a
 * lowered pen, asks ChooseSquare for an outline, draws it and paints its inside only when the
 * drawing succeeds, then ends the turn unless the playout already has. The keys the playout
 * recorded become the plan. ChooseSquare rebuilds the field sums for the own and enemy colours on
 * each call, so it reads the playout's current field.
 */
#include "opponent/reference_player.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace terrivox::opponent {

namespace {

bool HasTerritory(const Field& field, std::uint8_t own) {
  for (int y = kCentreMinY; y <= kCentreMaxY; ++y) {
    for (int x = kCentreMinX; x <= kCentreMaxX; ++x) {
      if (field.At(x, y) == own) return true;
    }
  }
  return false;
}

}  // namespace

bool ReferencePlayer::ChooseSquare(Playout& playout, Outline* chosen) {
  const Turn& turn = playout.turn();
  sums_.Build(playout.field(), turn.own, turn.enemy);
  const bool hasTerritory = HasTerritory(playout.field(), turn.own);
  const double fuel = playout.fuel();
  // Fuel 12.7 allows sides up to 13, and no side may exceed the height of the centre range.
  const int largest = std::min(kCentreMaxY - kCentreMinY + 1, static_cast<int>(fuel) + 1);
  std::vector<Outline> found;
  for (int side = largest; side >= 3; --side) {
    found.clear();
    // Corners advance in steps of 2, so only every other position is tried.
    for (int y0 = kCentreMinY; y0 + side - 1 <= kCentreMaxY; y0 += 2) {
      for (int x0 = kCentreMinX; x0 + side - 1 <= kCentreMaxX; x0 += 2) {
        const Outline o{x0, y0, x0 + side - 1, y0 + side - 1};
        const int missing = sums_.Missing(o);
        const int border = 4 * side - 4;
        // Skips an outline with nothing missing and, once the side holds territory, one missing
        // its whole border (8 pixels for side 3).
        if (missing == 0 || (hasTerritory && missing == border)) continue;
        const double cost = sums_.Cost(o) + (missing == border ? 0.5 : 0);
        if (cost >= fuel || sums_.Value(o) <= 0) continue;
        found.push_back(o);
      }
    }
    if (found.empty()) continue;
    if (!hasTerritory) {
      // The first square: the one nearest the cursor.
      const int cx = playout.centreX(), cy = playout.centreY();
      *chosen = *std::min_element(found.begin(), found.end(), [cx, cy](const Outline& a, const Outline& b) {
        return std::abs(a.x0 + a.x1 - 2 * cx) + std::abs(a.y0 + a.y1 - 2 * cy) <
               std::abs(b.x0 + b.x1 - 2 * cx) + std::abs(b.y0 + b.y1 - 2 * cy);
      });
    } else {
      *chosen = found[std::uniform_int_distribution<std::size_t>(0, found.size() - 1)(random_)];
    }
    return true;
  }
  return false;
}

Plan ReferencePlayer::PlanTurn(Turn& turn) {
  Playout playout(turn);
  if (turn.penDown) playout.Press(' ');
  Outline square;
  if (ChooseSquare(playout, &square) && DrawOutline(playout, square)) PaintInside(playout, square);
  if (!playout.over()) playout.EndTurn();
  return playout.TakePlan();
}

}  // namespace terrivox::opponent
