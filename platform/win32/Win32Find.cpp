// FindFirstFileA / FindNextFileA / FindClose over directory listings.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "platform/win32/PathResolver.h"

#include "platform/win32/PlatformAllocScope.h"
#include "platform/win32/Win32FileErrorsLocal.h"
#include "platform/win32/Win32Files.h"

namespace {

// Answers a Windows file search by building the full list of matching names when the search opens,
// then handing them out one at a time. FindFirstFileA splits the path into folder and pattern,
// fills a FindObject and registers it in s_finds once a first entry has been delivered; the
// object's address is the handle. FindNextFileA and FindClose accept a handle only while it is in
// that set. FillNext reads size, times and attributes at delivery, so a file deleted in the
// meantime is skipped and one created later does not appear.
struct FindObject {
    std::string hostDir;
    std::vector<std::string> names;   // matches, in order
    size_t next = 0;
};

// Guards s_finds. Handles are looked up there by address, so an unknown value is refused without
// being dereferenced.
std::mutex s_findMutex;
std::unordered_set<FindObject*> s_finds;

char Fold(char c) {
    // Only ASCII letters fold; bytes above 0x7F compare as they are.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// '*' any run of characters, '?' exactly one; case-insensitive.
bool WildcardMatch(const char* pattern, const char* name) {
    // Position after the last '*' and the name position that star was tried from; on a mismatch
    // the star swallows one more character and matching resumes. With "*.lvl" and "a.b.lvl", the
    // first '.' matches but 'b' fails against 'l', so the scan restarts at "b.lvl" and then
    // succeeds at ".lvl".
    const char* starP = nullptr;
    const char* starN = nullptr;
    while (*name) {
        if (*pattern == '*') {
            starP = ++pattern;
            starN = name;
        } else if (*pattern == '?' || (*pattern && Fold(*pattern) == Fold(*name))) {
            ++pattern;
            ++name;
        } else if (starP) {
            pattern = starP;
            name = ++starN;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == 0;
}

bool FoldLess(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const char x = Fold(a[i]), y = Fold(b[i]);
        // Unsigned comparison puts bytes above 0x7F after ASCII, whether or not plain char is
        // signed.
        if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    }
    if (a.size() != b.size()) return a.size() < b.size();
    // Names that differ only in case fall back to an exact comparison, so "A" and "a" are not
    // equivalent and std::sort gives one fixed order.
    return a < b;
}

void ToFileTime(const struct timespec& ts, FILETIME& ft) {
    // Moves the epoch from 1970 to 1601 (11644473600 seconds) and counts in 100 ns units. Unix
    // time 0 becomes 116444736000000000, stored as high 0x019DB1DE and low 0xD53E8000. Times
    // before 1601 become 0.
    const int64_t units = (static_cast<int64_t>(ts.tv_sec) + 11644473600LL) * 10000000LL + ts.tv_nsec / 100;
    const uint64_t u = units > 0 ? static_cast<uint64_t>(units) : 0;
    ft.dwLowDateTime = static_cast<DWORD>(u & 0xFFFFFFFFu);
    ft.dwHighDateTime = static_cast<DWORD>(u >> 32);
}

// Fills the record for the next entry that still exists; false when none is left.
bool FillNext(FindObject* f, WIN32_FIND_DATAA* data) {
    while (f->next < f->names.size()) {
        const std::string& name = f->names[f->next++];
        const std::string host = (f->hostDir == "/") ? "/" + name : f->hostDir + "/" + name;
        struct stat st;
        // stat follows symbolic links, so a link whose target is gone is skipped too.
        if (stat(host.c_str(), &st) != 0) continue;   // vanished since the search began
        // Clearing the record also supplies the terminator of cFileName, because the strncpy below
        // leaves its last byte alone.
        std::memset(data, 0, sizeof(*data));
        data->dwFileAttributes = FileAttributesOf(st);
        if (!S_ISDIR(st.st_mode)) {
            // A size of 5368709120 bytes splits into high 1 and low 1073741824. Folders keep the
            // zeros from the memset.
            const uint64_t size = static_cast<uint64_t>(st.st_size);
            data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
            data->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
        }
        ToFileTime(st.st_ctim, data->ftCreationTime);
        ToFileTime(st.st_atim, data->ftLastAccessTime);
        ToFileTime(st.st_mtim, data->ftLastWriteTime);
        std::strncpy(data->cFileName, name.c_str(), sizeof(data->cFileName) - 1);
        return true;
    }
    return false;
}

}  // namespace

HANDLE FindFirstFileA(const char* fileName, WIN32_FIND_DATAA* findData) {
    PlatformAllocScope scope;
    if (!fileName || !findData) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const size_t len = std::strlen(fileName);
    if (len > MAX_PATH_CHARS) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return INVALID_HANDLE_VALUE;
    }
    // Split off the last component: the pattern.
    size_t cut = len;
    while (cut > 0 && fileName[cut - 1] != '\\' && fileName[cut - 1] != '/') --cut;
    std::string pattern(fileName + cut);
    // A path ending in a separator has an empty pattern and is refused here, as are "." and "..".
    if (pattern.empty() || pattern == "." || pattern == "..") {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // Windows lets "*.*" match names without a dot as well, which a literal match would miss.
    if (pattern == "*.*") pattern = "*";

    const bool wild = pattern.find_first_of("*?") != std::string::npos;
    FindObject* f = new FindObject;
    bool ok = false;
    if (!wild) {
        // One name: resolved through the cached listings.
        for (int attempt = 0; attempt < 2; ++attempt) {
            std::string host, name;
            const PathResolver::Result r = PathResolver::Instance().Resolve(fileName, host);
            if (r != PathResolver::Result::Found) {
                delete f;
                // A missing last component and a missing folder give different error codes.
                SetLastError(r == PathResolver::Result::ParentFound ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
                return INVALID_HANDLE_VALUE;
            }
            PathResolver::SplitHostPath(host, f->hostDir, name);
            f->names.assign(1, name);
            f->next = 0;
            if ((ok = FillNext(f, findData))) break;
            // The name resolved but stat failed, so the listings along the path are dropped and
            // the second attempt resolves again.
            PathResolver::Instance().InvalidateAlong(host);   // stale listing: look again
        }
    } else {
        std::string hostDir;
        if (cut == 0) {
            hostDir = ".";
        } else {
            // The folder part keeps its separator: "data\*.lvl" gives "data\" and the pattern
            // "*.lvl". Trailing slashes are trimmed after resolving, since FillNext adds its own.
            const std::string dirPart(fileName, cut);
            const PathResolver::Result r = PathResolver::Instance().Resolve(dirPart.c_str(), hostDir);
            if (r != PathResolver::Result::Found) {
                delete f;
                SetLastError(ERROR_PATH_NOT_FOUND);
                return INVALID_HANDLE_VALUE;
            }
            while (hostDir.size() > 1 && hostDir.back() == '/') hostDir.pop_back();
        }
        std::vector<std::string> names;
        if (!PathResolver::Instance().ListFresh(hostDir, names)) {
            delete f;
            SetLastError(ERROR_PATH_NOT_FOUND);
            return INVALID_HANDLE_VALUE;
        }
        f->hostDir = hostDir;
        if (hostDir != "/") {
            // The dot entries must match the pattern too, and they go in ahead of the sorted
            // names.
            for (const char* dot : {".", ".."})
                if (WildcardMatch(pattern.c_str(), dot)) f->names.emplace_back(dot);
        }
        std::vector<std::string> matches;
        for (const std::string& n : names)
            if (WildcardMatch(pattern.c_str(), n.c_str())) matches.push_back(n);
        std::sort(matches.begin(), matches.end(), FoldLess);
        f->names.insert(f->names.end(), matches.begin(), matches.end());
        f->next = 0;
        ok = FillNext(f, findData);
    }
    if (!ok) {
        delete f;
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    {
        std::lock_guard<std::mutex> lock(s_findMutex);
        // Registered only after every failure path has been passed, so those paths can simply
        // delete the object.
        s_finds.insert(f);
    }
    SetLastError(ERROR_SUCCESS);
    return f;
}

BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* findData) {
    PlatformAllocScope scope;
    FindObject* f = nullptr;
    {
        std::lock_guard<std::mutex> lock(s_findMutex);
        auto it = s_finds.find(static_cast<FindObject*>(find));
        if (it != s_finds.end()) f = *it;
    }
    if (!f) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!findData) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!FillNext(f, findData)) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL FindClose(HANDLE find) {
    PlatformAllocScope scope;
    FindObject* f = nullptr;
    {
        std::lock_guard<std::mutex> lock(s_findMutex);
        auto it = s_finds.find(static_cast<FindObject*>(find));
        if (it == s_finds.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        f = *it;
        // Erasing under the lock means that of two simultaneous closes only one reaches the
        // delete; the other gets ERROR_INVALID_HANDLE.
        s_finds.erase(it);
    }
    delete f;
    return TRUE;
}
