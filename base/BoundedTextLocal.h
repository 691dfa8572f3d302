// Shared steps of the bounded text functions for byte and wide text: the
// capacity counts characters of the destination, terminator included; the
// result is always terminated and never written past the capacity.
#pragma once

// Copies src through `convert`; characters for which `keep` is false are
// skipped. Yields the number of characters written, or the capacity when cut.
// A null source reads as "".
template <class D, class S, class Keep, class Convert>
int BoundedCopy(D* dst, const S* src, int capacity, Keep keep, Convert convert) {
    if (dst == nullptr || capacity <= 0) return 0;
    int written = 0;
    if (src != nullptr) {
        for (; *src != 0; ++src) {
            if (!keep(*src)) continue;
            if (written == capacity - 1) {
                dst[written] = 0;
                return capacity;
            }
            dst[written++] = convert(*src);
        }
    }
    dst[written] = 0;
    return written;
}

// Appends `src` behind the text in `dst` with `copy(dst, src, room)`; yields
// the resulting length, or the capacity when the text was cut. A destination
// with no terminator inside the capacity is terminated at its last character.
template <class Char, class CopyFn>
int BoundedAppend(Char* dst, const Char* src, int capacity, CopyFn copy) {
    if (dst == nullptr || capacity <= 0) return 0;
    int length = 0;
    while (length < capacity && dst[length] != 0) ++length;
    if (length == capacity) {
        dst[capacity - 1] = 0;
        return capacity;
    }
    const int room = capacity - length;
    const int copied = copy(dst + length, src, room);
    return copied == room ? capacity : length + copied;
}
