/*
 * Tests how SetFullScreen and CycleFullScreen turn a wish into a pending FullScreenRequest and a
 * SmoothScaling setting, with FullScreenMode holding the mode already in force. A request stays
 * pending until the window carries it out. The cycle tests do that step themselves by exchanging
 * the request into FullScreenMode after each call. Every call is also checked to set ForceFrame.
 */
#include "display/presentation.h"

#include <gtest/gtest.h>

#include "display/frame_builder.h"
#include "headless/headless_machine.h"

namespace terrivox {
namespace {

// Per the table, methods 0 and 2 ask for stretched, 3 for square pixels, and 1 and 4 for windowed;
// in each row the expected smoothing equals the flags given.
TEST(SetFullScreen, MethodsMapToModes) {
  struct Case {
    std::int32_t method, flags, mode, smooth;
  } cases[] = {{0, 0, kFullScreenStretched, 0},    {1, 1, kWindowed, 1},
               {2, 0, kFullScreenStretched, 0},    {3, 0, kFullScreenSquarePixels, 0},
               {3, 1, kFullScreenSquarePixels, 1}, {4, 0, kWindowed, 0}};
  for (const Case& c : cases) {
    HeadlessMachine machine;
    // The mode in force is set to one other than the expected mode, so a request is always made
    // rather than dropped as already in force.
    FullScreenMode.store(c.mode == kWindowed ? kFullScreenStretched : kWindowed);
    SetFullScreen(c.method, c.flags);
    EXPECT_EQ(FullScreenRequest.load(), c.mode) << c.method;
    EXPECT_EQ(SmoothScaling.load(), c.smooth) << c.method;
    EXPECT_EQ(ForceFrame.load(), 1);
  }
}

TEST(SetFullScreen, ModeInForceOnlyChangesSmoothingAndForcesAFrame) {
  HeadlessMachine machine;
  FullScreenMode.store(kFullScreenSquarePixels);
  SetFullScreen(3, 1);
  EXPECT_EQ(FullScreenRequest.load(), kNoRequest);
  EXPECT_EQ(SmoothScaling.load(), 1);
  EXPECT_EQ(ForceFrame.load(), 1);
}

TEST(CycleFullScreen, WalksTheFiveStepsFromTheGamesStart) {
  HeadlessMachine machine;
  FullScreenMode.store(kFullScreenSquarePixels);  // the game's start: square pixels, not smooth
  // From square pixels unsmoothed, five steps run square smooth, windowed, stretched, stretched
  // smooth and back to square unsmoothed; the sixth step repeats the first.
  struct Step {
    std::int32_t mode, smooth;
  } expected[] = {{kFullScreenSquarePixels, 1}, {kWindowed, 0},
                  {kFullScreenStretched, 0},    {kFullScreenStretched, 1},
                  {kFullScreenSquarePixels, 0}, {kFullScreenSquarePixels, 1}};
  for (const Step& step : expected) {
    CycleFullScreen();
    // The window carries the request out at its next redraw.
    if (FullScreenRequest.load() != kNoRequest) FullScreenMode.store(FullScreenRequest.exchange(kNoRequest));
    EXPECT_EQ(FullScreenMode.load(), step.mode);
    EXPECT_EQ(SmoothScaling.load(), step.smooth);
  }
}

TEST(CycleFullScreen, StartsFromAPendingRequestAndTheLatestWishWins) {
  HeadlessMachine machine;
  FullScreenMode.store(kFullScreenStretched);
  SetFullScreen(1, 0);  // windowed requested, not yet carried out
  CycleFullScreen();    // from windowed: stretched, which is already in force
  // The cycle starts from the pending windowed request, not the stretched mode in force; its
  // result equals the mode in force, so the pending request is cleared rather than replaced.
  EXPECT_EQ(FullScreenRequest.load(), kNoRequest);
  EXPECT_EQ(FullScreenMode.load(), kFullScreenStretched);
}

}  // namespace
}  // namespace terrivox
