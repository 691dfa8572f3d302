// Mission end: the end sequence of the game update (end display, score log,
// results screen), the results screen's frame until the players leave (then
// the mission list's next mission or the shell), and EndMission, which tears
// the session objects down when the mission state exits.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "Graphics/scene/RenderFrame.h"
#include "Graphics/scene/RenderViews.h"
#include "Graphics/scene/SceneLevelServices.h"
#include "Source/ai/AIDifficulty.h"
#include "Source/control/CameraManager.h"
#include "Source/control/OvInputManager.h"
#include "Source/core/DedicatedDisplay.h"
#include "Source/core/GameState.h"
#include "Source/core/LevelHooks.h"
#include "Source/core/Mission.h"
#include "Source/core/MissionListServices.h"
#include "Source/core/PrintableTextLocal.h"
#include "Source/core/MissionSession.h"
#include "Source/core/MissionSessionLocal.h"
#include "Source/core/StartupOptions.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/gamesound/GameSoundLevelServices.h"
#include "Source/hud/EndDisplay.h"
#include "Source/hud/HudLevelServices.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/net/NetControllerServices.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetHostServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/net/NetTickLoop.h"
#include "Source/objects/Character.h"
#include "Source/objects/CharacterStats.h"
#include "Source/objects/EndOfGameStatistics.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/MissionRules.h"
#include "Source/objects/SpawnManager.h"
#include "Source/objects/Team.h"
#include "Source/script/EventManager.h"
#include "Source/script/MissionRuleFunctions.h"
#include "Source/shell/GuiManager.h"
#include "Source/shell/PauseMenu.h"
#include "Source/shell/ShellLevelServices.h"
#include "Source/soldier/SoldierDraw.h"
#include "Source/world/WorldLevelServices.h"
#include "base/Log.h"

namespace {

constexpr const char* kScoreLogName = "finalscore.log";
// Counts the newline and the terminator too, which leaves at most 511 characters of line.
constexpr size_t kScoreLineCapacity = 512;
constexpr float kServerDelay = 5.0f;

WallClockFn s_clock = nullptr;
char s_scoreLogPath[256] = {};
// This mission's line is in the log (or could not be written): once per mission.
bool s_scoreLogged = false;
// The character statistics are in the log. Kept apart from s_scoreLogged because the sequence can
// wait several frames between the two steps.
bool s_resultsLogged = false;
// The mission clock when the mission was decided: the score line's length of the battle.
float s_decidedAt = -1.0f;

// Ids 0 to 4 index the table; anything else, such as the -1 AppendTeam passes for a missing team,
// gives "---".
const char* SideTag(int32_t side) {
    static const char* const kTags[] = {"Neu", "Oru", "Ulm", "Arv", "TAV"};
    return side >= 0 && side < 5 ? kTags[side] : "---";
}

// Writes one team's fields at *length and moves *length on. snprintf returns the length the full
// text would have had, so the sum is held to size - 1, the terminator's place: with size 511,
// *length 500 and n 40 the result is 510, not 540.
void AppendTeam(char* out, size_t size, size_t* length, int32_t index) {
    const Team* team = Team::GetByIndex(index);
    // Bit n of the mask stands for team n: 0x2 marks team 1 as the winner, 0x4 team 2.
    const bool won = (GetWinnerMask() & (1u << index)) != 0;
    const bool local = IsLocalPlayersTeam(index);
    // -1 stands for unlimited reinforcements and 0 for a missing team.
    const int32_t reinforcements =
        team == nullptr ? 0 : (team->GetStartingReinforcements() == Team::kUnlimited ? -1 : team->GetReinforcements());
    const int n = std::snprintf(out + *length, size - *length, "\t%c=%s\t%du@%d%c\t%3dr\t%2dp", won ? 'W' : 'L',
                                SideTag(team != nullptr ? team->GetSideId() : -1),
                                team != nullptr ? team->GetMemberCount() : 0, GetTeamAISkill(local), local ? 'P' : ' ',
                                reinforcements, team != nullptr ? team->GetPoints() : 0);
    if (n > 0) *length = std::min(*length + static_cast<size_t>(n), size - 1);
}

void WriteScoreLine() {
    char line[kScoreLineCapacity];
    const size_t length = FormatScoreLine(line, sizeof line);
    const char* path = s_scoreLogPath[0] != 0 ? s_scoreLogPath : kScoreLogName;
    // O_APPEND puts each write at the current end of the file, also when another process has added
    // lines since the open.
    const int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        SK_LOG(LOG_WARNING, "score log \"%s\" cannot be opened: %s", path, std::strerror(errno));
        return;
    }
    // One write: lines of several servers sharing the file never interleave.
    const ssize_t written = write(fd, line, length);
    // Only a negative result sets errno; a short write has no error code, so it gets its own text.
    if (written != static_cast<ssize_t>(length))
        SK_LOG(LOG_WARNING, "score log \"%s\": the line could not be written whole: %s", path,
               written < 0 ? std::strerror(errno) : "short write");
    close(fd);
}

