#pragma once
// The machine's mutable state: each module keeps all of it in one record,
// a plain struct in static storage whose fresh value (its default member
// initialisers) is the module's start-up state.
//
//   struct KeyLegendState { int requested = 0; int drawn = 0; };
//   MachineRecord<KeyLegendState> legendRecord;
//   constexpr KeyLegendState& legend = *legendRecord;  // the module's name for it
//
// Defining the record puts it on the machine's list of records, and
// ResetMachineRecords gives every record on the list a fresh value: a new
// module's record is reset with the machine without anyone adding a call.
// The reset builds the record anew in place, so records may hold atomics
// and locks; whatever a record owns goes with the old value (a record that
// owns raw memory frees it in its destructor).
//
// Access costs nothing extra: the record lives at a fixed address, and a
// reference to it or to one of its fields is bound at compile time.
//
// A record is never destroyed at the end of the process: a thread still
// running during the exit never finds its state gone.
//
// Not records: what the machine's owner plugs in and takes out again (the
// platform, the audio library, the window's waker, the handlers of faults),
// which outlives a reset, and the host's window and connections.

#include <memory>
#include <new>

namespace terrivox {

// One entry of the machine's list of records.
class MachineRecordLink {
 public:
  MachineRecordLink(const MachineRecordLink&) = delete;
  MachineRecordLink& operator=(const MachineRecordLink&) = delete;

  // Gives the record a fresh value; no other thread may use it meanwhile.
  virtual void Reset() = 0;

 protected:
  MachineRecordLink();
  ~MachineRecordLink() = default;

 private:
  friend void ResetMachineRecords();
  MachineRecordLink* next_;
};

template <typename State>
class MachineRecord final : public MachineRecordLink {
 public:
  MachineRecord() { ::new (static_cast<void*>(&storage_.state)) State(); }

  constexpr State& operator*() { return storage_.state; }
  constexpr State* operator->() { return &storage_.state; }

  void Reset() override {
    std::destroy_at(&storage_.state);
    ::new (static_cast<void*>(&storage_.state)) State();
  }

 private:
  union Storage {
    Storage() {}
    ~Storage() {}  // never destroyed, see above
    State state;
  } storage_;
};

// Gives every record of the machine a fresh value (a fresh machine within
// one process). No thread of the machine may run meanwhile.
void ResetMachineRecords();

}  // namespace terrivox
