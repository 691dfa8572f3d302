// Fixture of the soldier movement tests: fresh object and collision worlds,
// a soldier class ("trooper", finished on first use), small terrains through
// the terrain writer, fake weapons with settable answers, and a frame that
// runs the soldier's movement, the collision pass and the post-collision
// step in the scheduler's order at a fixed 1/30 s.
//
//   LoadFlatTerrain(0.0f); EntityTerrain terrain;
//   EntitySoldier* s = Spawn(Vector3(0, 0, 0));
//   for (int i = 0; i < 30; ++i) Frame(s, 1.0f);   // full forward stick
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "SoldierPools.h"
#include "Source/collision/CollisionManager.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "Source/soldier/SoldierFlyHeight.h"
#include "Source/soldier/SoldierReferencePoints.h"
#include "tests/Source/soldier/SoldierAnimationFixture.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponClasses.h"
#include "Source/weapons/WeaponKindClasses.h"
#include "Source/world/TerrainFixture.h"
#include "base/NameHash.h"
#include "support/ObjectWorldTest.h"

namespace soldier_test {

constexpr float kDt = 1.0f / 30.0f;

// A weapon whose answers the test sets.
class FakeWeapon : public Weapon {
public:
    int32_t GetAnimationBank() const override { return bank; }
    bool IsMelee() const override { return melee; }
    // It never fires: it asks its owner to aim for no shot.
    bool KeepOwnerAiming() override { return false; }
    int32_t GetWeaponState() const override { return state; }
    int32_t GetComboSlot() const override { return comboSlot; }
    float GetMoveOverride(float* verticalSpeed, float* forward, float* strafe) override {
        if (overrideVertical) *verticalSpeed = vertical;
        *forward = overrideForward;
        *strafe = overrideStrafe;
        return overrideFactor;
    }
    float AdjustEnergyRate(float rate) const override { return rate * energyFactor; }
    float GetZoomTurnDivisor() const override { return zoomDivisor; }
    // Drawn (in hand, or in first person): the test's probe runs instead.
    void UpdateModel(const Matrix4&, const BoneMatrixTable*, bool, uint32_t, bool) override {
        if (onDraw) onDraw();
    }

    int32_t bank = -1;
    bool melee = false;
    int32_t state = 0;
    int32_t comboSlot = -1;
    float overrideFactor = 0.0f, overrideForward = 0.0f, overrideStrafe = 0.0f;
    bool overrideVertical = false;
    float vertical = 0.0f;
    float energyFactor = 1.0f;
    float zoomDivisor = 1.0f;
    std::function<void()> onDraw;
};

// A test weapon kind on the general heap instead of the "Weapon" pool.
template <class W>
class HeapWeapon : public W {
public:
    using W::W;
    static void* operator new(size_t size) { return ::operator new(size); }
    static void operator delete(void* memory) { ::operator delete(memory); }
};

// A weapon class of root `Root` that makes weapons of type W (of this class).
template <class W, class Root = WeaponCannonClass>
class WeaponMaker : public Root {
public:
    using Root::Root;
    Weapon* CreateWeapon(const WeaponDesc& desc) override {
        W* w = new HeapWeapon<W>;
        w->SetDesc(desc);
        w->SetClass(this);
        made.push_back(w);
        return w;
    }
    std::vector<W*> made;
};

using FakeWeaponClass = WeaponMaker<FakeWeapon>;

class SoldierWorld : public ObjectWorldTest {
protected:
    void SetUp() override {
        ObjectWorldTest::SetUp();
        ForgetSoldierPools();
        UnloadTerrainData();
        ASSERT_TRUE(CreateCollisionManager(Vector3(-1024, 0, -1024), Vector3(1024, 0, 1024)));
        const Vector3 view(0, 0, 0);
        SetCollisionViewPositions(&view, 1);
        root = std::make_unique<EntitySoldierClass>(HashName("soldier"));
        trooper.reset(static_cast<EntitySoldierClass*>(root->CreateDerivedClass(HashName("trooper"))));
        trooper->SetProperty(GameObjectClass::kPropMaxHealth, "300");
    }
    void TearDown() override {
        soldiers.clear();
        trooper.reset();
        root.reset();
        weaponClass.reset();
        DestroyCollisionManager();
        SetCollisionViewPositions(nullptr, 0);
        UnloadTerrainData();
        ClearSoldierReferencePoints();
        UnloadSoldierAnimations();
        ResetMaxPlayerFlyHeight();
        ReleaseSoldierPools();
        ObjectWorldTest::TearDown();
    }

    // A fake weapon in slot 0 of the trooper (before the first Spawn).
    void ArmWithFakeWeapon() {
        weaponClass = std::make_unique<FakeWeaponClass>(HashName("fake_rifle"));
        trooper->SetProperty(0x2ce1a1d1u, "fake_rifle");   // WeaponName, slot 0
    }
    FakeWeapon* FakeWeaponOf(EntitySoldier* s) { return static_cast<FakeWeapon*>(s->GetWeapon(0)); }

    EntitySoldier* Spawn(const Vector3& at = Vector3(0, 0, 0), int32_t player = -1) {
        if (!finished_) {
            trooper->Finish();
            finished_ = true;
        }
        EntityDesc desc;
        desc.placement = Matrix4::Identity();
        desc.placement.Row(3) = at;
        desc.characterIndex = player;
        auto* s = static_cast<EntitySoldier*>(trooper->CreateObject(desc));
        if (s != nullptr) soldiers.emplace_back(s);
        return s;
    }

    // One frame: the soldier's movement (the update's share that these
    // tests need), the collision pass, then the post-collision step.
    void Frame(EntitySoldier* s, float forward = 0.0f, float strafe = 0.0f, float yaw = 0.0f, float dt = kDt) {
        s->SetPreviousMatrix(s->GetMatrix());
        if (!s->IsOnGround()) s->SetGroundNormal(Vector3(0, 1, 0));
        s->AdvanceStateTime(dt);
        s->RegainJetFuel(dt);
        s->UpdateStamina(dt);
        s->MoveByState(dt, forward, strafe, yaw);
        s->SetPostureCollision(s->GetPosture());
        s->UpdateBounds();
        if (s->IsAlive()) s->UpdateBodyPoints(dt);
        s->SetMoveFlags(static_cast<uint8_t>(s->GetMoveFlags() & ~EntitySoldier::kMoveOnGround));
        GetCollisionManager()->Run(dt);
        s->PostCollisionStep(dt);
    }

    std::unique_ptr<EntitySoldierClass> root, trooper;
    std::unique_ptr<FakeWeaponClass> weaponClass;
    std::vector<std::unique_ptr<EntitySoldier>> soldiers;

private:
    bool finished_ = false;
};

inline float Length(const Vector3& v) { return D3DXVec3Length(&v); }

}  // namespace soldier_test
