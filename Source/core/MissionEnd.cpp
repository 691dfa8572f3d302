// Mission end: EndMission tears the session objects down when the mission
// state exits. The end sequence and the results update are stand-ins until
// the end display, the score log and the mission list are built: the results
// screen comes up as soon as the mission is over and, once it may close, the
// game returns to the shell.
#include "Graphics/scene/SceneLevelServices.h"
#include "Source/core/GameState.h"
#include "Source/core/LevelHooks.h"
#include "Source/core/Mission.h"
#include "Source/core/MissionSession.h"
#include "Source/core/StartupOptions.h"
#include "Source/gamesound/GameSoundLevelServices.h"
#include "Source/hud/HudLevelServices.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetHostServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/objects/Character.h"
#include "Source/objects/MissionRules.h"
#include "Source/objects/SpawnManager.h"
#include "Source/objects/Team.h"
#include "Source/script/EventManager.h"
#include "Source/script/LuaAllocator.h"
#include "Source/script/LuaRuntime.h"
#include "Source/script/ScriptArgs.h"
#include "Source/script/ScriptChunk.h"
#include "Source/script/ScriptLoadServices.h"
#include "Source/script/ScriptRegistration.h"
#include "Source/shell/PauseMenu.h"
#include "Source/world/WorldLevelServices.h"

// Stand-in end sequence: no end display yet, so it counts as finished at once.
void RunMissionEndSequence(bool, float) {
    if (!IsMissionOver()) return;
    if (IsNetworkGame() && !NetEndMayProceed()) return;
    if (!IsEndScreenShown() && (IsNetworkGame() || !PauseMenu::IsPlayerPaused(0))) {
        PauseMenu::SetPlayerPaused(0, false);
        SetEndScreenShown(true);
        StopAllSounds();
    }
}

// Stand-in results update: no mission list yet, so the results close to the shell.
void UpdateMissionEnd(float) {
    if (IsDemoMode()) return;
    SetEndScreenShown(false);
    if (!IsNetworkGame()) SaveAllCharacterAwards();
    if (HasNetSession()) CloseNetSession();
    GameState::SetState(GameState::kShellId);
}

void EndMission() {
    DestroyTeamAssistManager();
    ResetShellScriptState();
    ResumeGame();
    ClearMissionOver();
    NetResetSessionValue();
    ResetTerrain();
    ResumeGame();
    DestroySpawnManager();
    DestroyClientViewCharacters();
    DestroyTeams();
    DestroyClientViewTeams();
    NetResetReplication();
    DestroyPAManager();
    EventManager::Shutdown();
    StopHudEventQueue();
    DestroySpaceAssault();
    NetEndSession();
    if (IsShellMessagePending()) {
        SetNetGameActive(false);
        SetNetGamePending(false);
    }
}
