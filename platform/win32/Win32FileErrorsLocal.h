// Mapping of POSIX errno values and file modes to the Win32 error codes and
// attributes of the file calls (platform/win32/Win32Files.h). Internal to the
// platform file layer.
#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/win32/Win32Files.h"

// `hostPath` decides between ERROR_FILE_NOT_FOUND (its directory exists) and
// ERROR_PATH_NOT_FOUND for ENOENT; pass an empty string when it does not apply.
DWORD Win32ErrorFromErrno(int err, const std::string& hostPath);

// Sets the thread's last error from errno and returns FALSE.
BOOL FailWithErrno(int err, const std::string& hostPath);

// FILE_ATTRIBUTE_DIRECTORY, _READONLY (no write permission bit) or _NORMAL.
DWORD FileAttributesOf(const struct stat& st);
