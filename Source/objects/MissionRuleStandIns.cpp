// Stand-in for the mission rules (teams, spawning, bonuses, timers, awards) until they are built: each hook
// does nothing, except the friendly-fire scale, which the damage rules compute, and the winner mask, which is kept.
#include "Source/objects/MissionRules.h"

#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/objects/DamageRules.h"
#include "Source/objects/DamageServices.h"

namespace {
uint32_t s_winnerMask = 0;
TeamActionAward s_teamAward;
}

void UpdateFriendlyFireScale() {
    DamageRules::UpdateFriendlyFireScale(IsNetworkGame(), GetProfileFriendlyDamagePercent(), IsSessionFriendlyFireOn());
}
void ResetScriptTimers() {}
void CreateSpaceAssault() {}
void DestroySpaceAssault() {}
void CreateBootDisplay() {}
void DestroyBootDisplay() {}
void CreateToolTipsDisplays() {}
void ResetTextPopup() {}
void CreateTeamAssistManager() {}
void DestroyTeamAssistManager() {}
void SaveAllCharacterAwards() {}
uint32_t GetWinnerMask() { return s_winnerMask; }
void SetWinnerMask(uint32_t mask) { s_winnerMask = mask; }

// Space assault is not built: the award is recorded, no team gains points.
void AddTeamActionPoints(int32_t team, int32_t code) {
    s_teamAward.team = team;
    s_teamAward.code = code;
    ++s_teamAward.count;
}
TeamActionAward GetLastTeamActionAward() { return s_teamAward; }
void ResetTeamActionAwards() { s_teamAward = TeamActionAward(); }
