#include "opponent/computer_player.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "game/field_rules.h"

namespace terrivox::opponent {

namespace {

constexpr int kGridStep = 8;
constexpr std::size_t kMostWalls = 16;

// The sides looked at first: every eighth centre position and the ends,
// and the walls of the side's colour (lines and the edges of its
// territory), where a side costs nothing. `ownAt(p, q)` says whether the
// pixel at position p along this axis and q across it is the side's.
template <class OwnAt>
std::vector<int> SidePositions(int low, int high, int acrossLow, int acrossHigh, OwnAt ownAt) {
  std::vector<int> counts(static_cast<std::size_t>(high - low + 3), 0);
  for (int p = low - 1; p <= high + 1; ++p) {
    int count = 0;
    for (int q = acrossLow; q <= acrossHigh; ++q) count += ownAt(p, q) ? 1 : 0;
    counts[static_cast<std::size_t>(p - low + 1)] = count;
  }
  // A wall: a long run of the colour beside far less of it.
  std::vector<std::pair<int, int>> walls;  // strength, position
  for (int p = low; p <= high; ++p) {
    const int c = counts[static_cast<std::size_t>(p - low + 1)];
    const int before = counts[static_cast<std::size_t>(p - low)];
    const int after = counts[static_cast<std::size_t>(p - low + 2)];
    if (c >= 10 && (2 * before < c || 2 * after < c)) walls.emplace_back(c - std::min(before, after), p);
  }
  std::sort(walls.begin(), walls.end(), std::greater<>());
  if (walls.size() > kMostWalls) walls.resize(kMostWalls);
  std::vector<int> positions;
  for (int p = low; p < high; p += kGridStep) positions.push_back(p);
  positions.push_back(high);
  for (const auto& wall : walls) positions.push_back(wall.second);
  std::sort(positions.begin(), positions.end());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  return positions;
}

// The fuel of the side's next turn at its present territory (without the
// second mover's bonus of the early turns).
double NextTurnFuel(const Turn& turn) {
  return static_cast<double>(game::TerritoryFuel(turn.territory, turn.costs));
}

struct Candidate {
  Outline outline;
  double worth = -1;
};

constexpr int kKeptCandidates = 8;
constexpr int kMostOutlinesPerTurn = 12;

}  // namespace

ComputerPlayer::ComputerPlayer(ComputerSettings settings) : settings_(settings), random_(settings.seed) {}

double ComputerPlayer::Worth(const Outline& o, double fuel, double nextFuel) const {
  const int value = sums_.Value(o);
  if (value <= 0) return -1;
  double cost = sums_.Cost(o);
  if (cost >= FieldSums::kBlocked) return -1;
  const int missing = sums_.Missing(o);
  const int border = 2 * (o.width() + o.height()) - 4;
  // A border begun away from the side's colour pays its first step at the
  // diagonal rate.
  if (missing == border) cost += 0.5;
  int turns = 1;
  if (cost >= fuel) turns = 1 + static_cast<int>(std::ceil((cost - fuel) / nextFuel));
  if (turns > settings_.mostTurns) return -1;
  return value * std::pow(settings_.turnDiscount, turns - 1) / turns;
}

bool ComputerPlayer::ChooseOutline(Playout& playout, Outline* chosen) {
  const Turn& turn = playout.turn();
  sums_.Build(playout.field(), turn.own, turn.enemy);
  const double fuel = playout.fuel();
  const double nextFuel = NextTurnFuel(turn);
  const Field& field = playout.field();
  const std::uint8_t own = turn.own;
  const std::vector<int> xs = SidePositions(kCentreMinX, kCentreMaxX, kCentreMinY, kCentreMaxY,
                                            [&](int x, int y) { return field.At(x, y) == own; });
  const std::vector<int> ys = SidePositions(kCentreMinY, kCentreMaxY, kCentreMinX, kCentreMaxX,
                                            [&](int y, int x) { return field.At(x, y) == own; });
  auto refused = [this](const Outline& o) { return Refused(o); };

  // The best few on the coarse grid; a worth never exceeds the value, so
  // an outline of less value than the weakest kept one is passed over.
  std::array<Candidate, kKeptCandidates> kept{};
  double weakest = -1;
  auto keep = [&kept, &weakest](const Outline& o, double worth) {
    auto byWorth = [](const Candidate& p, const Candidate& q) { return p.worth < q.worth; };
    *std::min_element(kept.begin(), kept.end(), byWorth) = {o, worth};
    weakest = std::min_element(kept.begin(), kept.end(), byWorth)->worth;
  };
  std::vector<double> worthOfTurns(static_cast<std::size_t>(settings_.mostTurns) + 1, 0);
  for (int turns = 1; turns <= settings_.mostTurns; ++turns) {
    worthOfTurns[static_cast<std::size_t>(turns)] = std::pow(settings_.turnDiscount, turns - 1) / turns;
  }
  const std::size_t n = xs.size();
  std::vector<float> sideCost(n);
  std::vector<std::int32_t> sideMissing(n), valueBefore(n), valueThrough(n);
  for (std::size_t a = 0; a < ys.size(); ++a) {
    for (std::size_t b = a + 1; b < ys.size(); ++b) {
      const int y0 = ys[a], y1 = ys[b];
      // Per corner column: the side's cost and missing pixels between the
      // two rows, and the value left of it and up to it.
      const std::int32_t* valuesTop = sums_.Values(y0);
      const std::int32_t* valuesBottom = sums_.Values(y1 + 1);
      for (std::size_t i = 0; i < n; ++i) {
        const float* column = sums_.ColumnCosts(xs[i]);
        const std::int32_t* columnMissing = sums_.ColumnMissing(xs[i]);
        sideCost[i] = column[y1] - column[y0 + 1];
        sideMissing[i] = columnMissing[y1] - columnMissing[y0 + 1];
        valueBefore[i] = valuesBottom[xs[i]] - valuesTop[xs[i]];
        valueThrough[i] = valuesBottom[xs[i] + 1] - valuesTop[xs[i] + 1];
      }
      const float* top = sums_.RowCosts(y0);
      const float* bottom = sums_.RowCosts(y1);
      const std::int32_t* topMissing = sums_.RowMissing(y0);
      const std::int32_t* bottomMissing = sums_.RowMissing(y1);
      for (std::size_t c = 0; c < n; ++c) {
        const int x0 = xs[c];
        for (std::size_t d = c + 1; d < n; ++d) {
          const int value = valueThrough[d] - valueBefore[c];
          if (value <= weakest) continue;
          const int x1 = xs[d];
          double cost = top[x1 + 1] - top[x0] + bottom[x1 + 1] - bottom[x0] + sideCost[c] + sideCost[d];
          if (cost >= FieldSums::kBlocked) continue;
          const int missing = topMissing[x1 + 1] - topMissing[x0] + bottomMissing[x1 + 1] - bottomMissing[x0] +
                              sideMissing[c] + sideMissing[d];
          if (missing == 2 * (x1 - x0 + y1 - y0)) cost += 0.5;
          int turns = 1;
          if (cost >= fuel) turns = 1 + static_cast<int>(std::ceil((cost - fuel) / nextFuel));
          if (turns > settings_.mostTurns) continue;
          const double worth = value * worthOfTurns[static_cast<std::size_t>(turns)];
          const Outline o{x0, y0, x1, y1};
          if (worth > weakest && !refused(o)) keep(o, worth);
        }
      }
    }
  }

  // Each kept one fitted to the pixel, one side at a time.
  Candidate best;
  std::uniform_real_distribution<double> nudge(1.0, 1.04);
  for (Candidate& candidate : kept) {
    if (candidate.worth <= 0) continue;
    for (int round = 0; round < 3; ++round) {
      bool better = false;
      for (int side = 0; side < 4; ++side) {
        for (int step = -kGridStep; step <= kGridStep; ++step) {
          if (step == 0) continue;
          Outline o = candidate.outline;
          int* edge = side == 0 ? &o.x0 : side == 1 ? &o.y0 : side == 2 ? &o.x1 : &o.y1;
          *edge += step;
          if (!o.Valid() || refused(o)) continue;
          const double worth = Worth(o, fuel, nextFuel);
          if (worth > candidate.worth) candidate = {o, worth}, better = true;
        }
      }
      if (!better) break;
    }
    const double worth = candidate.worth * nudge(random_);
    if (worth > best.worth) best = {candidate.outline, worth};
  }
  if (best.worth <= 0) return false;
  *chosen = best.outline;
  return true;
}

bool ComputerPlayer::Refused(const Outline& o) const {
  if (std::find(refused_.begin(), refused_.end(), o) != refused_.end()) return true;
  for (const Ban& ban : banned_) {
    const Outline& b = ban.outline;
    if (std::abs(o.x0 - b.x0) + std::abs(o.y0 - b.y0) + std::abs(o.x1 - b.x1) + std::abs(o.y1 - b.y1) <= 16) {
      return true;
    }
  }
  return false;
}

void ComputerPlayer::CheckUnfinished(const Turn& turn) {
  std::erase_if(banned_, [&turn](const Ban& ban) { return ban.untilTurn <= turn.turnNumber; });
  if (!unfinished_) return;
  sums_.Build(turn.field, turn.own, turn.enemy);
  // More than a few pixels undone: the opponent works there.
  if (sums_.Cost(unfinished_->outline) > unfinished_->cost + 3) {
    banned_.push_back({unfinished_->outline, turn.turnNumber + settings_.banTurns});
  }
  unfinished_.reset();
}

Plan ComputerPlayer::PlanTurn(Turn& turn) {
  // The field changes; an outline refused long ago may be worth a try again.
  if (refused_.size() > 64) refused_.clear();
  if (turn.turnNumber != turnNumber_) CheckUnfinished(turn);
  turnNumber_ = turn.turnNumber;
  Playout playout(turn);
  if (turn.penDown) playout.Press(' ');
  for (int round = 0; round < kMostOutlinesPerTurn && !playout.over(); ++round) {
    Outline outline;
    if (!ChooseOutline(playout, &outline)) break;
    const bool closed = DrawOutline(playout, outline);
    if (!closed) {
      sums_.Build(playout.field(), turn.own, turn.enemy);
      unfinished_ = Unfinished{outline, sums_.Cost(outline)};
      break;
    }
    if (PaintInside(playout, outline) == 0) refused_.push_back(outline);
  }
  if (!playout.over()) playout.EndTurn();
  return playout.TakePlan();
}

}  // namespace terrivox::opponent
