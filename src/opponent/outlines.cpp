/*
 * Scores rectangular outlines for one side and carries them out in a playout. FieldSums::Build
 * turns the field into per-row and per-column prefix sums of border cost and missing pixels, plus
 * two summed-area tables over the sampling points. With these, the Cost, Missing, Value and Enemy
 * of any rectangle take a handful of lookups. DrawOutline then draws the border's missing pixels
 * with the playout's pen, and PaintInside paints each enclosed part that holds a sampling point.
 * Both change the playout's field, so sums built before them describe the field as it was.
 */
#include "opponent/outlines.h"

#include <algorithm>
#include <cstdlib>

#include "game/field_rules.h"

namespace terrivox::opponent {

namespace {

constexpr int W = kPageWidth;
constexpr int H = kPageHeight;

// The fuel weight of one border pixel. The side's own pixels need no drawing, black costs 1 and
// the opponent's colour 1.5. Any other colour gets kBlocked, so a border crossing it costs at
// least 10000.
float PixelCost(std::uint8_t colour, std::uint8_t own, std::uint8_t enemy) {
  if (colour == own) return 0;
  if (colour == kBlack) return 1;
  if (colour == enemy) return 1.5f;
  return FieldSums::kBlocked;
}

// Chebyshev distance: the count of one-pixel moves, diagonals included, between two points. For
// example, (0, 0) to (3, 5) is 5.
int Distance(int x0, int y0, int x1, int y1) { return std::max(std::abs(x1 - x0), std::abs(y1 - y0)); }

}  // namespace

// Each row and column sum has one more slot than its line, so slot 0 is the empty prefix. For
// example, row costs 0, 1, 1.5 give slots 0, 0, 1, 2.5, and the range 1..2 is 2.5 - 0 = 2.5. The
// 2D tables get an extra leading row and column of zeros for the same reason.
void FieldSums::Build(const Field& field, std::uint8_t own, std::uint8_t enemy) {
  // assign refills every slot with zero. A rebuild for another side or field therefore starts
  // clean, and the leading slots, which the loop never writes, stay zero.
  rowCost_.assign(static_cast<std::size_t>(H) * (W + 1), 0);
  rowMissing_.assign(static_cast<std::size_t>(H) * (W + 1), 0);
  columnCost_.assign(static_cast<std::size_t>(W) * (H + 1), 0);
  columnMissing_.assign(static_cast<std::size_t>(W) * (H + 1), 0);
  value_.assign(static_cast<std::size_t>(H + 1) * (W + 1), 0);
  enemy_.assign(static_cast<std::size_t>(H + 1) * (W + 1), 0);
  for (int y = 0; y < H; ++y) {
    std::int32_t rowValue = 0, rowEnemy = 0;
    for (int x = 0; x < W; ++x) {
      const std::uint8_t colour = field.At(x, y);
      const float cost = PixelCost(colour, own, enemy);
      // Missing counts every pixel not yet the side's, whatever it costs, so blocked pixels count
      // too.
      const int missing = colour == own ? 0 : 1;
      const std::size_t r = static_cast<std::size_t>(y) * (W + 1) + x;
      rowCost_[r + 1] = rowCost_[r] + cost;
      rowMissing_[r + 1] = rowMissing_[r] + missing;
      const std::size_t c = static_cast<std::size_t>(x) * (H + 1) + y;
      columnCost_[c + 1] = columnCost_[c] + cost;
      columnMissing_[c + 1] = columnMissing_[c] + missing;
      // Only sampling points add value: black ones 1, the opponent's 2, and the opponent's also
      // count in rowEnemy. Both totals run along the row up to x.
      if (IsSamplingPoint(x, y)) {
        if (colour == kBlack) rowValue += 1;
        if (colour == enemy) rowValue += 2, rowEnemy += 1;
      }
      // The rectangle (0, 0)..(x, y) is the one above it plus row y's running total up to x, which
      // builds the summed-area table one pixel at a time.
      const std::size_t v = static_cast<std::size_t>(y + 1) * (W + 1) + x + 1;
      value_[v] = value_[v - (W + 1)] + rowValue;
      enemy_[v] = enemy_[v - (W + 1)] + rowEnemy;
    }
  }
}

// Inclusive range x0..x1 of row y: the prefix after x1 minus the prefix before x0.
float FieldSums::RowCost(int y, int x0, int x1) const {
  const std::size_t r = static_cast<std::size_t>(y) * (W + 1);
  return rowCost_[r + x1 + 1] - rowCost_[r + x0];
}

float FieldSums::ColumnCost(int x, int y0, int y1) const {
  // An empty range costs nothing. With y1 < y0 - 1 the subtraction would otherwise come out
  // negative.
  if (y1 < y0) return 0;
  const std::size_t c = static_cast<std::size_t>(x) * (H + 1);
  return columnCost_[c + y1 + 1] - columnCost_[c + y0];
}

int FieldSums::RowMissing(int y, int x0, int x1) const {
  const std::size_t r = static_cast<std::size_t>(y) * (W + 1);
  return rowMissing_[r + x1 + 1] - rowMissing_[r + x0];
}

int FieldSums::ColumnMissing(int x, int y0, int y1) const {
  if (y1 < y0) return 0;
  const std::size_t c = static_cast<std::size_t>(x) * (H + 1);
  return columnMissing_[c + y1 + 1] - columnMissing_[c + y0];
}

// Top and bottom rows are taken whole and the two sides without their end pixels, so each corner
// counts once. For example, a 3 by 3 outline sums 3 + 3 + 1 + 1 = 8 pixels.
float FieldSums::Cost(const Outline& o) const {
  return RowCost(o.y0, o.x0, o.x1) + RowCost(o.y1, o.x0, o.x1) + ColumnCost(o.x0, o.y0 + 1, o.y1 - 1) +
         ColumnCost(o.x1, o.y0 + 1, o.y1 - 1);
}

int FieldSums::Missing(const Outline& o) const {
  return RowMissing(o.y0, o.x0, o.x1) + RowMissing(o.y1, o.x0, o.x1) + ColumnMissing(o.x0, o.y0 + 1, o.y1 - 1) +
         ColumnMissing(o.x1, o.y0 + 1, o.y1 - 1);
}

// Inclusion-exclusion over the closed rectangle x0..x1, y0..y1. Take the slot past its
// bottom-right corner, subtract the blocks left of x0 and above y0, then add back the top-left
// block that was subtracted twice.
int FieldSums::Area(const std::vector<std::int32_t>& sums, const Outline& o) const {
  const auto at = [&sums](int x, int y) { return sums[static_cast<std::size_t>(y) * (W + 1) + x]; };
  return at(o.x1 + 1, o.y1 + 1) - at(o.x0, o.y1 + 1) - at(o.x1 + 1, o.y0) + at(o.x0, o.y0);
}

int FieldSums::Value(const Outline& o) const { return Area(value_, o); }
int FieldSums::Enemy(const Outline& o) const { return Area(enemy_, o); }

// The loop bounds keep corners from repeating, giving w + (h - 1) + (w - 1) + (h - 2) = 2w + 2h -
// 4 pixels, e.g. 8 for 3 by 3. The last pixel sits just below the top-left corner, so stepping on
// from it returns to index 0.
std::vector<std::pair<int, int>> BorderPixels(const Outline& o) {
  std::vector<std::pair<int, int>> border;
  border.reserve(static_cast<std::size_t>(2 * (o.width() + o.height())));
  for (int x = o.x0; x <= o.x1; ++x) border.emplace_back(x, o.y0);
  for (int y = o.y0 + 1; y <= o.y1; ++y) border.emplace_back(o.x1, y);
  for (int x = o.x1 - 1; x >= o.x0; --x) border.emplace_back(x, o.y1);
  for (int y = o.y1 - 1; y > o.y0; --y) border.emplace_back(o.x0, y);
  return border;
}

// Indexes are taken modulo n in both directions, so a gap may run past the end of the list and its
// neighbours at first - 1 and last + 1 always exist.
bool DrawOutline(Playout& playout, const Outline& outline) {
  const auto border = BorderPixels(outline);
  const int n = static_cast<int>(border.size());
  const std::uint8_t own = playout.turn().own;
  auto isOwn = [&](int i) {
    const auto& p = border[static_cast<std::size_t>(((i % n) + n) % n)];
    return playout.field().At(p.first, p.second) == own;
  };
  auto at = [&](int i) { return border[static_cast<std::size_t>(((i % n) + n) % n)]; };
  int firstOwn = -1;
  for (int i = 0; i < n; ++i) {
    if (isOwn(i)) {
      firstOwn = i;
      break;
    }
  }
  if (firstOwn < 0) {
    // Nothing of it yet: round the whole border from its pixel nearest
    // the centre, back onto that pixel.
    int start = 0;
    for (int i = 1; i < n; ++i) {
      if (Distance(playout.centreX(), playout.centreY(), at(i).first, at(i).second) <
          Distance(playout.centreX(), playout.centreY(), at(start).first, at(start).second)) {
        start = i;
      }
    }
    // MoveTo travels with the pen up, so the start pixel is drawn only by the last step. Index n
    // wraps to start, and that step closes the loop.
    if (!playout.MoveTo(at(start).first, at(start).second)) return false;
    for (int i = 1; i <= n; ++i) {
      if (!playout.StepTo(at(start + i).first, at(start + i).second)) return false;
    }
    return true;
  }
  // The gaps: runs of missing pixels between pixels of the side's colour.
  struct Gap {
    int first, last;  // indexes along the border, first <= last (may pass n)
  };
  std::vector<Gap> gaps;
  // The scan runs from just after firstOwn to just before it comes round again, so every gap has a
  // side's pixel at both ends. For example, with n = 8 and own pixels only at 2 and 5, the gaps
  // are {3, 4} and {6, 9}, where 9 wraps to 1.
  for (int i = firstOwn + 1; i < firstOwn + n; ++i) {
    if (isOwn(i)) continue;
    int j = i;
    while (j + 1 < firstOwn + n && !isOwn(j + 1)) ++j;
    gaps.push_back({i, j});
    i = j;
  }
  // Greedy order: after each gap the centre sits at its far end, and the next gap is measured from
  // there. Only a strictly smaller distance replaces the choice, so ties keep the earlier gap and
  // its front end.
  while (!gaps.empty()) {
    // The nearest end of any gap, entered from the side's pixel beside it.
    std::size_t best = 0;
    bool forward = true;
    int bestDistance = 1 << 30;
    for (std::size_t g = 0; g < gaps.size(); ++g) {
      const auto before = at(gaps[g].first - 1);
      const auto after = at(gaps[g].last + 1);
      const int dBefore = Distance(playout.centreX(), playout.centreY(), before.first, before.second);
      const int dAfter = Distance(playout.centreX(), playout.centreY(), after.first, after.second);
      if (dBefore < bestDistance) bestDistance = dBefore, best = g, forward = true;
      if (dAfter < bestDistance) bestDistance = dAfter, best = g, forward = false;
    }
    const Gap gap = gaps[best];
    gaps.erase(gaps.begin() + static_cast<std::ptrdiff_t>(best));
    const auto entry = forward ? at(gap.first - 1) : at(gap.last + 1);
    // The entry is a side's pixel reached with the pen up. The first StepTo lowers the pen, and
    // each step draws one gap pixel, walking forward or backward along the border.
    if (!playout.MoveTo(entry.first, entry.second)) return false;
    for (int k = 0; k <= gap.last - gap.first; ++k) {
      const auto p = forward ? at(gap.first + k) : at(gap.last - k);
      if (!playout.StepTo(p.first, p.second)) return false;
    }
  }
  // Every failed step has already returned false, so this reports only whether the turn still goes
  // on; it also covers a border that had no gaps.
  return !playout.over();
}

// Works on the rectangle strictly inside the border. Parts are 4-connected groups of pixels not
// yet the side's, found breadth-first, with part itself used as the queue.
int PaintInside(Playout& playout, const Outline& outline) {
  const std::uint8_t own = playout.turn().own;
  Field& field = playout.field();
  const int x0 = outline.x0 + 1, x1 = outline.x1 - 1, y0 = outline.y0 + 1, y1 = outline.y1 - 1;
  // A rectangle whose inside is empty (fewer than three pixels across or down) paints nothing.
  if (x1 < x0 || y1 < y0) return 0;
  const int w = x1 - x0 + 1;
  std::vector<std::uint8_t> seen(static_cast<std::size_t>(w) * (y1 - y0 + 1), 0);
  auto seenAt = [&](int x, int y) -> std::uint8_t& {
    return seen[static_cast<std::size_t>(y - y0) * w + (x - x0)];
  };
  std::vector<std::pair<int, int>> part;
  int filled = 0;
  for (int sy = y0; sy <= y1; ++sy) {
    for (int sx = x0; sx <= x1; ++sx) {
      if (seenAt(sx, sy) || field.At(sx, sy) == own) continue;
      // One part of the inside: its pixels, and whether it holds a
      // sampling point worth having.
      part.clear();
      part.emplace_back(sx, sy);
      seenAt(sx, sy) = 1;
      bool worth = false;
      for (std::size_t k = 0; k < part.size(); ++k) {
        const auto [px, py] = part[k];
        if (IsSamplingPoint(px, py)) worth = true;
        const int around[4][2] = {{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}};
        for (const auto& nb : around) {
          if (nb[0] < x0 || nb[0] > x1 || nb[1] < y0 || nb[1] > y1) continue;
          if (seenAt(nb[0], nb[1]) || field.At(nb[0], nb[1]) == own) continue;
          seenAt(nb[0], nb[1]) = 1;
          part.emplace_back(nb[0], nb[1]);
        }
      }
      // A part without a sampling point adds nothing to Value, so it is left alone. Once the turn
      // is over, no more keys can be pressed.
      if (!worth || playout.over()) continue;
      if (field.At(sx, sy) == own) continue;  // filled with an earlier part
      // Places to try: the part's pixels nearest the centre, then a spread.
      const int cx = playout.centreX(), cy = playout.centreY();
      std::vector<std::pair<int, int>> tries;
      // A part of 100 pixels gives its 6 nearest, then every tenth from index 6 (6, 16, ..., 96),
      // for 16 tries. A part of 4 gives all 4 and no spread. Only the first six are ordered, so
      // the spread takes the rest in whatever order partial_sort left them.
      const std::size_t nearest = std::min<std::size_t>(6, part.size());
      std::partial_sort(part.begin(), part.begin() + static_cast<std::ptrdiff_t>(nearest), part.end(),
                        [cx, cy](const auto& a, const auto& b) {
                          return Distance(cx, cy, a.first, a.second) < Distance(cx, cy, b.first, b.second);
                        });
      tries.assign(part.begin(), part.begin() + static_cast<std::ptrdiff_t>(nearest));
      const std::size_t stride = std::max<std::size_t>(1, part.size() / 10);
      for (std::size_t k = nearest; k < part.size(); k += stride) tries.push_back(part[k]);
      for (const auto& [tx, ty] : tries) {
        game::OutlineWalk walk;
        walk.walkStepLimit = playout.turn().costs.walkStepLimit;
        // The game's paint check is run at the try before moving there, so no walk is spent on a
        // refused place. The first accepted try is used; a part with none accepted stays
        // unpainted.
        if (!game::PaintAccepted(field, own, static_cast<float>(tx), static_cast<float>(ty), walk)) continue;
        // A move the cursor cannot finish, or one that ends the turn, stops the painting with what
        // has been filled so far.
        if (!playout.MoveTo(tx, ty)) return filled;
        playout.Paint();
        filled += playout.lastFill();
        break;
      }
    }
  }
  return filled;
}

}  // namespace terrivox::opponent
