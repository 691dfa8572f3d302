// WeaponCatapult ("catapult"): the swinging arm of an armed building's
// turret. The arm is a node of the building's model whose entry in the
// model's node table the weapon takes over with a matrix of its own (and
// gives back when it goes). A shot swings the arm with constant angular
// acceleration from its loaded angle to a release angle set by the turret's
// pitch, releases the class's ordnance at the arm tip's speed, then swings
// back over the reload; the loaded model rides the arm while loaded.
//
//   WeaponClass* c = FindWeaponClass(HashName("tst_catapult"));   // a WeaponCatapultClass
//   Weapon* w = c->CreateWeapon(desc);   // desc.owner: the turret seat of an armed building
//
// The host and the turret's pitch come through CatapultHostServices.h. The
// kind is a class and its weapon. Main thread only.
#pragma once

#include <cstdint>
#include <new>

#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponClass.h"
#include "base/KtlHandleRef.h"
#include "base/NameHash.h"
#include "platform/d3d9/D3DXMath.h"

class BoneMatrixTable;
class GameObject;
class RedModel;

struct WeaponCatapultClassData {
    RedModel* loadedModel = nullptr;
    uint32_t armBone = 0;                   // HashNameCrc of the arm node's name
    float loadedAngle = -0.52359878f;       // -30 degrees
};

class WeaponCatapultClass : public WeaponClass, public WeaponCatapultClassData {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponCatapultClass");
    static constexpr uint32_t kPropLoadedModel = 0xA6032172u;
    static constexpr uint32_t kPropArmBone = 0x90491ED6u;
    static constexpr uint32_t kPropLoadedAngle = 0x64A37D77u;

    explicit WeaponCatapultClass(uint32_t labelHash) : WeaponClass(labelHash) {}
    WeaponCatapultClass(WeaponCatapultClass* source, uint32_t nameHash)
        : WeaponClass(source, nameHash), WeaponCatapultClassData(*source) {}

    WeaponClass* CreateDerivedClass(uint32_t nameHash) override {
        return new (std::nothrow) WeaponCatapultClass(this, nameHash);
    }
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || WeaponClass::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "WeaponCatapultClass"; }
    bool SetProperty(uint32_t nameHash, const char* value) override;

protected:
    Weapon* NewWeapon(const WeaponDesc& desc) override;
};

class WeaponCatapult : public Weapon {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponCatapult");
    static constexpr uint32_t kHostTypeId = HashName("EntityBuildingArmed");
    // A turret's pitch of 0 releases the arm upright.
    static constexpr float kReleaseOffset = 1.5707964f;

    WeaponCatapult(WeaponCatapultClass* cls, const WeaponDesc& desc);
    // The arm's node goes back into the host's table.
    ~WeaponCatapult() override;

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || Weapon::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "WeaponCatapult"; }
    void UpdateModel(const Matrix4& mount, const BoneMatrixTable* ownerNodes, bool visible, uint32_t renderFlags,
                     bool useSecondModel) override;
    void BeginFire() override;
    bool UpdateFire(float dt) override;
    void BeginReload() override;
    bool UpdateReload(float dt) override;
    void EndReload() override;
    bool CanFire() const override;
    bool IsFireFinished() override { return timer_ >= duration_; }
    // Always: the cycle reloads (swings back) after every shot.
    bool IsClipEmpty() const override { return true; }

    // The arm at `angle` about the node's x axis (nothing without a host or its arm node).
    void SetArmAngle(float angle);
    // The shot at the arm's release.
    void ReleaseShot();

    const WeaponCatapultClass* GetCatapultClass() const {
        return static_cast<const WeaponCatapultClass*>(weaponClass_);
    }
    GameObject* GetHost() { return host_.Get(); }
    float GetArmAngle() const { return armAngle_; }
    float GetStartAngle() const { return startAngle_; }
    float GetEndAngle() const { return endAngle_; }
    float GetAngularSpeed() const { return angularSpeed_; }
    float GetAngularAccel() const { return angularAccel_; }
    bool IsLoaded() const { return loaded_ != 0; }
    const Matrix4& GetArmMatrix() const { return armMatrix_; }
    // The angle of the newest release (NaN before any).
    float GetReleaseAngle() const { return releaseAngle_; }

private:
    // The host's node table (null without a host or hook).
    BoneMatrixTable* HostNodes();
    // The arm's own node (the table's entry before the weapon took it over), or null.
    const Matrix4* ArmNode();
    // One step of the swing toward endAngle (from below when rising, from above when falling back).
    bool Swing(float dt);

    Matrix4 armMatrix_ = Matrix4::Identity();
    float startAngle_ = 0.0f;
    float endAngle_ = 0.0f;
    float angularAccel_ = 0.0f;
    float angularSpeed_ = 0.0f;
    float armAngle_ = 0.0f;
    float armLength_ = 0.0f;
    float releaseAngle_;
    uint8_t loaded_ = 1;
    KtlHandleRef<GameObject> host_;
    // The node whose entry armMatrix_ took over, and that entry's table.
    const Matrix4* armNode_ = nullptr;
    BoneMatrixTable* takenTable_ = nullptr;
};
