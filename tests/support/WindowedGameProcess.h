// Starts the game executable windowed on the sample mission under the test's
// X server: `+win +nosound +fixedrate 30 tst1` from the build folder, SDL on
// x11 with the dummy audio driver, stderr into the log, SK_D3D9_REPORT set
// when a report path is given. Yields the child's id (-1 when fork failed).
//   const pid_t child = StartWindowedGame(runtimeDir, log, nullptr);
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

inline pid_t StartWindowedGame(const char* runtimeDir, const std::string& log, const std::string* report) {
    const pid_t child = fork();
    if (child != 0) return child;
    if (chdir(SK_BINARY_DIR) != 0) _exit(120);
    if (std::freopen(log.c_str(), "w", stderr) == nullptr) _exit(121);
    setenv("XDG_RUNTIME_DIR", runtimeDir, 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (report != nullptr) setenv("SK_D3D9_REPORT", report->c_str(), 1);
    execl(SK_EXE_PATH, SK_EXE_PATH, "+win", "+nosound", "+fixedrate", "30", "tst1", static_cast<char*>(nullptr));
    _exit(122);
}
