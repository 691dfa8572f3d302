// A soldier on a grappling hook: its own weapon fires the hook at a wall 15 m
// ahead; while the hook pulls, the soldier's movement goes along the cable in
// place of gravity, and the hook sets it down near the wall.
#include <gtest/gtest.h>

#include <memory>

#include "SoldierWorld.h"
#include "Source/ai/Aimer.h"
#include "Source/weapons/OrdnanceGrapplingHook.h"
#include "Source/weapons/WeaponGrapplingHook.h"
#include "Source/weapons/WeaponLevelServices.h"
#include "base/ThreadScheduler.h"
#include "support/CollisionTestWorld.h"

namespace {

using namespace soldier_test;

// Fires from the soldier's chest height along +z.
class ChestAimer : public Aimer {
public:
    ChestAimer() : Aimer(nullptr, nullptr, nullptr, nullptr, nullptr) {}
    bool Run(float) override { return true; }
};

class GrappleTest : public SoldierWorld {
protected:
    void TearDown() override {
        weapon_.reset();
        DeleteAllOrdnance();
        ClearAllThreadSchedules();
        wall_.reset();
        for (const char* name : {"Ordnance", "Weapon", "AmmoCounter", "EnergyBar"})
            if (MemoryPool* p = MemoryPool::Find(name); p != nullptr && p->GetInUse() == 0) p->Release();
        SoldierWorld::TearDown();
    }
    struct WeaponDeleter {
        void operator()(Weapon* w) const { delete w; }
    };
    std::unique_ptr<CollisionModel> wallModel_ = collision_test::BoxModel(Vector3(4, 3, 0.5f));
    std::unique_ptr<collision_test::Placed> wall_;
    std::unique_ptr<Weapon, WeaponDeleter> weapon_;
    ChestAimer aimer_;
    uint32_t fire_ = 0;
};

TEST_F(GrappleTest, AHeldHookPullsTheSoldierToTheWallAndSetsItDownThere) {
    wall_ = std::make_unique<collision_test::Placed>(wallModel_.get(), Vector3(0, 1, 15.5f), 5.0f);
    ASSERT_TRUE(wall_->RegisterAsStatic());
    OrdnanceGrapplingHookClass hookClass(HashName("grapplinghook"));
    hookClass.SetProperty(OrdnanceBulletClass::kPropSpeed, "30");
    WeaponGrapplingHookClass gunClass(HashName("grapplinghookweapon"));
    gunClass.ordnanceClass = &hookClass;
    gunClass.SetProperty(HashName("RoundsPerClip"), "30");
    EntitySoldier* s = Spawn(Vector3(0, 0, 0), 0);
    ASSERT_NE(s, nullptr);
    Frame(s);
    WeaponDesc d;
    d.owner = s;
    d.aimer = &aimer_;
    d.fireButton = &fire_;
    d.clipCount = 2;
    weapon_.reset(gunClass.CreateWeapon(d));
    ASSERT_NE(weapon_, nullptr);
    weapon_->Select(0, true);
    auto* gun = static_cast<WeaponGrapplingHook*>(weapon_.get());
    fire_ = 3;
    bool pulled = false;
    float farthest = 0.0f;
    for (int i = 0; i < 120 && (i < 5 || gun->IsCableOut()); ++i) {
        aimer_.SetAimPoints(s->GetPosition() + Vector3(0, 1, 0), Vector3(0, 0, 1));
        RunThreadSchedules(false, false, kDt);
        fire_ = 1;
        if (auto* hook = static_cast<OrdnanceGrapplingHook*>(gun->GetHook()))
            pulled = pulled || hook->GetHookState() == OrdnanceGrapplingHook::kPulling;
        Frame(s);
        farthest = std::max(farthest, s->GetPosition().z);
    }
    EXPECT_TRUE(pulled);
    EXPECT_FALSE(gun->IsCableOut());
    EXPECT_GT(farthest, 10.0f);   // pulled most of the way: it stops within twice its size of the hook
    EXPECT_LT(farthest, 15.0f);
    EXPECT_EQ(s->GetTether(), nullptr);
    EXPECT_TRUE(s->IsRegistered());   // its collision back as a unit
    fire_ = 0;
}

}  // namespace
