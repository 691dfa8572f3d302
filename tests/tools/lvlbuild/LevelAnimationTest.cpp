// Keyframed level animations of a level built by the level builder and read
// through the level loader: absolute keys (loop, held end, step, before the
// first key, spline, rotation and offsets in the base's frame), relative
// movement along the object's own axes, the reader's limits, and groups
// driving the named objects of the level through the manager.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Source/collision/CollisionObject.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/EntityEx.h"
#include "base/MemHeap.h"
#include "Source/script/LuaRuntime.h"
#include "Source/script/ScriptRegistration.h"
#include <lua5.1/lua.hpp>
#include "Source/world/LevelAnimations.h"
#include "Source/world/PAAnimation.h"
#include "Source/world/PAAnimationGroup.h"
#include "Source/world/PAHierarchy.h"
#include "Source/world/PAManager.h"
#include "Source/world/WorldLevelServices.h"
#include "WorldLevelBuild.h"
#include "base/ChunkWriter.h"
#include "base/NameHash.h"
#include "support/CapturedLog.h"
#include "support/MemoryLevel.h"

namespace {

class LevelAnimationTest : public ::testing::Test {
protected:
    void TearDown() override { DestroyPAManager(); }
    void Load(const std::string& world) { BuildAndReadWorld(dir, "name w\n" + world, "", bytes); }
    static const PAAnimation& Get(const char* name) {
        static const PAAnimation none;
        const PAAnimation* a = PAAnimation::Find(HashName(name));
        EXPECT_NE(a, nullptr) << name;
        return a != nullptr ? *a : none;
    }
    static Vector3 Position(const Matrix4& m) { return {m.m[3][0], m.m[3][1], m.m[3][2]}; }
    static Matrix4 Placed(float yawDegrees, const Vector3& at) {
        Matrix4 m;
        D3DXMatrixRotationY(&m, yawDegrees * 3.14159265f / 180.0f);
        m.m[3][0] = at.x;
        m.m[3][1] = at.y;
        m.m[3][2] = at.z;
        return m;
    }

