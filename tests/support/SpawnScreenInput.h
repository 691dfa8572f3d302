// Steering the real executable's spawn screen as a player does under the
// test's X server (xdotool): the places the interface script logs for its
// buttons, keys to the window and clicks. The game reads the mouse's motion,
// not the pointer's place: the cursor is first pushed into the window's top
// left corner, then moved by (x, y).
//   int x, y; if (ReadLoggedPosition(log, "ifs_pc_SpawnSelect: Ok at", &x, &y)) ClickAt(x, y);
//   PressKey(window, "2");
//   SpawnScreenRun run = StartOnSpawnScreenAsTeam1(runtimeDir, log);   // the sample mission up to the class choice
#pragma once

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>

#include "support/FocusProcessWindow.h"
#include "support/ProcessLogWait.h"
#include "support/ReadTextFile.h"
#include "support/WindowedGameProcess.h"

// The two numbers after `label` in the log ("ifs_pc_SpawnSelect: Ok at    112    572").
inline bool ReadLoggedPosition(const std::string& log, const std::string& label, int* x, int* y) {
    const size_t at = log.find(label);
    if (at == std::string::npos) return false;
    std::istringstream in(log.substr(at + label.size()));
    return static_cast<bool>(in >> *x >> *y);
}

inline void PressKey(const std::string& window, const char* key) {
    RunShell("timeout 5 xdotool keydown --window " + window + " " + key + "; sleep 0.3; timeout 5 xdotool keyup --window " +
             window + " " + key + "; sleep 0.3");
}

inline void ClickAt(int x, int y) {
    RunShell("timeout 5 xdotool mousemove_relative -- -4000 -4000; sleep 0.3; timeout 5 xdotool mousemove_relative -- " +
             std::to_string(x) + " " + std::to_string(y) +
             "; sleep 0.4; timeout 5 xdotool mousedown 1; sleep 0.3; timeout 5 xdotool mouseup 1; sleep 0.4");
}

// A windowed run of the sample mission as the player sees it at the class
// choice: started with log level 1, its window focused, the spawn display
// open and "team1" clicked. A run whose window never showed is killed (window
// empty); the Ok button's logged place is kept for the caller's click.
struct SpawnScreenRun {
    pid_t child = -1;
    std::string window;
    bool opened = false;   // "spawn display open" was logged
    bool placed = false;   // the side button and Ok logged their places
    int okX = 0, okY = 0;
};

inline SpawnScreenRun StartOnSpawnScreenAsTeam1(const char* runtimeDir, const std::string& log) {
    SpawnScreenRun run;
    run.child = StartWindowedProcess(runtimeDir, log, "SK_LOG_LEVEL", "1", "tst1", nullptr, true);
    if (run.child <= 0) return run;
    run.window = FocusProcessWindow(run.child, 60);
    if (run.window.empty()) {
        kill(run.child, SIGKILL);
        return run;
    }
    run.opened = WaitForLogText(log, "spawn display open: local player 0", run.child, 90);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    int teamX = 0, teamY = 0;
    const std::string shown = ReadTextFile(log);
    run.placed = ReadLoggedPosition(shown, "ifs_sideselect1: team1 at", &teamX, &teamY) &&
                 ReadLoggedPosition(shown, "ifs_pc_SpawnSelect: Ok at", &run.okX, &run.okY);
    ClickAt(teamX, teamY);
    std::this_thread::sleep_for(std::chrono::seconds(1));   // the slot titles flash in
    return run;
}
