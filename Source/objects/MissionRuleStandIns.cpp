// Stand-in for the mission rules not yet built (the script timers' reset): it does nothing; the friendly-fire
// scale, which the damage rules compute, and the winner mask, which is kept, are real.
#include "Source/objects/MissionRules.h"

#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/objects/DamageRules.h"
#include "Source/objects/DamageServices.h"

namespace {
uint32_t s_winnerMask = 0;
}

void UpdateFriendlyFireScale() {
    DamageRules::UpdateFriendlyFireScale(IsNetworkGame(), GetProfileFriendlyDamagePercent(), IsSessionFriendlyFireOn());
}
void ResetScriptTimers() {}
uint32_t GetWinnerMask() { return s_winnerMask; }
void SetWinnerMask(uint32_t mask) { s_winnerMask = mask; }
