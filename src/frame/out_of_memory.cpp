/*
 * Turns a failed allocation into RaiseError with the calling thread's critical number, which
 * CriticalAllocation sets for its lifetime and restores when it ends.
 */
#include "frame/out_of_memory.h"

namespace terrivox {

namespace {

thread_local std::int32_t criticalNumber = kOutOfMemory;
std::new_handler previousHandler = nullptr;
bool installed = false;

// Never returns: RaiseError ends the process for a critical number.
void AllocationFailed() { RaiseError(criticalNumber); }

}  // namespace

void InstallOutOfMemoryHandler() {
  std::new_handler before = std::set_new_handler(AllocationFailed);
  // Only the first install records the earlier handler, so a repeated install does not save
  // AllocationFailed as the handler to put back.
  if (!installed) previousHandler = before;
  installed = true;
}

void RemoveOutOfMemoryHandler() {
  if (!installed) return;
  std::set_new_handler(previousHandler);
  installed = false;
}

CriticalAllocation::CriticalAllocation(std::int32_t number) : previous_(criticalNumber) {
  criticalNumber = number;
}

CriticalAllocation::~CriticalAllocation() { criticalNumber = previous_; }

}  // namespace terrivox
