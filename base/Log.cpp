/*
 * Formats debug messages and hands them to a log file and a user callback. All settings, with the
 * severity and source context of the next message, sit in one shared state behind a recursive
 * mutex; the functions whose names end in Locked expect it to be held. A message passes the level
 * tests in DeliverLocked, is formatted once, is laid out by ComposeLocked for each output that
 * takes it, and is then appended or passed on. The file receives nothing until OpenFileLocked has
 * created it. FatalError logs along the same path and then ends the process.
 */
#include "base/Log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

#include "platform/win32/Win32Files.h"

namespace {

constexpr int kSlots = 6;
// One less than kSlots: slot 5 has a level but no format, so ComposeLocked must not be called for
// it.
constexpr int kFormatSlots = 5;
constexpr int kFileSlot = 2;
constexpr int kCallbackSlot = 3;
constexpr size_t kMessageBytes = 1024;
constexpr size_t kLineBytes = 512;
constexpr size_t kNameBytes = 64;

// Selects the one-character symbol in a single line but the long name in the multi-line layout.
constexpr uint32_t kFmtShortOrLong = 0x1;
// Wins over the bit above: the long name in a single line, the bare number in the multi-line
// layout.
constexpr uint32_t kFmtLongOrNumber = 0x2;
constexpr uint32_t kFmtFile = 0x4;
constexpr uint32_t kFmtLine = 0x8;
constexpr uint32_t kFmtTime = 0x10;
constexpr uint32_t kFmtDate = 0x20;
constexpr uint32_t kFmtMessage = 0x40;
constexpr uint32_t kFmtMultiLine = 0x10000;

constexpr int kDefaultLevels[kSlots] = {1, 0, 6, 6, 3, 2};
// 0x4E is 0x40 + 0x8 + 0x4 + 0x2: message, line, file and long severity name. The file slot adds
// 0x10000 for the multi-line layout.
constexpr uint32_t kDefaultFormats[kFormatSlots] = {0x4E, 0x4E, 0x1004E, 0x4E, 0x4E};

const char* const kLongNames[] = {"VERBOSE", "INFORM", "WARNING", "ERROR", "BUG", "FATAL"};
const char* const kShortNames[] = {"*", "?", "#", "$", "%", "!"};
const char* const kNull = "[NULL]";

// The initial values repeat what LogInit sets, so logging works before it runs; change both
// together.
struct LogState {
    int levels[kSlots] = {1, 0, 6, 6, 3, 2};
    // Smallest of the levels, which lets DeliverLocked drop a message with one comparison. Whoever
    // changes a level must call RecomputeLowest.
    int lowest = 0;
    uint32_t formats[kFormatSlots] = {0x4E, 0x4E, 0x1004E, 0x4E, 0x4E};
    LogCallback callback = nullptr;
    int severity = 4;
    // The context strings are kept as pointers, not copied, so they must outlive their use here;
    // literals such as __FILE__ do.
    const char* file = kNull;
    const char* date = kNull;
    const char* time = kNull;
    int line = 0;
    bool context = true;
    bool singleFile = true;
    char fileName[kNameBytes] = "Skirmo2.log";
    bool fileCreated = false;
};

LogState s_log;
// Recursive because FatalError calls LogMessage, and a callback may log, while the lock is already
// held.
std::recursive_mutex s_logMutex;

// Severities outside 0..5 (callers may pass any int) get a neutral name.
const char* LongName(int severity) {
    return (severity >= 0 && severity < kSlots) ? kLongNames[severity] : "UNKNOWN";
}
const char* ShortName(int severity) {
    return (severity >= 0 && severity < kSlots) ? kShortNames[severity] : "-";
}

void RecomputeLowest() {
    int lowest = s_log.levels[0];
    for (int i = 1; i < kSlots; ++i)
        if (s_log.levels[i] < lowest) lowest = s_log.levels[i];
    s_log.lowest = lowest;
}

// Fixed-capacity text builder: appends never write past the end and always
// keep the text terminated.
struct LineBuffer {
    char text[kLineBytes];
    size_t length = 0;

    LineBuffer() { text[0] = 0; }

