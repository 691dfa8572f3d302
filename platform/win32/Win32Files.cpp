/*
 * Carries out Win32 file calls with POSIX descriptors. A path is first resolved to a host path by
 * PathResolver, then the system call runs, and its errno is turned into the thread's last error.
 * An open file is a heap object whose address serves as the handle; it stays registered in a
 * shared set from CreateFileA until PlatformCloseFileHandle, and handle calls look it up there
 * before using it. Calls that add or remove a name tell the resolver to forget the parent folder's
 * listing, since later lookups would otherwise work from an outdated one.
 */
#include "platform/win32/Win32Files.h"

#include "platform/win32/PlatformAllocScope.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include "platform/win32/OpenBeneathLocal.h"
#include "platform/win32/PathResolver.h"
#include "platform/win32/Utf8.h"
#include "platform/win32/Win32FileErrorsLocal.h"

namespace {

// The access rights are kept apart from the descriptor because the descriptor may allow more than
// was asked: truncating with read access alone opens it O_RDWR.
struct FileObject {
    int fd = -1;
    bool canRead = false;
    bool canWrite = false;
    std::string deleteOnClose;   // host path, when FILE_FLAG_DELETE_ON_CLOSE was given
};

// Guards membership in the set, not the objects in it. A handle must therefore not be closed while
// another thread is still using it.
std::mutex s_filesMutex;
std::unordered_set<FileObject*> s_files;

// The object behind a handle made by CreateFileA, or null (last error set).
FileObject* LookupFile(HANDLE h) {
    std::lock_guard<std::mutex> lock(s_filesMutex);
    // The handle is only compared as an address and not dereferenced until it is found, so a null,
    // closed or foreign value ends in ERROR_INVALID_HANDLE.
    auto it = s_files.find(static_cast<FileObject*>(h));
    if (it == s_files.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return *it;
}

// Resolves a path for a call that needs it, setting the last error for
// unusable ones. Returns false when the call must fail.
bool ResolveForCall(const char* in, std::string& host, PathResolver::Result& r) {
    // A path that resolves to Missing still counts as success, because creating calls need it; the
    // others learn of the absence from their own system call.
    if (!in) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    r = PathResolver::Instance().Resolve(in, host);
    if (r == PathResolver::Result::TooLong) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    if (r == PathResolver::Result::Invalid) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    return true;
}

// After ENOENT on a path whose every component came from the cache, the
// listing was stale: forget it and resolve again. True when the new
// resolution differs (the call should be retried with it).
bool RetryAfterStale(const char* in, PathResolver::Result r, std::string& host) {
    // Callers set r to Missing after one retry, so this test also stops a second one.
    if (r != PathResolver::Result::Found) return false;
    PathResolver::Instance().InvalidateAlong(host);
    std::string again;
    PathResolver::Instance().Resolve(in, again);
    // The same result after a fresh listing means the file really is absent, and the caller keeps
    // its ENOENT.
    if (again == host) return false;
    host = again;
    return true;
}

void FillLarge(ULARGE_INTEGER* out, uint64_t value) {
    if (out) out->QuadPart = value;
}

// Host directory for the free-space queries: the working directory's file
// system stands for the current drive.
bool DiskQueryPath(const char* root, std::string& host) {
    if (!root || !*root || std::strcmp(root, "\\") == 0 || std::strcmp(root, "/") == 0) {
        host = ".";
        return true;
    }
    const size_t n = std::strlen(root);
    // Matches a bare drive with any letter: "C:" has length 2 and "C:\" length 3. "C:\data" has
    // length 7 and goes through the resolver instead.
    if (n >= 2 && n <= 3 && root[1] == ':' && (n == 2 || root[2] == '\\' || root[2] == '/')) {
        host = ".";
        return true;
    }
    PathResolver::Result r;
    return ResolveForCall(root, host, r);
}

bool StatVfs(const std::string& host, struct statvfs& st) {
    if (statvfs(host.c_str(), &st) != 0) {
        FailWithErrno(errno, host);
        return false;
    }
    return true;
}

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD. Stops a little past
// what any path can hold.
std::string NarrowPath(const char16_t* in) {
    std::string out;
    for (size_t i = 0; in[i]; ++i) {
        // The terminator ends a pair early, so reading one unit ahead is safe.
        AppendUtf8(out, NextUtf16(in, i + 2, i, 0xFFFD));
        // Tested after the append, so the text may pass the limit by the bytes of one character.
        if (out.size() > 4 * MAX_PATH) break;
    }
    return out;
}

}  // namespace

DWORD Win32ErrorFromErrno(int err, const std::string& hostPath) {
    switch (err) {
        case 0: return ERROR_SUCCESS;
        case ENOENT: {
            if (hostPath.empty()) return ERROR_FILE_NOT_FOUND;
            std::string dir, name;
            PathResolver::SplitHostPath(hostPath, dir, name);
            struct stat st;
            // For a missing "save/a.dat" the answer is ERROR_FILE_NOT_FOUND while "save" is a
            // folder, and ERROR_PATH_NOT_FOUND when "save" is missing too or is a plain file.
            if (stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return ERROR_FILE_NOT_FOUND;
            return ERROR_PATH_NOT_FOUND;
        }
        case ENOTDIR: return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
        case ETXTBSY: return ERROR_ACCESS_DENIED;
        case EEXIST: return ERROR_FILE_EXISTS;
        case EMFILE:
        case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
        case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
        case ENOSPC:
        case EDQUOT: return ERROR_DISK_FULL;
        case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
        case EBADF: return ERROR_INVALID_HANDLE;
        default: return ERROR_INVALID_PARAMETER;
    }
}

// The FALSE result lets BOOL calls return this directly. Calls with another failure value use it
// for the last error alone and return their own value.
BOOL FailWithErrno(int err, const std::string& hostPath) {
    SetLastError(Win32ErrorFromErrno(err, hostPath));
    return FALSE;
}

// A folder is reported as such whatever its permissions. For the rest a single write bit of owner,
// group or others is enough: mode 0444 gives READONLY, 0644 gives NORMAL.
DWORD FileAttributesOf(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return FILE_ATTRIBUTE_READONLY;
    return FILE_ATTRIBUTE_NORMAL;
}

namespace {

// Negative, so that these two reasons cannot collide with errno values, which are positive, or
// with 0 for no error.
constexpr int kNotRegularFile = -1;
constexpr int kOutsideWorkingFolder = -2;
// Shared by all threads and written only when an open fails, so it describes the latest failure; a
// successful open leaves it unchanged.
std::atomic<int> s_lastOpenError{0};

}  // namespace

const char* PlatformLastOpenErrorText() {
    const int err = s_lastOpenError.load();
    if (err == kNotRegularFile) return "not a regular file";
    if (err == kOutsideWorkingFolder) return "it leads outside the game's folder";
    // strerror may return a shared buffer, so the text should be used or copied before another
    // call replaces it.
    return err != 0 ? std::strerror(err) : "no error recorded";
}

bool PlatformLastOpenLeftWorkingFolder() { return s_lastOpenError.load() == kOutsideWorkingFolder; }

// Turns the disposition into open flags, opens with at most one retry for a stale path, refuses
// what is not a regular file, and only then registers a handle. Rejected arguments and unusable
// paths set the last error but not s_lastOpenError.
HANDLE CreateFileA(const char* fileName, DWORD desiredAccess, DWORD /*shareMode*/, void* /*security*/,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE /*templateFile*/) {
    PlatformAllocScope scope;
    std::string host;
    PathResolver::Result r;
    if (!ResolveForCall(fileName, host, r)) return INVALID_HANDLE_VALUE;

    const bool wantRead = (desiredAccess & GENERIC_READ) != 0;
    const bool wantWrite = (desiredAccess & GENERIC_WRITE) != 0;
    bool create = false, exclusive = false, truncate = false;
    switch (creationDisposition) {
        case CREATE_NEW: create = exclusive = true; break;
        case CREATE_ALWAYS: create = truncate = true; break;
        case OPEN_EXISTING: break;
        case OPEN_ALWAYS: create = true; break;
        case TRUNCATE_EXISTING:
            // Truncation changes the file, so this disposition demands write access from the
            // caller.
            if (!wantWrite) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return INVALID_HANDLE_VALUE;
            }
            truncate = true;
            break;
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return INVALID_HANDLE_VALUE;
    }
    // Truncation needs a writable descriptor even when only reading is asked.
    int mode = (wantWrite || truncate) ? ((wantRead || truncate) ? O_RDWR : O_WRONLY) : O_RDONLY;
    // Without blocking: a FIFO or device would otherwise wait in open for ever.
    mode |= O_CLOEXEC | O_NONBLOCK;

    const bool beneath = (flagsAndAttributes & FILE_FLAG_BENEATH_WORKING_FOLDER) != 0;
    auto openHost = [&](int flags, mode_t permissions) {
        return beneath ? OpenBeneathWorkingFolder(host.c_str(), flags, permissions, true)
                       : open(host.c_str(), flags, permissions);
    };
    int fd = -1;
    bool existed = false;
    bool created = false;
    int err = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (create) {
            // Trying O_EXCL first tells a file made here from one that was already there.
            // CREATE_ALWAYS on an existing file fails here with EEXIST, then opens it with O_TRUNC
            // and reports ERROR_ALREADY_EXISTS along with a valid handle. The process umask
            // reduces the 0666.
            fd = openHost(mode | O_CREAT | O_EXCL, 0666);
            if (fd >= 0) {
                created = true;
            } else if (errno == EEXIST && !exclusive) {
                existed = true;
                fd = openHost(mode | (truncate ? O_TRUNC : 0), 0);
            }
        } else {
            fd = openHost(mode | (truncate ? O_TRUNC : 0), 0);
        }
        // Saved at once, because RetryAfterStale makes calls of its own that can change errno.
        err = errno;
        if (fd >= 0 || err != ENOENT || !RetryAfterStale(fileName, r, host)) break;
        r = PathResolver::Result::Missing;   // retry once, no further stale check
    }
    // EXDEV is read as leaving the working folder only for opens that asked to stay beneath it.
    if (fd < 0 && beneath && err == EXDEV) {
        s_lastOpenError.store(kOutsideWorkingFolder);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    if (fd < 0) {
        s_lastOpenError.store(err);
        FailWithErrno(err, host);
        return INVALID_HANDLE_VALUE;
    }
    // Only regular files are files here: folders, FIFOs, sockets and devices are refused.
    struct stat st;
    // The check uses the descriptor rather than the path, so it examines the very file that was
    // opened.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        s_lastOpenError.store(kNotRegularFile);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    // O_NONBLOCK was wanted only for the open itself; from here on the descriptor blocks as usual.
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // Opening or truncating an existing file leaves the folder's names as they were, so only a new
    // file outdates the listing.
    if (created) PathResolver::Instance().InvalidateParent(host);
    if (flagsAndAttributes & FILE_FLAG_SEQUENTIAL_SCAN) posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    if (flagsAndAttributes & FILE_FLAG_RANDOM_ACCESS) posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);

