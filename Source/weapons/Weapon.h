// Weapon: one weapon an object carries and the base of every weapon kind. It
// is a cooperative task (priority -30, group 2) that runs the fire cycle once
// per frame: idle, firing, firing a single shot, charging, reloading,
// overheated and waiting for ammunition. The base decides when the states
// change; the kinds (WeaponCannon, ...) say what firing, charging and
// reloading mean through the cycle hooks. The base owns the ammunition
// counter and the heat bar, the sounds, zoom, selection, the locked target,
// the muzzle flash and its part of the network state.
//
//   Weapon* w = cls->CreateWeapon(desc);   // from the pool "Weapon"; running unless on a multiplayer client
//   w->Select(0, false);                    // the owner's fire button word now drives it
//   w->RequestStop();                       // stops at its next idle frame; EnsureRunning restarts it
//
// Weapons of every kind come from the pool "Weapon" (WeaponPools.h) and are
// made by their class (WeaponClass::CreateWeapon). Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "Source/gamesound/SoundInstance.h"
#include "Source/gamesound/SoundRef.h"
#include "Source/weapons/WeaponDesc.h"
#include "base/KtlHandleRef.h"
#include "base/NameHash.h"
#include "base/Thread.h"
#include "platform/d3d9/D3DXMath.h"

class Aimer;
class AmmoCounter;
class BoneMatrixTable;
class Controllable;
class EnergyBar;
class GameObject;
class Ordnance;
class OrdnanceClass;
class OvEffectObject;
class WeaponClass;
class WeaponNetBits;
struct OrdnanceDesc;

class Weapon : public Thread {
public:
    static constexpr uint32_t kTypeId = HashName("Weapon");
    static constexpr int kPriority = -30;
    static constexpr int kGroup = 2;

    // The fire cycle's states.
    static constexpr int32_t kStateIdle = 0;
    static constexpr int32_t kStateFiring = 1;
    static constexpr int32_t kStateFiringSingle = 2;
    static constexpr int32_t kStateCharging = 3;
    static constexpr int32_t kStateReloading = 4;
    static constexpr int32_t kStateOverheated = 5;
    static constexpr int32_t kStateWaitingForAmmo = 6;
    static constexpr int32_t kStateCount = 7;
    // Busy for the soldier: reloading.
    static constexpr int32_t kStateBusy = kStateReloading;

    // flags.
    static constexpr uint32_t kFlagHidden = 1u;
    static constexpr uint32_t kFlagShotFired = 2u;
    static constexpr uint32_t kFlagSelected = 4u;
    static constexpr int kPostureShift = 3;
    static constexpr uint32_t kPostureMask = 0x3Fu << kPostureShift;
    // weaponFlags.
    static constexpr uint8_t kSkipFrame = 1u;
    static constexpr uint8_t kChargeDonePlayed = 2u;

    // A weapon without class, counter or heat bar (kinds in tests): never started.
    Weapon();
    // The fire cycle's weapon of the class for the description (see the .cpp).
    Weapon(WeaponClass* cls, const WeaponDesc& desc);
    Weapon(const Weapon&) = delete;
    Weapon& operator=(const Weapon&) = delete;
    ~Weapon() override;

