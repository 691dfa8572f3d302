/*
 * Turns the records of a chunk into pooled groups and sets, and picks a sound hash from a set by
 * value and slot. Both kinds sit in pool memory and hang on lists that the find, enable, count and
 * clear functions share. A set holds bare pointers to groups, so a group must be read before the
 * set that names it and must outlive its place there: clearing takes the sets first, and the
 * discard hook strips dropped groups from the sets that stay. A set's order is fixed as each group
 * goes in, from the threshold the group has then.
 */
#include "Source/world/TriggerSoundGroup.h"

#include <cmath>
#include <cstring>
#include <new>

#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/MemoryPool.h"

namespace {

constexpr uint32_t kDefaultCapacity = 32;
constexpr uint32_t kIdRecord = 0x8D39BDE6u;
constexpr uint32_t kThresholdRecord = 0x581A579Bu;
constexpr uint32_t kSlotRecords[4] = {0x1D083CC0u, 0x2C5F5065u, 0xC7836FE1u, 0xF387C5D6u};

MemoryPool s_groupPool("TriggerSoundRegion::Group", sizeof(TriggerSoundGroup));
MemoryPool s_setPool("TriggerSoundRegion::Properties", sizeof(TriggerSoundSet));
bool s_groupPoolWarned = false;
bool s_setPoolWarned = false;

KtlList<TriggerSoundGroup>& Groups() {
    static KtlList<TriggerSoundGroup> list;
    return list;
}
KtlList<TriggerSoundSet>& Sets() {
    static KtlList<TriggerSoundSet> list;
    return list;
}

// Groups and sets in discarded memory leave their lists undestroyed; a set
// forgets the discarded groups it names.
void DropIn(const void* begin, const void* end) {
    for (KtlList<TriggerSoundSet>::Iterator it(Sets()); it.Get() != nullptr;) {
        TriggerSoundSet* s = it.Get();
        // Step on before the removal, which takes out the node the iterator stands on.
        it.Next();
        if (LiesInSpan(s, begin, end)) {
            Sets().Remove(&s->link);
            continue;
        }
        // Closes the gaps in place and keeps the order, so the set stays sorted: of groups A, B, C
        // with B discarded, A and C remain and count becomes 2.
        int kept = 0;
        for (int i = 0; i < s->count; ++i)
            if (!LiesInSpan(s->groups[i], begin, end)) s->groups[kept++] = s->groups[i];
        s->count = kept;
    }
    for (KtlList<TriggerSoundGroup>::Iterator it(Groups()); it.Get() != nullptr;) {
        TriggerSoundGroup* g = it.Get();
        it.Next();
        if (LiesInSpan(g, begin, end)) Groups().Remove(&g->GetLink());
    }
}

void HookDiscard() {
    // The static's initialiser runs once, so reading several chunks registers the hook a single
    // time.
    static const bool hooked = MemHeapAddLevelDiscardHook(&DropIn);
    (void)hooked;
}

}  // namespace

void* TakeTriggerSoundElement(MemoryPool& pool, bool& warned) {
    // Only a pool with neither a capacity nor memory gets the default; one sized earlier keeps its
    // size.
    if (pool.GetCapacity() == 0 && !pool.HoldsMemory()) pool.SetCapacity(kDefaultCapacity);
    // The in-use check comes first, so a full pool is never asked to allocate.
    void* p = pool.GetInUse() < pool.GetCapacity() ? pool.Allocate() : nullptr;
    if (p == nullptr && !warned) {
        SK_LOG(LOG_WARNING, "sound triggers: the pool %s is full (%u): further items are left out", pool.GetName(),
               pool.GetCapacity());
        warned = true;
    }
    return p;
}

namespace {

// One DATA child's {hash, count}; false when the child is too short.
bool ReadHead(FileChunk& child, uint32_t& hash, uint32_t& count) {
    // Five bytes are the 4-byte hash and the 1-byte count.
    if (child.Remaining() < 5) return false;
    hash = child.ReadU32();
    count = child.ReadU8();
    return true;
}

}  // namespace