    TempFolder dir;
    std::vector<uint8_t> bytes;
};

void ExpectNear(const Vector3& a, const Vector3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
}

TEST_F(LevelAnimationTest, AbsoluteKeysGiveTheTimeAndPlacementOfTheTable) {
    Load("animation loop4 4 loop\n"
         "poskey 0  0 0 0  linear\n"
         "poskey 2  0 2 0  linear\n"
         "animation once 2\n"
         "poskey 0  0 0 0  linear\n"
         "poskey 1  0 5 0  linear\n"
         "animation steps 3\n"
         "poskey 0  0 0 0\n"
         "poskey 1  0 1 0  step\n"
         "animation late 3\n"
         "poskey 1  0 7 0\n"
         "animation curve 2\n"
         "poskey 0  0 0 0  spline  0 0 0  0 0 0\n"
         "poskey 2  0 4 0  spline\n"
         "animation turn 1\n"
         "rotkey 0  0 90 0\n"
         "poskey 0  0 0 5\n");
    const Vector3 at(10, 0, 0);
    const struct {
        const char* name;
        float time, dt;
        float wantTime;
        Vector3 want;
    } cases[] = {
        {"loop4", 3.5f, 1.0f, 0.5f, {10, 0.5f, 0}},   // 4.5 reduced by the duration
        {"loop4", 3.0f, 1.0f, 4.0f, {10, 0, 0}},      // the last key pairs with the first: back at 0
        {"once", 1.5f, 1.0f, 2.0f, {10, 5, 0}},       // held at its last key
        {"steps", 0.0f, 0.5f, 0.5f, {10, 0, 0}},
        {"steps", 0.0f, 1.5f, 1.5f, {10, 1, 0}},
        {"late", 0.0f, 0.5f, 0.5f, {10, 0, 0}},       // before the first key: the base
        {"late", 0.0f, 2.0f, 2.0f, {10, 7, 0}},
        {"curve", 0.0f, 1.0f, 1.0f, {10, 2, 0}},      // flat tangents: the midpoint
    };
    for (const auto& c : cases) {
        float time = c.time;
        Matrix4 out = Matrix4::Identity();
        EvaluateAnimation(Get(c.name), c.dt, time, Placed(0, at), out);
        EXPECT_NEAR(time, c.wantTime, 1e-5f) << c.name << " at " << c.time;
        ExpectNear(Position(out), c.want, c.name);
    }
    // A rotation about the base, position kept; the offset runs along the base's own z.
    const Matrix4 base = Placed(90, at);
    float time = 0.0f;
    Matrix4 out;
    EvaluateAnimation(Get("turn"), 0.25f, time, base, out);
    ExpectNear(Position(out), Vector3(15, 0, 0), "offset along base z (+x)");
    ExpectNear(Vector3(out.m[2][0], out.m[2][1], out.m[2][2]), Vector3(0, 0, -1), "z axis turned twice 90");
}

TEST_F(LevelAnimationTest, RelativeKeysMoveAlongTheObjectsOwnAxes) {
    Load("animation slide 1 loop relative\n"
         "poskey 0  0 0 0   linear\n"
         "poskey 1  0 0 10  linear\n"
         "animation single 1 loop relative\n"
         "poskey 0  0 0 10  linear\n");
    const Matrix4 base = Placed(90, Vector3(0, 0, 0));   // own z is world +x
    Matrix4 out = base;
    float time = 0.0f;
    for (int i = 0; i < 30; ++i) EvaluateAnimation(Get("slide"), 1.0f / 60.0f, time, base, out);
    ExpectNear(Position(out), Vector3(5, 0, 0), "half way");
    for (int i = 0; i < 30; ++i) EvaluateAnimation(Get("slide"), 1.0f / 60.0f, time, base, out);
    ExpectNear(Position(out), Vector3(10, 0, 0), "10 along its own z per loop");
    // One call of a large step runs one second at most.
    Matrix4 big = base;
    time = 0.0f;
    EvaluateAnimation(Get("slide"), 1000.0f, time, base, big);
    EXPECT_FLOAT_EQ(time, 1.0f);
    ExpectNear(Position(big), Vector3(10, 0, 0), "a large step");

    Matrix4 still = base;
    time = 0.0f;
    for (int i = 0; i < 90; ++i) EvaluateAnimation(Get("single"), 1.0f / 60.0f, time, base, still);
    ExpectNear(Position(still), Vector3(0, 0, 0), "one key moves nothing");
}

// Raw "anim" chunks: a key record and an INFO record.
void Key(ChunkWriter& w, const char (&tag)[5], float time, float y) {
    w.Begin(tag);
    w.Float(time).Float(0).Float(y).Float(0).U8(1);
    for (int i = 0; i < 6; ++i) w.Float(0);
    w.End();
}
void Info(ChunkWriter& w, const std::string& name, float duration, uint8_t looping) {
    w.Begin("INFO");
    w.String(name.c_str()).Float(duration).U8(looping).U8(0);
    w.End();
}

TEST_F(LevelAnimationTest, TheReaderKeepsToItsPoolsAndSkipsBadRecords) {
    // 256 keys from the level builder: the last is refused with one warning.
    std::string world = "animation many 300\n";
    for (int i = 0; i < 256; ++i) world += "poskey " + std::to_string(i) + " 0 " + std::to_string(i) + " 0 linear\n";
    {
        CapturedLog log;
        Load(world);
        EXPECT_EQ(PAAnimation::GetKeyCount(), PAAnimation::kMaxKeys);
        EXPECT_EQ(Get("many").GetKeyCount(false), 255);
        EXPECT_TRUE(log.Contains("pool of 255 keys is full")) << log.All();
    }
    DestroyPAManager();
    EXPECT_EQ(PAAnimation::GetKeyCount(), 0) << "the level end empties the pool";
    EXPECT_EQ(PAAnimation::Find(HashName("many")), nullptr);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    ChunkWriter w;
    w.Begin("ucfb");
    w.Begin("wrld");
    w.Begin("anim");
    Info(w, std::string(128, 'n'), 2, 0);   // name too long: its keys go with it
    Key(w, "POSK", 0, 1);
    Info(w, "nodur", 0, 1);                  // no usable duration: stays at 0
    Key(w, "POSK", 0, 0);
    Key(w, "POSK", 1, 8);
    Info(w, "bad", 2, 0);
    Key(w, "POSK", 0, 0);
    Key(w, "POSK", nan, 3);                  // skipped
    Key(w, "POSK", 1, 6);
    w.Begin("POSK").Float(1).End();          // short: skipped
    Info(w, "bad", 9, 0);                    // read twice: the first stays
    Key(w, "POSK", 0, 99);
    w.End();
    w.Begin("anim");
    Key(w, "POSK", 0, 1);                    // before any INFO: the chunk ends
    Info(w, "unread", 2, 0);
    w.End();
    w.End();
    w.End();
    bytes = w.Bytes();
    CapturedLog log;
    ASSERT_TRUE(ReadMemoryLevel(bytes));
    EXPECT_EQ(PAAnimation::Find(HashName(std::string(128, 'n').c_str())), nullptr);
    EXPECT_EQ(PAAnimation::Find(HashName("unread")), nullptr);
    EXPECT_EQ(PAAnimation::GetKeyCount(), 4);
    EXPECT_EQ(Get("bad").GetKeyCount(false), 2);
    EXPECT_FLOAT_EQ(Get("bad").GetDuration(), 2.0f);
    float time = 0.5f;
    Matrix4 out;
    EvaluateAnimation(Get("bad"), 0.0f, time, Matrix4::Identity(), out);
    EXPECT_NEAR(Position(out).y, 3.0f, 1e-4f) << "between the two finite keys";
    time = 3.0f;
    EvaluateAnimation(Get("nodur"), 5.0f, time, Matrix4::Identity(), out);
    EXPECT_EQ(time, 0.0f);
    EXPECT_TRUE(log.Contains("over 127 characters")) << log.All();
    EXPECT_TRUE(log.Contains("not a finite number")) << log.All();
    EXPECT_TRUE(log.Contains("key before any INFO")) << log.All();
}

TEST_F(LevelAnimationTest, TheBuilderRefusesBadAnimationLines) {
    const char* bad[] = {
        "poskey 0 0 0 0\n",                                   // no animation above
        "animation a 0\n",                                    // duration not above 0
        "animation a 2 bounce\n",
        "animation a 2\nanimation a 3\n",
        "animation a 2\nposkey 0 0 0\n",
        "animation a 2\nrotkey 0 0 0 0 cubic\n",
        "animation a 2\nposkey 0 0 0 0 spline 1 2 3\n",
        "animation a 2\nposkey 0 nan 0 0\n",
        "hierarchy root\n",                                    // no child
    };
    for (const char* text : bad) {
        dir.Write("w/w.wld", std::string("name w\n") + text);
        LevelBuilder builder(dir.Path());
        EXPECT_FALSE(builder.BuildText("world \"w/w.wld\"\n", "test.lvl.txt")) << text;
    }
}

// A named level object that collides and keeps the matrix it is given.
class MovableObject : public EntityEx, public CollisionObject {
public:
    MovableObject(const EntityDesc& desc, EntityClass* cls)
        : EntityEx(desc.objectId, cls), CollisionObject(0, nullptr, nullptr, nullptr), id(desc.objectId),
          matrix(desc.placement) {}
    const Vector3& GetPosition() const override { return *reinterpret_cast<const Vector3*>(&matrix.m[3][0]); }
    const Matrix4& GetMatrix() const override { return matrix; }
    void SetMatrix(const Matrix4& m) override { matrix = m; }
    uint32_t id;
    Matrix4 matrix;
};

class MovableClass : public EntityClass {
public:
    MovableClass() : EntityClass(HashName("tst_movable")) {}
    EntityClass* CreateDerivedClass(uint32_t) override { return nullptr; }
    Entity* CreateObject(const EntityDesc& desc) override {
        made.push_back(std::make_unique<MovableObject>(desc, this));
        return made.back().get();
    }
    MovableObject* Named(const char* name) {
        for (auto& m : made)
            if (m->id == HashName(name)) return m.get();
        return nullptr;
    }
    std::vector<std::unique_ptr<MovableObject>> made;
};

class LevelAnimationGroupTest : public LevelAnimationTest {
protected:
    void SetUp() override {
        cls = std::make_unique<MovableClass>();
        CloseLuaState();
        SetupLevelHeaps(false);
        OpenLuaState();
        RegisterMissionScriptApi();
        CreatePAManager();
    }
    void TearDown() override {
        DestroyPAManager();
        ClearEntityClassList();
        cls.reset();
        CloseLuaState();
    }
    static std::string RunMissionScriptText(const char* text) {
        lua_State* L = GetLuaState();
        if (luaL_loadstring(L, text) == 0 && lua_pcall(L, 0, 0, 0) == 0) return "";
        std::string error = lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "?";
        lua_pop(L, 1);
        return error;
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) GetPAManager()->Run(0.1f);
    }
    std::unique_ptr<MovableClass> cls;
};

