// The typist: whose key waits it answers, how it follows a plan, when it
// plans anew, and how it ends a turn its plan left open.

#include "opponent/typist.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/game_driver.h"
#include "game/game_state.h"
#include "game/game_view.h"

namespace terrivox::opponent {
namespace {

using game::Game;
using game::kGreen;
using game::kRed;
using game_test::GameDriver;

// A player that plans the same keys every time and counts its plans.
class ScriptedPlayer final : public Player {
 public:
  explicit ScriptedPlayer(std::string keys, int* plans) : keys_(std::move(keys)), plans_(plans) {}
  Plan PlanTurn(Turn& turn) override {
    ++*plans_;
    Playout playout(turn);
    for (char key : keys_) playout.Press(key);
    return playout.TakePlan();
  }

 private:
  std::string keys_;
  int* plans_;
};

std::string KeyAt(Typist& typist) {
  const auto key = typist.KeyForWait();
  return key ? std::string(1, key->key) : "none";
}

TEST(Typist, AnswersOnlyTheComputersWaits) {
  GameDriver driver;
  int plans = 0;
  Typist typist(nullptr, std::make_unique<ScriptedPlayer>("66", &plans));
  ASSERT_EQ(driver.Start(), Halt::AwaitingKey);
  EXPECT_EQ(KeyAt(typist), "none");  // the title is the person's
  ASSERT_EQ(driver.Type(" "), Halt::AwaitingKey);
  EXPECT_EQ(KeyAt(typist), "none");
  ASSERT_EQ(driver.BeginBattle(kGreen), Halt::AwaitingKey);
  EXPECT_EQ(KeyAt(typist), "none");  // Green's turn is the person's
  EXPECT_TRUE(typist.ComputersTurn({true, game::Stage::KeyLoop, kRed}));
  EXPECT_TRUE(typist.ComputersTurn({true, game::Stage::StartTurn, kRed}));
  EXPECT_FALSE(typist.ComputersTurn({true, game::Stage::KeyLoop, kGreen}));
  EXPECT_FALSE(typist.ComputersTurn({true, game::Stage::AskPlayAgain, kRed}));
  ASSERT_EQ(driver.Type("^"), Halt::AwaitingKey);
  EXPECT_EQ(KeyAt(typist), "6");
  EXPECT_EQ(plans, 1);
}

TEST(Typist, FollowsThePlanThenEndsTheTurnWithThePenRaised) {
  GameDriver driver;
  int plans = 0;
  // Pen down, two steps: the plan ends with the pen down and the turn open.
  Typist typist(std::make_unique<ScriptedPlayer>(" 66", &plans), nullptr);
  ASSERT_EQ(driver.StartBattle(kGreen), Halt::AwaitingKey);
  std::string typed;
  while (game::CurrentStage().side == kGreen && typed.size() < 20) {
    const std::string key = KeyAt(typist);
    typed += key;
    ASSERT_EQ(driver.Type(key), Halt::AwaitingKey);
  }
  // Its plan, then the pen raised and "^".
  EXPECT_EQ(typed, " 66 ^");
  EXPECT_EQ(plans, 1);
}

TEST(Typist, PlansAnewWhenTheGameShowsAnotherState) {
  GameDriver driver;
  int plans = 0;
  Typist typist(std::make_unique<ScriptedPlayer>("6666^", &plans), nullptr);
  ASSERT_EQ(driver.StartBattle(kGreen), Halt::AwaitingKey);
  EXPECT_EQ(KeyAt(typist), "6");
  ASSERT_EQ(driver.Type("6"), Halt::AwaitingKey);
  EXPECT_EQ(KeyAt(typist), "6");
  EXPECT_EQ(plans, 1);
  // Someone else moved the cursor: the plan no longer fits.
  ASSERT_EQ(driver.Type("2"), Halt::AwaitingKey);
  EXPECT_EQ(KeyAt(typist), "6");
  EXPECT_EQ(plans, 2);
  // A new turn is planned anew too.
  ASSERT_EQ(driver.Type("^"), Halt::AwaitingKey);
  ASSERT_EQ(driver.Type("^"), Halt::AwaitingKey);
  EXPECT_EQ(KeyAt(typist), "6");
  EXPECT_EQ(plans, 3);
}

TEST(Typist, DemonstrationAnswersTheTitleAndTheQuestions) {
  GameDriver driver;
  int plans = 0;
  Typist typist(std::make_unique<ScriptedPlayer>("^", &plans), std::make_unique<ScriptedPlayer>("q", &plans),
                {.demonstration = true, .leavesGameOver = true});
  ASSERT_EQ(driver.Start(), Halt::AwaitingKey);
  EXPECT_EQ(KeyAt(typist), " ");
  ASSERT_EQ(driver.Type(" "), Halt::AwaitingKey);
  EXPECT_EQ(KeyAt(typist), "n");
  ASSERT_EQ(driver.BeginBattle(kRed), Halt::AwaitingKey);
  EXPECT_EQ(KeyAt(typist), "q");  // Red's scripted quit
  ASSERT_EQ(driver.Type("q"), Halt::AwaitingKey);
  EXPECT_EQ(KeyAt(typist), "y");
  // Without leaving the "Game over" message, the person's wait stays.
  Typist once(nullptr, nullptr, {.demonstration = true});
  EXPECT_EQ(KeyAt(once), "y");
}

}  // namespace
}  // namespace terrivox::opponent
