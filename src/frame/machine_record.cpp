#include "frame/machine_record.h"

namespace terrivox {

namespace {

// Zero before any record is made (constant initialisation), so a record
// may join the list from any file's static initialisation.
constinit MachineRecordLink* firstRecord = nullptr;

}  // namespace

MachineRecordLink::MachineRecordLink() : next_(firstRecord) { firstRecord = this; }

void ResetMachineRecords() {
  for (MachineRecordLink* record = firstRecord; record != nullptr; record = record->next_) record->Reset();
}

}  // namespace terrivox
