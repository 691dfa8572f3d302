// The AI difficulty: every unit's AI level (1 to 20, more unclamped) from the
// difficulty index, the mission's overrides (SetAIDifficulty), a running
// balance between the sides and the unit's agent; the named parameters
// (AIParam) that aiming, combat and flight read between their level-1 and
// level-20 values; the local player's team.
//
//   AIDifficulty::Setup();                               // SetupAI's first step
//   float f = AIDifficulty::GetFactor(unit, false);      // (level - 1) / 19
//   float d = AIParam::Get(AIParam::BlastWarnDelay, nullptr);
//
// Main thread only.
#pragma once

#include <cstdint>

class UnitController;

class AIDifficulty {
public:
    static constexpr int32_t kFriendly = 1;
    static constexpr int32_t kEnemy = 0;
    // Base levels by difficulty index 1..3.
    static constexpr int32_t kFriendlyBase[4] = {0, 6, 11, 11};
    static constexpr int32_t kEnemyBase[4] = {0, 4, 14, 17};

    // The index (the session's difficulty, 1..3), overrides cleared, balance allowed, the first event times.
    static void Setup();
    // Indices 1 to 3 store both values; other indices are ignored.
    static void SetOverride(int32_t friendlyValue, int32_t enemyValue, int32_t index);
    static void SetIndex(int32_t index);
    static int32_t GetIndex();
    // The level of a side (kFriendly or kEnemy): at least 1, with clampTo20 at most 20.
    static int32_t GetLevel(int32_t side, bool clampTo20);
    // A unit's level: its side's, plus its agent's kind-21 answer.
    static int32_t GetLevel(UnitController* unit, bool clampTo20);
    static float GetFactor(int32_t side, bool clampTo20);
    static float GetFactor(UnitController* unit, bool clampTo20);
    static float Lerp(int32_t side, bool clampTo20, float low, float high);
    static float Lerp(UnitController* unit, bool clampTo20, float low, float high);
    static float LerpCubic(UnitController* unit, float low, float high);
    // Every 16 frames: the balance offsets from the score of the local player's team against the other.
    static void UpdateBalance();
    // Space assault's simulated fights out of view (no flyer kind is built: nothing happens yet).
    static void RunSpaceAssaultEvents();
    static int32_t GetBalanceOffset(int32_t side);
    // The command-line switch "DisableAIAutoBalance" clears it (no balancing at all).
    static void SetBalanceEnabled(bool on);
    static bool IsBalanceEnabled();
    // Set by "EnableAIAutoBalance" / "DisableAIAutoBalance" of the mission script.
    static void SetBalanceAllowed(bool on);
    // The balance mode of the last update: 0 flag points, 1 space-assault points, 2 reinforcements, 3 none.
    static int32_t GetBalanceMode();
    // The balance of a score difference (mode thresholds and divisors), for tests and the update.
    static int32_t BalanceStep(int32_t difference, int32_t threshold, int32_t divisor);
    // Both override tables cleared, index 2, offsets 0.
    static void Reset();
};

// The named difficulty parameters (value at level 1, at level 20).
namespace AIParam {
enum Id : int32_t {
    BurstScale,
    BurstPauseSkill,
    PulseSkill,
    ChargeSkill,
    ChargeSkillClamped,
    ThreatValue,
    AimErrorDecay,
    AimErrorLimit,
    AimErrorGainA,
    AimErrorGainB,
    AimTurnRate,
    AimDamping,
    AimLagA,
    AimLagB,
    BlastWarnDelay,
    FlyerA,
    FlyerB,
    FlyerC,
    FlyerD,
    FlyerE,
    Count
};
// For a unit (null: the enemy side) where the parameter is read per unit; enemy-side parameters ignore it.
float Get(Id id, UnitController* unit);
// The side-flag parameters: 1 friendly, 0 enemy.
float GetForSide(Id id, int32_t side);
// The flyer range: the larger of two clamped enemy-side lerps.
float GetFlyerRange();
constexpr float kChargeLowerBound = 0.15f;
}  // namespace AIParam

// The first local player's character exists and the team is its team (with
// two local players, both); always false in a network game.
bool IsLocalPlayersTeam(int32_t team);
// The AI skill level of a team's bots: the friendly level for the local player's team, else the enemy level.
int32_t GetTeamAISkill(bool localPlayersTeam);
