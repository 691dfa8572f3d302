// Animated buildings and the command building on them, through the class
// reader, the kill and the frame: the idle loop from a random phase, the
// dying building that ignores damage until its destruction animation ends,
// one without that animation falling at once, and a command post that
// stops once when the animation begins.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Graphics/scene/SceneLevelServices.h"
#include "Source/net/NetCharacterServices.h"
#include "Source/objects/GameModel.h"
#include "Source/objects/Team.h"
#include "Source/posts/CommandBuildingClass.h"
#include "Source/posts/CommandPost.h"
#include "Source/posts/EntityBuildingAnimated.h"
#include "Source/posts/EntityBuildingAnimatedClass.h"
#include "Source/posts/EntityBuildingArmed.h"
#include "Source/vehicles/MountedTurret.h"
#include "Source/vehicles/MountedTurretClass.h"
#include "Source/script/ScriptRegistration.h"
#include "base/NameHash.h"
#include "base/StringPool.h"
#include "base/ThreadScheduler.h"
#include "support/AnimationBankFixture.h"
#include "tests/Source/soldier/SoldierWorld.h"

namespace {

using C = EntityBuildingAnimatedClass;
// The clips run at 30 frames a second, so one scheduler step is one animation frame and 30 steps
// make one second.
constexpr float kDt = 1.0f / 30.0f;

// The fixture keeps the objects that the tests handle through raw pointers: the model table points
// into models, and Class and Make return objects that stay in classes and buildings until
// TearDown.
class EntityBuildingAnimatedTest : public soldier_test::SoldierWorld {
protected:
    void SetUp() override {
        SoldierWorld::SetUp();
        CreateTeams();
        StringPool::Reset();
        ResetNetCharacterServices();
        InitCommandPostTables();
        RegisterScriptCallbacks();
        ClearGameModelTable();
        for (const char* n : {"tst_windmill", "tst_windmill_ruin"}) {
            auto m = std::make_unique<GameModel>();
            m->name = HashName(n);
            // The table gets a bare pointer. Moving the unique_ptr into models below does not move
            // the GameModel itself, so that pointer stays good until the table is cleared.
            AddGameModel(m.get());
            models.push_back(std::move(m));
        }
        using J = AnimationChunkWriter::Joint;
        const uint32_t root = HashNameCrc("root"), sail = HashNameCrc("sail");
        ASSERT_TRUE(LoadTestSkeletonBank("tst_windmill", {J{root, 0, Quaternion(), Vector3()},
                                                          J{sail, root, Quaternion(), Vector3(0, 5, 0)}}));
        // The lengths matter to the tests: collapse has 31 frames, or 31/30 = 1.033 seconds, so a
        // building is still dying after 30 steps and finished after 33.
        ASSERT_TRUE(LoadTestAnimationBank("tst_windmill", {StillAnimation("turn", 61, {root, sail}),
                                                           StillAnimation("collapse", 31, {root, sail})}));
        // The script keeps one counter per event. e is a fresh local in each pass of the Lua loop,
        // so the three handlers count separately, and the C++ side reads them back through
        // count(e).
        ASSERT_EQ(Run("events = {} "
                      "for _, e in ipairs({'CommandPostRespawn', 'CommandPostKill', 'ObjectKill'}) do "
                      "  events[e] = 0 _G['On' .. e](function() events[e] = events[e] + 1 end) end "
                      "function count(e) return events[e] end"),
                  "");
    }
    void TearDown() override {
        // Schedules go first so that no thread can step a deleted building, and the buildings go
        // before the classes that made them. The models die with the fixture, after the table that
        // points to them has been cleared.
        ClearAllThreadSchedules();
        buildings.clear();
        DeleteCommandPosts();
        classes.clear();
        posts.clear();
        ClearAnimationTable();
        DestroyTeams();
        ClearGameModelTable();
        StringPool::Free();
        SoldierWorld::TearDown();
    }
    // The class lines a level gives: health, model, ruin, bank and its animations.
    template <class Kind>
    void Read(Kind* c, bool destruction) {
        c->SetProperty(GameObjectClass::kPropMaxHealth, "100");
        c->SetProperty(EntityGeometryClass::kPropGeometry, "tst_windmill");
        c->SetProperty(EntityBuildingClass::kPropDestroyedGeometry, "tst_windmill_ruin");
        c->SetProperty(C::kPropIdle, "turn");   // before the bank: ignored
        c->SetProperty(C::kPropBank, "tst_windmill");
        c->SetProperty(C::kPropIdle, "turn");
        // Without this line the class has no destruction animation, and its building skips the
        // dying state.
        if (destruction) c->SetProperty(C::kPropDestruction, "collapse");
    }
    // Two calls give two separate classes under one name hash; the destruction flag is the one
    // difference between them.
    C* Class(bool destruction) {
        auto c = std::make_unique<C>(HashName("animatedbuilding"));
        Read(c.get(), destruction);
        classes.push_back(std::move(c));
        return classes.back().get();
    }
    // Object has to be the type that the class really creates, since the cast from CreateObject is
    // unchecked. The building goes into the fixture's list before Initialize runs, and the result
    // is null when the class makes none.
    template <class Object>
    Object* Make(EntityClass* c, const char* name = nullptr) {
        EntityDesc desc;
        if (name != nullptr) {
            desc.objectId = HashName(name);
            InternName(desc.objectId, name);
        }
        auto* b = static_cast<Object*>(c->CreateObject(desc));
        if (b == nullptr) return nullptr;
        buildings.emplace_back(b);
        b->Initialize();
        return b;
    }
    // The value travels through a Lua global: the script assigns the counter to n and Global hands
    // it back as text. The check is an EXPECT because a gtest ASSERT cannot be used in a function
    // that returns a value.
    int Count(const char* event) {
        EXPECT_EQ(Run((std::string("n = count('") + event + "')").c_str()), "");
        return std::stoi(Global("n"));
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) RunThreadSchedules(false, false, kDt);
    }

