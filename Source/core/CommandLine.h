// Command-line splitting and option application.
//
//   CommandLineSplit("+win +resolution 1024 768 mymission");
//
// Splitting copies the line into a 2048-byte buffer and cuts it in place into
// at most 255 arguments (entry 0 is an empty program name). Arguments are
// separated by blanks and commas; a double-quoted argument runs to the next
// unescaped double quote, and \" inside it becomes "__".
//
// Applying: an argument starting with '+', '-' or '/' is an option, matched by
// the HashName of the rest (so case does not matter); options read their
// arguments from the following entries (missing ones read as "" / 0). Any
// other argument names the mission to start, or, after "autonet", a mission of
// the server's rotation (optionally followed by two numbers).
#pragma once

#include <cstdint>
#include <string>

constexpr int kCommandLineMaxEntries = 256;     // entry 0 + 255 arguments
constexpr int kCommandLineBufferSize = 2048;

// Joins the process's arguments into the one command line that splitting
// gives back unchanged: an argument with a blank, tab or comma is double-quoted,
// empty ones are left out. An argument the line cannot carry (one with a
// double quote, or a quoted one ending in '\', which would escape its
// closing quote) is refused: false, with `problem` naming it.
bool CommandLineJoin(int count, const char* const* args, std::string& line, std::string& problem);

// Splits into the module's table; yields the entry count (entry 0 included).
int CommandLineTokenize(const char* commandLine);
// After a split that cut the line (text past 2,047 characters or arguments
// past 255): says so on stderr and in the debug log (warning) and yields
// true; false when nothing was cut.
bool ReportCommandLineCut();
// Entry i of the last split ("" when out of range).
const char* CommandLineArgument(int index);

// Tokenize, then CommandLineApply over the table.
void CommandLineSplit(const char* commandLine);
// Applies entries 1 .. count-1.
void CommandLineApply(int count, const char* const* args);
