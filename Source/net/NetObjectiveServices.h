// The objective list registry: every HUD objective list (one per local
// player) registers itself, and the mission code, the script interface and
// the network events reach all of them at once. There is one registry per
// world; the client view of a host with two worlds switches between them.
//
//   RegisterObjectiveList(list);                        // the list's construction
//   AddObjectiveToLists(HashName("level.tst1.obj1"), 0, 1);
//   SetObjectiveStateOnLists(HashName("level.tst1.obj1"), 2);   // 2 active, 3 complete
//
// The registry owns the lists: clearing it deletes them; lists that lie in a
// level's heaps leave it when those heaps go. Main thread only.
#pragma once

#include <cstdint>

// What the registry asks of an objective list.
class NetObjectiveList {
public:
    virtual ~NetObjectiveList() = default;
    // The list's id: its local player's number.
    virtual int32_t GetListId() const = 0;
    // Nothing when the list already has the objective.
    virtual void AddObjective(uint32_t key, uint32_t target, int32_t team) = 0;
    // 0 when the list has no such objective.
    virtual int32_t GetObjectiveState(uint32_t key) const = 0;
    virtual void SetObjectiveState(uint32_t key, int32_t state) = 0;
    // The target of the first active objective that has one, 0 when none.
    virtual uint32_t GetActiveTarget() const = 0;
};

constexpr int kObjectiveRegistryCapacity = 8;

// A list whose id the current registry holds is not added again (nor a 9th list).
void RegisterObjectiveList(NetObjectiveList* list);
void AddObjectiveToLists(uint32_t key, uint32_t target, int32_t team);
// Activating an objective that a list has, not yet active, queues that
// list's player's objective events (QueueObjectiveActivatedEvents); an
// unknown key queues nothing. The host of a network game sends the state to
// every player.
void SetObjectiveStateOnLists(uint32_t key, int32_t state);
// The objectives the current registry was told of, in order (at most 32), with their last
// state; false past the last. A joiner is sent each one's state.
bool GetKnownObjective(int index, uint32_t* key, int32_t* state);
// The first list's active target, 0 with an empty registry.
uint32_t GetRegisteredObjectiveTarget();
NetObjectiveList* GetFirstObjectiveList();
int GetObjectiveListCount();
// Both registries emptied (their lists deleted), the host's current: shell entry and mission start.
void ResetObjectiveLists();
// Both emptied: shell exit and mission end.
void ClearObjectiveLists();
// The client world's emptied unless one world is kept (network session start).
void ClearClientObjectiveList();
// The client view's switch; nothing while one world is kept.
void SelectClientObjectiveList();
void SelectHostObjectiveList();
