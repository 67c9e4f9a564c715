#pragma once
// Memory exhaustion is a critical error: one message box ("Critical Error
// #1", "Out of memory"), then the process ends with status 0.
//
// Two pieces make every allocation take that path instead of ending in an
// uncaught exception:
// - a new-handler, installed for the whole process at start-up: when an
//   allocation cannot be had it raises the critical error in force on the
//   calling thread (257 unless a CriticalAllocation says otherwise), on
//   whichever thread asked;
// - CatchMemoryExhaustion around each runtime thread's body, for the
//   std::bad_alloc thrown without asking the allocator (an array length
//   that cannot even be expressed).

#include <cstdint>
#include <new>

#include "frame/runtime_errors.h"

namespace terrivox {

// Installs the new-handler (start-up; a headless machine installs it again).
void InstallOutOfMemoryHandler();
// Puts back the handler that was in force before (a headless machine's end).
void RemoveOutOfMemoryHandler();

// For the allocations of its lifetime, on the calling thread, exhaustion
// raises `number` instead of 257 (the image table's 502 and 503).
class CriticalAllocation {
 public:
  explicit CriticalAllocation(std::int32_t number);
  ~CriticalAllocation();
  CriticalAllocation(const CriticalAllocation&) = delete;
  CriticalAllocation& operator=(const CriticalAllocation&) = delete;

 private:
  std::int32_t previous_;
};

// Runs a thread body; a std::bad_alloc that reaches it ends the process
// through the critical error 257.
template <typename Body>
void CatchMemoryExhaustion(Body&& body) {
  try {
    body();
  } catch (const std::bad_alloc&) {
    RaiseError(kOutOfMemory);
  }
}

}  // namespace terrivox
