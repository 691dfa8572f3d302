// Damage on real game objects, and the object events reaching a mission
// script's handlers.
#include <gtest/gtest.h>

#include "support/ObjectWorldTest.h"
#include <lua5.1/lua.hpp>

#include <cfloat>
#include <memory>
#include <string>

#include "Source/core/MissionSession.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/effects/OvEffect.h"
#include "Source/effects/ScreenFilterEffect.h"
#include "base/GameClock.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/net/NetTransport.h"
#include "Source/objects/Character.h"
#include "Source/objects/CharacterAwards.h"
#include "Source/objects/CharacterStats.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/DamageRules.h"
#include "Source/objects/DamageServices.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/objects/ObjectIdTable.h"
#include "Source/script/EventManager.h"
#include "Source/script/LuaAllocator.h"
#include "Source/script/LuaRuntime.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponKindClasses.h"
#include "TestControllable.h"
#include "base/MemHeap.h"

namespace {

constexpr int32_t kWeakPart = 7;

// A game object whose collision part 7 is a weak spot (multiplier 2).
class WeakSpotObject : public GameObject {
public:
    WeakSpotObject(GameObjectClass* cls, const EntityDesc& desc) : GameObject(cls, desc, 0, nullptr) {}
    // Every part other than the weak one, including -1 for no particular part, takes plain damage.
    float GetDamageMultiplier(int32_t part) override { return part == kWeakPart ? 2.0f : 1.0f; }
};

// Fixture for hits on real objects with a running Lua state. Its building class has a maximum
// health of 100, so points of damage and percent of health are the same number throughout the
// tests.
class DamageableTest : public ObjectWorldTest {
protected:
    void SetUp() override {
        ObjectWorldTest::SetUp();
        // Replaces the class of the base fixture, so this has to come after the base's own set-up.
        cls = std::make_unique<GameObjectClass>(HashName("dmg_test_building"));
        cls->SetProperty(GameObjectClass::kPropMaxHealth, "100");
        // No maximum health is set here, and that makes objects of this class indestructible, with
        // FLT_MAX as their health.
        indestructible = std::make_unique<GameObjectClass>(HashName("dmg_test_rock"));
    }
    // The objects made from these classes are locals of the test bodies, so they are gone before
    // the classes are released.
    void ReleaseTestObjects() override {
        cls.reset();
        indestructible.reset();
    }

    // A null name gives object id 0 and a null class means the building class. The team is set
    // after construction, so script events raised by the constructor run before the object has it.
    std::unique_ptr<WeakSpotObject> Make(const char* name, int32_t team, GameObjectClass* c = nullptr) {
        EntityDesc desc;
        desc.objectId = name != nullptr ? HashName(name) : 0;
        auto o = std::make_unique<WeakSpotObject>(c != nullptr ? c : cls.get(), desc);
        o->SetTeam(team);
        o->SetDisguiseTeam(team);   // as the instance team property does
        return o;
    }

    // A value that is not a string or number comes back as its type name, such as <nil>. The text
    // is copied before the pop, because Lua may free its own string once it is off the stack.
    std::string Global(const char* name) {
        lua_getglobal(L, name);
        std::string value = lua_isstring(L, -1) ? lua_tostring(L, -1) : std::string("<") + luaL_typename(L, -1) + ">";
        lua_pop(L, 1);
        return value;
    }
    // Gives null when the global is no userdata, so a handler that did not run fails the
    // comparison instead of crashing.
    const void* GlobalPointer(const char* name) {
        lua_getglobal(L, name);
        const void* p = lua_touserdata(L, -1);
        lua_pop(L, 1);
        return p;
    }

    // A hit from character `index` (team `team`) with an attacking object.
    static DamageDesc Hit(float amount, int32_t index, int32_t team, GameObject* from) {
        // The owner records the attacking object at this moment, so the object must still exist
        // when the hit is built, even if it is deleted before the hit lands. A null object is
        // allowed.
        return DamageDesc(DamageOwner(Character::Get(index), from, team, nullptr, nullptr), amount);
    }

