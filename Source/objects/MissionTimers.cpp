/*
 * Finds timers by name hash through an index that leads to a slot in a fixed pointer array.
 * CreateTimer constructs a timer in pool memory, and the timer's constructor and destructor enter
 * and remove it here. The mission clock exists twice, and its functions work on whichever copy
 * s_clock selects. When level heaps are discarded, a hook forgets the timers inside them without
 * running their destructors.
 */
#include "Source/objects/MissionTimers.h"

#include <initializer_list>
#include <new>

#include "Source/hud/HudGameEventServices.h"
#include "Source/net/NetHostServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/Timer.h"
#include "base/IdTable.h"
#include "base/MemHeap.h"
#include "base/MemoryPool.h"
#include "base/NameHash.h"

namespace {

constexpr uint32_t kTableEntries = 64;

MemoryPool s_timerPool("Timer", sizeof(Timer));

// Name hash to table slot + 1 (a 32-bit value; 0 is none).
uint32_t s_index[2 * kTableEntries];
Timer* s_timers[kTableEntries];
uint32_t s_count = 0;

struct MissionClock {
    Timer* timer = nullptr;
    int32_t kind = 0;
    int32_t team = 0;
};
MissionClock s_hostClock;
MissionClock s_clientClock;
MissionClock* s_clock = &s_hostClock;

// Timers in the discarded heaps went with them: the table, the mission clocks
// and the HUD forget them without destroying them (that would write into the
// discarded span); the index is rebuilt from the timers that remain.
void DropTimersIn(const void* begin, const void* end) {
    IdTableClear(s_index, kTableEntries);
    s_count = 0;
    for (uint32_t i = 0; i < kTableEntries; ++i) {
        if (s_timers[i] == nullptr) continue;
        if (LiesInSpan(s_timers[i], begin, end)) {
            s_timers[i] = nullptr;
            continue;
        }
        // The name hash is read from the timer itself, so only timers outside the span get this
        // far; they keep their slots.
        IdTableInsert(s_index, 2 * kTableEntries, s_timers[i]->GetNameHash(), i + 1);
        ++s_count;
    }
    // Both copies are checked, not just the selected one, since either may name a discarded timer.
    for (MissionClock* clock : {&s_hostClock, &s_clientClock})
        if (LiesInSpan(clock->timer, begin, end)) *clock = MissionClock();
    if (LiesInSpan(GetHudTimer(), begin, end)) SetHudTimer(nullptr);
}

void HookLevelDiscard() {
    // The static initializer runs once, so repeated registrations add a single hook.
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DropTimersIn);
    (void)s_hooked;
}

int32_t SlotOf(const void* timer) {
    if (timer == nullptr) return -1;
    // Only addresses are compared, so a stale pointer may be passed in.
    for (uint32_t i = 0; i < kTableEntries; ++i)
        if (s_timers[i] == timer) return static_cast<int32_t>(i);
    return -1;
}

}  // namespace

MemoryPool* GetTimerPool() { return &s_timerPool; }

Timer* FindTimerByHash(uint32_t nameHash) {
    const uint32_t slot = IdTableFind(s_index, 2 * kTableEntries, nameHash);
    return slot != 0 ? s_timers[slot - 1] : nullptr;
}

Timer* FindTimer(const char* name) { return name != nullptr ? FindTimerByHash(HashName(name)) : nullptr; }

bool IsRegisteredTimer(const void* timer) { return SlotOf(timer) >= 0; }

uint32_t GetTimerCount() { return s_count; }

bool RegisterTimer(Timer* timer) {
    if (timer == nullptr || timer->GetNameHash() == 0 || FindTimerByHash(timer->GetNameHash()) != nullptr) return false;
    if (s_count >= kMaxTimers) return false;
    HookLevelDiscard();
    for (uint32_t i = 0; i < kTableEntries; ++i) {
        if (s_timers[i] != nullptr) continue;
        // The index goes first: if it refuses, the slot and the count are still untouched.
        if (!IdTableInsert(s_index, 2 * kTableEntries, timer->GetNameHash(), i + 1)) return false;
        s_timers[i] = timer;
        ++s_count;
        return true;
    }
    return false;
}

void UnregisterTimer(Timer* timer) {
    const int32_t slot = SlotOf(timer);
    // A timer refused for a duplicate name is not in the table and stops here, so it cannot remove
    // the other timer's index entry.
    if (slot < 0) return;
    IdTableRemove(s_index, 2 * kTableEntries, timer->GetNameHash());
    s_timers[slot] = nullptr;
    --s_count;
}

void ClearTimerTable() {
    // The timers go with the table, so no handle of theirs stays live.
    Timer* timers[kTableEntries];
    // The loop below works from a copy, because a timer's destructor unregisters it and so changes
    // s_timers.
    for (uint32_t i = 0; i < kTableEntries; ++i) timers[i] = s_timers[i];
    for (Timer* t : timers) {
        if (t == nullptr) continue;
        t->~Timer();
        s_timerPool.Free(t);
    }
    IdTableClear(s_index, kTableEntries);
    for (Timer*& t : s_timers) t = nullptr;
    s_count = 0;
}

Timer* CreateTimer(const char* name) {
    if (name == nullptr || HashName(name) == 0) return nullptr;
    if (Timer* existing = FindTimer(name)) return existing;
    uint32_t capacity = s_timerPool.GetCapacity();
    // A capacity of 20 stays 20; 0 or 100 becomes 63.
    if (capacity == 0 || capacity > kMaxTimers) capacity = kMaxTimers;
    // Checked before allocating, so that the new timer's registration finds room.
    if (s_timerPool.GetInUse() >= capacity || s_count >= kMaxTimers) return nullptr;
    void* memory = s_timerPool.Allocate();
    if (memory == nullptr) return nullptr;
    return new (memory) Timer(name);
}

void ResetMissionClock() { *s_clock = MissionClock(); }

void SetMissionClock(Timer* timer, int32_t kind, int32_t team) {
    s_clock->timer = timer;
    s_clock->kind = kind;
    s_clock->team = team;
    // Setting a timer ends here; only clearing the clock goes on to switch off both HUD timers.
    if (timer != nullptr) return;
    // A host without a local player, or with a client-view world of its own, shows no clock.
    if (IsNetworkGame() && !IsMultiplayerClient() && (GetLocalPlayerCount() <= 0 || !IsSingleWorldNet())) return;
    FireHudEvent("defeattimer.disable", 1.0f);
    FireHudEvent("victorytimer.disable", 1.0f);
}

Timer* GetMissionClockTimer() { return s_clock->timer; }
int32_t GetMissionClockKind() { return s_clock->kind; }
int32_t GetMissionClockTeam() { return s_clock->team; }

int32_t GetMissionClockKindForTeam(int32_t team) {
    if (s_clock->team < 1) return s_clock->kind;
    // Kind 1 for team 1, seen by a team whose relation is -1, gives 1 * -1 = -1; kind 0 stays 0
    // for every team.
    return s_clock->kind * GameObject::GetTeamRelationRow(team, s_clock->team);
}

void SelectClientViewMissionClock() {
    // Only the pointer moves, so each copy keeps its contents; in a single world the selection
    // stays as it is.
    if (!IsSingleWorldNet()) s_clock = &s_clientClock;
}

void SelectHostMissionClock() {
    if (!IsSingleWorldNet()) s_clock = &s_hostClock;
}
