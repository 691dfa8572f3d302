#include "Source/core/SaveList.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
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

namespace {

const char* const kExtensions[] = {nullptr, "profile", "gc", "rote"};
constexpr char kTempSuffix[] = ".tmp";

bool s_missingWarned = false;

// Makes `path` and its missing parents (0700 for the ones made here).
bool MakeFolders(const std::string& path) {
    if (path.empty()) return false;
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/') continue;
        const std::string part = path.substr(0, i);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string SavesFolder() {
    const std::string root = GetSaveStorageFolder();
    return root.empty() ? std::string() : root + "/SaveGames";
}

bool WriteAll(int fd, const void* data, size_t length) {
    const char* p = static_cast<const char*>(data);
    while (length > 0) {
        const ssize_t n = write(fd, p, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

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

std::string EntryPath(const SaveList::Entry* entry) { return GetSavePath(entry->fileName, entry->kind); }

}  // namespace

int32_t SaveKindOfExtension(const char* extension) {
    if (extension == nullptr) return kSaveKindNone;
    for (int32_t kind = 1; kind <= 3; ++kind)
        if (std::strcmp(extension, kExtensions[kind]) == 0) return kind;
    return kSaveKindNone;
}

bool IsStorableSaveName(const char16_t* name, std::string* utf8) {
    if (name == nullptr || name[0] == 0) return false;
    const size_t n = static_cast<size_t>(WideStringLength(name));
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        const uint32_t c = NextUtf16(name, n, i, 0xFFFFFFFFu);
        if (c == 0xFFFFFFFFu || c < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
        AppendUtf8(out, c);
    }
    if (out == "." || out == "..") return false;
    if (utf8 != nullptr) *utf8 = out;
    return true;
}

std::string GetSaveStorageFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/skirmora2";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/share/skirmora2";
    return std::string();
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
    while (statvfs(path.c_str(), &fs) != 0) {
        const size_t slash = path.find_last_of('/');
        if (slash == std::string::npos || path == "/") return 0;
        path = slash == 0 ? std::string("/") : path.substr(0, slash);
    }
    const unsigned long long bytes = static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize;
    return bytes >= 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(bytes);
}

std::string GetSavePath(const char16_t* name, int32_t kind) {
    std::string utf8;
    const std::string folder = SavesFolder();
    if (folder.empty() || !IsStorableSaveName(name, &utf8)) return std::string();
    std::string path = folder + "/" + utf8;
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
    const int baseLength = length > 8 ? length - 8 : 0;
    if (base != nullptr) {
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
    for (Entry& e : entries_) {
        if (e.fd >= 0) close(e.fd);
        if (e.tempFd >= 0) close(e.tempFd);
    }
}

int SaveList::Scan() {
    count_ = 0;
    iterator_ = 0;
    const std::string folder = SavesFolder();
    DIR* dir = folder.empty() ? nullptr : opendir(folder.c_str());
    if (dir != nullptr) {
        while (const dirent* d = readdir(dir)) {
            const char* file = d->d_name;
            if (std::strcmp(file, ".") == 0 || std::strcmp(file, "..") == 0) continue;
            const size_t length = std::strlen(file);
            if (length >= sizeof(kTempSuffix) - 1 && std::strcmp(file + length - (sizeof(kTempSuffix) - 1), kTempSuffix) == 0)
                continue;
            if (count_ >= kCapacity) break;
            const char* dot = std::strrchr(file, '.');
            const int32_t kind = dot != nullptr ? SaveKindOfExtension(dot + 1) : kSaveKindNone;
            Entry& e = entries_[count_];
            // The name without its extension; a name that is not plain UTF-8 is kept as it decodes.
            char base[kSaveNameCapacity * 4];
            const size_t baseLength = dot != nullptr ? static_cast<size_t>(dot - file) : length;
            if (baseLength >= sizeof(base)) continue;
            std::memcpy(base, file, baseLength);
            base[baseLength] = 0;
            Utf8ToWide(e.fileName, base, kSaveNameCapacity);
            WideStringCopy(e.lookupName, e.fileName, kSaveNameCapacity);
            e.kind = kind;
            ++count_;
        }
        closedir(dir);
    }
    transferred_ = 0;
    return 0;
}

int SaveList::CreateFile(const char16_t* name, int32_t kind) {
    const std::string path = GetSavePath(name, kind);
    if (path.empty() || !MakeFolders(SavesFolder())) return -1;
    // An existing save is kept: a write replaces it only once complete.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    close(fd);
    Scan();
    return Poll();
}

int SaveList::OpenFile(Entry* entry) {
    if (entry == nullptr) return -1;
    const std::string path = EntryPath(entry);
    if (path.empty()) return -1;
    if (entry->fd >= 0) close(entry->fd);
    entry->fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    entry->writeFailed = false;
    transferred_ = 0;
    return entry->fd >= 0 ? 0 : -1;
}

int SaveList::Write(Entry* entry, const void* data, uint32_t length) {
    if (entry == nullptr || entry->fd < 0 || entry->writeFailed) return -1;
    if (entry->tempFd < 0) {
        const std::string temp = EntryPath(entry) + kTempSuffix;
        entry->tempFd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (entry->tempFd < 0 && errno == EEXIST) {
            // Left behind by a run that stopped mid-save.
            unlink(temp.c_str());
            entry->tempFd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        }
        if (entry->tempFd < 0) {
            entry->writeFailed = true;
            return -1;
        }
    }
    if (!WriteAll(entry->tempFd, data, length)) {
        entry->writeFailed = true;
        return -1;
    }
    transferred_ = static_cast<int32_t>(length);
    return 0;
}

int SaveList::Read(Entry* entry, void* buffer, uint32_t length) {
    if (entry == nullptr || entry->fd < 0 || !ReadAll(entry->fd, buffer, length)) return -5;
    transferred_ = static_cast<int32_t>(length);
    return 0;
}

int SaveList::Close(Entry* entry) {
    if (entry == nullptr || (entry->fd < 0 && entry->tempFd < 0)) return -1;
    int result = 0;
    if (entry->fd >= 0 && close(entry->fd) != 0) result = -1;
    entry->fd = -1;
    if (entry->tempFd >= 0) {
        const std::string path = EntryPath(entry);
        const std::string temp = path + kTempSuffix;
        bool ok = !entry->writeFailed && fsync(entry->tempFd) == 0;
        ok = close(entry->tempFd) == 0 && ok;
        entry->tempFd = -1;
        ok = ok && rename(temp.c_str(), path.c_str()) == 0;
        if (!ok) {
            unlink(temp.c_str());
            result = -1;
        }
        SyncFolder(SavesFolder());
    } else if (entry->writeFailed) {
        result = -1;
    }
    entry->writeFailed = false;
    return result;
}

int SaveList::DeleteFile(const char16_t* name, int32_t kind) {
    const std::string path = GetSavePath(name, kind);
    if (!path.empty() && unlink(path.c_str()) == 0) SyncFolder(SavesFolder());
    Scan();
    return Poll();
}

SaveList::Entry* SaveList::FindSave(const char16_t* name, int32_t kind) {
    Rewind();
    if (name == nullptr) return nullptr;
    for (int32_t i = 0; i < count_; ++i)
        if (entries_[i].kind == kind && WideStringCompare(entries_[i].lookupName, name) == 0) return &entries_[i];
    return nullptr;
}