// Writes one log line per character; empty slots and characters without statistics are skipped.
void LogCharacterStatistics() {
    for (int32_t i = 0; i < Character::GetCount(); ++i) {
        const Character* c = GetCharacter(i);
        const CharacterStats* s = c != nullptr ? c->GetStats() : nullptr;
        if (s == nullptr) continue;
        const auto* unitClass = static_cast<const EntityClass*>(s->GetFavouriteUnitClass());
        // The comparison is strict, so a tie reports the entry kept under false: counts of 3 and 3
        // give false, 4 and 3 give true.
        const bool hero = s->GetMostKilledCount(true) > s->GetMostKilledCount(false);
        const bool nemesisHero = s->GetNemesisCount(true) > s->GetNemesisCount(false);
        SK_LOG(LOG_INFORM,
               "statistics of character %d: team %d, %d kills, %d deaths, %d points, most killed %d (%d), "
               "nemesis %d (%d), favourite class %s (%d s)",
               i, c->GetTeamIndex(), s->GetKills(-1, 0) + s->GetKills(-1, 1), s->GetDeaths(-1, 0) + s->GetDeaths(-1, 1),
               s->GetPoints(true) + s->GetPoints(false), s->GetMostKilled(hero), s->GetMostKilledCount(hero),
               s->GetNemesis(nemesisHero), s->GetNemesisCount(nemesisHero),
               unitClass != nullptr && unitClass->GetNameText()[0] != 0 ? unitClass->GetNameText() : "none",
               static_cast<int>(s->GetFavouriteUnitClassTime()));
    }
}

// The results may not close yet: the world stands, the menus, cameras and
// network keep running and the frame is drawn without view 0's 3D scene.
void RunResultsFrame(float realDt) {
    const float simDt = GetSimDt();
    OvInputManager::UpdateControllers(simDt);
    NetClientStepTicks(1);
    NetClientSendUpdate();
    if (IsNetParticipant()) NetHostSend();
    NetBeginClientView();
    if (CameraManager* cameras = GetCameraManager()) cameras->Update(simDt);
    // The scene is off for this one RenderFrame call and on again right after, so later frames
    // draw the world as usual.
    SetViewSceneEnabled(0, false);
    RenderFrame();
    SetViewSceneEnabled(0, true);
    PauseMenu::UpdateAll(realDt);
    UpdateFlashyTextManager(realDt);
    UpdateSound();
    GuiManager::Instance().Update(realDt);
    ScreenTransition::Update(realDt);
    NetClientReceive();
    NetEndClientView();
    if (IsNetParticipant()) NetHostReceive();
}

}  // namespace

// Builds the line as date, time, mission and length, then team 1 and team 2. Both calls below get
// size - 1, which keeps the last byte free: a full 512-byte buffer ends with the text at 510, the
// newline at index 510 and the terminator at 511.
size_t FormatScoreLine(char* out, size_t size) {
    if (out == nullptr || size == 0) return 0;
    if (size > kScoreLineCapacity) size = kScoreLineCapacity;
    const std::time_t now = s_clock != nullptr ? static_cast<std::time_t>(s_clock()) : std::time(nullptr);
    std::tm local{};
    // These texts stay in the line when the time cannot be converted.
    char date[16] = "00/00/00", clock[16] = "00:00:00";
    if (localtime_r(&now, &local) != nullptr) {
        std::strftime(date, sizeof date, "%m/%d/%y", &local);
        std::strftime(clock, sizeof clock, "%H:%M:%S", &local);
    }
    char mission[64];
    CopyPrintable(mission, sizeof mission, GetMissionName());
    // The line is written only after the end display has finished, so the time noted at the
    // decision is used instead of the later clock. A negative s_decidedAt means none was noted.
    const float t = IsMissionOver() && s_decidedAt >= 0.0f ? s_decidedAt : GetMissionTime();
    // Converting a float outside the int32_t range is undefined, so such values, and NaN, which
    // fails both comparisons, become 0. The limit is the largest float below 2^31. A time of 754.9
    // gives 754.
    const int32_t seconds = t > 0.0f && t < 2147483520.0f ? static_cast<int32_t>(t) : 0;
    int n = std::snprintf(out, size - 1, "%s %s\t%s\t%4ds", date, clock, mission, seconds);
    size_t length = n > 0 ? std::min(static_cast<size_t>(n), size - 2) : 0;
    AppendTeam(out, size - 1, &length, 1);
    AppendTeam(out, size - 1, &length, 2);
    out[length++] = '\n';
    out[length] = 0;
    return length;
}

void SetScoreLogClock(WallClockFn clock) { s_clock = clock; }

// The text is copied, so the caller's buffer may go; it is cut at 255 characters. An empty stored
// path selects the default name.
void SetScoreLogPath(const char* path) {
    s_scoreLogPath[0] = 0;
    if (path != nullptr) std::snprintf(s_scoreLogPath, sizeof s_scoreLogPath, "%s", path);
}

