// WeaponMelee: the hand-held blade. Its Run replaces the fire cycle with the
// combo state machine of its class's Combo: each frame it records the owner's
// button presses and releases in a short history, takes the transitions of the
// current state whose conditions pass (posture, movement, energy, button
// events), tells the owner which animation to play, overrides its movement,
// aim and energy rate, locks out buttons, sweeps the blades of attack states
// through what they reach and turns incoming shots away in deflect states.
//
//   Weapon* w = meleeClass->CreateWeapon(desc);       // a WeaponMelee from the pool "Weapon"
//   w->SetOwnerPosture(posture, time, false, false, v);   // the owner, every frame
//   w->KeepOwnerAiming();                               // the state's locks and scales on the owner's inputs
//   static_cast<WeaponMelee*>(w)->GetComboStateIndex();   // 0: idle
//
// A weapon whose class has no combo idles. The static operations are what
// the unit model display and the AI ask of a melee class or weapon. Hit
// records and trail slots come from fixed pools of 16 each, made at mission
// start (SetupTrails) and emptied at level load (ResetTrails). Main thread only.
#pragma once

#include <cstdint>

#include "Source/gamesound/SoundInstance.h"
#include "Source/gamesound/SoundRef.h"
#include "Source/soldier/Combo.h"
#include "Source/weapons/LumbrandTrailClass.h"
#include "Source/weapons/Weapon.h"

class GameObject;
class LumbrandTrail;
class WeaponMeleeClass;
class WeaponMeleeThrow;

// What one attack has hit so far (shared by the attacks of one group).
struct MeleeHitRecord {
    static constexpr int32_t kMaxObjects = 8;
    float endTime = 0.0f;                 // in the current state's time
    const Combo::Attack* attack = nullptr;
    int32_t hitCount = 0;
    GameObject* objects[kMaxObjects] = {};
    MeleeHitRecord* next = nullptr;

    bool Holds(const GameObject* o) const;
};

// A blade's running trail: the blade it follows, the frame it was last fed, the
// trail's class and the running trail, which the slot owns.
struct BladeTrailSlot {
    BladeTrailSlot* next = nullptr;
    uint8_t blade = 0;
    uint8_t frame = 0;
    LumbrandTrailClass trailClass;
    LumbrandTrail* instance = nullptr;
};

class WeaponMelee : public Weapon, private ComboWeaponFace {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponMelee");
    static constexpr int32_t kPoolSize = 16;

    // The combo state kinds kept in `state_`.
    static constexpr int32_t kKindIdle = 0;
    static constexpr int32_t kKindAttack = 1;
    static constexpr int32_t kKindDeflect = 4;
    static constexpr int32_t kKindPlain = 5;

    // meleeFlags.
    static constexpr uint8_t kMoveOverride = 1u << 0;
    static constexpr uint8_t kBladeOn = 1u << 1;
    static constexpr uint8_t kHumPlaying = 1u << 2;
    static constexpr uint8_t kInputIgnored = 1u << 3;
    static constexpr uint8_t kPostureRefused = 1u << 4;
    static constexpr uint8_t kPostureStuck = 1u << 5;
    static constexpr uint8_t kVerticalUsed = 1u << 6;
    static constexpr uint8_t kBlockForced = 1u << 7;

    // Button history event kinds.
    static constexpr uint8_t kEventRelease = 1u << 0;
    static constexpr uint8_t kEventLong = 1u << 1;
    static constexpr uint8_t kEventDouble = 1u << 2;

    struct ButtonEvent {
        float time = 0.0f;
        uint8_t button = 0;
        uint8_t kind = 0;
    };
    struct ButtonHistory {
        static constexpr int32_t kSize = 8;
        ButtonEvent events[kSize];
        uint8_t count = 0;
        uint8_t head = 0;
        uint8_t held = 0;

        const ButtonEvent& At(int32_t i) const { return events[(head + i) % kSize]; }
        void Add(float time, uint8_t button, uint8_t kind);
        // The newest event of the button, null when none.
        const ButtonEvent* Latest(uint8_t button) const;
        // Drops the events at or before the time.
        void CutAt(float time);
    };

    WeaponMelee(WeaponMeleeClass* cls, const WeaponDesc& desc);
    ~WeaponMelee() override;

