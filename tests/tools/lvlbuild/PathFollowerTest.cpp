// Path followers on entity paths and formations of a level built by the
// level builder: the curve step, its speed and roll, banked paths, landing
// nodes, the replicated state and hostile streams; the follower class keys;
// squadrons (slots, joining, the leader's hand-over, the offset blend); the
// entry choice and the ambient gates; fly-bys round the player's flyer (the
// free spot, recruiting a squadron).
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "RegionRulesFixture.h"
#include "Source/core/MissionSession.h"
#include "Source/net/BitStream.h"
#include "Source/net/NetTransport.h"
#include "Source/net/NetRoles.h"
#include "Source/net/StreamNetBits.h"
#include "Source/objects/Character.h"
#include "Source/vehicles/EntityPathFollower.h"
#include "Source/vehicles/EntityPathFollowerNetState.h"
#include "Source/vehicles/VehicleLevelServices.h"
#include "Source/weapons/WeaponNetBits.h"
#include "Source/world/EntityFormation.h"
#include "Source/world/EntityPath.h"
#include "Source/world/EntityPathBranch.h"
#include "Source/world/WorldFactories.h"
#include "Source/world/WorldLevelServices.h"
#include "base/NameHash.h"

namespace {

using namespace region_rules_test;

constexpr float kPi = 3.1415927f;

// A follower of its own: a matrix, a class and a team.
class TestFollower final : public EntityPathFollower {
public:
    // Row 3 of the matrix is the position and row 2 the forward direction. The class is kept as a
    // bare pointer, so it must outlive the follower; tests with a class of their own therefore
    // clear the followers before they return.
    explicit TestFollower(const EntityPathFollowerClass* cls, const Vector3& at = Vector3(0, 0, 0))
        : EntityPathFollower(cls), cls_(cls) {
        matrix_.Row(3) = at;
        SetFlags(kEnabled);
    }
    const EntityPathFollowerClass* GetFollowerClass() const override { return cls_; }
    Matrix4 GetWorldMatrix() const override { return matrix_; }
    void SetWorldMatrix(const Matrix4& m) override { matrix_ = m; }
    int32_t GetTeam() const override { return team; }
    // Built anew on each call from the current matrix and speed, so a context kept from before a
    // step still holds the old place. Fields not set here keep their defaults.
    SteeringContext GetSteeringContext() const override {
        SteeringContext c;
        c.cls = cls_;
        c.matrix = matrix_;
        c.desiredSpeed = speed;
        return c;
    }
    Vector3 Position() const { return matrix_.Row(3); }

    // Left public so that a test can turn or place the follower directly, without going through a
    // step.
    Matrix4 matrix_ = Matrix4::Identity();
    const EntityPathFollowerClass* cls_;
    float speed = 20.0f;
    int32_t team = 1;
};

// Writes and reads through the network layer's bit stream.
class StreamBits final : public WeaponNetBits {
public:
    // Only a reference is held, so one object serves for writing and then for reading, as the
    // stream itself is switched from BeginWrite to BeginRead.
    explicit StreamBits(BitStream& s) : s_(s) {}
    void WriteBits(uint32_t value, int count) override { s_.WriteBits(value, count); }
    uint32_t ReadBits(int count) override { return s_.ReadBits(count); }

private:
    BitStream& s_;
};

class PathFollowers : public RegionRulesTest {
protected:
    // The three factories are made before a test can call Load, since the level text is what asks
    // for paths, formations and branches. The shared class is marked ambient, and the mission
    // clock starts at 1 s.
    void SetUp() override {
        RegionRulesTest::SetUp();
        paths = std::make_unique<EntityPathFactory>();
        formations = std::make_unique<EntityFormationFactory>();
        branches = std::make_unique<EntityPath::BranchRegionFactory>();
        cls.SetProperty(EntityPathFollowerClass::kPropAmbient, "1");
        SetMissionTimeForTests(1.0f);
    }
    // The order matters: followers go first because they hold places on paths and slots in
    // squadrons, then the paths, formations and branches themselves, then the base fixture's
    // objects, and the factories last. The demo and network flags are cleared at the end so that a
    // test that stopped halfway does not leave them set for the next.
    void ReleaseTestObjects() override {
        followers.clear();
        ClearPathFollowers();
        DeleteAllEntityPaths();
        DeleteAllFormations();
        DeleteAllBranches();
        DeleteLevelPaths();
        ClearGamePathFactories();
        RegionRulesTest::ReleaseTestObjects();
        branches.reset();
        formations.reset();
        paths.reset();
        SetDemoMode(false);
        SetNetGamePending(false);
        SetNetGameActive(false);
    }
    // Names are compared by hash, and the first match in list order is returned. A path the level
    // does not have gives null, which a test must rule out before using it.
    static EntityPath* Path(const char* name) {
        for (KtlList<EntityPath>::Iterator it(GetEntityPathList()); it.Get() != nullptr; it.Next())
            if (it.Get()->GetNameHash() == HashName(name)) return it.Get();
        return nullptr;
    }
    // The fixture owns the follower. Each sits in its own allocation, so the returned pointer
    // stays good while the vector grows, until followers is cleared. Without a class the fixture's
    // shared one is used.
    TestFollower* Follower(const Vector3& at = Vector3(0, 0, 0), const EntityPathFollowerClass* c = nullptr) {
        followers.push_back(std::make_unique<TestFollower>(c != nullptr ? c : &cls, at));
        return followers.back().get();
    }
    // Joins the path at its first node, travelling forward.
    static void Join(TestFollower* f, EntityPath* p, int32_t node = 0) {
        EntityPathChoice choice;
        choice.valid = true;
        choice.path = p;
        choice.node = node;
        choice.direction = 1;
        const SteeringContext ctx = f->GetSteeringContext();
        // A failed assertion leaves only this helper, not the test that called it; the test goes
        // on with a follower that is not on the path.
        ASSERT_TRUE(f->JoinPath(choice, f->Position(), &ctx, false, true));
    }
    // The velocity is handed out even when Update reports no movement, so a caller can look at it
    // in both cases. The level matrix is dropped.
    static bool Step(TestFollower* f, float dt, Vector3* v = nullptr) {
        Vector3 velocity;
        Matrix4 level;
        const bool moved = f->Update(dt, f->GetSteeringContext(), &velocity, &level, 0.0f, 1.0f);
        if (v != nullptr) *v = velocity;
        return moved;
    }

