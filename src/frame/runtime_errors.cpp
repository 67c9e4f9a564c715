#include "frame/runtime_errors.h"

#include <thread>

#include "frame/run_state.h"
#include "platform/platform.h"

namespace terrivox {

MachineRecord<ErrorCells> ErrorsRecord;

namespace {

struct MessageEntry {
  std::uint32_t number;
  std::string_view text;
};

constexpr MessageEntry kErrorMessages[] = {
    {1, "NEXT without FOR"},
    {2, "Syntax error"},
    {3, "RETURN without GOSUB"},
    {4, "Out of DATA"},
    {5, "Illegal function call"},
    {6, "Overflow"},
    {7, "Out of memory"},
    {8, "Label not defined"},
    {9, "Subscript out of range"},
    {10, "Duplicate definition"},
    {12, "Illegal in direct mode"},
    {13, "Type mismatch"},
    {14, "Out of string space"},
    {16, "String formula too complex"},
    {17, "Cannot continue"},
    {18, "Function not defined"},
    {19, "No RESUME"},
    {20, "RESUME without error"},
    {24, "Device timeout"},
    {25, "Device fault"},
    {26, "FOR without NEXT"},
    {27, "Out of paper"},
    {29, "WHILE without WEND"},
    {30, "WEND without WHILE"},
    {33, "Duplicate label"},
    {35, "Subprogram not defined"},
    {37, "Argument-count mismatch"},
    {38, "Array not defined"},
    {40, "Variable required"},
    {50, "FIELD overflow"},
    {51, "Internal error"},
    {52, "Bad file name or number"},
    {53, "File not found"},
    {54, "Bad file mode"},
    {55, "File already open"},
    {56, "FIELD statement active"},
    {57, "Device I/O error"},
    {58, "File already exists"},
    {59, "Bad record length"},
    {61, "Disk full"},
    {62, "Input past end of file"},
    {63, "Bad record number"},
    {64, "Bad file name"},
    {67, "Too many files"},
    {68, "Device unavailable"},
    {69, "Communication-buffer overflow"},
    {70, "Permission denied"},
    {71, "Disk not ready"},
    {72, "Disk-media error"},
    {73, "Feature unavailable"},
    {74, "Rename across disks"},
    {75, "Path/File access error"},
    {76, "Path not found"},
    {258, "Invalid handle"},
    {300, "Memory region out of range"},
    {301, "Invalid size"},
    {302, "Source memory region out of range"},
    {303, "Destination memory region out of range"},
    {304, "Source and destination memory regions out of range"},
    {305, "Source memory has been freed"},
    {306, "Destination memory has been freed"},
    {307, "Memory already freed"},
    {308, "Memory has been freed"},
    {309, "Memory not initialized"},
    {310, "Source memory not initialized"},
    {311, "Destination memory not initialized"},
    {312, "Source and destination memory not initialized"},
    {313, "Source and destination memory have been freed"},
};

// The thread that shows the critical error's box.
constexpr std::atomic<std::thread::id>& criticalReporter = ErrorsRecord->criticalReporter;

bool IsCriticalNumber(std::int32_t number) {
  return number == 11 || number == 256 || number == 257 || (number >= 502 && number <= 518);
}

// One box, then the end of the process. The box's texts need memory too: an
// allocation that fails while they are made comes back here on the same
// thread and ends the process without a box. A critical error on another
// thread meanwhile waits for the first one to end the process.
[[noreturn]] void EndWithCriticalError(std::int32_t number) {
  const std::thread::id self = std::this_thread::get_id();
  std::thread::id none;
  if (criticalReporter.compare_exchange_strong(none, self)) {
    CriticalError critical;
    FindCriticalError(number, &critical);
    ThePlatform().ShowMessageBox(critical.caption, critical.message, DialogButtons::Ok);
  } else if (none != self) {
    ParkCallingThread();
  }
  EndProcess(0);
}

}  // namespace

void ClearPendingError() { PendingError.store(0, std::memory_order_relaxed); }

std::string_view ErrorMessage(std::uint32_t number) {
  for (const MessageEntry& entry : kErrorMessages) {
    if (entry.number == number) return entry.text;
  }
  return "Unprintable error";
}

bool FindCriticalError(std::int32_t number, CriticalError* critical) {
  if (!IsCriticalNumber(number)) return false;
  if (number == 11) {
    *critical = {"Critical Error", "Division by zero"};
  } else if (number == 256) {
    *critical = {"Critical Error", "Out of stack space"};
  } else if (number == 257) {
    *critical = {"Critical Error #1", "Out of memory"};
  } else {
    *critical = {"Critical Error #" + std::to_string(number - 500), "Out of memory"};
  }
  return true;
}

std::uint32_t RaiseError(std::int32_t number) {
  if (IsCriticalNumber(number)) EndWithCriticalError(number);
  const std::uint32_t pending = PendingError.load(std::memory_order_relaxed);
  if (pending != 0) return pending;
  const std::uint32_t recorded = number <= 0 ? kIllegalFunctionCall : static_cast<std::uint32_t>(number);
  PendingError.store(recorded, std::memory_order_relaxed);
  RequestEvent();
  return recorded;
}

}  // namespace terrivox