    bool Run(float dt) override;
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || Weapon::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "WeaponMelee"; }
    bool IsMelee() const override { return true; }
    bool CanFireInPosture() const override { return true; }
    bool IsPrimaryCapable() const override;
    void SetOwnerPosture(int32_t posture, float stateTime, bool inputIgnored, bool zoomed,
                         const float localVelocity[3]) override;
    bool KeepOwnerAiming() override;
    // The state's movement override: its weight (0: none) with the forward and strafe speeds.
    float GetMoveOverride(float* verticalSpeed, float* forward, float* strafe) override;
    float AdjustEnergyRate(float rate) const override;
    bool AlignAimToAttack() override;
    void Select(int32_t ignored, bool silent) override;
    void Deselect(int32_t ignored, int32_t how) override;
    bool IsMidSalvo() const override;
    bool IsReadyToFire() const override { return IsMidSalvo(); }
    bool TryDeflect(Ordnance* shot, const Vector3& point, const Vector3& direction) override;
    void WriteNetState(WeaponNetBits& out) const override;
    bool ReadNetState(WeaponNetBits& in) override;
    void UpdateModel(const Matrix4& mount, const BoneMatrixTable* ownerNodes, bool visible, uint32_t renderFlags,
                     bool useSecondModel) override;
    // The animation slot the owner plays (-1: none).
    int32_t GetComboSlot() const override;
    int32_t GetAnimationBank() const override;

    void EnterIdle() override { timer_ = 0.0f; }
    bool UpdateIdle(float dt) override;
    void LeaveIdle() override { timer_ = 0.0f; }
    void BeginFire() override;
    bool UpdateFire(float dt) override;
    void EndFire() override;
    virtual void EnterPlainState() { timer_ = 0.0f; }
    virtual void LeavePlainState() { timer_ = 0.0f; }
    virtual bool UpdatePlainState(float dt) {
        timer_ += dt;
        return true;
    }
    virtual void EnterDeflectState();
    virtual void LeaveDeflectState();
    virtual bool UpdateDeflectState(float dt);

    // Enters the state (leaving the current one only when it differs); then the movement-override bit.
    void SetComboState(int32_t index, bool moveOverride);

    // Blades: switch times below 0 take the class's.
    void SwitchBladeOn(float time);
    void SwitchBladeOff(float time);
    float GetBladeExtension() const;
    bool IsBladeLit(int32_t model) const;
    float GetModelBladeExtension(int32_t model) const;
    void UpdateBladeSounds(const Vector3& position, const Vector3& velocity, const SoundRef* hum, float dt);
    // One blade strip (and its glow) from the base along the direction; false when nothing is drawn.
    static bool DrawBlade(uint32_t texture, uint32_t glowTexture, float length, float width, uint32_t renderFlags,
                          const Vector3& base, const Vector3& direction);
    // Keeps blade `index`'s trail at the model matrix: started while emitting (a slot from the pool), fed once a
    // frame, drawn while live, its slot returned once it has faded.
    void UpdateBladeTrail(int32_t index, const Matrix4& model, bool emitting, uint32_t renderFlags);

    // ---- What the owner reads ----
    uint8_t GetAnimation() const { return animation_; }
    uint8_t GetFollowAnimation() const;
    uint8_t GetMovementAnimation(int32_t kind) const;
    uint8_t GetThrowAnimation() const { return combo_ != nullptr ? combo_->fifthAnimation : Combo::kNoAnimation; }
    bool FollowsAim() const;
    bool IsMovementOverride() const { return (meleeFlags_ & kMoveOverride) != 0; }
    bool RestartAnimation() const { return (stateFlags_ & 1u) != 0; }

    // ---- Tests and the display ----
    const Combo* GetCombo() const { return combo_; }
    int32_t GetComboStateIndex() const { return stateIndex_; }
    float GetStateTime() const { return stateTime_; }
    float GetClock() const { return clock_; }
    uint8_t GetMeleeFlags() const { return meleeFlags_; }
    uint8_t GetBladeMask() const { return bladeMask_; }
    uint8_t GetBladeSoundMask() const { return bladeSoundMask_; }
    float GetDeflectFocus() const { return deflectFocus_; }
    const ButtonHistory& GetHistory() const { return history_; }
    int32_t GetHitRecordCount() const;
    int32_t GetTrailCount() const;
    const WeaponMeleeClass* GetMeleeClass() const;
    void SetBlockForced(bool on);
    // The button the guard of the combo is entered with (0: none).
    uint8_t BlockButton() const;

    // ---- The level's hooks and the unit model display ----
    // The hit-record and trail-slot pools: emptied (level load) and chained anew (mission start).
    static void ResetTrails();
    static void SetupTrails();
    static int32_t GetFreeHitRecordCount();
    static int32_t GetFreeTrailSlotCount();
    // A class's models and blades at the holder's hand, glowing.
    static bool DrawBlade(const WeaponClass& cls, const Matrix4& holder, const BoneMatrixTable& pose, uint32_t colour);
    static bool CanSwitchBlade(const WeaponClass& cls);
    static void BladeOn(const WeaponClass& cls);
    static void BladeOff(const WeaponClass& cls);
    // The AI's guard: the block button held down (bit 7 of the melee flags) or released.
    static void SetGuard(Weapon& weapon, bool on);

    // The soldier animation bank of the owner's skeleton and this weapon's bank.
    int32_t GetOwnerAnimationBank() const override;

    // The thrown-melee weapon this one is linked to (its owner sets it while it
    // holds both; null: none). While its blade is away the combo rests.
    void SetThrownWeapon(WeaponMeleeThrow* weapon) { thrownWeapon_ = weapon; }
    WeaponMeleeThrow* GetThrownWeapon() const { return thrownWeapon_; }
    // The trail nibble (blades whose trails emit); a flying blade trails all four.
    void SetTrailBits(uint8_t bits) { bladeMask_ = static_cast<uint8_t>((bladeMask_ & 0xF0u) | (bits & 0x0Fu)); }

