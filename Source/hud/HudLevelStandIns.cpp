// Stand-in for the level-scoped hooks of the HUD until that subsystem is built: each hook does nothing.
#include "Source/hud/HudLevelServices.h"

#include "Source/hud/TargetTracker.h"
#include "Source/hud/ObjectiveDisplayServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"


namespace {
int s_hintState[2] = {-1, -1};
}
bool HasSoldierHintObject(int view) { return view == 0 || view == 1; }
void SetSoldierHintsEnabled(int view, bool on) {
    if (view == 0 || view == 1) s_hintState[view] = on && !IsNetworkGame() ? 1 : 0;
}
int GetSoldierHintsState(int view) { return view == 0 || view == 1 ? s_hintState[view] : -1; }
void ResetSoldierHints() { s_hintState[0] = s_hintState[1] = -1; }