// The end sequence: the last step of GameUpdate.
void RunMissionEndSequence(bool justEnded, float realDt) {
    // Runs every simulated frame and picks up where it left off: each return below means "not
    // yet", and the flags keep finished steps from running twice.
    EndDisplay* display = GetEndDisplay();
    const auto done = [display] { return display == nullptr || display->IsDoneAndBannersHidden(); };
    // justEnded holds for a single frame, so the decision time and the display's start are set
    // once.
    if (justEnded && display != nullptr && !display->IsEnded()) {
        s_scoreLogged = false;
        s_resultsLogged = false;
        s_decidedAt = GetMissionTime();
        SK_LOG(LOG_INFORM, "mission over: winner mask 0x%08X", GetWinnerMask());
        LogSoldierDrawStats();
        display->OnMissionOver(GetWinnerMask(), kServerDelay);
        CloseSpawnDisplay();
    }
    if (!IsMissionOver()) return;
    if (!done()) display->Run(realDt);
    // Asked again because Run may have finished the display in this very frame.
    if (!done()) return;
    // Skipped only in a network game on a machine that is not simulating as a client.
    if (!(IsNetworkGame() && !NetIsClientSimulating())) CloseScopeDisplay();
    if (g_startupOptions.finalScoreLog && !s_scoreLogged) WriteScoreLine();
    // Set even when the option is off or the write failed: there is one attempt per mission, not
    // one per frame.
    s_scoreLogged = true;
    if (IsDemoMode()) GameState::SetState(GameState::kShellId);
    if (IsNetworkGame() && !NetEndMayProceed()) return;
    // The end screen opens once. A local game holds it back while player 0 is paused; a network
    // game does not wait for that.
    if (!IsEndScreenShown() && (IsNetworkGame() || !PauseMenu::IsPlayerPaused(0))) {
        if (display != nullptr) display->Finish();
        PauseMenu::SetPlayerPaused(0, false);
        SetEndScreenShown(true);
        // Guarded by the end-screen flag, which is already set here, so the totals are added once.
        if (!IsNetworkGame()) AddCareerTotals();
        if (!s_resultsLogged) LogCharacterStatistics();
        s_resultsLogged = true;
        PauseMenu::UpdateInput();
        StopAllSounds();
        StartVoiceOverMusic();
    }
}

void UpdateMissionEnd(float realDt) {
    if (IsDemoMode()) return;
    // A headless run does not wait for the menus.
    if (!g_startupOptions.headless && !PauseMenu::AreAllDone()) {
        RunResultsFrame(realDt);
        return;
    }
    // Cleared before the state changes, since GameUpdate sends its frames here as long as it is
    // set.
    SetEndScreenShown(false);
    if (!IsNetworkGame()) SaveAllCharacterAwards();
    // The net session stays open for a next mission and is closed only on the way to the shell.
    if (MissionList::Advance()) {
        SK_LOG(LOG_INFORM, "next mission: %s", GetMissionName());
        GameState::SetState(GameState::kMissionId);
        return;
    }
    SK_LOG(LOG_INFORM, "no next mission: back to the shell");
    if (HasNetSession()) CloseNetSession();
    GameState::SetState(GameState::kShellId);
}

void ResetShellScriptState() {
    ResetShellMissionScriptState();
    ClearReinforcementMask();
}

// Tears down what StartMission created. The battle result is adjusted first, while the teams it
// compares still exist.
void EndMission() {
    DestroyTeamAssistManager();
    // With a side choice the result is told from the side the player chose.
    if (GetSideChoiceFlag() && GetLastBattleVictory() > 0) {
        const Team* team1 = Team::GetByIndex(1);
        const Team* team2 = Team::GetByIndex(2);
        // When team 1 has the higher side id the result is mirrored: with sides 2 and 1, a victory
        // of 1 becomes 2 and 2 becomes 1. Results of 0 or below, such as StartMission's -1, are
        // left alone.
        if (team1 != nullptr && team2 != nullptr && team1->GetSideId() > team2->GetSideId())
            SetLastBattleVictory(3 - GetLastBattleVictory());
    }
    ResetShellScriptState();
    ResumeGame();
    ClearMissionOver();
    NetResetSessionValue();
    // The dedicated title leaves view 0's screen, hidden and emptied.
    RemoveDedicatedTitle();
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
    // A pending message means the shell is to report something, so the net game is no longer
    // marked active or pending.
    if (IsShellMessagePending()) {
        SetNetGameActive(false);
        SetNetGamePending(false);
    }
    s_scoreLogged = false;
    s_resultsLogged = false;
    // Back to "no decision noted", so the next mission's line cannot pick up this time.
    s_decidedAt = -1.0f;
    g_missionSession.missionLoaded = false;   // the shell or the next load has no mission yet
}
