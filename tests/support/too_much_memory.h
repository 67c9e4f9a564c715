#pragma once
// An allocation no allocator can serve, for the tests of the out-of-memory
// error.

#include <cstddef>
#include <limits>
#include <new>

namespace terrivox::test_support {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers' allocators report a request they cannot serve themselves
// and end the process; the new-handler is never asked.
inline constexpr bool kAllocatorAsksTheHandler = false;
#else
inline constexpr bool kAllocatorAsksTheHandler = true;
#endif

inline void* volatile allocated = nullptr;

// A request no allocator can serve (half the address space), made so that
// the compiler cannot drop it.
inline void AskForTooMuch() {
  volatile std::size_t size = std::numeric_limits<std::size_t>::max() / 2;
  allocated = ::operator new(size);
}

}  // namespace terrivox::test_support
