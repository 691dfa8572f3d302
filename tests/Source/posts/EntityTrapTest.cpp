// Traps through their level class and the frame (collision pass, then the
// tasks): the target side springs a trap and no other does, the kill at the
// kill time takes at most five units of any side within the radius, a class
// without a kill time kills nothing, the slab sensor wants a crossing fast
// enough, a spent trap is repaired by its health and arms again (also one
// without animations), and each trap keeps its own spent box.
#include <gtest/gtest.h>

#include "Source/net/BitStream.h"

#include <memory>
#include <vector>

#include "Graphics/PC/RedModel.h"
#include "Graphics/scene/animation/AnimationSet.h"
#include "Source/collision/CollisionBodyPrimitive.h"
#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/collision/CollisionPrimitive.h"
#include "Source/objects/GameModel.h"
#include "Source/objects/Team.h"
#include "Source/posts/EntityTrap.h"
#include "Source/world/EntityTerrain.h"
#include "base/NameHash.h"
#include "base/ThreadScheduler.h"
#include "tests/Source/soldier/SoldierWorld.h"
#include "tests/support/TestRedModels.h"

namespace {

using soldier_test::kDt;

// A unit whose speed the test sets (its class gives it a bound radius of 0.5).
class Walker : public PlainObject {
public:
    // The disguise team is set with the team so that the two agree, and registration comes last,
    // when the unit already has its team and its place.
    Walker(GameObjectClass* c, int32_t team, const Vector3& at) : PlainObject(c, EntityDesc()) {
        SetTeam(team);
        SetDisguiseTeam(team);
        Matrix4 m = Matrix4::Identity();
        m.Row(3) = at;
        SetMatrix(m);
        RegisterAsUnit();
    }
    // Gives the trap a speed to judge without moving anything: this class does not add the
    // velocity to its position, so a test sets place and speed separately.
    const Vector3& GetVelocity() const override { return velocity; }
    Vector3 velocity{0, 0, 0};
};

// Owns what its helpers create, so the tests work with plain pointers that stay valid until
// TearDown. The classes point at `spring` and the model table at `plate`; both are members and are
// destroyed after TearDown has dropped those users.
class EntityTrapTest : public soldier_test::SoldierWorld {
protected:
    void SetUp() override {
        SoldierWorld::SetUp();
        CreateTeams();
        Team::GetByIndex(1)->SetSideId(1);   // "oru"
        Team::GetByIndex(2)->SetSideId(2);   // "ulm"
        ASSERT_TRUE(LoadFlatTerrain(0.0f));
        terrain = std::make_unique<EntityTerrain>();
        ClearGameModelTable();
        plate = std::make_unique<GameModel>();
        plate->name = HashName("tst_plate");
        plate->firstModel = plate->models[0] = LoadTestRedModel("tst_plate", Vector3(-1, 0, -1), Vector3(1, 0.2f, 1));
        // The table gets a plain pointer while the fixture keeps ownership, so TearDown has to
        // empty the table before `plate` is freed.
        AddGameModel(plate.get());
        root = std::make_unique<EntityTrapClass>(HashName("trap"));
        spring.frameCount = 31;   // 1 s at 30 frames a second
        walkerClass.SetProperty(GameObjectClass::kPropMaxHealth, "100");
        walkerClass.boundRadius = 0.5f;
    }
    void TearDown() override {
        ClearAllThreadSchedules();
        // Objects go before the classes they were created from, and derived classes before the
        // root they were derived from. Children have a list of their own because the fixture, not
        // the trap, deletes them.
        traps.clear();
        walkers.clear();
        children.clear();
        classes.clear();
        root.reset();
        terrain.reset();
        ClearGameModelTable();
        DestroyTeams();
        SoldierWorld::TearDown();
    }
    // A class as a level reads it, springing on side "ulm".
    EntityTrapClass* Class(const char* name, float killTime) {
        auto* c = static_cast<EntityTrapClass*>(root->CreateDerivedClass(HashName(name)));
        classes.emplace_back(c);
        c->SetProperty(GameObjectClass::kPropMaxHealth, "100");
        c->SetProperty(EntityGeometryClass::kPropGeometry, "tst_plate");
        c->SetProperty(EntityTrapClass::kPropTargetSide, "ulm");
        // `killTime` is a switch, not a value: anything above zero gives 0.5 s, and zero or less
        // gives -1, which means no kill. Passing 2.0f would still kill at 0.5 s.
        c->SetProperty(EntityTrapClass::kPropKillTime, killTime > 0.0f ? "0.5" : "-1");
        CollisionPrimitive box;
        // The first three numbers are half sizes, so the plate's body is 2 m by 0.2 m by 2 m about
        // the trap's origin.
        box.SetBox(1.0f, 0.1f, 1.0f, -1.0f);
        c->collisionModel.AddBody(new CollisionBodyPrimitive(HashName("plate"), Matrix4::Identity(), 0, box));
        // Set on the field directly, so a test can put null there before it creates a trap without
        // animation.
        c->springAnimation = &spring;
        return c;
    }
    // Returns null when the class creates nothing, so callers assert on the result. The trap and
    // its child, if it has one, are both adopted for deletion in TearDown.
    EntityTrap* Make(EntityTrapClass* c, const Vector3& at) {
        EntityDesc desc;
        desc.placement.Row(3) = at;
        auto* t = static_cast<EntityTrap*>(c->CreateObject(desc));
        if (t != nullptr) {
            traps.emplace_back(t);
            if (t->GetChild() != nullptr) children.emplace_back(t->GetChild());
        }
        return t;
    }
    // The returned pointer survives later calls: a growing vector moves the unique_ptrs, not the
    // walkers they own.
    Walker* Walk(int32_t team, const Vector3& at) {
        walkers.push_back(std::make_unique<Walker>(&walkerClass, team, at));
        return walkers.back().get();
    }
    // Collision runs before the tasks, so a contact found in a frame can act on the trap in that
    // same frame; the tests rely on this when they spring a trap with a single frame.
    void Frames(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i) {
            GetCollisionManager()->Run(dt);
            RunThreadSchedules(false, false, dt);
            RunThreadSchedules(true, false, dt);   // traps run in the secondary pass
        }
    }
    // Counts over every walker the test has made, whatever its side or distance, so a unit placed
    // far away must survive for the totals to hold.
    int Dead() const {
        int n = 0;
        for (const auto& w : walkers) n += w->IsAlive() ? 0 : 1;
        return n;
    }

