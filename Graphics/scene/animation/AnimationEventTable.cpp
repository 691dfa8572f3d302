/*
 * Turns an event payload into one memory block holding a lookup table, the event lists and their
 * times and name hashes. The payload is walked twice by the same function: the first walk checks
 * it and counts what will be kept, the second writes into the block sized from those counts. Both
 * walks need the same bytes and the same animation set, or the counts would not match. Lists for
 * animations the set lacks are read but not stored.
 */
#include "Graphics/scene/animation/AnimationEventTable.h"

#include <cstring>
#include <new>

#include "Graphics/scene/animation/AnimationSet.h"
#include "base/NameHash.h"

namespace {

constexpr uint32_t kMaxName = 100;   // bytes with the terminator

// Builds the value from single bytes, lowest first, so the payload needs no alignment; names of
// varying length leave the words at odd offsets.
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// Bounded reads over the payload; the first failure keeps its reason.
class Reader {
public:
    Reader(const uint8_t* data, uint32_t size) : data_(data), size_(size) {}
    bool Word(uint32_t* out) {
        // Compares what is left instead of at_ + 4, a sum that could overflow.
        if (size_ - at_ < 4) return Fail("the EVNT is cut short");
        *out = U32(data_ + at_);
        at_ += 4;
        return true;
    }
    // Gives a pointer into the payload, not a copy, so it is valid only while the data is.
    bool Name(const char** out) {
        // The search stops after 100 bytes or at the end of the data, whichever is nearer; which
        // limit applied decides the reason given on failure.
        const uint32_t room = size_ - at_ < kMaxName ? size_ - at_ : kMaxName;
        const void* end = std::memchr(data_ + at_, 0, room);
        if (end == nullptr)
            return Fail(room == kMaxName ? "an EVNT name is longer than 99 characters" : "the EVNT is cut short");
        *out = reinterpret_cast<const char*>(data_ + at_);
        // Moves past the terminator as well: "idle" read at 4 leaves at_ at 9.
        at_ += static_cast<uint32_t>(static_cast<const uint8_t*>(end) - (data_ + at_)) + 1;
        return true;
    }
    bool Fail(const char* why) {
        // A later failure is often a result of the first, so only the first reason is kept.
        if (why_ == nullptr) why_ = why;
        return false;
    }
    uint32_t Remaining() const { return size_ - at_; }
    const char* Why() const { return why_; }

private:
    const uint8_t* data_;
    uint32_t size_;
    uint32_t at_ = 0;
    const char* why_ = nullptr;
};

// A set's keys may come from either hash, so the CRC form is tried when the first finds nothing.
const Animation* FindListAnimation(const AnimationSet& set, const char* name) {
    const Animation* a = AnimationSet::Find(&set, HashName(name));
    return a != nullptr ? a : AnimationSet::Find(&set, HashNameCrc(name));
}

// One walk over the payload: counts (lists == null) or fills.
// Fills the kept lists (their animations' keys into keys[]).
bool Walk(Reader& r, const AnimationSet& set, uint32_t lists, AnimationEventList* out, uint32_t* keys, float* times,
          uint32_t* names, int* keptLists, uint32_t* keptEvents) {
    *keptLists = 0;
    *keptEvents = 0;
    for (uint32_t l = 0; l < lists; ++l) {
        const char* animationName = nullptr;
        uint32_t count = 0;
        if (!r.Name(&animationName) || !r.Word(&count)) return false;
        // Only the low 16 bits count: 0x00010003 means 3 events.
        count &= 0xFFFFu;
        // The count is stored in an int16_t, whose largest value is 32767.
        if (count > 0x7FFFu) return r.Fail("an EVNT list has more than 32767 events");
        const Animation* animation = FindListAnimation(set, animationName);
        const bool kept = animation != nullptr;
        // Null both on the counting walk and for a list that is not kept. Its events are still
        // read, to bring the reader to the next list.
        AnimationEventList* list = kept && out != nullptr ? &out[*keptLists] : nullptr;
        if (list != nullptr) {
            // The key is the record's own name, whichever hash found it, so a lookup by that field
            // works.
            keys[*keptLists] = animation->name;
            list->count = static_cast<int16_t>(count);
            // Kept lists share one array each for times and names: after a first list of 3 events,
            // the second starts at index 3.
            list->times = times + *keptEvents;
            list->names = names + *keptEvents;
        }
        for (uint32_t e = 0; e < count; ++e) {
            uint32_t frame = 0;
            const char* eventName = nullptr;
            if (!r.Word(&frame) || !r.Name(&eventName)) return false;
            if (list != nullptr) {
                // The divisor is the frame count itself, so frame 15 of 30 gives 0.5; an animation
                // without frames gives 0 rather than a division by zero.
                times[*keptEvents + e] =
                    animation->frameCount > 0 ? static_cast<float>(frame) / static_cast<float>(animation->frameCount) : 0.0f;
                names[*keptEvents + e] = HashName(eventName);
            }
        }
        if (kept) {
            ++*keptLists;
            *keptEvents += count;
        }
    }
    // Another list after the announced ones (more than a name byte and a count).
    if (r.Remaining() >= 5) return r.Fail("the EVNT holds more animations than its header announces");
    return true;
}

}  // namespace

