// The console object: where console lines print their answers and where the
// debug log's console slot hands its lines.
//
//   console->Printf("%s = %i\n", name, value);   // null console: nothing
//   ConsolePrint("text");                         // the process console
//
// This program has no console window: the process console does not exist
// (Console::GetProcessConsole() is null) and the base class shows nothing.
// Lines still execute and change values. A derived console (a test, a future
// overlay) overrides Print to receive the text.
#pragma once

class Console {
public:
    static constexpr int kLineBytes = 512;

    Console() = default;
    virtual ~Console() = default;
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Receives one formatted text (may hold several lines). Shows nothing.
    virtual void Print(const char* text);
    // Asked to come to the front before a severe log line. Does nothing.
    virtual void BringToFront();

    // Formats into kLineBytes (cut, always terminated) and prints.
    void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // The console of the process: null, none is created.
    static Console* GetProcessConsole();
    // The log's console slot: hands `line` to the process console when one
    // exists, first asking it to the front when `bringToFront` is set.
    static void LogHook(const char* line, bool bringToFront);
};

// Prints to the process console (nothing, as there is none).
void ConsolePrint(const char* text);
