/*
 * Sets the x87 control word to extended precision on x86 builds, and does nothing elsewhere. It
 * routes the arithmetic-fault signal to one stored handler, after which the process exits with
 * status 0.
 */
#include "platform/floating_point.h"

#include <csignal>
#include <cstdlib>

#if defined(__x86_64__) || defined(__i386__)
#include <fpu_control.h>
#endif

namespace terrivox {

namespace {
void (*faultHandler)() = nullptr;

extern "C" void OnArithmeticFault(int) {
  if (faultHandler != nullptr) faultHandler();
  // A handler that returned would re-run the faulting instruction.
  std::_Exit(0);
}
}  // namespace

void SelectExtendedPrecision() {
#if defined(__x86_64__) || defined(__i386__)
  fpu_control_t control;
  _FPU_GETCW(control);
  // Clears the precision bits, then sets the extended setting.
  control = static_cast<fpu_control_t>((control & ~_FPU_EXTENDED) | _FPU_EXTENDED);
  _FPU_SETCW(control);
#endif
}

void InstallArithmeticFaultHandler(void (*handler)()) {
  faultHandler = handler;
  std::signal(SIGFPE, OnArithmeticFault);
}

}  // namespace terrivox
