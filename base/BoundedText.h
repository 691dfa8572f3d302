// Shared steps of the bounded text functions for byte and wide text: the
// capacity counts characters of the destination, terminator included; the
// result is always terminated and never written past the capacity.
#pragma once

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
