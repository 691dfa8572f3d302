// WeaponInvisibility ("invisibility"): the cloak. A press starts it after the
// class's `activationTime` (at the cost of `activationCost` energy); while it
// runs its level climbs toward a target that falls with the owner's speed
// (`slowCloakLevel` still, `fastCloakLevel` running), it costs `energyCost`
// per second (modes toggled and held) or per use (timed), and the level is
// handed to the soldier every frame. Any change of the owner's health drops
// the level to 0; picking up a flag, a touch (LoseInvisibility), an empty
// energy bar or the end of a timed cloak ends it.
//
//   auto* cloak = static_cast<WeaponInvisibility*>(cls->CreateWeapon(desc));
//   cloak->GetCloakLevel();   // 0 .. 1, what the soldier shows
//
// The kind is a class and its weapon. Main thread only.
#pragma once

#include <cstdint>
#include <new>

#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponClass.h"
#include "base/NameHash.h"

class EnergyBar;

struct WeaponInvisibilityClassData {
    static constexpr int32_t kTimed = 0;
    static constexpr int32_t kToggled = 1;
    static constexpr int32_t kHeld = 2;

    int32_t cloakMode = kToggled;
    float fastCloakLevel = 0.4f;
    float slowCloakLevel = 0.8f;
    float fastSpeed = 8.0f;
    float slowSpeed = 2.0f;
    float cloakRiseRate = 0.4f;
    float cloakFallRate = 0.8f;
    float cloakDuration = 0.0f;
    float flickerDrop = 0.0f;
    float flickerMinTime = 10.0f;
    float flickerMaxTime = 10.0f;
    float activationTime = 0.6f;
    float activationCost = 0.0f;
};

class WeaponInvisibilityClass : public WeaponClass, public WeaponInvisibilityClassData {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponInvisibilityClass");
    static constexpr uint32_t kPropCloakMode = 0x2F19DF96u;
    static constexpr uint32_t kPropFastCloakLevel = 0xFB2E6BBAu;
    static constexpr uint32_t kPropSlowCloakLevel = 0xE54363D0u;
    static constexpr uint32_t kPropFastSpeed = 0xE0716444u;
    static constexpr uint32_t kPropSlowSpeed = 0xEE850206u;
    static constexpr uint32_t kPropCloakRiseRate = 0xB6243814u;
    static constexpr uint32_t kPropCloakFallRate = 0x5D77DEC4u;
    static constexpr uint32_t kPropCloakDuration = 0xA591FD27u;
    static constexpr uint32_t kPropFlickerDrop = 0xE91AB0B8u;
    static constexpr uint32_t kPropFlickerMinTime = 0xC2298DEAu;
    static constexpr uint32_t kPropFlickerMaxTime = 0xCC3D2560u;
    static constexpr uint32_t kPropActivationTime = 0xC8388D9Du;
    static constexpr uint32_t kPropActivationCost = 0xB4932BA7u;

    // The root: no lock of any target.
    explicit WeaponInvisibilityClass(uint32_t labelHash) : WeaponClass(labelHash) {
        lockRelationMask = trackKindMask = lockKindMask = 0;
    }
    WeaponInvisibilityClass(WeaponInvisibilityClass* source, uint32_t nameHash)
        : WeaponClass(source, nameHash), WeaponInvisibilityClassData(*source) {}

    WeaponClass* CreateDerivedClass(uint32_t nameHash) override {
        return new (std::nothrow) WeaponInvisibilityClass(this, nameHash);
    }
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || WeaponClass::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "WeaponInvisibilityClass"; }
    bool SetProperty(uint32_t nameHash, const char* value) override;

protected:
    Weapon* NewWeapon(const WeaponDesc& desc) override;
};

class WeaponInvisibility : public Weapon {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponInvisibility");

    // A weapon without class (tests of the soldier's touch).
    WeaponInvisibility() = default;
    WeaponInvisibility(WeaponInvisibilityClass* cls, const WeaponDesc& desc);

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || Weapon::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "WeaponInvisibility"; }
    void Deselect(int32_t ignored, int32_t how) override;
    bool UpdateIdle(float dt) override;
    void LeaveIdle() override {}
    void BeginFire() override;
    bool UpdateFire(float dt) override;
    void EndFire() override;
    bool UpdateReload(float dt) override;
    void BeginWaitForAmmo() override;
    void EndWaitForAmmo() override {}
    bool CanFire() const override;
    bool IsFireFinished() override;
    bool IsOutOfAmmo() const override;
    bool IsClipEmpty() const override;
    void WriteNetState(WeaponNetBits& out) const override;
    bool ReadNetState(WeaponNetBits& in) override;

    // Ends the cloak at once (a touch gives it away).
    virtual void LoseInvisibility();
    uint32_t GetLossCount() const { return losses_; }
    // The level follows the owner's speed and health; hands it to a soldier owner.
    void UpdateCloak(float dt);

    float GetCloakLevel() const { return cloakLevel_; }
    bool IsCloakActive() const { return cloakActive_ != 0; }
    bool IsActivated() const { return activated_ != 0; }
    float GetCloakTimeLeft() const { return cloakTimeLeft_; }

private:
    const WeaponInvisibilityClass* GetCloakClass() const {
        return static_cast<const WeaponInvisibilityClass*>(weaponClass_);
    }
    int32_t Mode() const { return GetCloakClass() != nullptr ? GetCloakClass()->cloakMode : 1; }
    EnergyBar* OwnerEnergy() const;
    float OwnerEnergyValue() const;
    void EndCloak();
    // A timed cloak from now: its duration, counting down.
    void MakeTimed();

    float cloakLevel_ = 0.0f;
    float cloakTimeLeft_ = 0.0f;
    float flickerTimer_ = 0.0f;
    uint8_t cloakHeld_ = 0;
    uint8_t cloakActive_ = 0;
    uint8_t activated_ = 0;
    float lastHealth_ = 0.0f;
    uint32_t losses_ = 0;
};
