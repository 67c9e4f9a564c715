// The game's field rules run on a plain grid of pixels, as a player runs
// them on its copy of the field: the paint check, the step cost and its
// connection rule, the territory count; and the rules of a turn a player
// runs on its copy of the game's variables: the edge tests, the fuel.

#include "game/field_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace terrivox::game {
namespace {

// A 320 x 200 grid drawn from rows of text at an origin: '#' the colour 2,
// 'r' colour 4, '.' black.
class Grid {
 public:
  Grid() : pixels_(320 * 200, 0) {}
  void Draw(int x, int y, const std::vector<std::string>& rows) {
    for (std::size_t j = 0; j < rows.size(); ++j) {
      for (std::size_t i = 0; i < rows[j].size(); ++i) {
        const char c = rows[j][i];
        Set(x + static_cast<int>(i), y + static_cast<int>(j), c == '#' ? 2 : c == 'r' ? 4 : 0);
      }
    }
  }
  void Set(int x, int y, int colour) { pixels_[static_cast<std::size_t>(y) * 320 + x] = colour; }
  float operator()(float x, float y) const {
    if (x < 0 || x >= 320 || y < 0 || y >= 200) return -1;
    return static_cast<float>(pixels_[static_cast<std::size_t>(y) * 320 + static_cast<std::size_t>(x)]);
  }