    // From the pool "Weapon": null when the kind does not fit its element or
    // the pool gives none.
    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* memory);
    // Stack and member weapons of tests.
    static void* operator new(size_t, void* place) noexcept { return place; }

    // ---- The virtual operations ----
    // The fire cycle; always true (the owner deletes its weapons).
    bool Run(float dt) override;
    virtual bool IsKindOf(uint32_t typeId) const { return typeId == kTypeId; }
    virtual uint32_t GetTypeId() const { return kTypeId; }
    virtual const char* GetTypeName() const { return "Weapon"; }
    // Under the owner team's "bonus" 0xC81956E6 a limited counter doubles its maximum and fills its stock.
    virtual void ApplyTeamBonus();
    virtual float GetOrdnanceSpeed();
    virtual float GetOrdnanceGravity();
    // A shot may carry the lock (a launcher: its lock is complete).
    virtual bool HasLockedTarget() { return GetLockedTarget() != nullptr; }
    // The locked target while its handle still matches its object; a stale
    // lock is cleared (null, part -1).
    virtual GameObject* GetLockedTarget();
    virtual int32_t GetLockedTargetPart() const { return lockedTargetPart_; }
    virtual void SetSpreadGainScale(float) {}
    virtual void SetAIAimErrorScale(float) {}
    virtual float GetYawSpread() const { return 0.0f; }
    virtual float GetPitchSpread() const { return 0.0f; }
    // A shot reaching the owner: true when the weapon took it (a melee block).
    virtual bool TryDeflect(Ordnance* /*shot*/, const Vector3& /*point*/, const Vector3& /*direction*/) { return false; }
    // Every shot marks its weapon: shot sounds in a network game, the shot flag, the flash.
    virtual void MarkShotFired();
    // Shots marked since construction.
    uint32_t GetShotsMarked() const { return shotsMarked_; }
    virtual bool IsPrimaryCapable() const { return true; }
    virtual bool IsMelee() const { return false; }
    virtual bool IsThrownMelee() const { return false; }
    // The owner's movement state (0 stand .. 8 fall) and its frame's values
    // (seconds in the state, input ignored, zoomed, velocity in the owner's frame).
    virtual void SetOwnerPosture(int32_t posture, float stateTime, bool inputIgnored, bool zoomed,
                                 const float localVelocity[3]);
    virtual bool CanFireInPosture() const;
    // Movement override for the owner's vertical speed: the factor c (0: none)
    // with forward and strafe values. None in the base.
    virtual float GetMoveOverride(float* verticalSpeed, float* forward, float* strafe);
    // True while the weapon wants its owner to keep aiming (firing, or less than 0.4 s after).
    virtual bool KeepOwnerAiming();
    // The owner's stamina rate, adjusted (unchanged in the base).
    virtual float AdjustEnergyRate(float rate) const { return rate; }
    virtual bool AlignAimToAttack() { return false; }
    virtual void Select(int32_t ignored, bool silent);
    virtual void Deselect(int32_t ignored, int32_t how);
    virtual bool IsMidSalvo() const { return false; }
    virtual bool IsReadyToFire() const;
    // The replicated state; reading refuses a state of 7-15 (false, the rest unread).
    virtual void WriteNetState(WeaponNetBits& out) const;
    virtual bool ReadNetState(WeaponNetBits& in);
    // The model at the mount's matrix (times the owner's hand node when its
    // nodes are given), then the muzzle flash and the charge effect.
    virtual void UpdateModel(const Matrix4& mount, const BoneMatrixTable* ownerNodes, bool visible, uint32_t renderFlags,
                             bool useSecondModel);
    virtual uint32_t GetDisplayId() const;

    // The cycle hooks (true: done for this frame) and tests.
    virtual void EnterIdle();
    virtual bool UpdateIdle(float dt);
    virtual void LeaveIdle() {}
    virtual void BeginFire();
    virtual bool UpdateFire(float) { return true; }
    virtual void EndFire() { StopLoopVoice(); }
    virtual void BeginCharge();
    virtual bool UpdateCharge(float dt);
    virtual void EndCharge();
    virtual void BeginReload();
    virtual bool UpdateReload(float dt);
    virtual void EndReload();
    virtual void BeginWaitForAmmo() { timer_ = 0.0f; }
    virtual bool UpdateWaitForAmmo(float dt) {
        timer_ += dt;
        return true;
    }
    virtual void EndWaitForAmmo() {}
    virtual bool CanCharge() const { return false; }
    virtual bool CanFire() const { return false; }
    virtual bool IsFireFinished() { return true; }
    virtual bool IsOutOfAmmo() const;
    virtual bool WantsReload() const;
    virtual bool IsClipEmpty() const;
    virtual bool IsTimerDone() const { return timer_ >= duration_; }

    // ---- The rest of the interface ----
    void EnsureRunning();
    void RequestStop();
    bool IsOverheated() const;
    virtual int32_t GetAnimationBank() const;
    void PlayFireSounds(bool shotOnly);
    void StopLoopVoice() { loopVoice_.Stop(); }
    // The class's posture sound of that index on the extra voice.
    void PlayClassSound(int32_t index);
    int32_t GetLastClassSound() const { return lastClassSound_; }
    // The mute distance of the sound that the weapon's state plays (AI hearing).
    virtual float GetSoundRange() const;
    // zoom += zoom x input x dt x zoomRate, within the class's range.
    void UpdateZoom(float input, float dt);
    // The stepped zoom of a zoom button: the scoped flag the owner keeps.
    virtual bool ToggleZoom(bool scoped);
    bool ZoomsInFirstPerson() const;
    void SetSkipFrame(bool skip);
    void ClearSkipFrame();

    // ---- What the soldier reads ----
    virtual int32_t GetWeaponState() const { return state_; }
    bool IsSelected() const { return (flags_ & kFlagSelected) != 0; }
    // The class's zoomed-in factor (zoomMax; 1 without a class) and zoom rate.
    virtual float GetZoomFactor() const;
    float GetZoomRate() const;
    float GetZoom() const { return zoom_; }
    virtual float GetZoomTurnDivisor() const { return turnDivisor_; }
    // Stand-in answers until the kinds that decide them are built (melee,
    // weapon switching): no pose of the primary, none held, no combo, not
    // immediate, selectable, moving while zoomed.
    virtual bool BorrowsPose() const { return false; }
    virtual bool IsPoseHeld() const { return false; }
    virtual int32_t GetComboSlot() const { return -1; }
    virtual bool SwitchesImmediately() const { return false; }
    virtual bool IsSelectable() const { return true; }
    // The base class's award rule (WeaponClassData::GetRequiredAward; -1 without a class).
    virtual int32_t GetRequiredAward() const;
    virtual int32_t GetReplacingAward() const;
    virtual bool ForbidsMoveWhileZoomed() const { return false; }
    virtual void OnOwnerUpdated(float) {}

    // The melee weapon keeps a thrown melee weapon as its partner.
    void SetPartner(Weapon* partner) { partner_ = partner; }
    Weapon* GetPartner() const { return partner_; }
    const WeaponDesc& GetDesc() const { return desc_; }
    void SetDesc(const WeaponDesc& desc);
    // The class level in use (the base class but while a charge advanced it).
    WeaponClass* GetClass() const { return weaponClass_; }
    WeaponClass* GetBaseClass() const { return baseClass_; }
    void SetClass(WeaponClass* cls) { baseClass_ = weaponClass_ = modelClass_ = cls; }
    Controllable* GetOwner() const { return owner_; }
    // The aimer the next shot leaves from (it walks the aimer chain).
    Aimer* GetCurrentAimer() const { return aimer_; }
    // The owner's fire button word that drives the weapon (null: none).
    const uint32_t* GetFireButton() const { return fireButton_; }
    void SetLockedTarget(GameObject* target, int32_t part);

    AmmoCounter* GetAmmoCounter() const { return ammo_; }
    void SetAmmoCounter(AmmoCounter* counter);
    EnergyBar* GetHeatBar() const { return heat_; }
    // Heat as a fraction of the bar's maximum (0 cool, 1 full; 0 without a bar).
    float GetHeatFraction() const;
    // The charge reached: the charge fraction while charging, else 0.
    float GetChargeLevel() const { return state_ == kStateCharging ? ChargeFraction() : 0.0f; }

    float GetTimer() const { return timer_; }
    float GetDuration() const { return duration_; }
    float GetFlashEndTime() const { return flashEndTime_; }
    uint32_t GetFlags() const { return flags_; }
    int32_t GetPostureCode() const { return static_cast<int32_t>((flags_ & kPostureMask) >> kPostureShift); }
    bool IsStopRequested() const { return stopRequested_ != 0; }
    float GetPendingDt() const { return pendingDt_; }
    bool IsSkipFrame() const { return (weaponFlags_ & kSkipFrame) != 0; }
    const SoundInstance& GetLoopVoice() const { return loopVoice_; }
    const SoundInstance& GetShotVoice() const { return shotVoice_; }
    const SoundRef& GetShotVoiceRef() const { return shotVoiceRef_; }
    const SoundRef& GetLoopVoiceRef() const { return loopVoiceRef_; }
    // The pitch last given to the loop voice (charge and overheat sounds).
    float GetLoopPitch() const { return loopPitch_; }
    // The matrix last drawn at; its translation row is the fire point.
    const Matrix4& GetMatrix() const { return matrix_; }
    Vector3 GetFirePoint() const;

