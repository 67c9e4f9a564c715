#pragma once
// The colours the game paints its battle page with, as indexes of the
// 16-colour page's default palette. The game's variables `greenColor` and
// `redColor` are set to these; its counts and the close-up viewer test a
// pixel against them directly.

namespace terrivox::game {

constexpr int kBlackColor = 0;
constexpr int kGreenColor = 2;
constexpr int kRedColor = 4;

}  // namespace terrivox::game
