// Cross-process window discovery: the runtime directory, the published record
// of every top-level window and the "restore" datagram channel.
//
// A window record is "w<pid>-<serial>.win", held under an exclusive flock by
// its owner for the window's life; a record nobody holds is stale (its owner
// died) and is removed by whoever meets it. Beside it, "w<pid>-<serial>.sock"
// is the owner's datagram socket; the only request is "restore".
#include "platform/win32/Win32InternalLocal.h"

#include "platform/win32/PlatformAllocScope.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace win32 {
namespace {

constexpr char kRecordMagic[] = "skirmora2-window 1\n";
constexpr size_t kMaxRecord = 4096;

// "w<pid>-<serial>": the stem of a window's record and socket names.
std::string RecordStem(long pid, unsigned long serial) {
    return "w" + std::to_string(pid) + "-" + std::to_string(serial);
}

// The socket path beside a record path (".win" becomes ".sock").
std::string SocketPathOf(const std::string& recordPath) {
    return recordPath.substr(0, recordPath.size() - 4) + ".sock";
}

// A folder the game may keep its records in: a real folder (no symlink) of
// this user, writable; made 0700 when `create` and missing. Only a folder of
// our own is ever chmod-ed.
bool UsableDir(const std::string& path, bool create) {
    if (create && mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) return false;
    if ((st.st_mode & 077) != 0 && chmod(path.c_str(), 0700) != 0) return false;
    return access(path.c_str(), W_OK | X_OK) == 0;
}

// A folder under which our own subfolder may be made: any writable folder
// (its mode is never touched).
bool UsableParent(const char* path) {
    struct stat st;
    return path != nullptr && *path == '/' && stat(path, &st) == 0 && S_ISDIR(st.st_mode) &&
           access(path, W_OK | X_OK) == 0;
}

// Removes the window records and sockets that a killed process left.
void SweepStaleRecords(const std::string& dir) {
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    const pid_t self = getpid();
    while (dirent* e = readdir(d)) {
        long pid = 0;
        unsigned long serial = 0;
        char tail[8] = {};
        const char* name = e->d_name;
        const bool temporary = name[0] == '.';
        if (sscanf(name + (temporary ? 1 : 0), "w%ld-%lu.%7s", &pid, &serial, tail) != 3 || pid <= 0 || pid == self)
            continue;
        const std::string path = dir + "/" + name;
        if (!temporary && strcmp(tail, "win") == 0) {
            // A record nobody holds under its lock: the owner is gone.
            const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
            if (fd < 0) continue;
            if (flock(fd, LOCK_SH | LOCK_NB) == 0) {
                unlink(path.c_str());
                unlink(SocketPathOf(path).c_str());
            }
            close(fd);
        } else if ((!temporary && strcmp(tail, "sock") == 0) || (temporary && strcmp(tail, "tmp") == 0)) {
            if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) unlink(path.c_str());
        }
    }
    closedir(d);
}

// The runtime folder for an environment: "$XDG_RUNTIME_DIR/skirmora2", else
// "$TMPDIR/skirmora2-<uid>" (TMPDIR defaults to /tmp), else
// "$HOME/.skirmora2", else a private temporary folder made once per process
// under TMPDIR; "" when none is usable.
std::string ResolveRuntimeDir() {
    const char* xdg = getenv("XDG_RUNTIME_DIR");
    if (UsableParent(xdg)) {
        const std::string path = std::string(xdg) + "/skirmora2";
        if (UsableDir(path, true)) return path;
    }
    const char* tmpdir = getenv("TMPDIR");
    const std::string temp = tmpdir != nullptr && *tmpdir == '/' ? tmpdir : "/tmp";
    const std::string shared = temp + "/skirmora2-" + std::to_string(getuid());
    if (UsableDir(shared, true)) return shared;
    const char* home = getenv("HOME");
    if (UsableParent(home)) {
        const std::string path = std::string(home) + "/.skirmora2";
        if (UsableDir(path, true)) return path;
    }
    static std::string made;
    if (made.empty() || !UsableDir(made, false)) {
        std::string pattern = temp + "/skirmora2-private-XXXXXX";
        made = mkdtemp(pattern.data()) != nullptr && UsableDir(pattern, false) ? pattern : "";
    }
    return made;
}

std::string RecordContent(const Window* w) {
    std::string s = kRecordMagic;
    s += std::to_string(w->ownerPid);
    s += '\n';
    s += w->className;
    s += '\0';
    s += w->title;
    s += '\0';
    return s;
}

