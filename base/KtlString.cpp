// Bounded byte-text copy and append.
#include "base/KtlString.h"

#include "base/BoundedText.h"

int StringCopy(char* dst, const char* src, int capacity) {
    if (dst == nullptr || capacity <= 0) return 0;
    if (src == nullptr) src = "";
    for (int i = 0; i < capacity; ++i) {
        dst[i] = src[i];
        if (src[i] == 0) return i;
    }
    dst[capacity - 1] = 0;
    return capacity;
}

int StringAppend(char* dst, const char* src, int capacity) {
    return BoundedAppend(dst, src, capacity, StringCopy);
}