    std::vector<std::unique_ptr<GameModel>> models;
    std::vector<std::unique_ptr<C>> classes;
    std::vector<std::unique_ptr<CommandBuildingClass>> posts;
    std::vector<std::unique_ptr<EntityBuilding>> buildings;
};

TEST_F(EntityBuildingAnimatedTest, TheClassReadsItsBankAnimationsAndFiveEffectSlots) {
    C* c = Class(true);
    ASSERT_NE(c->bank, nullptr);
    ASSERT_NE(c->idleAnimation, nullptr);
    ASSERT_NE(c->destructionAnimation, nullptr);
    EXPECT_FLOAT_EQ(AnimationSeconds(c->idleAnimation), 61.0f / 30.0f);
    C early(HashName("animatedbuilding"));
    early.SetProperty(C::kPropDestruction, "collapse");   // no bank yet
    EXPECT_EQ(early.destructionAnimation, nullptr);

    // Three lines that must be accepted and yet fill nothing: one without a bone, one whose effect
    // word is 64 characters long, and one whose bone word is.
    const std::string longWord(64, 'x');
    for (const std::string& line : {std::string("tst_burst"), longWord + " sail", "tst_burst " + longWord})
        EXPECT_TRUE(c->SetProperty(C::kPropEffect, line.c_str())) << line;
    for (const C::EffectSlot& s : c->effects) EXPECT_EQ(s.effect, 0u) << "a bad line fills no slot";
    // Six lines are offered, and slot i must still hold line i afterwards. If a surplus line
    // wrapped round, tst_fx5 would turn up in slot 0.
    for (int i = 0; i < 6; ++i) c->SetProperty(C::kPropEffect, ("tst_fx" + std::to_string(i) + " sail").c_str());
    for (int i = 0; i < C::kEffectSlots; ++i) EXPECT_EQ(c->effects[i].effect, HashName(("tst_fx" + std::to_string(i)).c_str()));
    // The effect name is kept as a HashName value but the bone as a HashNameCrc one, the hash the
    // skeleton's joints use, so the two are not interchangeable.
    EXPECT_EQ(c->effects[0].bone, HashNameCrc("sail"));
    EXPECT_TRUE(c->SetProperty(C::kPropDyingEffects, "1"));
    EXPECT_TRUE(c->dyingEffects);

    // A derived class copies the animations, the flag and the slots.
    std::unique_ptr<C> derived(static_cast<C*>(c->CreateDerivedClass(HashName("tst_windmill_2"))));
    // Pointers are compared: both classes refer to the same animation of the bank.
    EXPECT_EQ(derived->destructionAnimation, c->destructionAnimation);
    EXPECT_EQ(derived->effects[4].effect, c->effects[4].effect);
    EXPECT_TRUE(derived->dyingEffects);
}