bool WriteAll(int fd, const std::string& s) {
    size_t off = 0;
    while (off < s.size()) {
        ssize_t n = pwrite(fd, s.data() + off, s.size() - off, static_cast<off_t>(off));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        off += static_cast<size_t>(n);
    }
    return true;
}

// Parses a record; false for anything malformed.
bool ParseRecord(const char* data, size_t size, std::string* cls, std::string* title) {
    size_t magic = sizeof(kRecordMagic) - 1;
    if (size < magic || memcmp(data, kRecordMagic, magic) != 0) return false;
    const char* p = data + magic;
    const char* end = data + size;
    const char* nl = static_cast<const char*>(memchr(p, '\n', static_cast<size_t>(end - p)));
    if (!nl) return false;
    p = nl + 1;
    const char* z1 = static_cast<const char*>(memchr(p, '\0', static_cast<size_t>(end - p)));
    if (!z1) return false;
    const char* z2 = static_cast<const char*>(memchr(z1 + 1, '\0', static_cast<size_t>(end - z1 - 1)));
    if (!z2) return false;
    cls->assign(p, z1);
    title->assign(z1 + 1, z2);
    return true;
}

bool FillSocketAddress(const std::string& path, sockaddr_un* addr) {
    memset(addr, 0, sizeof(*addr));
    addr->sun_family = AF_UNIX;
    if (path.size() >= sizeof(addr->sun_path)) return false;
    memcpy(addr->sun_path, path.c_str(), path.size() + 1);
    return true;
}

// The child keeps copies of its parent's records but must not hold the
// parent's locks past the parent's death. The registry lock is not taken:
// the child has one thread, and a mutex locked before fork cannot be
// unlocked by the child's thread.
void ForkChild() {
    for (auto& w : AllWindows()) {
        if (w->remote) continue;
        if (w->lockFd >= 0) close(w->lockFd);
        if (w->sockFd >= 0) close(w->sockFd);
        w->lockFd = w->sockFd = -1;
    }
}

}  // namespace

void PublishWindow(Window* w) {
    PlatformAllocScope scope;
    static bool atforkDone = false;
    std::lock_guard<std::recursive_mutex> guard(RegistryLock());
    if (!atforkDone) {
        pthread_atfork(nullptr, nullptr, ForkChild);
        atforkDone = true;
    }
    std::string dir = PlatformRuntimeDir();
    if (dir.empty()) return;
    const std::string name = RecordStem(w->ownerPid, w->serial);
    std::string stem = dir + "/" + name;
    std::string tmp = dir + "/." + name + ".tmp";
    unlink(tmp.c_str());
    int fd = open(tmp.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) return;
    // Locked before it becomes visible under its final name, so a finder
    // never takes a record being made for a stale one.
    if (flock(fd, LOCK_EX) != 0 || !WriteAll(fd, RecordContent(w)) || rename(tmp.c_str(), (stem + ".win").c_str()) != 0) {
        close(fd);
        unlink(tmp.c_str());
        return;
    }
    w->lockFd = fd;
    w->lockPath = stem + ".win";

    sockaddr_un addr;
    std::string sockPath = stem + ".sock";
    if (!FillSocketAddress(sockPath, &addr)) return;   // path too long: no restore channel
    int s = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s < 0) return;
    unlink(sockPath.c_str());
    if (bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        close(s);
        return;
    }
    w->sockFd = s;
    w->sockPath = sockPath;
}

void WithdrawWindow(Window* w) {
    std::lock_guard<std::recursive_mutex> guard(RegistryLock());
    if (w->sockFd >= 0) {
        unlink(w->sockPath.c_str());
        close(w->sockFd);
        w->sockFd = -1;
    }
    if (w->lockFd >= 0) {
        unlink(w->lockPath.c_str());
        close(w->lockFd);
        w->lockFd = -1;
    }
}

void UpdatePublishedTitle(Window* w) {
    std::lock_guard<std::recursive_mutex> guard(RegistryLock());
    if (w->lockFd < 0) return;
    std::string content = RecordContent(w);
    if (ftruncate(w->lockFd, 0) == 0) WriteAll(w->lockFd, content);
}

