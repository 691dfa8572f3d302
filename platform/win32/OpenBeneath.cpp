#include "platform/win32/OpenBeneathLocal.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int Fail(int err, int fd = -1) {
    if (fd >= 0) close(fd);
    errno = err;
    return -1;
}

bool IsBeneath(const char* real, const char* root) {
    const size_t n = std::strlen(root);
    if (n == 1 && root[0] == '/') return true;
    return std::strncmp(real, root, n) == 0 && (real[n] == '/' || real[n] == 0);
}

int WalkBeneath(const char* relative, int flags, mode_t mode) {
    char root[PATH_MAX];
    if (realpath(".", root) == nullptr) return -1;
    std::vector<std::string> parts;
    for (const char* p = relative; *p != 0;) {
        const char* slash = std::strchr(p, '/');
        const std::string part = slash != nullptr ? std::string(p, slash) : std::string(p);
        if (!part.empty() && part != ".") parts.push_back(part);
        if (slash == nullptr) break;
        p = slash + 1;
    }
    if (parts.empty()) return Fail(EISDIR);
    int dir = open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return -1;
    for (size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        const char* name = parts[i].c_str();
        struct stat st;
        const bool exists = fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0;
        if (!exists && !(last && errno == ENOENT && (flags & O_CREAT))) return Fail(errno, dir);
        int next;
        if (exists && S_ISLNK(st.st_mode)) {
            // Where the link leads, through the folder's descriptor.
            const std::string via = "/proc/self/fd/" + std::to_string(dir) + "/" + parts[i];
            char real[PATH_MAX];
            if (realpath(via.c_str(), real) == nullptr) return Fail(errno, dir);
            if (!IsBeneath(real, root)) return Fail(EXDEV, dir);
            next = last ? open(real, flags | O_NOFOLLOW, mode) : open(real, O_PATH | O_DIRECTORY | O_CLOEXEC);
        } else {
            next = last ? openat(dir, name, flags | O_NOFOLLOW, mode)
                        : openat(dir, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        const int err = errno;
        close(dir);
        if (next < 0) return Fail(err);
        dir = next;
    }
    return dir;
}

// A ".." component anywhere: refused even where it would stay inside.
bool ClimbsUp(const char* path) {
    for (const char* p = path; *p != 0;) {
        const char* end = std::strchr(p, '/');
        const size_t n = end != nullptr ? static_cast<size_t>(end - p) : std::strlen(p);
        if (n == 2 && p[0] == '.' && p[1] == '.') return true;
        if (end == nullptr) break;
        p = end + 1;
    }
    return false;
}

}  // namespace

int OpenBeneathWorkingFolder(const char* relative, int flags, mode_t mode, bool useOpenat2) {
    if (relative == nullptr || relative[0] == 0) return Fail(ENOENT);
    if (relative[0] == '/' || ClimbsUp(relative)) return Fail(EXDEV);
    if (useOpenat2) {
        open_how how{};
        how.flags = static_cast<uint64_t>(flags);
        how.mode = (flags & (O_CREAT | O_TMPFILE)) ? mode : 0;
        how.resolve = RESOLVE_BENEATH;
        for (;;) {
            const long fd = syscall(SYS_openat2, AT_FDCWD, relative, &how, sizeof how);
            if (fd >= 0) return static_cast<int>(fd);
            if (errno == EINTR || errno == EAGAIN) continue;
            if (errno != ENOSYS && errno != EPERM) return -1;   // EPERM: a seccomp filter refusing the call
            break;
        }
    }
    return WalkBeneath(relative, flags, mode);
}
