// Bounded byte-text copy and append.
#include "base/KtlString.h"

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
    if (dst == nullptr || capacity <= 0) return 0;
    int length = 0;
    while (length < capacity && dst[length] != 0) ++length;
    if (length == capacity) {
        dst[capacity - 1] = 0;
        return capacity;
    }
    const int room = capacity - length;
    const int copied = StringCopy(dst + length, src, room);
    return copied == room ? capacity : length + copied;
}
