/*
 * Drives the text printer on a mode 7, font 8 page (40 columns by 25 rows of 8 x 8 cells) through
 * PrintText, FitText, LocateCursor, SetTextView and SetFont. Results are checked by reading cells
 * and the cursor triple of row, column and pending wrap. Printing a 40th character leaves the
 * cursor at column 40 with pendingWrap set; the next drawn character, not an empty text, moves it
 * to the next row. A line break on the view's last row scrolls the view rows, graphics included,
 * while row 25 stays outside the default view of rows 1 to 24. Tests built on a bare
 * HeadlessMachine cover the start-up 80-column text page instead.
 */
#include "screen/text_output.h"

#include <string>

#include "display/frame_builder.h"
#include "screen/draw_line.h"
#include "screen/font_table.h"
#include "screen/glyph_sets.h"
#include "screen/pixels.h"
#include "screen_fixture.h"

namespace terrivox {
namespace {

using TextTest = testing::GameScreen;

constexpr std::uint32_t kRowAndColumn = kCursorRowGiven | kCursorColumnGiven;

// The visible, start and stop arguments are zeros, and their flags are clear, so they are not
// checked.
void Locate(int row, int column) { LocateCursor(row, column, 0, 0, 0, kRowAndColumn); }

// The game's way to print a text: fit, print, line break.
void PrintLine(const std::string& text) {
  // FitText may first move to a new row; the empty text with a line break then ends the line.
  FitText(text);
  PrintText(text, false);
  PrintText("", true);
}

// Letters cycle A to Z, so every position has a known letter: 45 letters end with 'S', and index
// 40 is 'O'.
std::string Letters(int count) {
  std::string text;
  for (int index = 0; index < count; ++index) text += static_cast<char>('A' + index % 26);
  return text;
}

struct CursorState {
  int row, column, pendingWrap;
  // The defaulted == lets EXPECT_EQ compare all three fields, and operator<< below prints a
  // failing case.
  bool operator==(const CursorState&) const = default;
};
std::ostream& operator<<(std::ostream& out, const CursorState& c) {
  return out << "row " << c.row << " column " << c.column << " wrap " << c.pendingWrap;
}
CursorState Cursor() {
  const ScreenImage& page = DrawingPage();
  return {page.cursorRow, page.cursorColumn, page.pendingWrap};
}

// The 8 rows of a glyph as '#' and '.' from its bit rows (bit 7 leftmost).
std::vector<std::string> FromBits(std::initializer_list<std::uint8_t> bits) {
  std::vector<std::string> rows;
  for (std::uint8_t row : bits) {
    std::string line;
    for (int i = 0; i < 8; ++i) line += (row & (0x80 >> i)) ? '#' : '.';
    rows.push_back(line);
  }
  return rows;
}

TEST_F(TextTest, GlyphsAreDrawnUprightFromTheTopRowLeftmostBitFirst) {
  struct Case {
    std::uint8_t code;
    std::vector<std::string> rows;
  } cases[] = {
      {'A', FromBits({0x30, 0x78, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0x00})},
      {'0', FromBits({0x7C, 0xC6, 0xCE, 0xDE, 0xF6, 0xE6, 0x7C, 0x00})},
      {176, FromBits({0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88})},
      {'F', FromBits({0xFE, 0x62, 0x68, 0x78, 0x68, 0x60, 0xF0, 0x00})},
  };
  for (const Case& c : cases) {
    // Every case redraws the same cell, row 3, column 7, whose top-left is pixel (48, 16), read in
    // the loop below.
    Locate(3, 7);
    PrintText(std::string(1, static_cast<char>(c.code)), false);
    EXPECT_EQ(Cell(3, 7), c.rows) << int{c.code};
  }
  // The whole cell is ink or paper: colour 15 on colour 0.
  for (int j = 0; j < 8; ++j) {
    for (int i = 0; i < 8; ++i) {
      const std::uint8_t pixel = Pixel(48 + i, 16 + j);
      EXPECT_TRUE(pixel == 15 || pixel == 0);
    }
  }
}

TEST_F(TextTest, RuntimeGlyphSetsHoldOneBytePerPixel) {
  const std::uint8_t expected[8] = {0, 0, 255, 255, 0, 0, 0, 0};  // 'A' row 0: 30
  // Each glyph row is 8 bytes and each glyph is 64, so 'A' starts at 'A' * 64 and its row 7 starts
  // 56 bytes later.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Glyphs8x8['A' * 64 + i], expected[i]);
  EXPECT_EQ(Glyphs8x8['A' * 64 + 7 * 8 + 0], 0);  // last row blank
  int ink = 0;
  // The 8 x 16 set uses 128 bytes per glyph; the test only asks that 'A' has more than 20 ink
  // bytes.
  for (int i = 0; i < 128; ++i) ink += Glyphs8x16['A' * 128 + i] == kGlyphInk;
  EXPECT_GT(ink, 20);
}

TEST_F(TextTest, LongTextWrapsAtColumnForty) {
  // 45 letters fill the 40 columns of row 1 and 5 columns of row 2, so the cursor ends at row 2,
  // column 6.
  PrintText(Letters(45), false);
  for (int column = 1; column <= 40; ++column) EXPECT_FALSE(CellBlank(1, column)) << column;
  for (int column = 1; column <= 5; ++column) EXPECT_FALSE(CellBlank(2, column)) << column;
  EXPECT_TRUE(CellBlank(2, 6));
  EXPECT_EQ(Cursor(), (CursorState{2, 6, 0}));
  // Character 41 ('O') is the first of row 2.
  Locate(5, 1);
  PrintText("O", false);
  EXPECT_EQ(Cell(2, 1), Cell(5, 1));
}

TEST_F(TextTest, FortyCharactersWithALineBreakBreakOnce) {
  // The 40th character leaves a pending wrap; the line break uses it up instead of adding a second
  // row.
  PrintText(Letters(40), true);
  EXPECT_EQ(Cursor(), (CursorState{2, 1, 0}));
  Locate(5, 1);
  PrintLine(Letters(40));
  EXPECT_EQ(Cursor(), (CursorState{6, 1, 0}));
}

TEST_F(TextTest, FortyCharactersWithoutALineBreakWaitAtTheEdge) {
  PrintText(Letters(40), false);
  EXPECT_EQ(Cursor(), (CursorState{1, 40, 1}));
  PrintText("", false);  // an empty text leaves the wait
  EXPECT_EQ(Cursor(), (CursorState{1, 40, 1}));
  const auto lastCell = Cell(1, 40);
  PrintText("Z", false);  // the next text starts on the next row
  EXPECT_EQ(Cursor(), (CursorState{2, 2, 0}));
  EXPECT_FALSE(CellBlank(2, 1));
  EXPECT_EQ(Cell(1, 40), lastCell);

  Locate(10, 1);
  PrintText(Letters(40), false);
  PrintText("", true);  // an empty text with a line break is the one break
  EXPECT_EQ(Cursor(), (CursorState{11, 1, 0}));

  Locate(12, 1);
  PrintText(Letters(40), false);
  Locate(12, 5);  // placing the cursor ends the wait
  EXPECT_EQ(Cursor(), (CursorState{12, 5, 0}));
}

TEST_F(TextTest, EmptyTextWithALineBreakIsAPlainLineBreak) {
  Locate(7, 9);
  PrintText("", true);
  EXPECT_EQ(Cursor(), (CursorState{8, 1, 0}));
}

TEST_F(TextTest, LineBreakOnRow24ScrollsTheTextAreaAndGraphics) {
  Poke(5, 20, 4);   // graphics in text row 3
  Poke(7, 196, 9);  // row 25 never scrolls
  Locate(24, 1);
  PrintText("HELLO", true);
  // Row 24 is the view bottom, so the break scrolls rows 1 to 24 up one text row, and the cursor
  // stays on 24.
  EXPECT_EQ(Cursor(), (CursorState{24, 1, 0}));
  EXPECT_EQ(Pixel(5, 12), 4);  // moved up by 8 pixel rows
  EXPECT_EQ(Pixel(5, 20), 0);
  EXPECT_EQ(Pixel(7, 196), 9);
  EXPECT_FALSE(CellBlank(23, 1));
  for (int column = 1; column <= 40; ++column) EXPECT_TRUE(CellBlank(24, column));
  Locate(1, 1);
  PrintText("H", false);
  // Redrawing 'H' on row 1 gives the picture to compare against the 'H' that scrolled from row 24
  // to 23.
  EXPECT_EQ(Cell(1, 1), Cell(23, 1));
}

TEST_F(TextTest, LineBreakOnRow25ScrollsRows1To24Only) {
  Poke(0, 8, 6);  // text row 2
  Locate(25, 1);
  PrintText("HI", true);
  // A break from row 25, outside the view, scrolls the view and puts the cursor on the view
  // bottom, row 24.
  EXPECT_EQ(Cursor(), (CursorState{24, 1, 0}));
  EXPECT_FALSE(CellBlank(25, 1));  // the text stays on row 25
  EXPECT_FALSE(CellBlank(25, 2));
  EXPECT_EQ(Pixel(0, 0), 6);
  EXPECT_EQ(Pixel(0, 8), 0);
}

TEST_F(TextTest, FitTextBreaksOnlyWhenTheTextDoesNotFit) {
  struct Case {
    int column, length;
    bool breaks;
  } cases[] = {
      {34, 7, false},                                                 // 33 × 8 + 56 = 320 fits exactly
      {35, 7, true},  {33, 8, false}, {33, 9, true}, {1, 60, false},  // column 1: never
      {40, 1, false}, {40, 2, true},  {2, 0, false},
  };
  // The text fits when (column - 1) × 8 + length × 8 ≤ 320: column 35 with 7 letters needs 272 +
  // 56 = 328, so it breaks. At column 1, or with no letters, it never breaks.
  for (const Case& c : cases) {
    Locate(5, c.column);
    FitText(Letters(c.length));
    EXPECT_EQ(Cursor(), (c.breaks ? CursorState{6, 1, 0} : CursorState{5, c.column, 0}))
        << c.column << " " << c.length;
  }
  Locate(5, 1);
  PrintText(Letters(40), false);
  FitText(Letters(10));  // waiting at the edge: nothing to fit
  EXPECT_EQ(Cursor(), (CursorState{5, 40, 1}));
}

TEST_F(TextTest, LocateCursorAcceptsTheTextAreaAndTheLastRow) {
  struct Case {
    int row, column, visible, start, stop;
    std::uint32_t given;
    bool accepted;
  } cases[] = {
      {1, 1, 0, 0, 0, kRowAndColumn, true},
      {24, 34, 0, 0, 0, kRowAndColumn, true},
      {25, 40, 0, 0, 0, kRowAndColumn, true},
      {26, 1, 0, 0, 0, kRowAndColumn, false},
      {0, 1, 0, 0, 0, kRowAndColumn, false},
      {1, 41, 0, 0, 0, kRowAndColumn, false},
      {1, 0, 0, 0, 0, kRowAndColumn, false},
      {26, 0, 0, 0, 0, kCursorColumnGiven, false},  // the row is not looked at
      {26, 3, 0, 0, 0, kCursorColumnGiven, true},
      {9, 3, 2, 0, 0, kRowAndColumn | kCursorVisibleGiven, false},
      {9, 3, 1, 31, 31, kRowAndColumn | kCursorVisibleGiven | kCursorStartGiven | kCursorStopGiven, true},
      {9, 3, 0, 32, 0, kRowAndColumn | kCursorStartGiven, false},
      {9, 3, 0, 0, -1, kRowAndColumn | kCursorStopGiven, false},
  };
  // From the cases: rows 1 to 25, columns 1 to 40, visible 0 or 1, and start and stop 0 to 31 are
  // accepted; an argument whose flag is clear is not checked.
  for (const Case& c : cases) {
    ClearPendingError();
    Locate(12, 12);
    LocateCursor(c.row, c.column, c.visible, c.start, c.stop, c.given);
    if (c.accepted) {
      EXPECT_FALSE(ErrorPending()) << c.row << "," << c.column;
      // A field whose flag is clear keeps its earlier value of 12.
      const int row = (c.given & kCursorRowGiven) ? c.row : 12;
      const int column = (c.given & kCursorColumnGiven) ? c.column : 12;
      EXPECT_EQ(Cursor(), (CursorState{row, column, 0})) << c.row << "," << c.column;
    } else {
      EXPECT_EQ(PendingErrorNumber(), 5u) << c.row << "," << c.column;
      EXPECT_EQ(Cursor(), (CursorState{12, 12, 0})) << c.row << "," << c.column;
    }
  }
}

TEST_F(TextTest, TextViewOfTheLastRowClearsItByAScroll) {
  Locate(25, 1);
  PrintText("OLD TEXT", false);
  Poke(3, 3, 5);
  // A one-row view on row 25 sends the cursor to its top row, column 1.
  SetTextView(25, 25, kTextViewTopGiven | kTextViewBottomGiven);
  EXPECT_EQ(Cursor(), (CursorState{25, 1, 0}));
  // A break on the view's only row scrolls that row away, blanking it, and the cursor stays on it.
  PrintText("", true);
  EXPECT_EQ(Cursor(), (CursorState{25, 1, 0}));
  for (int column = 1; column <= 8; ++column) EXPECT_TRUE(CellBlank(25, column));
  EXPECT_EQ(Pixel(3, 3), 5);  // rows 1 to 24 are outside the area now
  PrintText("Press any key to continue", false);
  // 25 characters printed from column 1 leave the cursor at column 26.
  EXPECT_EQ(Cursor(), (CursorState{25, 26, 0}));
}

TEST_F(TextTest, TextViewBoundsAndTheWholePageForm) {
  struct Case {
    int top, bottom;
    bool accepted;
  } cases[] = {{1, 25, true}, {3, 10, true}, {0, 5, false}, {5, 4, false}, {1, 26, false}, {25, 25, true}};
  for (const Case& c : cases) {
    ClearPendingError();
    // Each case starts from the default view of rows 1 to 24 with the cursor at 7, 7, so an
    // accepted view shows as the cursor moving to its top row.
    SetTextView(1, 24, kTextViewTopGiven | kTextViewBottomGiven);
    Locate(7, 7);
    SetTextView(c.top, c.bottom, kTextViewTopGiven | kTextViewBottomGiven);
    if (c.accepted) {
      EXPECT_FALSE(ErrorPending());
      EXPECT_EQ(Page().viewTop, c.top);
      EXPECT_EQ(Page().viewBottom, c.bottom);
      EXPECT_EQ(Cursor(), (CursorState{c.top, 1, 0}));
    } else {
      EXPECT_EQ(PendingErrorNumber(), 5u) << c.top << "," << c.bottom;
      EXPECT_EQ(Page().viewTop, 1);
      EXPECT_EQ(Page().viewBottom, 24);
      EXPECT_EQ(Cursor(), (CursorState{7, 7, 0}));
    }
  }
  ClearPendingError();
  // With neither bound given, the view covers the whole page, rows 1 to 25.
  SetTextView(0, 0, 0);
  EXPECT_EQ(Page().viewTop, 1);
  EXPECT_EQ(Page().viewBottom, 25);
  EXPECT_EQ(Cursor(), (CursorState{1, 1, 0}));
}

TEST_F(TextTest, SetFontRefusesUnknownNumbersWithInvalidHandle) {
  // Numbers next to the built-in fonts, negatives and numbers past the built-in fonts all raise
  // 258 and leave font 8 in place.
  for (int font : {0, 7, 10, 13, 18, 31, 32, 40, -1}) {
    ClearPendingError();
    SetFont(font, 0, kFontGiven);
    EXPECT_EQ(PendingErrorNumber(), 258u) << font;
    EXPECT_EQ(Page().font, 8) << font;
  }
}

TEST_F(TextTest, SetFontSendsTheCursorHomeAndSizesTheTextArea) {
  struct Case {
    int font, rows, viewBottom;
  } cases[] = {{8, 25, 24}, {9, 25, 24}, {14, 14, 13}, {15, 14, 13}, {16, 12, 11}, {17, 12, 11}};
  for (const Case& c : cases) {
    Locate(5, 5);
    PrintText(Letters(35), false);
    // HaveFrame is set before each change so the test can see SetFont clear it.
    HaveFrame.store(1);
    SetFont(c.font, 0, kFontGiven);
    EXPECT_FALSE(ErrorPending()) << c.font;
    EXPECT_EQ(Page().font, c.font);
    // Rows are 200 divided by the cell height, rounded down: height 8 gives 25, 14 gives 14 and 16
    // gives 12; the view ends one row short of the last row.
    EXPECT_EQ(TextRows(Page()), c.rows) << c.font;
    EXPECT_EQ(Page().viewTop, 1);
    EXPECT_EQ(Page().viewBottom, c.viewBottom) << c.font;
    EXPECT_EQ(Cursor(), (CursorState{1, 1, 0})) << c.font;
    EXPECT_EQ(HaveFrame.load(), 0) << c.font;
  }
}

TEST_F(TextTest, SetFontWithoutAFontKeepsThePagesFontAndNamesAPage) {
  SetFont(16, 0, kFontGiven);
  Locate(5, 5);
  SetFont(99, 0, kFontPageGiven);  // no font given: the number is not looked at
  EXPECT_FALSE(ErrorPending());
  EXPECT_EQ(Page().font, 16);
  // Naming a page without a font still sends the cursor home.
  EXPECT_EQ(Cursor(), (CursorState{1, 1, 0}));
  SetFont(8, 0, kFontGiven | kFontPageGiven);  // page 0 is the drawing page
  EXPECT_EQ(Page().font, 8);
  SetFont(8, -1, kFontGiven | kFontPageGiven);
  EXPECT_EQ(PendingErrorNumber(), 5u);
}

TEST_F(TextTest, WideAndTallFontsFillTheirCells) {
  SetFont(9, 0, kFontGiven);  // 16 × 8: each glyph pixel doubled across
  PrintText("A", false);
  const auto narrow = FromBits({0x30, 0x78, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0x00});
  for (int j = 0; j < 8; ++j) {
    // Pixel i of the wide cell takes glyph column i / 2, so pixels 4 and 5 both show column 2.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(Pixel(i, j) == 15, narrow[j][i / 2] == '#') << i << "," << j;
  }
  EXPECT_EQ(Cursor(), (CursorState{1, 2, 0}));
  SetFont(16, 0, kFontGiven);
  // With 16-pixel cells, row 12 starts at pixel row 11 × 16 = 176.
  Locate(12, 1);
  PrintText("A", false);
  int ink = 0;
  for (int j = 0; j < 16; ++j) {
    for (int i = 0; i < 8; ++i) ink += Pixel(i, 176 + j) == 15;
  }
  int expected = 0;
  for (int i = 0; i < 128; ++i) expected += Glyphs8x16['A' * 128 + i] == kGlyphInk;
  // Each ink byte of the 8 x 16 glyph must become exactly one ink pixel.
  EXPECT_EQ(ink, expected);
}

TEST(TextOnTextPage, SetFontChangesEveryPageOfTheScreen) {
  HeadlessMachine machine;  // the start-up screen: eight text pages
  SetFont(8, 0, kFontGiven);
  EXPECT_FALSE(ErrorPending());
  // SetFont on the drawing page must reach every page record, not just page 0.
  for (std::size_t page = 0; page < PageCount(); ++page) {
    ASSERT_NE(PageRecord(page), 0u);
    EXPECT_EQ(ImageRecord(PageRecord(page)).font, 8) << page;
    EXPECT_EQ(ImageRecord(PageRecord(page)).viewBottom, 24) << page;
  }
}

TEST(TextOnTextPage, PrintTextStoresCharacterAndAttributeCells) {
  HeadlessMachine machine;
  // Column 79 of 80 makes 'C' wrap to row 4, column 1.
  LocateCursor(3, 79, 0, 0, 0, kRowAndColumn);
  PrintText("ABC", false);
  const ScreenImage& page = DrawingPage();
  auto cell = [&](int row, int column) {
    // Cells are two bytes, character then attribute, stored row by row over 80 columns.
    const std::size_t at = (static_cast<std::size_t>(row - 1) * 80 + column - 1) * 2;
    return std::pair<int, int>(LoadByte(page.pixels[at]), LoadByte(page.pixels[at + 1]));
  };
  EXPECT_EQ(cell(3, 79), (std::pair<int, int>('A', 7)));
  EXPECT_EQ(cell(3, 80), (std::pair<int, int>('B', 7)));
  EXPECT_EQ(cell(4, 1), (std::pair<int, int>('C', 7)));
  EXPECT_EQ(page.cursorRow, 4);
  EXPECT_EQ(page.cursorColumn, 2);
}

TEST_F(TextTest, PrintModesDrawInkPaperOrBoth) {
  struct Case {
    std::uint8_t mode;
    std::uint8_t inkPixel, paperPixel;  // what a cell over colour 4 shows
  } cases[] = {{kPrintInk, 15, 4}, {kPrintPaper, 4, 0}, {kPrintInkAndPaper, 15, 0}};
  for (const Case& c : cases) {
    // Each case first fills the first cell with colour 4, so each mode's effect on ink and paper
    // pixels can be told from the old colour.
    DrawLine(0, 0, 7, 7, 4, kFilledBoxKind, 0, kLineFirstPointGiven | kLineColorGiven);
    Page().printMode = c.mode;
    Locate(1, 1);
    PrintText("A", false);
    EXPECT_EQ(Pixel(2, 0), c.inkPixel) << int{c.mode};  // 'A' row 0 is ..##....
    EXPECT_EQ(Pixel(0, 0), c.paperPixel) << int{c.mode};
  }
}

TEST_F(TextTest, TabsAdvanceToTheNextColumnOfForm8kPlus1) {
  struct Case {
    int column;
    CursorState after;
  } cases[] = {
      {1, {5, 9, 0}}, {2, {5, 9, 0}}, {8, {5, 9, 0}}, {9, {5, 17, 0}}, {32, {5, 33, 0}}, {33, {5, 40, 1}},
  };
  for (const Case& c : cases) {
    Locate(5, c.column);
    PrintText("\t", false);
    EXPECT_EQ(Cursor(), c.after) << c.column;
  }
  Locate(5, 33);
  // The tab from column 33 stops at 40 with a pending wrap, so 'X' lands on row 6, column 1.
  PrintText("\tX", false);
  EXPECT_EQ(Cursor(), (CursorState{6, 2, 0}));
}

TEST_F(TextTest, ControlCodesMoveTheCursorWithoutDrawing) {
  struct Case {
    int row, column;
    char code;
    int toRow, toColumn;
  } cases[] = {
      {5, 40, 28, 6, 1},  {24, 40, 28, 24, 40}, {24, 5, 28, 24, 6}, {25, 40, 28, 25, 40}, {5, 1, 29, 4, 40},
      {1, 1, 29, 1, 1},   {25, 1, 29, 25, 1},   {5, 3, 29, 5, 2},   {5, 3, 30, 4, 3},     {1, 3, 30, 1, 3},
      {25, 3, 30, 25, 3}, {5, 3, 31, 6, 3},     {24, 3, 31, 24, 3}, {25, 3, 31, 25, 3},   {5, 3, 11, 1, 1},
      {5, 3, 10, 6, 1},   {5, 3, 13, 6, 1},
  };
  // From the cases: 28 moves right, wrapping to the next row except at column 40 on rows 24 and
  // 25; 29 moves left, back to column 40 of the row above; 30 moves up and 31 moves down, both
  // limited to rows 1 to 24; 11 homes the cursor; 10 and 13 both go to column 1 of the next row.
  for (const Case& c : cases) {
    Locate(c.row, c.column);
    const auto before = Snapshot();
    PrintText(std::string(1, c.code), false);
    EXPECT_EQ(Cursor(), (CursorState{c.toRow, c.toColumn, 0})) << c.row << "," << c.column << " " << int{c.code};
    // An unchanged snapshot shows that the control code drew nothing.
    EXPECT_EQ(Snapshot(), before) << int{c.code};
  }
}

TEST_F(TextTest, OtherLowCodesAreDrawnAsGlyphs) {
  // These low codes are not control codes here; each advances one column like any printed glyph.
  for (char code : {0, 1, 6, 8, 14, 27}) {
    Locate(2, 2);
    PrintText(std::string(1, code), false);
    EXPECT_EQ(Cursor(), (CursorState{2, 3, 0})) << int{code};
  }
  Locate(2, 2);
  PrintText(std::string(1, '\x01'), false);
  EXPECT_FALSE(CellBlank(2, 2));
}

TEST_F(TextTest, FormFeedClearsTheScreen) {
  Poke(100, 100, 3);
  Locate(9, 9);
  // Code 12 clears like ClearScreen, removing colour 3 and homing the cursor.
  PrintText("\x0c", false);
  EXPECT_EQ(CountColour(3), 0);
  EXPECT_EQ(Cursor(), (CursorState{1, 1, 0}));
}

TEST(TextBell, PausesTheProgramThreadForAQuarterSecond) {
  HeadlessMachine machine;
  // Runs on the program thread, since the bell pauses that thread; the platform records each sleep
  // it is asked for.
  machine.Start([] {
    SetScreenMode(7, 0, 0, kModeGiven);
    PrintText("\x07", false);
  });
  ASSERT_EQ(machine.RunUntilHalt(), Halt::Parked);
  const auto sleeps = machine.platform().ProgramSleeps();
  EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), 250u), 1);
  // The bell draws nothing and leaves the cursor where it was.
  EXPECT_EQ(DrawingPage().cursorColumn, 1);
}

