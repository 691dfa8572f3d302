/*
 * Hands out runs of consecutive units by scanning a bitmap whose set bits are units in use.
 * FindRun does the searching, SetRange the marking; the byte-sized calls convert to units and go
 * through them. The cursor carries state between calls: a successful search leaves it behind the
 * run taken, and Free moves it again. Init or InitMemory must come first, since without a bitmap
 * every search fails.
 */
#include "sound/BitmapAllocator.h"

#include <cstring>

namespace Snd {

void BitmapAllocator::Init(uint8_t* bits, uint32_t units) {
    bits_ = bits;
    units_ = units;
    bytes_ = BitBytes(units);
    cursor_ = 0;
    if (bits_ == nullptr) {
        bytes_ = 0;
        units_ = 0;
        return;
    }
    memset(bits_, 0, bytes_);
    // FindRun and CountFree work on whole bytes, so the spare bits must read as used. With 10
    // units the last byte becomes 0xFC, leaving only units 8 and 9 free.
    if (units % 8 != 0) bits_[bytes_ - 1] = static_cast<uint8_t>(0xFFu << (units % 8));
}

void BitmapAllocator::InitMemory(void* base, uint32_t size, uint32_t unitSize, uint8_t* bits) {
    base_ = static_cast<uint8_t*>(base);
    total_size_ = size;
    unit_size_ = unitSize ? unitSize : 1;
    Init(bits, size / unit_size_);
}

bool BitmapAllocator::FindRun(uint32_t count, BitmapRange& out) {
    if (count == 0 || count > units_ || bytes_ == 0) return false;
    // Rounds down to a whole byte, so free units just below the cursor are considered too. The
    // modulo brings a cursor at the very end back to byte 0.
    uint32_t startByte = (cursor_ / 8) % bytes_;
    uint32_t runStart = 0;
    uint32_t run = 0;
    for (uint32_t i = 0; i < bytes_; ++i) {
        uint32_t byte = startByte + i;
        if (byte >= bytes_) byte -= bytes_;
        // The last byte and byte 0 follow each other in the scan but not in memory.
        if (byte == 0) run = 0;   // no run across the wrap
        uint8_t b = bits_[byte];
        if (b == 0x00) {
            if (run == 0) runStart = byte * 8;
            run += 8;
        } else if (b == 0xFF) {
            run = 0;
        } else {
            for (uint32_t bit = 0; bit < 8 && run < count; ++bit) {
                if (b & (1u << bit)) {
                    run = 0;
                } else {
                    if (run == 0) runStart = byte * 8 + bit;
                    ++run;
                }
            }
        }
        if (run >= count) {
            SetRange(runStart, count, true);
            out.first = runStart;
            out.count = count;
            cursor_ = runStart + count;
            return true;
        }
    }
    return false;
}

bool BitmapAllocator::Allocate(uint32_t bytes, BitmapRange& out) {
    // The 64-bit sum cannot wrap for sizes near 2^32. Zero bytes give zero units, which FindRun
    // refuses.
    uint32_t units = static_cast<uint32_t>((uint64_t(bytes) + unit_size_ - 1) / unit_size_);
    return FindRun(units, out);
}

void BitmapAllocator::Free(BitmapRange& range) {
    if (range.count != 0) SetRange(range.first, range.count, false);
    // Restart the search at the first byte that is not full.
    uint32_t limit = range.count < bytes_ ? range.count : bytes_;
    uint32_t full = 0;
    while (full < limit && bits_[full] == 0xFF) ++full;
    cursor_ = full * 8;
    range = BitmapRange{};
}

bool BitmapAllocator::Reallocate(uint32_t units, BitmapRange& range) {
    uint32_t oldCount = range.count;
    // Freeing first lets the new run overlap the old one. Contents are not moved.
    Free(range);
    if (FindRun(units, range)) return true;
    if (oldCount != 0) FindRun(oldCount, range);
    return false;
}

bool BitmapAllocator::ReallocateBytes(uint32_t bytes, BitmapRange& range) {
    uint32_t units = static_cast<uint32_t>((uint64_t(bytes) + unit_size_ - 1) / unit_size_);
    return Reallocate(units, range);
}

uint32_t BitmapAllocator::CountFree() const {
    uint32_t n = 0;
    for (uint32_t i = 0; i < bytes_; ++i) n += 8 - static_cast<uint32_t>(__builtin_popcount(bits_[i]));
    return n;
}

void BitmapAllocator::SetRange(uint32_t first, uint32_t count, bool used) {
    if (first >= units_) return;
    // Comparing with the remainder avoids overflow in first + count, and clipping keeps the spare
    // bits set.
    if (count > units_ - first) count = units_ - first;
    uint32_t bit = first;
    uint32_t end = first + count;
    while (bit < end && (bit % 8) != 0) {
        if (used) bits_[bit / 8] |= static_cast<uint8_t>(1u << (bit % 8));
        else bits_[bit / 8] &= static_cast<uint8_t>(~(1u << (bit % 8)));
        ++bit;
    }
    // Units 5 to 24 go as bits 5 to 7, two whole bytes, then bit 24.
    if (end - bit >= 8) {
        uint32_t whole = (end - bit) / 8;
        memset(bits_ + bit / 8, used ? 0xFF : 0x00, whole);
        bit += whole * 8;
    }
    while (bit < end) {
        if (used) bits_[bit / 8] |= static_cast<uint8_t>(1u << (bit % 8));
        else bits_[bit / 8] &= static_cast<uint8_t>(~(1u << (bit % 8)));
        ++bit;
    }
}

bool BitmapAllocator::IsUsed(uint32_t unit) const {
    if (unit >= units_) return true;
    return (bits_[unit / 8] >> (unit % 8)) & 1u;
}

// An empty range yields the base address, not null, so check the allocation's result first.
uint8_t* BitmapAllocator::AddressOf(const BitmapRange& range) const {
    if (base_ == nullptr) return nullptr;
    return base_ + size_t(range.first) * unit_size_;
}

}  // namespace Snd