    Animation spring;
    GameObjectClass walkerClass{HashName("tst_walker")};
    std::unique_ptr<EntityTerrain> terrain;
    std::unique_ptr<GameModel> plate;
    std::unique_ptr<EntityTrapClass> root;
    std::vector<std::unique_ptr<EntityTrapClass>> classes;
    std::vector<std::unique_ptr<EntityTrap>> traps;
    std::vector<std::unique_ptr<EntityGeometry>> children;
    std::vector<std::unique_ptr<Walker>> walkers;
};

}  // namespace

TEST_F(EntityTrapTest, OnlyItsTargetSideSpringsItAndItsKillTakesFiveOfAnySideWithinItsRadius) {
    EXPECT_EQ(EntityTrapClass::SideOfWord("oru"), 1);
    EXPECT_EQ(EntityTrapClass::SideOfWord("tav"), 4);
    EXPECT_EQ(EntityTrapClass::SideOfWord("xyz"), 0);
    EntityTrapClass* jaws = Class("tst_jaws", 0.5f);
    jaws->SetProperty(EntityTrapClass::kPropOwnerSide, "oru");
    EntityTrap* trap = Make(jaws, Vector3(0, 0, 0));
    ASSERT_NE(trap, nullptr);
    EXPECT_EQ(trap->GetObjectKind(), 19);
    // A new trap still has its reset pending; two frames are enough for it to arm itself.
    Frames(2);
    EXPECT_EQ(trap->GetTeam(), 1) << "the team of its owner side";
    EXPECT_FALSE(trap->IsResetPending()) << "armed";
    ASSERT_EQ(trap->GetCurrentAnimation(), &spring);
    EXPECT_FLOAT_EQ(trap->GetAnimationTime(), 0.0f) << "held at the spring's first pose";
    Walker* friendOfTrap = Walk(1, Vector3(1, 0.5f, 0));
    Frames(10);
    EXPECT_FALSE(trap->IsTriggered()) << "side 1 is not its target";
    // CanAffect and the kill follow different rules: it is false here for side 2 and true for side
    // 1, yet the kill below takes units of either side.
    EXPECT_FALSE(trap->CanAffect(Walk(2, Vector3(40, 0.5f, 0)))) << "nor does it hurt its target side";
    EXPECT_TRUE(trap->CanAffect(friendOfTrap));
    // Six more units within its 3 m: the first of side 2 springs it; at 0.5 s five of the seven die, side 1's too.
    for (int i = 0; i < 6; ++i) Walk(i < 3 ? 1 : 2, Vector3(-1.0f + 0.4f * i, 0.5f, 1.0f));
    // The row stands at x = -1.0, -0.6, -0.2, 0.2, 0.6 and 1.0, at most 1.5 m from the trap. With
    // the first friend that makes four units of side 1 and three of side 2 in reach; the walker at
    // 40 m is out of it.
    Frames(1);
    ASSERT_TRUE(trap->IsTriggered());
    EXPECT_FALSE(trap->IsRegistered()) << "sprung, it leaves collision unless the class keeps it solid";
    // With kDt at 1/30 s, 13 frames after the springing one is about 0.43 s and 16 is about 0.53
    // s, so the two checks stand on either side of the 0.5 s kill time.
    Frames(13);
    EXPECT_EQ(Dead(), 0);
    Frames(3);
    // Five deaths must include both sides, whichever units are picked, because neither the four of
    // side 1 nor the three of side 2 can make up five alone.
    EXPECT_EQ(Dead(), 5);
    // The spring animation ends: spent.
    Frames(20);
    // By now 36 frames, or 1.2 s, have passed since it sprang, which is beyond the 1 s animation.
    EXPECT_EQ(trap->GetState(), EntityBuilding::kUnbuilt);
    EXPECT_FALSE(trap->IsAlive());
    EXPECT_EQ(trap->GetDamageCategory(), EntityBuilding::kCategoryUnbuilt);
    EXPECT_FALSE(trap->IsTriggered());
}

