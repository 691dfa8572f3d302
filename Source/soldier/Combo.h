// Melee combo data: a melee weapon's attack chain of named states (each
// playing one soldier animation), their transitions with conditions, attacks
// with damage samples, a movement block and deflection settings. Combos are
// read from "comb" level chunks (ReadComboChunk, SoldierChunkReaders.h),
// registered by name, resolved against a weapon owner's animation bank and
// queried by the running weapon. The records are bit-packed words; the
// accessors below decode them.
//
//   const Combo* c = FindCombo(HashName("tst_saber"));
//   const Combo* r = ResolveCombo(*c, weapon);          // durations, speeds and samples of the owner's bank
//   const Combo::State* s = r->GetState(0);
//   for (int i = 0; i < s->TransitionCount(); ++i) { const Combo::Transition* t = s->GetTransition(i); ... }
//   if (cond->PassesEnergy(energy) && cond->PassesStick(forward, strafe)) ...
//
// Records come from fixed pools (combos 32, states 100, transitions 85,
// conditions 70, attacks 120, damage samples 1200, deflect records 8); a
// record a pool cannot give is not made. Everything goes when the level's
// heaps go (ClearCombos). Main thread only.
#pragma once

#include <cstdint>

#include "Source/gamesound/SoundRef.h"
#include "Source/soldier/SoldierState.h"
#include "platform/d3d9/D3DXMath.h"

// What resolving asks of the melee weapon that runs a combo.
class ComboWeaponFace {
public:
    // The soldier animation bank (skeleton and weapon bank pair) of the weapon's owner.
    virtual int32_t GetOwnerAnimationBank() const = 0;
    // Damage point `index` of the weapon class: its bone (HashNameCrc name), blade base point and blade
    // vector in that bone's space, and its two sizes; false when the class has no such point.
    virtual bool GetDamagePoint(int32_t index, uint32_t* bone, Vector3* base, Vector3* vector, float* size1,
                                float* size2) const = 0;

protected:
    ~ComboWeaponFace() = default;
};

class Combo {
public:
    static constexpr uint8_t kNoAnimation = 255;
    static constexpr uint32_t kInitialState = 0xC301CF93u;
    static constexpr uint32_t kCatchState = 0x8718D358u;
    static constexpr uint32_t kDeadHeroState = 0xD7E2CE48u;
    static constexpr int32_t kMaxStates = 255;
    static constexpr int32_t kMaxTransitions = 63;
    static constexpr int32_t kMaxConditions = 63;
    static constexpr int32_t kMaxAttacks = 15;
    static constexpr int32_t kMaxSamples = 255;
    static constexpr int32_t kMaxDeflectEntries = 15;
    static constexpr uint16_t kUntilAnimationEnds = 1023;

    // Five words A-E; a condition holds when every test it has passes.
    struct Condition {
        uint32_t a = 1u << 31, b = 0, c = 0, d = 0, e = 0;

        bool HasBreakTime() const { return (a >> 9 & 1u) != 0; }
        float BreakTime() const { return (a & 0x1FFu) * 0.01f; }
        // Window ends in seconds, counted from the state's end when FromEnd.
        float WindowStart() const;
        bool WindowStartFromEnd() const { return (a >> 20 & 1u) != 0; }
        float WindowEnd() const;
        bool WindowEndFromEnd() const { return (a >> 31) != 0; }
        bool KeepTime() const { return (b >> 31) != 0; }
        // Button masks (bits 1-5: the button mask words' bits) and the event test.
        uint8_t EitherStateMask() const { return static_cast<uint8_t>(c >> 12 & 0x3Fu); }
        uint8_t FirstStateMask() const { return static_cast<uint8_t>(c >> 18 & 0x3Fu); }
        uint8_t Event() const { return static_cast<uint8_t>(c & 0xFu); }
        uint8_t Button() const { return static_cast<uint8_t>(c >> 4 & 0x7u); }
        uint8_t PostureMask() const { return static_cast<uint8_t>(b & 0xFFu); }

        // The owner's movement state (Fall counts as Jump, JetHover as JetJump) and its time there.
        bool PassesPosture(SoldierState state, float stateTime) const;
        // The owner's energy.
        bool PassesEnergy(float energy) const;
        // The forward and strafe control axes: magnitude and direction (0 forward, 90 right).
        bool PassesStick(float forward, float strafe) const;
        // The owner's velocity in its own frame: x right, y up, z forward.
        bool PassesVelocity(const Vector3& local) const;
    };

