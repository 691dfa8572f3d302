// Bounded byte-text copy and append.
#include "base/KtlString.h"

#include "base/BoundedTextLocal.h"

int StringCopy(char* dst, const char* src, int capacity) {
    // Both lambdas are neutral: the first returns true for every character, the second hands it
    // back unchanged.
    return BoundedCopy(dst, src, capacity, [](char) { return true; }, [](char c) { return c; });
}

int StringAppend(char* dst, const char* src, int capacity) {
    return BoundedAppend(dst, src, capacity, StringCopy);
}
