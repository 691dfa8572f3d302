// MovieRing: one view of a movie player's byte ring {base, read offset, fill,
// size}. Two views may share one block of memory (a segment switch).
//
//   MovieRing r;  r.Reset(memory, 262144);
//   memcpy(r.WritePointer(), bytes, n);  r.Produce(n);    // n <= r.ContiguousFree()
//   r.Read(out, 100, true);                               // copies across the wrap, consumes
//
// Main thread only.
#pragma once

#include <cstdint>

struct MovieRing {
    uint8_t* base = nullptr;
    uint32_t read = 0;
    uint32_t fill = 0;
    uint32_t size = 0;

    void Reset(uint8_t* memory, uint32_t bytes);
    void Empty() { read = 0, fill = 0; }
    // Copies min(n, fill) bytes from the read side; consume also removes them.
    uint32_t Read(void* out, uint32_t n, bool consume);
    void Consume(uint32_t n);
    void Produce(uint32_t n);
    uint32_t Free() const { return size - fill; }
    uint32_t WriteOffset() const { return size == 0 ? 0 : (read + fill) % size; }
    uint8_t* WritePointer() const { return base + WriteOffset(); }
    // Free bytes from the write position to the end of the memory or to the read point.
    uint32_t ContiguousFree() const;
    // Bytes that bring the write position up to the next multiple of `unit`.
    uint32_t PaddingTo(uint32_t unit) const;
    // Free space left once the write position is aligned up to `unit`.
    uint32_t AlignedFree(uint32_t unit) const;
};
