/*
 * Follows slot, spectated slot, character and team in turn; a negative slot or a missing character
 * or team on the way ends in team 1.
 */
#include "Source/posts/ViewerTeam.h"

#include "Source/net/NetPlayerServices.h"
#include "Source/objects/Character.h"
#include "Source/objects/Team.h"

const Team* GetViewerTeam(int viewerSlot) {
    int slot = viewerSlot;
    const int spectated = slot >= 0 ? GetSpectatedSlot(slot) : -1;
    if (spectated >= 0) slot = spectated;
    const Character* viewer = slot >= 0 ? Character::GetActive(slot) : nullptr;
    const Team* team = viewer != nullptr ? Team::GetByIndex(viewer->GetTeamIndex()) : nullptr;
    return team != nullptr ? team : Team::GetByIndex(1);
}
