// The road of a hover's shot: its driver's held fire button drives the
// hover's cannon through the fire cycle in the scheduler, the bullets fly from
// the hull and hit a bot of the other team 10 m ahead, and the bot takes the
// damage through its Damageable until it dies, credited to the driver.
#include <gtest/gtest.h>

#include <memory>

#include "HoverWorld.h"
#include "VehicleTestGun.h"
#include "Source/objects/Character.h"
#include "Source/weapons/Ordnance.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponClasses.h"
#include "Source/weapons/WeaponLevelServices.h"

namespace {

using namespace hover_test;

class HoverShooting : public HoverWorld {
protected:
    void SetUp() override {
        HoverWorld::SetUp();
        gun = std::make_unique<VehicleTestGun>();
        hoverClass->weaponClasses[0] = gun->cannon.get();
        hoverClass->weaponCount = 1;
    }
    void TearDown() override {
        DeleteAllOrdnance();
        HoverWorld::TearDown();
        if (MemoryPool* p = MemoryPool::Find("Ordnance"); p != nullptr && p->GetInUse() == 0) p->Release();
        gun.reset();
    }
    std::unique_ptr<VehicleTestGun> gun;
};

TEST_F(HoverShooting, TheDriversHeldFireButtonShootsABotDeadCreditedToTheDriver) {
    Character* driverCharacter = Character::Get(0);
    driverCharacter->playerIndex = 0;
    // All inside one cell of the collision grid (these test objects have no model to size their grid entries).
    EntityHover* h = MakeHover(Vector3(5, 1, 0));
    ASSERT_NE(h, nullptr);
    EntitySoldier* driver = Spawn(Vector3(8, 0, 0), 0);
    driver->SetCharacter(driverCharacter);
    driverCharacter->SetUnit(driver);
    driver->SetTeam(1);
    ASSERT_TRUE(driver->BoardVehicle(h));
    EntitySoldier* bot = Spawn(Vector3(5, 0, 10));
    ASSERT_NE(bot, nullptr);
    bot->SetCharacter(Character::Get(1));
    bot->SetTeam(2);
    KtlHandleRef<GameObject> target(bot);
    Weapon* w = h->GetWeapon(0);
    ASSERT_NE(w, nullptr);
    for (int i = 0; i < 20; ++i) HoverFrame(h);   // settled, the cannon selected, the words released
    ASSERT_TRUE(w->IsSelected());
    const float health = bot->GetHealth();
    HoldHover(Controllable::kInputFire0);
    bool hit = false;
    for (int i = 0; i < 120 && Exists(target) && bot->IsAlive(); ++i) {
        HoverFrame(h);
        hit = hit || bot->GetHealth() < health;
    }
    HoldHover(Controllable::kInputFire0, false);
    const Vector3 from = h->GetAimer(0)->GetFirePoint(), dir = h->GetAimer(0)->GetAimDirection();
    EXPECT_TRUE(hit) << "fired from (" << from.x << ", " << from.y << ", " << from.z << ") along (" << dir.x << ", "
                     << dir.y << ", " << dir.z << ")";
    ASSERT_TRUE(Exists(target));
    EXPECT_FALSE(bot->IsAlive());
    EXPECT_EQ(bot->GetLastDamage().character, driverCharacter) << "the rider is the killer";
    EXPECT_EQ(bot->GetLastDamage().weapon, w);
    driver->LeaveVehicle(false, false);
}

}  // namespace
