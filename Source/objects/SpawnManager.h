// SpawnManager: how many characters each team has, their creation when the
// mission has finished loading, and the pacing of respawns: every team
// respawns in waves (a wave every spawn delay), one character after another
// (the spawn spacing). It also chooses spawn posts and limits the alive units
// of the minor teams by the posts their friends hold.
//
//   CreateSpawnManager();                        // mission start (a task, priority 0, group 1)
//   SpawnManager* m = SpawnManager::Get();
//   m->SetUnitCount(1, 3); m->SetSpawnDelay(1, 5.0f, 0.5f);
//   SpawnManager::Begin();                       // end of loading: the characters
//   DestroySpawnManager();                       // mission end: the characters go too
//
// Main thread only.
#pragma once

#include <cstdint>

#include "base/Thread.h"

class Character;
class CommandPost;

class SpawnManager : public Thread {
public:
    static constexpr int32_t kTeams = 8;
    static constexpr int32_t kMaxTotal = 600;

    SpawnManager();
    ~SpawnManager() override;

    // The current manager; null outside a mission.
    static SpawnManager* Get();
    // Creates the characters of the mission (the current manager's counts).
    static void Begin();

    bool Run(float dt) override;

    // Negative counts are 0; a team outside 0..7 is ignored.
    void SetUnitCount(int32_t team, int32_t count);
    int32_t GetUnitCount(int32_t team) const { return ValidTeam(team) ? unitCount_[team] : 0; }
    void SetSpawnDelay(int32_t team, float delay, float spacing);
    float GetSpawnDelay(int32_t team) const { return ValidTeam(team) ? spawnDelay_[team] : 0.0f; }
    float GetSpawnSpacing(int32_t team) const { return ValidTeam(team) ? spawnSpacing_[team] : 0.0f; }
    float GetWaveTimer(int32_t team) const { return ValidTeam(team) ? waveTimer_[team] : 0.0f; }
    int32_t GetWaveNumber(int32_t team) const { return ValidTeam(team) ? waveNumber_[team] : 0; }
    float GetSpacingTimer(int32_t team) const { return ValidTeam(team) ? spacingTimer_[team] : 0.0f; }
    void RestartSpacingTimer(int32_t team) {
        if (ValidTeam(team)) spacingTimer_[team] = spawnSpacing_[team];
    }
    int32_t GetSupportedLocalUnits() const { return supportedLocalUnits_; }
    int32_t GetCreatedCount(int32_t team) const { return ValidTeam(team) ? created_[team] : 0; }
    // The size of the character array (summed without overflow, at most 600).
    int32_t GetTotalCharacters() const;
    void AddPlayerCharacter(int32_t team, int32_t playerIndex);
    void SetHistorical(bool on) { historical_ = on; }
    bool IsHistorical() const { return historical_; }

    CommandPost* ChooseSpawnPost(CommandPost* requested, const Character* character) const;
    static CommandPost* ValidatePlayerSpawnPost(CommandPost* post, int32_t team);
    static CommandPost* PickRandomSpawnPost(int32_t team);

    // Rules the life cycle reads.
    static void SetNoBotSpawn(bool on);
    static bool IsNoBotSpawn();
    // The most bots a team keeps alive: the session's bot count ("bots").
    static int32_t GetMaxBotsPerTeam();
    static void SetMaxBotsPerTeam(int32_t n);
    static bool IsBotLimitOverridden();
    // The team of local player `local` outside network games: its record's
    // choice, or with the side-choice flag the first team of its chosen side;
    // team 1 without a record, a side team or a valid choice.
    static int32_t LocalPlayerTeam(int32_t local);

private:
    static bool ValidTeam(int32_t t) { return t >= 0 && t < kTeams; }
    void BeginCharacters();

    int32_t unitCount_[kTeams] = {};
    int32_t created_[kTeams] = {};
    int32_t supportedLocalUnits_ = 0;
    float spawnDelay_[kTeams] = {};
    float spawnSpacing_[kTeams] = {};
    float waveTimer_[kTeams] = {};
    int32_t waveNumber_[kTeams] = {};
    float spacingTimer_[kTeams] = {};
    bool historical_ = false;
};

void CreateSpawnManager();
void CreateClientViewSpawnManager();
void DestroySpawnManager();
void SelectClientViewSpawnManager();
void SelectHostSpawnManager();
// Gives the pool "EntitySoldier" the capacity of the character total.
void ResizeSoldierPool();
