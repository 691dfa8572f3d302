// Runs the game executable headless on the sample mission from the build
// tree's data folder and reads its debug log; finds lines in it.
//
//   if (!HaveSampleData()) GTEST_SKIP();
//   int status = 0;
//   const std::string log = RunSampleMission("run.log", 200, &status);
//   EXPECT_TRUE(HasLine(log, {"character 1 created: team 1"}));
#pragma once

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "support/ReadTextFile.h"

// A line of the log holding every one of the parts, in order.
inline bool HasLine(const std::string& log, std::initializer_list<const char*> parts) {
    size_t start = 0;
    while (start < log.size()) {
        size_t end = log.find('\n', start);
        if (end == std::string::npos) end = log.size();
        const std::string line = log.substr(start, end - start);
        size_t at = 0;
        bool all = true;
        for (const char* part : parts) {
            at = line.find(part, at);
            if (at == std::string::npos) {
                all = false;
                break;
            }
            at += std::strlen(part);
        }
        if (all) return true;
        start = end + 1;
    }
    return false;
}

// Runs the sample mission (or, with a null mission, the front end) headless at
// +fixedrate 30 until the log holds `until` and `frameMs` more have passed (or,
// with `done`, until the log satisfies it, at most `doneSeconds`), then ends
// it with SIGTERM. `options` are further command-line words put before the
// mission (such as "+nowait"). Yields the log (debug lines from `logLevel` up);
// the exit status goes to *status.
inline std::string RunSampleMission(const std::string& logName, int frameMs, int* status,
                                    bool (*done)(const std::string& log) = nullptr, const char* logLevel = "1",
                                    const char* mission = "tst1", const char* until = "ScriptPostLoad",
                                    int doneSeconds = 60, std::initializer_list<const char*> options = {}) {
    const std::string root = SK_BINARY_DIR;
    // A log of this process's own: CTest runs the tests that share a run in processes of their own, at once.
    const size_t dot = logName.rfind('.');
    const std::string logPath = root + "/" + logName.substr(0, dot) + "." + std::to_string(getpid()) +
                                (dot == std::string::npos ? std::string() : logName.substr(dot));
    std::remove(logPath.c_str());   // the waits below must not read an earlier run's log
    // A runtime folder of its own, so no other running instance holds the mutex.
    char runtimeDir[] = "/tmp/sk-sample-run-XXXXXX";
    if (mkdtemp(runtimeDir) == nullptr) return "";
    std::vector<const char*> argv = {SK_EXE_PATH, "+norender", "+nosound", "+fixedrate", "30"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(mission);
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child < 0) return "";
    if (child == 0) {
        if (chdir(root.c_str()) != 0) _exit(120);
        if (std::freopen(logPath.c_str(), "w", stderr) == nullptr) _exit(121);
        setenv("SK_LOG_LEVEL", logLevel, 1);
        setenv("XDG_RUNTIME_DIR", runtimeDir, 1);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        execv(SK_EXE_PATH, const_cast<char* const*>(argv.data()));
        _exit(122);
    }
    // Frames run once the mission script's post-load step (the front end's
    // start screen) has printed; give them a moment, then end the run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ReadTextFile(logPath).find(until) == std::string::npos &&
           std::chrono::steady_clock::now() < deadline && waitpid(child, nullptr, WNOHANG) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (done != nullptr) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(doneSeconds);
        while (!done(ReadTextFile(logPath)) && std::chrono::steady_clock::now() < until &&
               waitpid(child, nullptr, WNOHANG) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(frameMs));
    kill(child, SIGTERM);
    *status = -1;
    waitpid(child, status, 0);
    std::error_code ignored;
    std::filesystem::remove_all(runtimeDir, ignored);
    std::string log = ReadTextFile(logPath);
    std::remove(logPath.c_str());
    return log;
}

inline bool HaveSampleData() {
    struct stat st;
    return stat((std::string(SK_BINARY_DIR) + "/data/_lvl_pc/mission.lvl").c_str(), &st) == 0;
}
