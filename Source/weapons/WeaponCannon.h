// WeaponCannon: the weapon that fires ordnance objects. Each pull of the
// trigger starts a firing cycle of a length drawn from the class's range; a
// cycle fires a salvo of steps, each of one or more shots at once, through
// the class's pattern and a spread that grows with recoil; a class may wind
// up before the first shot and down after the last, charge while the trigger
// is held, and fire an alternate ordnance every N-th shot. Each shot fills an
// OrdnanceDesc and makes its ordnance object (and, on a network host, queues
// it for the clients).
//
//   Weapon* w = cannonClass->CreateWeapon(desc);   // a WeaponCannon
//   // each frame its Run: a held fire button fires cycle after cycle
//
// Objects come from the pool "Weapon". Main thread only.
#pragma once

#include <cstdint>

#include "Source/gamesound/SoundInstance.h"
#include "Source/gamesound/SoundRef.h"
#include "Source/weapons/Weapon.h"
#include "base/NameHash.h"

class Ordnance;
class WeaponCannonClass;
struct OrdnanceDesc;

class WeaponCannon : public Weapon {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponCannon");
    // A frame starts at most this many new cycles (a cycle length of 0 would never end the frame).
    static constexpr int kMaxCyclesPerFrame = 64;
    static constexpr float kMinCycleLength = 0.01f;

    WeaponCannon(WeaponCannonClass* cls, const WeaponDesc& desc);
    ~WeaponCannon() override;

    bool Run(float dt) override;
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || Weapon::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "WeaponCannon"; }
    void SetSpreadGainScale(float scale) override { spreadGainScale_ = scale; }
    void SetAIAimErrorScale(float scale) override { aiAimErrorScale_ = scale; }
    float GetSpreadGainScale() const { return spreadGainScale_; }
    float GetAIAimErrorScale() const { return aiAimErrorScale_; }
    float GetYawSpread() const override;
    float GetPitchSpread() const override;
    void SetOwnerPosture(int32_t posture, float stateTime, bool inputIgnored, bool zoomed,
                         const float localVelocity[3]) override;
    bool IsMidSalvo() const override;
    void WriteNetState(WeaponNetBits& out) const override;
    bool ReadNetState(WeaponNetBits& in) override;
    void BeginFire() override;
    bool UpdateFire(float dt) override;
    void EndFire() override;
    void BeginCharge() override;
    bool UpdateCharge(float dt) override;
    void BeginWaitForAmmo() override;
    bool CanCharge() const override;
    bool CanFire() const override;
    bool IsFireFinished() override;
    bool IsOutOfAmmo() const override;
    virtual void OnShotCreated(Ordnance*) {}
    virtual Ordnance* CreateShot(const OrdnanceDesc& desc);

    // One shot along the aimer's firing frame; false without an ordnance class.
    bool FireShot();

    const WeaponCannonClass* GetCannonClass() const;
    float GetCharge() const { return charge_; }
    int32_t GetSalvoLeft() const { return salvoLeft_; }
    float GetSalvoDelay() const { return salvoDelay_; }
    int32_t GetPatternIndex() const { return patternIndex_; }
    float GetRecoil() const { return recoil_; }
    float GetWindTimer() const { return windTimer_; }
    bool IsTriggerHeld() const { return (cannonFlags_ & kTriggerHeld) != 0; }
    int32_t GetAltShotCounter() const { return altShotCounter_; }
    // Shots made this weapon's life (ordnance objects asked for) and recoil raises.
    uint32_t GetShotsMade() const { return shotsMade_; }
    uint32_t GetRecoilSteps() const { return recoilSteps_; }
    // The charge and the pattern pair of the newest shot, and its direction.
    float GetLastShotCharge() const { return lastShotCharge_; }
    const Vector3& GetLastShotDirection() const { return lastShotDirection_; }
    float GetLastShotPitchSpread() const { return lastShotPitchSpread_; }

private:
    static constexpr uint8_t kTriggerHeld = 1u;

    void StartVoice(SoundInstance& voice, SoundRef& ref, const SoundRef& sound, bool spin);
    void UpdateVoices(float r);
    void StopVoices();
    void GrowRecoil();
    bool OwnerEnergyDepleted() const;

    float charge_ = 0.0f;
    int32_t salvoLeft_ = 0;
    float salvoDelay_ = 0.0f;
    int32_t patternIndex_ = 0;
    float recoil_ = 0.0f;
    float spreadGainScale_ = 1.0f;
    float aiAimErrorScale_ = 1.0f;
    float postureSpread_ = 0.0f;
    float windTimer_ = 0.0f;
    uint8_t cannonFlags_ = 0;
    SoundInstance spinVoice_;
    SoundRef spinVoiceRef_;
    SoundInstance windLoopVoice_;
    SoundRef windLoopVoiceRef_;
    SoundInstance windDownVoice_;
    SoundRef windDownVoiceRef_;
    float spinGain_ = 0.0f, spinPitch_ = 1.0f;
    float windLoopGain_ = 0.0f;
    float windDownGain_ = 0.0f, windDownPitch_ = 1.0f;
    int32_t altShotCounter_ = 0;
    uint32_t shotsMade_ = 0;
    uint32_t recoilSteps_ = 0;
    float lastShotCharge_ = 0.0f;
    Vector3 lastShotDirection_{0.0f, 0.0f, 0.0f};
    float lastShotPitchSpread_ = 0.0f;
};