AnimationEventTable* AnimationEventTable::Read(const uint8_t* data, uint32_t size, const AnimationSet& set,
                                               const char** why) {
    const char* dummy = nullptr;
    if (why == nullptr) why = &dummy;
    // Null data is given size 0, so the first Word fails instead of reading it.
    Reader count(data, data != nullptr ? size : 0);
    uint32_t lists = 0;
    if (!count.Word(&lists)) {
        *why = count.Why();
        return nullptr;
    }
    // This limit also bounds the keys array on the stack below, which the second walk fills
    // without a check of its own.
    if (lists > kMaxAnimations) {
        *why = "the EVNT announces more than 128 animations";
        return nullptr;
    }
    int keptLists = 0;
    uint32_t keptEvents = 0;
    if (!Walk(count, set, lists, nullptr, nullptr, nullptr, nullptr, &keptLists, &keptEvents)) {
        *why = count.Why();
        return nullptr;
    }

    // Rounds the table's size up to the alignment of the lists. The 4-byte times and names come
    // last, where they need no padding.
    const size_t head = (sizeof(AnimationEventTable) + alignof(AnimationEventList) - 1) & ~(alignof(AnimationEventList) - 1);
    const size_t listBytes = sizeof(AnimationEventList) * static_cast<size_t>(keptLists);
    const size_t timeBytes = sizeof(float) * keptEvents;
    uint8_t* block = static_cast<uint8_t*>(
        ::operator new(head + listBytes + timeBytes + sizeof(uint32_t) * keptEvents, std::nothrow));
    if (block == nullptr) {
        *why = "no memory for the events";
        return nullptr;
    }
    AnimationEventTable* table = new (block) AnimationEventTable();
    AnimationEventList* out = reinterpret_cast<AnimationEventList*>(block + head);
    // The block is raw memory, so the lists have to be constructed before the walk assigns their
    // fields.
    for (int i = 0; i < keptLists; ++i) new (&out[i]) AnimationEventList();
    float* times = reinterpret_cast<float*>(block + head + listBytes);
    uint32_t* names = reinterpret_cast<uint32_t*>(block + head + listBytes + timeBytes);
    uint32_t keys[kMaxAnimations];
    Reader fill(data, size);
    fill.Word(&lists);
    // The result can be ignored because the first walk has already accepted the same bytes. The
    // Word before it skips the list count.
    Walk(fill, set, lists, out, keys, times, names, &keptLists, &keptEvents);
    // A second list of one animation is read over: the first keeps the key.
    for (int i = 0; i < keptLists; ++i)
        if (table->names_.Find(keys[i]) == nullptr && table->names_.Insert(keys[i], &out[i])) ++table->count_;
    return table;
}

void AnimationEventTable::Destroy(AnimationEventTable* table) {
    if (table == nullptr) return;
    // The table was built by placement new at the start of the block, so it is destroyed by hand
    // and the block released once; every list from Find becomes invalid with it.
    table->~AnimationEventTable();
    ::operator delete(static_cast<void*>(table));
}