TEST_F(EntityTrapTest, WithoutAKillTimeItSpringsAndIsSpentWithoutKilling) {
    EntityTrap* trap = Make(Class("tst_bluff", -1.0f), Vector3(0, 0, 0));
    ASSERT_NE(trap, nullptr);
    Walk(2, Vector3(0.5f, 0.5f, 0));
    // Long enough for both the 0.5 s kill time of the other classes and the 1 s spring to have
    // passed. The walker stands within the radius, so its survival comes from the class and not
    // from distance.
    Frames(50);
    EXPECT_EQ(trap->GetState(), EntityBuilding::kUnbuilt);
    EXPECT_EQ(Dead(), 0);
}

TEST_F(EntityTrapTest, ASlabSpringsOnlyForACrossingFastEnough) {
    struct Case {
        float speed;
        bool springs;
    } cases[] = {{1.0f, false}, {3.0f, true}};
    EntityTrapClass* c = Class("tst_slab_trap", 0.5f);
    c->SetProperty(EntityTrapClass::kPropSensorHalfWidth, "0.5");
    c->SetProperty(EntityTrapClass::kPropMinSpeed, "2");
    float z = 0.0f;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.speed);
        // 30 m between the cases keeps one case's walker away from the other's trap.
        z += 30.0f;
        EntityTrap* trap = Make(c, Vector3(0, 0, z));
        // An offset of 0.2 is inside the sensor's half width of 0.5, so both walkers are in the
        // slab and speed alone decides: 1 is below the minimum of 2, 3 is above it.
        Walker* w = Walk(2, Vector3(0.2f, 0.5f, z));
        w->velocity = Vector3(k.speed, 0, 0);   // across the slab along the trap's x axis, leaving its centre
        Frames(3);
        // Either state counts as sprung, so the check does not depend on how soon the trap is
        // spent.
        EXPECT_EQ(trap->IsTriggered() || trap->GetState() == EntityBuilding::kUnbuilt, k.springs);
    }
}

