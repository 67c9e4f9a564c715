/*
 * Holds the title block and the five instruction pages as constant text tables and hands them out
 * as spans. Each page line carries its own row and column. Lines are printed in list order, so a
 * later line on the same row overwrites an earlier one.
 */
#include "game/instruction_pages.h"

namespace terrivox::game {

namespace {

// Eight lines, to match kTitleLineCount: the fixed-extent span that TitleLines returns would not
// compile from an array of another length. The single-space entries leave blank rows between the
// paragraphs.
constexpr std::string_view kTitle[] = {
    "   Welcome to this fine game of fun ",
    "   and challenge, 'TERRIVOX', from  ",
    "   J.K. Vellanor Productions.       ",
    " ",
    " ",
    "   Before you begin this adventure, ",
    "   be sure to activate the   ",
    "   'NUMBER LOCK' key.",
};

// The key prompt sits at row 22, column 12, two rows below the last line of text.
constexpr PlacedLine kPage1[] = {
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

// This page runs to row 21, one row further than pages 1, 3 and 4, so its prompt moves down to row
// 23.
constexpr PlacedLine kPage2[] = {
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

// Row 4 is written twice: the first line is overwritten at once by the
// second, as the page has always been printed.
constexpr PlacedLine kPage3[] = {
    {2, 2, "  This program will decide if a"},
    {3, 2, "diagonal move can be connected to"},
    {4, 2, "your territory in a non-diagonal"},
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

// Rows 3 and 16 stay empty, which splits the key list into the moves, the pen and the viewer.
constexpr PlacedLine kPage4[] = {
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

// This page has no key prompt. Its last two lines ask the see-again question, and the Instructions
// stage answers it ("Y" shows the pages again). The '^' line at row 7 comes after the 'Q' line at
// row 8 in the list, but they are on different rows, so the screen still shows them in row order.
constexpr PlacedLine kPage5[] = {
    {2, 2, " 'L' moves the cursor quickly LEFT"},
    {3, 2, " 'R' moves the cursor quickly RIGHT"},
    {4, 2, " 'U' moves the cursor quickly UP"},
    {5, 2, " 'D' moves the cursor quickly DOWN"},
    {8, 2, " 'Q' QUITS the game."},
    {7, 2, " '^' QUITS your turn."},
    {20, 3, "Do you want to see the instructions"},
    {21, 3, "again (Y or N)? If not, good luck."},
};

}  // namespace

// The array converts straight to the fixed-extent span, and both it and its string views have
// static storage, so the span stays valid for the whole run.
std::span<const std::string_view, kTitleLineCount> TitleLines() { return kTitle; }

// Pages are numbered from 1. Any number other than 1 to 4, including 0 or a negative one, answers
// page 5.
std::span<const PlacedLine> InstructionPage(int page) {
  switch (page) {
    case 1: return kPage1;
    case 2: return kPage2;
    case 3: return kPage3;
    case 4: return kPage4;
    // Falling back to page 5 means a loop from 1 to kInstructionPages gets each page exactly once.
    default: return kPage5;
  }
}

}  // namespace terrivox::game