protected:
    // State changes of the cycle (the hook called after `state` is set).
    void GoFiring();
    void GoReloadOrWait();
    void GoIdle();
    bool OwnerHasPlayerIndex() const;
    Vector3 OwnerPosition() const;
    Vector3 OwnerVelocity() const;
    // The charge fraction of the current state (timer / duration; 0 for a 0 duration).
    float ChargeFraction() const;
    void ClearChargeEffect();
    // The dry-fire sound for a player's press in a state that allows it.
    void DryFireCheck();
    // A shot's owner, credit (this weapon as extra) and the locked target, as every firing kind gives them.
    void FillShotOwner(OrdnanceDesc& desc);
    // The network rule of a shot of `cls` (and `alsoQueued`, a second
    // ordnance of the same shot): made here outside network games; a
    // multiplayer client makes only its local player's shots of the newest
    // step; a host queues it for its clients and makes it too. The fire effect
    // shows at `effectAt` where the rule shows it. False: make nothing here.
    bool ShotIsMadeHere(OrdnanceClass* cls, const OrdnanceDesc& desc, const Matrix4& effectAt,
                        OrdnanceClass* alsoQueued = nullptr);

    Matrix4 matrix_ = Matrix4::Identity();
    WeaponClass* baseClass_ = nullptr;
    WeaponClass* weaponClass_ = nullptr;
    WeaponClass* modelClass_ = nullptr;
    // The first aimer of the chain the weapon's aimer belongs to (the owner's aimer of the weapon's index) and
    // the chain's length; null when the owner has none.
    Aimer* ChainStart(int32_t* length) const;

    Controllable* owner_ = nullptr;
    Aimer* aimer_ = nullptr;
    const uint32_t* fireButton_ = nullptr;
    const uint32_t* reloadButton_ = nullptr;
    AmmoCounter* ammo_ = nullptr;
    EnergyBar* heat_ = nullptr;
    uint32_t flags_ = 0;
    int32_t state_ = kStateIdle;
    float timer_ = 0.0f;
    float duration_ = 1.0f;
    float zoom_ = 1.0f;
    float turnDivisor_ = 1.0f;
    float flashEndTime_ = 0.0f;
    int32_t animationBank_ = -1;
    SoundInstance loopVoice_;
    SoundInstance shotVoice_;
    SoundInstance extraVoice_;
    SoundRef loopVoiceRef_;
    SoundRef shotVoiceRef_;
    SoundRef extraVoiceRef_;
    KtlHandleRef<OvEffectObject> chargeEffect_;
    float lastShotTime_ = 0.0f;
    float pendingDt_ = 0.0f;
    uint8_t weaponFlags_ = 0;
    uint8_t stopRequested_ = 0;
    KtlHandleRef<GameObject> lockedTarget_;
    int32_t lockedTargetPart_ = -1;
    // The owner's scoped flag as ToggleZoom last answered it.
    bool ownerScoped_ = false;
    float loopPitch_ = 1.0f;
    uint32_t shotsMarked_ = 0;

private:
    Weapon* partner_ = nullptr;
    WeaponDesc desc_;
    int32_t lastClassSound_ = -1;
};

