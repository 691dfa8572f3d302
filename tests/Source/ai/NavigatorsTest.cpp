// The navigators through the unit control: slides (a flyer's finishes at
// once), following a moving object along its trail, the reuse of a repeated
// call, and the soldiers' wall detour, which lower AI levels and vehicles
// never take.
#include "Source/ai/AIObjectWorldTest.h"

#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "Source/ai/AIPath.h"
#include "Source/ai/AIUnitControl.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/ClaimRegistry.h"
#include "Source/ai/NavigatorFollowTarget.h"
#include "Source/ai/NavigatorSlide.h"
#include "Source/ai/ObstacleGrid.h"
#include "Source/ai/PathFollower.h"
#include "Source/ai/UnitController.h"
#include "Source/ai/UnitMessage.h"
#include "Source/core/MissionSession.h"
#include "Source/objects/TestControllable.h"

namespace {

using Unit = RecordingUnit<0>;

// Tests build their objects in the fixture's world and, where a brain is needed, hang a recording
// controller on them. A navigator is then driven by hand: mission time goes forward 0.1 s, the
// navigator updates, and the test moves the object a bounded step towards the move goal it finds
// in the unit control. Messages sent to the controller are counted by number, 11 being the normal
// finish. The claim and formation tests need objects only and call the registry directly.
class Navigators : public AIObjectWorldTest {
protected:
    GameObject* AddObject(const char* kind, const Vector3& at) { return AddKindObject(kind, at); }
    // The controller holds a plain pointer to its controllable, so units_ keeps the controllable
    // alive for the rest of the test. The object itself goes into objects_, in the order of the
    // calls; tests that destroy one by index rely on that order.
    Unit* Add(const char* kind, const Vector3& at) {
        GameObject* o = AddObject(kind, at);
        auto c = std::make_unique<TestControllable>();
        c->entity = o;
        auto* ai = new (std::nothrow) Unit(c.get());
        c->SetController(ai, true);
        units_.push_back(std::move(c));
        return ai;
    }
    void Step(Unit* u, float dt, float speed) { StepTowardsMoveGoal(u, dt, speed); }
};

TEST_F(Navigators, SlidesFinishAtTheirPointAndAFlyersSlideFinishesAtOnce) {
    Unit* flyer = Add("EntityFlyer", Vector3(0, 0, 0));
    auto* slide = new NavigatorSlide(&flyer->GetControl(), Vector3(10, 0, 0), ObstacleExclusion());
    // The constructor alone finishes a flyer's slide; no update has run yet.
    EXPECT_TRUE(slide->IsFinished());
    EXPECT_EQ(flyer->Count(11), 1) << "finished at once, and told";
    EXPECT_FALSE(slide->Accepts(Vector3(10, 0, 0))) << "a finished navigator accepts nothing";
    delete slide;

    // A soldier slides by ray; a wall across the way stops the ray 1 m short, and the detours get it round.
    Unit* soldier = Add("EntitySoldier", Vector3(0, 0, 0));
    // The box is given by half sizes round its centre: x from -3 to 3 and z from 7.5 to 8.5, with
    // the distance from centre to corner (about 3.2) as the fourth value. A ray stopped 1 m before
    // the near face ends at about z 6.5.
    CreateBarrierObstacle([] {
        Matrix4 m = Matrix4::Identity();
        m.Row(3) = Vector3(0, 0, 8);
        return m;
    }(), Vector4(3.0f, 1.0f, 0.5f, 3.2f), 0x1, HashName("wall"));
    auto* s = new NavigatorSlide(&soldier->GetControl(), Vector3(0, 0, 16), ObstacleExclusion());
    // Accepts answers whether a new call may keep this navigator. The same goal may; one a single
    // metre off may not.
    EXPECT_TRUE(s->Accepts(Vector3(0, 0, 16)));
    EXPECT_FALSE(s->Accepts(Vector3(0, 0, 15)));
    s->Update(0.1f);
    ASSERT_NE(s->GetFollower(), nullptr);
    EXPECT_LT(s->GetFollower()->GetPathEnd().z, 7.0f) << "the ray stops short of the wall";
    // The bound of 2000 turns is 200 s of mission time, so a slide that never finishes fails the
    // check below instead of hanging the test.
    for (int i = 0; i < 2000 && !s->IsFinished(); ++i) {
        SetMissionTimeForTests(GetMissionTime() + 0.1f);
        s->Update(0.1f);
        GameObject* o = soldier->GetControlledObject();
        // A turn without a move goal leaves the soldier standing, but time has already gone on, so
        // the navigator can still get past a wait.
        if (!soldier->GetControl().HasMoveGoal()) continue;
        Vector3 d = soldier->GetControl().GetMoveGoal() - Position(o);
        const float l = std::sqrt(d.x * d.x + d.z * d.z);
        // At most 0.6 m a turn, or 6 m/s. Scaling by min(l, 0.6) / l lands exactly on a nearer
        // goal instead of overshooting it, and the test of l keeps out a division by zero.
        if (l > 0.0f) Place(o, Position(o) + d * (std::min(l, 0.6f) / l));
    }
    EXPECT_TRUE(s->IsFinished());
    EXPECT_LE(s->GetTries(), NavigatorSlide::kMaxTries);
    EXPECT_EQ(soldier->Count(11), 1);
    delete s;
}

TEST_F(Navigators, FollowingKeepsATrailOfTheTargetAndARepeatedCallKeepsTheNavigator) {
    Unit* u = Add("EntitySoldier", Vector3(0, 0, -3));
    GameObject* leader = AddObject("EntitySoldier", Vector3(0, 0, 0));
    const Vector3 offset(0, 0, -2);
    // The offset asks for a place 2 m behind the leader, who walks towards positive z.
    auto* f = new NavigatorFollowTarget(&u->GetControl(), leader, ObstacleExclusion(), offset);
    EXPECT_TRUE(f->Accepts(leader, offset));
    EXPECT_FALSE(f->Accepts(leader, Vector3(1, 0, -2)));
    // The same offset with another object is refused too: both target and offset must match.
    EXPECT_FALSE(f->Accepts(u->GetControlledObject(), offset));
    // The leader walks 30 m north; the trail grows one point every 2 m and the follower keeps up.
    for (int i = 0; i < 300; ++i) {
        // The leader makes 3 m/s for 100 turns and the follower up to 5 m/s, so it can close a
        // gap. The 200 turns after that let it settle behind a standing leader.
        if (i < 100) Place(leader, Vector3(0, 0, 0.3f * static_cast<float>(i + 1)));
        SetMissionTimeForTests(GetMissionTime() + 0.1f);
        f->Update(0.1f);
        GameObject* o = u->GetControlledObject();
        if (!u->GetControl().HasMoveGoal()) continue;
        Vector3 d = u->GetControl().GetMoveGoal() - Position(o);
        const float l = std::sqrt(d.x * d.x + d.z * d.z);
        if (l > 0.0f) Place(o, Position(o) + d * (std::min(l, 0.5f) / l));
    }
    EXPECT_FALSE(f->IsFinished());
    EXPECT_EQ(f->GetState(), NavigatorFollowTarget::kStateTrail);
    // The leader stops at z 30, and 30 - 2 gives 28. The tolerance leaves room for the 2 m between
    // trail points and for the wobble.
    EXPECT_LT(std::fabs(Position(u->GetControlledObject()).z - 28.0f), 2.5f) << "behind the leader by the offset";
    EXPECT_TRUE(f->Accepts(leader, offset)) << "the same call still keeps it";

    // The same slot always wobbles the same way; slots differ.
    const Vector3 a = NavigatorFollowTarget::Wobble(7, 1, 3.0f), b = NavigatorFollowTarget::Wobble(7, 1, 3.0f);
    const Vector3 c = NavigatorFollowTarget::Wobble(7, 2, 3.0f);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_LE(std::fabs(a.x), 1.0f);
    EXPECT_LE(std::fabs(a.z), 0.5f);

    // The follower's soldier was added first, so index 1 is the leader. The navigator must notice
    // the loss at its next update and finish, not go on with a dead target.
    objects_[1].reset();   // the leader is gone
    f->Update(0.1f);
    EXPECT_TRUE(f->IsFinished());
    delete f;
}

TEST_F(Navigators, SoldiersOfLevelThreeHugAWallBesideTheirWayOthersNever) {
    // The rows vary kind and level apart from each other: a soldier below level 3 fails on the
    // level, a hover at level 4 on its kind.
    struct Case {
        const char* kind;
        int32_t level;
        bool detour;
    } cases[] = {
        {"EntitySoldier", 3, true},
        {"EntitySoldier", 4, true},
        {"EntitySoldier", 2, false},
        {"EntityHover", 4, false},
    };
    // A long wall 1.7 m to the side of the way (its near face at z 2.2).
    Matrix4 m = Matrix4::Identity();
    // With half sizes 6 and 0.2 the wall covers x 0 to 12 and z 2.2 to 2.6. The way runs along the
    // x axis to 30, so the wall lies beside it and does not block it.
    m.Row(3) = Vector3(6, 0, 2.4f);
    CreateBarrierObstacle(m, Vector4(6.0f, 1.0f, 0.2f, 6.1f), 0x1F, HashName("wall"));
    for (const Case& c : cases) {
        Unit* u = Add(c.kind, Vector3(0, 0, 0));
        u->SetAILevel(c.level);
        u->GetControl().MoveAlong(Vector3(30, 0, 0));
        PathFollower* f = u->GetControl().GetPathFollower();
        ASSERT_NE(f, nullptr);
        u->GetControl().Update(0.1f);   // one check looks to both sides
        bool lean = false;
        // A detour shows in the path itself: at least one node carries a lean flag, and the path
        // has more than the two nodes a straight way needs at most.
        for (const AIPathNode* n = f->GetPath()->First(); n != nullptr; n = n->next)
            lean = lean || (n->flags & (AIPathNode::kLeanOneWay | AIPathNode::kLeanOtherWay)) != 0;
        EXPECT_EQ(lean, c.detour) << c.kind << " at level " << c.level;
        EXPECT_EQ(f->GetPath()->GetCount() > 2, c.detour) << c.kind << " at level " << c.level;
    }
}

TEST_F(Navigators, FormationPlacesFollowTheTables) {
    GameObject* leader = AddObject("EntitySoldier", Vector3(0, 0, 0));
    std::vector<GameObject*> members;
    for (int i = 0; i < 4; ++i) members.push_back(AddObject("EntitySoldier", Vector3(1, 0, static_cast<float>(i))));
    // Places are offsets from the leader, in the order the members were claimed. Formation 1 is a
    // file whose first place is the leader's own point, 2 is pairs 1 m apart in depth, 4 surrounds
    // the leader at 1 m, and 6 is a wedge, its second pair twice as far out as the first.
    struct Case {
        int32_t formation;
        Vector3 places[4];
    } cases[] = {
        {1, {{0, 0, 0}, {0, 0, -1}, {0, 0, -2}, {0, 0, -3}}},
        {2, {{0.75f, 0, -0.25f}, {-0.75f, 0, -0.25f}, {0.75f, 0, -1.25f}, {-0.75f, 0, -1.25f}}},
        {4, {{0, 0, -1}, {1, 0, 0}, {0, 0, 1}, {-1, 0, 0}}},
        {6, {{1.0f, 0, -0.25f}, {-1.0f, 0, -0.25f}, {2.0f, 0, -1.25f}, {-2.0f, 0, -1.25f}}},
    };
    for (const Case& c : cases) {
        // The claims of the case before must go first, or the members would not be numbered from 0
        // again.
        ClaimRegistry::RemoveFormation(leader);
        // In a formation the leader is the claimer and the member the claimed object, the reverse
        // of a seat claim.
        for (GameObject* m : members) ClaimRegistry::Claim(leader, m, ClaimRegistry::kFormation);
        for (int i = 0; i < 4; ++i) {
            Vector3 out;
            ClaimRegistry::GetFormationOffset(members[static_cast<size_t>(i)], leader, c.formation, &out);
            EXPECT_NEAR(out.x, c.places[i].x, 1e-4f) << "formation " << c.formation << " place " << i;
            EXPECT_NEAR(out.z, c.places[i].z, 1e-4f) << "formation " << c.formation << " place " << i;
            EXPECT_EQ(ClaimRegistry::FormationIndex(leader, members[static_cast<size_t>(i)]), i);
        }
    }
    // Formation 0 scatters reproducibly from the leader's identity.
    Vector3 a, b;
    ClaimRegistry::GetFormationOffset(members[2], leader, 0, &a);
    ClaimRegistry::GetFormationOffset(members[2], leader, 0, &b);
    EXPECT_EQ(a, b);
    EXPECT_LE(std::fabs(a.x), 1.5f);
}

TEST_F(Navigators, ClaimsCountSeatsAgeOutAndLeaveWithTheirObjects) {
    GameObject* vehicle = AddObject("EntityHover", Vector3(0, 0, 0));
    vehicle->SetTeam(1);
    std::vector<GameObject*> units;
    for (int i = 0; i < 3; ++i) {
        units.push_back(AddObject("EntitySoldier", Vector3(2, 0, static_cast<float>(i))));
        units.back()->SetTeam(1);
    }
    EXPECT_EQ(ClaimRegistry::FreePlaces(vehicle, 1, ClaimRegistry::kSeat), 1) << "no seats, no claims: one place";
    ClaimRegistry::Claim(units[0], vehicle, ClaimRegistry::kSeat);
    EXPECT_EQ(ClaimRegistry::FreePlaces(vehicle, 1, ClaimRegistry::kSeat), 0);
    EXPECT_EQ(ClaimRegistry::GetClaimedTarget(units[0]), vehicle);

    // Claim does not look at the free places: this second seat claim is recorded although none was
    // left. Callers have to ask FreePlaces first.
    ClaimRegistry::Claim(units[1], vehicle, ClaimRegistry::kSeat);
    // A claim of kind 0 on the same vehicle, there to show that removing the seat claims spares
    // other kinds.
    ClaimRegistry::Claim(units[2], vehicle, 0);
    EXPECT_EQ(ClaimRegistry::GetCount(), 3);
    ClaimRegistry::RemoveOnTarget(vehicle, ClaimRegistry::kSeat);
    EXPECT_EQ(ClaimRegistry::GetCount(), 1) << "both seat claims in one call";

    objects_[3].reset();   // units[2] is gone
    // The call is made for its walk over the records, which drops the vanished unit's claim; the
    // count is read only afterwards.
    EXPECT_FALSE(ClaimRegistry::Has(nullptr, vehicle, 0));
    EXPECT_EQ(ClaimRegistry::GetCount(), 0) << "a claim of a vanished object is dropped by the next walk";

    ClaimRegistry::Claim(units[0], vehicle, ClaimRegistry::kSeat);
    SetMissionTimeForTests(GetMissionTime() + 9.9f);
    // Asking at 9.9 s does not renew the claim, or it would still stand at 10.1 s below.
    EXPECT_TRUE(ClaimRegistry::Has(units[0], vehicle, ClaimRegistry::kSeat));
    SetMissionTimeForTests(GetMissionTime() + 0.2f);
    EXPECT_FALSE(ClaimRegistry::Has(units[0], vehicle, ClaimRegistry::kSeat)) << "10 s after the last claim";

    // The kind is part of what tells claims apart, so one unit and one vehicle fill the table. The
    // five claims beyond its capacity must not make it grow.
    for (int i = 0; i < ClaimRegistry::kCapacity + 5; ++i) ClaimRegistry::Claim(units[0], vehicle, i);
    EXPECT_EQ(ClaimRegistry::GetCount(), ClaimRegistry::kCapacity);
}

TEST_F(Navigators, EveryClaimKindHasPlacesThatTheTeamsClaimsUseUp) {
    GameObject* vehicle = AddObject("EntityHover", Vector3(0, 0, 0));
    vehicle->SetTeam(1);
    std::vector<GameObject*> units;
    for (int i = 0; i < 5; ++i) {
        units.push_back(AddObject("EntitySoldier", Vector3(2, 0, static_cast<float>(i))));
        // The first four units are team 1, the last is team 2.
        units.back()->SetTeam(i < 4 ? 1 : 2);
    }
    struct Case {
        int32_t kind;
        int32_t places;   // with no claims
    } cases[] = {{0, 1}, {ClaimRegistry::kFormation, 4}, {ClaimRegistry::kBlast, 2}, {7, 1}};
    // Nothing is removed between the cases. Places are counted by kind, so the claims of one row
    // leave the next row's places whole.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(ClaimRegistry::FreePlaces(vehicle, 1, c.kind), c.places);
        // A formation's records are the leader's (the vehicle claims its members); the others claim the vehicle.
        auto claim = [&](GameObject* u) {
            if (c.kind == ClaimRegistry::kFormation) ClaimRegistry::Claim(vehicle, u, c.kind);
            else ClaimRegistry::Claim(u, vehicle, c.kind);
        };
        claim(units[4]);   // team 2's claim leaves team 1's places
        EXPECT_EQ(ClaimRegistry::FreePlaces(vehicle, 1, c.kind), c.places);
        for (int i = 0; i < 4; ++i) claim(units[static_cast<size_t>(i)]);
        // Four claims against a single place would give -3 by plain subtraction; the result stops
        // at 0.
        EXPECT_EQ(ClaimRegistry::FreePlaces(vehicle, 1, c.kind), 0) << "more claims than places: none, never less";
    }
}

}  // namespace
