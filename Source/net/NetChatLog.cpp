// The mission chat log: "chat<n>.txt" in the working folder, the first n from 1
// to 20 that is free (or empty, which is deleted and reused); one line per chat
// message as "<sender>: <text>" in UTF-8.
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

// A name nothing holds, or an empty regular file that could be deleted. A name
// that exists but cannot be read (a folder, a FIFO) is passed over: opening a
// FIFO for writing would wait for a reader.
bool TakeName(const char* name) {
    if (GetFileAttributesA(name) == INVALID_FILE_ATTRIBUTES) return true;
    HANDLE h = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD high = 0;
    const DWORD low = GetFileSize(h, &high);
    CloseHandle(h);
    return low == 0 && high == 0 && DeleteFileA(name) != 0;
}

}  // namespace

void NetOpenChatLog() {
    NetCloseChatLog();
    for (int n = 1; n <= kChatLogLimit; ++n) {
        const std::string name = "chat" + std::to_string(n) + ".txt";
        if (!TakeName(name.c_str())) continue;
        s_chatLog = CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
        if (s_chatLog != INVALID_HANDLE_VALUE) SK_LOG(LOG_INFORM, "chat: log %s", name.c_str());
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
