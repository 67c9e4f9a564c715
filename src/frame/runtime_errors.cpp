/*
 * Keeps the error table and the pending error. RaiseError sends critical numbers straight to
 * EndWithCriticalError, which lets one thread show a message box and end the process. Any other
 * number becomes pending only when none is, and asks for a statement check. ErrorMessage,
 * IsCriticalDialogNumber and FindCriticalError answer from the same table through a linear
 * FindError lookup.
 */
#include "frame/runtime_errors.h"

#include <thread>

#include "frame/run_state.h"
#include "platform/platform.h"

namespace terrivox {

// A machine reset leaves no error pending and no critical reporter chosen.
MachineRecord<ErrorCells> ErrorsRecord;

namespace {

// How an error ends.
enum class ErrorKind : std::uint8_t {
  Dialog,          // pending; the dialog asks whether to continue
  CriticalDialog,  // pending; the dialog says so with OK, then the process ends
  Critical,        // never pending: one message box, then the process ends
};

// One row of kErrors; criticalCaption stays empty except in rows of kind Critical.
struct ErrorEntry {
  std::uint32_t number;
  ErrorKind kind;
  std::string_view message;
  std::string_view criticalCaption = {};  // the box's caption, for Critical
};

constexpr ErrorKind kDialog = ErrorKind::Dialog;
constexpr ErrorKind kCriticalDialog = ErrorKind::CriticalDialog;
constexpr ErrorKind kCritical = ErrorKind::Critical;

// Each number appears once; the gaps, such as 15 and 21 to 23, are numbers with no row, for which
// FindError returns null.
constexpr ErrorEntry kErrors[] = {
    {1, kDialog, "NEXT without FOR"},
    {2, kDialog, "Syntax error"},
    {3, kDialog, "RETURN without GOSUB"},
    {4, kDialog, "Out of DATA"},
    {5, kDialog, "Illegal function call"},
    {6, kDialog, "Overflow"},
    {7, kDialog, "Out of memory"},
    {8, kDialog, "Label not defined"},
    {9, kDialog, "Subscript out of range"},
    {10, kDialog, "Duplicate definition"},
    {11, kCritical, "Division by zero", "Critical Error"},
    {12, kDialog, "Illegal in direct mode"},
    {13, kDialog, "Type mismatch"},
    {14, kDialog, "Out of string space"},
    {16, kDialog, "String formula too complex"},
    {17, kDialog, "Cannot continue"},
    {18, kDialog, "Function not defined"},
    {19, kDialog, "No RESUME"},
    {20, kDialog, "RESUME without error"},
    {24, kDialog, "Device timeout"},
    {25, kDialog, "Device fault"},
    {26, kDialog, "FOR without NEXT"},
    {27, kDialog, "Out of paper"},
    {29, kDialog, "WHILE without WEND"},
    {30, kDialog, "WEND without WHILE"},
    {33, kDialog, "Duplicate label"},
    {35, kDialog, "Subprogram not defined"},
    {37, kDialog, "Argument-count mismatch"},
    {38, kDialog, "Array not defined"},
    {40, kDialog, "Variable required"},
    {50, kDialog, "FIELD overflow"},
    {51, kDialog, "Internal error"},
    {52, kDialog, "Bad file name or number"},
    {53, kDialog, "File not found"},
    {54, kDialog, "Bad file mode"},
    {55, kDialog, "File already open"},
    {56, kDialog, "FIELD statement active"},
    {57, kDialog, "Device I/O error"},
    {58, kDialog, "File already exists"},
    {59, kDialog, "Bad record length"},
    {61, kDialog, "Disk full"},
    {62, kDialog, "Input past end of file"},
    {63, kDialog, "Bad record number"},
    {64, kDialog, "Bad file name"},
    {67, kDialog, "Too many files"},
    {68, kDialog, "Device unavailable"},
    {69, kDialog, "Communication-buffer overflow"},
    {70, kDialog, "Permission denied"},
    {71, kDialog, "Disk not ready"},
    {72, kDialog, "Disk-media error"},
    {73, kDialog, "Feature unavailable"},
    {74, kDialog, "Rename across disks"},
    {75, kDialog, "Path/File access error"},
    {76, kDialog, "Path not found"},
    {256, kCritical, "Out of stack space", "Critical Error"},
    {257, kCritical, "Out of memory", "Critical Error #1"},
    {258, kDialog, "Invalid handle"},
    {300, kCriticalDialog, "Memory region out of range"},
    {301, kCriticalDialog, "Invalid size"},
    {302, kCriticalDialog, "Source memory region out of range"},
    {303, kCriticalDialog, "Destination memory region out of range"},
    {304, kCriticalDialog, "Source and destination memory regions out of range"},
    {305, kCriticalDialog, "Source memory has been freed"},
    {306, kCriticalDialog, "Destination memory has been freed"},
    {307, kCriticalDialog, "Memory already freed"},
    {308, kCriticalDialog, "Memory has been freed"},
    {309, kCriticalDialog, "Memory not initialized"},
    {310, kCriticalDialog, "Source memory not initialized"},
    {311, kCriticalDialog, "Destination memory not initialized"},
    {312, kCriticalDialog, "Source and destination memory not initialized"},
    {313, kCriticalDialog, "Source and destination memory have been freed"},
    {502, kCritical, "Out of memory", "Critical Error #2"},
    {503, kCritical, "Out of memory", "Critical Error #3"},
    {504, kCritical, "Out of memory", "Critical Error #4"},
    {505, kCritical, "Out of memory", "Critical Error #5"},
    {506, kCritical, "Out of memory", "Critical Error #6"},
    {507, kCritical, "Out of memory", "Critical Error #7"},
    {508, kCritical, "Out of memory", "Critical Error #8"},
    {509, kCritical, "Out of memory", "Critical Error #9"},
    {510, kCritical, "Out of memory", "Critical Error #10"},
    {511, kCritical, "Out of memory", "Critical Error #11"},
    {512, kCritical, "Out of memory", "Critical Error #12"},
    {513, kCritical, "Out of memory", "Critical Error #13"},
    {514, kCritical, "Out of memory", "Critical Error #14"},
    {515, kCritical, "Out of memory", "Critical Error #15"},
    {516, kCritical, "Out of memory", "Critical Error #16"},
    {517, kCritical, "Out of memory", "Critical Error #17"},
    {518, kCritical, "Out of memory", "Critical Error #18"},
};

// The thread that shows the critical error's box.
constexpr std::atomic<std::thread::id>& criticalReporter = ErrorsRecord->criticalReporter;

// The row of a number (the runtime's signed numbers and the dialog's
// unsigned ones alike); null when the table has none.
const ErrorEntry* FindError(std::int64_t number) {
  // The 64-bit parameter keeps both callers' values exact: an unsigned 4294967295 stays distinct
  // from a signed -1, and neither matches a row.
  for (const ErrorEntry& entry : kErrors) {
    if (entry.number == number) return &entry;
  }
  return nullptr;
}

// Only kind Critical counts here; the 300 to 313 rows reach the dialog as pending errors.
bool IsCriticalNumber(std::int32_t number) {
  const ErrorEntry* entry = FindError(number);
  return entry != nullptr && entry->kind == kCritical;
}

// One box, then the end of the process. The box's texts need memory too: an
// allocation that fails while they are made comes back here on the same
// thread and ends the process without a box. A critical error on another
// thread meanwhile waits for the first one to end the process.
[[noreturn]] void EndWithCriticalError(std::int32_t number) {
  const std::thread::id self = std::this_thread::get_id();
  // A default id names no thread, which is the record's starting value.
  std::thread::id none;
  // On failure the exchange loads the reporter's id into none, and the next branch compares it
  // with this thread.
  if (criticalReporter.compare_exchange_strong(none, self)) {
    CriticalError critical;
    FindCriticalError(number, &critical);
    // Building the caption string may allocate. If that fails, the new-handler re-enters here on
    // the same thread; the exchange then fails with none equal to self, so that entry skips both
    // the box and the park.
    ThePlatform().ShowMessageBox(critical.caption, critical.message, DialogButtons::Ok);
  } else if (none != self) {
    ParkCallingThread();
  }
  // Status 0, whether or not this thread showed the box.
  EndProcess(0);
}

}  // namespace

void ClearPendingError() { PendingError.store(0, std::memory_order_relaxed); }

std::string_view ErrorMessage(std::uint32_t number) {
  const ErrorEntry* entry = FindError(number);
  // Both 15, which has no row, and 257, a Critical row, give the fallback.
  if (entry == nullptr || entry->kind == kCritical) return "Unprintable error";
  return entry->message;
}

bool IsCriticalDialogNumber(std::uint32_t number) {
  const ErrorEntry* entry = FindError(number);
  return entry != nullptr && entry->kind == kCriticalDialog;
}

bool FindCriticalError(std::int32_t number, CriticalError* critical) {
  const ErrorEntry* entry = FindError(number);
  if (entry == nullptr || entry->kind != kCritical) return false;
  *critical = {std::string(entry->criticalCaption), entry->message};
  return true;
}

std::uint32_t RaiseError(std::int32_t number) {
  // Checked before the pending test, so a critical number ends the process even while another
  // error is pending.
  if (IsCriticalNumber(number)) EndWithCriticalError(number);
  const std::uint32_t pending = PendingError.load(std::memory_order_relaxed);
  // A second error in the same statement is dropped, and the caller gets the first error's number.
  if (pending != 0) return pending;
  // Zero would read as no error, so zero and negative numbers record 5; for example,
  // RaiseError(-3) returns 5.
  const std::uint32_t recorded = number <= 0 ? kIllegalFunctionCall : static_cast<std::uint32_t>(number);
  PendingError.store(recorded, std::memory_order_relaxed);
  // The release store of EventPending comes after the PendingError store, so StatementCheck, which
  // acquires it, sees the number.
  RequestEvent();
  return recorded;
}

}  // namespace terrivox