    std::unique_ptr<GameObjectClass> indestructible;
};

TEST_F(DamageableTest, ObjectEventsReachTheScriptInOrder) {
    ASSERT_EQ(Run("log = ''\n"
                  "OnObjectCreate(function(o) log = log .. 'create;' ; created = o end)\n"
                  "OnObjectInitName(function(o) log = log .. 'init;' end, 'tower1')\n"
                  "OnObjectDamageTeam(function(o, c) log = log .. 'damage:' .. tostring(c) .. ';' end, 2)\n"
                  "OnObjectKill(function(o, c) log = log .. 'kill:' .. tostring(c) .. ';' ; killed = o end)\n"),
              "");
    auto tower = Make("tower1", 2);
    // Creation is reported by the constructor, but the name event waits for this call. The
    // attacker below is not initialised and has no name, so it adds just a create entry to the
    // log.
    tower->Initialize();
    auto attacker = Make(nullptr, 1);
    DamageDesc hit = Hit(30, 3, 1, attacker.get());
    const Vector3 dir(1, 0, 0), at(0, 0, 0);
    // Returns true because the target survives. The handler filters on team 2, which is the
    // target's team and not the attacker's.
    EXPECT_TRUE(tower->TakeDamage(&hit, &dir, &at, -1, Damageable::kDamageAll));
    EXPECT_FLOAT_EQ(tower->GetHealth(), 70);
    // Without a character there is no killer to name, and the script receives nil.
    DamageOwner script;   // no character
    tower->Kill(&script, false);
    EXPECT_FALSE(tower->IsAlive());
    EXPECT_EQ(Global("log"), "create;init;create;damage:3;kill:nil;");
    EXPECT_EQ(GlobalPointer("killed"), static_cast<const void*>(tower.get()));
    // The global is overwritten at each creation, so it holds the attacker, the later of the two
    // objects.
    EXPECT_EQ(GlobalPointer("created"), static_cast<const void*>(attacker.get()));

    // A second Kill of a dead object reports nothing.
    tower->Kill(&script, false);
    EXPECT_EQ(Global("log"), "create;init;create;damage:3;kill:nil;");
}

TEST_F(DamageableTest, KillingHitReportsDamageThenKillWithTheKiller) {
    ASSERT_EQ(Run("log = ''\n"
                  "OnObjectDamage(function(o, c) log = log .. 'damage:' .. tostring(c) .. ';' end)\n"
                  "OnObjectKill(function(o, c) log = log .. 'kill:' .. tostring(c) .. ';' end)\n"
                  "OnHealthChange(function(o, h) log = log .. 'health:' .. h .. ';' end)\n"),
              "");
    auto target = Make("t", 2);
    DamageDesc hit = Hit(150, 5, 1, nullptr);
    // Returns false because the hit kills. Health is not stopped at 0: 100 - 150 gives the -50
    // that the script sees. The health change is reported first, then the damage, then the kill.
    EXPECT_FALSE(target->ApplyDamage(&hit, Damageable::kDamageShieldAndHealth));
    // The first change is the constructor's health of 100.
    EXPECT_EQ(Global("log"), "health:100;health:-50;damage:5;kill:5;");
    EXPECT_EQ(target->GetLastDamage().character, Character::Get(5));
}

TEST_F(DamageableTest, FiltersByMatchNameTeamAndClass) {
    ASSERT_EQ(Run("hits = ''\n"
                  "OnObjectKillMatch(function() hits = hits .. 'early;' end, 'tower2')\n"
                  "OnObjectKillClass(function() hits = hits .. 'noclass;' end, 'no_such_class')\n"),
              "");
    // The handler registered for this name above stays silent for good: a match key is resolved to
    // an object at registration, and no such object existed then. The name filter, in contrast,
    // compares names when the event happens.
    auto tower = Make("tower2", 3);
    auto other = Make("other", 4);
    // Hands the object to the script as a light userdata, so that it can be used as a match key
    // directly.
    lua_pushlightuserdata(L, tower.get());
    lua_setglobal(L, "tower");
    // The team key 3.9 is cut to 3, the tower's team. The other object is on team 4 and shares
    // just the class with the tower.
    ASSERT_EQ(Run("OnObjectKillMatch(function() hits = hits .. 'match;' end, tower)\n"
                  "OnObjectKillMatch(function() hits = hits .. 'byname;' end, 'tower2')\n"
                  "OnObjectKillName(function() hits = hits .. 'name;' end, 'tower2')\n"
                  "OnObjectKillTeam(function() hits = hits .. 'team;' end, 3.9)\n"
                  "OnObjectKillClass(function() hits = hits .. 'class;' end, 'dmg_test_building')\n"),
              "");
    other->Kill(nullptr, false);
    EXPECT_EQ(Global("hits"), "class;");
    tower->Kill(nullptr, false);
    // The handlers run in the reverse of the order in which they were registered above.
    EXPECT_EQ(Global("hits"), "class;class;team;name;byname;match;");
    // A key of the wrong type raises the argument error.
    EXPECT_NE(Run("OnObjectKillName(function() end, {})"), "");
}

// The weak spot doubles a hit of 10 to 20. A bot at difficulty 2 gets the cut and leaves 90, a bot
// at difficulty 3 leaves 80, and so does a player at difficulty 1. A hit that was cut is not
// counted as a weak-spot hit either.
TEST_F(DamageableTest, WeakSpotIsCutForBotsBelowDifficulty3) {
    auto attacker = Make(nullptr, 1);
    struct Case {
        int32_t difficulty;
        int32_t playerIndex;
        float health;
        uint32_t weakSpotHits;
    } cases[] = {{2, -1, 90, 0}, {3, -1, 80, 1}, {1, 0, 80, 1}};
    for (const Case& c : cases) {
        // Gives each case its own label: 19, 29 and 10.
        SCOPED_TRACE(c.difficulty * 10 + c.playerIndex);
        // Clears the hit counts of the case before, without which the third case would read 2. It
        // has to come before the player index is set.
        Character::ResetAll();
        SetDifficultyLevel(c.difficulty);
        Character::Get(3)->playerIndex = c.playerIndex;
        auto target = Make(nullptr, 2);
        DamageDesc hit = Hit(10, 3, 1, attacker.get());
        const Vector3 dir(0, 0, 1), at(1, 2, 3);
        target->TakeDamage(&hit, &dir, &at, kWeakPart, Damageable::kDamageAll);
        EXPECT_FLOAT_EQ(target->GetHealth(), c.health);
        EXPECT_EQ(Character::Get(3)->GetStats()->GetEnemyHits(-1), static_cast<int32_t>(c.weakSpotHits));
    }
}

// Hits on enemies with a weapon of an award category fill that award by its
// requirements: a kill award counts the lethal hit, a critical-hit award the
// weak-spot hits; a dead object counts no more.
TEST_F(DamageableTest, EnemyHitsWithAnAwardWeaponReachTheAttackersAwards) {
    struct Case {
        int32_t award;
        int32_t afterHits, afterLethal;
    } cases[] = {{0, 0, 1}, {4, 1, 1}};   // gunslinger (kills), marksman (critical hits)
    for (const Case& c : cases) {
        SCOPED_TRACE(c.award);
        auto attacker = Make(nullptr, 1);
        WeaponCannonClass awardRifle(HashName("damage_award_rifle"));
        awardRifle.aiCondition[0] = static_cast<int8_t>(c.award);   // the class's award category
        // Declared after its class and therefore destroyed before it, so the weapon does not
        // outlive what it points to.
        Weapon rifle;
        rifle.SetClass(&awardRifle);
        Character::ResetAll();
        // At difficulty 3 the weak-spot multiplier is kept for every attacker, so the cut cannot
        // disturb the award counts.
        SetDifficultyLevel(3);
        Character::Get(3)->playerIndex = 0;
        CharacterAwards* awards = Character::Get(3)->GetAwards();
        ASSERT_NE(awards, nullptr);
        auto target = Make(nullptr, 2);
        ASSERT_LE(target->GetDamageCategory(), 2);
        DamageDesc hit(DamageOwner(Character::Get(3), attacker.get(), 1, nullptr, &rifle), 10);
        const Vector3 dir(0, 0, 1), at(1, 2, 3);
        target->TakeDamage(&hit, &dir, &at, kWeakPart, Damageable::kDamageAll);   // a weak-spot hit
        target->TakeDamage(&hit, &dir, &at, -1, Damageable::kDamageAll);
        // After one weak-spot hit and one plain hit, both survived, the marksman award stands at 1
        // and the kill award still at 0.
        EXPECT_EQ(awards->GetProgress(c.award), c.afterHits);
        DamageDesc lethal(DamageOwner(Character::Get(3), attacker.get(), 1, nullptr, &rifle), 1000);
        // A plain hit, so it adds nothing to the critical-hit award, while the kill award moves to
        // 1.
        target->TakeDamage(&lethal, &dir, &at, -1, Damageable::kDamageAll);
        EXPECT_EQ(awards->GetProgress(c.award), c.afterLethal);
        target->TakeDamage(&lethal, &dir, &at, kWeakPart, Damageable::kDamageAll);
        EXPECT_EQ(awards->GetProgress(c.award), c.afterLethal) << "a dead object counts no more hits";
        // The weapon has one award category, and hits with it must not move the progress of any
        // other award.
        for (int other = 0; other < CharacterAwards::kAwards; ++other)
            if (other != c.award) EXPECT_EQ(awards->GetProgress(other), 0) << other;
    }
}

TEST_F(DamageableTest, StaleAttackerIsClearedFromTheLastDamage) {
    auto target = Make(nullptr, 2);
    auto attacker = Make(nullptr, 1);
    // Built while the attacker is alive, so that the description carries a real address and id,
    // which the next line makes stale.
    DamageDesc hit = Hit(10, 3, 1, attacker.get());
    attacker.reset();
    target->ApplyDamage(&hit, Damageable::kDamageShieldAndHealth);
    EXPECT_EQ(target->GetLastDamage().object, nullptr);
    EXPECT_EQ(target->GetLastDamage().handleId, 0u);
    // The character is kept although its object is gone, so a later kill can still be credited.
    EXPECT_EQ(target->GetLastDamage().character, Character::Get(3));
}

TEST_F(DamageableTest, FriendlyFireRules) {
    auto attacker = Make(nullptr, 2);
    auto target = Make(nullptr, 2);
    // Friendly damage 0 in the profile: the hit applies nothing.
    DamageRules::UpdateFriendlyFireScale(false, 0, true);
    DamageDesc hit = Hit(40, 3, 2, attacker.get());
    target->ApplyDamage(&hit, Damageable::kDamageShieldAndHealth);
    EXPECT_FLOAT_EQ(target->GetHealth(), 100);
    // Half: 20.
    DamageRules::SetFriendlyFireScale(0.5f);
    // The same description is used again: 40 * 0.5 takes 20 and leaves 80.
    target->ApplyDamage(&hit, Damageable::kDamageShieldAndHealth);
    EXPECT_FLOAT_EQ(target->GetHealth(), 80);
    // A bot never hurts a friendly object that a player holds; the hit is still remembered.
    TestControllable seat;
    target->SetControllable(&seat);
    seat.Seat(Character::Get(0), 0);
    DamageDesc botHit = Hit(40, 9, 2, nullptr);
    // The scale is still 0.5, so without the rule for bots this hit would bring the health down to
    // 60.
    target->ApplyDamage(&botHit, Damageable::kDamageShieldAndHealth);
    EXPECT_FLOAT_EQ(target->GetHealth(), 80);
    EXPECT_EQ(target->GetLastDamage().character, Character::Get(9));
    // The seat is declared after the target and destroyed before it, so the link is cut while both
    // still exist.
    target->SetControllable(nullptr);
}

TEST_F(DamageableTest, SpawnProtectionAndInvincibility) {
    auto target = Make(nullptr, 2);
    TestControllable seat;
    target->SetControllable(&seat);
    Character* player = Character::Get(0);
    player->playerIndex = 0;
    seat.Seat(player, 0);
    DamageDesc hit = Hit(10, 3, 1, nullptr);

    SetAmHost(true);
    // The network clock runs on a counter of 1,000 per second here, on from
    // where earlier tests of the process left it.
    static uint64_t s_counter = 0;
    s_counter = 0;
    // The counter is a plain function pointer, so the lambda cannot capture anything and reads a
    // static variable instead.
    NetSetClockCounter([] { return s_counter; }, 1000);
    const float start = GetNetTime();
    // Placed relative to the current network time, because the clock does not restart at 0 for
    // each test. The spawn is then reached at counter value 100000.
    player->spawnTime = start + 100.0f;
    // 101.9 seconds after the start is 1.9 after the spawn. Whole seconds count, so this is still
    // inside the two seconds of protection; at 102000 it has run out.
    s_counter = 101900;
    NetAdvanceClock(false);
    target->ApplyDamage(&hit, Damageable::kDamageShieldAndHealth);
    EXPECT_FLOAT_EQ(target->GetHealth(), 100);
    s_counter = 102000;
    NetAdvanceClock(false);
    target->ApplyDamage(&hit, Damageable::kDamageShieldAndHealth);
    EXPECT_FLOAT_EQ(target->GetHealth(), 90);

    // The cheat protects a local player's object only outside network games.
    DamageRules::SetInvincibilityCheat(true);
    // Still in a network game, so the cheat does not help and health drops from 90 to 80.
    target->ApplyDamage(&hit, Damageable::kDamageShieldAndHealth);
    EXPECT_FLOAT_EQ(target->GetHealth(), 80);
    // Leaves the network game, after which the same hit is stopped by the cheat.
    NetCloseShell(1);
    // Removes the test's counter, so that the clock of later tests does not depend on it.
    NetSetClockCounter(nullptr, 0);
    target->ApplyDamage(&hit, Damageable::kDamageShieldAndHealth);
    // With true as the second argument the kill respects invincibility and is refused. With false,
    // two checks below, it goes through in spite of the cheat.
    target->Kill(nullptr, true);
    EXPECT_FLOAT_EQ(target->GetHealth(), 80);
    EXPECT_TRUE(target->IsAlive());
    target->Kill(nullptr, false);
    EXPECT_FALSE(target->IsAlive());
    target->SetControllable(nullptr);
}

TEST_F(DamageableTest, ShieldOverflowAndIndestructibleObjects) {
    ASSERT_EQ(Run("log = ''\n"
                  "OnShieldChange(function(o, s) log = log .. 'shield:' .. s .. ';' end)\n"
                  "OnObjectDamage(function(o, c) log = log .. 'damage;' end)\n"),
              "");
    auto target = Make(nullptr, 2);
    target->SetMaxShield(30);
    target->SetShield(30);
    DamageDesc hit = Hit(50, 3, 1, nullptr);
    hit.shieldMultiplier = 2.0f;   // 60 against the shield: 30 taken, (50 - 15) to health
    // Compared as a difference, so the check does not depend on hits counted earlier.
    const int32_t attackerHits = Character::Get(3)->GetStats()->GetHits(-1, -1);
    // Doubled, the hit is 100 against a shield of 30. The 30 absorbed use up 15 of the plain 50,
    // and the remaining 35 bring health to 65.
    target->ApplyDamage(&hit, Damageable::kDamageShieldAndHealth);
    EXPECT_EQ(Character::Get(3)->GetStats()->GetHits(-1, -1), attackerHits + 1);   // the attacker's statistics
    EXPECT_FLOAT_EQ(target->GetShield(), 0);
    EXPECT_FLOAT_EQ(target->GetHealth(), 65);
    // The first entry comes from setting the shield up, not from the hit. The hit itself reports
    // the shield change before the damage.
    EXPECT_EQ(Global("log"), "shield:30;shield:0;damage;");

    // No health is lost and no hit is counted, but the shield takes damage.
    auto rock = Make(nullptr, 2, indestructible.get());
    rock->SetMaxShield(20);
    rock->SetShield(20);
    const int32_t hits = Character::Get(4)->GetStats()->GetHits(-1, -1);
    DamageDesc rockHit = Hit(15, 4, 1, nullptr);
    // The shield goes from 20 to 5 as on any other object, but since no health can be lost the
    // attacker's hit count stays where it was.
    rock->ApplyDamage(&rockHit, Damageable::kDamageShieldAndHealth);
    EXPECT_FLOAT_EQ(rock->GetHealth(), FLT_MAX);
    EXPECT_FLOAT_EQ(rock->GetShield(), 5);
    EXPECT_EQ(Character::Get(4)->GetStats()->GetHits(-1, -1), hits);
}

TEST_F(DamageableTest, ScriptHealthAndRespawn) {
    ASSERT_EQ(Run("log = ''\n"
                  "OnObjectKill(function(o, c) log = log .. 'kill;' end)\n"
                  "OnObjectRespawn(function(o) log = log .. 'respawn;' end)\n"),
              "");
    auto target = Make(nullptr, 2);
    // Setting the health to 0 is a real death here: the object stops being alive and the kill
    // event is raised.
    target->SetHealth(0.0f, true);
    EXPECT_FALSE(target->IsAlive());
    // Brings the object back at its maximum health of 100, not at the value it died with, and
    // reports one respawn.
    target->Revive();
    EXPECT_TRUE(target->IsAlive());
    EXPECT_FLOAT_EQ(target->GetHealth(), 100);
    target->Revive();   // alive: nothing
    EXPECT_EQ(Global("log"), "kill;respawn;");
}

TEST_F(DamageableTest, LargeHitsFlashAPlayersScreen) {
    auto target = Make(nullptr, 2);
    TestControllable seat;
    target->SetControllable(&seat);
    seat.Seat(Character::Get(1), 1);
    DamageDesc hit = Hit(49, 3, 1, nullptr);   // 49 against the 51 left: g limited to 1
    // The hit leaves 51, and 49 is far more than 2% of that, so it is large. At full strength the
    // flash has alpha 128 and lasts 0.3 seconds.
    target->ApplyDamage(&hit, Damageable::kDamageShieldAndHealth);
    const ScreenFlashRecord& flash = GetLastScreenFlash();
    EXPECT_EQ(flash.count, 1u);
    EXPECT_EQ(flash.playerIndex, 1);
    EXPECT_FLOAT_EQ(flash.duration, 0.3f);
    EXPECT_EQ(flash.red, 0xDF);
    EXPECT_EQ(flash.alpha, 128);
    // The 1 point leaves 50, and a hit has to take more than 2% of what is left to count as large.
    // The flash count therefore stays at 1.
    DamageDesc small = Hit(1.0f, 3, 1, nullptr);   // exactly 2% of the 50 left: not large
    target->ApplyDamage(&small, Damageable::kDamageShieldAndHealth);
    EXPECT_EQ(GetLastScreenFlash().count, 1u);
    target->SetControllable(nullptr);
}

// The hit's flash reaches the player's view through the screen filter: alpha
// 128 fading linearly to 0 over 0.3 s of the render clock.
TEST_F(DamageableTest, ALargeHitFlashesThePlayersViewRedForAFifthOfASecondAndMore) {
    GameClock clock;
    // Kept so that it can be put back at the end: the clock installed next is a local and must not
    // stay in use after the test.
    GameClock* const before = GetRenderClock();
    SetRenderClock(&clock);
    CreateAllEffects();
    ScreenFilterEffect* filter = ScreenFilterEffect::Get();
    ASSERT_NE(filter, nullptr);
    auto target = Make(nullptr, 2);
    TestControllable seat;
    target->SetControllable(&seat);
    seat.Seat(Character::Get(0), 0);
    clock.AdvanceSeconds(2.0f);
    DamageDesc hit = Hit(49, 3, 1, nullptr);   // g limited to 1
    target->ApplyDamage(&hit, Damageable::kDamageShieldAndHealth);
    // A reference into the live effect, so each Update below shows up in it without fetching the
    // record again.
    const ScreenFilterEffect::FlashRecord& r = filter->GetRecord(0);
    // Alpha comes first in the colour: 0x80 is 128, followed by red 0xDF and a faint 0x20 each of
    // green and blue.
    EXPECT_EQ(r.colour, 0x80DF2020u);
    EXPECT_EQ(r.state, ScreenFilterEffect::kFadeIn);
    EXPECT_EQ(filter->GetRecord(1).state, ScreenFilterEffect::kIdle) << "another view is untouched";
    const float dt = 1.0f / 60.0f;
    float elapsed = 0.0f;
    for (int step = 0; step < 2; ++step) {   // the fade in, then the hold, end at once
        // The clock and the filter are moved on by the same step, as the fade is measured on the
        // render clock.
        clock.AdvanceSeconds(dt);
        elapsed += dt;
        filter->Update(dt);
    }
    EXPECT_EQ(r.state, ScreenFilterEffect::kFadeOut);
    float last = 1.0f;
    // The limit of one second ends the loop if the flash does not finish, and the checks below
    // then fail instead of the test hanging.
    while (r.state != ScreenFilterEffect::kIdle && elapsed < 1.0f) {
        clock.AdvanceSeconds(dt);
        elapsed += dt;
        filter->Update(dt);
        EXPECT_LE(r.level, last);
        // The level is a straight line over the whole flash: after 0.15 seconds it is 0.5. It is
        // checked while fading out, since an idle record is no longer on that line.
        if (r.state == ScreenFilterEffect::kFadeOut) EXPECT_NEAR(r.level, 1.0f - elapsed / 0.3f, 0.02f) << elapsed;
        last = r.level;
    }
    EXPECT_EQ(r.state, ScreenFilterEffect::kIdle);
    // The tolerance is slightly more than one step of 1/60 second, because the end is noticed at
    // the first update after it.
    EXPECT_NEAR(elapsed, 0.3f, 0.02f);
    target->SetControllable(nullptr);
    // The filter and its record belong to the effects and must not be used after this.
    DestroyAllEffects();
    SetRenderClock(before);
}

TEST_F(DamageableTest, DamageEffectsFollowTheHealthBand) {
    // One effect shown from 50 % down to 25 % of the maximum health.
    cls->SetProperty(GameObjectClass::kPropEffectBegin, "50");
    cls->SetProperty(GameObjectClass::kPropEffectLower, "25");
    cls->SetProperty(GameObjectClass::kPropEffectClass, "fx_smoke");
    auto target = Make(nullptr, 2);
    DamageDesc hit = Hit(30, 3, 1, nullptr);
    // The limits are shares of the maximum health of 100, so the health after each hit can be read
    // directly as a percentage.
    target->ApplyDamage(&hit, Damageable::kDamageShieldAndHealth);   // 70: above the band
    EXPECT_EQ(target->GetDamageEffect(0), nullptr);

    // An effect class that does not exist leaves the entry empty; the next change tries again.
    target->ApplyDamage(&hit, Damageable::kDamageShieldAndHealth);   // 40
    EXPECT_EQ(target->GetDamageEffect(0), nullptr);
    // Making the class known starts nothing by itself. The effect appears with the next health
    // change, which is why a hit of 1 follows.
    AddKnownEffectClass(HashName("fx_smoke"));
    DamageDesc small = Hit(1, 3, 1, nullptr);
    target->ApplyDamage(&small, Damageable::kDamageShieldAndHealth);   // 39
    EXPECT_NE(target->GetDamageEffect(0), nullptr);
    EXPECT_EQ(GetLiveDamageEffectCount(), 1u);

    target->ApplyDamage(&hit, Damageable::kDamageShieldAndHealth);   // 9: below the band
    EXPECT_EQ(target->GetDamageEffect(0), nullptr);
    // The count of live effects shows that the effect was really released, and not just dropped
    // from the object's entry.
    EXPECT_EQ(GetLiveDamageEffectCount(), 0u);

    // The band works in both directions: healing from 9 to 30 starts the effect again.
    target->SetHealth(30.0f, true);   // back in the band
    EXPECT_NE(target->GetDamageEffect(0), nullptr);
    // Health is inside the band at this moment, so it is the death and not the health value that
    // ends the effect.
    target->Kill(nullptr, false);     // death ends every effect
    EXPECT_EQ(target->GetDamageEffect(0), nullptr);
    EXPECT_EQ(GetLiveDamageEffectCount(), 0u);
}

// One second at these rates would pass every limit: health 90 + 20 stops at 100, the shield,
// losing 10 from 5, stops at 0, and the timer of 0.5 also ends at 0 instead of going negative.
TEST_F(DamageableTest, RegenerationStopsAtTheMaximum) {
    auto target = Make(nullptr, 2);
    target->SetMaxShield(50);
    target->SetShieldRegen(-10);
    target->SetShield(5);
    target->SetHealthRegen(20);
    target->SetHealth(90, false);
    target->SetEffectTimer(0.5f);
    target->Regenerate(1.0f);
    EXPECT_FLOAT_EQ(target->GetHealth(), 100);
    EXPECT_FLOAT_EQ(target->GetShield(), 0);
    EXPECT_FLOAT_EQ(target->GetEffectTimer(), 0);
}

}  // namespace
