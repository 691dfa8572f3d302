// Stand-in for the HUD's objective displays and text pop-ups until they are built: each display keeps its objectives and their states, the hint pages are counted, and every request logs an INFORM line; nothing is drawn.
#include "Source/hud/ObjectiveDisplayServices.h"

#include "Source/hud/ElementMap.h"
#include "Source/hud/HudEventData.h"
#include "Source/hud/HudGameEventCatalogue.h"
#include "base/Log.h"

namespace {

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
int s_hints = 0;
TextPopupRecord s_popup;

ObjectiveEntry* Find(Display& d, uint32_t text) {
    for (int i = 0; i < d.count; ++i)
        if (d.objectives[i].text == text) return &d.objectives[i];
    return nullptr;
}

void QueueObjectivesUpdated(int player) {
    HUD::EventData updated;
    updated.SetInt(GetHudLocalPlayerEvent(player, kHudObjectivesUpdated), 1);
    if (updated.GetEvent() != nullptr) updated.FireDelayed(0.25f);
    HUD::EventData disable;
    disable.SetInt(GetHudLocalPlayerEvent(player, kHudObjectivesUpdatedDisable), 1);
    if (disable.GetEvent() != nullptr) disable.FireDelayed(6.0f);
}

}  // namespace

void AddObjectiveToDisplays(uint32_t textHash, uint32_t popupHash, int32_t team) {
    SK_LOG(LOG_INFORM, "objective %08x added for team %d (pop-up %08x)", textHash, team, popupHash);
    for (Display& d : s_displays) {
        if (d.count >= kObjectivesPerDisplay) continue;
        d.objectives[d.count++] = {textHash, popupHash, team, 1};
    }
}

void SetObjectiveStateOnDisplays(uint32_t textHash, int32_t state) {
    SK_LOG(LOG_INFORM, "objective %08x state %d", textHash, state);
    for (int player = 0; player < kObjectiveDisplays; ++player) {
        ObjectiveEntry* o = Find(s_displays[player], textHash);
        if (o == nullptr) continue;
        if (state == 2 && o->state != 2) {
            HUD::ElementMap* map = HUD::ElementMap::FindForPlayer(player);
            if (map != nullptr && !map->AreObjectivesShown()) QueueObjectivesUpdated(player);
        }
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

void AddMissionHint(uint32_t textHash) {
    if (s_hints >= kMaxMissionHints) return;
    ++s_hints;
    SK_LOG(LOG_INFORM, "mission hint %08x (page %d)", textHash, s_hints);
}

int GetMissionHintCount() { return s_hints; }

void ShowTextPopup(uint32_t textHash, int kind) {
    SK_LOG(LOG_INFORM, "text pop-up %08x kind %d", textHash, kind);
    s_popup.textHash = textHash;
    s_popup.kind = kind;
    ++s_popup.count;
}

const TextPopupRecord& GetTextPopupRecord() { return s_popup; }

void ResetObjectiveDisplays() {
    for (Display& d : s_displays) d = Display();
    s_hints = 0;
    s_popup = TextPopupRecord();
}
