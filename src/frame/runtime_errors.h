#pragma once
// Runtime errors: the pending error, RaiseError, and the one table of error
// numbers with their messages and how each ends: shown by the error dialog,
// shown by it as critical (OK, then the end of the process), or critical at
// once (one message box, then the end of the process).
//
// Convention: an operation that fails calls RaiseError(number); the first
// error of a statement becomes pending and sets EventPending; every runtime
// operation tests ErrorPending() on entry and returns at once, without effect
// and with a neutral result, while one is pending.

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>

#include "frame/machine_record.h"

namespace terrivox {

// Error numbers raised by the runtime operations.
enum RuntimeError : std::uint32_t {
  kIllegalFunctionCall = 5,
  kOverflow = 6,
  kSubscriptOutOfRange = 9,
  kDivisionByZero = 11,
  kTypeMismatch = 13,
  kBadFileNameOrNumber = 52,
  kOutOfStackSpace = 256,
  kOutOfMemory = 257,
  kInvalidHandle = 258,
  kImageTableCannotGrow = 502,
  kImageStackCannotGrow = 503,
};

// The module's record: the pending error, and the thread that shows a
// critical error's box (no thread before the first).
struct ErrorCells {
  std::atomic<std::uint32_t> pendingError{0};
  std::atomic<std::thread::id> criticalReporter{};
};
extern MachineRecord<ErrorCells> ErrorsRecord;

inline constexpr std::atomic<std::uint32_t>& PendingError = ErrorsRecord->pendingError;

inline bool ErrorPending() { return PendingError.load(std::memory_order_relaxed) != 0; }
inline std::uint32_t PendingErrorNumber() { return PendingError.load(std::memory_order_relaxed); }
void ClearPendingError();

// Records the error (the first of a statement wins) and returns the pending
// number. Critical numbers show their message box and end the process.
std::uint32_t RaiseError(std::int32_t number);

// The dialog's message for a number: "Unprintable error" when not listed
// (or critical at once: those never reach the dialog).
std::string_view ErrorMessage(std::uint32_t number);

// Whether the error dialog shows the number as critical (300 to 313): with
// an OK button, after which the process ends.
bool IsCriticalDialogNumber(std::uint32_t number);

// Critical numbers handled by RaiseError itself; false for any other number.
struct CriticalError {
  std::string caption;
  std::string_view message;
};
bool FindCriticalError(std::int32_t number, CriticalError* critical);

}  // namespace terrivox
