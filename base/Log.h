// Debug log and fatal-error path.
//
// A message is sent in two steps: set the severity (and optionally the
// source context), then format it:
//   SK_LOG(LOG_WARNING, "pool %s is full", name);     // context + message
//   LogSetSeverity(LOG_INFORM); LogMessage("bare");   // no context: bare text
//   SK_FATAL("Could not open %s", path);              // log, dialog, exit non-zero
//
// Six output slots, each with its own level (a message reaches a slot when
// its severity is at least the slot's level; 6 silences a slot): 0 console
// hook, 2 the log file "Skirmo2.log", 3 the user callback. The log is silent
// by default; tests call LogSetCallback and LogSetLevels(1u << 3, 0).
// Every call is thread-safe (one lock, re-entrant so a callback may log);
// SK_LOG sets the context and delivers under that one lock.
#pragma once

#include <cstdarg>
#include <cstdint>

enum LogSeverity : int {
    LOG_VERBOSE = 0,
    LOG_INFORM = 1,
    LOG_WARNING = 2,
    LOG_ERROR = 3,
    LOG_BUG = 4,
    LOG_FATAL = 5,
    LOG_SILENT = 6,
};

using LogCallback = void (*)(const char* line);

void LogInit();
void LogSetSingleFileMode(bool on);
void LogSetSeverity(int severity);
void LogSetContext(int severity, const char* file, int line, const char* date, const char* time);
void LogMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
int LogGetLevel(int slot);
void LogSetLevels(uint32_t mask, int level);
void LogOpenFile(int slot, int level);
void LogSetCallback(LogCallback callback);   // the user callback of slot 3
uint32_t LogGetFormat(int slot);
void LogSetFormat(int slot, uint32_t flags);
const char* LogGetFileName();
int LogGetSeverity();                         // of the next message
const char* LogGetSeverityName(int severity); // "VERBOSE" .. "FATAL"
// LogSetContext and LogMessage in one step, under one lock (used by SK_LOG).
void LogMessageWithContext(int severity, const char* file, int line, const char* date, const char* time,
                           const char* format, ...) __attribute__((format(printf, 6, 7)));
void LogMessageV(const char* format, va_list args);

// Modal error dialog: always written to stderr; shown as a message box only
// after ErrorDialogSetInteractive(true) (windowed, non-dedicated runs with a
// display), so headless, dedicated and test runs never block.
void ErrorDialog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ErrorDialogSetInteractive(bool interactive);
bool ErrorDialogIsInteractive();
// Debugger output (stderr when SK_DEBUGPRINT is set in the environment).
void DebugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Fatal-error path: log with severity FATAL and the given context, show the
// dialog, end the process at once with a non-zero exit code (fuzz builds
// abort instead, so the fuzzer keeps the input).
[[noreturn]] void FatalError(const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

#define SK_LOG(severity, ...) \
    LogMessageWithContext((severity), __FILE__, __LINE__, __DATE__, __TIME__, __VA_ARGS__)

#define SK_FATAL(...) FatalError(__FILE__, __LINE__, __VA_ARGS__)
