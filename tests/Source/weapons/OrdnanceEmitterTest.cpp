// Emitter ordnance: class keys read from "ordc" chunks, strikes made through
// CreateOrdnance among game objects registered as units in the collision
// world, and the candidate heap's order.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Source/collision/CollisionManager.h"
#include "Source/objects/TestControllable.h"
#include "Source/weapons/EmitterCandidateHeap.h"
#include "Source/weapons/OrdnanceEmitterClass.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponClasses.h"
#include "WeaponTestFixture.h"
#include "support/CollisionTestWorld.h"

namespace {

using namespace weapon_test;
using E = OrdnanceEmitterClass;

using Target = StruckTarget;

// Fires shots from a shooter at the origin into a small collision world. CreateOrdnance does the
// whole strike at once, so tests read the result from the targets' health and from GetLastStrike
// on the class that fired.
class EmitterTest : public WeaponClassTest {
protected:
    void SetUp() override {
        WeaponClassTest::SetUp();
        // The root has to exist before a chunk names "emitterordnance" as its base. The pointer is
        // not kept, since the tests reach the class by name.
        new OrdnanceEmitterClass(HashName("emitterordnance"));
        ASSERT_TRUE(CreateCollisionManager(Vector3(-512, -64, -512), Vector3(512, 64, 512)));
        model_ = collision_test::SphereModel(0.5f);
        // Made last, because Make needs the collision manager and the model. The shooter is always
        // targets_[0], and tests rely on that when they shrink the list to 1.
        shooter_ = Make(Vector3(0, 0, 0), 1);
    }
    void TearDown() override {
        // The targets are registered in the collision world and point at model_, so they go first,
        // while both still stand.
        targets_.clear();
        DestroyCollisionManager();
        WeaponClassTest::TearDown();
    }
    // Uses EXPECT because gtest's ASSERT macros need a function that returns void. A name must be
    // new in each test: a second class of a known name is ignored, and its properties with it.
    E* Emitter(const std::string& name, Props props) {
        EXPECT_TRUE(ReadClass("ordc", "emitterordnance", name.c_str(), props));
        auto* c = static_cast<E*>(FindOrdnanceClass(HashName(name.c_str())));
        EXPECT_NE(c, nullptr);
        return c;
    }
    // The disguise team is set to the real one, so no target passes for the other side. The
    // pointer stays good while the list grows, since the list holds unique_ptrs, but dies when the
    // list is cut or cleared.
    Target* Make(const Vector3& p, int32_t team = 2) {
        targets_.push_back(std::make_unique<Target>(cls.get(), model_.get(), p));
        targets_.back()->SetTeam(team);
        targets_.back()->SetDisguiseTeam(team);
        EXPECT_TRUE(targets_.back()->RegisterAsUnit());
        return targets_.back().get();
    }
    // A shot of the shooter from the origin along +x.
    OrdnanceDesc Shot(float charge = 1.0f) const {
        OrdnanceDesc d;
        d.position = Vector3(0, 0, 0);
        d.direction = Vector3(1, 0, 0);
        d.charge = charge;
        d.owner = shooter_;
        d.damageOwner = DamageOwner(nullptr, shooter_, 1, nullptr, nullptr);
        return d;
    }
    // Counts from a starting health of 100 and adds up over shots: a target hit twice shows the
    // sum.
    static float Lost(const Target* t) { return 100.0f - t->GetHealth(); }

