/*
 * Cuts the SK_CONSOLE text at its semicolons, copies each piece that fits into a stack line, drops
 * its leading blanks and passes it to the console.
 */
#include "Source/core/ConsoleEnvironment.h"

#include <cstdlib>
#include <cstring>

#include "base/ConsoleEntry.h"
#include "base/Log.h"

int RunEnvironmentConsoleLines() {
    const char* text = std::getenv("SK_CONSOLE");
    if (text == nullptr) return 0;
    int ran = 0;
    char line[256];
    while (*text != 0) {
        const char* end = std::strchr(text, ';');
        const size_t n = end != nullptr ? static_cast<size_t>(end - text) : std::strlen(text);
        // One byte is kept for the terminator: 255 characters still run, 256 are logged and
        // skipped, and the loop goes on with the next piece.
        if (n < sizeof line) {
            std::memcpy(line, text, n);
            line[n] = 0;
            char* start = line;
            while (*start == ' ' || *start == '\t') ++start;
            if (*start != 0) {
                if (ConsoleExecute(nullptr, start) != 0) ++ran;
                else SK_LOG(LOG_WARNING, "SK_CONSOLE: no console entry for \"%s\"", start);
            }
        } else {
            SK_LOG(LOG_WARNING, "SK_CONSOLE: a line of %zu characters is longer than 255", n);
        }
        if (end == nullptr) break;
        text = end + 1;
    }
    return ran;
}