    // Declared before the followers, so it is destroyed after them; they point to it.
    EntityPathFollowerClass cls;
    std::unique_ptr<EntityPathFactory> paths;
    std::unique_ptr<EntityFormationFactory> formations;
    std::unique_ptr<EntityPath::BranchRegionFactory> branches;
    std::vector<std::unique_ptr<TestFollower>> followers;
};

// Four stored nodes 100 m apart along z, 30 m up, flown forward only; the lead nodes make six.
constexpr const char* kLine =
    "path \"entitypath tst_line\"\n"
    "        0x8D39BDE6 = tst_line\n"
    "        0xDF6DC76A = 1\n"
    "node 0 30 0\n"
    "node 0 30 100\n"
    "node 0 30 200\n"
    "node 0 30 300\n";

TEST_F(PathFollowers, TheClassKeysConvertAndPassThePlainRowsOn) {
    // One key set on a fresh class: handled is what SetProperty returns, and field picks the
    // member that the value must end up in, already converted.
    struct Row {
        uint32_t key;
        const char* value;
        bool handled;
        float EntityPathFollowerClass::*field;
        float expected;
    };
    // Worked values: an acceleration time of 0.25 is stored as the rate 1 / 0.25 = 4, and 0 gives
    // a tiny rate instead of a division by zero. An entry angle is stored as its cosine, so 180
    // gives -1. Roll keys come in degrees, so 90 gives pi / 2, and a smoothing of 4 is stored as 1
    // / 4.
    const Row rows[] = {
        {EntityPathFollowerClass::kPropAcceleration, "0", true, &EntityPathFollowerClass::accelerationRate, 0.0001f},
        {EntityPathFollowerClass::kPropAcceleration, "0.25", true, &EntityPathFollowerClass::accelerationRate, 4.0f},
        {EntityPathFollowerClass::kPropEntryAngle, "180", true, &EntityPathFollowerClass::entryCos, -1.0f},
        {EntityPathFollowerClass::kPropEntryAngle, "0", true, &EntityPathFollowerClass::entryCos, 1.0f},
        {EntityPathFollowerClass::kPropRollAcceleration, "90", true, &EntityPathFollowerClass::rollAcceleration, kPi / 2},
        {EntityPathFollowerClass::kPropRollAccelSmoothing, "4", true, &EntityPathFollowerClass::rollAccelSmoothing, 0.25f},
        // Plain rows are stored, and the flyer's readers still see them.
        {EntityPathFollowerClass::kPropCruiseFactor, "0.7", false, &EntityPathFollowerClass::cruiseFactor, 0.7f},
        {EntityPathFollowerClass::kPropNearDistance, "50", false, &EntityPathFollowerClass::nearDistance, 50.0f},
        {EntityPathFollowerClass::kPropMaxRollRate, "nan", false, &EntityPathFollowerClass::maxRollRate, kPi / 2},
    };
    for (const Row& r : rows) {
        EntityPathFollowerClass c;
        // A class counts as following paths only once one of its keys has been set. The check
        // after the call shows that a plain row is enough, even one whose value is not a number.
        EXPECT_FALSE(c.FollowsPaths());
        EXPECT_EQ(c.SetProperty(r.key, r.value), r.handled) << std::hex << r.key << " " << r.value;
        EXPECT_FLOAT_EQ(c.*r.field, r.expected) << std::hex << r.key << " " << r.value;
        EXPECT_TRUE(c.FollowsPaths());
    }
    EntityPathFollowerClass c;
    EXPECT_TRUE(c.SetProperty(EntityPathFollowerClass::kPropAmbient, "0"));
    EXPECT_FALSE(c.ambient);
    EXPECT_TRUE(c.SetProperty(EntityPathFollowerClass::kPropPathGroup, "tst_flight"));
    EXPECT_EQ(c.pathGroup, HashName("tst_flight"));
    // Returning false here does not mean the value was refused: it is stored, as the next check
    // shows, and the key is left open for other readers too.
    EXPECT_FALSE(c.SetProperty(EntityPathFollowerClass::kPropCandidates, "3"));
    EXPECT_EQ(c.candidateCount, 3u);
    // Twelve names are more than the class holds. Each call still reports the key as handled,
    // while the count stops at the limit.
    for (int i = 0; i < 12; ++i) EXPECT_TRUE(c.SetProperty(EntitySquadronClass::kPropFormation, "tst_vee"));
    EXPECT_EQ(c.formationCount, EntitySquadronClass::kMaxFormations) << "further names are ignored";
    // A key the class does not know has to be reported as not handled, so that the caller can
    // offer it elsewhere.
    EXPECT_FALSE(c.SetProperty(0x12345678u, "1"));
}

TEST_F(PathFollowers, TheStepHoldsItsLimits) {
    Load(kLine);
    // dt 0: nothing changes, success.
    TestFollower* still = Follower(Vector3(0, 30, -20));
    Join(still, Path("tst_line"));
    const Matrix4 before = still->matrix_;
    const float t = still->GetCurveParameter();
    // The sevens are a mark: a step of no time must leave the velocity it was given alone rather
    // than write a zero into it.
    Vector3 v(7, 7, 7);
    Matrix4 level;
    EXPECT_TRUE(still->Update(0.0f, still->GetSteeringContext(), &v, &level, 0.0f, 1.0f));
    EXPECT_EQ(v, Vector3(7, 7, 7));
    EXPECT_EQ(still->matrix_.Row(3), before.Row(3));
    EXPECT_EQ(still->GetCurveParameter(), t);

    // A tangent of length 0: t advances at 1 per second.
    TestFollower* point = Follower(Vector3(5, 30, 5));
    // With the four control points in one place the curve has no length, so speed divided by
    // tangent has no meaning. The parameter then follows time alone: 0.25 s gives 0.25.
    for (int i = 0; i < 4; ++i) point->SetControlPoint(Vector3(5, 30, 5), i);
    point->SetSpeedFraction(1.0f);
    ASSERT_TRUE(Step(point, 0.25f));
    EXPECT_FLOAT_EQ(point->GetCurveParameter(), 0.25f);

    // A straight curve of 100 m spans flown at speed 14 and 16 for one second: 14 m, and 10 m for the long step.
    struct Case {
        float speed;
        float moved;
    };
    // Points 1 and 2 bound the piece being flown, here z 0 to z 100, with the outer two shaping
    // its ends. At 14 the follower covers the full 14 m in the second; at 16 the step is cut to 10
    // m.
    for (const Case c : {Case{14.0f, 14.0f}, Case{16.0f, 10.0f}}) {
        TestFollower* f = Follower(Vector3(0, 30, 0));
        for (int i = 0; i < 4; ++i) f->SetControlPoint(Vector3(0, 30, 100.0f * (i - 1)), i);
        f->SetSpeedFraction(1.0f);
        f->speed = c.speed;
        Vector3 velocity;
        ASSERT_TRUE(Step(f, 1.0f, &velocity));
        EXPECT_NEAR(f->Position().z, c.moved, 1e-3f) << c.speed;
        // The velocity reported is the distance really moved over the time, so the shortened step
        // reports 10 and not the 16 that was wanted.
        EXPECT_NEAR(velocity.z, c.moved, 1e-3f);
    }

    // An acceleration key of 0: the speed factor hardly moves.
    EntityPathFollowerClass slow;
    // The key of 0 is stored as the rate 0.0001, as the test of the keys shows, so a tenth of a
    // second adds far less than the tolerance below.
    slow.SetProperty(EntityPathFollowerClass::kPropAcceleration, "0");
    TestFollower* lazy = Follower(Vector3(0, 30, -20), &slow);
    Join(lazy, Path("tst_line"));
    ASSERT_TRUE(Step(lazy, 0.1f));
    EXPECT_NEAR(lazy->GetSpeedFactor(), 0.0f, 1e-4f);
    followers.clear();   // before the classes of this test
}

TEST_F(PathFollowers, AFollowerFliesThePathAndWithoutOneReportsNoMovement) {
    Load(kLine);
    TestFollower* f = Follower(Vector3(0, 30, -30));
    f->matrix_.Row(2) = Vector3(0, 0, 1);
    SteeringContext ctx = f->GetSteeringContext();
    // No path was joined beforehand: the first step has to plan one, join it and already move
    // along it.
    ASSERT_TRUE(Step(f, 0.05f)) << "the plan finds the only path";
    ASSERT_EQ(f->GetPath(), Path("tst_line"));
    EXPECT_EQ(Path("tst_line")->GetUsers(), 1u);
    // The furthest point is kept because the follower takes the path again from its start, so its
    // place after the last step says nothing about how far it got.
    float furthest = 0.0f;
    // 400 steps of 0.05 s are 20 s, at 20 m/s up to 400 m, which is more than the 300 m between
    // the first and last stored nodes.
    for (int i = 0; i < 400; ++i) {
        ASSERT_TRUE(Step(f, 0.05f));
        furthest = std::max(furthest, f->Position().z);
        EXPECT_NEAR(f->Position().y, 30.0f, 1.0f) << i;
    }
    EXPECT_GT(furthest, 280.0f) << "it flew the path to its end";
    EXPECT_EQ(Path("tst_line")->GetUsers(), 1u) << "and took it again from its start: one place held";
    // Switched off, the path is no longer chosen: the follower runs out of curve and reports it.
    EnableEntityPath(HashName("tst_line"), false);
    // Switching the path off stops new choices but is not what frees the place on it; leaving does
    // that, and the user count falls to 0.
    f->LeavePath();
    EXPECT_EQ(Path("tst_line")->GetUsers(), 0u);
    // Set to ones so that the zero below is known to come from Update. A step that fails for want
    // of a curve clears the velocity, unlike a step of no time, which leaves it.
    Vector3 v(1, 1, 1);
    EXPECT_FALSE(f->Update(0.05f, ctx, &v, nullptr, 0.0f, 1.0f));
    EXPECT_EQ(v, Vector3(0, 0, 0));
}

TEST_F(PathFollowers, ABankedPathRollsByItsNodeRollsAndALandingNodeAsksOncePerArrival) {
    Load("path \"entitypath tst_banked\"\n"
         "        0x8D39BDE6 = tst_banked\n"
         "        0x3CBCEB39 = 1\n"
         "node 0 30 0 0\n"
         "node 0 30 100 30\n"
         "        0x3A390312 = 1\n"
         "node 0 30 200 -20\n"
         "node 0 30 300 0\n");
    EntityPath* p = Path("tst_banked");
    ASSERT_NE(p, nullptr);
    TestFollower* f = Follower(Vector3(0, 30, 0));
    f->SetSpeedFraction(1.0f);
    Join(f, p, 1);   // toward the stored first node (node 1), then node 2 (the 30 degrees one)
    const float degrees = kPi / 180.0f;
    int requests = 0, segments = 0;
    int checked = 0;
    // Up to the last stored node (node 4); the segment-end frames start a new segment after the roll was taken.
    for (int i = 0; i < 600 && !(f->GetNodeIndex() == 4 && f->GetCurveParameter() > 0.9f); ++i) {
        // The mission clock moves on with the steps, 0.05 s at a time, so anything that reads it
        // sees the same time pass as the follower does.
        SetMissionTimeForTests(1.0f + 0.05f * static_cast<float>(i));
        // Taken before the step, so that a change of node during the step can be seen and the old
        // segment's rolls are not compared with the new segment's parameter.
        const int32_t node = f->GetNodeIndex();
        ASSERT_TRUE(Step(f, 0.05f));
        // Taking a request also clears it, so the count at the end shows how often the follower
        // raised one and not for how many frames it stayed up.
        if (f->TakeLandingRequest()) ++requests;
        ASSERT_EQ(f->GetPath(), p);
        if (f->GetNodeIndex() != node) {
            ++segments;
            continue;
        }
        // The node index names the node being flown to, one more than its stored number because of
        // the lead node. Toward node 3 the roll goes from 30 to -20 degrees, so halfway along it
        // is 30 - 50 * 0.5 = 5 degrees.
        const float start = (node == 2 ? 0.0f : node == 3 ? 30.0f : -20.0f) * degrees;
        const float end = (node == 2 ? 30.0f : node == 3 ? -20.0f : 0.0f) * degrees;
        if (node >= 2 && node <= 4) {
            EXPECT_NEAR(f->GetRoll(), start + (end - start) * f->GetCurveParameter(), 1e-4f) << i << " node " << node;
            ++checked;
        }
    }
    // Guards the loop itself: if the follower left the checked segments at once, the roll checks
    // would pass without having run.
    EXPECT_GT(checked, 20);
    EXPECT_GE(segments, 2);
    EXPECT_EQ(requests, 1) << "the landing node (stored node 2) is reached once";
}

TEST_F(PathFollowers, TheReplicatedStateRoundTripsAndAHostileStreamReadsAsNoPath) {
    Load(kLine);
    TestFollower* host = Follower(Vector3(0, 30, -20));
    Join(host, Path("tst_line"));
    host->SetSpeedFraction(0.75f);
    // One step moves the parameter and the points off their starting values, so that fields lost
    // on the way would show.
    ASSERT_TRUE(Step(host, 0.1f));
    NetResetTransport(false);
    BitStream stream;
    stream.BeginWrite();
    StreamBits bits(stream);
    // The speed travels as a code within the range given here. The reader has to be given the same
    // 0 to 2, or the same bits would mean another speed.
    host->WriteNetState(bits, 0.0f, 2.0f);
    stream.EndWrite();
    stream.BeginRead();
    TestFollower* copy = Follower();
    ASSERT_TRUE(copy->ReadNetState(bits, 0.0f, 2.0f));
    stream.FreePackets();
    EXPECT_EQ(copy->GetPath(), host->GetPath());
    EXPECT_EQ(copy->GetNodeIndex(), host->GetNodeIndex());
    EXPECT_EQ(copy->GetDirection(), host->GetDirection());
    EXPECT_EQ(copy->GetValidPoints(), host->GetValidPoints());
    // Sixteen bits over the range 0 to 1.01 give steps of about 1.5e-5, and over 0 to 2 about
    // 3.1e-5. The two tolerances are just above one step each.
    EXPECT_NEAR(copy->GetCurveParameter(), host->GetCurveParameter(), 2e-5f);
    EXPECT_NEAR(copy->GetSpeedFactor(), host->GetSpeedFactor(), 4e-5f);
    // Control points travel as raw floats, so they are compared exactly and not within a
    // tolerance.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(copy->GetControlPoint(i), host->GetControlPoint(i)) << i;

    // Hostile streams: a path index past the level's paths keeps the current path, a node outside the path reads
    // as no path; a float that is not finite drops it all.
    struct Hostile {
        const char* what;
        uint32_t path, node;
        float x;
        bool read, keepsPath;
    };
    const Hostile cases[] = {
        {"path index beyond the list", 9, 1, 1.0f, true, true},
        {"node beyond the path", 0, 200, 1.0f, true, false},
        {"not a number", 0, 1, std::numeric_limits<float>::quiet_NaN(), false, true},
        {"infinite", 0, 1, std::numeric_limits<float>::infinity(), false, true},
    };
    for (const Hostile& h : cases) {
        // The record is written by hand in the order the follower reads it: path bit, path index,
        // node, progress, point mask, the points set in the mask, direction and speed.
        MemoryNetBits m;
        m.WriteBits(1, 1);
        m.WriteBits(h.path, 8);
        m.WriteBits(h.node, 8);
        WriteQuantised(m, 0.5f, 0.0f, 1.0f, 16);
        m.WriteBits(0x2u, 4);   // P1 only
        WriteRawFloat(m, h.x);
        WriteRawFloat(m, 2.0f);
        WriteRawFloat(m, 3.0f);
        m.WriteBits(1, 1);
        WriteQuantised(m, 1.0f, 0.0f, 2.0f, 16);
        m.Rewind();
        TestFollower* r = Follower();
        // The reader joins the path first, so that there is a path and a set of points to be kept,
        // dropped or replaced.
        Join(r, Path("tst_line"));
        const Vector3 p3 = r->GetControlPoint(3);
        EXPECT_EQ(r->ReadNetState(m, 0.0f, 2.0f), h.read) << h.what;
        if (h.read) {
            EXPECT_EQ(r->GetPath(), h.keepsPath ? Path("tst_line") : nullptr) << h.what;
            // The mask read replaces the old one. Joining had set points of its own, and these no
            // longer count once a record is taken.
            EXPECT_EQ(r->GetValidPoints(), 0x2u) << "only the points in the stream: " << h.what;
            EXPECT_EQ(r->GetControlPoint(1), Vector3(1, 2, 3));
        } else {
            // A record is checked as a whole before anything is stored, so one bad float keeps
            // even the valid node, progress and speed out of the follower.
            EXPECT_EQ(r->GetPath(), Path("tst_line")) << "nothing changed: " << h.what;
            EXPECT_EQ(r->GetControlPoint(3), p3);
        }
    }
}

// The game's stream class takes the follower's state without the face's virtual calls: the same bits as the
// face writes into memory, and the same follower read back, on a path, off it, with control points, a progress
// past the end and a speed outside its range; a hostile record reads alike (refused or taken) both ways.
TEST_F(PathFollowers, TheGamesStreamWritesAndReadsTheFacesBits) {
    Load(kLine);
    // A progress below 0 means that the follower keeps the one it has from joining and stepping;
    // other values are set by hand.
    struct Case {
        const char* what;
        bool onPath;
        float progress, speed;
    };
    const Case cases[] = {
        {"on the path", true, -1.0f, 0.75f},
        {"off the path", false, 0.25f, 1.5f},
        {"progress past the end", false, 1.005f, 0.0f},
        {"speed past its range", true, -1.0f, 7.0f},
    };
    // Floats are compared exactly here: both followers decode the same codes, so even a difference
    // in the last place means that the two ways of reading have parted.
    const auto sameState = [](const TestFollower* a, const TestFollower* b) {
        if (a->GetPath() != b->GetPath() || a->GetNodeIndex() != b->GetNodeIndex() ||
            a->GetDirection() != b->GetDirection() || a->GetValidPoints() != b->GetValidPoints() ||
            a->GetCurveParameter() != b->GetCurveParameter() || a->GetSpeedFactor() != b->GetSpeedFactor())
            return false;
        for (int i = 0; i < 4; ++i)
            if (!(a->GetControlPoint(i) == b->GetControlPoint(i))) return false;
        return true;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestFollower* host = Follower(Vector3(0, 30, -20));
        if (c.onPath) {
            Join(host, Path("tst_line"));
            ASSERT_TRUE(Step(host, 0.1f));
        } else {
            host->SetControlPoint(Vector3(1, 2, 3), 1);
            host->SetControlPoint(Vector3(-4, 5, 0.5f), 2);
        }
        if (c.progress >= 0.0f) host->SetCurveParameter(c.progress);
        host->SetSpeedFraction(c.speed);
        MemoryNetBits face;
        host->WriteNetState(face, 0.0f, 2.0f);
        NetResetTransport(false);
        BitStream stream;
        stream.BeginWrite();
        StreamNetBits direct(stream);
        host->WriteNetStateTo(direct, 0.0f, 2.0f);
        // The written bits are counted before the stream is ended, so that only the record itself
        // is compared with the count in memory.
        ASSERT_EQ(static_cast<size_t>(stream.GetWrittenBits()), face.GetBitCount());
        stream.EndWrite();
        stream.BeginRead();
        face.Rewind();
        // Comparing bit by bit uses up both copies. The stream is therefore freed and written a
        // second time below, while the memory copy only needs to be rewound.
        for (size_t i = 0; i < face.GetBitCount(); ++i) ASSERT_EQ(stream.ReadBits(1), face.ReadBits(1)) << "bit " << i;
        stream.FreePackets();

        stream.BeginWrite();
        host->WriteNetStateTo(direct, 0.0f, 2.0f);
        stream.EndWrite();
        stream.BeginRead();
        face.Rewind();
        TestFollower* throughFace = Follower();
        TestFollower* throughStream = Follower();
        ASSERT_TRUE(throughFace->ReadNetState(face, 0.0f, 2.0f));
        ASSERT_TRUE(throughStream->ReadNetStateFrom(direct, 0.0f, 2.0f));
        // Reading one bit too many could still give a matching state, so the stream is asked
        // directly whether its end was passed.
        EXPECT_FALSE(stream.ReadPastEnd());
        stream.FreePackets();
        EXPECT_TRUE(sameState(throughFace, throughStream));
        EXPECT_EQ(throughStream->GetPath(), host->GetPath());
    }
    // A node outside the path (taken as no path) and a point that is not finite (refused, nothing changed).
    for (const float x : {1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(x);
        // Generic in its target, so the same lines fill the memory bits and the game's stream, and
        // the two records cannot differ by a slip in one copy.
        const auto record = [x](auto& out) {
            out.WriteBits(1, 1);
            out.WriteBits(0, 8);
            out.WriteBits(200, 8);
            WriteQuantised(out, 0.5f, 0.0f, 1.0f, 16);
            out.WriteBits(0x2u, 4);
            WriteRawFloat(out, x);
            WriteRawFloat(out, 2.0f);
            WriteRawFloat(out, 3.0f);
            out.WriteBits(1, 1);
            WriteQuantised(out, 1.0f, 0.0f, 2.0f, 16);
        };
        MemoryNetBits face;
        record(face);
        BitStream stream;
        stream.BeginWrite();
        StreamNetBits direct(stream);
        record(direct);
        stream.EndWrite();
        stream.BeginRead();
        TestFollower* a = Follower();
        TestFollower* b = Follower();
        Join(a, Path("tst_line"));
        // Both readers start on the path, so that a record that is taken has to remove it and a
        // record that is refused has to leave it.
        Join(b, Path("tst_line"));
        const bool read = a->ReadNetState(face, 0.0f, 2.0f);
        EXPECT_EQ(b->ReadNetStateFrom(direct, 0.0f, 2.0f), read);
        EXPECT_EQ(read, std::isfinite(x));
        stream.FreePackets();
        EXPECT_TRUE(sameState(a, b));
    }
}

// A stream that takes the record's pieces whole, as the game's runs do, here bit by bit into memory.
class PieceBits final : public WeaponNetBits {
public:
    // Plain writes and reads are passed on without being counted. Only whole pieces count, so the
    // tests can tell how a record was split.
    void WriteBits(uint32_t value, int count) override { bits.WriteBits(value, count); }
    uint32_t ReadBits(int count) override { return bits.ReadBits(count); }
    void WritePiece(uint64_t value, int count) {
        ++pieces;
        // The lowest bit goes first, the same order in which a field is laid down: the value 6 in
        // three bits is written as 0, 1, 1.
        for (int i = 0; i < count; ++i) bits.WriteBits(static_cast<uint32_t>(value >> i) & 1u, 1);
    }
    uint64_t ReadPiece(int count) {
        ++pieces;
        uint64_t v = 0;
        for (int i = 0; i < count; ++i) v |= uint64_t{bits.ReadBits(1)} << i;
        return v;
    }
    // Open to the tests, which fill it or read it back directly without touching the count of
    // pieces.
    MemoryNetBits bits;
    int pieces = 0;
};

// The follower's record one field at a time: the held bit, path index and node, progress, point mask, each
// set point's raw x, y and z, the direction bit and the speed factor.
struct PlainRecord {
    bool held = false;
    // Progress and speed are kept as their 16 bit codes and not as floats, so that a record can
    // hold any code, including ones that no follower would write.
    uint32_t index = 0, node = 0, progress = 0, mask = 0;
    Vector3 points[4];
    uint32_t forward = 0, speed = 0;
};
void WritePlainRecord(WeaponNetBits& out, const PlainRecord& r) {
    out.WriteBits(r.held ? 1u : 0u, 1);
    // Index and node are left out altogether without a path. A record is therefore 38 bits off the
    // path and 54 on it, plus 96 for each point in the mask.
    if (r.held) {
        out.WriteBits(r.index, 8);
        out.WriteBits(r.node, 8);
    }
    out.WriteBits(r.progress, 16);
    out.WriteBits(r.mask, 4);
    for (int i = 0; i < 4; ++i)
        if ((r.mask & (1u << i)) != 0) {
            WriteRawFloat(out, r.points[i].x);
            WriteRawFloat(out, r.points[i].y);
            WriteRawFloat(out, r.points[i].z);
        }
    out.WriteBits(r.forward, 1);
    out.WriteBits(r.speed, 16);
}
PlainRecord PlainRecordOf(const EntityPathFollower& f, float speedMin, float speedMax) {
    PlainRecord r;
    int32_t index = -1, i = 0;
    // The path goes over the wire as its place in the level's list, so writer and reader must have
    // the same paths in the same order.
    for (KtlList<EntityPath>::Iterator it(GetEntityPathList()); it.Get() != nullptr; it.Next(), ++i)
        if (it.Get() == f.GetPath() && index < 0) index = i;
    // Index and node have eight bits each. A path or node at 256 or above cannot be told, and such
    // a follower is written as having no path.
    r.held = f.GetPath() != nullptr && index >= 0 && index < 256 && f.GetNodeIndex() >= 0 && f.GetNodeIndex() < 256;
    r.index = r.held ? static_cast<uint32_t>(index) : 0u;
    r.node = r.held ? static_cast<uint32_t>(f.GetNodeIndex()) : 0u;
    r.progress = QuantisedCode(f.GetCurveParameter(), 0.0f, 1.01f, 16);
    r.mask = f.GetValidPoints() & 0xFu;
    // All four points are copied whether valid or not; the mask alone decides which of them are
    // written.
    for (int p = 0; p < 4; ++p) r.points[p] = f.GetControlPoint(p);
    r.forward = f.GetDirection() > 0 ? 1u : 0u;
    r.speed = QuantisedCode(f.GetSpeedFactor(), speedMin, speedMax, 16);
    return r;
}

// What a follower holding `path` at `node` takes from a record read field by field; false: refused.
struct PlainState {
    EntityPath* path;
    int32_t node;
    float progress;
    uint32_t mask;
    Vector3 points[4];
    int8_t direction;
    float speed;
};
// The reference for the reading side. It takes the path and node the follower holds now because
// some records keep them, and it fills the state even when it returns false, so the state may be
// used only after true.
bool ReadPlainRecord(WeaponNetBits& in, EntityPath* path, int32_t node, float speedMin, float speedMax, PlainState* s) {
    s->path = nullptr;
    // Without the path bit the path is dropped but the node stays as it was.
    s->node = node;
    if (in.ReadBits(1) != 0) {
        const uint32_t index = in.ReadBits(8);
        s->node = static_cast<int32_t>(in.ReadBits(8));
        // Starts from the path already held, so an index past the end of the list changes nothing.
        // With one path in the level, index 9 leaves the follower on it.
        s->path = path;
        uint32_t i = 0;
        for (KtlList<EntityPath>::Iterator it(GetEntityPathList()); it.Get() != nullptr; it.Next(), ++i)
            if (i == index) {
                s->path = it.Get();
                break;
            }
        // The node is checked against the path that was settled on, found or kept. Node 200 on a
        // path of six nodes therefore drops the path, and the node goes back to 0.
        if (s->path != nullptr && static_cast<uint32_t>(s->node) >= s->path->GetNodeCount()) s->path = nullptr;
        if (s->path == nullptr) s->node = 0;
    }
    s->progress = ReadQuantised(in, 0.0f, 1.01f, 16);
    s->mask = in.ReadBits(4);
    // A bad float is only noted and reading goes on, so the whole record is used up before it is
    // refused.
    bool finite = true;
    for (int i = 0; i < 4; ++i)
        if ((s->mask & (1u << i)) != 0) {
            const float nan = std::numeric_limits<float>::quiet_NaN();
            s->points[i].x = ReadRawFloat(in, nan);
            s->points[i].y = ReadRawFloat(in, nan);
            s->points[i].z = ReadRawFloat(in, nan);
            finite = finite && std::isfinite(s->points[i].x) && std::isfinite(s->points[i].y) &&
                     std::isfinite(s->points[i].z);
        }
    s->direction = in.ReadBits(1) != 0 ? 1 : -1;
    s->speed = ReadQuantised(in, speedMin, speedMax, 16);
    return finite && std::isfinite(s->progress) && std::isfinite(s->speed);
}

// The record goes as a few pieces (the held bit, path, node, progress and mask; each point's x and y; the
// direction and speed), bit for bit its fields written one at a time, both on a stream that takes pieces and
// on one that takes 32 bits at most; read back either way, a record (written, or made of any fields) gives
// the follower what the fields read one at a time give, or is refused alike.
TEST_F(PathFollowers, TheRecordsPiecesAreItsFieldsOneAtATimeBitForBit) {
    Load(kLine);
    EntityPath* line = Path("tst_line");
    ASSERT_NE(line, nullptr);
    // The lower end is negative so that speeds below 0 are covered too, and so that a code of 0
    // does not stand for a speed of 0.
    constexpr float kSpeedMin = -0.5f, kSpeedMax = 2.0f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        bool onPath;
        int8_t direction;
        uint32_t points;
        float progress, speed;
    };
    const Case cases[] = {
        {"off the path, no points", false, 1, 0x0u, 0.25f, 1.5f},
        {"off the path, every point", false, 1, 0xFu, 0.5f, -0.25f},
        {"on the path, forward", true, 1, 0x0u, -1.0f, 0.75f},
        {"on the path, backward, two points", true, -1, 0x5u, 0.999f, 2.0f},
        {"on the path, the last point", true, 1, 0x8u, 0.0f, kSpeedMin},
        {"progress past the end, speed past its range", false, -1, 0x2u, 1.005f, 7.0f},
        {"values that are not finite", true, -1, 0x3u, nan, -inf},
    };
    // Negative zero and a number too small for the normal float range are among the places because
    // a copy through arithmetic could change them while a copy of the bits cannot.
    const Vector3 places[4] = {
        {1.0f, -2.5f, 3.0f}, {-0.0f, 1e-40f, 250.75f}, {-4096.5f, 0.001f, 9.0f}, {7.0f, 8.0f, -9.0f}};
    std::vector<PlainRecord> records;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestFollower* host = Follower(Vector3(0, 30, -20));
        if (c.onPath) {
            // Written out instead of using the fixture's helper, which only joins forward; here
            // the direction comes from the case.
            EntityPathChoice choice;
            choice.valid = true;
            choice.path = line;
            choice.node = 1;
            choice.direction = c.direction;
            const SteeringContext ctx = host->GetSteeringContext();
            ASSERT_TRUE(host->JoinPath(choice, host->Position(), &ctx, false, true));
            ASSERT_EQ(host->GetPath(), line);
            ASSERT_EQ(host->GetDirection(), c.direction);
        }
        for (int i = 0; i < 4; ++i)
            if ((c.points & (1u << i)) != 0) host->SetControlPoint(places[i], i);
        // Asked as "not below 0" and not as "0 or more", so that a progress that is not a number
        // passes the test and is really set.
        if (!(c.progress < 0.0f)) host->SetCurveParameter(c.progress);   // below 0: the joined path's
        host->SetSpeedFraction(c.speed);
        const PlainRecord r = PlainRecordOf(*host, kSpeedMin, kSpeedMax);
        ASSERT_EQ(r.held, c.onPath);
        // The records written by real followers are kept as well, so the reading part below runs
        // over them and over the made ones.
        records.push_back(r);
        MemoryNetBits plain, face;
        PieceBits pieces;
        WritePlainRecord(plain, r);
        host->WriteNetStateTo(face, kSpeedMin, kSpeedMax);
        host->WriteNetStateTo(pieces, kSpeedMin, kSpeedMax);
        // For the mask 5, which has two points, that is 2 + 2 = 4 pieces. A point's piece holds x
        // and y, and its z goes as a plain field that is not counted.
        EXPECT_EQ(pieces.pieces, 2 + std::popcount(r.mask)) << "one piece before the points, one per point, one after";
        ASSERT_EQ(face.GetBitCount(), plain.GetBitCount());
        ASSERT_EQ(pieces.bits.GetBitCount(), plain.GetBitCount());
        for (size_t i = 0; i < plain.GetBitCount(); ++i) {
            const uint32_t bit = plain.ReadBits(1);
            ASSERT_EQ(face.ReadBits(1), bit) << "bit " << i;
            ASSERT_EQ(pieces.bits.ReadBits(1), bit) << "bit " << i;
        }
    }