    std::unique_ptr<CollisionModel> model_;
    std::vector<std::unique_ptr<Target>> targets_;
    Target* shooter_ = nullptr;
};

TEST(EmitterCandidateHeap, TheNearestComesFirstAndEqualDistancesLeaveInTheSinkingRulesOrder) {
    struct Row {
        std::vector<float> distances;   // pushed in this order as objects 0, 1, ...
        std::vector<int> popped;
    } rows[] = {
        {{1, 5, 5, 5, 2}, {0, 4, 3, 2, 1}},
        {{3, 3, 3}, {0, 2, 1}},
        {{2, 4, 4, 1, 4}, {3, 0, 1, 2, 4}},
        {{9, 7, 8}, {1, 2, 0}},
    };
    // Stand-in names for the candidates: the heap never reads an object.
    auto id = [](size_t i) { return reinterpret_cast<GameObject*>(static_cast<uintptr_t>(i + 1) * 64u); };
    // After a pop the last entry moves to the top and sinks only below a strictly nearer one. With
    // {3, 3, 3}, object 0 leaves, object 2 takes its place and stays there against its equal 1,
    // hence 0, 2, 1.
    for (const Row& r : rows) {
        EmitterCandidateHeap heap;
        // The heap gives out the largest key first, so distances are pushed negated to make the
        // nearest come out first.
        for (size_t i = 0; i < r.distances.size(); ++i) ASSERT_TRUE(heap.Push(-r.distances[i], id(i)));
        std::vector<int> out;
        while (!heap.IsEmpty()) out.push_back(static_cast<int>(reinterpret_cast<uintptr_t>(heap.Pop().object) / 64u) - 1);
        EXPECT_EQ(out, r.popped);
    }
    EmitterCandidateHeap full;
    for (int i = 0; i < EmitterCandidateHeap::kCapacity; ++i) ASSERT_TRUE(full.Push(-1.0f * i, id(0)));
    // A key of -0.5 would rank second in this heap, yet it is refused: a full heap drops nothing
    // to make room, and its count stays the same.
    EXPECT_FALSE(full.Push(-0.5f, id(1)));
    EXPECT_EQ(full.Count(), EmitterCandidateHeap::kCapacity);
}

TEST_F(EmitterTest, KeysHoldOddValuesInRangeAndACloneCopiesThem) {
    E* c = Emitter("tst_arc", {{E::kPropArcCount, "1000"},
                               {E::kPropMaxTargets, "-3"},
                               {E::kPropEnergyLow, "4"},
                               {E::kPropEnergyHigh, "20"},
                               {E::kPropReach, "12"},
                               {E::kPropKeptValues[7], "2.5"},
                               {E::kPropSplitEnergy, "1"},
                               {E::kPropTargetsFriends, "0"},
                               {E::kPropSoldierEffectBone, "bone_a"},
                               {E::kPropSoldierEffectBone, "bone_b"},
                               {E::kPropSoldierEffectBone, "bone_c"},
                               {E::kPropSoldierEffectBone, "bone_d"},
                               {E::kPropSoldierEffectBone, "bone_e"},
                               {E::kPropSoldierEffectBone, "bone_f"},
                               {E::kPropSoldierEffectName, "tst_sparks"}});
    EXPECT_STREQ(c->GetTypeName(), "OrdnanceEmitterClass");
    // Out-of-range numbers are pulled to the nearest limit: 1000 arcs become 96, and -3 targets
    // become 0.
    EXPECT_EQ(c->arcCount, 96);
    EXPECT_EQ(c->maxTargets, 0);
    EXPECT_FLOAT_EQ(c->damage.amount, 20.0f);   // the high energy is also the template's amount
    EXPECT_FLOAT_EQ(c->GetRange(), 12.0f);
    // Energy runs in a straight line from low to high: 4 + 0.5 * (20 - 4) = 12. MakeDamageDesc
    // below follows the same line with its blend: 4 + 0.25 * 16 = 8.
    EXPECT_FLOAT_EQ(c->EnergyAt(0.5f), 12.0f);
    DamageDesc made;
    c->MakeDamageDesc(made, DamageOwner(), 0, 0.25f, 0.0f);
    EXPECT_FLOAT_EQ(made.amount, 8.0f);
    EXPECT_EQ(c->soldierEffectBones[4], HashNameCrc("bone_e"));   // a sixth line is ignored
    EXPECT_EQ(c->soldierEffectNames[0], HashName("tst_sparks"));
    EXPECT_EQ(c->soldierEffectNames[1], 0u);
    // The count stands at 96 before the loop, so "nan" really writes 0 here and does not leave the
    // old value, unlike the lifetime key of a shell. SetProperty still reports the key as taken.
    for (const char* odd : {"nan", "-inf", "-5"}) {
        ASSERT_TRUE(c->SetProperty(E::kPropArcCount, odd));
        EXPECT_EQ(c->arcCount, 0) << odd;
    }
    // Despite its name this one is built on the root, not on tst_arc, and so shows that reading
    // tst_arc left the root's defaults alone. The clone below is the one that copies.
    E* copy = Emitter("tst_arc_copy", {});
    ASSERT_TRUE(ReadClass("ordc", "tst_arc", "tst_arc_clone", {}));
    auto* clone = static_cast<E*>(FindOrdnanceClass(HashName("tst_arc_clone")));
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(clone->GetTypeName(), "OrdnanceEmitterClass");
    EXPECT_FLOAT_EQ(clone->keptValues[7], 2.5f);
    EXPECT_EQ(clone->splitEnergy, 1);
    EXPECT_EQ(clone->targetsFriends, 0);
    EXPECT_EQ(clone->soldierEffectBones[4], HashNameCrc("bone_e"));
    EXPECT_FLOAT_EQ(clone->energyLow, 4.0f);
    EXPECT_FLOAT_EQ(copy->reach, 10.0f);   // the root's defaults
    EXPECT_FLOAT_EQ(copy->coneCos, 0.865f);
    EXPECT_EQ(copy->maxTargets, 5);
}

TEST_F(EmitterTest, AChainStrikesNearestFirstAndNeverMakesAnObject) {
    E* c = Emitter("tst_arc", {{E::kPropEnergyHigh, "10"}, {E::kPropHopRange, "5"}});
    // Made out of order of distance, so the order of strikes can't come from the order of
    // creation. From the shooter they lie at 3, about 4.005, about 5.02, 7 and 9.5, all within the
    // default reach of 10.
    Target* far = Make(Vector3(7, 0, 0));
    Target* near = Make(Vector3(3, 0, 0));
    Target* mid = Make(Vector3(5, 0, 0.5f));
    Target* beyond = Make(Vector3(9.5f, 0, 0));
    Target* friendly = Make(Vector3(4, 0, 0.2f), 1);
    EXPECT_EQ(c->CreateOrdnance(Shot()), nullptr);
    const E::Strike& s = c->GetLastStrike();
    ASSERT_EQ(s.struckCount, 5);
    EXPECT_EQ(s.struck[0], near);
    EXPECT_EQ(s.struck[1], friendly);   // friends are struck too by default
    EXPECT_EQ(s.struck[2], mid);
    EXPECT_EQ(s.struck[3], far);
    EXPECT_EQ(s.struck[4], beyond);
    EXPECT_EQ(s.arcs, 5);
    for (const Target* t : {near, mid, far, beyond, friendly}) EXPECT_FLOAT_EQ(Lost(t), 10.0f);

    // Without friends, a reach of 6: the two beyond it are no candidates.
    E* enemies = Emitter("tst_arc_enemies", {{E::kPropEnergyHigh, "10"}, {E::kPropTargetsFriends, "0"},
                                             {E::kPropReach, "6"}});
    enemies->CreateOrdnance(Shot());
    const E::Strike& t = enemies->GetLastStrike();
    ASSERT_EQ(t.struckCount, 2);
    EXPECT_EQ(t.struck[0], near);
    EXPECT_EQ(t.struck[1], mid);
    // Still the 10 from the first shot: the second one passed the friend over, although it stands
    // between the two targets struck.
    EXPECT_FLOAT_EQ(Lost(friendly), 10.0f);
}

TEST_F(EmitterTest, TheConeTakesNothingBehindItsEdgeAndWidensCloseBy) {
    // Each position is distance times cosine along x and distance times sine along z, so a row
    // fixes the angle without changing the distance.
    struct Row {
        Vector3 at;
        bool struck;
    } rows[] = {
        {Vector3(8.0f * 0.87f, 0, 8.0f * 0.4931f), true},    // cosine 0.87: inside
        {Vector3(8.0f * 0.86f, 0, 8.0f * 0.5103f), false},   // cosine 0.86: just behind the edge
        {Vector3(2.0f * 0.2f, 0, 2.0f * 0.9798f), true},     // within 2.5: a cosine above 0.1 will do
        {Vector3(2.0f * 0.05f, 0, 2.0f * 0.9987f), false},
        {Vector3(-2, 0, 0), false},                          // behind the shooter
    };
    int i = 0;
    for (const Row& r : rows) {
        targets_.resize(1);   // the shooter alone again
        Target* t = Make(r.at);
        // The wide off-line limit leaves the decision to the cone: the first row already stands 8
        // * 0.4931, about 3.9 units, off the line of fire.
        E* c = Emitter("tst_cone_" + std::to_string(i++), {{E::kPropEnergyHigh, "10"}, {E::kPropMaxOffLine, "100"}});
        c->CreateOrdnance(Shot());
        EXPECT_EQ(c->GetLastStrike().struckCount, r.struck ? 1 : 0) << r.at.x << " " << r.at.z;
        EXPECT_FLOAT_EQ(Lost(t), r.struck ? 10.0f : 0.0f);
    }
}

TEST_F(EmitterTest, EnergyDecaySplitsAndOddValuesShapeTheChain) {
    // A decay of 4 gives 10, 6, 2, and the chain ends before the energy falls below zero. A split
    // shares 40 / 4 = 10 each, but no share goes under the low energy, hence 15. The hop range
    // does not limit the first arc: with 0.5 the target at 2 is still struck, and the next, 1 unit
    // on, is too far.
    struct Row {
        const char* name;
        Props props;
        std::vector<float> lost;   // of the targets at 2, 3, 4 and 5 units
    } rows[] = {
        {"tst_decay_all", {{E::kPropEnergyHigh, "10"}, {E::kPropEnergyDecay, "20"}}, {10, 0, 0, 0}},
        {"tst_decay_some", {{E::kPropEnergyHigh, "10"}, {E::kPropEnergyDecay, "4"}}, {10, 6, 2, 0}},
        {"tst_split", {{E::kPropEnergyHigh, "40"}, {E::kPropSplitEnergy, "1"}}, {10, 10, 10, 10}},
        {"tst_split_floor", {{E::kPropEnergyHigh, "40"}, {E::kPropEnergyLow, "15"}, {E::kPropSplitEnergy, "1"}},
         {15, 15, 15, 15}},
        {"tst_no_targets", {{E::kPropEnergyHigh, "10"}, {E::kPropMaxTargets, "-1"}}, {0, 0, 0, 0}},
        {"tst_two", {{E::kPropEnergyHigh, "10"}, {E::kPropMaxTargets, "2"}}, {10, 10, 0, 0}},
        {"tst_short_hops", {{E::kPropEnergyHigh, "10"}, {E::kPropHopRange, "0.5"}}, {10, 0, 0, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Cutting the list destroys the last row's targets, so the raw pointers in line are
        // gathered anew for each row.
        targets_.resize(1);
        std::vector<Target*> line;
        for (float x : {2.0f, 3.0f, 4.0f, 5.0f}) line.push_back(Make(Vector3(x, 0, 0)));
        E* c = Emitter(r.name, r.props);
        EXPECT_EQ(c->CreateOrdnance(Shot()), nullptr);
        for (size_t i = 0; i < line.size(); ++i) EXPECT_NEAR(Lost(line[i]), r.lost[i], 1e-4f) << i;
    }
    // A split with no candidates divides nothing; the charge scales the energy.
    targets_.resize(1);
    // Behind the shooter and so outside the cone. The split then has a count of zero to share
    // among, which must not turn into a division.
    Target* lone = Make(Vector3(-3, 0, 0));
    E* split = Emitter("tst_split_none", {{E::kPropEnergyLow, "2"}, {E::kPropEnergyHigh, "12"},
                                          {E::kPropSplitEnergy, "1"}});
    split->CreateOrdnance(Shot());
    EXPECT_EQ(split->GetLastStrike().struckCount, 0);
    Make(Vector3(3, 0, 0));
    // Charge 0.5 gives 2 + 0.5 * (12 - 2) = 7, and the single candidate takes the whole of it.
    split->CreateOrdnance(Shot(0.5f));
    ASSERT_EQ(split->GetLastStrike().struckCount, 1);
    EXPECT_FLOAT_EQ(split->GetLastStrike().energies[0], 7.0f);
    EXPECT_FLOAT_EQ(Lost(lone), 0.0f);
}

TEST_F(EmitterTest, PushesPullsTheAreaModeAndAShotMarksItsWeapon) {
    E* pusher = Emitter("tst_push", {{E::kPropEnergyHigh, "1"}, {E::kPropPush, "6"}});
    Target* t = Make(Vector3(4, 0, 0));
    pusher->CreateOrdnance(Shot());
    ASSERT_EQ(t->pushes.size(), 1u);
    EXPECT_EQ(t->pushes[0], Vector3(0, 0, 0));   // from the arc's origin
    EXPECT_FLOAT_EQ(t->lastInner, 5.0f);
    EXPECT_FLOAT_EQ(t->lastOuter, 20.0f);
    EXPECT_FLOAT_EQ(t->lastStrength, 6.0f);
    E* puller = Emitter("tst_pull", {{E::kPropEnergyHigh, "1"}, {E::kPropPush, "-3"}});
    puller->CreateOrdnance(Shot());
    ASSERT_EQ(t->pushes.size(), 2u);
    // A negative push is made as a push of positive strength from the far side: the centre lies 11
    // units past the target, at 4 + 11 = 15, which drives the target back toward the shooter.
    EXPECT_NEAR(t->pushes[1].x, 4.0f + 11.0f, 1e-4f);   // from beyond the target, toward the shooter
    EXPECT_FLOAT_EQ(t->lastStrength, 3.0f);

    // Area mode: a shooter with a controllable shares the energy among all around it, cone or not.
    TestControllable seat(nullptr, 0);
    // The seat is a local that the shooter points at, so the link is cleared before the test ends;
    // the shooter itself lives on until TearDown.
    seat.entity = shooter_;
    shooter_->SetControllable(&seat);
    Target* behind = Make(Vector3(-3, 0, 0));
    // Reach is 0, so only the area radius can bring in targets. Those at 4 and 3 units share 30 /
    // 2 = 15 each without the split key, and the shooter is not counted.
    E* area = Emitter("tst_area", {{E::kPropEnergyHigh, "30"}, {E::kPropReach, "0"}, {E::kPropAreaRadius, "6"}});
    area->CreateOrdnance(Shot());
    EXPECT_EQ(area->GetLastStrike().struckCount, 2);
    EXPECT_FLOAT_EQ(Lost(behind), 15.0f);
    shooter_->SetControllable(nullptr);

    // The shot marks the weapon that fired it.
    Weapon w;
    OrdnanceDesc d = Shot();
    // Shot leaves the weapon unset, so the shots before this one could not mark w, and the count
    // has to be exactly 1.
    d.weapon = &w;
    pusher->CreateOrdnance(d);
    EXPECT_EQ(w.GetShotsMarked(), 1u);
}

}  // namespace
