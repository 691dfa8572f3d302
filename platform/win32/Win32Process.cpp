// The process calls of the Win32 layer: the current-process handle, immediate
// termination and the floating-point exception masks.
#include <fenv.h>
#include <unistd.h>

#include "platform/win32/Win32.h"

HANDLE GetCurrentProcess() { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)); }

BOOL TerminateProcess(HANDLE process, UINT exitCode) {
    if (process != GetCurrentProcess()) return FALSE;
    _exit(static_cast<int>(exitCode));
}

unsigned int _controlfp(unsigned int newValue, unsigned int mask) {
    if ((mask & _EM_ZERODIVIDE) != 0) {
        if ((newValue & _EM_ZERODIVIDE) == 0) {
            feenableexcept(FE_DIVBYZERO);
        } else {
            fedisableexcept(FE_DIVBYZERO);
        }
    }
    return (fegetexcept() & FE_DIVBYZERO) != 0 ? (_MCW_EM & ~_EM_ZERODIVIDE) : _MCW_EM;
}
