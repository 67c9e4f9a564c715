/*
 * Checks that ResetMachineRecords gives every defined MachineRecord a fresh value. A sample record
 * counts how often its value is destroyed, and real module state (the random sequence, run flags
 * and low memory) has to come back to its start-up values.
 */
#include "frame/machine_record.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "frame/low_memory.h"
#include "frame/run_state.h"
#include "numbers/random_numbers.h"

namespace terrivox {
namespace {

// Counts SampleState destructions, so a test can see that a reset destroyed the old value once.
int sampleValuesDestroyed = 0;

struct SampleState {
  ~SampleState() { ++sampleValuesDestroyed; }

  // An atomic, an owning container and a plain int, each with a default that a reset has to bring
  // back.
  std::atomic<int> cell{7};
  std::vector<int> items;
  int plain = 3;
};

// On the machine's list by being defined, as every module's record is.
MachineRecord<SampleState> sampleRecord;
// Bound once at start-up; the reset works in place, so this reference still reaches the record
// afterwards.
constexpr SampleState& sample = *sampleRecord;

TEST(MachineRecord, ResetGivesARecordItsFreshValueInPlace) {
  sample.cell.store(99);
  sample.items = {1, 2, 3};
  sample.plain = 42;
  const int destroyed = sampleValuesDestroyed;

  ResetMachineRecords();

  EXPECT_EQ(sample.cell.load(), 7);
  EXPECT_TRUE(sample.items.empty());
  EXPECT_EQ(sample.plain, 3);
  // The old value went once, with what it owned.
  EXPECT_EQ(sampleValuesDestroyed, destroyed + 1);
}

TEST(MachineRecord, ResetPutsTheModulesBackToTheirStartUpState) {
  ResetMachineRecords();
  // Taken right after a reset, so the next reset has to replay this same first number.
  const float first = NextRandom(1, kRandomArgumentGiven);
  NextRandom(1, kRandomArgumentGiven);
  EventPending.store(1);
  AutoDisplay.store(0);
  SetLowMemoryByte(1050, 30);

  ResetMachineRecords();

  EXPECT_EQ(NextRandom(1, kRandomArgumentGiven), first);
  EXPECT_EQ(EventPending.load(), 0);
  EXPECT_EQ(AutoDisplay.load(), 1);
  EXPECT_EQ(LowMemoryByte(1050), 0);
}

}  // namespace
}  // namespace terrivox