TEST_F(TextTest, PrintedCellCoversGraphicsEntirely) {
  DrawLine(0, 0, 319, 199, 4, kFilledBoxKind, 0, kLineFirstPointGiven | kLineColorGiven);
  Locate(2, 3);
  // A space covers its whole cell, pixels 16 to 23 across and 8 to 15 down, with paper 0; its
  // neighbours keep colour 4.
  PrintText(" ", false);
  for (int j = 8; j < 16; ++j) {
    for (int i = 16; i < 24; ++i) EXPECT_EQ(Pixel(i, j), 0);
  }
  EXPECT_EQ(Pixel(15, 8), 4);
  EXPECT_EQ(Pixel(24, 8), 4);
}

TEST_F(TextTest, PendingErrorStopsEverythingButFitText) {
  Locate(5, 35);
  RaiseError(kIllegalFunctionCall);
  const auto before = Snapshot();
  PrintText("ABC", true);
  LocateCursor(1, 1, 0, 0, 0, kRowAndColumn);
  SetTextView(2, 3, kTextViewTopGiven | kTextViewBottomGiven);
  SetFont(16, 0, kFontGiven);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(Cursor(), (CursorState{5, 35, 0}));
  EXPECT_EQ(Page().viewBottom, 24);
  EXPECT_EQ(Page().font, 8);
  FitText(Letters(7));  // does its work regardless
  // Column 35 with 7 letters needs 272 + 56 = 328 pixels, more than 320, so it breaks to row 6.
  EXPECT_EQ(Cursor(), (CursorState{6, 1, 0}));
  // The error raised before the calls is still pending, still numbered 5.
  EXPECT_EQ(PendingErrorNumber(), 5u);
}

TEST(FontTable, BuiltInFontsAfterStartUp) {
  HeadlessMachine machine;
  struct Case {
    int font, width, height;
  } cases[] = {{8, 8, 8}, {9, 16, 8}, {14, 8, 14}, {15, 16, 14}, {16, 8, 16}, {17, 16, 16}};
  for (const Case& c : cases) {
    const FontEntry* entry = FindFont(c.font);
    ASSERT_NE(entry, nullptr) << c.font;
    EXPECT_EQ(entry->cellWidth, c.width);
    EXPECT_EQ(entry->cellHeight, c.height);
    // Each built-in font is usable on text pages; the odd-numbered fonts have double-width
    // 16-pixel cells.
    EXPECT_EQ(entry->flags, kFontUsableOnText);
  }
  // Numbers between or past the built-in fonts find no entry.
  for (int font : {0, 7, 10, 31, 32, -1}) EXPECT_EQ(FindFont(font), nullptr) << font;
}

}  // namespace
}  // namespace terrivox
