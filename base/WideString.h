// Wide (16-bit, char16_t) text functions and wide formatters.
//
//   char16_t line[64];
//   AsciiToWide(line, "Score: ", 64);
//   WideStringAppend(line, u"12", 64);
//   WideFormatAscii(line, 64, "%s %d (%f)", "Kills", 3, 1.5f);   // u"Kills 3 (1.50)"
//
// Every capacity counts characters of the destination, terminator included:
// a result that reaches the capacity keeps capacity-1 characters and the
// terminator, nothing is written past the capacity, and capacity 0 (or less)
// writes nothing. Copies yield the number of characters copied, or the
// capacity when the text was cut. Null sources read as empty texts.
//
// Formatters: "%c" (a character), "%d" (int), "%f" (printed as "%.2f"), "%s"
// (byte text for the byte format, wide text for the wide format) and, in the
// wide format only, "%%". Any other conversion stops formatting and yields -1
// (what was written stays, terminated). Callers pass "%f" arguments as float;
// C varargs promote them to double, which is what the formatters read. A "%c"
// argument is a char (byte format, sign-extended to 16 bits) or a char16_t
// (wide format). Numbers are printed into a 64-byte buffer, limited to the
// room left, then widened; output that does not fit is cut. The result is the
// number of wide characters written before the terminator. A format is a
// literal of the caller's: one from a level file (a localized text) goes
// through FormatLocalizedText (LocalizedFormat.h), which checks each
// conversion against a typed argument.
#pragma once

#include <cstdarg>

int WideStringLength(const char16_t* s);
int WideStringCopy(char16_t* dst, const char16_t* src, int capacity);
char16_t* WideStringAssign(char16_t* dst, const char16_t* src, int capacity);
// Yields the resulting length, or the capacity when cut.
int WideStringAppend(char16_t* dst, const char16_t* src, int capacity);
// 0 when equal, else the difference of the first differing characters (unsigned 16-bit values).
int WideStringCompare(const char16_t* a, const char16_t* b);
// Last occurrence of `c` before the terminator, or null (also for c == 0).
const char16_t* WideStringFindLast(const char16_t* s, char16_t c);
char16_t* WideStringFindLast(char16_t* s, char16_t c);

// In place. A-Z and 0xC0-0xDD gain 0x20 (lower) / a-z and 0xE0-0xFD lose 0x20
// (upper), except a character directly after a "%" (format conversions stay).
char16_t* WideToLower(char16_t* s);
char16_t* WideToUpper(char16_t* s);

// Widening: bytes sign-extended (Ascii) or zero-extended (Latin1).
int AsciiToWide(char16_t* dst, const char* src, int capacity);
int Latin1ToWide(char16_t* dst, const char* src, int capacity);
// Narrowing: characters of 128 (Ascii) or 256 (Latin1) and above are skipped.
// Yield the number of bytes written before the terminator, or the capacity when cut.
int WideToAscii(char* dst, const char16_t* src, int capacity);
int WideToLatin1(char* dst, const char16_t* src, int capacity);

int WideFormatAscii(char16_t* dst, int capacity, const char* format, ...);
int WideFormat(char16_t* dst, int capacity, const char16_t* format, ...);
int WideFormatV(char16_t* dst, int capacity, const char16_t* format, va_list args);

// UTF-8 text into UTF-16, cut to fit `capacity` code units with the
// terminator (a pair that does not fit is left out); a malformed sequence
// gives U+FFFD. Yields the code units written.
int Utf8ToWide(char16_t* dst, const char* src, int capacity);