    void Append(const char* s) {
        while (*s && length + 1 < sizeof(text)) text[length++] = *s++;
        text[length] = 0;
    }
    // The width is a minimum: a longer text is kept whole and pushes the rest of the line to the
    // right.
    void AppendPadded(const char* s, size_t width) {
        const size_t start = length;
        Append(s);
        while (length - start < width && length + 1 < sizeof(text)) text[length++] = ' ';
        text[length] = 0;
    }
    // Ends the line with "\n", cutting the text so that it fits.
    void EndLine() {
        // The newline and the terminator need two places: a full buffer of 511 characters is cut
        // to 510, so they land at 510 and 511.
        if (length > sizeof(text) - 2) length = sizeof(text) - 2;
        text[length++] = '\n';
        text[length] = 0;
    }
};

void BuildSingleLine(LineBuffer& out, uint32_t flags, const char* message) {
    char number[32];
    if (flags & kFmtFile) out.AppendPadded(s_log.file, 16);
    if (flags & kFmtLine) {
        std::snprintf(number, sizeof(number), "(%d) :", s_log.line);
        out.AppendPadded(number, 9);
    }
    if (flags & (kFmtLongOrNumber | kFmtShortOrLong)) {
        out.Append("[");
        out.Append((flags & kFmtLongOrNumber) ? LongName(s_log.severity) : ShortName(s_log.severity));
        out.Append("]");
    }
    if (flags & kFmtTime) {
        out.Append("|");
        out.Append(s_log.time);
    }
    if (flags & kFmtDate) {
        out.Append("|");
        out.Append(s_log.date);
    }
    if (flags & kFmtMessage) {
        out.Append("|");
        out.Append(message);
    }
    out.EndLine();
}

void BuildMultiLine(LineBuffer& out, uint32_t flags, const char* message) {
    char number[48];
    // The leading newline separates the block from earlier output, since a bare message gets no
    // newline added.
    out.Append("\n");
    if (flags & kFmtLongOrNumber) {
        std::snprintf(number, sizeof(number), "Message Severity: %d\n", s_log.severity);
        out.Append(number);
    } else if (flags & kFmtShortOrLong) {
        out.Append("Message Severity: ");
        out.Append(LongName(s_log.severity));
        out.Append("\n");
    }
    if (flags & (kFmtFile | kFmtLine)) {
        if (flags & kFmtFile) out.Append(s_log.file);
        if (flags & kFmtLine) {
            std::snprintf(number, sizeof(number), "(%d)", s_log.line);
            out.Append(number);
        }
        out.Append("\n");
    }
    if (flags & (kFmtTime | kFmtDate)) {
        if (flags & kFmtTime) out.Append(s_log.time);
        if ((flags & kFmtTime) && (flags & kFmtDate)) out.Append(" ");
        if (flags & kFmtDate) out.Append(s_log.date);
        out.Append("\n");
    }
    if (flags & kFmtMessage) {
        out.Append(message);
        out.EndLine();
    } else if (out.length > 0 && out.text[out.length - 1] != '\n') {
        // The parts above end with their own newline, so one is missing here only when a long path
        // has filled the buffer.
        out.EndLine();
    }
}

bool LogFileExists(const char* name) {
    WIN32_FIND_DATAA data;
    HANDLE h = FindFirstFileA(name, &data);
    if (h == INVALID_HANDLE_VALUE) return false;
    FindClose(h);
    return true;
}

// The file is opened and closed for each line, so a written line does not wait in this process's
// buffers if it dies. When the open fails the line is dropped.
void AppendToFile(const char* line) {
    FILE* f = std::fopen(s_log.fileName, "a");
    if (!f) return;
    std::fputs(line, f);
    std::fclose(f);
}

#ifndef SK_SOURCE_ROOT
#define SK_SOURCE_ROOT ""
#endif

// A source file's name from the tree's top: __FILE__ holds the path the
// compiler was given, absolute or relative to the build folder ("../../").
const char* TreeRelative(const char* file) {
    // The result points into the argument: "../../base/Log.cpp" gives "base/Log.cpp" by skipping
    // three characters twice. A root prefix is cut exactly, so any slash after it stays.
    constexpr size_t n = sizeof(SK_SOURCE_ROOT) - 1;
    if (n > 0 && std::strncmp(file, SK_SOURCE_ROOT, n) == 0) return file + n;
    while (std::strncmp(file, "../", 3) == 0 || std::strncmp(file, "./", 2) == 0) file += file[1] == '/' ? 2 : 3;
    return file;
}

void SetContextLocked(int severity, const char* file, int line, const char* date, const char* time) {
    s_log.severity = severity;
    s_log.context = true;
    if (file) {
        s_log.file = TreeRelative(file);
        s_log.line = line;
        s_log.date = date ? date : kNull;
        s_log.time = time ? time : kNull;
    } else {
        // Without a file the whole location is reset, so that no place from an earlier message is
        // reported.
        s_log.file = kNull;
        s_log.date = kNull;
        s_log.time = kNull;
        s_log.line = 0;
    }
}

// The line of `slot` for `message`: the bare message without context, else
// the message laid out by the slot's format (built into `out`).
const char* ComposeLocked(LineBuffer& out, int slot, const char* message) {
    // A bare message may have up to 1023 characters; a laid-out line is cut to 511.
    if (!s_log.context) return message;
    const uint32_t flags = s_log.formats[slot];
    out = LineBuffer();
    if (flags & kFmtMultiLine)
        BuildMultiLine(out, flags, message);
    else
        BuildSingleLine(out, flags, message);
    return out.text;
}

void DeliverLocked(const char* format, va_list args) {
    if (s_log.severity < s_log.lowest) return;
    // Nothing is formatted for a message that no delivering output takes.
    const bool toFile = s_log.fileCreated && s_log.levels[kFileSlot] <= s_log.severity;
    const bool toCallback = s_log.callback != nullptr && s_log.levels[kCallbackSlot] <= s_log.severity;
    if (!toFile && !toCallback) return;
    char message[kMessageBytes];
    // An argument list can be walked only once, so the text is formatted here and shared by both
    // outputs.
    std::vsnprintf(message, sizeof(message), format ? format : "", args);

    // Only the file and the callback deliver anything: slot 0 is the console
    // hook and no console exists; slots 1 and 4 have no output.
    LineBuffer built;
    if (toFile) AppendToFile(ComposeLocked(built, kFileSlot, message));
    // The line lives in this stack frame, so a callback that wants to keep it must copy it.
    if (toCallback) s_log.callback(ComposeLocked(built, kCallbackSlot, message));
}

void OpenFileLocked(int slot, int level) {
    if (slot < 0 || slot >= kSlots) return;
    s_log.levels[slot] = level;
    RecomputeLowest();
    // Only the first level below 6 creates the file; later calls change the level without emptying
    // it.
    if (slot != kFileSlot || level >= 6 || s_log.fileCreated || !s_log.fileName[0]) return;
    FILE* f = std::fopen(s_log.fileName, "w");
    if (!f) return;
    char stamp[64] = "";
    const std::time_t now = std::time(nullptr);
    std::tm local;
    if (localtime_r(&now, &local)) std::strftime(stamp, sizeof(stamp), " %Y-%m-%d %H%M", &local);
    std::fprintf(f, "Opened logfile %s %s\n", s_log.fileName, stamp);
    // fclose reports a failed write of the header, and the file counts as usable only when that
    // succeeded.
    s_log.fileCreated = std::fclose(f) == 0;
}

}  // namespace

