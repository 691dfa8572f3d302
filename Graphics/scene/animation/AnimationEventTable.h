// AnimationEventTable: the events of a bank's animations (an "EVNT" chunk):
// per animation, in file order, events at a time (0..1 of the animation) with
// the NameHash of their name. One block holds the table and its events.
//
//   const char* why = nullptr;
//   AnimationEventTable* t = AnimationEventTable::Read(evnt.Data(), evnt.Size(), set, &why);
//   if (const AnimationEventList* l = t->Find(idle->name))
//       for (int i = 0; i < l->count; ++i) Fire(l->names[i], l->times[i]);
//   AnimationEventTable::Destroy(t);
//
// An EVNT payload is u32 A (animations with events, at most 128), then A
// times: a zero-terminated animation name (at most 100 bytes), u32 event
// count (low 16 bits), and per event u32 frame and a zero-terminated name (at
// most 100 bytes). A list whose animation the set lacks is read over. Main
// thread only.
#pragma once

#include <cstdint>

#include "base/IdTable.h"

class AnimationSet;

struct AnimationEventList {
    int16_t count = 0;
    const float* times = nullptr;      // frame / the animation's frame count
    const uint32_t* names = nullptr;   // NameHash of each event's name
};

class AnimationEventTable {
public:
    static constexpr int kMaxAnimations = 128;

    // Null (*why set) when the payload breaks a rule above or memory runs out.
    static AnimationEventTable* Read(const uint8_t* data, uint32_t size, const AnimationSet& set, const char** why);
    static void Destroy(AnimationEventTable* table);

    // The events of the animation of that name (the key of its record), null when none.
    const AnimationEventList* Find(uint32_t animationName) const { return names_.Find(animationName); }
    // Animation entries held (at most what the header announced).
    int GetCount() const { return count_; }

private:
    AnimationEventTable() = default;

    IdTable<const AnimationEventList*, 256> names_;
    int count_ = 0;
};