constexpr const char* kLift =
    "animation rise 4 loop\n"
    "poskey 0  0 0 0  linear\n"
    "poskey 2  0 3 0  linear\n"
    "animation spin 1\n"
    "rotkey 0  0 0 0  linear\n"
    "rotkey 1  0 90 0\n"
    "group lift play\n"
    "member rise tst_lift\n"
    "member rise tst_absent\n"
    "member unknown tst_lift2\n"
    "group turn\n"
    "member spin tst_lift2\n"
    "inst tst_movable tst_lift 5 0 0\n"
    "inst tst_movable tst_lift2 0 0 8\n"
    "inst tst_movable tst_loose 0 0 9\n";

TEST_F(LevelAnimationGroupTest, AGroupPlayedFromTheStartMovesItsNamedObjectsFromWhereTheyStood) {
    Load(kLift);
    PAAnimationGroup* lift = PAAnimationGroup::Find(HashName("lift"));
    ASSERT_NE(lift, nullptr);
    EXPECT_TRUE(lift->IsPlaying());
    ASSERT_EQ(lift->GetSlotCount(), 3);
    MovableObject* a = cls->Named("tst_lift");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(lift->GetSlot(0)->bound, static_cast<CollisionObject*>(a));
    EXPECT_EQ(lift->GetSlot(1)->bound, nullptr) << "an animation naming a missing object does nothing";
    Frames(15);   // 1.5 s of 0.1 s frames
    EXPECT_NEAR(a->matrix.m[3][1], 2.25f, 1e-4f);
    EXPECT_NEAR(a->matrix.m[3][0], 5.0f, 1e-5f);
    EXPECT_NEAR(lift->GetSlotTime(0), 1.5f, 1e-4f);
    // The second group waits for the script; an unknown animation leaves its object.
    MovableObject* b = cls->Named("tst_lift2");
    EXPECT_EQ(b->matrix.m[3][2], 8.0f);
    EXPECT_EQ(b->matrix.m[0][0], 1.0f);
    EXPECT_EQ(cls->Named("tst_loose")->matrix.m[3][2], 9.0f);

    // Unbound objects stay where they are.
    UnbindAnimatedObject(a);
    Frames(5);
    EXPECT_NEAR(a->matrix.m[3][1], 2.25f, 1e-4f);
}

