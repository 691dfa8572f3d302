// The table-driven class-property reader the class setters fall back on:
// rows of {name hash, scanf format, field offset, field size}; the first row
// with the hash parses the text into the field at base + offset.
//
//   static const NetPropertyRow kRows[] = {{HashName("Speed"), kPropFloat, offsetof(Values, speed), sizeof(float)}};
//   if (ReadPropertyByTable(kRows, 1, &values, nameHash, text)) return true;   // a row matched
//
// Main thread only.
#pragma once

#include <cstdint>

// A text field keeps size - 1 characters and its terminator; a float read must be finite.
enum NetPropertyFormat : int32_t {
    kPropText = 1,     // "%s"
    kPropFloat = 2,    // "%f"
    kPropChar = 3,     // "%c"
    kPropChar2 = 4,    // "%c"
    kPropShort = 5,    // "%hd"
    kPropUShort = 6,   // "%hu"
    kPropInt = 7,      // "%d"
    kPropUInt = 8,     // "%u"
};
struct NetPropertyRow {
    uint32_t nameHash;
    int32_t format;
    uint32_t offset;
    uint32_t size;
};
// True when a row matched (also when the text did not parse: the field keeps its value).
bool ReadPropertyByTable(const NetPropertyRow* rows, int rowCount, void* objectBase, uint32_t nameHash,
                         const char* valueText);
