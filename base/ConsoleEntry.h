// Console variables and commands under dotted names ("render.Reflections",
// "walker.ShowDamage", "Hardware"). Every part of a name but the last is a
// group; the last names the entry. Names match ignoring case.
//
//   static uint8_t s_show = 0;
//   ConsoleRegisterVariable("walker.ShowDamage", {ConsoleTypeWord(kConsoleBool, 1), &s_show});
//   ConsoleRegisterCommand("Hardware", &PrintHardware);
//   ConsoleExecute(console, "walker.ShowDamage 1");   // s_show = 1; yields 1
//   ConsoleExecute(console, "walker.ShowDamage");     // toggles, prints "ShowDamage = 0"
//
// Registration refuses (0) a malformed name, a name whose entry exists, an
// entry name longer than 31 characters and a variable without an address.
// Values are parsed as decimal (integers: leading digits, 0 for none; bools:
// non-zero is 1) and clamped to the variable's range with a debug line; a
// text is cut to its buffer. The tree lives for the whole process; main
// thread only.
#pragma once

#include <cstdint>

#include "base/KtlList.h"

class Console;
struct ConsoleGroup;

// Kind in the low 4 bits of a type word; the bits above hold the variable's
// size in bytes (for a text: the capacity of its buffer, terminator included).
enum ConsoleKind : uint32_t {
    kConsoleBool = 1,     // one byte, 0 or 1
    kConsoleInt8 = 2,
    kConsoleInt16 = 3,
    kConsoleInt32 = 4,
    kConsoleInt64 = 5,
    kConsoleFloat = 6,
    kConsoleDouble = 7,
    kConsoleText = 8,
    kConsoleCommand = 9,
};

constexpr uint32_t ConsoleTypeWord(uint32_t kind, uint32_t sizeBytes) { return (kind & 15u) | (sizeBytes << 4); }

// A command: (console or null, name hash of its entry, argument text or null
// when there is none). The console ignores the result.
using ConsoleCommandFn = int (*)(Console* console, uint32_t nameHash, const char* arguments);

struct ConsoleVariableDesc {
    uint32_t type;
    void* address;
};

struct ConsoleEntry {
    static constexpr int kNameBytes = 32;   // 31 characters and a terminator

    KtlList<ConsoleEntry>::Node node{this};   // in the group's entry list
    char name[kNameBytes] = {};
    uint32_t nameHash = 0;
    uint32_t type = 0;
    union {
        void* address;
        ConsoleCommandFn command;
    } value = {nullptr};

    uint32_t Kind() const { return type & 15u; }
    uint32_t Size() const { return type >> 4; }
};

// Yield 1, or 0 when refused (nothing changes then).
int ConsoleRegisterVariable(const char* name, ConsoleVariableDesc desc);
int ConsoleRegisterCommand(const char* name, ConsoleCommandFn command);

// Creates the missing groups and a new, untyped entry named by the last part;
// null for an empty or blank-led name, a group part over 31 characters, an
// entry name that is empty or over 31 characters, or an existing entry.
ConsoleEntry* ConsoleAddEntry(const char* name);

// The group named by every part (entryMode false) or by every part but the
// last (entryMode true: the group that holds or would hold that entry). The
// find form creates nothing and yields null for a missing group.
ConsoleGroup* ConsoleFindGroups(const char* name, bool entryMode);
ConsoleGroup* ConsoleFindOrCreateGroups(const char* name, bool entryMode);

// The entry of a dotted name (matched by name hash); null when a group is
// missing or the entry name is empty or over 31 characters.
ConsoleEntry* ConsoleFindEntry(const char* name);

// The root group; null before the first registration.
ConsoleGroup* ConsoleGetRoot();

// Runs one console line: "name", "name argument text". A command gets the
// argument text; a variable with an argument is set, without one a bool is
// toggled and the value is printed to `console` (null: printed nowhere).
// Yields 1 when the entry exists; an unknown name yields 0 and a debug line.
int ConsoleExecute(Console* console, const char* line);

// Parses `text` into the entry's variable by its kind; a command or unknown
// kind changes nothing.
void ConsoleSetValue(const ConsoleEntry* entry, const char* text);