TEST_F(EntityTrapTest, ARepairedTrapArmsAgainAndSpringsOnceMoreEvenWithoutAnimations) {
    struct Case {
        const char* what;
        bool animated;
    } cases[] = {{"with a spring animation", true}, {"with no animation at all", false}};
    float z = 0.0f;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        z += 30.0f;
        // The kill time is off so that the walker survives the first springing and can set off the
        // second. The cases need separate classes because one of them loses its animation.
        EntityTrapClass* c = Class(k.animated ? "tst_jaws_a" : "tst_jaws_b", -1.0f);
        if (!k.animated) c->springAnimation = nullptr;
        EntityTrap* trap = Make(c, Vector3(0, 0, z));
        Walker* w = Walk(2, Vector3(0.5f, 0.5f, z));
        Frames(40);
        ASSERT_EQ(trap->GetState(), EntityBuilding::kUnbuilt);
        // Out of collision, the walker cannot set the trap off the moment it arms again, which
        // would break the checks for an armed, untriggered trap below.
        w->Unregister();
        trap->SetHealth(50.0f, true);
        Frames(2);
        EXPECT_EQ(trap->GetState(), EntityBuilding::kUnbuilt) << "half repaired";
        // Reaching full health rebuilds the trap inside SetHealth, before any frame runs, but
        // arming is left to its task; hence the pending reset here and the two frames after it.
        trap->SetHealth(trap->GetMaxHealth(), true);
        EXPECT_EQ(trap->GetState(), EntityBuilding::kBuilt);
        EXPECT_TRUE(trap->IsAlive());
        EXPECT_TRUE(trap->IsResetPending());
        Frames(2);
        EXPECT_FALSE(trap->IsResetPending()) << "armed";
        EXPECT_FALSE(trap->IsTriggered());
        w->RegisterAsUnit();
        Frames(40);
        EXPECT_EQ(trap->GetState(), EntityBuilding::kUnbuilt) << "sprung again";
    }
}

TEST_F(EntityTrapTest, EachTrapWithAChildKeepsItsOwnSpentBox) {
    GameObjectClass lid(HashName("tst_lid"));
    lid.SetProperty(GameObjectClass::kPropMaxHealth, "10");
    EntityTrapClass* c = Class("tst_boxed", -1.0f);
    c->childClass = &lid;
    EntityTrap* a = Make(c, Vector3(0, 0, 0));
    EntityTrap* b = Make(c, Vector3(20, 0, 0));
    ASSERT_TRUE(a != nullptr && b != nullptr);
    ASSERT_NE(a->GetChild(), nullptr);
    // Each trap must return the address of its own box. One box shared through the class would
    // also put part 0 at the same x for both, while these traps stand at x = 0 and x = 20.
    for (EntityTrap* t : {a, b}) {
        EXPECT_EQ(t->GetSpentCollision().GetBodyCount(), 1);
        EXPECT_EQ(t->GetModel(), &t->GetSpentCollision());
        EXPECT_TRUE(t->GetModel()->GetKindMask(COLLISION_CLASS_UNIT).IsEmpty()) << "units walk through the box";
        Vector3 part;
        t->GetPartPoint(part, Vector3(), Vector3(), 0);
        EXPECT_NEAR(part.x, t->GetPosition().x, 1e-4f);
        // The expected height follows from a half height of 0.75: half of that is 0.375.
        EXPECT_NEAR(part.y, 0.375f, 1e-4f) << "raised by half its half height";
    }
}

// On the wire a trap is the building's update (11 + 11 + 1 + 3 bits) and its
// trap flag: a client's copy shows the host's sprung state.
TEST_F(EntityTrapTest, AClientTrapTakesTheHostsBuildingStateAndTrapFlag) {
    EntityTrapClass* jaws = Class("tst_net_jaws", 0.5f);
    EntityTrap* host = Make(jaws, Vector3(0, 0, 0));
    // 40 m away, the client's trap is out of the walker's reach, so a sprung state on it can have
    // come through the stream alone.
    EntityTrap* client = Make(jaws, Vector3(40, 0, 0));
    ASSERT_NE(host, nullptr);
    ASSERT_NE(client, nullptr);
    Frames(2);
    Walk(2, Vector3(0.5f, 0.5f, 0));
    Frames(1);
    ASSERT_TRUE(host->IsTriggered());
    ASSERT_FALSE(client->IsTriggered());
    // A 10-bit marker written straight after the update. It reads back intact only if the reader
    // consumed exactly the 27 bits that were written, so a mismatch between the two sides shows up
    // here.
    constexpr uint32_t kMark = 0x15Bu;
    BitStream s;
    s.BeginWrite();
    host->WriteNetUpdate(s, nullptr);
    EXPECT_EQ(s.GetWrittenBits(), 11 + 11 + 1 + 3 + 1);
    s.WriteBits(kMark, 10);
    s.EndWrite();
    s.BeginRead();
    client->ReadNetUpdate(s, nullptr);
    EXPECT_EQ(s.ReadBits(10), kMark);
    s.FreePackets();
    EXPECT_TRUE(client->IsTriggered());
    EXPECT_EQ(client->GetState(), host->GetState());
}