    // Records of any fields: a path index in and past the level's paths, nodes in and past the path's, points
    // that are and are not finite, every code.
    uint32_t seed = 0x2545F491u;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    const float values[] = {1.5f, -0.0f, 1e-40f, -3e38f, nan, inf, -inf};
    for (int n = 0; n < 400; ++n) {
        PlainRecord r;
        r.held = (next() & 1u) != 0;
        // One draw in four gives any index from 0 to 255; the rest give 0, the only path in the
        // level, so that most records reach the checks that need a path.
        r.index = (next() & 3u) == 0 ? next() & 0xFFu : 0u;
        // Usually 0 to 7, which lies close round the six nodes of the path: 0 to 5 are on it, 6
        // and 7 just past its end.
        r.node = (next() & 3u) == 0 ? next() & 0xFFu : next() % 8u;
        r.progress = next() & 0xFFFFu;
        r.mask = next() & 0xFu;
        // One coordinate in eight comes from the list of awkward values. The others spread a 24
        // bit draw over all 32 bits by a wrapping multiplication, and such a pattern may itself be
        // infinite or not a number.
        for (Vector3& p : r.points)
            for (float* v : {&p.x, &p.y, &p.z})
                *v = (next() & 7u) == 0 ? values[next() % std::size(values)] : std::bit_cast<float>(next() * 2654435761u);
        r.forward = next() & 1u;
        r.speed = next() & 0xFFFFu;
        records.push_back(r);
    }
    for (size_t n = 0; n < records.size(); ++n) {
        SCOPED_TRACE(n);
        const PlainRecord& r = records[n];
        // Each record is read from both starting states, since an unknown path index keeps
        // whatever path was there: the line in one case, none in the other.
        for (const bool onPath : {false, true}) {
            SCOPED_TRACE(onPath ? "read on the path" : "read off it");
            MemoryNetBits plain, face;
            PieceBits pieces;
            WritePlainRecord(plain, r);
            WritePlainRecord(face, r);
            WritePlainRecord(pieces.bits, r);
            TestFollower* a = Follower();
            TestFollower* b = Follower();
            if (onPath) {
                // Joined at node 2 rather than 0, so that keeping the node and resetting it to 0
                // give different results.
                Join(a, line, 2);
                Join(b, line, 2);
            }
            // Known values are put in before reading, so that a refused record can be shown to
            // have left each of them alone.
            for (TestFollower* f : {a, b}) {
                f->SetControlPoint(Vector3(5, 6, 7), 1);
                f->SetCurveParameter(0.125f);
                f->SetSpeedFraction(0.5f);
            }
            // Node and mask are noted before either follower reads, because the checks for a
            // refused record compare with them afterwards.
            const int32_t node = a->GetNodeIndex();
            const uint8_t mask = a->GetValidPoints();
            PlainState s;
            const bool taken = ReadPlainRecord(plain, a->GetPath(), node, kSpeedMin, kSpeedMax, &s);
            ASSERT_EQ(a->ReadNetStateFrom(face, kSpeedMin, kSpeedMax), taken);
            ASSERT_EQ(b->ReadNetStateFrom(pieces, kSpeedMin, kSpeedMax), taken);
            if (taken) {
                // Reading takes one piece more than writing when a path is held: the path bit has
                // to be known before the length of what follows is. With a path and one point that
                // makes 2 + 1 + 1 = 4.
                EXPECT_EQ(pieces.pieces, 2 + (r.held ? 1 : 0) + std::popcount(r.mask)) << "pieces read";
            }
            for (const TestFollower* f : {a, b}) {
                if (!taken) {
                    EXPECT_EQ(f->GetPath(), onPath ? line : nullptr) << "nothing changed";
                    EXPECT_EQ(f->GetNodeIndex(), node);
                    EXPECT_EQ(f->GetValidPoints(), mask);
                    EXPECT_EQ(f->GetControlPoint(1), Vector3(5, 6, 7));
                    EXPECT_EQ(f->GetCurveParameter(), 0.125f);
                    EXPECT_EQ(f->GetSpeedFactor(), 0.5f);
                    continue;
                }
                EXPECT_EQ(f->GetPath(), s.path);
                EXPECT_EQ(f->GetNodeIndex(), s.node);
                // Compared as bits because a float comparison would let 0 and -0 pass as equal.
                EXPECT_EQ(std::bit_cast<uint32_t>(f->GetCurveParameter()), std::bit_cast<uint32_t>(s.progress));
                EXPECT_EQ(f->GetValidPoints(), s.mask);
                // Points outside the mask are left out, since the record says nothing about them.
                for (int i = 0; i < 4; ++i)
                    if ((s.mask & (1u << i)) != 0) {
                        const Vector3 p = f->GetControlPoint(i);
                        EXPECT_EQ(std::bit_cast<uint32_t>(p.x), std::bit_cast<uint32_t>(s.points[i].x)) << i;
                        EXPECT_EQ(std::bit_cast<uint32_t>(p.y), std::bit_cast<uint32_t>(s.points[i].y)) << i;
                        EXPECT_EQ(std::bit_cast<uint32_t>(p.z), std::bit_cast<uint32_t>(s.points[i].z)) << i;
                    }
                EXPECT_EQ(f->GetDirection(), s.direction);
                EXPECT_EQ(std::bit_cast<uint32_t>(f->GetSpeedFactor()), std::bit_cast<uint32_t>(s.speed));
            }
            // A taken record must be used up to the same bit by all three readers, or whatever
            // follows it in a stream would be read from the wrong place.
            if (taken) {
                EXPECT_EQ(face.GetReadBit(), plain.GetReadBit());
                EXPECT_EQ(pieces.bits.GetReadBit(), plain.GetReadBit());
            }
        }
    }
}

