/*
 * Moves bytes through a ring that stores a read offset and a fill count and derives the write
 * offset from them, so full and empty stay distinct. Consume advances the read side, and Produce
 * counts bytes the caller has already copied in.
 */
#include "Graphics/interface/MovieRing.h"

#include <algorithm>
#include <cstring>

void MovieRing::Reset(uint8_t* memory, uint32_t bytes) {
    base = memory;
    size = memory != nullptr ? bytes : 0;
    read = 0;
    fill = 0;
}

uint32_t MovieRing::Read(void* out, uint32_t n, bool consume) {
    n = std::min(n, fill);
    if (n == 0) return 0;
    // The part up to the memory's end is copied first, the rest from its start: with size 10, read
    // 8 and n 5, that is 2 bytes, then 3.
    const uint32_t first = std::min(n, size - read);
    if (out != nullptr) {
        std::memcpy(out, base + read, first);
        std::memcpy(static_cast<uint8_t*>(out) + first, base, n - first);
    }
    if (consume) Consume(n);
    return n;
}

void MovieRing::Consume(uint32_t n) {
    n = std::min(n, fill);
    if (size != 0) read = (read + n) % size;
    fill -= n;
}

void MovieRing::Produce(uint32_t n) { fill = std::min(size, fill + n); }

uint32_t MovieRing::ContiguousFree() const {
    if (fill >= size) return 0;
    const uint32_t write = WriteOffset();
    return write >= read ? size - write : read - write;
}

uint32_t MovieRing::PaddingTo(uint32_t unit) const {
    if (unit == 0) return 0;
    const uint32_t rest = WriteOffset() % unit;
    return rest == 0 ? 0 : unit - rest;
}

uint32_t MovieRing::AlignedFree(uint32_t unit) const {
    const uint32_t pad = PaddingTo(unit);
    return Free() > pad ? Free() - pad : 0;
}
