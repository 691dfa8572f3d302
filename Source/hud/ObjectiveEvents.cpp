// The HUD events of an objective that becomes active for a local player whose map does not show the objectives.
#include "Source/hud/ObjectiveDisplayServices.h"

#include "Source/hud/ElementMap.h"
#include "Source/hud/HudEventData.h"
#include "Source/hud/HudGameEventCatalogue.h"
#include "Source/hud/PlayerHudServices.h"

void QueueObjectiveActivatedEvents(int player) {
    HUD::ElementMap* map = HUD::ElementMap::FindForPlayer(player);
    if (map == nullptr || map->AreObjectivesShown()) return;
    HUD::EventData updated;
    updated.SetInt(GetHudLocalPlayerEvent(player, kHudObjectivesUpdated), 1);
    if (updated.GetEvent() != nullptr) updated.FireDelayed(0.25f);
    HUD::EventData disable;
    disable.SetInt(GetHudLocalPlayerEvent(player, kHudObjectivesUpdatedDisable), 1);
    if (disable.GetEvent() != nullptr) disable.FireDelayed(6.0f);
}