// Without a path or control points the state is 1 + 16 + 4 + 1 + 16 bits; a progress just past the segment's end
// (up to 1.01) travels as it is, and a record without the path bit leaves no path and the node as it was.
TEST_F(PathFollowers, APathlessStateTakesItsBitsAndProgressPastTheEndTravels) {
    Load(kLine);
    TestFollower* host = Follower();
    host->SetCurveParameter(1.005f);
    MemoryNetBits bits;
    host->WriteNetState(bits, 0.0f, 2.0f);
    EXPECT_EQ(bits.GetBitCount(), 38u);
    TestFollower* copy = Follower();
    // The reader is on the path and has moved, so that losing the path and keeping the node can
    // both be seen.
    Join(copy, Path("tst_line"));
    ASSERT_TRUE(Step(copy, 0.1f));
    const int32_t node = copy->GetNodeIndex();
    bits.Rewind();
    ASSERT_TRUE(copy->ReadNetState(bits, 0.0f, 2.0f));
    // Nothing of the record is left over, so the reader agrees with the writer on which fields a
    // state without a path has.
    EXPECT_EQ(bits.GetReadBit(), bits.GetBitCount());
    EXPECT_NEAR(copy->GetCurveParameter(), 1.005f, 2e-5f);
    EXPECT_EQ(copy->GetPath(), nullptr);
    EXPECT_EQ(copy->GetNodeIndex(), node);
}

