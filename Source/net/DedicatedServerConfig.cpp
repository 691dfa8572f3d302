/*
 * Feeds the lines of a dedicated server's configuration files to the admin command interpreter at
 * start-up, then holds the start-up until an admin asks for status or the time runs out.
 * LoadDedicatedServerConfig drives it: it takes the folder from the command line, runs the
 * settings file, then the rotation file, then has the bans read. The folder, the last wait time
 * and the sleep and tick functions are shared state, so a folder or clock of one's own must be set
 * before that call.
 */
#include "Source/net/DedicatedServerConfig.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Source/net/AdminCommands.h"
#include "Source/net/NetServices.h"
#include "Source/net/ServerBans.h"
#include "base/KtlString.h"
#include "base/Log.h"
#include "platform/win32/Win32.h"
#include "platform/win32/Win32Files.h"

namespace {

constexpr uint32_t kWaitMs = 20000;
// The admin question is looked at once per step, so a full wait takes about 200 steps.
constexpr uint32_t kWaitStepMs = 100;
// A configuration file larger than this is not read.
constexpr DWORD kMaxFileBytes = 4u << 20;
constexpr const char* kFiles[] = {"ServerSettings", "ServerRotation", "ServerBans"};

char s_folder[kServerConfigFolderBytes] = "settings";
uint32_t s_waitedMs = 0;

void DefaultSleep(uint32_t ms) { Sleep(ms); }
uint32_t DefaultTick() { return GetTickCount(); }
// Replaceable through SetServerConfigSleep, where null brings the default back.
void (*s_sleep)(uint32_t) = DefaultSleep;
uint32_t (*s_tick)() = DefaultTick;

bool ReadWholeFile(const char* path, std::string* out) {
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const DWORD size = GetFileSize(h, nullptr);
    // GetFileSize reports failure through its return value, so that is ruled out before the size
    // is used to resize the buffer.
    bool ok = size != INVALID_FILE_SIZE && size <= kMaxFileBytes;
    if (ok) {
        out->resize(size);
        DWORD got = 0;
        // An empty file succeeds without a read, and a short read counts as failure. A file that
        // cannot be opened returned earlier without a log line.
        ok = size == 0 || (ReadFile(h, out->data(), size, &got, nullptr) && got == size);
    }
    CloseHandle(h);
    if (!ok) SK_LOG(LOG_WARNING, "server configuration: %s not read (too large or unreadable)", path);
    return ok;
}

bool HoldsAdminPassword(const char* text) {
    for (const char* p = text; *p != 0; ++p) {
        static const char kWord[] = "/adminpw";
        size_t i = 0;
        while (kWord[i] != 0 && (p[i] == kWord[i] || (p[i] >= 'A' && p[i] <= 'Z' && p[i] + 32 == kWord[i]))) ++i;
        if (kWord[i] == 0) return true;
    }
    return false;
}

// Passed as the context through ForEachServerConfigLine. setsPassword stays true once one line has
// set it.
struct FileRun {
    const char* baseName;
    bool setsPassword;
};

// The replies a line left in the capture buffer, one log line each.
void LogReplies(const char* baseName) {
    const char* p = GetAdminCaptureBuffer();
    while (*p != 0) {
        const char* end = std::strchr(p, '\n');
        // The last reply may lack a newline; it then runs to the end of the buffer.
        const int n = end != nullptr ? static_cast<int>(end - p) : static_cast<int>(std::strlen(p));
        if (n > 0) SK_LOG(LOG_INFORM, "server configuration: %s: %.*s", baseName, n, p);
        p += n;
        if (*p == '\n') ++p;
    }
}

void RunConfigLine(const char* text, void* context) {
    FileRun* run = static_cast<FileRun*>(context);
    if (run != nullptr && HoldsAdminPassword(text)) run->setsPassword = true;
    char16_t wide[kServerConfigLineChars + 1];
    int n = 0;
    // Bytes are widened with their sign: 0x41 becomes 0x0041, 0xE9 becomes 0xFFE9. The limit
    // leaves one place for the closing zero.
    for (; text[n] != 0 && n < kServerConfigLineChars; ++n)
        wide[n] = static_cast<char16_t>(static_cast<int16_t>(static_cast<signed char>(text[n])));
    wide[n] = 0;
    // The console counts as logged in just while this command runs. Afterwards the flag is set to
    // false, not to whatever it was before.
    SetAdminConsoleLoggedIn(true);
    SetAdminRequestSourceIp(0);
    ExecuteAdminCommand(-1, wide, false, false);
    SetAdminConsoleLoggedIn(false);
    if (run != nullptr) LogReplies(run->baseName);
}

// The folder after "/configdir ": quoted it may hold blanks, else it ends at the first blank.
void TakeFolder(const char* option) {
    const char* p = std::strchr(option, ' ');
    if (p == nullptr) return;
    while (*p == ' ') ++p;
    const char end = *p == '"' ? '"' : ' ';
    if (*p == '"') ++p;
    // A quote left open runs to the end of the command line, and a folder too long for the buffer
    // is cut.
    int n = 0;
    while (p[n] != 0 && p[n] != end && n < kServerConfigFolderBytes - 1) ++n;
    std::memcpy(s_folder, p, static_cast<size_t>(n));
    s_folder[n] = 0;
}

}  // namespace