Window* FindPublishedWindow(const char* className, const char* title) {
    std::string dir = PlatformRuntimeDir();
    if (dir.empty()) return nullptr;
    DIR* d = opendir(dir.c_str());
    if (!d) return nullptr;
    struct Candidate {
        long pid;
        unsigned long serial;
        std::string name;
    };
    std::vector<Candidate> candidates;
    while (dirent* e = readdir(d)) {
        long pid = 0;
        unsigned long serial = 0;
        char tail[8] = {};
        if (sscanf(e->d_name, "w%ld-%lu.%7s", &pid, &serial, tail) != 3 || strcmp(tail, "win") != 0 || pid <= 0)
            continue;
        std::string canonical = RecordStem(pid, serial) + ".win";
        if (canonical != e->d_name) continue;
        candidates.push_back({pid, serial, canonical});
    }
    closedir(d);
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.pid != b.pid ? a.pid < b.pid : a.serial < b.serial;
    });

    pid_t self = getpid();
    for (const Candidate& c : candidates) {
        if (c.pid == self) {
            // This process's live windows were matched in memory already.
            std::lock_guard<std::recursive_mutex> guard(RegistryLock());
            bool mine = false;
            for (auto& w : AllWindows())
                if (!w->remote && w->alive && w->ownerPid == self && w->serial == c.serial) mine = true;
            if (mine) continue;
        }
        std::string path = dir + "/" + c.name;
        int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;
        if (flock(fd, LOCK_SH | LOCK_NB) == 0) {
            // Nobody holds it: the owner is gone.
            unlink(path.c_str());
            unlink(SocketPathOf(path).c_str());
            close(fd);
            continue;
        }
        char buf[kMaxRecord];
        ssize_t n = pread(fd, buf, sizeof(buf), 0);
        close(fd);
        std::string cls, text;
        if (n <= 0 || !ParseRecord(buf, static_cast<size_t>(n), &cls, &text)) continue;
        if (className && !AsciiEqualNoCase(cls.c_str(), className)) continue;
        if (title && !AsciiEqualNoCase(text.c_str(), title)) continue;

        std::lock_guard<std::recursive_mutex> guard(RegistryLock());
        for (auto& w : AllWindows()) {
            if (w->remote && w->ownerPid == c.pid && w->serial == c.serial) {
                w->alive = true;
                w->className = cls;
                w->title = text;
                return w.get();
            }
        }
        auto rec = std::make_unique<Window>();
        rec->remote = true;
        rec->ownerPid = static_cast<pid_t>(c.pid);
        rec->serial = static_cast<uint32_t>(c.serial);
        rec->className = cls;
        rec->title = text;
        rec->lockPath = path;
        rec->sockPath = SocketPathOf(path);
        AllWindows().push_back(std::move(rec));
        return AllWindows().back().get();
    }
    return nullptr;
}

bool RemoteStillAlive(Window* remote) {
    int fd = open(remote->lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    bool held = fd >= 0 && flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (fd >= 0) close(fd);
    if (!held) remote->alive = false;
    return held;
}

bool SendRestoreRequest(Window* remote) {
    sockaddr_un addr;
    if (!FillSocketAddress(remote->sockPath, &addr)) return false;
    int s = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0) return false;
    static const char kRestore[] = "restore";
    ssize_t n = sendto(s, kRestore, sizeof(kRestore) - 1, MSG_DONTWAIT | MSG_NOSIGNAL,
                       reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    close(s);
    return n == static_cast<ssize_t>(sizeof(kRestore) - 1);
}

void ServiceRestoreRequests() {
    std::vector<Window*> restore;
    {
        std::lock_guard<std::recursive_mutex> guard(RegistryLock());
        pid_t self = getpid();
        for (auto& w : AllWindows()) {
            if (w->remote || !w->alive || w->sockFd < 0 || w->ownerPid != self) continue;
            char buf[64];
            bool asked = false;
            for (;;) {
                ssize_t n = recv(w->sockFd, buf, sizeof(buf), MSG_DONTWAIT);
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) break;
                if (n == 7 && memcmp(buf, "restore", 7) == 0) asked = true;   // anything else is ignored
            }
            if (asked) restore.push_back(w.get());
        }
    }
    for (Window* w : restore) RestoreWindow(w, true);
}

}  // namespace win32

const char* PlatformRuntimeDir() {
    static std::string dir;
    static std::string swept;
    std::lock_guard<std::recursive_mutex> guard(win32::RegistryLock());
    dir = win32::ResolveRuntimeDir();
    if (!dir.empty() && dir != swept) {
        win32::SweepStaleRecords(dir);
        swept = dir;
    }
    return dir.c_str();
}
