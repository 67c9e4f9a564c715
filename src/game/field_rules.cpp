/*
 * Holds the rules that are not templates: the heading table used by the outline walk, the
 * turn-start victory test and the edge test of a key. HeadingNamed serves WalkOutline,
 * WinsAtTurnStart compares territories in extended precision, and EdgeTest checks a key against
 * the cursor edges in a fixed order where the first match decides.
 */
#include "game/field_rules.h"

#include <string_view>

#include "game/game_keys.h"

namespace terrivox::game {

namespace {

// Each row gives the ahead vector, the left-hand vector with y growing downward, then the right,
// left and reverse headings; heading L steps to x-1 and has its left at y+1.
constexpr Heading kHeadings[] = {
    {'L', -1, 0, 0, 1, 'U', 'D', 'R'},
    {'U', 0, -1, -1, 0, 'R', 'L', 'D'},
    {'R', 1, 0, 0, -1, 'D', 'U', 'L'},
    {'D', 0, 1, 1, 0, 'L', 'R', 'U'},
};

bool IsOneOf(char key, std::string_view keys) { return key != '\0' && keys.find(key) != std::string_view::npos; }

}  // namespace

const Heading& HeadingNamed(char name) {
  for (const Heading& heading : kHeadings) {
    if (heading.name == name) return heading;
  }
  return kHeadings[0];
}

bool WinsAtTurnStart(float mine, float theirs) {
  const Extended t = mine;
  const Extended o = theirs;
  const Extended filled = t + o;
  // The margin keeps the division finite with no opposing territory: t=50, o=0 gives lead 50000
  // and a win, since 50 > 40.
  const Extended margin = 0.001;  // a double-precision constant
  const Extended lead = t / (o + margin);
  // Only the two middle tests compare the lead rounded to single precision.
  const float singleLead = static_cast<float>(lead);
  // clang-format off
  return (filled > 40 && lead > 40) ||
         (filled > 75 && singleLead > 1.5f) ||
         (filled > 85 && singleLead > 1.2f) ||
         (filled > 95 && (t + margin) / (o + margin) > 1);
  // clang-format on
}

// A diagonal digit matches a horizontal group first, so its horizontal refusal is tested before
// its vertical one. Examples: '7' at x=1.5 is refused; 'L' at x=5 is refused and x jumps to 1.
EdgeVerdict EdgeTest(char key, float x, float y, float fieldOffsetX, float fieldOffsetY) {
  const EdgeVerdict refused{true};
  if (IsOneOf(key, "471") && x < kCursorLeftEdge + 1) return refused;
  if (IsLetter(key, 'L') && x < kCursorLeftEdge + 11) return {true, EdgeAxis::X, kCursorLeftEdge};
  if (IsOneOf(key, "693") && x > fieldOffsetX + (kCursorRightEdge - 1)) return refused;
  if (IsLetter(key, 'R') && x > fieldOffsetX + (kCursorRightEdge - 11)) {
    return {true, EdgeAxis::X, fieldOffsetX + kCursorRightEdge};
  }
  if (IsOneOf(key, "879") && y < kCursorTopEdge + 1) return refused;
  if (IsLetter(key, 'U') && y < kCursorTopEdge + 14) return {true, EdgeAxis::Y, kCursorTopEdge};
  if (IsOneOf(key, "213") && y > fieldOffsetY + (kCursorBottomEdge - 1)) return refused;
  if (IsLetter(key, 'D') && y > fieldOffsetY + (kCursorBottomEdge - 12)) {
    return {true, EdgeAxis::Y, fieldOffsetY + kCursorBottomEdge};
  }
  return {};
}

}  // namespace terrivox::game
