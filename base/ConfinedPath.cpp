/*
 * Judges a path by its text alone, without consulting the file system.
 */
#include "base/ConfinedPath.h"

#include <cctype>

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

bool IsPathInsideWorkingFolder(const char* path) {
    if (path == nullptr || path[0] == 0) return true;
    if (IsSeparator(path[0])) return false;
    if (std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') return false;
    const char* component = path;
    for (const char* p = path;; ++p) {
        if (*p == 0 || IsSeparator(*p)) {
            // Only a component of exactly two dots is refused, so "a..b" and "..." pass. The
            // terminator also ends a component, which catches a trailing "..".
            if (p - component == 2 && component[0] == '.' && component[1] == '.') return false;
            if (*p == 0) return true;
            component = p + 1;
        }
    }
}