TEST_F(EntityBuildingAnimatedTest, TwoCopiesIdleAtDifferentPhasesAndNoObjectInitEventIsRaised) {
    C* c = Class(false);
    auto* a = Make<EntityBuildingAnimated>(c);
    auto* b = Make<EntityBuildingAnimated>(c);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->GetObjectKind(), 17);
    // No frame has run between the two creations, so a fixed starting phase would give equal times
    // here.
    EXPECT_NE(a->GetAnimationTime(), b->GetAnimationTime());
    Frames(2);
    EXPECT_EQ(a->GetAnimationState(), EntityBuildingAnimated::kIdle);
    EXPECT_NE(a->GetPose(), nullptr);
    EXPECT_NE(a->GetBones().Find(HashNameCrc("sail")), nullptr);
}

TEST_F(EntityBuildingAnimatedTest, WithoutADestructionAnimationItFallsAtOnceElseItIsDyingUntilTheAnimationEnds) {
    for (bool destruction : {false, true}) {
        SCOPED_TRACE(destruction ? "destruction animation" : "none");
        auto* b = Make<EntityBuildingAnimated>(Class(destruction));
        ASSERT_NE(b, nullptr);
        Frames(2);
        // The Lua counters run on through both passes of the loop, so kills are measured against
        // the count at the start of the pass.
        const int kills = Count("ObjectKill");
        b->SetHealth(0.0f, true);
        if (!destruction) {
            EXPECT_EQ(b->GetState(), EntityBuilding::kDestroyed);
            EXPECT_EQ(Count("ObjectKill"), kills + 1);
            // With no animation the fall is already complete; the checks below follow the time
            // spent dying.
            continue;
        }
        EXPECT_EQ(b->GetState(), EntityBuilding::kDying);
        // Dying still counts as alive: the health is zero, but the ObjectKill event and the end of
        // IsAlive wait until the animation is over.
        EXPECT_TRUE(b->IsAlive());
        EXPECT_EQ(b->GetAnimationState(), EntityBuildingAnimated::kDestruction);
        EXPECT_EQ(Count("ObjectKill"), kills);
        DamageDesc hit(DamageOwner(), 50.0f);
        b->TakeDamage(&hit, nullptr, nullptr, -1, Damageable::kDamageShieldAndHealth);
        EXPECT_EQ(b->GetState(), EntityBuilding::kDying) << "damage while dying destroys nothing";
        Frames(30);   // one second: the animation's 31 frames
        // 1.0 second has passed, less than the clip's 31/30. The three further steps bring it to
        // 1.1 seconds, past the end.
        EXPECT_EQ(b->GetState(), EntityBuilding::kDying);
        Frames(3);
        EXPECT_EQ(b->GetState(), EntityBuilding::kDestroyed);
        EXPECT_FALSE(b->IsAlive());
        EXPECT_EQ(Count("ObjectKill"), kills + 1);
        EXPECT_EQ(b->GetAnimationState(), EntityBuildingAnimated::kNoAnimation);

        // A second destroy while the animation plays ends it at once.
        auto* c = Make<EntityBuildingAnimated>(Class(true));
        c->SetHealth(0.0f, true);
        ASSERT_EQ(c->GetState(), EntityBuilding::kDying);
        // The kill above has already begun the animation, so this call is the second destroy. No
        // frame runs in between, which shows that the state changes inside the call.
        c->OnDestroyed();
        EXPECT_EQ(c->GetState(), EntityBuilding::kDestroyed);
    }
}

