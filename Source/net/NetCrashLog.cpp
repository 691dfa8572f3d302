/*
 * Appends one line to a text file for a reported crash address, using a cleaned copy of the
 * player's name.
 */
#include "Source/net/NetCrashLog.h"

#include <cstdio>

#include "Source/net/LobbyMessages.h"
#include "Source/net/NetPlayerTable.h"
#include "base/KtlString.h"
#include "platform/win32/Win32.h"
#include "platform/win32/Win32Files.h"

void LogJoinCrash(int slot, uint32_t address) {
    char name[32];
    StringCopy(name, GetNetPlayerName(slot), sizeof name);
    StripControlCharacters(name);
    char line[96];
    // At most 7 + 31 + 16 + 8 + 1 = 63 characters, so the line fits the buffer whole.
    const int n = std::snprintf(line, sizeof line, "player %s had crash at 0x%x\n", name, static_cast<unsigned>(address));
    if (n <= 0) return;
    // Opened for appending for each line and closed again; skipped when it cannot be opened.
    HANDLE h = CreateFileA("crashes.txt", GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BENEATH_WORKING_FOLDER, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    // An existing file opens with its pointer at the start, so without this move the new line
    // would overwrite the oldest ones.
    if (SetFilePointer(h, 0, nullptr, FILE_END) != INVALID_SET_FILE_POINTER)
        WriteFile(h, line, static_cast<DWORD>(n < static_cast<int>(sizeof line) ? n : sizeof line - 1), &written, nullptr);
    CloseHandle(h);
}
