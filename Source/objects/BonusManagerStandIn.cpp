// Stand-in for the bonus manager's per-frame task until the bonuses that act by themselves are built (healing,
// command-post turrets, the leader's hero, the garrison, announcements): starting and stopping it schedule nothing.
#include "Source/objects/MissionRules.h"

void StartBonusManager() {}
void StopBonusManager() {}