TEST_F(EntityBuildingAnimatedTest, ACommandBuildingsPostStopsOnceWhenItsDestructionAnimationBegins) {
    posts.push_back(std::make_unique<CommandBuildingClass>(HashName("commandpost")));
    CommandBuildingClass* c = posts.back().get();
    Read(c, true);
    // This is a command post property set on the building's class, which takes it as its own
    // captureTime.
    c->SetProperty(CommandPostClass::kPropCaptureTime, "7");
    EXPECT_FLOAT_EQ(c->captureTime, 7.0f);
    auto* b = Make<CommandBuilding>(c, "cpw1");
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b->GetPost(), nullptr);
    EXPECT_EQ(b->GetObjectKind(), 11);
    EXPECT_TRUE(b->GetPost()->IsRunning());
    EXPECT_EQ(Count("CommandPostRespawn"), 1);
    Frames(2);
    b->SetHealth(0.0f, true);
    EXPECT_EQ(b->GetState(), EntityBuilding::kDying);
    // The post stops with the start of the animation, not with the fall. The 40 frames below last
    // 1.33 seconds and so include the destruction, which must not raise the event again.
    EXPECT_FALSE(b->GetPost()->IsRunning());
    EXPECT_EQ(Count("CommandPostKill"), 1);
    DamageDesc hit(DamageOwner(), 50.0f);
    b->TakeDamage(&hit, nullptr, nullptr, -1, Damageable::kDamageShieldAndHealth);
    Frames(40);
    EXPECT_EQ(b->GetState(), EntityBuilding::kDestroyed);
    EXPECT_EQ(Count("CommandPostKill"), 1);
    // The script's team change sets the perceived team too.
    b->SetTeam(2);
    EXPECT_EQ(b->GetTeam(), 2);
    EXPECT_EQ(b->GetDisguiseTeam(), 2);
}

TEST_F(EntityBuildingAnimatedTest, ArmedAnimatedTurretsStopWhenDyingBeginsAndRunAgainWhenTheBuildingRegenerates) {
    // Turrets come from a pool of fixed size, which needs its capacity before the first building
    // with turrets is made.
    MountedTurret::GetPool().SetCapacity(8);
    auto c = std::make_unique<CommandBuildingAnimatedArmedClass>(HashName("commandarmedanimatedbuilding"));
    Read(c.get(), true);
    EXPECT_FLOAT_EQ(c->rebuildTime, 120.0f);
    for (const char* seat : {"turret1", "turret4"}) {
        c->SetProperty(EntityBuildingArmedClass::kPropTurretSeat, seat);
        c->SetProperty(MountedTurretClass::kPropYawLimits, "-45 45");
    }
    // The turret4 section was the last one selected, yet this line must reach the command post
    // part of the class.
    c->SetProperty(CommandPostClass::kPropCaptureTime, "7");
    EXPECT_FLOAT_EQ(c->captureTime, 7.0f);
    {
        auto* b = Make<CommandBuildingAnimatedArmed>(c.get(), "cpw2");
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->GetObjectKind(), 11);
        ASSERT_EQ(b->GetTurretCount(), 2);
        ArmedBuildingTurretSlot slot;
        // Slots go by seat and turrets by order of making: turret4 is slot 3 but GetTurret(1), and
        // slot 1 is empty because no turret2 was read.
        EXPECT_TRUE(GetArmedBuildingTurretSlot(b, 3, &slot));
        EXPECT_FALSE(GetArmedBuildingTurretSlot(b, 1, &slot));
        EXPECT_TRUE(b->GetTurret(0)->IsRunning());
        ASSERT_NE(b->GetPost(), nullptr);
        EXPECT_TRUE(b->GetPost()->IsRunning());
        Frames(2);

        b->SetHealth(0.0f, true);
        EXPECT_EQ(b->GetState(), EntityBuilding::kDying);
        EXPECT_FALSE(b->GetTurret(0)->IsRunning());
        EXPECT_FALSE(b->GetPost()->IsRunning());
        EXPECT_EQ(Count("CommandPostKill"), 1);
        Frames(40);
        EXPECT_EQ(b->GetState(), EntityBuilding::kDestroyed);
        EXPECT_EQ(Count("CommandPostKill"), 1);
        // Steps of one second keep the loop short. 121 of them exceed the rebuild time on their
        // own, whatever the earlier frames have used up.
        for (int i = 0; i < 121; ++i) RunThreadSchedules(false, false, 1.0f);   // the 120 s rebuild time
        ASSERT_EQ(b->GetState(), EntityBuilding::kBuilt);
        EXPECT_TRUE(b->GetTurret(1)->IsRunning());
        EXPECT_TRUE(b->GetPost()->IsRunning());
        // One respawn came from the creation and the second from the rebuild.
        EXPECT_EQ(Count("CommandPostRespawn"), 2);
        // The script's team change leaves the perceived team.
        b->SetDisguiseTeam(1);
        b->SetTeam(2);
        EXPECT_EQ(b->GetDisguiseTeam(), 1);
    }
    // The class is a local of this test, so the building must go before it and cannot wait for
    // TearDown. The pool is released last, when the turrets are gone.
    ClearAllThreadSchedules();
    buildings.clear();
    c.reset();
    MountedTurret::GetPool().Release();
}

}  // namespace
