// The walker object through the game's path: walkers made by their class read
// from a level, stepped by the scheduler's frames on flat terrain: standing on
// its feet, walking at the speed of its root motion, turning, reversing, the
// guard for a class without a walk, its seats and weapons, water damage and
// the tow cable's wrap points.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Graphics/scene/WaterData.h"
#include "Source/ai/AIUnitControl.h"
#include "Source/ai/UnitController.h"
#include "Source/core/MissionSession.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Character.h"
#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionContact.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "Source/vehicles/EntityHover.h"
#include "Source/vehicles/EntityHoverClass.h"
#include "Source/objects/EnergyBar.h"
#include "Source/vehicles/EntityWalker.h"
#include "Source/vehicles/PassengerSlot.h"
#include "Source/vehicles/WalkerBlend.h"
#include "Source/vehicles/WalkerLegPair.h"
#include "Source/weapons/Weapon.h"
#include "support/CapturedLog.h"
#include "tests/Source/vehicles/WalkerWorld.h"

namespace {

using S = WalkerAnimationStates;
using walker_test::Props;
using walker_test::kDt;

class WalkerLife : public walker_test::WalkerWorld {
protected:
    EntityWalker* Standing(const Props& more = {}, float y = 2.0f) {
        LoadBank({});
        EntityWalkerClass* cls = Walker("tst_walker", OneLegPair(more));
        EXPECT_NE(cls, nullptr);
        return MakeWalker(cls, Vector3(0, y, 0));
    }
    static float Heading(const EntityWalker* w) { return std::atan2(w->GetMatrix().m[2][0], w->GetMatrix().m[2][2]); }
    // A bot of team 1 (character `character`) with 300 health at most, standing at `at`.
    EntitySoldier* Bot(const Vector3& at, int32_t character, bool player = false) {
        if (trooper_ == nullptr) {
            trooper_.reset(static_cast<EntitySoldierClass*>(soldierRoot_.CreateDerivedClass(HashName("tst_trooper"))));
            trooper_->SetProperty(GameObjectClass::kPropMaxHealth, "300");
            trooper_->Finish();
        }
        EntityDesc desc;
        desc.placement = Matrix4::Identity();
        desc.placement.Row(3) = at;
        auto* s = static_cast<EntitySoldier*>(trooper_->CreateObject(desc));
        bots_.emplace_back(s);
        Character* c = Character::Get(character);
        c->playerIndex = player ? 0 : -1;
        s->SetCharacter(c);
        c->SetUnit(s);
        s->SetTeam(1);
        return s;
    }
    void TearDown() override {
        for (std::unique_ptr<EntitySoldier>& s : bots_) {
            s->LeaveVehicle(false, false);
            if (Character* c = s->GetCharacter()) c->SetUnit(nullptr);
        }
        bots_.clear();
        trooper_.reset();
        WalkerWorld::TearDown();
    }

private:
    EntitySoldierClass soldierRoot_{HashName("soldier")};
    std::unique_ptr<EntitySoldierClass> trooper_;
    std::vector<std::unique_ptr<EntitySoldier>> bots_;
};

TEST_F(WalkerLife, TheClassMakesWalkersFromItsPoolAndAClassWithoutAnimationsStandsStill) {
    LoadBank({});
    EntityWalkerClass* cls = Walker("tst_walker", OneLegPair());
    // No bank at all: no table, no skeleton.
    EntityWalkerClass* bare = Walker("tst_walker_bare", {{EntityWalkerClass::kPropLegPairCount, "1"}});
    ASSERT_NE(cls, nullptr);
    ASSERT_NE(bare, nullptr);
    EntityWalker::GetPool().SetCapacity(2);
    EntityWalker* first = MakeWalker(cls, Vector3(0, 2, 0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetObjectKind(), 3);
    EXPECT_EQ(first->GetLegPairCount(), 1);
    EXPECT_EQ(first->GetFootCount(), 2);
    EntityWalker* still = MakeWalker(bare, Vector3(10, 0, 0));
    ASSERT_NE(still, nullptr);
    EXPECT_EQ(MakeWalker(cls, Vector3(5, 2, 0)), nullptr) << "a full pool makes nothing";
    // It neither crashes nor moves however it is driven.
    for (int i = 0; i < 30; ++i) WalkerFrame(still, 1.0f, 0.0f);
    EXPECT_NEAR(still->GetPosition().x, 10.0f, 1e-4f);
    EXPECT_NEAR(still->GetPosition().z, 0.0f, 1e-4f);
}

// One leg pair: the feet 2 m below the origin; a raise of 0 to 0.1 keeps the body where it is, a higher one lifts it
// by the excess, a foot above the ground lets it fall.
TEST_F(WalkerLife, OneLegPairKeepsTheBodyStillForSmallRaisesAndLiftsItByTheExcess) {
    struct Case {
        float y;        // the walker's origin; the ground is 2 - y above its feet
        float after;    // after one frame
        bool onGround;  // gravity not applied
    } const cases[] = {
        {2.0f, 2.0f, true},      // raise 0
        {1.95f, 1.95f, true},    // raise 0.05
        {1.8f, 1.9f, true},      // raise 0.2: lifted by 0.1
    };
    LoadBank({});
    EntityWalkerClass* cls = Walker("tst_walker", OneLegPair());
    ASSERT_NE(cls, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        EntityWalker* w = MakeWalker(cls, Vector3(0, c.y, 0));
        ASSERT_NE(w, nullptr);
        WalkerFrame(w);
        EXPECT_NEAR(w->GetPosition().y, c.after, 2e-3f);
        EXPECT_FLOAT_EQ(w->GetVelocity().y, 0.0f);
        EXPECT_FLOAT_EQ(w->GetBodyPitch(), 0.0f) << "one leg pair never pitches";
        delete w;
        walkers.clear();
    }
    EntityWalker* high = MakeWalker(cls, Vector3(0, 2.5f, 0));
    WalkerFrame(high);
    EXPECT_LT(high->GetVelocity().y, 0.0f) << "feet above the ground: it falls";
    for (int i = 0; i < 60; ++i) WalkerFrame(high);
    EXPECT_NEAR(high->GetPosition().y, 2.0f, 0.15f) << "and comes to stand on its feet, not below them";
}

// Two leg pairs, the second without feet (its probe starts at the origin, 2 m above the first pair's): the pitch
// half-angle moves by 1 % of the raise difference per frame and never past +-0.29552022.
TEST_F(WalkerLife, TwoLegPairsPitchByOnePercentOfTheDifferenceWithinTheLimit) {
    LoadBank({});
    Props p = OneLegPair();
    p[3].second = "2";
    p.push_back({EntityWalkerClass::kPropLegPair, ""});
    EntityWalkerClass* cls = Walker("tst_walker", p);
    ASSERT_NE(cls, nullptr);
    EntityWalker* w = MakeWalker(cls, Vector3(0, 1.5f, 0));
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->GetLegPairCount(), 2);
    WalkerFrame(w);
    WalkerLegPair* front = w->GetLegPair(0);
    WalkerLegPair* rear = w->GetLegPair(1);
    EXPECT_NEAR(front->GetRaise(), 0.5f, 1e-3f);
    EXPECT_NEAR(rear->GetRaise(), -1.5f, 1e-3f);
    EXPECT_NEAR(w->GetBodyPitch(), 0.01f * (-1.5f - 0.5f), 1e-4f);
    // The body rises by the mean of the raises, each at least -0.1.
    EXPECT_NEAR(w->GetPosition().y, 1.5f + (0.5f - 0.1f) * 0.5f, 1e-3f);
    w->SetBodyPitch(-0.29f);
    Matrix4 m = w->GetMatrix();
    m.Row(3) = Vector3(0, 1.5f, 0);
    w->SetMatrix(m);
    WalkerFrame(w);
    EXPECT_FLOAT_EQ(w->GetBodyPitch(), -EntityWalker::kMaxPitch);
    EXPECT_NEAR(w->GetPitchRotor().s, std::sin(-EntityWalker::kMaxPitch), 1e-6f);
}

TEST_F(WalkerLife, WalksAtTheSpeedOfItsRootMotionAndReversingFlipsTheWalk) {
    EntityWalker* w = Standing({{0x86DF0364u, "3"}});   // maximum speed 3
    ASSERT_NE(w, nullptr);
    ASSERT_NEAR(w->GetWalkSpeed(), 2.0f, 1e-3f) << "the bank's walk moves 2 m/s";
    for (int i = 0; i < 90; ++i) WalkerFrame(w, 1.0f);
    const int state = w->GetAnimationState();
    EXPECT_TRUE(state == S::kWalkLeftRight || state == S::kWalkRightLeft || state == S::kIdleToLeft) << state;
    EXPECT_EQ(w->GetWalkDirection(), S::kForward);
    // Three seconds at up to 3 m/s, the first stride from idle included.
    EXPECT_GT(w->GetPosition().z, 3.0f);
    EXPECT_LT(w->GetPosition().z, 9.5f);
    EXPECT_NEAR(w->GetPosition().x, 0.0f, 1e-3f);
    EXPECT_NEAR(w->GetPosition().y, 2.0f, 0.01f) << "the feet stay on the ground";
    // The stick pulled back: every blend reverses and the walk direction flips, still in a walk state.
    const bool reversed = w->GetBodyBlend()->reversed;
    WalkerFrame(w, -1.0f);
    EXPECT_EQ(w->GetWalkDirection(), S::kBackward);
    EXPECT_NE(w->GetBodyBlend()->reversed, reversed);
    EXPECT_NE(w->GetLegPair(0)->GetBlend()->reversed, reversed);
    EXPECT_TRUE(w->GetAnimationState() >= S::kIdleToLeft && w->GetAnimationState() <= S::kRightToIdle);
    const float z = w->GetPosition().z;
    for (int i = 0; i < 30; ++i) WalkerFrame(w, -1.0f);
    EXPECT_LT(w->GetPosition().z, z - 0.5f) << "it walks back";
}

TEST_F(WalkerLife, AClassWithoutAWalkRootSpeedDoesNotAdvanceAndSaysSoOnce) {
    LoadBank({}, false, 0.0f);   // the walks have no root motion
    EntityWalkerClass* cls = Walker("tst_walker", OneLegPair());
    ASSERT_NE(cls, nullptr);
    EntityWalker* w = MakeWalker(cls, Vector3(0, 2, 0));
    ASSERT_NE(w, nullptr);
    CapturedLog log;
    for (int i = 0; i < 60; ++i) WalkerFrame(w, 1.0f);
    EXPECT_TRUE(std::isfinite(w->GetPosition().z));
    EXPECT_NEAR(w->GetPosition().z, 0.0f, 1e-4f);
    size_t lines = 0;
    const std::string all = log.All();
    for (size_t at = all.find("walk_leftfoot_rightfoot"); at != std::string::npos; at = all.find("walk_leftfoot_rightfoot", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << all;
}

// A standing walker turns its heading at the standing rate at once; the visible body lags (the pending turn) and a
// turn animation starts only once the pending sine passes the threshold (0.1 while the stick is held).
TEST_F(WalkerLife, AStandingWalkerTurnsAtTheStandingRateAndStartsATurnPastTheThreshold) {
    EntityWalker* w = Standing();
    ASSERT_NE(w, nullptr);
    const float rate = w->GetWalkerClass()->standingTurnRate;   // 0.1 rad/s of half-angle
    WalkerFrame(w, 0.0f, 1.0f);
    EXPECT_NEAR(Heading(w), -2.0f * rate * walker_test::kDt, 1e-5f);
    EXPECT_NEAR(w->GetPendingTurn().s, std::sin(rate * walker_test::kDt), 1e-5f);
    EXPECT_EQ(w->GetAnimationState(), S::kIdle);
    int frames = 1;
    while (w->GetAnimationState() == S::kIdle && frames < 200) {
        WalkerFrame(w, 0.0f, 1.0f);
        ++frames;
    }
    EXPECT_EQ(w->GetAnimationState(), S::kTurnRight);
    // The pending sine passed 0.1 in the frame the turn started.
    EXPECT_GT(std::sin(rate * walker_test::kDt * frames), 0.1f);
    EXPECT_LT(std::sin(rate * walker_test::kDt * (frames - 2)), 0.1f + 1e-3f);
    // The turn animation takes the pending turn away while the heading stays.
    const float heading = Heading(w);
    for (int i = 0; i < 40; ++i) WalkerFrame(w);
    EXPECT_NEAR(Heading(w), heading, 1e-5f);
    EXPECT_LT(std::fabs(w->GetPendingTurn().s), 0.05f);
}

TEST_F(WalkerLife, BoostNeedsAnAlmostFullStickAheadAndItsEnergy) {
    EntityWalker* w = Standing({{0x86DF0364u, "3"}, {0xA5900707u, "6"}});   // boost speed 6
    ASSERT_NE(w, nullptr);
    ASSERT_GT(w->GetWalkerClass()->boostSpeed, w->GetWalkerClass()->maxSpeed);
    Hold(Controllable::kInputSprint);
    struct Case {
        float b, c;
        bool boosts;
    } const cases[] = {{0.85f, 0.0f, false}, {0.9f, 0.1f, true}, {1.0f, 0.0f, true}};
    for (int i = 0; i < 30; ++i) WalkerFrame(w, 1.0f);   // walking forward
    for (const Case& c : cases) {
        SCOPED_TRACE(c.b);
        WalkerFrame(w, c.b, c.c);
        EXPECT_EQ(w->IsBoosting(), c.boosts);
    }
    // An empty bar refuses it.
    while (w->GetEnergyBar()->Consume(1000.0f)) {
    }
    WalkerFrame(w, 1.0f);
    EXPECT_FALSE(w->IsBoosting());
}

// Fire groups 0 and 1 take the first weapon of their group; a single seat selects those (on channels 0 and 1),
// two seats or more select every weapon (on channel 0).
TEST_F(WalkerLife, OneSeatSelectsItsFireGroupWeaponsTwoSeatsSelectEveryWeapon) {
    LoadBank({});
    const Props arms = {{HashName("Weapon"), "cannon"},
                        {EntityWalkerClass::kPropWeaponIndex, "2"},
                        {HashName("Weapon"), "cannon"},
                        {0x16472328u, "1"},
                        {EntityWalkerClass::kPropWeaponIndex, "3"},
                        {HashName("Weapon"), "cannon"},
                        {0x16472328u, "0"}};
    EntityWalkerClass* one = Walker("tst_walker_one", OneLegPair(arms));
    Props withSeat = arms;
    withSeat.push_back({EntityWalkerClass::kPropPassengers, "1"});
    EntityWalkerClass* two = Walker("tst_walker_two", OneLegPair(withSeat));
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EntityWalker* a = MakeWalker(one, Vector3(0, 2, 0));
    EntityWalker* b = MakeWalker(two, Vector3(20, 2, 0));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(a->GetWeapon(i), nullptr) << i;
        ASSERT_NE(b->GetWeapon(i), nullptr) << i;
    }
    EXPECT_EQ(a->GetFireGroupWeapon(0), 0);
    EXPECT_EQ(a->GetFireGroupWeapon(1), 1);
    EXPECT_EQ(a->GetSeatList().Count(), 1u);
    EXPECT_EQ(b->GetSeatList().Count(), 2u);
    EXPECT_EQ(b->GetPassengerCount(), 1);
    EXPECT_TRUE(a->GetWeapon(0)->IsSelected());
    EXPECT_TRUE(a->GetWeapon(1)->IsSelected());
    EXPECT_FALSE(a->GetWeapon(2)->IsSelected()) << "the second weapon of group 0 waits for the switch";
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(b->GetWeapon(i)->IsSelected()) << i;
}

TEST_F(WalkerLife, UnderWaterTheDamageStartsAfterTheDelay) {
    EntityWalker* w = Standing({{0x829299ADu, "10"}, {GameObjectClass::kPropMaxHealth, "1000"}});   // 10 a step after 1 s
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(LoadWaterOnly(50.0f));
    int frames = 0;
    while (w->GetHealth() == 1000.0f && frames < 60) {
        WalkerFrame(w);
        ++frames;
    }
    EXPECT_GE(frames, 30) << "no damage during the first second";
    EXPECT_LE(frames, 32);
    const float health = w->GetHealth();
    WalkerFrame(w);
    EXPECT_NEAR(w->GetHealth(), health - 10.0f, 1e-3f) << "then on every step";
    ResetWater();
    WalkerFrame(w);
    EXPECT_FLOAT_EQ(w->GetWaterClock(), 1.0f) << "out of the water the delay is full again";
}

// Wrap points: 12 points in four groups of three; marks -1, 0, 1, -1 with the first body in group 0 and the
// previous one in group 1, and -1, -1, 1, 0 with the previous one in group 3. One to three points form no group.
TEST_F(WalkerLife, TowCableWrapMarksFollowTheGroupsOfItsWrapPoints) {
    LoadBank({});
    Props p = OneLegPair();
    for (int i = 0; i < 12; ++i) {
        static std::string lines[12][2];
        lines[i][0] = "wrap" + std::to_string(i) + " sphere tst_body 0 " + std::to_string(i) + " 0 0.2";
        lines[i][1] = "wrap" + std::to_string(i) + " 1 " + std::to_string(i) + " 0";
        p.push_back({0x7CDCCF2Au, lines[i][0].c_str()});
        p.push_back({EntityWalkerClass::kPropWrapPoint, lines[i][1].c_str()});
    }
    EntityWalkerClass* cls = Walker("tst_walker", p);
    ASSERT_NE(cls, nullptr);
    ASSERT_EQ(cls->wrapPointCount, 12);
    EntityWalker* w = MakeWalker(cls, Vector3(0, 2, 0));
    ASSERT_NE(w, nullptr);
    auto body = [&](int point) { return cls->wrapPoints[point].body; };
    struct Case {
        int previousGroup;
        int marks[4];
    } const cases[] = {{1, {-1, 0, 1, -1}}, {3, {-1, -1, 1, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.previousGroup);
        for (int g = 0; g < 4; ++g)
            EXPECT_EQ(w->GetTowCableWrapState(body(3 * g + 1), body(3 * c.previousGroup), body(0)), c.marks[g]) << g;
    }
    EXPECT_EQ(w->GetTowCableWrapState(-5, body(3), body(0)), -1) << "a body that is no wrap point";
    EXPECT_FLOAT_EQ(w->GetTowCableAttachOffset(body(4)).y, 4.0f);
    EXPECT_FLOAT_EQ(w->GetTowCableAttachOffset(-5).x, 0.0f);
    // Three points: no whole group, nothing indexed by a group, every listed body answers 1.
    cls->wrapPointCount = 3;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(w->GetTowCableWrapState(body(i), body(1), body(0)), 1) << i;
}

}  // namespace

namespace {

// A vehicle that is neither a walker nor a hover.
class Truck : public GameObject {
public:
    Truck(GameObjectClass* cls, const EntityDesc& desc) : GameObject(cls, desc, COLLISION_CLASS_VEHICLE, nullptr) {}
    float GetDamageMultiplier(int32_t) override { return 1.0f; }
};

// A foot coming down on a soldier (normal up part above 0.9) kills it whatever the speed; another body or a
// sideways touch does not.
TEST_F(WalkerLife, AFootFromAboveCrushesASoldier) {
    EntityWalker* w = Standing();
    ASSERT_NE(w, nullptr);
    EntitySoldierClass soldierRoot(HashName("soldier"));
    std::unique_ptr<EntitySoldierClass> trooper(
        static_cast<EntitySoldierClass*>(soldierRoot.CreateDerivedClass(HashName("tst_crushed"))));
    trooper->SetProperty(GameObjectClass::kPropMaxHealth, "100");
    trooper->Finish();
    const int32_t foot = w->GetWalkerClass()->feet[0];
    const int32_t hull = w->GetModel()->GetBodyCount();   // no body of that index: not a foot
    struct Case {
        const char* what;
        int32_t body;
        float up;
        bool dies;
    } const cases[] = {{"foot from above", foot, 0.95f, true},
                       {"foot from the side", foot, 0.5f, false},
                       {"another body from above", hull, 0.95f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EntityDesc desc;
        desc.placement = Matrix4::Identity();
        desc.placement.Row(3) = Vector3(0, 0, 0);
        std::unique_ptr<EntitySoldier> s(static_cast<EntitySoldier*>(trooper->CreateObject(desc)));
        ASSERT_NE(s, nullptr);
        CollisionContact contact;
        contact.normal = Normalized(Vector3(std::sqrt(1.0f - c.up * c.up), c.up, 0.0f));
        contact.body = static_cast<uint8_t>(c.body);
        w->OnCollision(contact, s.get(), nullptr);
        EXPECT_EQ(!s->IsAlive(), c.dies);
    }
}

// The impact threshold (7.5 at the default) and damage factor (1): a head-on 20 m/s meeting hurts the walker by
// (7.5 - 20)^2 from a plain vehicle, not at all from another walker or a hover; a walker blocking its way holds it.
TEST_F(WalkerLife, OnlyVehiclesThatAreNeitherWalkersNorHoversDealImpactDamage) {
    LoadBank({});
    EntityWalkerClass* cls = Walker("tst_walker", OneLegPair({{GameObjectClass::kPropMaxHealth, "1000"}}));
    ASSERT_NE(cls, nullptr);
    EntityWalker* w = MakeWalker(cls, Vector3(0, 2, 0));
    EntityWalker* other = MakeWalker(cls, Vector3(0, 2, 8));
    ASSERT_NE(w, nullptr);
    ASSERT_NE(other, nullptr);
    EntityHoverClass hoverRoot(HashName("hover"));
    EntityHover hover(&hoverRoot, EntityDesc());
    GameObjectClass truckClass(HashName("tst_truck"));
    Truck truck(&truckClass, EntityDesc());
    struct Case {
        const char* what;
        GameObject* by;
        float damage;
    } const cases[] = {{"another walker", other, 0.0f}, {"a hover", &hover, 0.0f}, {"a plain vehicle", &truck, 156.25f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const float before = w->GetHealth();
        w->SetVelocity(Vector3(0, 0, 20));
        CollisionContact contact;
        contact.normal = Vector3(0, 0, -1);   // head on
        w->OnCollision(contact, c.by, nullptr);
        EXPECT_NEAR(before - w->GetHealth(), c.damage, 0.01f);
    }
    // The other walker walking the same way ahead of it blocks it: the hold stamp is taken.
    SetMissionTimeForTests(12.0f);
    w->SetVelocity(Vector3(0, 0, 2));
    other->SetVelocity(Vector3(0, 0, 2));
    CollisionContact contact;
    contact.normal = Vector3(0, 0, -1);
    w->OnCollision(contact, other, nullptr);
    EXPECT_FLOAT_EQ(w->GetHoldTime(), 12.0f);
}

// A client draws the host's animation times, held to the animation's frames (the bank's clips have 31).
TEST_F(WalkerLife, ReplicatedAnimationTimesAreHeldToTheFrames) {
    EntityWalker* w = Standing();
    ASSERT_NE(w, nullptr);
    const WalkerBlend* body = w->GetBodyBlend();
    ASSERT_FLOAT_EQ(body->GetLastFrame(), 30.0f);
    struct Case {
        float frame, held;
    } const cases[] = {{12.5f, 12.5f}, {-4.0f, 0.0f}, {1e9f, 30.0f}, {NAN, 0.0f}, {INFINITY, 0.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(EntityWalker::HeldFrame(c.frame, body), c.held) << c.frame;
    EXPECT_FLOAT_EQ(EntityWalker::HeldFrame(7.0f, nullptr), 0.0f);
}

// A killed walker dies in stages: the dying bit and "death01" from any living state, the dead state at its end,
// then its frame ends it (the scheduler deletes it).
TEST_F(WalkerLife, AKilledWalkerPlaysItsDeathAndIsGoneAfterIt) {
    EntityWalker* w = Standing();
    ASSERT_NE(w, nullptr);
    for (int i = 0; i < 20; ++i) WalkerFrame(w, 1.0f);   // walking
    ASSERT_NE(w->GetAnimationState(), S::kIdle);
    KtlHandleRef<GameObject> ref(w);
    w->Kill(nullptr, false);
    WalkerFrame(w);
    EXPECT_NE(w->GetStateWord() & EntityWalker::kDying, 0u);
    EXPECT_FALSE(w->IsAlive());
    int frames = 0;
    while (ref.Get() != nullptr && w->GetAnimationState() != S::kDeath && frames < 60) {
        WalkerFrame(w);
        ++frames;
    }
    ASSERT_NE(ref.Get(), nullptr);
    EXPECT_EQ(w->GetAnimationState(), S::kDeath) << "the stride ends, then death01";
    while (ref.Get() != nullptr && frames < 200) {
        WalkerFrame(ref.Get() != nullptr ? w : nullptr);
        ++frames;
    }
    EXPECT_EQ(ref.Get(), nullptr) << "gone after its death animation";
    walkers.clear();
}

// A rider in the passenger seat gains 15 health a second (the seat's heal through GiveHealth) while the walker runs.
TEST_F(WalkerLife, APassengerGains15HealthASecond) {
    EntityWalker* w = Standing({{EntityWalkerClass::kPropPassengers, "1"}});
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->GetPassengerCount(), 1);
    EntitySoldier* pilot = Bot(Vector3(3, 0, 0), 4);
    EntitySoldier* rider = Bot(Vector3(-3, 0, 0), 5);
    ASSERT_TRUE(pilot->BoardVehicle(w));
    ASSERT_TRUE(rider->BoardVehicle(w));
    ASSERT_EQ(w->GetPassenger(0)->GetOccupant(), static_cast<Controllable*>(rider));
    rider->SetHealth(100.0f, false);
    pilot->SetHealth(100.0f, false);
    for (int i = 0; i < 32; ++i) WalkerFrame(w);   // past the 1 s crossing
    EXPECT_NEAR(rider->GetHealth(), 115.0f, 0.01f);
    for (int i = 0; i < 30; ++i) WalkerFrame(w);
    EXPECT_NEAR(rider->GetHealth(), 130.0f, 0.01f);
    EXPECT_EQ(pilot->GetHealth(), 100.0f) << "the pilot seat does not heal";
}

// A fire button pressed makes a special request that the movement step serves once the request's timer has reached
// 0.1 s; a second button pressed meanwhile joins it and sets the timer to 0.1, so it is served at once.
TEST_F(WalkerLife, ASpecialRequestWaitsForItsTimerAndASecondButtonJoinsIt) {
    struct Case {
        const char* what;
        bool second;          // fire button 2 pressed on the second frame
        int servedAtFrame;    // first frame after which the special plays
    } const cases[] = {{"one button", false, 3}, {"both buttons", true, 2}};
    LoadBank({});
    EntityWalkerClass* cls = Walker("tst_walker", OneLegPair({{EntityWalkerClass::kPropSpecial, "idle"}, {0x389C392Fu, "1"}}));
    ASSERT_NE(cls, nullptr);
    ASSERT_EQ(cls->specialCount, 1);
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EntityWalker* w = MakeWalker(cls, Vector3(x += 20.0f, 2, 0));
        ASSERT_NE(w, nullptr);
        for (int i = 0; i < 3; ++i) WalkerFrame(w);
        EXPECT_EQ(w->GetSpecialTimer(), 0.0f) << "no request: the timer stays at 0";
        int served = 0;
        for (int frame = 1; frame <= 5 && served == 0; ++frame) {
            Hold(Controllable::kInputFire0, true);
            Hold(Controllable::kInputFire1, c.second && frame >= 2);
            WalkerFrame(w);
            const uint32_t word = w->GetStateWord();
            if ((word & EntityWalker::kSpecialPlaying) != 0) {
                served = frame;
                EXPECT_EQ(word & EntityWalker::kSpecialPlaying, 1u << EntityWalker::kSpecialShift);
                EXPECT_EQ(word & EntityWalker::kSpecialRequests, 0u);
                EXPECT_EQ(w->GetAnimationState(), 11);
                EXPECT_LT(w->GetSpecialTimer(), 0.0f) << "the next request is read 0.4 s later at the earliest";
            } else {
                EXPECT_EQ(word & EntityWalker::kSpecialRequests,
                          c.second && frame >= 2 ? EntityWalker::kSpecialRequests : EntityWalker::kSpecialRequest1);
            }
        }
        EXPECT_GE(served, c.servedAtFrame);
        EXPECT_LE(served, c.servedAtFrame + (c.second ? 0 : 1)) << "three frames of 1/30 s make 0.1 s, give or take";
        Hold(Controllable::kInputFire0, false);
        Hold(Controllable::kInputFire1, false);
    }
}

// An AI pilot whose walker met a vehicle blocking it holds its place for 7.5 s of mission time, the goal ahead
// notwithstanding; a new blocking collision starts the 7.5 s again.
TEST_F(WalkerLife, AnAIPilotBlockedByAVehicleHoldsItsPlaceFor7AndAHalfSeconds) {
    LoadBank({});
    EntityWalkerClass* cls = Walker("tst_walker", OneLegPair());
    ASSERT_NE(cls, nullptr);
    EntityWalker* w = MakeWalker(cls, Vector3(0, 2, 0));
    EntityWalker* other = MakeWalker(cls, Vector3(0, 2, 8));
    ASSERT_NE(w, nullptr);
    ASSERT_NE(other, nullptr);
    EntitySoldier* bot = Bot(Vector3(3, 0, 0), 4);
    ASSERT_TRUE(bot->BoardVehicle(w));
    UnitController* unit = UnitController::Cast(w->GetController());
    ASSERT_NE(unit, nullptr);
    unit->GetControl().SetSteeringTarget(Vector3(0, 2, 40));
    auto block = [&](float now) {
        SetMissionTimeForTests(now);
        w->SetVelocity(Vector3(0, 0, 2));
        other->SetVelocity(Vector3(0, 0, 2));
        CollisionContact contact;
        contact.normal = Vector3(0, 0, -1);
        w->OnCollision(contact, other, nullptr);
        ASSERT_FLOAT_EQ(w->GetHoldTime(), now);
    };
    auto holdsAt = [&](float now) {
        SetMissionTimeForTests(now);
        w->UpdateAI(kDt);
        return (w->GetStateWord() & EntityWalker::kAIHold) != 0;
    };
    SetMissionTimeForTests(5.0f);
    w->UpdateAI(kDt);
    EXPECT_EQ(w->GetStateWord() & EntityWalker::kAIHold, 0u);
    EXPECT_GT(w->GetForwardAxis(), 0.0f) << "on its way to the goal";
    block(10.0f);
    EXPECT_TRUE(holdsAt(10.1f));
    EXPECT_NEAR(w->GetForwardAxis(), 0.0f, 1e-3f) << "its goal is where it stands";
    EXPECT_TRUE(holdsAt(17.4f));
    EXPECT_FALSE(holdsAt(17.6f));
    EXPECT_GT(w->GetForwardAxis(), 0.0f) << "on its way again";
    block(18.0f);
    EXPECT_TRUE(holdsAt(25.4f));
    EXPECT_FALSE(holdsAt(25.6f));
    SetMissionTimeForTests(-1.0f);
}

// The object answers: active while the pilot seat has an active weapon; four formation places (claim kind 3), else a
// place per seat; the class's head point.
TEST_F(WalkerLife, ActiveWithAWeaponClaimPlacesPerSeatAndItsHeadPoint) {
    LoadBank({});
    EntityWalkerClass* bare = Walker("tst_walker_bare", OneLegPair());
    EntityWalkerClass* armed = Walker("tst_walker_armed", OneLegPair({{HashName("Weapon"), "cannon"},
                                                                      {EntityWalkerClass::kPropPassengers, "2"}}));
    ASSERT_NE(bare, nullptr);
    ASSERT_NE(armed, nullptr);
    EntityWalker* a = MakeWalker(bare, Vector3(0, 2, 0));
    EntityWalker* b = MakeWalker(armed, Vector3(20, 2, 0));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(a->IsActive());
    EXPECT_TRUE(b->IsActive());
    struct Case {
        int32_t kind, bare, armed;
    } const cases[] = {{1, 1, 3}, {3, 4, 4}, {4, 1, 3}, {0, 1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(a->GetClaimPlaces(1, c.kind), c.bare);
        EXPECT_EQ(b->GetClaimPlaces(1, c.kind), c.armed);
    }
    armed->headPoint = Vector3(0, 3, 1);
    EXPECT_EQ(b->GetCarryPoint(), Vector3(0, 3, 1));
}

// A client's walker goes during the first 11 network ticks after the pre-game countdown (the host's own come
// through the network), and stays from then on.
TEST_F(WalkerLife, AClientWalkerGoesDuringTheFirstElevenTicksAfterTheCountdown) {
    EntityWalker* w = Standing();
    ASSERT_NE(w, nullptr);
    SetNetGamePending(true);   // no host: a client
    SetNetGameActive(true);
    NetSetAmHost(false);
    SetHostEndpointIndex(-1);
    const bool tickPhase = IsNetTickPhase();
    NetLeaveTickPhase();   // between the ticks a client simulates every object
    ASSERT_TRUE(IsMultiplayerClient());
    SetNetTickCounter(100);
    SetPreGameCountdownActive(true);
    EXPECT_TRUE(w->Run(kDt)) << "during the countdown";
    SetPreGameCountdownActive(false);
    struct Case {
        uint32_t tick;
        bool stays;
    } const cases[] = {{100, false}, {110, false}, {111, true}, {150, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tick);
        SetNetTickCounter(c.tick);
        EXPECT_EQ(w->Run(kDt), c.stays);
    }
    SetNetGameActive(false);
    SetNetGamePending(false);
    if (tickPhase) NetEnterTickPhase();
    ASSERT_FALSE(IsMultiplayerClient());
    SetNetTickCounter(101);
    EXPECT_TRUE(w->Run(kDt)) << "offline it never goes that way";
    SetNetTickCounter(0);
}

// After the physics step the scene sphere is the collision sphere (no shadow volume here), and a seated soldier's
// scene centre is its seat on the walker.
TEST_F(WalkerLife, ThePhysicsStepPutsTheSceneSphereOnTheBoundsAndTheSeatedSoldierOnItsSeat) {
    EntityWalker* w = Standing();
    ASSERT_NE(w, nullptr);
    EntitySoldier* pilot = Bot(Vector3(3, 0, 0), 4);
    ASSERT_TRUE(pilot->BoardVehicle(w));
    for (int i = 0; i < 20; ++i) WalkerFrame(w, 1.0f);   // walking
    const RedSceneObject& scene = *w;
    const Vector3 d = scene.GetCenter() - w->GetBoundCenter();
    EXPECT_LT(Dot(d, d), 1e-8f);
    EXPECT_FLOAT_EQ(scene.GetRadius(), w->GetBoundRadius());
    const Vector3 seat = (pilot->GetSeatAttachment() * w->GetMatrix()).Row(3);
    const Vector3 e = static_cast<const RedSceneObject&>(*pilot).GetCenter() - seat;
    EXPECT_LT(Dot(e, e), 1e-8f);
}

// An effect class that counts the instances asked of it (and makes none).
class CountingEffect : public OvEffectClass {
public:
    OvEffectObject* CreateInstance() override {
        ++made;
        return nullptr;
    }
    int made = 0;
};

// While dying, up to the end of its death animation, the walker makes one of its death effects every interval and
// its final effect once past the final-effect delay.
TEST_F(WalkerLife, ADyingWalkerMakesADeathEffectEveryIntervalAndItsFinalEffectOnce) {
    CountingEffect smoke, fire;
    ASSERT_TRUE(OvEffectClass::Enter(&smoke, HashName("tst_smoke")));
    ASSERT_TRUE(OvEffectClass::Enter(&fire, HashName("tst_fire")));
    EntityWalker* w = Standing({{0x07FE74D0u, "tst_smoke"},
                                {0x871EB169u, "0.25"},
                                {0x7C8816FCu, "tst_fire"},
                                {0xAE640110u, "0.5"}});
    ASSERT_NE(w, nullptr);
    WalkerFrame(w);
    EXPECT_EQ(smoke.made + fire.made, 0) << "none while alive";
    KtlHandleRef<GameObject> ref(w);
    w->Kill(nullptr, false);
    int dying = 0;
    while (ref.Get() != nullptr && w->GetAnimationState() != S::kDead && dying < 200) {
        WalkerFrame(w);
        ++dying;
    }
    ASSERT_NE(ref.Get(), nullptr);
    ASSERT_EQ(w->GetAnimationState(), S::kDead);
    const float t = dying * kDt;
    ASSERT_GT(t, 0.5f);
    EXPECT_NEAR(static_cast<float>(smoke.made), std::floor(t / 0.25f), 1.0f) << t;
    EXPECT_EQ(fire.made, 1);
    const int made = smoke.made;
    for (int i = 0; i < 3 && ref.Get() != nullptr; ++i) WalkerFrame(w);
    EXPECT_EQ(smoke.made, made) << "none after the death animation";
    walkers.clear();
    if (GameObject* o = ref.Get()) delete static_cast<EntityWalker*>(o);
    OvEffectClass::Unregister(HashName("tst_smoke"));
    OvEffectClass::Unregister(HashName("tst_fire"));
}

// A player in the pilot seat: the zoom button steps the zoom of a weapon with more than one zoom step (the field of
// view follows); without a second step it does nothing.
TEST_F(WalkerLife, TheZoomButtonTogglesTheZoomOfAWeaponWithASecondStep) {
    EntityWalker* w = Standing({{HashName("Weapon"), "cannon"}, {ControllableClass::kPropSecondFieldOfView, "30"}});
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->GetWeapon(0), nullptr);
    WeaponClass* gun = w->GetWalkerClass()->weaponClasses[0];
    ASSERT_NE(gun, nullptr);
    EntitySoldier* player = Bot(Vector3(3, 0, 0), 0, true);
    ASSERT_TRUE(player->BoardVehicle(w));
    float fov = 0.0f, zoomedFov = 0.0f;
    auto press = [&] {
        Hold(Controllable::kInputSlot5);
        WalkerFrame(w);
        Hold(Controllable::kInputSlot5, false);
        WalkerFrame(w);
    };
    w->GetFieldOfView(&fov, 1.0f);
    press();
    w->GetFieldOfView(&zoomedFov, 1.0f);
    EXPECT_EQ(zoomedFov, fov) << "one zoom step: no zoom";
    gun->zoomMax = 3.0f;
    // The weapon's steps: scoped at its first zoom, then at its second, then off.
    for (bool zoomed : {true, true, false}) {
        press();
        w->GetFieldOfView(&zoomedFov, 1.0f);
        EXPECT_EQ(zoomedFov, zoomed ? w->GetWalkerClass()->secondFieldOfView : fov) << zoomed;
    }
    gun->zoomMax = 1.0f;
}

}  // namespace