uint32_t TriggerSoundGroup::SelectSound(const TriggerSoundSet* set, float value, int index) {
    if (set == nullptr) return 0;
    for (int i = 0; i < set->count; ++i) {
        const TriggerSoundGroup* g = set->groups[i];
        // With thresholds 0.8, 0.5 and 0 and a value of 0.6, the 0.5 group is chosen; if it is
        // disabled, the 0 group is. An empty slot in the chosen group gives 0 and does not fall
        // through to the next group.
        if (g->IsEnabled() && g->GetThreshold() <= value) return g->GetSound(index);
    }
    return 0;
}

bool TriggerSoundSet::Insert(TriggerSoundGroup* group) {
    if (group == nullptr || count >= kMaxGroups) return false;
    for (int i = 0; i < count; ++i)
        if (groups[i] == group) return false;
    // Passes every group whose threshold is not lower, so equals keep their order: 0.5 put into
    // 0.8, 0.5, 0.2 lands at index 2 and moves 0.2 to index 3.
    int at = 0;
    while (at < count && !(groups[at]->GetThreshold() < group->GetThreshold())) ++at;
    for (int i = count; i > at; --i) groups[i] = groups[i - 1];
    groups[at] = group;
    ++count;
    return true;
}

// The chunk is a flat run of records, and `left` alone tells a header from a value. A header with
// count 3 makes the next three DATA children its records, and the one after them is a header
// again. The group record's hash therefore has two meanings: with `left` at 0 it opens a group,
// inside a set it names one.
bool ReadTriggerSoundChunk(FileChunk& chunk) {
    HookDiscard();
    bool malformed = false, ok = true;
    FileChunk child;
    // The item the next `left` records belong to.
    TriggerSoundGroup* group = nullptr;
    TriggerSoundSet* set = nullptr;
    bool inItem = false;
    uint32_t left = 0;
    while (chunk.NextChild(child, malformed)) {
        if (child.Tag() != ChunkTag("DATA")) continue;
        uint32_t hash = 0, count = 0;
        if (!ReadHead(child, hash, count)) {
            SK_LOG(LOG_WARNING, "sound triggers: a record of %u bytes is too short", child.Size());
            ok = false;
            // A record too short to read still uses up one of its item's places, or the next
            // header would be taken for a record.
            if (left > 0 && --left == 0) inItem = false;
            continue;
        }
        if (left == 0) {
            // A header: a new group or set with `count` records.
            group = nullptr;
            set = nullptr;
            inItem = true;
            left = count;
            // When the pool is full or the hash is unknown, both pointers stay null and the item's
            // records are counted off without effect.
            if (hash == TriggerSoundGroup::kGroupRecord) {
                if (void* p = TakeTriggerSoundElement(s_groupPool, s_groupPoolWarned)) {
                    group = new (p) TriggerSoundGroup(0);
                    Groups().InsertTail(&group->GetLink(), group);
                }
            } else if (hash == TriggerSoundGroup::kSetRecord) {
                if (void* p = TakeTriggerSoundElement(s_setPool, s_setPoolWarned)) {
                    set = new (p) TriggerSoundSet(0);
                    Sets().InsertTail(&set->link, set);
                }
            } else {
                SK_LOG(LOG_WARNING, "sound triggers: unknown item 0x%08X and its %u records skipped", hash, count);
            }
            // An item with no records is complete at once.
            if (left == 0) inItem = false;
            continue;
        }
        --left;
        if (count < 1 || child.Remaining() < 4 * count) {
            SK_LOG(LOG_WARNING, "sound triggers: record 0x%08X holds %u bytes for %u values", hash,
                   child.Remaining(), count);
            ok = false;
        } else {
            // Only the first value is used, whatever the count says.
            const uint32_t bits = child.ReadU32();
            if (group != nullptr) {
                if (hash == kIdRecord) {
                    group->SetId(bits);
                } else if (hash == kThresholdRecord) {
                    float f;
                    std::memcpy(&f, &bits, sizeof f);
                    // A NaN compares false with everything, which would break both the sorting in
                    // Insert and the test in SelectSound.
                    if (std::isfinite(f)) group->SetThreshold(f);
                    else SK_LOG(LOG_WARNING, "sound triggers: a threshold that is not finite is kept at %g",
                                group->GetThreshold());
                } else {
                    // The record at position 0 fills slot 1 and the one at 3 fills slot 4; other
                    // hashes are ignored.
                    for (int s = 0; s < 4; ++s)
                        if (hash == kSlotRecords[s]) group->SetSound(s + 1, bits);
                }
            } else if (set != nullptr) {
                if (hash == kIdRecord) {
                    set->id = bits;
                } else if (hash == TriggerSoundGroup::kGroupRecord) {
                    // Insert sorts by the group's threshold as read so far. Its refusal of a
                    // duplicate or of a group too many is passed over without a warning.
                    if (TriggerSoundGroup* g = FindTriggerSoundGroup(bits)) set->Insert(g);
                    else SK_LOG(LOG_WARNING, "sound triggers: set 0x%08X names group 0x%08X, not read before it", set->id,
                                bits);
                }
            }
        }
        if (left == 0) inItem = false;
    }
    // A header announcing five records with only three behind it leaves `inItem` set here.
    if (malformed || inItem) {
        SK_LOG(LOG_WARNING, "sound triggers: the chunk ends %s", malformed ? "on a record that does not fit" :
                                                                  "inside an item");
        ok = false;
    }
    SK_LOG(LOG_INFORM, "sound triggers: %d groups, %d sets", GetTriggerSoundGroupCount(), GetTriggerSoundSetCount());
    return ok;
}