 private:
  std::vector<int> pixels_;
};

const std::vector<std::string> kClosedBox = {
    "#########", "#.......#", "#..r....#", "#.......#", "#.......#", "#########",
};

const std::vector<std::string> kOpenBox = {
    "#########", "#.......#", "#........", "#.......#", "#########",
};

const std::vector<std::string> kDiamond = {
    "....#....", "...#.#...", "..#...#..", ".#.....#.", "#.......#",
    ".#.....#.", "..#...#..", "...#.#...", "....#....",
};

TEST(FieldRules, PaintCheckOnAGrid) {
  struct Case {
    const char* name;
    const std::vector<std::string>* shape;
    int centreX, centreY;  // relative to the shape's origin at (100, 100)
    bool accepted;
    float turnCount;  // as the walk leaves it; ignored when the centre is refused at once
  } cases[] = {
      {"inside a closed box", &kClosedBox, 3, 3, true, 4},
      {"on the opponent's dot inside it", &kClosedBox, 3, 2, true, 4},
      {"above the box", &kClosedBox, 4, -3, false, -2},
      {"inside a box with a gap", &kOpenBox, 3, 2, false, 0},
      {"inside a diamond of diagonal steps", &kDiamond, 4, 4, true, 4},
      {"on the outline itself", &kClosedBox, 0, 3, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Grid grid;
    grid.Draw(100, 100, *c.shape);
    OutlineWalk walk;
    walk.walkSteps = 99;
    EXPECT_EQ(PaintAccepted(grid, 2, 100.0f + c.centreX, 100.0f + c.centreY, walk), c.accepted);
    if (c.accepted || c.turnCount != 0) {
      EXPECT_EQ(walk.turnCount, c.turnCount);
    }
    EXPECT_LT(walk.walkSteps, walk.walkStepLimit);
  }
}

TEST(FieldRules, WalkGivesUpAtItsStepLimit) {
  Grid grid;
  grid.Draw(100, 100, kClosedBox);
  OutlineWalk walk;
  walk.walkStepLimit = 5;
  EXPECT_FALSE(PaintAccepted(grid, 2, 103, 103, walk));
  EXPECT_EQ(walk.walkSteps, 5);
}

TEST(FieldRules, StepCostAndConnection) {
  struct Costs {
    float blackCost = 1, ownCost = 0, enemyCost = 1.5f;
  } costs;
  const float diagonal = 1.41421354f;
  struct Case {
    float under;
    bool joins;
    bool charged;
    float fuelAfter;  // from 10
  } cases[] = {
      {0, true, true, 9},
      {0, false, true, static_cast<float>(10 - static_cast<Extended>(diagonal))},
      {2, false, true, 10},
      {4, true, true, 8.5f},
      {4, false, true, static_cast<float>(10 - static_cast<Extended>(diagonal) * 1.5f)},
      {6, true, false, 10},
  };
  for (const Case& c : cases) {
    float factor = -1;
    ASSERT_EQ(StepCostFactor(c.under, 2, 4, costs, &factor), c.charged) << c.under;
    if (c.charged) {
      EXPECT_EQ(FuelAfterStep(10, factor, !c.joins, diagonal), c.fuelAfter) << c.under;
    }
  }
  // The connection rule looks at the four straight neighbours of the centre
  // (x + 3, y + 3) of the cursor block at (x, y).
  Grid grid;
  EXPECT_FALSE(JoinsStraight(grid, 50, 50, 2));
  grid.Set(52, 52, 2);  // diagonal neighbour
  EXPECT_FALSE(JoinsStraight(grid, 50, 50, 2));
  for (const auto& [x, y] : {std::pair{52, 53}, {54, 53}, {53, 52}, {53, 54}}) {
    Grid straight;
    straight.Set(x, y, 2);
    EXPECT_TRUE(JoinsStraight(straight, 50, 50, 2)) << x << "," << y;
  }
}

TEST(FieldRules, TerritoryCountsTheGridOnly) {
  Grid grid;
  grid.Set(10, 40, 2);
  grid.Set(310, 190, 2);
  grid.Set(14, 43, 4);
  grid.Set(11, 40, 2);  // off the grid
  grid.Set(18, 46, 6);  // nobody's
  float green = 0, red = 0;
  int passes = 0;
  CountSamplingPoints(grid, 0, 0, green, red, [&passes] { ++passes; });
  EXPECT_EQ(green, 2);
  EXPECT_EQ(red, 1);
  EXPECT_EQ(passes, 3876);
  EXPECT_EQ(TerritoryPercent(1000, 3876), 25.799793f);
  EXPECT_EQ(TerritoryFigure(25.799793f), 25.7f);
  EXPECT_EQ(TerritoryFigure(100), 100.0f);
}

// Each edge test at its boundary, from both sides; the right and bottom
// edges move with the field's offsets, the left and top ones do not.
TEST(FieldRules, EdgeTestsAtTheirBoundaries) {
  const EdgeVerdict pass{};
  const EdgeVerdict refused{true};
  struct Case {
    char key;
    float x, y;
    float offsetX, offsetY;
    EdgeVerdict verdict;
  } cases[] = {
      {'4', 2, 100, 0, 0, pass},
      {'4', 1, 100, 0, 0, refused},
      {'7', 1.5f, 100, 0, 0, refused},
      {'1', 1, 100, 0, 0, refused},
      {'L', 12, 100, 0, 0, pass},
      {'L', 11, 100, 0, 0, {true, EdgeAxis::X, 1}},
      {'l', 11, 100, 0, 0, {true, EdgeAxis::X, 1}},
      {'6', 311, 100, 0, 0, pass},
      {'6', 312, 100, 0, 0, refused},
      {'9', 312, 100, 0, 0, refused},
      {'3', 312, 100, 0, 0, refused},
      {'6', 312, 100, 5, 0, pass},
      {'R', 301, 100, 0, 0, pass},
      {'r', 302, 100, 0, 0, {true, EdgeAxis::X, 312}},
      {'R', 302, 100, 5, 0, pass},
      {'R', 307, 100, 5, 0, {true, EdgeAxis::X, 317}},
      {'8', 100, 32, 0, 0, pass},
      {'8', 100, 31, 0, 0, refused},
      {'9', 100, 31, 0, 0, refused},
      {'7', 100, 31, 0, 0, refused},
      {'U', 100, 45, 0, 0, pass},
      {'u', 100, 44, 0, 0, {true, EdgeAxis::Y, 31}},
      {'U', 100, 44, 0, 9, {true, EdgeAxis::Y, 31}},
      {'2', 100, 191, 0, 0, pass},
      {'2', 100, 192, 0, 0, refused},
      {'1', 100, 192, 0, 0, refused},
      {'3', 100, 192, 0, 0, refused},
      {'2', 100, 192, 0, 3, pass},
      {'D', 100, 180, 0, 0, pass},
      {'d', 100, 181, 0, 0, {true, EdgeAxis::Y, 192}},
      {'D', 100, 183, 0, 3, pass},
      {'D', 100, 184, 0, 3, {true, EdgeAxis::Y, 195}},
      // The order: a corner refuses the step before the quick move's jump.
      {'7', 1, 31, 0, 0, refused},
      {'L', 5, 40, 0, 0, {true, EdgeAxis::X, 1}},
      // Keys no edge test looks at, at the corner.
      {'5', 1, 31, 0, 0, pass},
      {'P', 1, 31, 0, 0, pass},
      {'\0', 1, 31, 0, 0, pass},
  };
  for (const Case& c : cases) {
    const EdgeVerdict v = EdgeTest(c.key, c.x, c.y, c.offsetX, c.offsetY);
    EXPECT_EQ(v, c.verdict) << "'" << c.key << "' at (" << c.x << ", " << c.y << ") with offsets " << c.offsetX
                            << ", " << c.offsetY << ": refused " << v.refused << ", jump "
                            << static_cast<int>(v.jumpAxis) << " to " << v.jumpTo;
  }
}

// The fuel of a turn: the share is stored in single before the floor, and
// the bonus comes at the turn counts 2 and 4 only.
TEST(FieldRules, TurnFuelAtItsBoundaries) {
  struct Rates {
    float fuelPerPercent = 2.5f;
    float baseFuel = 40;
  } rates;
  struct Case {
    float territory;
    float turnNumber;
    float fuel;
  } cases[] = {
      {0, 1, 40},
      {0, 2, 43},
      {0, 3, 40},
      {0, 4, 43},
      {0, 5, 40},
      {0.4f, 1, 41},
      {0.39999998f, 1, 40},
      {100, 1, 290},
      {100, 4, 293},
      // 2.8f is 2.79999995: the share 6.99999988 stored in single is 7.
      {2.8f, 1, 47},
      {2.8f, 2, 50},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TurnFuel(c.territory, c.turnNumber, rates), c.fuel)
        << "territory " << c.territory << ", turn count " << c.turnNumber;
  }
  EXPECT_EQ(TerritoryFuel(2.8f, rates), 47);
  EXPECT_EQ(TerritoryFuel(50, Rates{2, 10}), 110) << "the rates are the game's variables";
}

}  // namespace
}  // namespace terrivox::game
