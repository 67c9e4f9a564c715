#include "game/game_view.h"

#include "frame/machine_record.h"

namespace terrivox::game {

namespace {

// 0 before the first stage; else 1 + the stage, and the side from bit 8.
struct PublishedStage {
  std::atomic<std::uint32_t> packed{0};
};
MachineRecord<PublishedStage> publishedRecord;
constexpr std::atomic<std::uint32_t>& published = publishedRecord->packed;

}  // namespace

const GameState& ViewGame() { return Game(); }

StageView CurrentStage() {
  const std::uint32_t packed = published.load(std::memory_order_acquire);
  if (packed == 0) return {};
  return {true, static_cast<Stage>((packed & 0xFF) - 1), static_cast<int>(packed >> 8)};
}

std::string_view StageName(Stage stage) {
  switch (stage) {
    case Stage::Title: return "Title";
    case Stage::AskInstructions: return "AskInstructions";
    case Stage::Instructions: return "Instructions";
    case Stage::SetUpBattle: return "SetUpBattle";
    case Stage::StartTurn: return "StartTurn";
    case Stage::ShowFuel: return "ShowFuel";
    case Stage::KeyLoop: return "KeyLoop";
    case Stage::DrawStep: return "DrawStep";
    case Stage::EndTurn: return "EndTurn";
    case Stage::EndBattle: return "EndBattle";
    case Stage::AskPlayAgain: return "AskPlayAgain";
  }
  return "?";
}

void PublishStage(Jump jump) {
  const auto stage = static_cast<std::uint32_t>(jump.stage) + 1;
  std::uint32_t side = static_cast<std::uint32_t>(jump.side);
  switch (jump.stage) {
    case Stage::StartTurn:
    case Stage::ShowFuel:
    case Stage::KeyLoop:
    case Stage::DrawStep:
    case Stage::EndTurn: break;
    default:
      // Outside a turn: the side that moved last.
      side = published.load(std::memory_order_relaxed) >> 8;
  }
  published.store(stage | side << 8, std::memory_order_release);
}

}  // namespace terrivox::game
