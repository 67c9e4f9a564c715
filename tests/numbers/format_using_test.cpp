#include "numbers/format_using.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "frame/runtime_errors.h"
#include "headless/headless_machine.h"

namespace terrivox {
namespace {

struct Formatted {
  std::string text;
  std::int32_t next = 0;
  std::uint32_t error = 0;
};

// Formats one value from position 0 and collects the text, the returned
// position and the error it left pending (cleared again).
template <typename Value>
Formatted Format(std::string_view picture, Value value, std::int32_t position = 0) {
  Formatted result;
  result.next = FormatUsing(picture, value, position, result.text);
  result.error = PendingErrorNumber();
  ClearPendingError();
  return result;
}

// A picture, a single value and the text it gives, without an error.
struct PictureCase {
  const char* picture;
  float value;
  const char* text;
};

template <std::size_t N>
void ExpectTexts(const PictureCase (&cases)[N]) {
  for (const PictureCase& c : cases) {
    const Formatted result = Format(c.picture, c.value);
    EXPECT_EQ(result.text, c.text) << c.picture << " " << c.value;
    EXPECT_EQ(result.error, 0u) << c.picture << " " << c.value;
  }
}

class FormatUsingTest : public ::testing::Test {
 protected:
  HeadlessMachine machine;
};

TEST_F(FormatUsingTest, TheGamesPictureForSingles) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {
      {0.0f, "  0.0"},      {7.0f, "  7.0"},
      {45.3f, " 45.3"},                        // the single is 45.2999992...: rounded on its exact digits
      {0.5f, "  0.5"},                         // no integer digit: a lead zero
      {0.04f, "  0.0"},     {0.05f, "  0.1"},  // the single is 0.0500000007...
      {0.06f, "  0.1"},                        // rounding into the position in front of the digits
      {0.25f, "  0.3"},                        // an exact half rounds away from zero
      {0.95f, "  0.9"},                        // the single is 0.9499999880...
      {12.25f, " 12.3"},    {12.35f, " 12.4"},
      {99.95f, " 99.9"},                           // the single is 99.9499969...
      {100.04f, "100.0"},   {999.96f, "%1000.0"},  // the rounding carries past the field
      {1234.5f, "%1234.5"}, {-5.25f, " -5.3"},
      {-0.04f, " -0.0"},     // the sign survives although the digits are zero
      {-123.4f, "%-123.4"},  // the sign takes a position, so three digits overflow
      {-0.0f, " -0.0"},
  };
  for (const Case& c : cases) {
    const Formatted result = Format("###.#", c.value);
    EXPECT_EQ(result.text, c.text) << c.value;
    EXPECT_EQ(result.next, 0) << c.value;
    EXPECT_EQ(result.error, 0u) << c.value;
  }
}

TEST_F(FormatUsingTest, InfinitiesAndNansAreIllegalAndAppendNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  for (float value : {infinity, -infinity, nan, -nan}) {
    Formatted result;
    result.text = "kept";
    result.next = FormatUsing("ab ###.# cd", value, 0, result.text);
    EXPECT_EQ(result.text, "kept") << value;
    EXPECT_EQ(result.next, 0) << value;
    EXPECT_EQ(PendingErrorNumber(), 5u) << value;
    ClearPendingError();
  }
  EXPECT_EQ(Format("#.#", std::numeric_limits<double>::infinity()).error, 5u);
  EXPECT_EQ(Format("#.#", std::numeric_limits<Extended>::quiet_NaN()).error, 5u);
}

TEST_F(FormatUsingTest, SignsFillsAndSeparators) {
  const PictureCase cases[] = {
      {"+##.#", 5, "+ 5.0"},  // the leading sign is written before the fill
      {"+##.#", -5, "- 5.0"},
      {"##.#-", -5, " 5.0-"},
      {"##.#-", 5, " 5.0 "},
      {"##.#+", 5, " 5.0+"},
      {"##.#+", -5, " 5.0-"},
      {"**##.#", 5, "***5.0"},
      {"**##.#", -5, "**-5.0"},
      {"#,###.##", 1234.5f, "1,234.50"},
      {"#,###.##", 5.25f, "    5.25"},
      {"#,###", -1234, "%-1,234"},
      {"#,###", -5, "   -5"},
      {"##,######", 1234567, "1,234,567"},
      {"###,######", 1234567, " 1,234,567"},
      {"#,#", 1234567, "%1,234,567"},
      {"$$##.##", 5, "  $5.00"},
      {"$$##.##", -5, " -$5.00"},
      {"**$##.##", 5, "***$5.00"},
      {"**$#", 12345, "%$12345"},
      {"$$", 7, "$7"},
      {"**", 7, "*7"},
      {"###", 0.6f, "  1"},  // rounding into the position in front of the digits
      {"###", 0.4f, "  0"},
      {"#.#", 0.006f, "0.0"},  // a leading zero still owed decides: no rounding
      {"#.##", 0.0096f, "0.01"},
      {"#.###", 0.0006f, "0.001"},
      {"#", -3, "%-3"},
      {"#.##", 9.996f, "%10.00"},
      {".##", 0.5f, ".50"},   // no integer position: no lead zero
      {".#", 0, ".0"},        // a zero shows no integer digit
      {".#", -0.5f, "%-.5"},  // the sign slot has no room
      {"#####.#####", 0.1f, "    0.10000"},
      {"##.######", 0.1f, " 0.100000"},  // the single is 0.100000001490116...
      {"#.#########", 0.1f, "0.100000001"},
      {"###", 16777216, "%16777216"},
  };
  ExpectTexts(cases);
}

TEST_F(FormatUsingTest, ExponentFields) {
  const PictureCase cases[] = {
      {"##.##^^^^", 5, " 5.00E+00"},
      {"##.##^^^^", -5, "-5.00E+00"},
      {"##.##^^^^", 1234.5f, " 1.23E+03"},
      {"##.##^^^^", 0.5f, " 5.00E-01"},
      {"##.##^^^^", 0, " 0.00E+00"},
      {"##.##^^^^", 9.996f, " 1.00E+01"},  // the carry moves the exponent
      {"###.##^^^^^", 1234.5f, " 12.35E+002"},
      {"#.##^^^^", 5, "0.50E+01"},  // the sign position shows "0"
      {"#.##^^^^", -5, "-.50E+01"},
      {"#.##^^^^", 0, "0.00E+00"},
      {"#^^^^", 5, "5E+00"},     // the sign position becomes a digit
      {"#^^^^", -5, "%-5E+00"},  // no digit position left
      {".#^^^^", 5, " 5E+00"},   // a decimal position gives way to the sign
      {"+#.##^^^^", -5, "-5.00E+00"},
      {"#.##^^^^-", -5, "5.00E+00-"},
      {"#.##^^^^+", 5, "5.00E+00+"},
      {"$$#.#^^^^", 5, "$ 5.0E+00"},
      {"##.##^^^^", 1e30f, " 1.00E+30"},
      {"##.#^^^^", 1e-30f, " 1.0E-30"},
      {"#.#^^^^", 1e-30f, "0.1E-29"},
      {"##.##^^^^", 3e38f, " 3.00E+38"},
  };
  ExpectTexts(cases);
}

TEST_F(FormatUsingTest, ExponentLetterFollowsTheValueType) {
  EXPECT_EQ(Format("##.##^^^^", 1234.5f).text, " 1.23E+03");
  EXPECT_EQ(Format("##.##^^^^", 1234.5).text, " 1.23D+03");
  EXPECT_EQ(Format("##.##^^^^", Extended{1234.5L}).text, " 1.23F+03");
  EXPECT_EQ(Format("##.##^^^^", std::int64_t{1234}).text, " 1.23E+03");
  // A three-digit exponent does not fit "^^^^": the field overflows.
  EXPECT_EQ(Format("##.##^^^^", 1e-300).text, "% 1.00D-300");
  EXPECT_EQ(Format("##.##^^^^^", 1e-300).text, " 1.00D-300");
}

TEST_F(FormatUsingTest, OtherValueTypes) {
  EXPECT_EQ(Format("###.#", 99.95).text, "100.0");  // the double is 99.9500000000000028...
  EXPECT_EQ(Format("###.##", 0.125).text, "  0.13");
  EXPECT_EQ(Format("###.#", Extended{0.5L}).text, "  0.5");
  EXPECT_EQ(Format(".##", Extended{0.5L}).text, ".50");
  EXPECT_EQ(Format("#.##^^^^", Extended{0.5L}).text, "0.50F+00");
  EXPECT_EQ(Format(".#", Extended{0}).text, ".0");
  EXPECT_EQ(Format("###.#", Extended{-12.25L}).text, "-12.3");
  EXPECT_EQ(Format("#", std::numeric_limits<Extended>::max()).text.size(), 4934u);
  EXPECT_EQ(Format("#####", std::int64_t{-42}).text, "  -42");
  EXPECT_EQ(Format("#", std::numeric_limits<std::int64_t>::min()).text, "%-9223372036854775808");
  EXPECT_EQ(Format("#,###", std::uint64_t{18446744073709551615u}).text, "%18,446,744,073,709,551,615");
  EXPECT_EQ(Format("##.##", std::int64_t{0}).text, " 0.00");
  EXPECT_EQ(Format(".##", std::int64_t{0}).text, ".00");
}

TEST_F(FormatUsingTest, LiteralTextAroundTheField) {
  Formatted result = Format("Fuel: ###.# units", 45.3f);
  EXPECT_EQ(result.text, "Fuel:  45.3 units");
  EXPECT_EQ(result.next, 0);
  // "_" makes the next character literal; a last "_" is written itself.
  EXPECT_EQ(Format("_#_&_###_", 7.0f).text, "#&# 7_");
  // A "+" or "." that starts no field is literal.
  EXPECT_EQ(Format("a+b.c #", 1.0f).text, "a+b.c 1");
}

TEST_F(FormatUsingTest, ReturnsWhereTheNextValueGoes) {
  const std::string_view picture = "##: ##; ##!";
  std::string text;
  const std::int32_t second = FormatUsing(picture, 1.0f, 0, text);
  EXPECT_EQ(text, " 1: ");
  EXPECT_EQ(second, 4);
  const std::int32_t third = FormatUsing(picture, 2.0f, second, text);
  EXPECT_EQ(text, " 1:  2; ");
  EXPECT_EQ(third, 8);
  // The "!" after the last numeric field is a string field: the next value goes there.
  const std::int32_t fourth = FormatUsing(picture, 3.0f, third, text);
  EXPECT_EQ(text, " 1:  2;  3");
  EXPECT_EQ(fourth, 10);
  // A "," after digit positions belongs to the field as a separator.
  text.clear();
  EXPECT_EQ(FormatUsing("##, ##", 1.0f, 0, text), 4);
  EXPECT_EQ(text, "  1 ");
  // Literal text up to the end and no further field: 0.
  text.clear();
  EXPECT_EQ(FormatUsing("## end", 1.0f, 0, text), 0);
  EXPECT_EQ(text, " 1 end");
  // A call from a later position wraps round to the first field.
  text.clear();
  EXPECT_EQ(FormatUsing("##x", 4.0f, 2, text), 0);
  EXPECT_EQ(text, "x 4x");
}

TEST_F(FormatUsingTest, APictureWithoutAFieldIsIllegal) {
  Formatted result = Format("no field here.", 5.0f);
  EXPECT_EQ(result.error, 5u);
  EXPECT_EQ(result.text, "no field here.");  // the literal text has been appended
  EXPECT_EQ(result.next, 0);
  EXPECT_EQ(Format("", 5.0f).error, 5u);
  EXPECT_EQ(Format("+", 5.0f).error, 5u);
  EXPECT_EQ(Format(".", 5.0f).error, 5u);
  EXPECT_EQ(Format("_#", 5.0f).error, 5u);
  EXPECT_EQ(Format("\\ x", std::string_view("Red")).error, 5u);  // an unclosed backslash is literal
  // From a later position as well: no endless search round the picture.
  result = Format("abc", 5.0f, 2);
  EXPECT_EQ(result.error, 5u);
  EXPECT_EQ(result.text, "cabc");
}

TEST_F(FormatUsingTest, NumbersAndTextsMeetingTheWrongFieldAreTypeMismatches) {
  Formatted result = Format("Name: & ###", 5.0f);
  EXPECT_EQ(result.error, 13u);
  EXPECT_EQ(result.text, "Name: ");  // the text so far stays
  EXPECT_EQ(result.next, 0);
  EXPECT_EQ(Format("!", 5.0f).error, 13u);
  EXPECT_EQ(Format("\\  \\", 5.0f).error, 13u);
  result = Format("Fuel ###", std::string_view("abc"));
  EXPECT_EQ(result.error, 13u);
  EXPECT_EQ(result.text, "Fuel ");
}

TEST_F(FormatUsingTest, StringFields) {
  struct Case {
    const char* picture;
    const char* value;
    const char* text;
    std::int32_t next;
  } cases[] = {
      {"[&]", "Green", "[Green]", 0},     {"[!]", "Green", "[G]", 0},      {"[!]", "", "[ ]", 0},
      {"[\\  \\]", "Green", "[Gree]", 0}, {"[\\  \\]", "Re", "[Re  ]", 0}, {"[\\\\]", "Red", "[Re]", 0},
      {"& & ", "ab", "ab ", 2},           {"& ##", "ab", "ab ", 2},
  };
  for (const Case& c : cases) {
    const Formatted result = Format(c.picture, std::string_view(c.value));
    EXPECT_EQ(result.text, c.text) << c.picture;
    EXPECT_EQ(result.next, c.next) << c.picture;
  }
}

TEST_F(FormatUsingTest, NothingWhileAnErrorIsPending) {
  RaiseError(kSubscriptOutOfRange);
  std::string text = "kept";
  EXPECT_EQ(FormatUsing("###.#", 5.0f, 0, text), 0);
  EXPECT_EQ(FormatUsing("&", std::string_view("x"), 0, text), 0);
  EXPECT_EQ(FormatUsing("###.#", 5.0f), "");
  EXPECT_EQ(text, "kept");
  EXPECT_EQ(PendingErrorNumber(), 9u);
}

TEST_F(FormatUsingTest, TheGamesFormReturnsTheText) {
  EXPECT_EQ(FormatUsing("###.#", 45.3f), " 45.3");
  EXPECT_EQ(FormatUsing("x", 45.3f), "x");
  EXPECT_EQ(PendingErrorNumber(), 5u);
}

}  // namespace
}  // namespace terrivox
