// Windows file calls over POSIX.
//
// The game and the sound library's file classes call the Windows file API
// with Windows paths ("Data\\_LVL_PC\\mission.lvl"). Here those calls are
// our own functions: `\` reads as `/`, and every path component is matched
// without regard to case (exact name first, then a case-insensitive match),
// so data folders in their original spelling work on a case-sensitive file
// system. Directory listings are cached; our own create/delete/rename calls
// keep the cache current, and a lookup that misses rescans the directory.
//
//   HANDLE h = CreateFileA("data\\_lvl_pc\\core.lvl", GENERIC_READ, FILE_SHARE_READ,
//                          nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
//   if (h == INVALID_HANDLE_VALUE) { DWORD e = GetLastError(); ... }
//   ReadFile(h, buf, n, &got, nullptr); CloseHandle(h);
//
// File handles close through CloseHandle (platform/win32/Win32.h), which hands them
// to PlatformCloseFileHandle; find handles close through FindClose. Paths
// longer than MAX_PATH_CHARS characters are refused (ERROR_FILENAME_EXCED_RANGE),
// never cut. All calls are thread-safe and set the thread's last error.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win32/Win32.h"   // HANDLE, DWORD, BOOL, LONG, CloseHandle, Get/SetLastError

// Access, sharing, creation.
constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;
constexpr DWORD FILE_SHARE_READ = 0x1u;
constexpr DWORD FILE_SHARE_WRITE = 0x2u;
constexpr DWORD FILE_SHARE_DELETE = 0x4u;
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;

// Attributes and flags.
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1u;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x2u;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10u;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20u;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80u;
constexpr DWORD FILE_FLAG_WRITE_THROUGH = 0x80000000u;
constexpr DWORD FILE_FLAG_OVERLAPPED = 0x40000000u;
constexpr DWORD FILE_FLAG_NO_BUFFERING = 0x20000000u;      // accepted; reads go through the page cache
constexpr DWORD FILE_FLAG_RANDOM_ACCESS = 0x10000000u;
constexpr DWORD FILE_FLAG_SEQUENTIAL_SCAN = 0x08000000u;
constexpr DWORD FILE_FLAG_DELETE_ON_CLOSE = 0x04000000u;
// Ours: a relative path opens only beneath the working folder (symlinks
// followed while they stay inside); an absolute one, or one that leaves it,
// fails (ERROR_ACCESS_DENIED, PlatformLastOpenLeftWorkingFolder).
constexpr DWORD FILE_FLAG_BENEATH_WORKING_FOLDER = 0x00100000u;

// Seek origins and failure values.
constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFFu;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFFu;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;
#ifndef MAX_PATH
#define MAX_PATH 260
#endif

// Error codes of these calls beyond those of platform/win32/Win32.h
// (ERROR_SUCCESS, ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED,
// ERROR_INVALID_HANDLE, ERROR_NOT_ENOUGH_MEMORY, ERROR_INVALID_PARAMETER,
// ERROR_ALREADY_EXISTS).
constexpr DWORD NO_ERROR = 0;
constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
constexpr DWORD ERROR_TOO_MANY_OPEN_FILES = 4;
constexpr DWORD ERROR_NO_MORE_FILES = 18;
constexpr DWORD ERROR_FILE_EXISTS = 80;
constexpr DWORD ERROR_DISK_FULL = 112;
constexpr DWORD ERROR_NEGATIVE_SEEK = 131;
constexpr DWORD ERROR_FILENAME_EXCED_RANGE = 206;

// The longest path the callers' 256-byte buffers can hold.
constexpr size_t MAX_PATH_CHARS = 255;

struct FILETIME {
    DWORD dwLowDateTime;    // 100 ns units since 1601-01-01 UTC
    DWORD dwHighDateTime;
};

struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    char cFileName[MAX_PATH];
    char cAlternateFileName[14];
};

union ULARGE_INTEGER {
    struct {
        DWORD LowPart;
        DWORD HighPart;
    } u;
    uint64_t QuadPart;
};

// Files. `security`, `templateFile` and `overlapped` must be null.
// CreateFileA opens regular files only (a folder, FIFO, socket or device is
// ERROR_ACCESS_DENIED) and never waits in the open.
HANDLE CreateFileA(const char* fileName, DWORD desiredAccess, DWORD shareMode, void* security,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);
// The system's text for the last CreateFileA that failed to open a file (on
// any thread): what a fatal "could not open" message names as its cause.
const char* PlatformLastOpenErrorText();
// True when that open failed for FILE_FLAG_BENEATH_WORKING_FOLDER: its path
// (or a symlink on it) leads outside the working folder.
bool PlatformLastOpenLeftWorkingFolder();
BOOL ReadFile(HANDLE file, void* buffer, DWORD bytesToRead, DWORD* bytesRead, void* overlapped);
BOOL WriteFile(HANDLE file, const void* buffer, DWORD bytesToWrite, DWORD* bytesWritten,
               void* overlapped);
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD moveMethod);
DWORD GetFileSize(HANDLE file, DWORD* fileSizeHigh);
// An advisory lock on the whole file (the byte range is ignored), held until
// UnlockFileEx or the handle's close; it keeps other processes' LockFileEx
// out, not their reads or writes. `overlapped` must be null.
constexpr DWORD LOCKFILE_FAIL_IMMEDIATELY = 0x1u;
constexpr DWORD LOCKFILE_EXCLUSIVE_LOCK = 0x2u;
constexpr DWORD ERROR_LOCK_VIOLATION = 33;
BOOL LockFileEx(HANDLE file, DWORD flags, DWORD reserved, DWORD bytesLow, DWORD bytesHigh, void* overlapped);
BOOL UnlockFileEx(HANDLE file, DWORD reserved, DWORD bytesLow, DWORD bytesHigh, void* overlapped);
BOOL DeleteFileA(const char* fileName);
BOOL MoveFileA(const char* existingName, const char* newName);   // fails if newName exists
DWORD GetFileAttributesA(const char* fileName);
// Ours: true when the file's permission bits let users other than its owner and group read it.
bool PlatformFileReadableByOthers(const char* fileName);
BOOL CreateDirectoryA(const char* pathName, void* security);

// Directory search: '*' and '?' wildcards in the last component, matched
// without regard to case; entries come in name order ("." and ".." included).
HANDLE FindFirstFileA(const char* fileName, WIN32_FIND_DATAA* findData);
BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* findData);
BOOL FindClose(HANDLE find);

// Free space of the file system holding the path; a null root, "\" or a bare
// drive root mean the file system of the working directory.
BOOL GetDiskFreeSpaceA(const char* rootPathName, DWORD* sectorsPerCluster, DWORD* bytesPerSector,
                       DWORD* numberOfFreeClusters, DWORD* totalNumberOfClusters);
BOOL GetDiskFreeSpaceExW(const char16_t* directoryName, ULARGE_INTEGER* freeBytesAvailableToCaller,
                         ULARGE_INTEGER* totalNumberOfBytes, ULARGE_INTEGER* totalNumberOfFreeBytes);

// Closes a handle made by CreateFileA and returns true; returns false and
// touches nothing for any other value. Called by CloseHandle.
bool PlatformCloseFileHandle(HANDLE handle);

// Turns a Windows-style path into the host path of an existing file, matching
// each component without regard to case. Components that do not exist keep
// their spelling (so the result also names a file to create). False (and
// `out` empty) for a null, empty or over-long path.
bool PlatformResolvePath(const char* in, std::string& out);

// Drops every cached directory listing (after a change of working directory
// or changes made behind our back).
void PlatformFlushPathCache();