    struct Transition {
        uint32_t target = 0;   // name hash while reading, state index after
        uint16_t firstCondition = 0;
        uint8_t conditionCount = 0;
        uint16_t cost = 0;   // tenths of energy

        int32_t ConditionCount() const { return conditionCount; }
        const Condition* GetCondition(int32_t i) const;
        float EnergyCost() const { return cost * 0.1f; }
    };

    struct DamageSample {
        float time = 0.0f;
        Vector3 point;
        Vector3 vector;
    };

    // Words A-C (D is the sample run).
    struct Attack {
        uint32_t a = 16u << 20, b = 4095, c = (1u << 4) | (1u << 5) | (100u << 6) | (100u << 16);
        uint16_t firstSample = 0;
        uint8_t sampleCount = 0;

        uint32_t WindowStartHundredths() const { return a >> 10 & 0x3FFu; }
        uint32_t WindowEndHundredths() const { return a >> 20 & 0x3FFu; }
        bool StartFromEnd() const { return (a >> 8 & 1u) != 0; }
        bool EndFromEnd() const { return (a >> 9 & 1u) != 0; }
        // Bits A 30-31 (the value property clears them): either one set, the attack does not push.
        bool SuppressesPush() const { return (a >> 30) != 0; }
        // The window in seconds of an animation `length` seconds long (end 0: the animation's end).
        void Window(float length, float* start, float* end) const;
        uint32_t DamageSetting() const { return b & 0xFFFu; }
        uint32_t SharedName() const { return b >> 12; }
        int32_t DamagePoint() const { return static_cast<int32_t>(c & 0xFu); }
        // The swept blade length and second size, in metres or (when the flag is set) as multiples.
        float Length() const { return (c >> 6 & 0x3FFu) * 0.01f; }
        bool LengthIsMultiple() const { return (c >> 4 & 1u) != 0; }
        float Size2() const { return (c >> 16 & 0xFFu) * 0.01f; }
        bool Size2IsMultiple() const { return (c >> 5 & 1u) != 0; }
        float Value() const { return (c >> 24) * 0.1f; }
        int32_t SampleCount() const { return sampleCount; }
        const DamageSample* GetSample(int32_t i) const;
    };

    struct Deflect {
        uint32_t word = 0;
        uint8_t animation[kMaxDeflectEntries] = {};
        uint8_t bits[kMaxDeflectEntries] = {};   // bits 0-5 directions, 6-7 kind

        int32_t EntryCount() const { return static_cast<int32_t>(word & 0xFu); }
        float EnergyCost() const { return (word >> 22) * 0.1f; }
        // Whether an attack coming along `attack` (from the attacker toward the defender) is deflected by a
        // defender of world matrix `defender` facing `facing`, and the animation it answers with
        // (`fallback` when no entry has a direction). Several candidates: one by RandomFloat.
        bool Choose(const Matrix4& defender, const Vector3& facing, const Vector3& attack, uint8_t fallback,
                    uint8_t* animationOut) const;
    };

    struct State {
        uint32_t nameHash = 0;
        uint8_t animation = kNoAnimation;
        uint8_t postureMask = 0;
        uint16_t firstTransition = 0, firstEndCondition = 0, firstAttack = 0;
        uint8_t transitionCount = 0, endConditionCount = 0, attackCount = 0;
        int16_t deflect = -1;
        uint32_t t = kUntilAnimationEnds;
        uint8_t axisScale[4] = {20, 20, 20, 20};   // forward, strafe, yaw, pitch in twentieths
        uint32_t f = 0, d = 0;
        uint32_t m = 10u | (0x800u << 8);
        SoundRef sound;

