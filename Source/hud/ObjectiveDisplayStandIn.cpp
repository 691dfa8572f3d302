// Stand-in for the HUD's objective displays until they are built: each display keeps its objectives and their states, and every request logs an INFORM line; nothing is drawn.
#include "Source/hud/ObjectiveDisplayServices.h"

#include "Source/hud/PlayerHudServices.h"
#include "base/Log.h"

namespace {

// The text key identifies an entry. A pop-up key of 0 means it has none, and state 0 is never
// given by AddObjectiveToDisplays, which starts entries at 1.
struct ObjectiveEntry {
    uint32_t text = 0;
    uint32_t popup = 0;
    int32_t team = 0;
    int32_t state = 0;
};

struct Display {
    ObjectiveEntry objectives[kObjectivesPerDisplay];
    int count = 0;
};

Display s_displays[kObjectiveDisplays];

// Returns the first match, so if a key was added twice the later entry is never reached by its
// key.
ObjectiveEntry* Find(Display& d, uint32_t text) {
    for (int i = 0; i < d.count; ++i)
        if (d.objectives[i].text == text) return &d.objectives[i];
    return nullptr;
}

}  // namespace

void AddObjectiveToDisplays(uint32_t textHash, uint32_t popupHash, int32_t team) {
    SK_LOG(LOG_INFORM, "objective %08x added for team %d (pop-up %08x)", textHash, team, popupHash);
    for (Display& d : s_displays) {
        // A full display drops the 17th objective without a word, though the request has already
        // been logged.
        if (d.count >= kObjectivesPerDisplay) continue;
        d.objectives[d.count++] = {textHash, popupHash, team, 1};
    }
}

void SetObjectiveStateOnDisplays(uint32_t textHash, int32_t state) {
    SK_LOG(LOG_INFORM, "objective %08x state %d", textHash, state);
    for (int player = 0; player < kObjectiveDisplays; ++player) {
        ObjectiveEntry* o = Find(s_displays[player], textHash);
        if (o == nullptr) continue;
        // The events go out only on the change into state 2; setting 2 again queues nothing. The
        // test has to come before the new state is stored.
        if (state == 2 && o->state != 2) QueueObjectiveActivatedEvents(player);
        o->state = state;
    }
}

int32_t GetObjectiveStateOnDisplay(int display, uint32_t textHash) {
    if (display < 0 || display >= kObjectiveDisplays) return 0;
    const ObjectiveEntry* o = Find(s_displays[display], textHash);
    return o != nullptr ? o->state : 0;
}

int GetObjectiveCountOnDisplay(int display) {
    return display >= 0 && display < kObjectiveDisplays ? s_displays[display].count : 0;
}

// Looks in the order added. An active objective with pop-up key 0 answers with its text key
// instead.
uint32_t GetActiveObjectivePopupKey() {
    const Display& d = s_displays[0];
    for (int i = 0; i < d.count; ++i)
        if (d.objectives[i].state == 2) return d.objectives[i].popup != 0 ? d.objectives[i].popup : d.objectives[i].text;
    return 0;
}

void ResetObjectiveDisplays() {
    // Assigning a fresh Display clears the entries as well as the count.
    for (Display& d : s_displays) d = Display();
    ResetTextPopupState();
}
