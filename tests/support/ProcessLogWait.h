// Waiting on a child process's log file, and running a shell command, for
// the process tests that drive the real executable.
//
//   if (!WaitForLogText(log, "ScriptPostLoad", child, 90)) ...   // false when the child ended first
//   RunShell("xdotool keydown w");
#pragma once

#include <sys/types.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "support/ReadTextFile.h"

// True once the file holds `text`; false when the child ended or `seconds` passed first.
inline bool WaitForLogText(const std::string& path, const std::string& text, pid_t child, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (ReadTextFile(path).find(text) != std::string::npos) return true;
        if (waitpid(child, nullptr, WNOHANG) != 0) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// True once the file holds `text` at least `count` times; false when the child ended or `seconds` passed first.
inline bool WaitForLogCount(const std::string& path, const std::string& text, int count, pid_t child, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string file = ReadTextFile(path);
        int seen = 0;
        for (size_t at = file.find(text); at != std::string::npos && seen < count; at = file.find(text, at + 1)) ++seen;
        if (seen >= count) return true;
        if (waitpid(child, nullptr, WNOHANG) != 0) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

inline int RunShell(const std::string& command) { return std::system(command.c_str()); }

// True once the renderer's once-a-second frame lines ("frame N:", logged at the
// verbose level) after the first `text` span at least `frames` frames; false when
// the child ended or `seconds` passed first. A loaded machine draws slowly: this
// waits for what was drawn, not for the wall clock.
inline bool WaitForFramesAfterLogText(const std::string& path, const std::string& text, int frames, pid_t child,
                                      int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string file = ReadTextFile(path);
        const size_t mark = file.find(text);
        long first = -1, last = -1;
        for (size_t at = mark == std::string::npos ? mark : file.find("|frame ", mark); at != std::string::npos;
             at = file.find("|frame ", at + 1)) {
            char* end = nullptr;
            const long n = std::strtol(file.c_str() + at + 7, &end, 10);
            if (end == nullptr || *end != ':') continue;
            if (first < 0) first = n;
            last = n;
        }
        if (first >= 0 && last - first >= frames) return true;
        if (waitpid(child, nullptr, WNOHANG) != 0) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}