private:
    bool GetDamagePoint(int32_t index, uint32_t* bone, Vector3* base, Vector3* vector, float* size1,
                        float* size2) const override;
    const Combo::State* CurrentState() const { return combo_ != nullptr ? combo_->GetState(stateIndex_) : nullptr; }
    void ResetInput();
    void RebuildButtons();
    void RecordInput();
    // The history query of a button event in the clock window; true with the matching clock time.
    bool QueryEvent(uint8_t button, uint8_t kind, float from, float to, float* at) const;
    // A condition tested with base time b at state time t; true with its event time.
    bool TestCondition(const Combo::Condition& c, float base, float t, float* result) const;
    bool Usable(const Combo::Transition& t) const;
    void EnterState(int32_t index);
    void LeaveState();
    void UpdateState(float step);
    void ClearHitRecords();
    void ReleaseOldHitRecords();
    bool TurnByAttack(Vector3* v, bool back) const;
    void ApplyPostureMask(const Combo::State& s);
    void SweepAttacks(float dt);
    float OwnerEnergy() const;
    int32_t OwnerPosture() const { return GetPostureCode(); }

    const Combo* combo_ = nullptr;
    WeaponMeleeThrow* thrownWeapon_ = nullptr;
    float ownerStateTime_ = 0.0f;
    float moveSide_ = 0.0f, moveForward_ = 0.0f;
    Vector3 ownerVelocity_{0.0f, 0.0f, 0.0f};
    float clock_ = 0.0f;
    ButtonHistory history_;
    uint8_t buttons_ = 0;
    uint8_t meleeFlags_ = 0;
    uint8_t stateFlags_ = 0;
    uint8_t animation_ = Combo::kNoAnimation;
    uint8_t bladeMask_ = 0;
    uint8_t bladeSoundMask_ = 0;
    int32_t rawPosture_ = 0;
    int32_t stateIndex_ = 0;
    int32_t carryState_ = 0;
    float stateTime_ = 0.0f;
    float carryBase_ = 0.0f;
    float attackSide_ = 0.0f, attackForward_ = 0.0f;
    float deflectFocus_ = 0.0f;
    float moveOverrideWeight_ = 0.0f;
    float bladeTimer_ = 0.0f, bladeTime_ = 0.0f;
    float frameDt_ = 0.0f;
    MeleeHitRecord* hitRecords_ = nullptr;
    BladeTrailSlot* trails_ = nullptr;
    SoundInstance bladeSound_;
    SoundRef bladeSoundRef_;
};
