// The voice-over manager: bleeding and low-reinforcement lines, the ambient music by the sides' reinforcements,
// the team voice-overs of game events, and the script's voice-over switches.
#include "Source/gamesound/VoiceOverManager.h"

#include <cmath>

#include "Source/control/CameraServices.h"
#include "Source/core/MissionSession.h"
#include "Source/gamesound/GameSoundLevelServices.h"
#include "Source/gamesound/GameSoundServices.h"
#include "Source/gamesound/Music.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Character.h"
#include "Source/objects/Team.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "sound/StreamChannel.h"

namespace {

VoiceOverManager* s_manager = nullptr;
// The switches and the start count live outside the manager, so they keep their values when it is
// destroyed and made again.
bool s_commandPost = false;
bool s_heroMusic = true;
bool s_heroVoiceOver = true;
uint32_t s_musicStarts = 0;

bool ValidTeam(int t) { return t >= 0 && t < VoiceOverManager::kTeams; }

// Sides are 0 and 1 in this code but 1 and 2 for Team, so side 0 looks up team 1.
const Team* TeamOf(int t) { return Team::GetByIndex(t + 1); }
// A missing team counts as 0 reinforcements, which meets every threshold of 0 or more.
int32_t Reinforcements(int t) {
    const Team* team = TeamOf(t);
    return team ? team->GetReinforcements() : 0;
}
float BleedRate(int t) {
    const Team* team = TeamOf(t);
    return team ? team->GetBleedRate() : 0.0f;
}

// A manager that goes with a discarded level heap is not destroyed, so its pointer is only
// forgotten here.
void ForgetManagerIn(const void* begin, const void* end) {
    if (LiesInSpan(s_manager, begin, end)) s_manager = nullptr;
}

}  // namespace

VoiceOverManager::VoiceOverManager() {
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&ForgetManagerIn);
    (void)s_hooked;
    // Outside a network game the manager starts disabled, and Run does nothing until Enable is
    // called.
    enabled_ = IsNetworkGame();
    Start(0, 1);
}

VoiceOverManager::~VoiceOverManager() {
    if (s_manager == this) s_manager = nullptr;
}

void VoiceOverManager::SetBleedingLine(int listener, int team, const char* name, bool lineA) {
    if (!ValidTeam(listener) || !ValidTeam(team) || name == nullptr) return;
    (lineA ? bleedingA_ : bleedingB_)[listener][team].SetFromName(name);
}

// The threshold belongs to the team that runs low, not to the listener, so the last call for a
// team sets it for both listeners. A null name changes the threshold alone.
void VoiceOverManager::SetLowReinforcementsLine(int listener, int team, const char* name, int threshold) {
    if (!ValidTeam(listener) || !ValidTeam(team)) return;
    if (name) lowLines_[listener][team].SetFromName(name);
    lowThresholds_[team] = threshold;
}

void VoiceOverManager::SetAmbientMusic(int team, int threshold, const char* name, int level) {
    if (!ValidTeam(team) || level < 0 || level >= kLevels) return;
    cues_[team][level].threshold = threshold;
    cues_[team][level].music.Open(name);
}

void VoiceOverManager::SetBleedingRepeatTime(float seconds) {
    if (std::isfinite(seconds)) repeatInterval_ = seconds;
}

int VoiceOverManager::GetLowReinforcementsThreshold(int team) const {
    return ValidTeam(team) ? lowThresholds_[team] : 0;
}

int VoiceOverManager::GetLocalTeam() const {
    if (IsCameraAttractMode()) return 0;
    const Character* first = GetLocalPlayerCharacter(0);
    const int team = first ? first->GetTeamIndex() - 1 : 0;   // team 1 without a local player
    const Character* second = GetLocalPlayerCount() > 1 ? GetLocalPlayerCharacter(1) : nullptr;
    if (second && second->GetTeamIndex() - 1 != team) return attackingTeam_;
    // Can lie outside 0 and 1: a character of team 0 gives -1. Code that indexes with the result
    // must test ValidTeam first.
    return team;
}

// Each side takes its highest level whose threshold is at least its count, and the lower of the
// two wins. With thresholds 200, 100 and 50 for both sides, counts of 80 and 150 give levels 1 and
// 0, so the result is 0. A side above all its thresholds has no say: 80 and 250 give 1. If neither
// side matches, the level is 0.
int VoiceOverManager::GetMusicLevel() const {
    int level = -1;
    for (int t = 0; t < kTeams; ++t) {
        const int32_t count = Reinforcements(t);
        for (int l = kLevels - 1; l >= 0; --l)
            if (cues_[t][l].threshold >= count) {
                if (level < 0 || l < level) level = l;
                break;
            }
    }
    return level < 0 ? 0 : level;
}

GameMusic& VoiceOverManager::GetCurrentMusic() {
    // lastTeam_ is set by Run, so before its first full pass this picks side 0's track.
    const int team = ValidTeam(lastTeam_) ? lastTeam_ : 0;
    return cues_[team][GetMusicLevel()].music;
}

void VoiceOverManager::PlayBleedingLine(int team) {
    if (IsCameraAttractMode() || IsMissionOver()) return;
    const int d = GetLocalTeam();
    if (!ValidTeam(d)) return;
    // Line B needs both sides bleeding and the other side as the subject; news of the listener's
    // own side always uses line A.
    const SoundRef& line = team != d && bleeding_[d] ? bleedingB_[d][team] : bleedingA_[d][team];
    line.PlayUnplaced(true);
}

