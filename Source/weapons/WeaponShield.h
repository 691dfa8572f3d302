// WeaponShield ("shield"): an energy shield around its owner. It drives the
// owner's own shield values (maximum, regeneration, the shield-up bit), shows
// the class's effect and loops its hum while the shield is up, and keeps a
// collision object of the shield class (0x1000) with the class's "shield"
// box around the owner so that shots meet the shield before the owner; that
// object answers as the owner's game object. With unlimited ammunition the
// shield is up whenever it holds energy; otherwise each press toggles it and
// each firing refills it for a round. A rolling robot unit drops it while it
// folds, rolls or unfolds.
//
//   auto* s = static_cast<WeaponShield*>(cls->CreateWeapon(desc));
//   s->GetShieldCollision()->IsRegistered();   // while the shield is up (a class with a size)
//
// The kind is a class and its weapon. Main thread only.
#pragma once

#include <cstdint>
#include <new>

#include "Source/collision/CollisionModel.h"
#include "Source/collision/CollisionObject.h"
#include "Source/gamesound/SoundRef.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponClass.h"
#include "base/KtlHandleRef.h"
#include "base/NameHash.h"

class CollisionBodyPrimitive;
class OvEffectClass;
class OvEffectObject;

struct WeaponShieldClassData {
    float shieldMax = 0.0f;
    float upRegen = 0.0f;
    float downRegen = 0.0f;
    Vector3 shieldOffset{0.0f, 0.0f, 0.0f};
    Vector3 shieldSize{0.0f, 0.0f, 0.0f};
    OvEffectClass* shieldEffect = nullptr;
    SoundRef shieldUpSound;
    SoundRef shieldDownSound;
};

class WeaponShieldClass : public WeaponClass, public WeaponShieldClassData {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponShieldClass");
    static constexpr uint32_t kPropShieldMax = 0xDA3491BCu;
    static constexpr uint32_t kPropUpRegen = 0xBAD94C15u;
    static constexpr uint32_t kPropDownRegen = 0x729DFA7Au;
    static constexpr uint32_t kPropShieldOffset = 0x1D726313u;
    static constexpr uint32_t kPropShieldSize = 0x5A9201B6u;
    static constexpr uint32_t kPropShieldEffect = 0xDDB924A1u;
    static constexpr uint32_t kPropShieldUpSound = 0xD85503FFu;
    static constexpr uint32_t kPropShieldDownSound = 0x5DF6C1A4u;

    // The root: no aim cone, no lock of any target.
    explicit WeaponShieldClass(uint32_t labelHash) : WeaponClass(labelHash) {
        aimCone = 0.0f;
        lockRelationMask = trackKindMask = lockKindMask = 0;
    }
    WeaponShieldClass(WeaponShieldClass* source, uint32_t nameHash)
        : WeaponClass(source, nameHash), WeaponShieldClassData(*source) {}

    WeaponClass* CreateDerivedClass(uint32_t nameHash) override {
        return new (std::nothrow) WeaponShieldClass(this, nameHash);
    }
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || WeaponClass::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "WeaponShieldClass"; }
    bool SetProperty(uint32_t nameHash, const char* value) override;
    // The "shield" box of `shieldSize` at `shieldOffset` in the class's model.
    void Finish() override;

    CollisionModel shieldModel;
    CollisionBodyPrimitive* shieldPrimitive = nullptr;

protected:
    Weapon* NewWeapon(const WeaponDesc& desc) override;
};

class WeaponShield : public Weapon {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponShield");
    static constexpr uint32_t kCollisionClass = 0x1000u;

    // The shield's collision object: it answers as its owner's.
    class ShieldCollision : public CollisionObject {
    public:
        ShieldCollision(WeaponShield* weapon, CollisionModel* model);
        const Vector3& GetPosition() const override { return position; }
        const Matrix4& GetMatrix() const override;
        bool OnCollision(CollisionContact& contact, CollisionObject* other, ContactPlanes* planes) override;
        GameObject* AsGameObject() override;
        const GameObject* AsGameObject() const override;

        Vector3 position{0.0f, 0.0f, 0.0f};

    private:
        WeaponShield* weapon_;
    };

    WeaponShield(WeaponShieldClass* cls, const WeaponDesc& desc);
    ~WeaponShield() override;

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || Weapon::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "WeaponShield"; }
    bool Run(float dt) override;
    bool IsMidSalvo() const override;
    void BeginFire() override;
    bool UpdateFire(float dt) override;
    bool CanFire() const override;
    bool IsFireFinished() override;

    ShieldCollision* GetShieldCollision() { return &collision_; }
    const ShieldCollision* GetShieldCollision() const { return &collision_; }
    bool HasEffect() const;
    const SoundInstance& GetHum() const { return loopVoice_; }
    // The hum's gain at the owner's shield fraction (1 - f^2, f the part spent).
    static float HumGain(float shield, float maximum);

private:
    const WeaponShieldClass* GetShieldClass() const { return static_cast<const WeaponShieldClass*>(weaponClass_); }
    GameObject* OwnerEntity() const;
    bool Unlimited() const;
    void Raise(GameObject* owner);
    void Lower(GameObject* owner);

    ShieldCollision collision_;
    mutable KtlHandleRef<OvEffectObject> effect_;
};
