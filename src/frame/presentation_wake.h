#pragma once
// Waking the presentation thread. It makes a pass only when something is
// due, and sleeps without a timer in between:
// - at once, when another thread asks for a pass: the program thread begins
//   to wait for a key (its page is complete: the moment to show it), the
//   program is to end, the window was closed, a lock key changed, the
//   presentation or the screen mode is to change;
// - every pass period, while the program thread runs (it may draw at any
//   moment) or while sound is on its way; the program thread says when it
//   runs again after a key wait.
// Every writer of something the presentation thread acts on wakes it after
// its store.

#include <cstdint>
#include <optional>

namespace terrivox {

enum class PresentationWake : std::uint32_t {
  kPass = 1u << 0,      // a pass at once
  kPeriodic = 1u << 1,  // passes every period from one period after the wake
};

// Any thread; cheap when the presentation thread is busy.
void WakePresentation(PresentationWake wake);

// Presentation thread: returns once a pass is due: at once if a pass has been
// asked for since the previous return; else after `milliseconds` (none:
// never by itself) or, when a periodic wake comes first, one period of
// `periodMilliseconds` after that wake, or when a pass is asked for
// meanwhile. Takes back the wakes it has seen.
void AwaitPresentationPass(std::optional<std::uint32_t> milliseconds, std::uint32_t periodMilliseconds);

// How many wakes of each kind have been asked for since the process started.
std::uint64_t PresentationWakeups(PresentationWake wake);

}  // namespace terrivox
