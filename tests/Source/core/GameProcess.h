// The game executable as a child process for process tests.
//
//   GameProcess game({"+norender", "+nosound"}, runtimeDir, {"SK_LOG_LEVEL=2"});
//   game.WaitFor("ScriptPostLoad", 60s);    // a text on its stderr
//   game.Signal(SIGTERM);
//   EXPECT_EQ(game.WaitExit(2s), 0);
//
// The child runs with XDG_RUNTIME_DIR = runtimeDir, the offscreen video and
// dummy audio drivers and the extra environment ("NAME=value" sets, a bare
// "NAME" unsets), in `workDir` (runtimeDir when empty), its stderr kept in a
// file of runtimeDir, and (addressSpaceKb > 0) that much address space at most,
// as `ulimit -v` gives. It is killed when the object goes while it still runs.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

class GameProcess {
public:
    GameProcess(const std::vector<std::string>& args, const std::string& runtimeDir,
                const std::vector<std::string>& extraEnv = {}, const std::string& workDir = "",
                long addressSpaceKb = 0) {
        stderrPath_ = runtimeDir + "/stderr-" + std::to_string(s_counter++) + ".txt";
        pid_ = fork();
        if (pid_ == 0) {
            setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            // Saves go to the scratch folder, never to the user's own.
            setenv("XDG_DATA_HOME", runtimeDir.c_str(), 1);
            for (const std::string& e : extraEnv) {
                if (e.find('=') == std::string::npos)
                    unsetenv(e.c_str());
                else
                    putenv(strdup(e.c_str()));
            }
            const int fd = open(stderrPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd >= 0) dup2(fd, 2);
            if (chdir((workDir.empty() ? runtimeDir : workDir).c_str()) != 0) _exit(126);
            if (addressSpaceKb > 0) {
                const rlimit limit{static_cast<rlim_t>(addressSpaceKb) * 1024, static_cast<rlim_t>(addressSpaceKb) * 1024};
                setrlimit(RLIMIT_AS, &limit);
            }
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(SK_EXE_PATH));
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(SK_EXE_PATH, argv.data());
            _exit(127);
        }
    }
    ~GameProcess() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // Exit status within the timeout: the exit code, 128 + signal, or -1 when still running.
    int WaitExit(std::chrono::milliseconds timeout) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            const pid_t r = waitpid(pid_, &status, WNOHANG);
            if (r == pid_) {
                exited_ = true;
                if (WIFEXITED(status)) return WEXITSTATUS(status);
                if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
                return -2;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }
    bool Alive() {
        if (exited_) return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            exited_ = true;
            return false;
        }
        return true;
    }
    // True once `text` shows on stderr; false when the timeout or the process ended first.
    bool WaitFor(const char* text, std::chrono::milliseconds timeout) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            if (Stderr().find(text) != std::string::npos) return true;
            if (!Alive()) return Stderr().find(text) != std::string::npos;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // A close signal waits (bounded) until the game catches it, so a signal sent
    // while a loaded machine is still starting the process is not a kill.
    void Signal(int sig) {
        if (sig == SIGTERM || sig == SIGINT) WaitForCaught(sig, std::chrono::seconds(30));
        kill(pid_, sig);
    }
    // True once the process has a handler for `sig` (SigCgt of /proc/<pid>/status).
    bool WaitForCaught(int sig, std::chrono::milliseconds timeout) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end && Alive()) {
            std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
            std::string line;
            while (std::getline(in, line))
                if (line.rfind("SigCgt:", 0) == 0 &&
                    (std::strtoull(line.c_str() + 7, nullptr, 16) >> (sig - 1)) & 1u)
                    return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    pid_t Pid() const { return pid_; }
    // Peak resident memory in kilobytes (VmHWM); -1 when unknown.
    long PeakRssKb() const {
        std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
        std::string line;
        while (std::getline(in, line))
            if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
        return -1;
    }
    std::string Stderr() const {
        std::ifstream in(stderrPath_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    pid_t pid_ = -1;
    bool exited_ = false;
    std::string stderrPath_;
    static inline int s_counter = 0;
};
