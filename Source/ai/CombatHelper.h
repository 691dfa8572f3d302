// CombatHelper: the fighting behaviour the combat-capable agents embed. It
// reacts to the unit's messages (blasts, incoming fire, enemies reported,
// calls for help), faces a threat, looks round, investigates, evades, and,
// with a target, chooses an attack pattern for the pair of kinds and runs it
// in its embedded AttackPatterns. It acts only through the unit's control
// state and the agent's target record.
//
//   helper.Start(command);               // the agent's EnterState
//   helper.Step(dt, false);              // each think; IsFinished() ends the agent
//   int answer = helper.HandleMessage(m);   // 1 taken, -1 refused, 0 unknown
//   EstimateWeaponDamage(unit, weapon, target, &damage, &shieldDamage);   // a shot's worth
//
// Entering the attack state it logs (INFORM) "ai attack: character C ->
// character D, X m, weapon I name, pattern P". Main thread only.
#pragma once

#include <cstdint>

#include "Source/ai/AttackPatterns.h"
#include "Source/ai/HelperFsm.h"
#include "base/KtlHandleRef.h"
#include "platform/d3d9/D3DXMath.h"

class Controllable;
class GameObject;
class UnitAgent;
class Weapon;
struct UnitCommand;
struct UnitMessage;

// The weapon evaluation's two estimates for one weapon of the unit against
// the target: one shot's expected damage for the target's damage category
// and its shield damage (GetShotDamage of the weapon's ordnance class, the
// charge levels averaged by the unit's difficulty). False, both 0, without
// unit, weapon, target or ordnance class (melee and remote weapons).
bool EstimateWeaponDamage(Controllable* unit, const Weapon* weapon, GameObject* target, float* damage,
                          float* shieldDamage);

// The attack pattern for the unit against the target (0: none) and the
// value that goes with it, from the pair of kinds and ChooseWeapon (which
// switches the unit's weapon with considerFiring).
bool ChooseAttackPattern(Controllable* unit, GameObject* target, int32_t* pattern, float* value, bool* weaponFound,
                         bool considerFiring, bool allowFar);

// Rule A's weighted pick: patterns 2 to 5 weighted by the difficulty setting
// (1 to 3), 4 only with a clearance above 10 m and 5 above 5 m, the draw the
// random number modulo the weights taking part; a 2 outside the ideal band
// becomes 3; kind code 2 takes 2 in band, else none.
int32_t PickWeightedPattern(int32_t difficulty, float clearance, int32_t random, int32_t kindCode, bool inBand,
                            bool inIdealBand);

class CombatHelper : public HelperFsm {
public:
    enum State : int32_t { kFace = 2, kLookAround = 3, kInvestigate = 4, kAttack = 5, kEvade = 6, kFallen = 7 };
    static constexpr float kThinkFactor = 0.3f;

    explicit CombatHelper(UnitAgent* owner) : owner_(owner), patterns_(owner) {}

    void Start(const UnitCommand& command);
    // An empty command first becomes a combat command of mode 1 (no target), then Start.
    void StartOrDefault(UnitCommand& command);
    void Stop() { ExitState(); }
    void Finish() override;
    int HandleMessage(UnitMessage& message);
    float GetThinkFactor() const { return kThinkFactor; }

    void EnterState() override;
    void ExitState() override;
    void UpdateState(float dt) override;

    int32_t GetPattern() const { return pattern_; }
    const Vector3& GetGoalPoint() const { return goal_; }
    float GetLookAngle() const { return lookAngle_; }
    int32_t GetLookCount() const { return lookCount_; }
    AttackPatterns& GetPatterns() { return patterns_; }
    GameObject* GetSecondary();
    int32_t GetFallenWeapon() const { return fallenWeapon_; }
    bool IsGuardOn() const { return guard_; }
    float GetNextGuardToggle() const { return nextGuardToggle_; }

private:
    void NextLookPoint();
    bool Faces(const Vector3& point) const;
    // The target record's fire requests.
    void UpdateFire();
    // A melee weapon's guard, flipped on its timer; the weapon's guard bit follows it.
    void UpdateGuard(float now);
    // State 5: a fallen enemy soldier close by to walk to (state 7); true when it takes over.
    bool CheckFallenEnemy();

    UnitAgent* owner_;
    AttackPatterns patterns_;
    int32_t pattern_ = 0;
    KtlHandleRef<GameObject> secondary_;
    float entryTime_ = 0.0f;
    Vector3 goal_{0.0f, 0.0f, 0.0f};
    bool timerArmed_ = false;
    float timerEnd_ = 0.0f;
    float lookAngle_ = 0.0f;
    int32_t lookCount_ = 0;
    float nextLean_ = 0.0f;
    Vector3 danger_{0.0f, 0.0f, 0.0f};
    float evadeEnd_ = 0.0f;
    uint8_t evadeStyle_ = 1;
    uint8_t fallenWeapon_ = 0;
    bool guard_ = false;
    float nextGuardToggle_ = 0.0f;
};
