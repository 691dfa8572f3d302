/*
 * Stores saves as files and moves each through one cycle: lock, read or write, commit, unlock. A
 * name and kind become a path through GetSavePath, and Scan turns the folder back into entries.
 * CreateFile or OpenFile takes the folder lock for an entry, Write fills a temporary file, and
 * Close decides whether that file replaces the save, then lets the lock go. The identities in
 * seen_, recorded by Read and Close, let Close notice a save changed by another process. An entry
 * that was created or opened therefore has to reach Close, or the lock stays held.
 */
#include "Source/core/SaveList.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "base/Log.h"
#include "Source/core/SaveFsm.h"
#include "base/WideString.h"
#include "platform/win32/Utf8.h"
#include "platform/win32/PlatformAllocScope.h"

namespace {

// Indexed by save kind, so the order has to match the kSaveKind constants. Slot 0 stands for no
// kind and is never passed to strcmp or appended.
const char* const kExtensions[] = {nullptr, "profile", "gc", "rote"};
constexpr char kTempSuffix[] = ".tmp";

// Shared by the whole process: the missing-folder warning is logged once, however often the status
// is asked.
bool s_missingWarned = false;

// Makes `path` and its missing parents (0700 for the ones made here).
bool MakeFolders(const std::string& path) {
    if (path.empty()) return false;
    // Starts at 1 so a leading '/' is not made as a folder, and runs to size() so the last part is
    // made too. For "/a/b", i = 2 makes "/a" and i = 4 makes "/a/b".
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/') continue;
        const std::string part = path.substr(0, i);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    // EEXIST also comes back when a plain file has the name, so only this check proves that the
    // result is a folder.
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string SavesFolder() {
    const std::string root = GetSaveStorageFolder();
    return root.empty() ? std::string() : root + "/SaveGames";
}

// False with errno set (ENOSPC for a write that took nothing).
bool WriteAll(int fd, const void* data, size_t length) {
    const char* p = static_cast<const char*>(data);
    while (length > 0) {
        const ssize_t n = write(fd, p, length);
        // A signal arrived before any byte was taken; p and length still stand, so the same write
        // is repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = ENOSPC;
        if (n <= 0) return false;
        p += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

// True only when exactly `length` bytes arrived; the end of the file before that counts as a
// failure.
bool ReadAll(int fd, void* buffer, size_t length) {
    char* p = static_cast<char*>(buffer);
    while (length > 0) {
        const ssize_t n = read(fd, p, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

// The folder's own entry reaches the disk (a rename or a removal in it).
void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// Worked out anew from the entry's name and kind at each use. Both must stay unchanged between the
// first write and Close, or Close would look for another temporary file than the one written.
std::string EntryPath(const SaveList::Entry* entry) { return GetSavePath(entry->fileName, entry->kind); }

// This process's temporary file of a save: two games on one folder never share one.
std::string TempPath(const std::string& path) {
    // With process number 4321, "Ann.profile" becomes "Ann.profile.4321.tmp". It lies in the same
    // folder as the save, so the rename in Close stays on one file system and replaces the save in
    // one step.
    return path + "." + std::to_string(static_cast<long>(getpid())) + kTempSuffix;
}

bool EndsWith(const char* text, size_t length, const char* suffix) {
    const size_t n = std::strlen(suffix);
    return length >= n && std::memcmp(text + length - n, suffix, n) == 0;
}

// A save the listing and the loader take: a regular file (a link followed) with data.
bool IsSaveFile(const struct stat& st, int32_t kind) { return S_ISREG(st.st_mode) && (kind == kSaveKindNone || st.st_size > 0); }

void LogSaveFailure(const std::string& path, int error) {
    SK_LOG(LOG_WARNING, "save %s failed: %s", path.c_str(), std::strerror(error));
}

// Leaves fd, tempFd and locked alone, so the descriptors have to be closed and the lock released
// before an entry is cleared for reuse.
void ClearEntry(SaveList::Entry& e) {
    std::memset(e.fileName, 0, sizeof(e.fileName));
    std::memset(e.lookupName, 0, sizeof(e.lookupName));
    e.kind = kSaveKindNone;
    e.writeFailed = false;
}

constexpr int kLockWaitSteps = 50;   // 20 ms each: a second for the other game's save or load

}  // namespace

int32_t SaveKindOfExtension(const char* extension) {
    if (extension == nullptr) return kSaveKindNone;
    for (int32_t kind = 1; kind <= 3; ++kind)
        if (std::strcmp(extension, kExtensions[kind]) == 0) return kind;
    return kSaveKindNone;
}

bool IsStorableSaveName(const char16_t* name, std::string* utf8) {
    if (name == nullptr || name[0] == 0) return false;
    // Each pass may take one or two UTF-16 units. The error value 0xFFFFFFFF lies above the last
    // Unicode code point, 0x10FFFF, so it cannot be mistaken for a character.
    const size_t n = static_cast<size_t>(WideStringLength(name));
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        const uint32_t c = NextUtf16(name, n, i, 0xFFFFFFFFu);
        if (c == 0xFFFFFFFFu || c < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
        AppendUtf8(out, c);
    }
    // `utf8` is written only after this last check; a refused name leaves the caller's string as
    // it was.
    if (out == "." || out == "..") return false;
    if (utf8 != nullptr) *utf8 = out;
    return true;
}

std::string GetSaveStorageFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative or empty XDG_DATA_HOME is passed over and HOME is tried, so the result never
    // depends on the current directory.
    if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/skirmora2";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/share/skirmora2";
    return std::string();
}

std::string MakeSaveStorageFolder() {
    const std::string root = GetSaveStorageFolder();
    return !root.empty() && MakeFolders(root) ? root : std::string();
}

int GetSaveStorageStatus() {
    if (!GetSaveStorageFolder().empty()) return 0;
    if (!s_missingWarned) {
        s_missingWarned = true;
        SK_LOG(LOG_WARNING, "saves: neither XDG_DATA_HOME nor HOME names a folder, nothing can be saved");
    }
    return -2;
}

uint32_t GetSaveStorageFreeBytes() {
    // The nearest folder that exists on the way to the saves.
    std::string path = SavesFolder();
    if (path.empty()) return 0;
    struct statvfs fs;
    // The save folder may not have been made yet, so one part is cut off after each failure:
    // ".../skirmora2/SaveGames", then ".../skirmora2", and so on up to "/". A failure at "/"
    // itself ends the loop with 0.
    while (statvfs(path.c_str(), &fs) != 0) {
        const size_t slash = path.find_last_of('/');
        if (slash == std::string::npos || path == "/") return 0;
        path = slash == 0 ? std::string("/") : path.substr(0, slash);
    }
    // Widened before the multiplication so the product is formed in 64 bits. 1,000 blocks of 4,096
    // bytes give 4,096,000; 1,048,576 such blocks are exactly 4 GiB and are reported as
    // 0xFFFFFFFF.
    const unsigned long long bytes = static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize;
    return bytes >= 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(bytes);
}

std::string GetSavePath(const char16_t* name, int32_t kind) {
    std::string utf8;
    const std::string folder = SavesFolder();
    if (folder.empty() || !IsStorableSaveName(name, &utf8)) return std::string();
    std::string path = folder + "/" + utf8;
    // "Ann" with kind 1 ends in "/SaveGames/Ann.profile". A kind outside 1 to 3 adds no extension,
    // so the path is the bare name.
    if (kind >= 1 && kind <= 3) path += std::string(".") + kExtensions[kind];
    return path;
}

void AppendSaveTimeStamp(char16_t* name, const char16_t* base) {
    constexpr int kCapacity = 128;
    WideStringCopy(name, base != nullptr ? base : u"", kCapacity);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char16_t stamp[16];
    PackSaveTime(stamp, local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    WideStringAppend(name, stamp, kCapacity);
}

void SplitSaveName(char16_t* display, const char16_t* name, char16_t* base) {
    constexpr int kCapacity = 128;
    const char16_t* text = name != nullptr ? name : u"";
    const int length = WideStringLength(text);
    // The stamp is the last 8 characters: a name of 11 has a base of 3. A name of 8 or fewer has
    // an empty base, and its whole text goes to the stamp reader.
    const int baseLength = length > 8 ? length - 8 : 0;
    if (base != nullptr) {
        // Cut to 127 characters to leave room for the terminator in the caller's buffer.
        const int n = baseLength < kCapacity - 1 ? baseLength : kCapacity - 1;
        std::memcpy(base, text, static_cast<size_t>(n) * sizeof(char16_t));
        base[n] = 0;
    }
    if (display != nullptr) {
        int year, month, day, hour, minute, second;
        UnpackSaveTime(text + baseLength, &year, &month, &day, &hour, &minute, &second);
        char text[64];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d.%02d", year, month, day, hour, minute, second);
        AsciiToWide(display, text, kCapacity);
    }
}

SaveList::~SaveList() {
    // Runs one step past the array on purpose: that last step stands for named_, which lies
    // outside the list. Files are only closed here, so an unfinished save is not renamed into
    // place.
    for (Entry* e = entries_; e <= entries_ + kCapacity; ++e) {
        Entry& entry = e < entries_ + kCapacity ? *e : named_;
        if (entry.fd >= 0) close(entry.fd);
        if (entry.tempFd >= 0) close(entry.tempFd);
    }
    if (lockFd_ >= 0) close(lockFd_);
}

bool SaveList::Lock(Entry* entry) {
    // An entry counts once, however often it asks. Write relies on this when it locks an entry
    // that OpenFile has already locked.
    if (entry->locked) return true;
    // Only the first holder opens the lock file. flock belongs to the open file, so a second open
    // in this same process would be shut out by the first; later entries just raise the count.
    if (lockHolders_ == 0) {
        const std::string root = GetSaveStorageFolder();
        if (root.empty() || !MakeFolders(root)) return false;
        // Lies beside the SaveGames folder rather than in it, so Scan does not list it.
        const std::string path = root + "/saves.lock";
        const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
        if (fd < 0) {
            SK_LOG(LOG_WARNING, "saves: %s cannot be opened: %s", path.c_str(), std::strerror(errno));
            return false;
        }
        int step = 0;
        while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            // An interrupted attempt uses up a step like a busy one. The 50th failure gives up,
            // after 49 pauses of 20 ms, about 980 ms; any other error ends the wait at once.
            if ((errno != EWOULDBLOCK && errno != EINTR) || ++step >= kLockWaitSteps) {
                SK_LOG(LOG_WARNING, "saves: the save folder is in use by another game (%s)", path.c_str());
                close(fd);
                return false;
            }
            const timespec pause{0, 20 * 1000 * 1000};
            nanosleep(&pause, nullptr);
        }
        lockFd_ = fd;
    }
    ++lockHolders_;
    entry->locked = true;
    return true;
}

void SaveList::Unlock(Entry* entry) {
    if (entry == nullptr || !entry->locked) return;
    entry->locked = false;
    // Other entries may still be in use, so the file lock goes only with the last holder.
    if (--lockHolders_ > 0) return;
    lockHolders_ = 0;
    if (lockFd_ >= 0) {
        flock(lockFd_, LOCK_UN);
        close(lockFd_);
        lockFd_ = -1;
    }
}

// A save replaced by rename gets another inode, and one rewritten in place normally shows a new
// size or time. The time is kept in nanoseconds so that two saves within one second can still
// differ.
SaveList::Seen SaveList::SeenOf(const struct stat& st) {
    return Seen{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), static_cast<uint64_t>(st.st_size),
                static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// The list outlives every load: its records come from the platform, never from
// the per-load heap current when a save is read or written.
void SaveList::RememberSeen(const std::string& path, const Seen& seen) {
    PlatformAllocScope scope;
    seen_[path] = seen;
}

void SaveList::Remember(const std::string& path, int fd) {
    struct stat st;
    // Asks the open descriptor, not the path, so the record describes the file that was really
    // read even if the path has been replaced since.
    if (fd >= 0 && fstat(fd, &st) == 0) RememberSeen(path, SeenOf(st));
}

bool SaveList::StillOurs(const std::string& path) const {
    const auto it = seen_.find(path);
    struct stat st;
    // With no record, or no file to lose, there is nothing to conflict with and the save may go
    // ahead.
    if (it == seen_.end() || stat(path.c_str(), &st) != 0) return true;
    if (SeenOf(st) == it->second) return true;
    SK_LOG(LOG_WARNING, "save %s failed: another game saved it after this one read it; the profile is in use",
           path.c_str());
    return false;
}

void SaveList::RefuseOnce(const std::string& path) {
    if (refused_.insert(path).second) SK_LOG(LOG_WARNING, "save %s is not a regular file and is refused", path.c_str());
}

int SaveList::Scan() {
    count_ = 0;
    iterator_ = 0;
    // An entry still reading or writing keeps its name, because Close needs it to find its files.
    if (named_.fd < 0 && named_.tempFd < 0) ClearEntry(named_);
    const std::string folder = SavesFolder();
    DIR* dir = folder.empty() ? nullptr : opendir(folder.c_str());
    int32_t leftOut = 0;
    if (dir != nullptr) {
        while (const dirent* d = readdir(dir)) {
            const char* file = d->d_name;
            if (std::strcmp(file, ".") == 0 || std::strcmp(file, "..") == 0) continue;
            const size_t length = std::strlen(file);
            // Applies to the temporary files of other processes as well, so a save in progress
            // elsewhere is not listed.
            if (EndsWith(file, length, kTempSuffix)) continue;
            // The last dot divides the name: "Ann.Smith.profile" lists as "Ann.Smith". An unknown
            // extension is cut off too, and the file gets kind 0.
            const char* dot = std::strrchr(file, '.');
            // "NAME." or "NAME.tmp.EXT" would list under the name of another file.
            if (dot != nullptr && (dot[1] == 0 || EndsWith(file, static_cast<size_t>(dot - file), kTempSuffix))) continue;
            const int32_t kind = dot != nullptr ? SaveKindOfExtension(dot + 1) : kSaveKindNone;
            struct stat st;
            if (fstatat(dirfd(dir), file, &st, 0) != 0) continue;
            if (kind != kSaveKindNone && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) RefuseOnce(folder + "/" + file);
            if (!IsSaveFile(st, kind)) continue;
            // The name without its extension; a name that is not plain UTF-8 is kept as it decodes.
            char base[kSaveNameCapacity * 4];
            const size_t baseLength = dot != nullptr ? static_cast<size_t>(dot - file) : length;
            // Checked before a slot is taken, so a name too long for the buffer does not use up an
            // entry.
            if (baseLength >= sizeof(base)) continue;
            Entry* e = count_ < kCapacity ? &entries_[count_] : nullptr;
            if (e == nullptr) {
                // Full: a save takes the place of another file.
                ++leftOut;
                // A file of no kind never displaces anything. Either way one file is missing from
                // the list, which is why leftOut has already gone up.
                for (int32_t i = 0; i < count_ && kind != kSaveKindNone && e == nullptr; ++i)
                    if (entries_[i].kind == kSaveKindNone) e = &entries_[i];
                if (e == nullptr) continue;
            } else {
                ++count_;
            }
            std::memcpy(base, file, baseLength);
            base[baseLength] = 0;
            Utf8ToWide(e->fileName, base, kSaveNameCapacity);
            WideStringCopy(e->lookupName, e->fileName, kSaveNameCapacity);
            e->kind = kind;
        }
        closedir(dir);
    }
    if (leftOut > 0 && !capWarned_) {
        capWarned_ = true;
        SK_LOG(LOG_WARNING, "saves: %s holds more than %d files; %d of them are left out of the list", folder.c_str(),
               kCapacity, leftOut);
    }
    transferred_ = 0;
    return 0;
}

int SaveList::CreateFile(const char16_t* name, int32_t kind) {
    const std::string path = GetSavePath(name, kind);
    if (path.empty() || !MakeFolders(SavesFolder())) return -1;
    // A creation left behind by an abandoned save ends here.
    if (named_.tempFd >= 0) {
        close(named_.tempFd);
        named_.tempFd = -1;
        // The path comes from named_, so this has to run before the entry is cleared and given the
        // new name.
        unlink(TempPath(EntryPath(&named_)).c_str());
    }
    if (named_.fd >= 0) close(named_.fd);
    named_.fd = -1;
    Unlock(&named_);
    // Runs once named_ has no open file, and before the new name is set, since Scan clears an idle
    // named_.
    Scan();
    ClearEntry(named_);
    WideStringCopy(named_.fileName, name, kSaveNameCapacity);
    WideStringCopy(named_.lookupName, name, kSaveNameCapacity);
    named_.kind = kind;
    // Only the temporary file: the save appears when Close renames it.
    if (!Lock(&named_)) {
        ClearEntry(named_);
        return -1;
    }
    const std::string temp = TempPath(path);
    // O_EXCL makes the open fail if anything has this name, so the save starts in a fresh file and
    // never on top of old bytes.
    named_.tempFd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (named_.tempFd < 0 && errno == EEXIST) {
        // Left by an earlier process of this number that stopped mid-save.
        unlink(temp.c_str());
        named_.tempFd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    }
    if (named_.tempFd < 0) {
        LogSaveFailure(path, errno);
        Unlock(&named_);
        ClearEntry(named_);
        return -1;
    }
    return Poll();
}

int SaveList::OpenFile(Entry* entry) {
    if (entry == nullptr) return -1;
    const std::string path = EntryPath(entry);
    if (path.empty()) return -1;
    if (entry->fd >= 0) close(entry->fd);
    entry->fd = -1;
    transferred_ = 0;
    // Lets a caller use the same order of calls for a new save and an old one: after CreateFile
    // the entry is already locked and ready for Write.
    if (entry->tempFd >= 0) return 0;   // being created: written, not read
    entry->writeFailed = false;
    if (!Lock(entry)) return -1;
    // Not blocking: a FIFO or a device under a save's name never holds the game.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st;
    if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        // fd is not stored in the entry, so control falls through to the Unlock below and the
        // entry ends closed and unlocked.
        RefuseOnce(path);
        close(fd);
    } else if (fd >= 0) {
        entry->fd = fd;
        return 0;
    }
    Unlock(entry);
    return -1;
}

int SaveList::Write(Entry* entry, const void* data, uint32_t length) {
    if (entry == nullptr || (entry->fd < 0 && entry->tempFd < 0) || entry->writeFailed) return -1;
    // The first write to a save opened for reading starts an empty temporary file. What is
    // committed is only what is written from here on; nothing is carried over from the old save,
    // so the caller has to write the whole content.
    if (entry->tempFd < 0) {
        const std::string path = EntryPath(entry);
        const std::string temp = TempPath(path);
        if (Lock(entry)) {
            entry->tempFd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (entry->tempFd < 0 && errno == EEXIST) {
                unlink(temp.c_str());
                entry->tempFd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
            }
            if (entry->tempFd < 0) LogSaveFailure(path, errno);
        }
        if (entry->tempFd < 0) {
            // Stays set until Close or a new OpenFile: later writes fail at once and Close drops
            // the partial file instead of committing it.
            entry->writeFailed = true;
            return -1;
        }
    }
    if (!WriteAll(entry->tempFd, data, length)) {
        LogSaveFailure(EntryPath(entry), errno);
        entry->writeFailed = true;
        return -1;
    }
    // The size of this call alone, not a running total: after a 4-byte write and a 100-byte write
    // it is 100.
    transferred_ = static_cast<int32_t>(length);
    return 0;
}

int SaveList::Read(Entry* entry, void* buffer, uint32_t length) {
    // A null entry, one not open for reading and a short read all give the same -5. The record is
    // made only after a full read, so a failed one does not change what this game last saw.
    if (entry == nullptr || entry->fd < 0 || !ReadAll(entry->fd, buffer, length)) return -5;
    Remember(EntryPath(entry), entry->fd);
    transferred_ = static_cast<int32_t>(length);
    return 0;
}

int SaveList::Close(Entry* entry) {
    if (entry == nullptr) return -1;
    if (entry->fd < 0 && entry->tempFd < 0) {
        // Nothing is open, but a lock may still be held; it is released even though the call
        // fails.
        Unlock(entry);
        return -1;
    }
    int result = 0;
    if (entry->fd >= 0 && close(entry->fd) != 0) result = -1;
    entry->fd = -1;
    if (entry->tempFd >= 0) {
        const std::string path = EntryPath(entry);
        const std::string temp = TempPath(path);
        bool ok = !entry->writeFailed;
        // The data has to reach the disk before the rename. In the other order, a power cut could
        // leave the save's name on an incomplete file.
        if (ok && fsync(entry->tempFd) != 0) {
            LogSaveFailure(path, errno);
            ok = false;
        }
        struct stat st;
        // Taken while the descriptor is open. A rename keeps the inode, size and modification
        // time, so this record matches the save once it is in place.
        const bool known = fstat(entry->tempFd, &st) == 0;
        if (close(entry->tempFd) != 0 && ok) {
            LogSaveFailure(path, errno);
            ok = false;
        }
        entry->tempFd = -1;
        // Checked just before the rename and with the lock still held, so a game that uses the
        // same lock cannot replace the save in between.
        ok = ok && StillOurs(path);
        if (ok && rename(temp.c_str(), path.c_str()) != 0) {
            LogSaveFailure(path, errno);
            ok = false;
        }
        if (!ok) {
            unlink(temp.c_str());
            result = -1;
        } else if (known) {
            RememberSeen(path, SeenOf(st));
        }
        SyncFolder(SavesFolder());
    } else if (entry->writeFailed) {
        // Write could not make a temporary file, so there is nothing to remove, but the caller
        // still has to learn that the save failed.
        result = -1;
    }
    entry->writeFailed = false;
    Unlock(entry);
    return result;
}

int SaveList::DeleteFile(const char16_t* name, int32_t kind) {
    const std::string path = GetSavePath(name, kind);
    if (!path.empty() && unlink(path.c_str()) == 0) SyncFolder(SavesFolder());
    // With the record gone, a file later made under this name by another game does not count as a
    // conflict. The return value is Poll's 0 whether or not a file was removed.
    if (!path.empty()) seen_.erase(path);
    Scan();
    return Poll();
}

SaveList::Entry* SaveList::FindSave(const char16_t* name, int32_t kind) {
    // Also resets the position used by Next, so a search in the middle of a walk through the list
    // starts that walk again.
    Rewind();
    if (name == nullptr) return nullptr;
    // Looked at before the list, so a save being created is found in preference to the listed
    // older file of the same name.
    if (named_.kind == kind && kind != kSaveKindNone && WideStringCompare(named_.lookupName, name) == 0) return &named_;
    for (int32_t i = 0; i < count_; ++i)
        if (entries_[i].kind == kind && WideStringCompare(entries_[i].lookupName, name) == 0) return &entries_[i];
    // Not listed (a full folder): the save of that name on the disk.
    const std::string path = GetSavePath(name, kind);
    struct stat st;
    // named_ is the only place for an unlisted save. While it has a file open it cannot be reused,
    // and the search gives null even if the save exists on the disk.
    if (kind == kSaveKindNone || path.empty() || named_.fd >= 0 || named_.tempFd >= 0 || stat(path.c_str(), &st) != 0)
        return nullptr;
    if (!S_ISREG(st.st_mode)) {
        RefuseOnce(path);
        return nullptr;
    }
    if (!IsSaveFile(st, kind)) return nullptr;
    ClearEntry(named_);
    WideStringCopy(named_.fileName, name, kSaveNameCapacity);
    WideStringCopy(named_.lookupName, name, kSaveNameCapacity);
    named_.kind = kind;
    return &named_;
}