// Formations: a five-node vee whose leader node is no slot (looped cleared), a
// three-node line and a pair.
constexpr const char* kFormations =
    "path \"entityformation tst_vee\"\n"
    "        0x8D39BDE6 = tst_vee\n"
    "        0xC1E3FA81 = 0\n"
    "node 0 0 0\n"
    "        0x20FD0E45 = 1\n"
    "node -10 0 -10\n"
    "node 10 0 -10\n"
    "node -20 0 -20\n"
    "node 20 0 -20\n"
    "path \"entityformation tst_three\"\n"
    "        0x8D39BDE6 = tst_three\n"
    "node 0 0 0\n"
    "        0x20FD0E45 = 1\n"
    "node -10 0 -10\n"
    "node 10 0 -10\n"
    "        0x8129238E = tst_heavy\n"
    "path \"entityformation tst_pair\"\n"
    "        0x8D39BDE6 = tst_pair\n"
    "node 0 0 0\n"
    "        0x20FD0E45 = 1\n"
    "node 15 0 0\n";

TEST_F(PathFollowers, SquadronsHoldTheSlotsTheirFormationGives) {
    Load(kFormations);
    EntityPathFollowerClass vee, other;
    vee.SetProperty(EntitySquadronClass::kPropFormation, "tst_vee");
    other.SetProperty(EntitySquadronClass::kPropFormation, "tst_pair");
    TestFollower* lead = Follower(Vector3(), &vee);
    // The vee has five nodes, and its leader node is not counted as a slot, which leaves four
    // places for members, the leader included.
    ASSERT_FALSE(lead->FormSquadron(5)) << "the vee gives 4 members, not 5";
    ASSERT_TRUE(lead->FormSquadron(4));
    EXPECT_TRUE(lead->IsLeader());
    EXPECT_NE(lead->GetSlot(), 0) << "the leader node is no slot";
    TestFollower* stranger = Follower(Vector3(), &other);
    EXPECT_FALSE(lead->Join(stranger, -1)) << "its class lists no vee";
    EXPECT_FALSE(stranger->IsInSquadron());
    // Slot requests: the leader node, a node the formation does not have, a taken one.
    TestFollower* wing = Follower(Vector3(), &vee);
    // Slot 0 is the leader node, slot 5 is one past the vee's nodes 0 to 4, and the third is held
    // by the leader. A refused request must leave the wing free, as the same follower is used
    // again below.
    EXPECT_FALSE(lead->Join(wing, 0));
    EXPECT_FALSE(lead->Join(wing, 5));
    EXPECT_FALSE(lead->Join(wing, lead->GetSlot()));
    // With the leader this fills the four slots. The -1 asks for any free slot instead of a
    // certain one.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(lead->Join(Follower(Vector3(), &vee), -1)) << i;
    EXPECT_EQ(lead->CountMembers(), 4);
    EXPECT_FALSE(lead->Join(wing, -1)) << "every slot is taken";
    for (KtlList<EntitySquadron>::Iterator it(lead->GetMembers()); it.Get() != nullptr; it.Next())
        EXPECT_NE(it.Get()->GetSlot(), 0);

    // A slot restricted to another slot class is skipped and refused.
    EntityPathFollowerClass three, heavy;
    three.SetProperty(EntitySquadronClass::kPropFormation, "tst_three");
    // Copied after the formation was set, so both classes list the same formation and differ only
    // in the slot class added next.
    heavy = three;
    heavy.SetProperty(EntitySquadronClass::kPropSlotClass, "tst_heavy");
    TestFollower* l3 = Follower(Vector3(), &three);
    ASSERT_TRUE(l3->FormSquadron(3));
    TestFollower* light = Follower(Vector3(), &three);
    // Node 2 carries the slot class and this follower has none, so asking for it by number fails.
    // Asking for any slot then gives it 1.
    EXPECT_FALSE(l3->Join(light, 2));
    ASSERT_TRUE(l3->Join(light, -1));
    EXPECT_EQ(light->GetSlot(), 1);
    TestFollower* big = Follower(Vector3(), &heavy);
    ASSERT_TRUE(l3->Join(big, -1));
    EXPECT_EQ(big->GetSlot(), 2);
    followers.clear();
}

