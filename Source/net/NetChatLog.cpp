// The mission chat log: "chat<n>.txt" in the working folder, the first n from 1
// to 20 that is free (or empty, which is deleted and reused); one line per chat
// message as "<sender>: <text>" in UTF-8.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"

namespace {

constexpr int kChatLogLimit = 20;
FILE* s_chatLog = nullptr;

// Appends the UTF-8 form of one code point; control characters become spaces.
void PutCodePoint(FILE* f, uint32_t c) {
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) c = ' ';
    if (c < 0x80) {
        std::fputc(static_cast<int>(c), f);
    } else if (c < 0x800) {
        std::fputc(static_cast<int>(0xC0 | (c >> 6)), f);
        std::fputc(static_cast<int>(0x80 | (c & 0x3F)), f);
    } else if (c < 0x10000) {
        std::fputc(static_cast<int>(0xE0 | (c >> 12)), f);
        std::fputc(static_cast<int>(0x80 | ((c >> 6) & 0x3F)), f);
        std::fputc(static_cast<int>(0x80 | (c & 0x3F)), f);
    } else {
        std::fputc(static_cast<int>(0xF0 | (c >> 18)), f);
        std::fputc(static_cast<int>(0x80 | ((c >> 12) & 0x3F)), f);
        std::fputc(static_cast<int>(0x80 | ((c >> 6) & 0x3F)), f);
        std::fputc(static_cast<int>(0x80 | (c & 0x3F)), f);
    }
}

}  // namespace

void NetOpenChatLog() {
    NetCloseChatLog();
    char name[32];
    for (int n = 1; n <= kChatLogLimit; ++n) {
        std::snprintf(name, sizeof name, "chat%d.txt", n);
        struct stat st;
        // Never opened for reading: a FIFO of that name must not block the load.
        const bool exists = lstat(name, &st) == 0;
        if (exists && !(S_ISREG(st.st_mode) && st.st_size == 0 && unlink(name) == 0)) continue;
        s_chatLog = std::fopen(name, "w");
        return;
    }
}

void NetCloseChatLog() {
    if (s_chatLog != nullptr) std::fclose(s_chatLog);
    s_chatLog = nullptr;
}

bool IsNetChatLogOpen() { return s_chatLog != nullptr; }

void LogChatLine(int slot, const char16_t* text) {
    if (s_chatLog == nullptr) return;
    const char* sender = slot == 64 ? "ADMIN" : GetNetPlayerName(slot);
    for (const char* p = sender; *p != 0; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == 0x7F) std::fputc(' ', s_chatLog);
        else std::fputc(c, s_chatLog);
    }
    std::fputs(": ", s_chatLog);
    if (text != nullptr) {
        for (const char16_t* p = text; *p != 0; ++p) {
            uint32_t c = *p;
            if (c >= 0xD800 && c < 0xDC00 && p[1] >= 0xDC00 && p[1] < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<uint32_t>(p[1]) - 0xDC00);
                ++p;
            } else if (c >= 0xD800 && c < 0xE000) {
                c = 0xFFFD;
            }
            PutCodePoint(s_chatLog, c);
        }
    }
    std::fputc('\n', s_chatLog);
    std::fflush(s_chatLog);
}
