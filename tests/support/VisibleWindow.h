// The X window of a game process under Xvfb, for the windowed process tests.
//
//   const std::string window = VisibleWindowOf(child);   // "" when none is mapped within 60 s
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>

// The id of the process's window once it is mapped (only a mapped window can
// take the focus; the game shows it when the display mode is applied).
inline std::string VisibleWindowOf(pid_t pid) {
    const std::string command =
        "timeout 60 xdotool search --sync --onlyvisible --pid " + std::to_string(pid) + " | head -1";
    std::string id;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[64];
        while (std::fgets(buffer, sizeof buffer, p) != nullptr) id += buffer;
        pclose(p);
    }
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
    return id;
}
