// Steering the real executable's spawn screen as a player does under the
// test's X server (xdotool): the places the interface script logs for its
// buttons, keys to the window and clicks. The game reads the mouse's motion,
// not the pointer's place: the cursor is first pushed into the window's top
// left corner, then moved by (x, y).
//   int x, y; if (ReadLoggedPosition(log, "ifs_pc_SpawnSelect: Ok at", &x, &y)) ClickAt(x, y);
//   PressKey(window, "2");
#pragma once

#include <sstream>
#include <string>

#include "support/ProcessLogWait.h"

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
