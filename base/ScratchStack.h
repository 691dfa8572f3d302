// The shared scratch buffer: one static 40,960-byte stack of temporary blocks.
//
//   ScratchMark mark;                                   // saves the top
//   char* path = ScratchStack::AllocateArray<char>(256);
//   Matrix4* bodies = ScratchStack::AllocateArray<Matrix4>(count);
//   if (bodies == nullptr) return false;                // did not fit (logged)
//   ...                                                 // the mark restores the top on exit
//
// Blocks are 16-byte aligned and rounded up to a multiple of 16 bytes. A
// request that does not fit yields null with a warning and changes nothing;
// nothing is ever written past the buffer. Main thread only.
#pragma once

#include <cstdint>

class ScratchStack {
public:
    static constexpr uint32_t kSize = 40960;

    // A block of `bytes` (rounded up to 16) from the top, or null.
    static void* Allocate(uint32_t bytes);
    template <class T>
    static T* AllocateArray(uint32_t count) {
        if (count > kSize / sizeof(T)) {
            ReportTooLarge(UINT32_MAX);
            return nullptr;
        }
        return static_cast<T*>(Allocate(static_cast<uint32_t>(count * sizeof(T))));
    }

    // The top is a byte offset into the buffer.
    static uint32_t GetTop();
    // Restores a saved top; a value past the buffer is refused with a warning.
    static void SetTop(uint32_t top);
    static uint32_t Available();
    static uint8_t* Base();

private:
    static void ReportTooLarge(uint32_t bytes);
};

// Saves the scratch top and restores it when destroyed (or at Restore).
class ScratchMark {
public:
    ScratchMark() : saved_(ScratchStack::GetTop()) {}
    ~ScratchMark() { Restore(); }
    ScratchMark(const ScratchMark&) = delete;
    ScratchMark& operator=(const ScratchMark&) = delete;

    void Restore() { ScratchStack::SetTop(saved_); }
    uint32_t Saved() const { return saved_; }

private:
    uint32_t saved_;
};
