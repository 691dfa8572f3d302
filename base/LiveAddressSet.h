// LiveAddressSet: the addresses of live objects of one kind, so that a
// pointer that came back from outside (a script's light userdata) can be
// checked before it is used: a lookup reads only the set, never the memory
// the pointer names.
//
//   static LiveAddressSet s_live;
//   s_live.Add(this);                       // constructor
//   s_live.Remove(this);                    // destructor
//   if (s_live.Contains(lua_touserdata(L, 1))) ...
//
// An open-addressing set on the address, grown with the platform allocator
// (not a level heap, so it survives level unloads). Each entry remembers
// whether it was added while a per-load heap was current: DropIn forgets
// those and the ones inside a span, for the heaps' level-discard hooks
// (objects that go with a level's heaps never run their destructors).
// Lookups do not depend on the order of addresses. Addresses are 8-byte
// aligned. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

class LiveAddressSet {
public:
    constexpr LiveAddressSet() = default;
    LiveAddressSet(const LiveAddressSet&) = delete;
    LiveAddressSet& operator=(const LiveAddressSet&) = delete;
    // Trivial: a static set stays usable while objects leave it during static
    // destruction (its memory goes with the process).
    ~LiveAddressSet() = default;

    // Null, misaligned and present addresses are not added; false when the
    // set could not grow (an error line names `kind`).
    bool Add(const void* address, const char* kind);
    void Remove(const void* address);
    bool Contains(const void* address) const;
    uint32_t Count() const { return static_cast<uint32_t>(count_); }
    // Forgets the entries added while a per-load heap was current and those
    // in [begin, end); yields how many.
    uint32_t DropIn(const void* begin, const void* end);

private:
    size_t FindSlot(uintptr_t key) const;
    bool Rebuild(size_t capacity);
    void EmptyWhenUnused();

    uintptr_t* slots_ = nullptr;
    size_t capacity_ = 0;   // a power of two, or 0
    size_t count_ = 0;
    size_t used_ = 0;       // live plus removed slots
};