TEST_F(LevelAnimationGroupTest, PlayFromToStopsAtItsEndExactlyAndABackwardRangeDoesNothing) {
    Load(kLift);
    ASSERT_EQ(RunMissionScriptText("PlayAnimationFromTo('turn', 3, 1)"), "");
    PAAnimationGroup* turn = PAAnimationGroup::Find(HashName("turn"));
    EXPECT_FALSE(turn->IsPlaying());
    ASSERT_EQ(RunMissionScriptText("PlayAnimationFromTo('lift', 1, 3)"), "");
    PAAnimationGroup* lift = PAAnimationGroup::Find(HashName("lift"));
    EXPECT_NEAR(lift->GetSlotTime(0), 1.0f, 1e-6f);
    Frames(25);   // 2.5 s: past the stop
    EXPECT_FALSE(lift->IsPlaying());
    EXPECT_EQ(lift->GetSlotTime(0), 3.0f);
    // At 3 s of the rise: 3 m, sinking; half way down is 1.5 m.
    EXPECT_NEAR(cls->Named("tst_lift")->matrix.m[3][1], 1.5f, 1e-4f);
    Frames(3);
    EXPECT_NEAR(cls->Named("tst_lift")->matrix.m[3][1], 1.5f, 1e-4f) << "stopped";
}
// A child placed beside its root, turned, follows the root's rise and turn;
// a group flagged "nohierarchy" leaves the children where they stand.
TEST_F(LevelAnimationGroupTest, HierarchyChildrenFollowTheirRootUnlessTheGroupSaysNot) {
    Load("animation raise 2\n"
         "poskey 0  0 0 0  linear\n"
         "poskey 2  0 4 0  linear\n"
         "rotkey 0  0 0 0  linear\n"
         "rotkey 2  0 90 0\n"
         "group up play\n"
         "member raise tst_root\n"
         "group alone\n"
         "member raise tst_root2\n"
         "nohierarchy\n"
         "hierarchy tst_root tst_arm tst_missing\n"
         "hierarchy tst_root2 tst_arm2\n"
         // The child comes first: its local placement is taken when the root binds.
         "inst tst_movable tst_arm 12 1 0 0\n"
         "inst tst_movable tst_root 10 0 0 0\n"
         "inst tst_movable tst_root2 0 0 20 0\n"
         "inst tst_movable tst_arm2 0 0 22 0\n");
    ASSERT_EQ(PAHierarchy::GetCount(), 2);
    EXPECT_EQ(PAHierarchy::Get(0)->GetChildCount(), 2);
    EXPECT_EQ(PAHierarchy::Get(0)->GetChild(1)->bound, nullptr);
    Frames(20);   // 2 s: the root 4 m up, turned 90 degrees about y
    MovableObject* root = cls->Named("tst_root");
    MovableObject* arm = cls->Named("tst_arm");
    ExpectNear(Position(root->matrix), {10, 4, 0}, "root");
    // The arm stood 2 m along the root's x and 1 m up; the root's x now points along -z.
    ExpectNear(Position(arm->matrix), {10, 5, -2}, "child");
    EXPECT_NEAR(arm->matrix.m[0][2], root->matrix.m[0][2], 1e-4f) << "turned with its root";

    ASSERT_EQ(RunMissionScriptText("PlayAnimation('alone')"), "");
    Frames(10);
    EXPECT_NEAR(cls->Named("tst_root2")->matrix.m[3][1], 2.0f, 1e-4f);
    ExpectNear(Position(cls->Named("tst_arm2")->matrix), {0, 0, 22}, "no hierarchy");
}