        // Seconds; kUntilAnimationEnds hundredths read as -1.
        float Duration() const;
        float SoundTime() const { return (t >> 10 & 0x3FFu) * 0.01f; }
        bool HasStaminaRate() const { return (t >> 20 & 0x7FFu) != 0; }
        float StaminaRate() const;   // per second
        bool StaminaRateReplaces() const { return (t >> 30 & 1u) != 0; }
        bool Flag31() const { return (t >> 31) != 0; }
        float AxisScale(int32_t axis) const { return axis >= 0 && axis < 4 ? axisScale[axis] * 0.05f : 1.0f; }
        uint8_t InputLockMask() const { return static_cast<uint8_t>(f & 0x7Fu); }
        float InputLockTime() const { return (f >> 8 & 0x3FFu) * 0.01f; }
        // F 18: the weapon runs the state's update as it enters it and ends its frame there, instead of
        // testing the new state's transitions in the same frame. No comb property sets it (off).
        bool UpdatesOnEntry() const { return (f >> 18 & 1u) != 0; }
        bool MovementOn() const { return (f >> 19 & 1u) != 0; }
        bool MoveInStickFrame() const { return (f >> 20 & 1u) != 0; }
        bool HoldStickDirection() const { return (f >> 21 & 1u) != 0; }
        bool ForwardSpeedMarked() const { return (f >> 22 & 1u) != 0; }
        bool SideSpeedMarked() const { return (f >> 23 & 1u) != 0; }
        float ForwardGain() const { return (f >> 24) * 0.1f; }
        float SideGain() const { return (d & 0xFFu) * 0.1f; }
        float ForwardSpeed() const;   // metres a second (or a multiple when marked)
        float SideSpeed() const;
        float GravityScale() const;   // -12.8 means launch
        bool Launches() const { return static_cast<int8_t>(m & 0xFFu) == -128; }
        bool HasVerticalSpeed() const;
        float VerticalSpeed() const;
        bool NoGravityAfter() const { return (m >> 20 & 1u) != 0; }
        bool Restarts() const { return (m >> 26 & 1u) != 0; }
        bool Explodes() const { return (m >> 27 & 1u) != 0; }
        uint8_t BladesOff() const { return static_cast<uint8_t>(m >> 28); }

        int32_t TransitionCount() const { return transitionCount; }
        const Transition* GetTransition(int32_t i) const;
        int32_t EndConditionCount() const { return endConditionCount; }
        const Condition* GetEndCondition(int32_t i) const;
        int32_t AttackCount() const { return attackCount; }
        const Attack* GetAttack(int32_t i) const;
        const Deflect* GetDeflect() const;
    };

    uint32_t nameHash = 0;
    int32_t comboSet = -1;        // the soldier animation set made for the name
    int32_t bank = -1;            // the resolved copy's soldier animation bank
    const Combo* data = nullptr;  // the combo a resolved copy was made from
    uint16_t firstState = 0;
    uint8_t stateCount = 0;
    int16_t catchState = -1, deadHeroState = -1;
    uint8_t slots[4] = {kNoAnimation, kNoAnimation, kNoAnimation, kNoAnimation};
    uint8_t fifthAnimation = kNoAnimation;
    uint8_t startButton = 0;

    int32_t StateCount() const { return stateCount; }
    const State* GetState(int32_t i) const;
    // Index of the state of a name hash, -1 when none.
    int32_t FindState(uint32_t nameHash) const;
    // Animation of slot n (1-4); kNoAnimation otherwise.
    uint8_t GetAnimationSlot(int32_t n) const { return n >= 1 && n <= 4 ? slots[n - 1] : kNoAnimation; }
    uint8_t GetStartButton() const { return startButton; }
    // The button of the first condition naming one on the initial state's transition to the first state
    // with attacks; 0 when there is none.
    uint8_t ComputeStartButton() const;
};

// The registered combo of a name hash (read or resolved), null when none.
const Combo* FindCombo(uint32_t nameHash);
int32_t GetComboCount();
// Combo i of the pool (0 to GetComboCount() - 1), null outside.
const Combo* GetComboAt(int32_t index);
// The copy of a combo for the weapon owner's animation bank, registered under the combo's name continued
// with "_", the bank's skeleton name, "_" and its weapon bank name; an existing one is returned. Null when
// the bank does not exist or the combo pool is full.
const Combo* ResolveCombo(const Combo& combo, const ComboWeaponFace& weapon);
// Every registered combo's start button.
void ComputeComboStartButtons();
// Empties the pools and the registry (level discard, mission load).
void ClearCombos();

// Pool use, for tests and the fuzz target.
struct ComboPoolUse {
    int32_t combos, states, transitions, conditions, attacks, samples, deflects;
};
ComboPoolUse GetComboPoolUse();
