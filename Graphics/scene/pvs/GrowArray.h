// util::Array: the visibility system's growable array of plain values
// (pointers, cache records). Storage comes from the current heap; a failed
// growth keeps the old contents, drops the push and records the allocator's
// out-of-memory text.
//
//   util::Array<pvs::Sector*> sectors;
//   if (!sectors.Push(s)) ...            // dropped: s is not registered
//   cache.Resize(sectorCount, false);    // new entries read as zero
//
// Main thread only.
#pragma once

#include <cstring>
#include <new>
#include <type_traits>

#include "base/VNewAllocator.h"
#include "base/VectorMath.h"

namespace util {

template <class T>
class Array {
    static_assert(std::is_trivially_copyable_v<T>, "plain values only");

public:
    Array() = default;
    ~Array() { Release(); }
    Array(const Array&) = delete;
    Array& operator=(const Array&) = delete;

    int Count() const { return count_; }
    int Capacity() const { return capacity_; }
    T& operator[](int i) { return data_[i]; }
    const T& operator[](int i) const { return data_[i]; }
    T* begin() { return data_; }
    T* end() { return data_ + count_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + count_; }

    bool Push(const T& value) {
        if (count_ >= capacity_ && !Reserve(capacity_ * 2 > 8 ? capacity_ * 2 : 8)) return false;
        data_[count_++] = value;
        return true;
    }
    T Pop() { return data_[--count_]; }
    void Clear() { count_ = 0; }
    // Frees the storage (count and capacity 0).
    void Release() {
        ::operator delete(data_, std::nothrow);
        data_ = nullptr;
        count_ = capacity_ = 0;
    }

    // Exactly n slots; new slots zeroed; count = min(count, n). False (nothing
    // changed) when storage is unavailable.
    bool Reserve(int n) {
        if (n == capacity_) return true;
        if (n < 0) return false;
        T* fresh = nullptr;
        if (n > 0) {
            fresh = static_cast<T*>(::operator new(sizeof(T) * static_cast<size_t>(n), std::nothrow));
            if (fresh == nullptr) {
                SetLastAllocError(kOutOfMemoryText);
                return false;
            }
            std::memset(static_cast<void*>(fresh), 0, sizeof(T) * static_cast<size_t>(n));
        }
        const int keep = count_ < n ? count_ : n;
        if (keep > 0) std::memcpy(static_cast<void*>(fresh), data_, sizeof(T) * static_cast<size_t>(keep));
        ::operator delete(data_, std::nothrow);
        data_ = fresh;
        capacity_ = n;
        count_ = keep;
        return true;
    }

    // Count n; the capacity grows in steps of max(2^(bits(n) - 2), 4), or
    // shrinks to a power of two above n when allowed; new entries zero.
    bool Resize(int n, bool allowShrink) {
        if (n < 0) return false;
        const int old = count_;
        bool ok = true;
        if (n == 0 || capacity_ == 0) {
            ok = Reserve(n);
        } else if (allowShrink && n < capacity_ / 2 - 1) {
            ok = Reserve(1 << CountSignificantBits(n));
        } else if (n > capacity_) {
            const int bits = CountSignificantBits(n);
            const int step = bits >= 4 ? (1 << (bits - 2)) : 4;
            ok = Reserve((n + step - 1) / step * step);
        }
        if (!ok) return false;
        if (n > old) std::memset(static_cast<void*>(data_ + old), 0, sizeof(T) * static_cast<size_t>(n - old));
        count_ = n;
        return true;
    }

private:
    T* data_ = nullptr;
    int count_ = 0;
    int capacity_ = 0;
};

}  // namespace util
