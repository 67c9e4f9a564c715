#include "game/game_view.h"

#include "frame/machine_record.h"

namespace terrivox::game {

namespace {

// 0 before the first stage; else 1 + the stage, and the side from bit 8.
// And the count of the game's flushes of typed-ahead keys.
struct PublishedStage {
  std::atomic<std::uint32_t> packed{0};
  std::atomic<std::uint32_t> flushes{0};
};
MachineRecord<PublishedStage> publishedRecord;
constexpr std::atomic<std::uint32_t>& published = publishedRecord->packed;
constexpr std::atomic<std::uint32_t>& flushes = publishedRecord->flushes;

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
  // Outside a turn: the side that moved last.
  const std::uint32_t side = IsTurnStage(jump.stage) ? static_cast<std::uint32_t>(jump.side)
                                                     : published.load(std::memory_order_relaxed) >> 8;
  published.store(stage | side << 8, std::memory_order_release);
}

std::uint32_t TypeAheadFlushes() { return flushes.load(std::memory_order_acquire); }

void PublishFlush() {
  // Only the program thread writes the count.
  flushes.store(flushes.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

}  // namespace terrivox::game
