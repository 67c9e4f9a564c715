// Console operations of the drawing and text primitives, plus two console
// helpers that show state the operations leave behind (TextCursor,
// ShowBytes).

#include <cstdio>

#include "console.h"
#include "screen/array_slice.h"
#include "screen/block_copy.h"
#include "screen/draw_line.h"
#include "screen/pixels.h"
#include "screen/region_fill.h"
#include "screen/screen_image.h"
#include "screen/text_output.h"

namespace terrivox::console {

namespace {

// Coordinates are narrowed to float before they reach the primitives.
float Coordinate(const Line& line, std::size_t index) { return static_cast<float>(line.Number(index)); }
// The signed argument is reinterpreted as unsigned, so -1 becomes 0xFFFFFFFF.
std::uint32_t Colour(const Line& line, std::size_t index) { return static_cast<std::uint32_t>(line.Int(index)); }

// The slice points into the console array's own storage, so GetBlock writes into that array while
// PutBlock and ShowBytes read from it; the pointer holds only while the vector is not resized.
ArraySlice Slice(const Line& line, std::size_t index) {
  std::vector<std::uint32_t>& array = line.Array(index);
  return SliceOfArray(array.data(), static_cast<std::int64_t>(array.size()));
}

void DoSetPixel(const Line& line, std::string&) {
  SetPixel(Coordinate(line, 0), Coordinate(line, 1), Colour(line, 2), line.Mask(3));
}

void DoReadPixel(const Line& line, std::string& output) {
  output = FormatNumber(ReadPixel(Coordinate(line, 0), Coordinate(line, 1), line.Int(2))) + "\n";
}

void DoDrawLine(const Line& line, std::string&) {
  // PATTERN goes through the same signed-to-unsigned cast, so a negative pattern keeps its bits,
  // and -1 sets all 32.
  DrawLine(Coordinate(line, 0), Coordinate(line, 1), Coordinate(line, 2), Coordinate(line, 3), Colour(line, 4),
           line.Int(5), static_cast<std::uint32_t>(line.Int(6)), line.Mask(7));
}

void DoFillRegion(const Line& line, std::string&) {
  FillRegion(Coordinate(line, 0), Coordinate(line, 1), Colour(line, 2), Colour(line, 3), line.Int(4),
             line.Mask(5));
}

void DoGetBlock(const Line& line, std::string&) {
  GetBlock(Coordinate(line, 0), Coordinate(line, 1), Coordinate(line, 2), Coordinate(line, 3), Slice(line, 4),
           Colour(line, 5), line.Mask(6));
}

void DoPutBlock(const Line& line, std::string&) {
  PutBlock(Coordinate(line, 0), Coordinate(line, 1), Slice(line, 2), line.Int(3), Colour(line, 4), line.Mask(5));
}

void DoLocateCursor(const Line& line, std::string&) {
  LocateCursor(line.Int(0), line.Int(1), line.Int(2), line.Int(3), line.Int(4), line.Mask(5));
}

// Any nonzero LINEBREAK counts as true.
void DoPrintText(const Line& line, std::string&) { PrintText(line.Text(0), line.Int(1) != 0); }

void DoFitText(const Line& line, std::string&) { FitText(line.Text(0)); }

void DoSetFont(const Line& line, std::string&) { SetFont(line.Int(0), line.Int(1), line.Mask(2)); }

void DoSetTextView(const Line& line, std::string&) { SetTextView(line.Int(0), line.Int(1), line.Mask(2)); }

// Prints the drawing page's text cursor: row, column, pendingWrap.
void DoTextCursor(const Line&, std::string& output) {
  // Reads the drawing page, not the visible page that SavePagePng uses.
  const ScreenImage& page = DrawingPage();
  output = FormatNumber(page.cursorRow) + " " + FormatNumber(page.cursorColumn) + " " +
           FormatNumber(page.pendingWrap) + "\n";
}

// Prints the first COUNT bytes of an array in hexadecimal.
void DoShowBytes(const Line& line, std::string& output) {
  const ArraySlice slice = Slice(line, 0);
  const std::int32_t count = line.Int(1);
  // A negative count is refused before the size_t cast, which would otherwise wrap it past any
  // slice size.
  if (count < 0 || static_cast<std::size_t>(count) > slice.size) {
    throw UsageError{"ShowBytes: the count must be from 0 to the array's size in bytes"};
  }
  for (std::int32_t index = 0; index < count; ++index) {
    char hex[4];
    // Two hex digits and the terminator fit in hex[4]; bytes are joined by single spaces with none
    // leading, so three bytes print "0A FF 00", and a count of 0 prints only the newline.
    std::snprintf(hex, sizeof(hex), "%02X", slice.bytes[index]);
    output += (index == 0 ? "" : " ");
    output += hex;
  }
  output += "\n";
}

}  // namespace

// The argument words in each usage string are in the order of the indices the handler reads, so
// the two must change together.
void RegisterScreenCommands(CommandTable& table) {
  Register(table, {"SetPixel", "X Y COLOR GIVEN", DoSetPixel});
  Register(table, {"ReadPixel", "X Y FORM", DoReadPixel});
  Register(table, {"DrawLine", "X1 Y1 X2 Y2 COLOR KIND PATTERN GIVEN", DoDrawLine});
  Register(table, {"FillRegion", "X Y FILL BORDER IGNORED GIVEN", DoFillRegion});
  Register(table, {"GetBlock", "X1 Y1 X2 Y2 ARRAY OUTSIDE GIVEN", DoGetBlock});
  Register(table, {"PutBlock", "X Y ARRAY ACTION MASK GIVEN", DoPutBlock});
  Register(table, {"LocateCursor", "ROW COLUMN VISIBLE START STOP GIVEN", DoLocateCursor});
  Register(table, {"PrintText", "\"TEXT\" LINEBREAK", DoPrintText});
  Register(table, {"FitText", "\"TEXT\"", DoFitText});
  Register(table, {"SetFont", "FONT PAGE GIVEN", DoSetFont});
  Register(table, {"SetTextView", "TOP BOTTOM GIVEN", DoSetTextView});
  Register(table, {"TextCursor", "", DoTextCursor});
  Register(table, {"ShowBytes", "ARRAY COUNT", DoShowBytes});
}

}  // namespace terrivox::console
