// Bounded byte-text copy and append.
//
//   char name[32];
//   StringCopy(name, source, sizeof name);     // always terminated, cut to 31 characters
//   StringAppend(name, "_0", sizeof name);
//
// `capacity` counts characters of the destination, terminator included; the
// result is always terminated and nothing is written past the capacity.
// Capacity 0 (or less) writes nothing. A null source reads as "".
#pragma once

// Copies `src` into `dst`. Yields the number of characters copied, or
// `capacity` when the text was cut to capacity-1 characters.
int StringCopy(char* dst, const char* src, int capacity);

// Appends `src` behind the text in `dst`. Yields the resulting length, or
// `capacity` when cut. A destination with no terminator inside the capacity
// gets its last character replaced by one.
int StringAppend(char* dst, const char* src, int capacity);
