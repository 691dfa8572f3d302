// Kernel handles, named mutexes (file locks in the runtime directory) and the
// per-thread last error.
#include "platform/win32/Win32InternalLocal.h"

#include "platform/win32/PlatformAllocScope.h"
#include "platform/win32/Win32FileErrorsLocal.h"
#include "platform/win32/Win32Files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>

namespace win32 {
namespace {

thread_local DWORD t_lastError = 0;
thread_local const char* t_mutexError = "";

struct MutexHandle {
    int fd = -1;   // open lock file, or -1 for an unnamed mutex
};

// The registry outlives every static destructor: an exit handler (the
// single-instance mutex's release, run when Xlib ends the process on a lost
// display) may still close a handle after them.
std::mutex& HandleLock() {
    static std::mutex* lock = new std::mutex;
    return *lock;
}

std::set<MutexHandle*>& Handles() {
    static std::set<MutexHandle*>* handles = [] {
        PlatformAllocScope scope;
        return new std::set<MutexHandle*>;
    }();
    return *handles;
}

// Letters, digits, '_' and '-' stay; every other byte becomes %XX, so two
// names never share a file.
std::string SanitisedName(const char* name) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char* p = name; *p && out.size() < 180; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace

}  // namespace win32

using namespace win32;

const char* PlatformLastMutexErrorText() { return t_mutexError; }

DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD error) { t_lastError = error; }

HANDLE CreateMutexA(LPVOID, BOOL, LPCSTR name) {
    PlatformAllocScope scope;
    auto* h = new MutexHandle;
    t_mutexError = "";
    if (name && *name) {
        std::string dir = PlatformRuntimeDir();
        if (dir.empty()) {
            delete h;
            t_mutexError = "no usable runtime folder";
            SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }
        std::string path = dir + "/mutex-" + SanitisedName(name) + ".lock";
        int fd = open(path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            const int err = errno;
            delete h;
            t_mutexError = std::strerror(err);
            SetLastError(Win32ErrorFromErrno(err, path));
            return nullptr;
        }
        int r;
        do {
            r = flock(fd, LOCK_EX | LOCK_NB);
        } while (r != 0 && errno == EINTR);
        if (r != 0 && errno != EWOULDBLOCK) {
            // Not held by another: the lock itself could not be had.
            const int err = errno;
            close(fd);
            delete h;
            t_mutexError = std::strerror(err);
            SetLastError(Win32ErrorFromErrno(err, path));
            return nullptr;
        }
        if (r != 0) {
            // Held elsewhere: a handle to the existing mutex. It keeps no lock,
            // so closing it never releases the holder's.
            close(fd);
            SetLastError(ERROR_ALREADY_EXISTS);
        } else {
            h->fd = fd;
            SetLastError(ERROR_SUCCESS);
        }
    } else {
        SetLastError(ERROR_SUCCESS);
    }
    std::lock_guard<std::mutex> guard(HandleLock());
    Handles().insert(h);
    return h;
}

BOOL CloseHandle(HANDLE handle) {
    PlatformAllocScope scope;
    if (PlatformCloseFileHandle(handle)) return TRUE;
    if (handle == GetCurrentThread()) return TRUE;
    auto* h = static_cast<MutexHandle*>(handle);
    {
        std::lock_guard<std::mutex> guard(HandleLock());
        if (!handle || Handles().erase(h) == 0) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
    }
    if (h->fd >= 0) close(h->fd);
    delete h;
    return TRUE;
}
