// Helpers for the Win32 layer tests: a private runtime directory, a window
// procedure that records what it receives, and forked children.
#pragma once

#include "platform/win32/Win32.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace win32test {

struct Received {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

inline std::vector<Received>& Log() {
    static std::vector<Received> log;
    return log;
}

// Records every message, then behaves as the default procedure.
inline LRESULT RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Log().push_back({hwnd, msg, wParam, lParam});
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

inline bool Saw(UINT message, WPARAM wParam) {
    for (const Received& r : Log())
        if (r.message == message && r.wParam == wParam) return true;
    return false;
}

inline void EnsureClass(const char* name, UINT style = 0) {
    WNDCLASSA wc{};
    wc.style = style;
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = name;
    RegisterClassA(&wc);   // fails harmlessly when already registered
}

// Each test gets its own XDG_RUNTIME_DIR; SDL uses the offscreen driver
// unless the environment chose one.
class RuntimeDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/sk-win32-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        PlatformSetHeadless(false);
        Log().clear();
    }
    void TearDown() override {
        for (pid_t p : children_) {
            kill(p, SIGKILL);
            waitpid(p, nullptr, 0);
        }
        PlatformSetHeadless(false);
        // Windows turn SIGINT/SIGTERM into close requests; the test program
        // itself must stay killable.
        signal(SIGINT, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // Runs fn in a forked child that ends with fn's result as exit code.
    pid_t Fork(const std::function<int()>& fn) {
        pid_t p = fork();
        if (p == 0) _exit(fn());
        if (p > 0) children_.push_back(p);
        return p;
    }

    // Exit status of a child (raw waitpid status).
    int Wait(pid_t p) {
        int status = 0;
        waitpid(p, &status, 0);
        for (auto it = children_.begin(); it != children_.end(); ++it)
            if (*it == p) {
                children_.erase(it);
                break;
            }
        return status;
    }

    std::string dir_;
    std::vector<pid_t> children_;
};

// A one-byte pipe signal between parent and child.
struct Pipe {
    int fd[2] = {-1, -1};
    Pipe() {
        if (pipe(fd) != 0) fd[0] = fd[1] = -1;
    }
    ~Pipe() {
        if (fd[0] >= 0) close(fd[0]);
        if (fd[1] >= 0) close(fd[1]);
    }
    void Send(char c = 'x') { (void)!write(fd[1], &c, 1); }
    // 0 after 10 s without a byte (a child that died early).
    char Receive() {
        pollfd p{fd[0], POLLIN, 0};
        if (poll(&p, 1, 10000) != 1) return 0;
        char c = 0;
        return read(fd[0], &c, 1) == 1 ? c : 0;
    }
};

}  // namespace win32test
