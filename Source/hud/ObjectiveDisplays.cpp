// The objective faces over the HUD's objective lists: the mission script's
// calls (ObjectiveDisplayServices.h) reach every list through the objective
// registry (each call logged at INFORM level), and readers see the first
// local player's list (ObjectiveList.h).
#include "Source/hud/HudObjectiveList.h"
#include "Source/hud/ObjectiveDisplayServices.h"
#include "Source/hud/ObjectiveList.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/net/NetObjectiveServices.h"
#include "base/Log.h"

// The script's pop-up key is the objective's target: the pop-up the
// objective details open.
void AddObjectiveToDisplays(uint32_t textHash, uint32_t popupHash, int32_t team) {
    SK_LOG(LOG_INFORM, "objective %08x added for team %d (pop-up %08x)", textHash, team, popupHash);
    AddObjectiveToLists(textHash, popupHash, team);
}

void SetObjectiveStateOnDisplays(uint32_t textHash, int32_t state) {
    SK_LOG(LOG_INFORM, "objective %08x state %d", textHash, state);
    SetObjectiveStateOnLists(textHash, state);
}

int32_t GetObjectiveStateOnDisplay(int display, uint32_t textHash) {
    const HUD::ObjectiveList* list = HUD::ObjectiveList::FindForPlayer(display);
    return list != nullptr ? list->GetObjectiveState(textHash) : 0;
}

int GetObjectiveCountOnDisplay(int display) {
    const HUD::ObjectiveList* list = HUD::ObjectiveList::FindForPlayer(display);
    return list != nullptr ? list->GetObjectiveCount() : 0;
}

uint32_t GetActiveObjectivePopupKey() {
    HUD::ObjectiveList* list = HUD::ObjectiveList::FindForPlayer(0);
    if (list == nullptr) return 0;
    for (list->BeginIteration(); const HUD::ObjectiveList::Objective* o = list->GetCurrent(); list->Advance())
        if (o->state == HUD::ObjectiveList::kActive) return o->target != 0 ? o->target : o->key;
    return 0;
}

uint32_t GetActiveObjectiveTarget() { return GetRegisteredObjectiveTarget(); }

void ResetObjectiveDisplays() {
    for (int p = 0; p < kObjectiveDisplays; ++p)
        if (HUD::ObjectiveList* list = HUD::ObjectiveList::FindForPlayer(p)) list->RemoveAllObjectives();
    ResetTextPopupState();
}

int ObjectiveList::Count() {
    const HUD::ObjectiveList* list = HUD::ObjectiveList::FindForPlayer(0);
    return list != nullptr ? list->GetObjectiveCount() : 0;
}

const Objective* ObjectiveList::Get(int index) {
    static Objective s_seen;
    HUD::ObjectiveList* list = HUD::ObjectiveList::FindForPlayer(0);
    if (list == nullptr || index < 0) return nullptr;
    int i = 0;
    for (list->BeginIteration(); const HUD::ObjectiveList::Objective* o = list->GetCurrent(); list->Advance(), ++i) {
        if (i != index) continue;
        s_seen = {o->state, o->team, o->text.GetText()};
        return &s_seen;
    }
    return nullptr;
}