TEST_F(PathFollowers, ALeaderOfThreeHandsOverOnlyWhenAPairIsListed) {
    Load(kFormations);
    for (const bool listsPair : {true, false}) {
        EntityPathFollowerClass c;
        c.SetProperty(EntitySquadronClass::kPropFormation, "tst_three");
        c.SetProperty(EntitySquadronClass::kPropSlotClass, "tst_heavy");   // every slot of the three
        if (listsPair) c.SetProperty(EntitySquadronClass::kPropFormation, "tst_pair");
        // Held here and not by the fixture, so that they are destroyed at the end of each round,
        // before the class they point to.
        auto lead = std::make_unique<TestFollower>(&c), a = std::make_unique<TestFollower>(&c),
             b = std::make_unique<TestFollower>(&c);
        ASSERT_TRUE(lead->FormSquadron(3));
        ASSERT_TRUE(lead->Join(a.get(), -1));
        ASSERT_TRUE(lead->Join(b.get(), -1));
        // Two members remain. They can only go on if their class lists a formation of that size:
        // with the pair listed the first to join takes over, and without it the squadron breaks
        // up.
        lead->Leave();
        EXPECT_FALSE(lead->IsInSquadron());
        EXPECT_EQ(a->IsInSquadron(), listsPair);
        EXPECT_EQ(b->IsInSquadron(), listsPair);
        if (listsPair) {
            EXPECT_TRUE(a->IsLeader());
            EXPECT_EQ(b->GetLeader(), a.get());
            EXPECT_EQ(a->CountMembers(), 2);
            // The last member leaving takes the leader out too.
            b->Leave();
            EXPECT_FALSE(a->IsInSquadron());
        }
    }
}

