// Fuzz target: what another process of this user can put in the runtime
// folder. Byte 0 even: the rest is the record of another process's window
// (held under its lock, as a live owner holds it), looked up by class and by
// title and asked to restore; odd: the rest is a datagram to this process's
// own window's restore channel, taken by the next message pump.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/win32/Win32.h"

namespace {

std::string s_record;   // another process's window record
std::string s_socket;   // this process's window's restore channel

LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/tmp/sk-fuzz-discovery-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    setenv("XDG_RUNTIME_DIR", pattern, 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    PlatformSetHeadless(true);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "fuzz_own";
    if (RegisterClassA(&wc) == 0) std::abort();
    if (CreateWindowExA(0, "fuzz_own", "fuzz", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr) == nullptr)
        std::abort();
    const std::string dir = PlatformRuntimeDir();
    if (dir.empty()) std::abort();
    // pid 1 lives as long as this process: its record is never swept as stale.
    s_record = dir + "/w1-7.win";
    s_socket = dir + "/w" + std::to_string(getpid()) + "-1.sock";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    if (data[0] % 2 == 0) {
        const int fd = open(s_record.c_str(), O_CREAT | O_TRUNC | O_RDWR | O_CLOEXEC, 0600);
        if (fd < 0) return 0;
        flock(fd, LOCK_EX);
        if (size > 1 && write(fd, data + 1, size - 1) < 0) {
        }
        if (HWND remote = FindWindowA("Halvorix Skirmora II", nullptr)) ShowWindow(remote, SW_RESTORE);
        if (HWND remote = FindWindowA(nullptr, "Halvorix Skirmora II")) ShowWindow(remote, SW_RESTORE);
        FindWindowA(nullptr, nullptr);
        unlink(s_record.c_str());
        close(fd);
    } else {
        const int s = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (s < 0) return 0;
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, s_socket.c_str(), sizeof addr.sun_path - 1);
        sendto(s, data + 1, size - 1, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        close(s);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    }
    return 0;
}