// A group flagged "hold" waits while its object has a team, starting from
// where the object then stands; the level's discard empties every table.
TEST_F(LevelAnimationGroupTest, AHeldGroupWaitsForATeamlessObjectAndTheLevelsDiscardEmptiesTheTables) {
    static int32_t s_team = 1;
    SetAnimatedObjectTeamQuery([](const CollisionObject&) { return s_team; });
    Load("animation rise 10\n"
         "poskey 0  0 0 0  linear\n"
         "poskey 10 0 10 0 linear\n"
         "group lift play hold\n"
         "member rise tst_lift\n"
         "hierarchy tst_lift tst_rail\n"
         "inst tst_movable tst_lift 0 0 0\n"
         "inst tst_movable tst_rail 0 0 1\n");
    MovableObject* lift = cls->Named("tst_lift");
    PAAnimationGroup* g = PAAnimationGroup::Find(HashName("lift"));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetFlags(), PAAnimationGroup::kHoldWhileTeamed);
    Frames(10);
    EXPECT_EQ(lift->matrix.m[3][1], 0.0f) << "held while teamed";
    EXPECT_EQ(g->GetSlotTime(0), 0.0f);
    lift->matrix.m[3][0] = 3.0f;   // moved meanwhile: the new base
    Frames(1);
    s_team = 0;
    Frames(10);
    SetAnimatedObjectTeamQuery(nullptr);
    ExpectNear(Position(lift->matrix), {3, 1, 0}, "after the team left");

    EXPECT_NE(PAAnimation::Find(HashName("rise")), nullptr);
    CloseLuaState();
    SetupLevelHeaps(true);   // the next load lays the heaps out anew
    OpenLuaState();
    EXPECT_EQ(PAAnimation::Find(HashName("rise")), nullptr);
    EXPECT_EQ(PAAnimationGroup::Find(HashName("lift")), nullptr);
    EXPECT_EQ(PAHierarchy::GetCount(), 0);
    EXPECT_EQ(PAAnimation::GetKeyCount(), 0);
}
}  // namespace
