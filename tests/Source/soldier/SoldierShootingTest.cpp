// The road of a shot through the game's own path: a player soldier's held
// fire button drives its rifle's fire cycle in the scheduler, the rifle's
// bullets fly and hit a bot of the other team 10 m ahead, and the bot takes
// the damage through its Damageable until it dies, credited to the player.
#include <gtest/gtest.h>

#include <memory>

#include "SoldierFrameWorld.h"
#include "Source/objects/Character.h"
#include "Source/weapons/Ordnance.h"
#include "Source/weapons/OrdnanceBulletClass.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponCannonClass.h"
#include "Source/weapons/WeaponClasses.h"
#include "Source/weapons/WeaponLevelServices.h"

namespace {

using namespace soldier_frame;

class SoldierShooting : public SoldierFrameWorld {
protected:
    void SetUp() override {
        SoldierFrameWorld::SetUp();
        bullet = std::make_unique<OrdnanceBulletClass>(HashName("tst_rifle_bullet"));
        bullet->SetProperty(HashName("damage"), "60");
        rifle = std::make_unique<WeaponCannonClass>(HashName("tst_rifle"));
        std::snprintf(rifle->className, sizeof rifle->className, "tst_rifle");
        rifle->ordnanceClass = bullet.get();
        rifle->SetProperty(WeaponCannonClass::kPropShotInterval, "0.2");
        rifle->SetProperty(HashName("RoundsPerClip"), "30");
        rifle->Finish();
        trooper->WeaponClasses[0] = rifle.get();
        trooper->WeaponChannel[0] = 0;
        trooper->WeaponAmmo[0] = 4;
        trooper->WeaponCount = 1;
    }
    void TearDown() override {
        DeleteAllOrdnance();
        SoldierFrameWorld::TearDown();
        if (MemoryPool* p = MemoryPool::Find("Ordnance"); p != nullptr && p->GetInUse() == 0) p->Release();
        rifle.reset();
        bullet.reset();
    }
    std::unique_ptr<OrdnanceBulletClass> bullet;
    std::unique_ptr<WeaponCannonClass> rifle;
};

TEST_F(SoldierShooting, APlayersHeldFireButtonShootsABotDeadThroughItsDamageable) {
    FlatGround();
    Character::Get(0)->playerIndex = 0;
    // Both inside one cell of the collision grid (these test troopers have no model to size their grid entries).
    EntitySoldier* player = Spawn(Vector3(5, 0, 0), 0);
    ASSERT_NE(player, nullptr);
    player->SetCharacter(Character::Get(0));
    player->SetTeam(1);
    EntitySoldier* bot = Spawn(Vector3(5, 0, 10));   // where the untouched aim (slightly down) meets its torso
    ASSERT_NE(bot, nullptr);
    bot->SetCharacter(Character::Get(1));
    bot->SetTeam(2);
    KtlHandleRef<GameObject> target(bot);
    Weapon* w = player->GetWeapon(0);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->IsKindOf(HashName("WeaponCannon")));
    for (int i = 0; i < 5; ++i) Frame(player);   // settle on the ground, the rifle selected
    ASSERT_TRUE(w->IsSelected());
    const int roundsBefore = w->GetAmmoCounter()->GetRounds();
    const float health = bot->GetHealth();
    Hold(Controllable::kInputFire0);
    bool hit = false;
    for (int i = 0; i < 90 && Exists(target) && bot->IsAlive(); ++i) {
        Frame(player);
        hit = hit || bot->GetHealth() < health;
    }
    Release(Controllable::kInputFire0);
    EXPECT_LT(w->GetAmmoCounter()->GetRounds(), roundsBefore);
    const Vector3 from = player->GetAimer(0)->GetFirePoint(), dir = player->GetAimer(0)->GetAimDirection();
    EXPECT_TRUE(hit) << "fired from (" << from.x << ", " << from.y << ", " << from.z << ") along (" << dir.x << ", "
                     << dir.y << ", " << dir.z << "), the bot at (" << bot->GetPosition().x << ", " << bot->GetPosition().y
                     << ", " << bot->GetPosition().z << ")";
    ASSERT_TRUE(Exists(target));
    EXPECT_FALSE(bot->IsAlive());
    EXPECT_EQ(bot->GetLastDamage().character, Character::Get(0));
    EXPECT_EQ(bot->GetLastDamage().weapon, w);
    // What the character's death line names as the killing weapon.
    EXPECT_STREQ(GetLiveWeaponClassName(bot->GetLastDamage().weapon), "tst_rifle");
}

}  // namespace
