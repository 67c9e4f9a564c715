/*
 * Reads single keystrokes and discards the keys typed ahead, counting each flush for other threads
 * to read.
 */
#include "game/game_keys.h"

#include "display/read_keys.h"
#include "frame/low_memory.h"
#include "game/game_view.h"
#include "game/statements.h"

namespace terrivox::game {

namespace {

struct FlushStatements {
  Statement segment, discard;
};
constexpr auto kFlush = NumberStatements(kFlushTypeAheadStatements, [](StatementNumbers& n) {
  return FlushStatements{.segment = n.Next(), .discard = n.Next()};
});

}  // namespace

std::string ReadOneKey() { return ReadKeys(1, 0, 0); }

void FlushTypeAhead() {
  SetSegment(0, 1);
  Done(kFlush.segment);
  // Copying the tail byte into the head byte leaves the buffer empty.
  PokeByte(1050, PeekByte(1052));
  PublishFlush();
  Done(kFlush.discard);
}

}  // namespace terrivox::game
