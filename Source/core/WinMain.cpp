// WinMain: the process entry the platform entry calls, with the crash handler around the game.

#include "Source/core/ProcessStart.h"

namespace {

bool s_debuggerAttached = false;

struct GameMainArgs {
    HINSTANCE instance;
    const char* commandLine;
};

int RunGameMain(void* context) {
    const GameMainArgs* args = static_cast<const GameMainArgs*>(context);
    return GameMain(args->instance, args->commandLine);
}

// Runs in the signal context: async-signal-safe calls only. One line on
// stderr (code, signal, what was running), then a non-zero exit.
void CrashHandler(uint32_t code) {
    WriteCrashLine(code);
    TerminateProcess(GetCurrentProcess(), kCrashExitCode);
}

}  // namespace

int CrashFilter(uint32_t code) {
    if (code == 0xC000008Eu) return 1;
    if (code == 0xC0000005u && !s_debuggerAttached) return 1;
    return 0;
}

int WinMain(HINSTANCE instance, HINSTANCE, const char* commandLine, int) {
    s_debuggerAttached = IsDebuggerPresent() != 0;
    // A termination signal during start-up becomes a close request, not a kill.
    PlatformInstallCloseSignals();
    PlatformStartCloseWatchdog(kCloseWatchdogMs);
    GameMainArgs args{instance, commandLine != nullptr ? commandLine : ""};
    return RunWithExceptionFilter(RunGameMain, &args, CrashFilter, CrashHandler);
}
