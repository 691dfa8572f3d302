// Bitmap allocator: one bit per unit (1 = used) over a caller-owned bit
// buffer, handing out runs of consecutive units. The memory variant maps
// units onto a block of memory (the sample memory: 128-byte units).
//
//   uint8_t bits[Snd::BitmapAllocator::BitBytes(1000)];
//   Snd::BitmapAllocator a; a.Init(bits, 1000);
//   Snd::BitmapRange r;
//   if (a.FindRun(9, r)) { ... units r.first .. r.first + 8 ... ; a.Free(r); }
//
//   a.InitMemory(base, 0x2000000, 128, bits);      // bits: BitBytes(0x2000000 / 128)
//   if (a.Allocate(1000, r)) memcpy(a.AddressOf(r), data, 1000);   // 8 units
//
// The search starts at a cursor and wraps once; a run never spans the wrap.
#pragma once

#include <cstdint>

namespace Snd {

struct BitmapRange {
    uint32_t first = 0;
    uint32_t count = 0;
};

class BitmapAllocator {
public:
    static constexpr uint32_t BitBytes(uint32_t units) { return (units + 7) / 8; }

    // Clears BitBytes(units) bytes of `bits`; the bits past `units` in the
    // last byte are marked used.
    void Init(uint8_t* bits, uint32_t units);
    // Units = size / unitSize over the memory at `base`.
    void InitMemory(void* base, uint32_t size, uint32_t unitSize, uint8_t* bits);

    // Marks the first `count` units of the first long enough free run used.
    bool FindRun(uint32_t count, BitmapRange& out);
    // FindRun of ceil(bytes / unit size) units.
    bool Allocate(uint32_t bytes, BitmapRange& out);
    // Clears the range's bits and zeroes the range.
    void Free(BitmapRange& range);
    // Frees the range and takes `units` anew; when that fails a range of the
    // old size is taken back (possibly elsewhere) and the result is false.
    bool Reallocate(uint32_t units, BitmapRange& range);
    bool ReallocateBytes(uint32_t bytes, BitmapRange& range);
    uint32_t CountFree() const;
    // Sets or clears units [first, first + count), clipped to the bitmap.
    void SetRange(uint32_t first, uint32_t count, bool used);
    bool IsUsed(uint32_t unit) const;

    uint32_t UnitSize() const { return unit_size_; }
    uint8_t* Base() const { return base_; }
    uint32_t TotalSize() const { return total_size_; }
    uint32_t UnitCount() const { return units_; }
    uint32_t Cursor() const { return cursor_; }
    // Memory of a range (memory variant); null without a base.
    uint8_t* AddressOf(const BitmapRange& range) const;

private:
    uint8_t* bits_ = nullptr;
    uint32_t bytes_ = 0;
    uint32_t cursor_ = 0;      // bit index where the search starts
    uint32_t units_ = 0;
    uint8_t* base_ = nullptr;
    uint32_t total_size_ = 0;
    uint32_t unit_size_ = 1;
};

}  // namespace Snd
