// The keys of a turn: the edge tests in their order and the quick-move
// jumps, pen up and pen down; the keys that do nothing; the pen key.

#include <gtest/gtest.h>

#include <vector>

#include "display/key_codes.h"
#include "game/game_driver.h"
#include "game/game_state.h"

namespace terrivox::game_test {
namespace {

using game::Game;
using game::kGreen;
using game::kRed;

struct EdgeCase {
  bool penDown;
  float x, y;
  char key;
  float toX, toY;
  bool refused;  // EdgeTone
};

// The cursor block's range is x 1 to 312 and y 31 to 192; a refused quick
// move jumps to the edge, with the pen down too, without drawing.
constexpr EdgeCase kEdgeCases[] = {
    {false, 2, 100, '4', 1, 100, false},     {false, 1, 100, '4', 1, 100, true},
    {false, 1, 100, '7', 1, 100, true},      {false, 1, 100, '1', 1, 100, true},
    {false, 5, 31, '7', 5, 31, true},        {false, 11, 100, 'L', 1, 100, true},
    {false, 12, 100, 'l', 2, 100, false},    {false, 302, 100, 'R', 312, 100, true},
    {false, 301, 100, 'r', 311, 100, false}, {false, 311, 100, '6', 312, 100, false},
    {false, 312, 100, '6', 312, 100, true},  {false, 312, 100, '9', 312, 100, true},
    {false, 312, 100, '3', 312, 100, true},  {false, 100, 44, 'U', 100, 31, true},
    {false, 100, 45, 'u', 100, 35, false},   {false, 100, 32, '8', 100, 31, false},
    {false, 100, 31, '8', 100, 31, true},    {false, 100, 31, '9', 100, 31, true},
    {false, 100, 181, 'D', 100, 192, true},  {false, 100, 180, 'd', 100, 190, false},
    {false, 100, 192, '2', 100, 192, true},  {false, 100, 192, '1', 100, 192, true},
    {false, 100, 192, '3', 100, 192, true},  {false, 100, 100, '9', 101, 99, false},
    {false, 100, 100, '1', 99, 101, false},  {true, 50, 100, 'L', 50, 100, false},
    {true, 8, 100, 'L', 1, 100, true},       {true, 305, 100, 'R', 312, 100, true},
    {true, 100, 40, 'U', 100, 31, true},     {true, 100, 185, 'D', 100, 192, true},
    {true, 1, 100, '4', 1, 100, true},       {true, 100, 31, '7', 100, 31, true},
};

TEST(GameKeyLoop, EdgeTestsAndJumps) {
  for (const EdgeCase& c : kEdgeCases) {
    SCOPED_TRACE(::testing::Message() << (c.penDown ? "pen down " : "pen up ") << "'" << c.key << "' at (" << c.x
                                      << ", " << c.y << ")");
    GameDriver driver;
    ASSERT_EQ(driver.StartBattle(kGreen), Halt::AwaitingKey);
    PlaceCursor(kGreen, c.x, c.y);
    if (c.penDown) {
      ASSERT_EQ(driver.Type(" "), Halt::AwaitingKey);
    }
    driver.TakeTones();
    ASSERT_EQ(driver.Type(std::string(1, c.key)), Halt::AwaitingKey);
    const game::SideState& green = Game().sides[kGreen];
    EXPECT_EQ(green.cursorX, c.toX);
    EXPECT_EQ(green.cursorY, c.toY);
    EXPECT_EQ(driver.TakeTones(), c.refused ? std::vector<RecordedTone>{kEdgeTone} : std::vector<RecordedTone>{});
    EXPECT_EQ(PatternAt(static_cast<int>(c.toX), static_cast<int>(c.toY), 7, 7, 6), kCrossShape);
    // Nothing drawn and no fuel used: the moves and jumps here cost nothing.
    EXPECT_EQ(CountColour(1, 31, 318, 198, 2), 0);
    EXPECT_EQ(CountColour(1, 31, 318, 198, 6), 20) << "one cursor";
    EXPECT_EQ(green.fuel, 40);
  }
}

// Keys that mean nothing in the state they come in: no tone, no change on
// the page or in the game. A key with a two-character code (the keypad with
// Num Lock off) reads as the zero character.
TEST(GameKeyLoop, KeysThatDoNothing) {
  struct Case {
    bool penDown;
    std::uint32_t key;
  };
  const Case cases[] = {
      {false, 'x'},      {false, '5'},    {false, '0'}, {false, '\r'}, {false, 'y'},
      {false, kKeyLeft}, {false, kKeyF1}, {true, 'q'},  {true, 'Q'},   {true, '^'},
      {true, 'p'},       {true, 'P'},     {true, 'l'},  {true, 'x'},   {true, kKeyRight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.penDown ? "pen down " : "pen up ") << c.key);
    GameDriver driver;
    ASSERT_EQ(driver.StartBattle(kGreen), Halt::AwaitingKey);
    PlaceCursor(kGreen, 100, 100);
    if (c.penDown) {
      ASSERT_EQ(driver.Type(" "), Halt::AwaitingKey);
    }
    ASSERT_EQ(driver.Type("x"), Halt::AwaitingKey);  // a pass of the loop to show the view
    driver.TakeTones();
    const std::vector<int> before = PageSnapshot();
    ASSERT_EQ(driver.Press(c.key), Halt::AwaitingKey);
    EXPECT_TRUE(driver.TakeTones().empty());
    EXPECT_TRUE(PageSnapshot() == before);
    const game::SideState& green = Game().sides[kGreen];
    EXPECT_EQ(green.cursorX, 100);
    EXPECT_EQ(green.cursorY, 100);
    EXPECT_EQ(green.penOn, c.penDown ? 1 : 0);
    EXPECT_EQ(green.fuel, 40);
    EXPECT_EQ(Game().turnNumber, 2);
  }
}

// The space bar lowers and raises the pen; the pen marker is shown and
// hidden with it, and PenTone plays each time.
TEST(GameKeyLoop, SpaceTwiceShowsAndHidesThePenMarker) {
  for (int side : {kGreen, kRed}) {
    GameDriver driver;
    ASSERT_EQ(driver.StartBattle(side), Halt::AwaitingKey);
    const int y = side == kGreen ? 11 : 19;
    const int own = side == kGreen ? 2 : 4;
    driver.TakeTones();
    ASSERT_EQ(driver.Type(" "), Halt::AwaitingKey);
    EXPECT_EQ(Game().sides[side].penOn, 1);
    EXPECT_EQ(PatternAt(67, y, 11, 2, own), "###########/###########");
    EXPECT_EQ(driver.TakeTones(), std::vector<RecordedTone>{kPenTone});
    ASSERT_EQ(driver.Type(" "), Halt::AwaitingKey);
    EXPECT_EQ(Game().sides[side].penOn, 0);
    EXPECT_EQ(CountColour(67, y, 77, y + 1, 0), 22);
    EXPECT_EQ(driver.TakeTones(), std::vector<RecordedTone>{kPenTone});
    // The turn marker around it is untouched.
    EXPECT_EQ(CountColour(65, y - 2, 79, y + 3, own), 2 * 15 + 2 * 4);
  }
}

// Pen-up moves by every move key, in either case, cost nothing.
TEST(GameKeyLoop, PenUpMovesOfEveryMoveKey) {
  struct Case {
    char key;
    float dx, dy;
  };
  const Case cases[] = {{'4', -1, 0}, {'6', 1, 0}, {'8', 0, -1},  {'2', 0, 1},  {'7', -1, -1}, {'9', 1, -1},
                        {'1', -1, 1}, {'3', 1, 1}, {'L', -10, 0}, {'r', 10, 0}, {'u', 0, -10}, {'D', 0, 10}};
  GameDriver driver;
  ASSERT_EQ(driver.StartBattle(kRed), Halt::AwaitingKey);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const float x = Game().sides[kRed].cursorX;
    const float y = Game().sides[kRed].cursorY;
    ASSERT_EQ(driver.Type(std::string(1, c.key)), Halt::AwaitingKey);
    EXPECT_EQ(Game().sides[kRed].cursorX, x + c.dx);
    EXPECT_EQ(Game().sides[kRed].cursorY, y + c.dy);
    EXPECT_EQ(PatternAt(static_cast<int>(x + c.dx), static_cast<int>(y + c.dy), 8, 8, 6), kBoxShape);
    EXPECT_EQ(CountColour(1, 31, 318, 198, 6), 28) << "one cursor";
  }
  EXPECT_EQ(Game().sides[kRed].fuel, 40);
  EXPECT_EQ(driver.TakeTones(), (std::vector<RecordedTone>{kTurnTone})) << "the turn's tone only";
}

}  // namespace
}  // namespace terrivox::game_test
