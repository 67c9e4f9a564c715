#include "game/field_rules.h"

namespace terrivox::game {

namespace {

constexpr Heading kHeadings[] = {
    {'L', -1, 0, 0, 1, 'U', 'D', 'R'},
    {'U', 0, -1, -1, 0, 'R', 'L', 'D'},
    {'R', 1, 0, 0, -1, 'D', 'U', 'L'},
    {'D', 0, 1, 1, 0, 'L', 'R', 'U'},
};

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
  const Extended margin = 0.001;  // a double-precision constant
  const Extended lead = t / (o + margin);
  const float singleLead = static_cast<float>(lead);
  // clang-format off
  return (filled > 40 && lead > 40) ||
         (filled > 75 && singleLead > 1.5f) ||
         (filled > 85 && singleLead > 1.2f) ||
         (filled > 95 && (t + margin) / (o + margin) > 1);
  // clang-format on
}

}  // namespace terrivox::game
