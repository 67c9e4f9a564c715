// The text screens, read back from the page: the title, the instructions
// question, the five instruction pages, the play-again question, and where
// each answer leads.

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>

#include "display/key_codes.h"
#include "display/presentation.h"
#include "frame/run_state.h"
#include "game/game_driver.h"
#include "game/game_state.h"
#include "game/instruction_pages.h"
#include "screen/screen_image.h"

namespace terrivox::game_test {
namespace {

using game::Game;
using game::kGreen;

struct Placed {
  int row;
  int column;
  std::string_view text;
};

constexpr Placed kTitle[] = {
    {7, 1, "   Welcome to this fine game of fun "},
    {8, 1, "   and challenge, 'TERRIVOX', from  "},
    {9, 1, "   J.K. Vellanor Productions.       "},
    {12, 1, "   Before you begin this adventure, "},
    {13, 1, "   be sure to activate the   "},
    {14, 1, "   'NUMBER LOCK' key."},
    {19, 10, "Version 2021f  CGA:  320x200"},
    {22, 10, game::kCreditsLine},
    {23, 10, "JK Vellanor"},
};

constexpr Placed kInstructionsQuestion[] = {{10, 5, "Do you want instructions (Y or N)?"}};
constexpr Placed kPlayAgainQuestion[] = {{13, 12, "PLAY AGAIN? (Y or N)"}};

constexpr Placed kPage1[] = {
    {2, 2, " This is a game of strategy in which"},
    {3, 2, "two players combat each other for"},
    {4, 2, "territory on the screen.  Each player"},
    {5, 2, "is given 40 units of fuel at the"},
    {6, 2, "start of each turn plus an additional"},
    {7, 2, "unit of fuel for each half percent"},
    {8, 2, "of territroy that the player has."},
    {9, 2, "More territory means more  fuel.  The"},
    {10, 2, "player who has the second move in the"},
    {11, 2, "game recieves an extra 3 units of fuel"},
    {12, 2, "for his first two turns.  In order"},
    {13, 2, "to win, the screen must be mostly"},
    {14, 2, "filled with colored territories."},
    {15, 2, "The player who has less territory than"},
    {16, 2, "his opponent at the end of his turn"},
    {17, 2, "will lose.  Remember, you can only"},
    {18, 2, "lose when the screen is nearly fully"},
    {19, 2, "taken and you are behind at the end"},
    {20, 2, "of your turn !"},
    {22, 12, "**press any key**"},
};

constexpr Placed kPage2[] = {
    {2, 2, "  In order to obtain territory, you"},
    {3, 2, "must outline an edge in your color"},
    {4, 2, "by moving your cursor using the number"},
    {5, 2, "pad keys.  If nothing happens, press"},
    {6, 2, "the 'NUM LOCK' key.  In order to"},
    {7, 2, "actually draw with the cursor, press"},
    {8, 2, "the SPACE BAR to turn the pen on and"},
    {9, 2, "off.  Drawing a line in the black"},
    {10, 2, "territory costs one unit of fuel per"},
    {11, 2, "vertical or horizontal move. Diagonal"},
    {12, 2, "moves in the black territory  costs"},
    {13, 2, "1.414 units of fuel.  This value is"},
    {14, 2, "the square root of 2.  When drawing"},
    {15, 2, "lines in the enemy territory, it costs"},
    {16, 2, "1.5 times more fuel than in the black"},
    {17, 2, "territory.  Your turn ends when you"},
    {18, 2, "are out of fuel.  It costs nothing to"},
    {19, 2, "move the cursor with the pen off, or"},
    {20, 2, "to move in your own territory with"},
    {21, 2, "the pen on or off."},
    {23, 12, "**press any key**"},
};

// Row 4 shows the second of the two lines printed there.
constexpr Placed kPage3[] = {
    {2, 2, "  This program will decide if a"},
    {3, 2, "diagonal move can be connected to"},
    {4, 2, "manner and charge you with a lower"},
    {5, 2, "fuel consumption, if at all possible."},
    {6, 2, "  Once you have a complete outline of"},
    {7, 2, "a region with your color, you can"},
    {8, 2, "paint it in at no fuel cost by"},
    {9, 2, "turning off the pen and moving the"},
    {10, 2, "cursor inside and pressing the letter"},
    {11, 2, "'P'.  If the outline in not complete"},
    {12, 2, "or if you are not inside the area that"},
    {13, 2, "is outlined, you will be unable to"},
    {14, 2, "paint it in.  Enemy territory, lines,"},
    {15, 2, "or dots can be painted over by"},
    {16, 2, "pressing 'P' provided that they are"},
    {17, 2, "completely outlined with your own"},
    {18, 2, "color."},
    {22, 12, "**press any key**"},
};

constexpr Placed kPage4[] = {
    {2, 2, "Here is a listing of useful keys:"},
    {4, 2, " '4' moves the cursor to the LEFT"},
    {5, 2, " '6' moves the cursor to the RIGHT"},
    {6, 2, " '8' moves the cursor UP"},
    {7, 2, " '2' moves the cursor DOWN"},
    {8, 2, " '7' moves the cursor UP AND LEFT"},
    {9, 2, " '9' moves the cursor UP AND RIGHT"},
    {10, 2, " '3' moves the cursor DOWN AND RIGHT"},
    {11, 2, " '1' moves the cursor DOWN AND LEFT"},
    {12, 2, " 'NUM LOCK' will unstick a stuck"},
    {13, 2, "cursor."},
    {14, 2, " 'SPACE BAR' will turn the pen ON or"},
    {15, 2, "OFF. "},
    {17, 2, " 'H' will turn a 'HELP' viewer ON and"},
    {18, 2, "OFF. This gives a close-up view of the"},
    {19, 2, "pixels near your cursor."},
    {22, 12, "**press any key**"},
};

// "'^' QUITS your turn." stands above "'Q' QUITS the game.", row 6 empty.
constexpr Placed kPage5[] = {
    {2, 2, " 'L' moves the cursor quickly LEFT"},
    {3, 2, " 'R' moves the cursor quickly RIGHT"},
    {4, 2, " 'U' moves the cursor quickly UP"},
    {5, 2, " 'D' moves the cursor quickly DOWN"},
    {7, 2, " '^' QUITS your turn."},
    {8, 2, " 'Q' QUITS the game."},
    {20, 3, "Do you want to see the instructions"},
    {21, 3, "again (Y or N)? If not, good luck."},
};

const std::span<const Placed> kPages[] = {kPage1, kPage2, kPage3, kPage4, kPage5};

// The whole page: the texts at their places and nothing else inside the
// frame, and the frame in colour 12 around it.
void ExpectScreen(std::span<const Placed> lines) {
  std::string rows[26];
  for (std::string& row : rows) row.assign(40, ' ');
  for (const Placed& line : lines) rows[line.row].replace(line.column - 1, line.text.size(), line.text);
  for (int row = 2; row <= 24; ++row) {
    EXPECT_EQ(TextRow(row), rows[row].substr(1, 38)) << "row " << row;
  }
  EXPECT_EQ(CountColour(0, 0, 319, 199, 12), 2 * 320 + 2 * 198) << "the frame";
  EXPECT_EQ(PatternAt(0, 0, 2, 2, 12), "##/#.");
  EXPECT_EQ(PatternAt(318, 198, 2, 2, 12), ".#/##");
  // Rows 1 and 25 and columns 1 and 40 are black inside the frame.
  EXPECT_EQ(CountColour(1, 1, 318, 7, 0), 318 * 7);
  EXPECT_EQ(CountColour(1, 192, 318, 198, 0), 318 * 7);
  EXPECT_EQ(CountColour(1, 8, 7, 191, 0), 7 * 184);
  EXPECT_EQ(CountColour(312, 8, 318, 191, 0), 7 * 184);
}

bool OnBattleBoard() { return TextAt(2, 12, 4) == "FUEL" && Pixel(0, 0) == 6 && Pixel(160, 30) == 6; }

TEST(GameTextScreens, TitlePageAfterTheScroll) {
  GameDriver driver;
  ASSERT_EQ(driver.Start(), Halt::AwaitingKey);
  ExpectScreen(kTitle);
  EXPECT_FALSE(game::kCreditsLine.empty());
}

// title → "y" → the five pages, exactly as tabled → "n" → the battle.
TEST(GameTextScreens, InstructionPagesOneToFiveThenTheBattle) {
  GameDriver driver;
  ASSERT_EQ(driver.Start(), Halt::AwaitingKey);
  ASSERT_EQ(driver.Type("y"), Halt::AwaitingKey);
  ExpectScreen(kInstructionsQuestion);
  ASSERT_EQ(driver.Type("y"), Halt::AwaitingKey);
  for (int page = 1; page <= 5; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    ExpectScreen(kPages[page - 1]);
    if (page == 2) {
      // After page 2's last line the text cursor goes home.
      EXPECT_EQ(DrawingPage().cursorRow, 1);
      EXPECT_EQ(DrawingPage().cursorColumn, 1);
    }
    if (page < 5) {
      ASSERT_EQ(driver.Type("x"), Halt::AwaitingKey);
    }
  }
  ASSERT_EQ(driver.BeginBattle(kGreen), Halt::AwaitingKey);
  EXPECT_TRUE(OnBattleBoard());
  EXPECT_EQ(Game().turnNumber, 2);
}

// Every answer is one key; only the named letters take their branch. A key
// with a two-character code reads as its zero character.
struct Answer {
  std::uint32_t key;
  bool takesNamedBranch;
};

constexpr Answer kYesAnswers[] = {{'y', true},   {'Y', true},  {'n', false},   {'N', false},
                                  {'\r', false}, {'q', false}, {kKeyF1, false}};

TEST(GameTextScreens, InstructionsQuestionShowsThePagesOnlyForY) {
  for (const Answer& answer : kYesAnswers) {
    SCOPED_TRACE(answer.key);
    GameDriver driver;
    ASSERT_EQ(driver.Start(), Halt::AwaitingKey);
    ASSERT_EQ(driver.Type(" "), Halt::AwaitingKey);
    ASSERT_EQ(driver.Press(answer.key), Halt::AwaitingKey);
    // Appended rather than concatenated: GCC 12 warns falsely (array-bounds)
    // on operator+ of a string and a literal here.
    std::string firstRow(kPage1[0].text);
    firstRow.append("  ");
    EXPECT_EQ(TextRow(2) == firstRow, answer.takesNamedBranch);
    EXPECT_EQ(OnBattleBoard(), !answer.takesNamedBranch);
  }
}

TEST(GameTextScreens, LastPageRepeatsThePagesOnlyForY) {
  for (const Answer& answer : kYesAnswers) {
    SCOPED_TRACE(answer.key);
    GameDriver driver;
    ASSERT_EQ(driver.Start(), Halt::AwaitingKey);
    ASSERT_EQ(driver.Type(" yabcd"), Halt::AwaitingKey);
    ASSERT_EQ(TextAt(20, 3, 35), kPage5[6].text);
    ASSERT_EQ(driver.Press(answer.key), Halt::AwaitingKey);
    if (answer.takesNamedBranch) {
      ExpectScreen(kPage1);
    } else {
      EXPECT_TRUE(OnBattleBoard());
    }
  }
}

// "q" and "Q" at the title end the program through the closing prompt;
// any other key goes on to the instructions question.
TEST(GameTextScreens, TitleAnswers) {
  constexpr Answer kTitleAnswers[] = {{'q', true},   {'Q', true},  {'y', false},
                                      {'\r', false}, {' ', false}, {kKeyF1, false}};
  for (const Answer& answer : kTitleAnswers) {
    SCOPED_TRACE(answer.key);
    GameDriver driver;
    ASSERT_EQ(driver.Start(), Halt::AwaitingKey);
    ASSERT_EQ(driver.Press(answer.key), Halt::AwaitingKey);
    if (!answer.takesNamedBranch) {
      ExpectScreen(kInstructionsQuestion);
      continue;
    }
    EXPECT_EQ(TextAt(25, 1, 25), "Press any key to continue");
    EXPECT_EQ(EndRequested.load(), 0);
    EXPECT_EQ(driver.Type("x"), Halt::Parked);
    EXPECT_EQ(EndRequested.load(), 1);
    EXPECT_TRUE(driver.platform().Dialogs().empty());
  }
}

// "q" in a battle → the play-again question. "y" or "Y" lead to the
// instructions question, not the title; any other key returns to a window,
// clears the page and every variable and ends at once, without a prompt.
TEST(GameTextScreens, PlayAgainAnswers) {
  for (const Answer& answer : kYesAnswers) {
    SCOPED_TRACE(answer.key);
    GameDriver driver;
    ASSERT_EQ(driver.StartBattle(kGreen), Halt::AwaitingKey);
    // The game asked for square pixels at its start; the window carries
    // that out (there is none here).
    EXPECT_EQ(FullScreenRequest.load(), kFullScreenSquarePixels);
    FullScreenMode.store(kFullScreenSquarePixels);
    FullScreenRequest.store(kNoRequest);
    ASSERT_EQ(driver.Type("q"), Halt::AwaitingKey);
    ExpectScreen(kPlayAgainQuestion);
    const Halt halt = driver.Press(answer.key);
    if (answer.takesNamedBranch) {
      ASSERT_EQ(halt, Halt::AwaitingKey);
      ExpectScreen(kInstructionsQuestion);
      EXPECT_EQ(Game().screenMaxX, 319);  // nothing was reset
      EXPECT_EQ(Game().firstMover, 1);
      continue;
    }
    EXPECT_EQ(halt, Halt::Parked);
    EXPECT_EQ(EndRequested.load(), 1);
    EXPECT_EQ(FullScreenRequest.load(), kWindowed);
    EXPECT_EQ(SmoothScaling.load(), 0);
    EXPECT_EQ(CountColour(0, 0, 319, 199, 0), 320 * 200);
    EXPECT_EQ(Game().screenMaxX, 0);
    EXPECT_EQ(Game().firstMover, 0);
    EXPECT_EQ(Game().turnNumber, 0);
    EXPECT_EQ(Game().sides[kGreen].cursorX, 0);
    EXPECT_EQ(Game().crossCursor[0], 0);
    EXPECT_TRUE(Game().sides[kGreen].lastKey.empty());
    EXPECT_TRUE(driver.platform().Dialogs().empty());
  }
}

}  // namespace
}  // namespace terrivox::game_test
