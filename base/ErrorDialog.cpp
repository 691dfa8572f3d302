// The modal error dialog: stderr always, a message box in interactive runs.
#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "base/Log.h"
#include "platform/win32/ErrorBox.h"

namespace {
// Atomic, so one thread may switch it while another reports an error.
std::atomic<bool> s_interactive{false};
}

void ErrorDialogSetInteractive(bool interactive) {
    s_interactive.store(interactive);
}

bool ErrorDialogIsInteractive() {
    return s_interactive.load();
}

void ErrorDialog(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    // Longer messages are cut to 1023 characters; a null format gives an empty one.
    std::vsnprintf(text, sizeof(text), format ? format : "", args);
    va_end(args);
    // The caption comes from the log's current severity, as callers pass none.
    const char* caption = LogGetSeverityName(LogGetSeverity());
    std::fprintf(stderr, "%s: %s\n", caption, text);
    if (s_interactive.load()) PlatformShowErrorBox(caption, text);
}
