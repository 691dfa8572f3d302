/*
 * Formats text and passes it to the virtual Print, which a derived console overrides; the
 * process-wide helpers drop their text while GetProcessConsole returns null.
 */
#include "base/Console.h"

#include <cstdarg>
#include <cstdio>

void Console::Print(const char*) {}

void Console::BringToFront() {}

void Console::Printf(const char* format, ...) {
    if (format == nullptr) return;
    char text[kLineBytes];
    va_list args;
    va_start(args, format);
    // vsnprintf cuts longer text to 511 characters plus the terminator.
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    Print(text);
}

Console* Console::GetProcessConsole() { return nullptr; }

void Console::LogHook(const char* line, bool bringToFront) {
    Console* console = GetProcessConsole();
    if (console == nullptr || line == nullptr) return;
    if (bringToFront) console->BringToFront();
    console->Print(line);
}

void ConsolePrint(const char* text) {
    if (Console* console = Console::GetProcessConsole(); console != nullptr && text != nullptr) console->Print(text);
}