void VoiceOverManager::PlayLowReinforcementsLine(int team) {
    if (IsMissionOver()) return;
    const int d = GetLocalTeam();
    if (ValidTeam(d)) lowLines_[d][team].PlayUnplaced(true);
}

bool VoiceOverManager::Run(float dt) {
    if (IsMissionOver() || !enabled_) return true;
    // A NaN added to a timer would stay there and make each later comparison with the interval
    // false.
    if (!std::isfinite(dt)) dt = 0.0f;
    bool started[kTeams] = {}, repeat[kTeams] = {};
    // Both sides' states are settled before any line plays, because PlayBleedingLine reads the
    // listener's own bleeding_ flag. Otherwise the choice between lines A and B could rest on the
    // last update's state.
    for (int t = 0; t < kTeams; ++t) {
        if (BleedRate(t) > 0.0f) {
            bleedTimers_[t] += dt;
            if (!bleeding_[t]) {
                bleeding_[t] = true;
                // The time counts from this update, dropping the dt just added. The repeat needs
                // more than the interval: at 30 seconds and a dt of 0.5, the 60th update after
                // this one reaches 30.0 and stays quiet, the 61st repeats.
                bleedTimers_[t] = 0.0f;
                started[t] = true;
            } else if (bleedTimers_[t] > repeatInterval_) {
                bleedTimers_[t] = 0.0f;
                repeat[t] = true;
            }
        } else if (bleeding_[t]) {
            bleeding_[t] = false;
            bleedTimers_[t] = 0.0f;
        }
    }
    for (int t = 0; t < kTeams; ++t) {
        if (started[t] || (repeat[t] && t == GetLocalTeam())) PlayBleedingLine(t);
        // One flag serves both sides, so the second side to run low gets no line. If both reach
        // their thresholds in the same update, side 0 is announced.
        if (!lowDone_ && Reinforcements(t) <= lowThresholds_[t]) {
            PlayLowReinforcementsLine(t);
            lowDone_ = true;
        }
    }
    if (IsMissionOver()) return true;
    const int l = GetMusicLevel();
    const int d = GetLocalTeam();
    if (!ValidTeam(d)) return true;
    cues_[d][l].music.Play();
    if (d != lastTeam_ && ValidTeam(lastTeam_)) cues_[lastTeam_][l].music.Stop();
    if (l > 0) {
        cues_[0][l - 1].music.Stop();
        cues_[1][l - 1].music.Stop();
    }
    // Kept for the side-change test of the next update and for GetCurrentMusic.
    lastTeam_ = d;
    return true;
}

VoiceOverManager* GetVoiceOverManager() { return s_manager; }

void PlayTeamVoiceOver(uint32_t nameHash, uint32_t teamMask) {
    const Character* first = GetLocalPlayerCharacter(0);
    if (first == nullptr || nameHash == 0) return;
    const int32_t team = first->GetTeamIndex();
    // The mask is indexed by the team's own number, so team 2 needs bit 0x4. The range test keeps
    // the shift defined.
    if (team < 0 || team >= 32 || !(teamMask & (1u << team))) return;
    SoundRef line;
    line.Resolve(nameHash);
    line.PlayUnplaced(true);
}

void CreateVoiceOverManager() {
    // A second call replaces the old manager instead of leaking it.
    DestroyVoiceOverManager();
    s_manager = new VoiceOverManager;
}

void DestroyVoiceOverManager() {
    VoiceOverManager* m = s_manager;
    // Cleared before the stop and delete, so the global calls already find no manager during the
    // teardown.
    s_manager = nullptr;
    if (m) m->Stop();
    delete m;
}

void EnableVoiceOverManager() {
    if (s_manager) s_manager->Enable();
}

void StartVoiceOverMusic() {
    if (s_manager == nullptr) return;
    // Counts requests made while a manager exists, whether or not the cue turns out to have a
    // stream.
    ++s_musicStarts;
    GameMusic& cue = s_manager->GetCurrentMusic();
    cue.Play();
    // No music is stepped once the mission is over: the cue's stream starts on its channel itself.
    const Music* track = cue.GetMusic();
    if (Snd::StreamDefinition* d = track ? track->stream.GetStreamDefinition() : nullptr)
        Snd::StartStreamDefinition(d, nullptr, false);
}
uint32_t GetVoiceOverMusicStarts() { return s_musicStarts; }

void SetVoiceOverSwitches(bool commandPost, bool heroMusic, bool heroVoiceOver) {
    s_commandPost = commandPost;
    s_heroMusic = heroMusic;
    s_heroVoiceOver = heroVoiceOver;
}
void SetCommandPostVoiceOver(bool on) { s_commandPost = on; }
void SetHeroMusicSwitch(bool on) { s_heroMusic = on; }
void SetHeroVoiceOverSwitch(bool on) { s_heroVoiceOver = on; }
bool IsHeroMusicEnabled() { return s_heroMusic; }
bool IsHeroVoiceOverEnabled() { return s_heroVoiceOver; }
bool HasVoiceOverManager() { return s_manager != nullptr; }
bool IsVoiceOverManagerActive() { return s_manager != nullptr && s_manager->IsEnabled(); }
bool IsCommandPostVoiceOverEnabled() { return s_commandPost; }
int32_t GetVoiceOverTeam() { return s_manager ? s_manager->GetLocalTeam() + 1 : 1; }