TriggerSoundGroup* FindTriggerSoundGroup(uint32_t id) {
    for (KtlList<TriggerSoundGroup>::Iterator it(Groups()); it.Get() != nullptr; it.Next())
        if (it.Get()->GetId() == id) return it.Get();
    return nullptr;
}

TriggerSoundSet* FindTriggerSoundSet(uint32_t id) {
    for (KtlList<TriggerSoundSet>::Iterator it(Sets()); it.Get() != nullptr; it.Next())
        if (it.Get()->id == id) return it.Get();
    return nullptr;
}

// Groups may share an id, so the walk goes on after a match, whereas FindTriggerSoundGroup stops
// at the first.
bool EnableTriggerSoundGroup(uint32_t id, bool on) {
    bool found = false;
    for (KtlList<TriggerSoundGroup>::Iterator it(Groups()); it.Get() != nullptr; it.Next()) {
        if (it.Get()->GetId() != id) continue;
        it.Get()->SetEnabled(on);
        found = true;
    }
    return found;
}

MemoryPool& GetTriggerSoundGroupPool() { return s_groupPool; }
MemoryPool& GetTriggerSoundSetPool() { return s_setPool; }

int GetTriggerSoundGroupCount() { return static_cast<int>(Groups().Count()); }
int GetTriggerSoundSetCount() { return static_cast<int>(Sets().Count()); }

void ClearTriggerSoundGroups() {
    while (TriggerSoundSet* s = Sets().IsEmpty() ? nullptr : Sets().FirstObject()) {
        Sets().Remove(&s->link);
        // Elements were built by placement new, so the destructor is called by hand before the
        // memory goes back to the pool.
        s->~TriggerSoundSet();
        s_setPool.Free(s);
    }
    while (TriggerSoundGroup* g = Groups().IsEmpty() ? nullptr : Groups().FirstObject()) {
        Groups().Remove(&g->GetLink());
        g->~TriggerSoundGroup();
        s_groupPool.Free(g);
    }
    s_groupPoolWarned = s_setPoolWarned = false;
}
