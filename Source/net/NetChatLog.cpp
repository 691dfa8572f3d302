// The mission chat log: "chat<n>.txt" in the working folder, the first n from 1
// to 20 that is free (or empty and held by no other game, which is reused); one
// line per chat message as "<sender>: <text>" in UTF-8. A game holds its log
// under an exclusive lock, so games sharing a folder each keep their own.
#include <string>

#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetChatLog.h"
#include "platform/win32/Utf8.h"
#include "platform/win32/Win32.h"
#include "platform/win32/Win32Files.h"
#include "base/Log.h"

namespace {

constexpr int kChatLogLimit = 20;
HANDLE s_chatLog = INVALID_HANDLE_VALUE;

// Appends the UTF-8 form of one code point; control characters become spaces.
void PutCodePoint(std::string& out, uint32_t c) {
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) c = ' ';
    AppendUtf8(out, c);
}

// The log's handle under `name`: a file made for it, or an empty regular file no other game holds (its lock
// taken). A name that exists but cannot be opened for writing (a folder, a FIFO) is passed over.
HANDLE TakeName(const char* name) {
    HANDLE h = CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        h = CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return h;
    DWORD high = 0;
    if (LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, nullptr) &&
        GetFileSize(h, &high) == 0 && high == 0)
        return h;
    CloseHandle(h);
    return INVALID_HANDLE_VALUE;
}

}  // namespace

void NetOpenChatLog() {
    NetCloseChatLog();
    for (int n = 1; n <= kChatLogLimit; ++n) {
        const std::string name = "chat" + std::to_string(n) + ".txt";
        s_chatLog = TakeName(name.c_str());
        if (s_chatLog == INVALID_HANDLE_VALUE) continue;
        SK_LOG(LOG_INFORM, "chat: log %s", name.c_str());
        return;
    }
}

void NetCloseChatLog() {
    if (s_chatLog != INVALID_HANDLE_VALUE) CloseHandle(s_chatLog);
    s_chatLog = INVALID_HANDLE_VALUE;
}

bool IsNetChatLogOpen() { return s_chatLog != INVALID_HANDLE_VALUE; }

void LogChatLine(int slot, const char16_t* text) {
    if (s_chatLog == INVALID_HANDLE_VALUE) return;
    std::string line;
    for (const char* p = slot == 64 ? "ADMIN" : GetNetPlayerName(slot); *p != 0; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        line += c < 0x20 || c == 0x7F ? ' ' : static_cast<char>(c);
    }
    line += ": ";
    if (text != nullptr) {
        // The terminator ends a pair early, so reading one unit ahead is safe.
        for (size_t i = 0; text[i] != 0; ++i) PutCodePoint(line, NextUtf16(text, i + 2, i, 0xFFFD));
    }
    line += '\n';
    DWORD written = 0;
    WriteFile(s_chatLog, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}