TEST_F(PathFollowers, TheOffsetBlendsIntoTheSlotInTheBlendTime) {
    Load(kFormations);
    EntityPathFollowerClass c;
    c.SetProperty(EntitySquadronClass::kPropFormation, "tst_pair");
    c.SetProperty(EntitySquadronClass::kPropBlendTime, "5");
    TestFollower* lead = Follower(Vector3(), &c);
    TestFollower* wing = Follower(Vector3(), &c);
    ASSERT_TRUE(lead->FormSquadron(2));
    ASSERT_TRUE(lead->Join(wing, -1));
    // With an identity matrix the slot's offset is the same in the squadron's frame and in the
    // world, so both can be checked against (15, 0, 0).
    const Matrix4 level = Matrix4::Identity();
    Vector3 at(0, 0, 0);
    for (int i = 0; i < 10; ++i) {
        // UpdateOffset adds the offset to the point it is given, so the point is set back each
        // time; otherwise the offsets would pile up.
        at = Vector3(0, 0, 0);
        wing->UpdateOffset(0.5f, c, level, &at);
        // Nine steps reach 4.5 s of the 5 s blend, so up to there the offset must still be short
        // of the 15 m.
        if (i < 9) EXPECT_LT(wing->GetFormationOffset().x, 15.0f) << "still blending after " << (i + 1) * 0.5f << " s";
    }
    at = Vector3(0, 0, 0);
    wing->UpdateOffset(0.5f, c, level, &at);
    // Compared exactly, because the blend has to end on the slot itself and not just come close to
    // it.
    EXPECT_EQ(wing->GetFormationOffset(), Vector3(15, 0, 0)) << "after 5 s exactly in the slot";
    EXPECT_EQ(at, Vector3(15, 0, 0));
    followers.clear();
}

TEST_F(PathFollowers, GatheringTwiceLinksNoOneTwice) {
    Load(std::string(kLine) + kFormations);
    EntityPathFollowerClass c;
    c.SetProperty(EntitySquadronClass::kPropFormation, "tst_three");
    c.SetProperty(EntitySquadronClass::kPropSlotClass, "tst_heavy");
    c.SetProperty(EntityPathFollowerClass::kPropAmbient, "1");
    TestFollower* lead = Follower(Vector3(0, 30, 0), &c);
    Join(lead, Path("tst_line"));
    // Three candidates: the first try (a squadron of 4) finds no formation, the next one gathers two.
    for (int i = 0; i < 3; ++i) {
        // The candidates stand 5, 10 and 15 m to the side of the leader, well within the 100 m of
        // the search.
        TestFollower* o = Follower(Vector3(5.0f * (i + 1), 30, 0), &c);
        o->matrix_.Row(2) = Vector3(0, 0, 1);
    }
    // The range is passed squared. Of the three candidates two are taken, since the formation has
    // three places and the leader fills one; the third stays free.
    EXPECT_EQ(lead->GatherSquadron(100.0f * 100.0f, lead->Position(), Vector3(0, 0, 1), -1.0f), 2);
    EXPECT_EQ(lead->CountMembers(), 3);
    // Counts how often the leader is in its own list. The failed first try must not leave a link
    // that the second one then adds again.
    int self = 0;
    for (KtlList<EntitySquadron>::Iterator it(lead->GetMembers()); it.Get() != nullptr; it.Next())
        if (it.Get() == lead) ++self;
    EXPECT_EQ(self, 1);
    // Members gathered in must follow the leader's path and not one of their own choice.
    for (KtlList<EntitySquadron>::Iterator it(lead->GetMembers()); it.Get() != nullptr; it.Next())
        EXPECT_EQ(static_cast<EntityPathFollower*>(it.Get())->GetPath(), Path("tst_line"));
    followers.clear();
}

TEST_F(PathFollowers, AnEntryWithinTheNearDistanceIsChosenOnlyWithoutAnother) {
    Load("path \"entitypath tst_near\"\n"
         "        0x8D39BDE6 = tst_near\n"
         "        0xDF6DC76A = 1\n"
         "node 0 30 20\n"
         "node 0 30 120\n"
         "path \"entitypath tst_far\"\n"
         "        0x8D39BDE6 = tst_far\n"
         "        0xDF6DC76A = 1\n"
         "node 0 30 420\n"
         "node 0 30 520\n"
         "path \"entitypath tst_one\"\n"
         "        0x8D39BDE6 = tst_one\n"
         "node 0 30 600\n");
    EntityPathChoice choice;
    // The near distance is 300 here. The first path begins 20 m ahead and counts as near, the
    // second 420 m ahead and does not, so the farther one wins.
    EntityPathFollower::ChooseEntityPath(Vector3(0, 30, 0), Vector3(0, 0, 1), FLT_MAX, 1, -1.0f, 300.0f, 0, nullptr,
                                         nullptr, nullptr, false, &choice);
    ASSERT_TRUE(choice.valid);
    EXPECT_EQ(choice.path, Path("tst_far"));
    EXPECT_EQ(choice.node, 0);
    EXPECT_EQ(choice.direction, 1) << "forward only";
    EnableEntityPath(HashName("tst_far"), false);
    EntityPathFollower::ChooseEntityPath(Vector3(0, 30, 0), Vector3(0, 0, 1), FLT_MAX, 1, -1.0f, 300.0f, 0, nullptr,
                                         nullptr, nullptr, false, &choice);
    ASSERT_TRUE(choice.valid);
    EXPECT_EQ(choice.path, Path("tst_near")) << "the near entry when there is no other (a one-node path is never one)";
    EnableEntityPath(HashName("tst_near"), false);
    // The choice still holds the valid result of the call before, so finding nothing has to clear
    // it. Only the path with one node is still switched on.
    EntityPathFollower::ChooseEntityPath(Vector3(0, 30, 0), Vector3(0, 0, 1), FLT_MAX, 1, -1.0f, 300.0f, 0, nullptr,
                                         nullptr, nullptr, true, &choice);
    EXPECT_FALSE(choice.valid);
}

TEST_F(PathFollowers, AnOrbitOfTwentyOrLessThatMeetsAnObstacleEnds) {
    // Rocks of 6 m round the 20 m circle about the centre, every 45 degrees: the next step runs into one.
    CollisionModel rock;
    CollisionPrimitive sphere;
    sphere.SetSphere(6.0f);
    rock.AddBody(new CollisionBodyPrimitive(1, Matrix4::Identity(), 0, sphere));
    const Vector3 centre(0, 30, 0);
    for (int k = 0; k < 8; ++k) {
        // 0.7853982 is 45 degrees in radians, so eight rocks close the circle.
        const float a = 0.7853982f * static_cast<float>(k);
        PlacedObject* o = Vehicle(centre + Vector3(std::cos(a), 0, std::sin(a)) * 20.0f);
        o->SetModel(&rock);
        o->SetBoundRadius(6.0f);
        o->SetGridRadius(6.0f);
    }
    struct Case {
        float radius;
        bool goesOn;
    };
    for (const Case c : {Case{20.0f, false}, Case{30.0f, true}}) {
        TestFollower* f = Follower(centre + Vector3(c.radius, 0, 0));
        f->matrix_.Row(2) = Vector3(0, 0, 1);
        for (int i = 0; i < 4; ++i) {
            // The points are also 45 degrees apart but turned by 0.39, about half of that, so they
            // lie between the rocks. The piece from point 1 to point 2, from 0.39 to 1.18, runs
            // across the rock at 0.79.
            const float a = 0.7853982f * static_cast<float>(i - 1) + 0.39f;
            f->SetControlPoint(centre + Vector3(std::cos(a), 0, std::sin(a)) * c.radius, i);
        }
        f->SetOrbitCentre(centre);
        f->SetOrbiting(true);
        // The rocks reach 20 + 6 = 26 m from the centre, so they stand in the way of the 20 m
        // orbit, while the circle of 30 m passes outside them.
        EXPECT_EQ(f->Orbit(c.radius), c.goesOn) << c.radius;
        EXPECT_EQ(f->IsOrbiting(), c.goesOn) << c.radius;
    }
    EntityPathFollower* none = Follower();
    EXPECT_FALSE(none->Orbit(40.0f)) << "no orbit without the flag";
    followers.clear();
    // The rocks point to the model declared in this test, so they must be gone before it is.
    objects.clear();
}

