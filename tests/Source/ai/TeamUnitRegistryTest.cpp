// The team unit registry: objects by team with bounds refreshed when a team
// is stale, radius queries by team relation, the corridor query, and its
// bounds (600 a team, teams 0 to 7).
#include "support/ObjectWorldTest.h"

#include <memory>
#include <vector>

#include "Source/ai/TeamUnitServices.h"
#include "Source/objects/GameObject.h"

namespace {

class TeamUnits : public ObjectWorldTest {
protected:
    void SetUp() override {
        ObjectWorldTest::SetUp();
        TeamUnitRegistry::Reset();
    }
    // The registry is handed raw pointers, so it is emptied before the objects it lists are
    // destroyed.
    void ReleaseTestObjects() override {
        TeamUnitRegistry::Reset();
        objects_.clear();
    }
    // Matrix and team are set before registration, so the registry sees the unit's final place and
    // team when it is added. The fixture keeps ownership; the pointer returned is only for use
    // within the test.
    GameObject* Add(int32_t team, const Vector3& at) {
        objects_.push_back(std::make_unique<PlainObject>(cls.get(), EntityDesc{}));
        GameObject* o = objects_.back().get();
        Matrix4 m = Matrix4::Identity();
        m.Row(3) = at;
        o->SetMatrix(m);
        o->SetTeam(team);
        TeamUnitRegistry::Add(o);
        return o;
    }
    std::vector<std::unique_ptr<PlainObject>> objects_;
};

TEST_F(TeamUnits, RadiusQueriesGoByRelationAndReadMovedBoundsOncePerTick) {
    GameObject* self = Add(1, Vector3(0, 0, 0));
    GameObject* friendNear = Add(1, Vector3(5, 0, 0));
    GameObject* enemyNear = Add(2, Vector3(0, 0, 8));
    Add(2, Vector3(0, 0, 80));   // an enemy far away
    GameObject* out[8];
    // Mask 0x1 picks enemies and 0x4 friends, and the asking unit is left out of its own results.
    // With 0x1, a radius of 20 finds the enemy at 8 m, 100 also finds the one at 80 m, and 5 finds
    // neither.
    struct Case {
        uint32_t mask;
        float radius;
        int32_t count;
    } cases[] = {{0x1, 20.0f, 1}, {0x4, 20.0f, 1}, {0x5, 20.0f, 2}, {0x1, 100.0f, 2}, {0x1, 5.0f, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(TeamUnitRegistry::FindNearUnit(Vector3(0, 0, 0), out, c.radius, 8, self, c.mask), c.count)
            << "mask " << c.mask << " radius " << c.radius;
    EXPECT_EQ(TeamUnitRegistry::FindNearUnit(Vector3(0, 0, 0), out, 20.0f, 8, self, 0x5), 2);
    // Both orders are accepted, because the query promises no order among its results.
    EXPECT_TRUE((out[0] == friendNear && out[1] == enemyNear) || (out[0] == enemyNear && out[1] == friendNear));
    EXPECT_EQ(TeamUnitRegistry::FindNearUnit(Vector3(0, 0, 0), out, 100.0f, 1, self, 0x1), 1) << "at most max";

    // A move is seen once the team is stale again.
    Matrix4 m = Matrix4::Identity();
    m.Row(3) = Vector3(0, 0, 50);
    enemyNear->SetMatrix(m);
    // The enemy now stands at 50 m, but its team's bounds were already read, so the query still
    // finds it at 8 m until the teams are marked stale.
    EXPECT_EQ(TeamUnitRegistry::FindNearUnit(Vector3(0, 0, 0), out, 20.0f, 8, self, 0x1), 1) << "the old bound";
    TeamUnitRegistry::MarkAllStale();
    EXPECT_EQ(TeamUnitRegistry::FindNearUnit(Vector3(0, 0, 0), out, 20.0f, 8, self, 0x1), 0);

    // The corridor: enemies near the line from the unit northward.
    EXPECT_EQ(TeamUnitRegistry::FindAlongSegment(Vector3(0, 0, 0), Vector3(0, 0, 100), 2.0f, out, 8, self), 2);
    // The friend at x = 5 lies right on this eastward line and is not counted, while the northward
    // line met the enemies at 50 and 80 m.
    EXPECT_EQ(TeamUnitRegistry::FindAlongSegment(Vector3(0, 0, 0), Vector3(100, 0, 0), 2.0f, out, 8, self), 0);

    TeamUnitRegistry::Remove(friendNear);
    // Removing a unit that is no longer listed has no effect: four were added and three remain.
    TeamUnitRegistry::Remove(friendNear);
    EXPECT_EQ(TeamUnitRegistry::GetCount(), 3) << "removed once";
}

TEST_F(TeamUnits, ATeamHoldsSixHundredAndTeamsOutsideZeroToSevenAreIgnored) {
    // Units stand 1 m apart along x, so the small query at the end can single out the one at the
    // origin.
    for (int i = 0; i < TeamUnitRegistry::kPerTeam + 1; ++i) Add(3, Vector3(static_cast<float>(i), 0, 0));
    EXPECT_EQ(TeamUnitRegistry::GetCount(), TeamUnitRegistry::kPerTeam) << "the 601st is refused";
    Add(8, Vector3(0, 0, 0));
    Add(15, Vector3(0, 0, 0));
    EXPECT_EQ(TeamUnitRegistry::GetCount(), TeamUnitRegistry::kPerTeam);
    TeamUnitRegistry::Add(objects_[0].get());
    EXPECT_EQ(TeamUnitRegistry::GetCount(), TeamUnitRegistry::kPerTeam) << "listed once";
    // The first unit stood at the origin. With it gone, only the late one can lie within 0.25 m
    // there, as the next neighbour is at x = 1.
    TeamUnitRegistry::Remove(objects_[0].get());
    GameObject* late = Add(3, Vector3(0, 0, 0));
    GameObject* out[4];
    // Asks on behalf of team 3 rather than of a unit, so there is no asking unit to leave out.
    EXPECT_EQ(TeamUnitRegistry::FindNearForRow(Vector3(0, 0, 0), out, 0.25f, 4, 3, 0x4), 1);
    EXPECT_EQ(out[0], late) << "a freed place takes the next unit";
}

}  // namespace
