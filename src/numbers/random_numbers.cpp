/*
 * Keeps a 24-bit generator state in a machine record and advances it with a fixed linear
 * congruential rule. SeedRandom rewrites the state from a seed, and NextRandom steps the state and
 * scales it into [0, 1).
 */
#include "numbers/random_numbers.h"

#include "frame/machine_record.h"
#include "frame/runtime_errors.h"
#include "platform/bit_cast.h"

namespace terrivox {

namespace {

constexpr std::uint32_t kStartingState = 0x50000;  // 327680
constexpr std::uint32_t kMultiplier = 0xFD43FD;    // 16598013
constexpr std::uint32_t kIncrement = 0xC39EC3;     // 12820163
constexpr std::uint32_t kStateMask = 0xFFFFFF;     // modulus 2^24

// The generator's state: 24 significant bits in a 32-bit word.
struct GeneratorState {
  std::uint32_t state = kStartingState;
};
MachineRecord<GeneratorState> generatorRecord;
constexpr std::uint32_t& RandomState = generatorRecord->state;

}  // namespace

void SeedRandom(double seed, std::uint32_t form) {
  if (ErrorPending()) return;
  // The seed's top 32 bits are folded to 16 by xoring their halves. These become state bits 8-23,
  // and the low byte comes from the starting state on a reset or from the current state otherwise.
  const auto high = static_cast<std::uint32_t>(BitCast<std::uint64_t>(seed) >> 32);
  const std::uint32_t folded = high ^ (high >> 16);
  const std::uint32_t lowByteFrom = form == kSeedReset ? kStartingState : RandomState;
  RandomState = ((folded & 0xFFFF) << 8) | (lowByteFrom & 0xFF);
}

float NextRandom(float n, std::uint32_t given) {
  if (ErrorPending()) return 0;
  if ((given & kRandomArgumentGiven) == 0) n = 1;
  if (n < 0) {
    const std::uint32_t pattern = BitCast<std::uint32_t>(n);
    // A negative n reseeds from its float bits, the low 24 bits plus the top byte; the step below
    // then masks the sum back to 24 bits.
    RandomState = (pattern & kStateMask) + (pattern >> 24);
  }
  if (n != 0) RandomState = (RandomState * kMultiplier + kIncrement) & kStateMask;
  // At most 24 bits: the quotient is exact in a single.
  return static_cast<float>(static_cast<double>(RandomState) / 16777216.0);
}

}  // namespace terrivox
