/*
 * Keeps the server's ban list in memory and mirrors it to a text file with one comma-separated
 * line per ban. Lookups go by key alone; name, address and time are only stored beside it. Adding
 * or removing bans changes s_bans and then rewrites the whole file from it. ReadServerBans should
 * therefore run before the first change, or the entries already in the file are replaced by the
 * shorter list in memory.
 */
#include "Source/net/ServerBans.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "Source/net/DedicatedServerConfig.h"
#include "base/KtlString.h"
#include "base/Log.h"
#include "platform/win32/Win32.h"
#include "platform/win32/Win32Files.h"

namespace {

struct Ban {
    char name[32];
    char key[kServerBanKeyBytes];
    char address[48];
    // Seconds as std::time returns them, taken when the ban was added.
    long long time;
};
std::vector<Ban> s_bans;

// Commas and control characters would break the line's fields.
void CleanField(const char* in, char* out, int capacity) {
    int n = 0;
    // One byte is held back for the terminator, and a null input gives an empty string. Dropped
    // characters take no room: "Bob,Jr" becomes "BobJr".
    for (; in != nullptr && *in != 0 && n < capacity - 1; ++in) {
        // The unsigned cast lets bytes from 128 up through; as negative chars they would fail the
        // comparison with 32.
        const unsigned char c = static_cast<unsigned char>(*in);
        if (c >= 32 && c != 127 && c != ',') out[n++] = static_cast<char>(c);
    }
    out[n] = 0;
}

int Find(const char* key) {
    for (size_t i = 0; i < s_bans.size(); ++i)
        if (std::strcmp(s_bans[i].key, key) == 0) return static_cast<int>(i);
    return -1;
}

// The whole list to "<file>.tmp", then renamed over the file.
void WriteBans() {
    char path[kServerConfigFolderBytes + 64];
    // The four bytes held back match the length of ".tmp", which is appended to this path below.
    if (!MakeServerConfigPath("ServerBans", path, sizeof path - 4)) return;
    std::string text;
    for (const Ban& b : s_bans) {
        char line[192];
        std::snprintf(line, sizeof line, "%s,%s,%s,%lld\n", b.name, b.key, b.address, b.time);
        text += line;
    }
    std::string temp = std::string(path) + ".tmp";
    HANDLE h = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        SK_LOG(LOG_WARNING, "server bans: %s not written", temp.c_str());
        return;
    }
    DWORD written = 0;
    // An empty list skips the write and leaves an empty file, so removing the last ban also takes
    // effect on disk.
    const bool ok = text.empty() || (WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                                     written == text.size());
    CloseHandle(h);
    // MoveFileA fails when the target exists, so the old file has to go first.
    DeleteFileA(path);
    if (!ok || !MoveFileA(temp.c_str(), path)) {
        SK_LOG(LOG_WARNING, "server bans: %s not replaced", path);
        DeleteFileA(temp.c_str());
    }
}

void TakeBanLine(const char* line, void*) {
    const char* c1 = std::strchr(line, ',');
    const char* c2 = c1 != nullptr ? std::strchr(c1 + 1, ',') : nullptr;
    const char* c3 = c2 != nullptr ? std::strchr(c2 + 1, ',') : nullptr;
    // A line needs three commas and a key of 1 to 32 characters; others are skipped. In
    // "Bob,abc,host,1700" the commas sit at 3, 7 and 12, giving a key length of 7 - 3 - 1 = 3.
    if (c3 == nullptr || c2 - c1 - 1 > 32 || c2 - c1 - 1 <= 0 || s_bans.size() >= kMaxServerBans) return;
    Ban b{};
    char field[160];
    // Clipped to 159 characters to fit the buffer; CleanField then shortens the name to 31.
    const int nameLength = static_cast<int>(c1 - line) < static_cast<int>(sizeof field) - 1 ? static_cast<int>(c1 - line)
                                                                                            : static_cast<int>(sizeof field) - 1;
    std::memcpy(field, line, static_cast<size_t>(nameLength));
    field[nameLength] = 0;
    CleanField(field, b.name, sizeof b.name);
    std::memcpy(b.key, c1 + 1, static_cast<size_t>(c2 - c1 - 1));
    b.key[c2 - c1 - 1] = 0;
    const int addressLength = static_cast<int>(c3 - c2 - 1) < static_cast<int>(sizeof field) - 1
                                  ? static_cast<int>(c3 - c2 - 1)
                                  : static_cast<int>(sizeof field) - 1;
    std::memcpy(field, c2 + 1, static_cast<size_t>(addressLength));
    field[addressLength] = 0;
    CleanField(field, b.address, sizeof b.address);
    b.time = std::strtoll(c3 + 1, nullptr, 10);
    // When a key appears twice in the file, the first line wins.
    if (Find(b.key) < 0) s_bans.push_back(b);
}

}  // namespace

bool ReadServerBans() {
    s_bans.clear();
    return ForEachServerConfigLine("ServerBans", TakeBanLine, nullptr);
}

bool AddServerBan(const char* name, const char* key, const char* address) {
    // A key that is too long is refused, not cut, because a shortened key would no longer match in
    // Find.
    if (key == nullptr || key[0] == 0 || std::strlen(key) >= kServerBanKeyBytes || Find(key) >= 0 ||
        s_bans.size() >= kMaxServerBans)
        return false;
    Ban b{};
    CleanField(name, b.name, sizeof b.name);
    StringCopy(b.key, key, sizeof b.key);
    CleanField(address, b.address, sizeof b.address);
    b.time = static_cast<long long>(std::time(nullptr));
    s_bans.push_back(b);
    WriteBans();
    return true;
}

bool RemoveServerBan(const char* key) {
    const int i = key != nullptr ? Find(key) : -1;
    if (i < 0) return false;
    s_bans.erase(s_bans.begin() + i);
    WriteBans();
    return true;
}

int RemoveAllServerBans() {
    const int n = static_cast<int>(s_bans.size());
    s_bans.clear();
    WriteBans();
    return n;
}

bool IsServerBanned(const char* key) { return key != nullptr && key[0] != 0 && Find(key) >= 0; }
int GetServerBanCount() { return static_cast<int>(s_bans.size()); }
// Empties memory only; unlike RemoveAllServerBans it leaves the file as it is.
void ClearServerBans() { s_bans.clear(); }