    FileObject* f = new FileObject;
    f->fd = fd;
    f->canRead = wantRead;
    f->canWrite = wantWrite;
    // The resolved host path is stored, so closing needs no second resolution.
    if (flagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE) f->deleteOnClose = host;
    {
        std::lock_guard<std::mutex> lock(s_filesMutex);
        s_files.insert(f);
    }
    SetLastError((existed && (creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS))
                     ? ERROR_ALREADY_EXISTS
                     : ERROR_SUCCESS);
    return f;
}

// Returns false, without setting the last error, for a handle that is not in the set.
bool PlatformCloseFileHandle(HANDLE handle) {
    PlatformAllocScope scope;
    FileObject* f = nullptr;
    {
        std::lock_guard<std::mutex> lock(s_filesMutex);
        auto it = s_files.find(static_cast<FileObject*>(handle));
        if (it == s_files.end()) return false;
        f = *it;
        // Removal under the lock decides who owns the object: of two threads closing the same
        // handle, one gets it and the other gets false.
        s_files.erase(it);
    }
    close(f->fd);
    // The name is removed after the descriptor is closed. A failed unlink does not fail the close,
    // and then the cached listing stays as it is.
    if (!f->deleteOnClose.empty() && unlink(f->deleteOnClose.c_str()) == 0)
        PathResolver::Instance().InvalidateParent(f->deleteOnClose);
    delete f;
    return true;
}

