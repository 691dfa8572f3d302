// Stand-in for the client-view bracket, presentation marks, the session object and the quality display until those parts of the network subsystem are built.
#include "Source/net/NetHostServices.h"

#include "Source/ai/AIVehicleRegistry.h"
#include "Source/hud/MapModel.h"
#include "Source/net/NetCollisionServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Character.h"
#include "Source/objects/DoorRegistry.h"
#include "Source/objects/MissionTimers.h"
#include "Source/objects/PlayerView.h"
#include "Source/objects/SpawnManager.h"
#include "Source/objects/Team.h"
#include "base/ThreadScheduler.h"

bool NetHostGameStarted() { return true; }
bool NetLoadCompleted() { return true; }
bool NetStartWaitEnabled() { return false; }

// The modules with a client-view copy of their state: schedules, teams, spawn
// manager, characters, mission clock, player views, map markers and the AI vehicle registry.
void NetBeginClientView() {
    if (IsSingleWorldNet() || IsNetClientViewActive()) return;
    SelectClientViewThreadSchedules();
    SelectClientViewTeams();
    SelectClientViewSpawnManager();
    SelectClientViewCharacters();
    SelectClientViewMissionClock();
    SelectClientViewPlayerViews();
    UseClientMarkerTable();
    AIVehicleRegistry::UseClientViewList();
    UseClientDoorRegistry();
    SetNetClientViewActive(true);
}

void NetEndClientView() {
    if (!IsNetClientViewActive()) return;
    SelectMainThreadSchedules();
    SelectHostTeams();
    SelectHostSpawnManager();
    SelectHostCharacters();
    SelectHostMissionClock();
    SelectHostPlayerViews();
    UseHostMarkerTable();
    AIVehicleRegistry::UseHostList();
    UseHostDoorRegistry();
    SetNetClientViewActive(false);
}

void NetBeginPresent() {}
void NetEndPresent() {}

bool NetEndMayProceed() { return true; }
bool NetSessionEnded() { return false; }
bool HasNetSession() { return false; }
void CloseNetSession() {}

void NetResetReplication() {}
void NetClearLoadCounter() {}
void NetClearHeroFlags() {}
void NetCreateQualityDisplay() {}
void NetSetupQualityDisplay() {}
void NetFinishQualityDisplay() {}
void NetDestroyQualityDisplay() {}
void NetPrepareMissionLoad() {}
void NetResetSessionValue() {}
void ResetLeaderboard() {}
void ResetVoiceSlot(int) {}
void MarkVoiceModesDirty() {}
