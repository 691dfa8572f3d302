// Runs a part of a test in a child process of its own (the game lays its
// heaps out anew, so gtest's records must not lie in them) with the working
// folder it needs, and brings back the child's findings, a plain record sent
// whole through a pipe.
//
//   Findings f;
//   std::string why;
//   ASSERT_TRUE(RunForked(SK_BINARY_DIR, &Play, &f, &why)) << why;
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <type_traits>

template <class T>
bool RunForked(const std::string& folder, T (*play)(), T* out, std::string* why) {
    static_assert(std::is_trivially_copyable_v<T>, "the findings cross the pipe as bytes");
    int fds[2];
    if (pipe(fds) != 0) {
        *why = "no pipe";
        return false;
    }
    const pid_t child = fork();
    if (child < 0) {
        *why = "no child process";
        return false;
    }
    if (child == 0) {
        close(fds[0]);
        int code = 1;
        if (chdir(folder.c_str()) == 0) {
            const T f = play();
            code = write(fds[1], &f, sizeof f) == static_cast<ssize_t>(sizeof f) ? 0 : 2;
        }
        _exit(code);
    }
    close(fds[1]);
    size_t got = 0;
    while (got < sizeof(T)) {
        const ssize_t n = read(fds[0], reinterpret_cast<char*>(out) + got, sizeof(T) - got);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    close(fds[0]);
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        *why = "the game's process ended with status " + std::to_string(status);
        return false;
    }
    if (got != sizeof(T)) {
        *why = "the game's process sent " + std::to_string(got) + " bytes of its findings";
        return false;
    }
    return true;
}