void SetServerConfigFolder(const char* folder) { StringCopy(s_folder, folder != nullptr ? folder : "", sizeof s_folder); }
const char* GetServerConfigFolder() { return s_folder; }

bool MakeServerConfigPath(const char* baseName, char* out, int capacity) {
    std::string path = s_folder;
    // Adds the slash only where it is lacking: "settings" and "ServerBans" give
    // settings/ServerBans.cfg.
    if (!path.empty() && path.back() != '/') path += '/';
    path += baseName;
    path += ".cfg";
    // An equal size fails too, since the closing zero needs a byte; out is then left untouched.
    if (capacity <= 0 || path.size() >= static_cast<size_t>(capacity)) return false;
    std::memcpy(out, path.c_str(), path.size() + 1);
    return true;
}

bool ForEachServerConfigLine(const char* baseName, void (*line)(const char*, void*), void* context) {
    char path[kServerConfigFolderBytes + 64];
    std::string text;
    if (!MakeServerConfigPath(baseName, path, sizeof path) || !ReadWholeFile(path, &text)) return false;
    size_t start = 0;
    while (start < text.size()) {
        // A line longer than the limit is handed on in pieces, each as a line of its own.
        size_t end = start;
        while (end < text.size() && text[end] != '\n' && end - start < kServerConfigLineChars) ++end;
        std::string one = text.substr(start, end - start);
        // The newline is consumed here even when the limit and the line end fall together, so no
        // extra empty line follows. Each pass moves start forward, which ends the loop.
        start = end < text.size() && text[end] == '\n' ? end + 1 : end;
        const size_t cut = one.find_first_of("\r\n");
        if (cut != std::string::npos) one.resize(cut);
        // The callback gets a C string, so the text is cut at the first zero byte.
        one.erase(std::find(one.begin(), one.end(), '\0'), one.end());
        line(one.c_str(), context);
    }
    return true;
}

bool ReadServerConfigFile(const char* baseName) {
    FileRun run{baseName, false};
    if (!ForEachServerConfigLine(baseName, RunConfigLine, &run)) return false;
    char path[kServerConfigFolderBytes + 64];
    // Checked after the lines have run: the warning does not stop the file from taking effect.
    if (run.setsPassword && MakeServerConfigPath(baseName, path, sizeof path) && PlatformFileReadableByOthers(path))
        SK_LOG(LOG_WARNING, "server configuration: %s sets the admin password and other users may read it", path);
    return true;
}

bool AnyServerConfigFileExists() {
    for (const char* name : kFiles) {
        char path[kServerConfigFolderBytes + 64];
        // Tests presence only; a file that exists but cannot be read still leads to the wait.
        if (MakeServerConfigPath(name, path, sizeof path) && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES)
            return true;
    }
    return false;
}

void SetServerConfigSleep(void (*sleepMs)(uint32_t), uint32_t (*tickMs)()) {
    s_sleep = sleepMs != nullptr ? sleepMs : DefaultSleep;
    s_tick = tickMs != nullptr ? tickMs : DefaultTick;
}
uint32_t GetServerConfigWaitMs() { return s_waitedMs; }

void LoadDedicatedServerConfig(const char* commandLine) {
    s_waitedMs = 0;
    // Both options are matched with their trailing blank. The files are used only with /autonet
    // present and /gamename absent; otherwise the wait time stays 0.
    if (commandLine == nullptr || std::strstr(commandLine, "/autonet ") == nullptr ||
        std::strstr(commandLine, "/gamename ") != nullptr)
        return;
    if (const char* option = std::strstr(commandLine, "/configdir ")) TakeFolder(option);
    // With no file there is nothing that could end the wait: start at once.
    if (!AnyServerConfigFileExists()) {
        SK_LOG(LOG_INFORM, "server configuration: no files in \"%s\"", s_folder);
        return;
    }
    // A missing file does not stop the others, as the results are not checked.
    ReadServerConfigFile("ServerSettings");
    ReadServerConfigFile("ServerRotation");
    ReadServerBans();
    SK_LOG(LOG_INFORM, "server configuration: read from \"%s\", %d bans", s_folder, GetServerBanCount());
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 is
    // 32 ms.
    const uint32_t start = s_tick();
    while (!IsAdminStatusAsked() && s_tick() - start < kWaitMs) s_sleep(kWaitStepMs);
    // Measured rather than counted in steps, so it can end somewhat above kWaitMs.
    s_waitedMs = s_tick() - start;
    SK_LOG(LOG_INFORM, "server configuration: the start-up waited %u ms", static_cast<unsigned>(s_waitedMs));
}
