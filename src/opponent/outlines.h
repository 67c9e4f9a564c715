#pragma once
// Rectangular outlines on the field: what one costs to draw and what its
// paint would win, from sums over the field, and how to draw and paint it
// in a playout.

#include <cstdint>
#include <vector>

#include "opponent/playout.h"
#include "opponent/turn.h"

namespace terrivox::opponent {

// A rectangle of centre positions (corners included); its border is the
// outline the pen draws, every pixel of it of the side's colour once done.
struct Outline {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool operator==(const Outline&) const = default;
  int width() const { return x1 - x0 + 1; }
  int height() const { return y1 - y0 + 1; }
  // Within the centres' reach, with an inside.
  bool Valid() const {
    return x0 >= kCentreMinX && x1 <= kCentreMaxX && y0 >= kCentreMinY && y1 <= kCentreMaxY && x1 - x0 >= 2 &&
           y1 - y0 >= 2;
  }
};

// The sampling grid of the territory count.
inline bool IsSamplingPoint(int x, int y) {
  return x >= 10 && x <= 310 && (x - 10) % 4 == 0 && y >= 40 && y <= 190 && (y - 40) % 3 == 0;
}
constexpr int kSamplingPoints = 3876;

// Prefix sums over a field for one side: outline costs and values in
// constant time.
class FieldSums {
 public:
  // A border pixel the pen cannot make the side's (any colour but black,
  // the side's and the opponent's) costs this much.
  static constexpr float kBlocked = 10000;

  void Build(const Field& field, std::uint8_t own, std::uint8_t enemy);

  // The fuel the missing border pixels cost at the straight rate: 1 on
  // black, 1.5 on the opponent's colour.
  float Cost(const Outline& outline) const;
  // How many border pixels are not yet of the side's colour.
  int Missing(const Outline& outline) const;
  // What painting the closed rectangle wins, in sampling points: 1 for
  // each black one, 2 for each of the opponent's (it changes hands).
  int Value(const Outline& outline) const;
  // Sampling points of the opponent's colour in the closed rectangle.
  int Enemy(const Outline& outline) const;

  // The sums themselves, for loops over many outlines: a row's costs and
  // missing pixels before x (index x), a column's before y, and the value
  // of the rectangle (0, 0) to (x - 1, y - 1) at index x of row y.
  const float* RowCosts(int y) const { return &rowCost_[static_cast<std::size_t>(y) * (kPageWidth + 1)]; }
  const std::int32_t* RowMissing(int y) const {
    return &rowMissing_[static_cast<std::size_t>(y) * (kPageWidth + 1)];
  }
  const float* ColumnCosts(int x) const { return &columnCost_[static_cast<std::size_t>(x) * (kPageHeight + 1)]; }
  const std::int32_t* ColumnMissing(int x) const {
    return &columnMissing_[static_cast<std::size_t>(x) * (kPageHeight + 1)];
  }
  const std::int32_t* Values(int y) const { return &value_[static_cast<std::size_t>(y) * (kPageWidth + 1)]; }

 private:
  float RowCost(int y, int x0, int x1) const;
  float ColumnCost(int x, int y0, int y1) const;
  int RowMissing(int y, int x0, int x1) const;
  int ColumnMissing(int x, int y0, int y1) const;
  int Area(const std::vector<std::int32_t>& sums, const Outline& outline) const;

  // rowCost_[y * (W + 1) + x]: the cost of pixels 0 to x - 1 of row y.
  std::vector<float> rowCost_, columnCost_;
  std::vector<std::int32_t> rowMissing_, columnMissing_;
  // value_[(y) * (W + 1) + x]: the value of the rectangle (0, 0) to (x - 1, y - 1).
  std::vector<std::int32_t> value_, enemy_;
};

// The border's pixels in order around the rectangle, clockwise from the
// top-left corner.
std::vector<std::pair<int, int>> BorderPixels(const Outline& outline);

// Draws the border's missing pixels, the gap nearest the centre first,
// each from the side's pixel at one of its ends. True when the border is
// closed and the turn goes on; false when the fuel ran out first.
bool DrawOutline(Playout& playout, const Outline& outline);

// Paints each part of the rectangle's inside that holds a sampling point
// not yet the side's, from a place where the game's paint check accepts.
// Answers the pixels filled.
int PaintInside(Playout& playout, const Outline& outline);

}  // namespace terrivox::opponent