void LogInit() {
    std::lock_guard<std::recursive_mutex> lock(s_logMutex);
    std::memcpy(s_log.levels, kDefaultLevels, sizeof(s_log.levels));
    std::memcpy(s_log.formats, kDefaultFormats, sizeof(s_log.formats));
    s_log.lowest = 0;
    s_log.callback = nullptr;
    s_log.severity = 4;
    s_log.file = s_log.date = s_log.time = kNull;
    s_log.line = 0;
    s_log.context = true;
    // The next LogOpenFile or LogSetLevels that enables the file starts it from empty.
    s_log.fileCreated = false;
    // Emptied first: when "Skirmo2_0.log" to "Skirmo2_9.log" all exist the name stays empty and
    // OpenFileLocked creates nothing.
    s_log.fileName[0] = 0;
    if (s_log.singleFile) {
        std::snprintf(s_log.fileName, sizeof(s_log.fileName), "%s.%s", "Skirmo2", "log");
    } else {
        for (int n = 0; n < 10; ++n) {
            char name[kNameBytes];
            std::snprintf(name, sizeof(name), "%s_%d.%s", "Skirmo2", n, "log");
            if (!LogFileExists(name)) {
                std::memcpy(s_log.fileName, name, sizeof(name));
                break;
            }
        }
    }
}