TEST_F(PathFollowers, NoFlyByEarlyInAttractModeOrInANetworkGame) {
    Load(kLine);
    TestFollower* f = Follower(Vector3(0, 30, 0));
    const SteeringContext ctx = f->GetSteeringContext();
    // The three conditions are tried one at a time, with the clock moved to 60 s first, so that
    // the refusals after this one cannot be put down to the early minute of the mission.
    SetMissionTimeForTests(10.0f);
    EXPECT_EQ(f->TryFlyBy(ctx), 0) << "the first 30 s";
    SetMissionTimeForTests(60.0f);
    SetDemoMode(true);
    EXPECT_EQ(f->TryFlyBy(ctx), 0) << "attract mode";
    SetDemoMode(false);
    SetNetGamePending(true);
    SetNetGameActive(true);
    // Makes sure that the two flags really amount to a network game; otherwise the next refusal
    // would prove nothing.
    ASSERT_TRUE(IsNetworkGame());
    EXPECT_EQ(f->TryFlyBy(ctx), 0) << "a network game";
    SetNetGamePending(false);
    SetNetGameActive(false);
    EXPECT_EQ(f->Position(), Vector3(0, 30, 0)) << "nothing moved";
}

// Fly-bys round the local player's flyer, 30 m up at z -100 facing +z, on a collision grid that reaches the spots
// 700 m ahead; the player is of team 0, the followers of team 1 (a fly-by of the player's own team is mostly
// refused).
class FlyBys : public PathFollowers {
protected:
    void SetUp() override {
        PathFollowers::SetUp();
        DestroyCollisionManager();
        // The grid replaces the base fixture's before the flyer is placed. The spots reach z -100
        // + 700 = 600 and heights of 30 - 85 = -55 to 30 + 85 = 115, which lie within its 1024 and
        // 128.
        ASSERT_TRUE(CreateCollisionManager(Vector3(-1024, -128, -1024), Vector3(1024, 128, 1024)));
        player = Flyer(kPlayerAt);
        Character* c = Character::TakeFreeRecord();
        ASSERT_NE(c, nullptr);
        // The record gets its own index as player index, and the assertion below holds that it is
        // the one found for player 0. Without it there would be no player to fly by.
        c->playerIndex = c->GetIndex();
        c->SetUnit(player);
        ASSERT_EQ(GetLocalPlayerCharacter(0), c) << "player 0's character";
        // Past the first 30 s, in which a fly-by is refused.
        SetMissionTimeForTests(60.0f);
    }
    // A rock of radius 12 at the point.
    void Rock(const Vector3& at) {
        // The sphere is added on the first call only. The rocks share one model, and adding it
        // each time would give that model a body per rock.
        if (!rock.GetBodyCount()) {
            CollisionPrimitive sphere;
            sphere.SetSphere(12.0f);
            rock.AddBody(new CollisionBodyPrimitive(1, Matrix4::Identity(), 0, sphere));
        }
        PlacedObject* o = Vehicle(at);
        o->SetModel(&rock);
        o->SetBoundRadius(12.0f);
        o->SetGridRadius(12.0f);
    }
    const Vector3 kPlayerAt = Vector3(0, 30, -100);
    PlacedFlyer* player = nullptr;
    CollisionModel rock;
};

// Every spot a fly-by may draw lies on a circle of 85 m round the point 85 m (alongside) or 700 m (head-on) ahead of
// the player, across its heading: rocks 15 degrees apart on both circles take every spot, and the fly-by moves no one.
TEST_F(FlyBys, FourOccupiedSpotsMoveNothingAndAFreeOneTakesTheFollowerThere) {
    Load(kLine);
    const Vector3 from(0, 30, -400);
    TestFollower* f = Follower(from);
    for (const float ahead : {85.0f, 700.0f})
        for (int k = 0; k < 24; ++k) {
            // On a circle of 85 m, 15 degrees are a chord of about 22 m. Rocks of 12 m radius are
            // 24 m across, so neighbours overlap and leave no gap on the circle.
            const float a = 2.0f * kPi * static_cast<float>(k) / 24.0f;
            Rock(kPlayerAt + Vector3(std::cos(a) * 85.0f, std::sin(a) * 85.0f, ahead));
        }
    // The spot is drawn at random, so several tries are made; none may move the follower or start
    // its speed boost.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(f->TryFlyBy(f->GetSteeringContext()), 0) << i;
        EXPECT_EQ(f->Position(), from);
        EXPECT_EQ(f->GetSpeedBoostTimer(), 0.0f);
    }
    // Without the rocks the first spot is free: the follower is put on it and heads away.
    objects.clear();
    // The result is the number of followers that took part: 0 when the fly-by is refused, 1 for a
    // follower alone.
    EXPECT_EQ(f->TryFlyBy(f->GetSteeringContext()), 1);
    const Vector3 round = f->Position() - kPlayerAt;
    // The player faces +z, so x and y give the distance across its heading and z the distance
    // ahead. Both are checked because the draw may choose either circle.
    const float across = std::sqrt(round.x * round.x + round.y * round.y);
    EXPECT_NEAR(across, 85.0f, 0.01f);
    EXPECT_TRUE(std::fabs(round.z - 85.0f) < 0.01f || std::fabs(round.z - 700.0f) < 0.01f) << round.z;
}

// In lead mode the follower forms a squadron of the drawn size (3 to 5: formations of each size are listed) and
// recruits free followers of its side behind the player, in list order, each snapping in with a turn pending.
TEST_F(FlyBys, ALeaderRecruitsFreeFollowersOfItsSideBehindThePlayerUpToTheDrawnSize) {
    Load(std::string(kLine) + kFormations +
         "path \"entityformation tst_trio\"\n"
         "        0x8D39BDE6 = tst_trio\n"
         "node 0 0 0\n"
         "        0x20FD0E45 = 1\n"
         "node -10 0 -10\n"
         "node 10 0 -10\n"
         "path \"entityformation tst_five\"\n"
         "        0x8D39BDE6 = tst_five\n"
         "node 0 0 0\n"
         "        0x20FD0E45 = 1\n"
         "node -10 0 -10\n"
         "node 10 0 -10\n"
         "node -20 0 -20\n"
         "node 20 0 -20\n");
    EntityPathFollowerClass lead;
    lead.SetProperty(EntityPathFollowerClass::kPropAmbient, "1");
    // Three sizes are covered: the trio holds 3, the vee 4 because its leader node is no slot, and
    // the five 5. Whatever size is drawn, a formation for it is listed.
    for (const char* name : {"tst_trio", "tst_vee", "tst_five"}) lead.SetProperty(EntitySquadronClass::kPropFormation, name);
    // Several rounds are flown because the size is drawn anew each time. Clearing the followers
    // first also ends the squadrons of the round before.
    for (int round = 0; round < 6; ++round) {
        followers.clear();
        TestFollower* leader = Follower(Vector3(0, 30, -400), &lead);
        TestFollower* ahead = Follower(Vector3(20, 30, 100), &lead);      // in front of the player
        TestFollower* other = Follower(Vector3(-20, 30, -300), &lead);   // another side
        other->team = 2;
        TestFollower* busy = Follower(Vector3(40, 30, -300), &lead);     // already in a squadron
        TestFollower* busyLead = Follower(Vector3(60, 30, -300), &lead);
        // This squadron of three stands behind the player and on the right side, so only its
        // membership keeps these two from being recruited.
        ASSERT_TRUE(busyLead->FormSquadron(3));
        ASSERT_TRUE(busyLead->Join(busy, -1));
        std::vector<TestFollower*> free;
        // Six free followers are more than the four that the largest squadron can take beside its
        // leader, so in each round some must be left over.
        for (int i = 0; i < 6; ++i) free.push_back(Follower(Vector3(-60.0f + 20.0f * i, 30, -250), &lead));
        const int32_t n = leader->TryFlyBy(leader->GetSteeringContext());
        ASSERT_GE(n, 3) << round;
        ASSERT_LE(n, 5) << round;
        ASSERT_TRUE(leader->IsLeader());
        EXPECT_EQ(leader->CountMembers(), n);
        EXPECT_EQ(leader->GetPath(), Path("tst_line")) << "the leader holds a path";
        EXPECT_FALSE(ahead->IsInSquadron());
        EXPECT_FALSE(other->IsInSquadron());
        EXPECT_EQ(busy->GetLeader(), busyLead);
        for (int i = 0; i < 6; ++i) {
            // The leader fills one of the n places. When n is 4, the followers 0, 1 and 2 are
            // taken and 3, 4 and 5 stay free.
            EXPECT_EQ(free[i]->IsInSquadron(), i < n - 1) << "in list order: " << i << " of " << n;
            if (i < n - 1) {
                EXPECT_EQ(free[i]->GetLeader(), leader);
                EXPECT_TRUE(free[i]->IsTurnPending());
            }
        }
        // A leader placed on its slot, 15 m a slot along (forward + side) from the spot.
        EXPECT_GT(leader->Position().z, kPlayerAt.z + 80.0f);
    }
    followers.clear();
}

}  // namespace
