// Starts the game executable windowed under the test's X server from the
// build folder, SDL on x11 with the dummy audio driver, stderr into the log,
// the user's data folder (XDG_DATA_HOME) the runtime folder unless already set:
// on a sample mission (`+win +nosound +fixedrate 30 tst1`, or the mission
// given; SK_D3D9_REPORT set when a report path is given), or in the front end
// (`+win +nosound`, SK_LOG_LEVEL=1). On a mission the spawn screen confirms the
// shown choice by itself ("spawn.Auto 1" ahead of any SK_CONSOLE lines given);
// a player's run (`player`) is played in real time (no fixed rate) and leaves
// the choice to the player. `option`, when given, is one more command-line
// option of a mission run ("+noai": no bots spawn). Yields the child's id
// (-1 when fork failed).
//   const pid_t child = StartWindowedGame(runtimeDir, log, nullptr);
//   const pid_t cell = StartWindowedGame(runtimeDir, log, nullptr, "tstcell");
//   const pid_t shell = StartWindowedFrontEnd(runtimeDir, log);
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// The child's environment gets `name`=`value` when `name` is set.
// The game runs in `workDir` (its data/ folder), the build tree unless given.
inline pid_t StartWindowedProcess(const char* runtimeDir, const std::string& log, const char* name,
                                  const char* value, const char* mission, const char* workDir = nullptr,
                                  bool player = false, const char* option = nullptr) {
    const pid_t child = fork();
    if (child != 0) return child;
    if (chdir(workDir != nullptr ? workDir : SK_BINARY_DIR) != 0) _exit(120);
    if (std::freopen(log.c_str(), "w", stderr) == nullptr) _exit(121);
    setenv("XDG_RUNTIME_DIR", runtimeDir, 1);
    // Saves and the video-mode cache in the run's own folder unless the test names one.
    setenv("XDG_DATA_HOME", runtimeDir, 0);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (name != nullptr) setenv(name, value, 1);
    if (mission != nullptr && player) {
        unsetenv("SK_CONSOLE");
        execl(SK_EXE_PATH, SK_EXE_PATH, "+win", "+nosound", mission, static_cast<char*>(nullptr));
        _exit(122);
    }
    if (mission != nullptr) {
        const char* lines = std::getenv("SK_CONSOLE");
        setenv("SK_CONSOLE", (std::string("spawn.Auto 1") + (lines != nullptr ? std::string(";") + lines : "")).c_str(), 1);
    }
    if (mission != nullptr && option != nullptr)
        execl(SK_EXE_PATH, SK_EXE_PATH, "+win", "+nosound", "+fixedrate", "30", option, mission, static_cast<char*>(nullptr));
    else if (mission != nullptr)
        execl(SK_EXE_PATH, SK_EXE_PATH, "+win", "+nosound", "+fixedrate", "30", mission, static_cast<char*>(nullptr));
    else
        execl(SK_EXE_PATH, SK_EXE_PATH, "+win", "+nosound", static_cast<char*>(nullptr));
    _exit(122);
}

inline pid_t StartWindowedGame(const char* runtimeDir, const std::string& log, const std::string* report,
                               const char* mission = "tst1", const char* workDir = nullptr,
                               const char* option = nullptr) {
    return StartWindowedProcess(runtimeDir, log, report != nullptr ? "SK_D3D9_REPORT" : nullptr,
                                report != nullptr ? report->c_str() : nullptr, mission, workDir, false, option);
}

inline pid_t StartWindowedFrontEnd(const char* runtimeDir, const std::string& log) {
    return StartWindowedProcess(runtimeDir, log, "SK_LOG_LEVEL", "1", nullptr);
}
