#pragma once
// Floating-point set-up of the program thread.

namespace terrivox {

// Selects extended precision (a 64-bit significand) for the calling
// thread's x87 arithmetic, where the processor has such a setting.
void SelectExtendedPrecision();

// Installs the handler of the arithmetic-fault signal (an integer division
// by zero, for instance). The handler never returns.
void InstallArithmeticFaultHandler(void (*handler)());

}  // namespace terrivox
