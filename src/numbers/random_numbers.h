#pragma once
// The random-number generator: a 24-bit linear congruential generator with
// fixed constants, starting state and seeding rule, so that a given seed
// always yields the same sequence. Program thread only.

#include <cstdint>

namespace terrivox {

// Forms of SeedRandom. (The form that prompts for a seed is not built: the
// game never uses it.)
enum SeedForm : std::uint32_t {
  kSeedValueGiven = 1,  // bits 8-23 from the seed, the low 8 bits of the state kept
  kSeedReset = 2,       // as above, the low 8 bits taken from the starting state
};

// Seeds the generator from the high 32 bits of the double seed.
void SeedRandom(double seed, std::uint32_t form);

constexpr std::uint32_t kRandomArgumentGiven = 1u << 0;

// The next number in [0, 1). Without n, n = 1 (step). n < 0 reseeds from
// the bit pattern of n first; n = 0 repeats the previous number.
float NextRandom(float n, std::uint32_t given);

}  // namespace terrivox
