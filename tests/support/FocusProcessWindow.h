// Focuses a child process's X window under Xvfb through xdotool and yields its
// id ("" when none took the focus in time). A window may exist before it is
// mapped, and focusing it then fails, so every window of the process is tried
// until one takes the focus; each xdotool call is bounded.
//   const std::string window = FocusProcessWindow(child, 60);
#pragma once

#include <sys/types.h>

#include "support/CommandOutput.h"

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>

inline std::string FocusProcessWindow(pid_t pid, int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        std::istringstream in(CommandOutput("timeout 2 xdotool search --pid " + std::to_string(pid) + " 2>/dev/null"));
        std::string id;
        while (in >> id) {
            if (std::system(("timeout 2 xdotool windowfocus --sync " + id + " 2>/dev/null").c_str()) == 0) return id;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return "";
}