// Takes effect at the next LogInit, which chooses the file name.
void LogSetSingleFileMode(bool on) {
    std::lock_guard<std::recursive_mutex> lock(s_logMutex);
    s_log.singleFile = on;
}

void LogSetSeverity(int severity) {
    std::lock_guard<std::recursive_mutex> lock(s_logMutex);
    s_log.severity = severity;
    // The next message goes out as bare text; the old location stays stored but is not printed.
    s_log.context = false;
}

void LogSetContext(int severity, const char* file, int line, const char* date, const char* time) {
    std::lock_guard<std::recursive_mutex> lock(s_logMutex);
    SetContextLocked(severity, file, line, date, time);
}

void LogMessageV(const char* format, va_list args) {
    std::lock_guard<std::recursive_mutex> lock(s_logMutex);
    DeliverLocked(format, args);
}

void LogMessage(const char* format, ...) {
    va_list args;
    va_start(args, format);
    LogMessageV(format, args);
    va_end(args);
}

void LogMessageWithContext(int severity, const char* file, int line, const char* date, const char* time,
                           const char* format, ...) {
    // Held across both steps, so another thread cannot replace the context before the message is
    // delivered.
    std::lock_guard<std::recursive_mutex> lock(s_logMutex);
    SetContextLocked(severity, file, line, date, time);
    va_list args;
    va_start(args, format);
    DeliverLocked(format, args);
    va_end(args);
}

int LogGetLevel(int slot) {
    std::lock_guard<std::recursive_mutex> lock(s_logMutex);
    return (slot >= 0 && slot < kSlots) ? s_log.levels[slot] : 6;
}

// Bit n of the mask stands for slot n: LogSetLevels(1u << 2, 2) creates the log file and sends it
// warnings and above.
void LogSetLevels(uint32_t mask, int level) {
    std::lock_guard<std::recursive_mutex> lock(s_logMutex);
    for (int slot = 0; slot < kSlots; ++slot)
        if (mask & (1u << slot)) OpenFileLocked(slot, level);
    RecomputeLowest();
}

void LogOpenFile(int slot, int level) {
    std::lock_guard<std::recursive_mutex> lock(s_logMutex);
    OpenFileLocked(slot, level);
}

void LogSetCallback(LogCallback callback) {
    std::lock_guard<std::recursive_mutex> lock(s_logMutex);
    s_log.callback = callback;
}

uint32_t LogGetFormat(int slot) {
    std::lock_guard<std::recursive_mutex> lock(s_logMutex);
    return (slot >= 0 && slot < kFormatSlots) ? s_log.formats[slot] : 0;
}

void LogSetFormat(int slot, uint32_t flags) {
    std::lock_guard<std::recursive_mutex> lock(s_logMutex);
    if (slot >= 0 && slot < kFormatSlots) s_log.formats[slot] = flags;
}

int LogGetSeverity() {
    std::lock_guard<std::recursive_mutex> lock(s_logMutex);
    return s_log.severity;
}

const char* LogGetSeverityName(int severity) {
    return LongName(severity);
}

const char* LogGetFileName() {
    std::lock_guard<std::recursive_mutex> lock(s_logMutex);
    // The pointer names the live buffer, whose text LogInit rewrites.
    return s_log.fileName;
}

void DebugPrint(const char* format, ...) {
    char text[kMessageBytes];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format ? format : "", args);
    va_end(args);
    if (std::getenv("SK_DEBUGPRINT")) std::fputs(text, stderr);
}

[[noreturn]] void FatalError(const char* file, int line, const char* format, ...) {
    char text[kMessageBytes];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format ? format : "", args);
    va_end(args);
    {
        std::lock_guard<std::recursive_mutex> lock(s_logMutex);
        SetContextLocked(LOG_FATAL, file, line, __DATE__, __TIME__);
        // The finished text is passed as an argument, so a "%" in it is not read as a conversion.
        // The lock ends with this block, before the dialog opens.
        LogMessage("%s", text);
    }
    ErrorDialog("%s", text);
    // _Exit runs no destructors or exit handlers and need not flush streams, so they are flushed
    // here.
    std::fflush(nullptr);
#ifdef SK_FUZZING
    std::abort();
#else
    std::_Exit(1);
#endif
}