// The count is zeroed first, so the early failures report 0 bytes. The descriptor's own position
// advances, and SetFilePointer moves that same position.
BOOL ReadFile(HANDLE file, void* buffer, DWORD bytesToRead, DWORD* bytesRead, void* overlapped) {
    if (bytesRead) *bytesRead = 0;
    FileObject* f = LookupFile(file);
    if (!f) return FALSE;
    // A null buffer is accepted only for a request of 0 bytes.
    if (overlapped || (!buffer && bytesToRead > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!f->canRead) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    DWORD done = 0;
    char* p = static_cast<char*>(buffer);
    // One read may return less than asked, so the loop goes on until the request is met or the
    // file ends. Asking for 150 bytes of a 100-byte file reads 100, then 0, and returns TRUE with
    // a count of 100.
    while (done < bytesToRead) {
        const ssize_t n = read(f->fd, p + done, bytesToRead - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            // An error part of the way through still reports the bytes already placed in the
            // buffer.
            if (bytesRead) *bytesRead = done;
            return FailWithErrno(errno, std::string());
        }
        if (n == 0) break;   // end of file: success with fewer bytes
        done += static_cast<DWORD>(n);
    }
    if (bytesRead) *bytesRead = done;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL WriteFile(HANDLE file, const void* buffer, DWORD bytesToWrite, DWORD* bytesWritten, void* overlapped) {
    if (bytesWritten) *bytesWritten = 0;
    FileObject* f = LookupFile(file);
    if (!f) return FALSE;
    if (overlapped || (!buffer && bytesToWrite > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!f->canWrite) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    DWORD done = 0;
    const char* p = static_cast<const char*>(buffer);
    while (done < bytesToWrite) {
        const ssize_t n = write(f->fd, p + done, bytesToWrite - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (bytesWritten) *bytesWritten = done;
            return FailWithErrno(errno, std::string());
        }
        // Without this exit a write that makes no progress would keep the loop running for ever.
        if (n == 0) {
            if (bytesWritten) *bytesWritten = done;
            SetLastError(ERROR_DISK_FULL);
            return FALSE;
        }
        done += static_cast<DWORD>(n);
    }
    if (bytesWritten) *bytesWritten = done;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

// Computes the absolute target first and moves the descriptor only when every check has passed, so
// a rejected call leaves the position unchanged.
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD moveMethod) {
    FileObject* f = LookupFile(file);
    if (!f) return INVALID_SET_FILE_POINTER;
    // With a high part the two halves form one signed 64-bit distance: high 1 and low 0 move by
    // 4294967296, while high -1 and low -1 move by -1. Without it the low part alone is signed.
    int64_t move = distanceHigh
                       ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*distanceHigh)) << 32) |
                                              static_cast<uint32_t>(distance))
                       : static_cast<int64_t>(distance);
    int64_t base = 0;
    if (moveMethod == FILE_CURRENT) {
        base = lseek(f->fd, 0, SEEK_CUR);
    } else if (moveMethod == FILE_END) {
        struct stat st;
        // The -1 leads to the check below, which still finds the errno of fstat. A failed lseek
        // arrives there the same way.
        base = fstat(f->fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
    } else if (moveMethod != FILE_BEGIN) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (base < 0) {
        FailWithErrno(errno, std::string());
        return INVALID_SET_FILE_POINTER;
    }
    // Only a forward move can overflow, because base is not negative at this point.
    if ((move > 0 && base > INT64_MAX - move)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    const int64_t target = base + move;
    if (target < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    // With no place for a high half the result must fit in 32 bits, and 0xFFFFFFFF is the failure
    // value, so 0xFFFFFFFE is the largest position allowed.
    if (!distanceHigh && target > 0xFFFFFFFELL) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (lseek(f->fd, static_cast<off_t>(target), SEEK_SET) < 0) {
        FailWithErrno(errno, std::string());
        return INVALID_SET_FILE_POINTER;
    }
    if (distanceHigh) *distanceHigh = static_cast<LONG>(static_cast<uint64_t>(target) >> 32);
    // With a high half, a valid low half may equal INVALID_SET_FILE_POINTER; the cleared last
    // error is what tells success from failure then.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(static_cast<uint64_t>(target) & 0xFFFFFFFFu);
}

// The byte range is ignored and flock covers the whole file. The lock belongs to the open file, so
// two handles from separate CreateFileA calls can conflict even within one process.
BOOL LockFileEx(HANDLE file, DWORD flags, DWORD, DWORD, DWORD, void* overlapped) {
    FileObject* f = LookupFile(file);
    if (!f) return FALSE;
    if (overlapped) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const int op = ((flags & LOCKFILE_EXCLUSIVE_LOCK) != 0 ? LOCK_EX : LOCK_SH) |
                   ((flags & LOCKFILE_FAIL_IMMEDIATELY) != 0 ? LOCK_NB : 0);
    int r;
    // A signal can interrupt a waiting flock, in which case the wait starts again.
    do r = flock(f->fd, op);
    while (r != 0 && errno == EINTR);
    if (r != 0) {
        // Arises only with LOCKFILE_FAIL_IMMEDIATELY; without that flag the call waits for the
        // other holder.
        if (errno == EWOULDBLOCK) {
            SetLastError(ERROR_LOCK_VIOLATION);
            return FALSE;
        }
        return FailWithErrno(errno, std::string());
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

// Releases the whole-file lock whatever range is given. Each failure after the handle lookup is
// reported as ERROR_INVALID_PARAMETER.
BOOL UnlockFileEx(HANDLE file, DWORD, DWORD, DWORD, void* overlapped) {
    FileObject* f = LookupFile(file);
    if (!f) return FALSE;
    if (overlapped || flock(f->fd, LOCK_UN) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

DWORD GetFileSize(HANDLE file, DWORD* fileSizeHigh) {
    FileObject* f = LookupFile(file);
    if (!f) return INVALID_FILE_SIZE;
    struct stat st;
    if (fstat(f->fd, &st) != 0) {
        FailWithErrno(errno, std::string());
        return INVALID_FILE_SIZE;
    }
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    // A file of 5368709120 bytes gives high 1 and low 1073741824. A caller that passes no high
    // pointer receives the low half alone.
    if (fileSizeHigh) *fileSizeHigh = static_cast<DWORD>(size >> 32);
    // A low half of 0xFFFFFFFF looks like INVALID_FILE_SIZE, so success has to clear the last
    // error.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size & 0xFFFFFFFFu);
}

BOOL DeleteFileA(const char* fileName) {
    PlatformAllocScope scope;
    std::string host;
    PathResolver::Result r;
    if (!ResolveForCall(fileName, host, r)) return FALSE;
    int err = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        struct stat st;
        // lstat does not follow links: a symbolic link is itself deleted, even when it points to a
        // folder, and its target stays.
        if (lstat(host.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) {
                SetLastError(ERROR_ACCESS_DENIED);
                return FALSE;
            }
            if (unlink(host.c_str()) != 0) return FailWithErrno(errno, host);
            PathResolver::Instance().InvalidateParent(host);
            SetLastError(ERROR_SUCCESS);
            return TRUE;
        }
        err = errno;
        if (err != ENOENT || !RetryAfterStale(fileName, r, host)) break;
        r = PathResolver::Result::Missing;
    }
    return FailWithErrno(err, host);
}

BOOL MoveFileA(const char* existingName, const char* newName) {
    PlatformAllocScope scope;
    std::string from, to;
    PathResolver::Result rf, rt;
    if (!ResolveForCall(existingName, from, rf) || !ResolveForCall(newName, to, rt)) return FALSE;
    struct stat st;
    if (lstat(from.c_str(), &st) != 0) return FailWithErrno(errno, from);
    // rename would silently replace an existing target, so its presence is tested first. With
    // lstat a dangling link counts as present too.
    if (lstat(to.c_str(), &st) == 0) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    if (rename(from.c_str(), to.c_str()) != 0) return FailWithErrno(errno, to);
    // Source and target may lie in different folders, and both listings have changed.
    PathResolver::Instance().InvalidateParent(from);
    PathResolver::Instance().InvalidateParent(to);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

bool PlatformFileReadableByOthers(const char* fileName) {
    PlatformAllocScope scope;
    std::string host;
    PathResolver::Result r;
    if (!ResolveForCall(fileName, host, r)) return false;
    struct stat st;
    // Follows links and looks at the read bit for others on the file itself. A path that cannot be
    // resolved or examined gives false.
    return stat(host.c_str(), &st) == 0 && (st.st_mode & S_IROTH) != 0;
}

DWORD GetFileAttributesA(const char* fileName) {
    PlatformAllocScope scope;
    std::string host;
    PathResolver::Result r;
    if (!ResolveForCall(fileName, host, r)) return INVALID_FILE_ATTRIBUTES;
    struct stat st;
    int err = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        // stat follows links, so a link to a folder is reported as a folder and a dangling link as
        // not found.
        if (stat(host.c_str(), &st) == 0) {
            SetLastError(ERROR_SUCCESS);
            return FileAttributesOf(st);
        }
        err = errno;
        if (err != ENOENT || !RetryAfterStale(fileName, r, host)) break;
        r = PathResolver::Result::Missing;
    }
    FailWithErrno(err, host);
    return INVALID_FILE_ATTRIBUTES;
}

BOOL CreateDirectoryA(const char* pathName, void* /*security*/) {
    PlatformAllocScope scope;
    std::string host;
    PathResolver::Result r;
    if (!ResolveForCall(pathName, host, r)) return FALSE;
    if (mkdir(host.c_str(), 0777) != 0) {
        // Handled here because Win32ErrorFromErrno would turn EEXIST into ERROR_FILE_EXISTS, the
        // code for files.
        if (errno == EEXIST) {
            SetLastError(ERROR_ALREADY_EXISTS);
            return FALSE;
        }
        // For mkdir, ENOENT means that a parent folder is missing, hence the path error without a
        // further look at the disk.
        if (errno == ENOENT) {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return FALSE;
        }
        return FailWithErrno(errno, host);
    }
    PathResolver::Instance().InvalidateParent(host);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL GetDiskFreeSpaceA(const char* rootPathName, DWORD* sectorsPerCluster, DWORD* bytesPerSector,
                       DWORD* numberOfFreeClusters, DWORD* totalNumberOfClusters) {
    PlatformAllocScope scope;
    std::string host;
    if (!DiskQueryPath(rootPathName, host)) return FALSE;
    struct statvfs st;
    if (!StatVfs(host, st)) return FALSE;
    // statvfs counts blocks in units of f_frsize; f_bsize stands in when that is 0.
    const uint64_t unit = st.f_frsize ? st.f_frsize : st.f_bsize;
    const DWORD sector = 512;
    // A unit of 4096 bytes gives 8 sectors per cluster. A unit below 512 is raised to one sector,
    // and the division by clusterBytes rescales the block counts to match.
    const uint64_t perCluster = unit >= sector ? unit / sector : 1;
    const uint64_t clusterBytes = perCluster * sector;
    const uint64_t freeClusters = static_cast<uint64_t>(st.f_bavail) * unit / clusterBytes;
    const uint64_t totalClusters = static_cast<uint64_t>(st.f_blocks) * unit / clusterBytes;
    if (sectorsPerCluster) *sectorsPerCluster = static_cast<DWORD>(perCluster);
    if (bytesPerSector) *bytesPerSector = sector;
    // Counts too large for a DWORD are capped at 0xFFFFFFFF instead of wrapping round to a small
    // number.
    if (numberOfFreeClusters) *numberOfFreeClusters = static_cast<DWORD>(std::min<uint64_t>(freeClusters, 0xFFFFFFFFu));
    if (totalNumberOfClusters) *totalNumberOfClusters = static_cast<DWORD>(std::min<uint64_t>(totalClusters, 0xFFFFFFFFu));
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL GetDiskFreeSpaceExW(const char16_t* directoryName, ULARGE_INTEGER* freeBytesAvailableToCaller,
                         ULARGE_INTEGER* totalNumberOfBytes, ULARGE_INTEGER* totalNumberOfFreeBytes) {
    PlatformAllocScope scope;
    // No directory and an empty one both mean the current drive.
    const std::string root = directoryName ? NarrowPath(directoryName) : std::string();
    std::string host;
    if (!DiskQueryPath(root.c_str(), host)) return FALSE;
    struct statvfs st;
    if (!StatVfs(host, st)) return FALSE;
    const uint64_t unit = st.f_frsize ? st.f_frsize : st.f_bsize;
    // f_bavail is what an unprivileged user may still use, whereas f_bfree further down includes
    // blocks reserved for the superuser. The first figure can therefore be the smaller one.
    FillLarge(freeBytesAvailableToCaller, static_cast<uint64_t>(st.f_bavail) * unit);
    FillLarge(totalNumberOfBytes, static_cast<uint64_t>(st.f_blocks) * unit);
    FillLarge(totalNumberOfFreeBytes, static_cast<uint64_t>(st.f_bfree) * unit);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

// A path whose file does not exist still yields true and a host path. On failure the output is
// emptied, and this function sets no last error itself.
bool PlatformResolvePath(const char* in, std::string& out) {
    PlatformAllocScope scope;
    const PathResolver::Result r = PathResolver::Instance().Resolve(in, out);
    if (r == PathResolver::Result::Invalid || r == PathResolver::Result::TooLong) {
        out.clear();
        return false;
    }
    return true;
}

// Drops the whole cache, where the calls above forget only the folders they have changed.
void PlatformFlushPathCache() {
    PlatformAllocScope scope;
    PathResolver::Instance().Flush();
}
