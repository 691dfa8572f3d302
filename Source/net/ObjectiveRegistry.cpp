// The objective list registries of the host and the client world (NetObjectiveServices.h).
#include "Source/net/NetObjectiveServices.h"

#include <initializer_list>

#include "Source/hud/ObjectiveDisplayServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionServices.h"
#include "base/Log.h"
#include "base/MemHeap.h"

namespace {

constexpr int kKnownObjectives = 32;

// Owns the lists in the first count entries, which stay packed; beside them it remembers up to 32
// objectives and their last state, even while no list is registered.
struct Registry {
    NetObjectiveList* lists[kObjectiveRegistryCapacity] = {};
    int count = 0;
    uint32_t keys[kKnownObjectives] = {};
    int32_t states[kKnownObjectives] = {};
    int known = 0;
};

Registry s_host;
Registry s_client;
Registry* s_current = &s_host;

// Closes the gap so the order is kept: removing index 1 from A, B, C leaves A, C and a null. The
// list itself is not deleted, and index must be below count.
void Remove(Registry& r, int index) {
    for (int i = index; i + 1 < r.count; ++i) r.lists[i] = r.lists[i + 1];
    r.lists[--r.count] = nullptr;
}

// The objective's entry among the known ones (a new one while there is room; null when full).
int32_t* KnownState(Registry& r, uint32_t key) {
    for (int i = 0; i < r.known; ++i)
        if (r.keys[i] == key) return &r.states[i];
    if (r.known >= kKnownObjectives) return nullptr;
    r.keys[r.known] = key;
    r.states[r.known] = 0;
    return &r.states[r.known++];
}

// Takes each list out before deleting it, so the registry never points at a destroyed list.
void Clear(Registry& r) {
    r.known = 0;
    while (r.count > 0) {
        NetObjectiveList* list = r.lists[r.count - 1];
        Remove(r, r.count - 1);
        delete list;
    }
}

// Lists made in a level's heaps go with them (their memory is gone, nothing is deleted).
void DropListsIn(const void* begin, const void* end) {
    // Each registry is walked from its end because Remove shifts later entries down; going forward
    // would skip the one after each removal.
    for (Registry* r : {&s_host, &s_client})
        for (int i = r->count - 1; i >= 0; --i)
            if (LiesInSpan(r->lists[i], begin, end)) Remove(*r, i);
}

}  // namespace

// A list refused here (null, already present, its id in use, no room) is not stored and stays with
// the caller; a stored one is deleted by Clear.
void RegisterObjectiveList(NetObjectiveList* list) {
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DropListsIn);
    (void)s_hooked;
    if (list == nullptr) return;
    Registry& r = *s_current;
    for (int i = 0; i < r.count; ++i)
        if (r.lists[i] == list || r.lists[i]->GetListId() == list->GetListId()) return;
    if (r.count >= kObjectiveRegistryCapacity) {
        SK_LOG(LOG_WARNING, "objective registry full: list %d not registered", list->GetListId());
        return;
    }
    r.lists[r.count++] = list;
}

void AddObjectiveToLists(uint32_t key, uint32_t target, int32_t team) {
    Registry& r = *s_current;
    // Called for its side effect: a new key is entered with state 0, a known one keeps its state.
    KnownState(r, key);
    for (int i = 0; i < r.count; ++i) r.lists[i]->AddObjective(key, target, team);
}

void SetObjectiveStateOnLists(uint32_t key, int32_t state) {
    Registry& r = *s_current;
    for (int i = 0; i < r.count; ++i) {
        NetObjectiveList* list = r.lists[i];
        // Only an objective the list has, and not yet active, tells its player of the change.
        const int32_t was = list->GetObjectiveState(key);
        // Tested before SetObjectiveState below changes the state: 1 to 2 queues the events, while
        // 0 to 2 and 2 to 2 do not.
        if (state == 2 && was != 0 && was != 2) QueueObjectiveActivatedEvents(list->GetListId());
        list->SetObjectiveState(key, state);
    }
    // With 32 other keys known, a new key's state is not remembered, though the lists above were
    // told of it.
    if (int32_t* known = KnownState(r, key)) *known = state;
    if (IsNetworkGame() && !IsMultiplayerClient() && s_current == &s_host) SendObjectiveStateEvent(key, state, ~0ull);
}

bool GetKnownObjective(int index, uint32_t* key, int32_t* state) {
    const Registry& r = *s_current;
    if (index < 0 || index >= r.known) return false;
    *key = r.keys[index];
    *state = r.states[index];
    return true;
}

uint32_t GetRegisteredObjectiveTarget() { return s_current->count > 0 ? s_current->lists[0]->GetActiveTarget() : 0; }
NetObjectiveList* GetFirstObjectiveList() { return s_current->count > 0 ? s_current->lists[0] : nullptr; }
int GetObjectiveListCount() { return s_current->count; }

void ResetObjectiveLists() {
    ClearObjectiveLists();
    s_current = &s_host;
}

void ClearObjectiveLists() {
    Clear(s_host);
    Clear(s_client);
}

void ClearClientObjectiveList() {
    // While IsSingleWorldNet() holds, the select calls below change nothing either, so both worlds
    // use whichever registry is current.
    if (!IsSingleWorldNet()) Clear(s_client);
}

void SelectClientObjectiveList() {
    if (!IsSingleWorldNet()) s_current = &s_client;
}

void SelectHostObjectiveList() {
    if (!IsSingleWorldNet()) s_current = &s_host;
}
