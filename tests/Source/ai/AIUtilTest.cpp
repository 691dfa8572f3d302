// AI utilities: the set-up's pool layouts and settings, kind indices, the
// view cone, post reach, the character-pair masks and the node table.
#include "support/BoxBody.h"
#include "support/ObjectWorldTest.h"

#include <cmath>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

#include "Source/ai/AIUtil.h"
#include "Source/ai/AiFireServices.h"
#include "Source/ai/AiLevelServices.h"
#include "Source/ai/ControllerAIServices.h"
#include "Source/ai/TeamUnitServices.h"
#include "Source/ai/UnitController.h"
#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionManager.h"
#include "Source/core/MissionSession.h"
#include "Source/objects/Character.h"
#include "Source/objects/Team.h"
#include "Source/objects/TestControllable.h"
#include "Source/posts/CommandPost.h"
#include "Source/posts/CommandPostClass.h"
#include "Source/posts/PostLevelServices.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "Source/vehicles/EntityFlyer.h"
#include "Source/vehicles/EntityHover.h"
#include "Source/vehicles/EntityHoverClass.h"
#include "base/MemoryPool.h"
#include "support/CollisionTestWorld.h"

namespace {

// An object answering to up to two more type names, with a maximum speed.
class KindObject : public PlainObject {
public:
    // A missing second name is stored as 0, which IsKindOf takes as no second kind.
    KindObject(GameObjectClass* cls, const char* a, const char* b = nullptr)
        : PlainObject(cls, EntityDesc{}), a_(HashName(a)), b_(b != nullptr ? HashName(b) : 0) {}
    // The test for 0 comes before the comparison, so an object with one name does not answer to
    // type id 0 through its empty second slot.
    bool IsKindOf(uint32_t typeId) const override {
        return typeId == a_ || (b_ != 0 && typeId == b_) || PlainObject::IsKindOf(typeId);
    }
    float GetMaxSpeed() const override { return maxSpeed; }
    // Tests write this directly to turn the same object from a standing host into a moving one.
    float maxSpeed = 0.0f;

private:
    uint32_t a_, b_;
};

class AIUtilities : public ObjectWorldTest {
protected:
    // This runs after tests that never called SetupAI too, so CleanupAI has to cope with an AI
    // that is not set up.
    void ReleaseTestObjects() override { CleanupAI(); }
    // The rotation stays the identity, so objects made here face +z; the view cone test counts on
    // that.
    std::unique_ptr<KindObject> At(const Vector3& p, const char* kind = "EntitySoldier", const char* also = nullptr) {
        auto o = std::make_unique<KindObject>(cls.get(), kind, also);
        Matrix4 m = Matrix4::Identity();
        m.Row(3) = p;
        o->SetMatrix(m);
        return o;
    }
};

TEST_F(AIUtilities, SetupLaysOutTheEightPoolsAndRestoresTheSettings) {
    struct Row {
        const char* name;
        uint32_t capacity;
    } rows[] = {{"UnitController", 600}, {"UnitAgent", 600}, {"Navigator", 600}, {"PathFollower", 600},
                {"ConnectivityGraphFollower", 600}, {"BaseHint", 350}, {"AIGoal", 20}, {"RayRequest", 201}};
    // The pools the game's start-up registers for modules not built yet.
    std::optional<MemoryPool> registered[8];
    // Missing pools are registered with a capacity of 64, which differs from every expected value,
    // so a match below proves that SetupAI set the size. Navigator and PathFollower are left out,
    // and the optionals keep the others alive until the test ends.
    for (int i = 0; i < 8; ++i)
        if (MemoryPool::Find(rows[i].name) == nullptr && std::string_view(rows[i].name) != "Navigator" &&
            std::string_view(rows[i].name) != "PathFollower")
            registered[i].emplace(rows[i].name, 64);
    // Turned on before SetupAI so that the false read afterwards shows the set-up resetting it and
    // not a value that was there from the start.
    SetStayInTurrets(true);
    SetStationaryWaitTime(10000.0f);
    SetupAI();
    for (const Row& r : rows) {
        MemoryPool* pool = MemoryPool::Find(r.name);
        ASSERT_NE(pool, nullptr) << r.name;
        // Every pool must exist, but its capacity is compared only while it holds no memory yet.
        if (!pool->HoldsMemory()) {
            EXPECT_EQ(pool->GetCapacity(), r.capacity) << r.name;
        }
    }
    EXPECT_FLOAT_EQ(GetAIMissionSettings().stationaryWaitTime, 10.0f);
    EXPECT_FALSE(GetAIMissionSettings().stayInTurrets);
    EXPECT_TRUE(GetAIMissionSettings().allowBlindJetJumps);
    EXPECT_FLOAT_EQ(GetAIMissionSettings().snipeSuitabilityDistance, 70.0f);
    EXPECT_TRUE(IsAISetUp());
    // ReleaseTestObjects calls this again after the test, so a second clean-up in a row has to be
    // harmless.
    CleanupAI();
    EXPECT_FALSE(IsAISetUp());
}

TEST_F(AIUtilities, KindIndicesTestTheArmedBuildingBeforeTheBuilding) {
    // The first row answers to both building names and expects 8, not 9. Testing the plain
    // building first would give 9 and lose the armed kind.
    struct Case {
        const char* kind;
        const char* also;
        int32_t index;
    } cases[] = {{"EntityBuildingArmed", "EntityBuilding", 8}, {"EntityBuilding", nullptr, 9},
                 {"PassengerSlot", nullptr, 7},                {"MountedTurret", nullptr, 7},
                 {"EntityFlyer", nullptr, 5},                  {"GameObjectPlain", nullptr, 0}};
    // The temporary object lives until the end of the full expression, so the raw pointer stays
    // valid during the call.
    for (const Case& c : cases) EXPECT_EQ(GetEntityKindIndex(At(Vector3(0, 0, 0), c.kind, c.also).get()), c.index) << c.kind;
    EXPECT_TRUE(IsVehicleKindMoving(At(Vector3(0, 0, 0), "EntityHover").get()));
    EXPECT_FALSE(IsVehicleKindMoving(At(Vector3(0, 0, 0)).get()));
    // The flat version ignores height, so a vector straight up has no length left. Both functions
    // then give +x instead of dividing by zero.
    EXPECT_EQ(FlatNormalize(Vector3(0, 5, 0)), Vector3(1, 0, 0));
    EXPECT_EQ(SafeNormalize(Vector3(0, 0, 0)), Vector3(1, 0, 0));
}

TEST_F(AIUtilities, ArrivalRadiiAndPlanningLayersFollowTheKindAndTheVehicle) {
    EntityHoverClass hoverClass(HashName("tst_hover"));
    // Real hover and flyer objects are needed because the lengths come from their footprints;
    // answering to the type id is not enough, as the fakeHover row shows.
    EntityHover hover(&hoverClass, EntityDesc{});
    EntityFlyer flyer(cls.get(), EntityDesc{});
    auto soldier = At(Vector3(0, 0, 0));
    auto walker = At(Vector3(0, 0, 0), "EntityWalker");
    auto fakeHover = At(Vector3(0, 0, 0), "EntityHover");   // answers the type id only
    // A length of -1 stands for unknown. The hover of 9 m gets half its length for both values, 9
    // / 2 = 4.5. The flyer of 14 m gets a quarter for steering, 14 / 4 = 3.5, and keeps an arrival
    // radius of 4. Unknown or non-finite lengths fall back to 4 and 1.
    struct Case {
        const char* what;
        const GameObject* object;
        float hoverDepth, flyerLength;
        float arrival, steering;
    } cases[] = {
        {"a soldier", soldier.get(), -1, -1, 0.5f, 1.0f},
        {"a walker", walker.get(), -1, -1, 4.0f, 1.0f},
        {"a hover 9 m long", &hover, 9.0f, -1, 4.5f, 4.5f},
        {"a hover of unknown length", &hover, -1, -1, 4.0f, 1.0f},
        {"a hover of a length that is not finite", &hover, NAN, -1, 4.0f, 1.0f},
        {"an object answering to the hover's type only", fakeHover.get(), 9.0f, -1, 4.0f, 1.0f},
        {"a flyer 14 m long", &flyer, -1, 14.0f, 4.0f, 3.5f},
        {"a flyer of unknown length", &flyer, -1, -1, 4.0f, 1.0f},
        {"no object", nullptr, -1, -1, 0.5f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both footprints are written on each pass, so no case inherits a length from the one
        // before. The second entry is the length; the width of 3 shows up in none of the expected
        // values.
        hoverClass.footprint[0] = 3.0f;
        hoverClass.footprint[1] = c.hoverDepth;
        flyer.SetClassFootprint(3.0f, c.flyerLength);
        EXPECT_FLOAT_EQ(GetArrivalRadius(c.object), c.arrival);
        EXPECT_FLOAT_EQ(GetSteeringScale(c.object), c.steering);
    }
    hover.SetPlanningLayer(2);
    flyer.SetPlanningLayer(3);
    EXPECT_EQ(GetPlanningLayer(&hover), 2);
    EXPECT_EQ(GetPlanningLayer(&flyer), 3);
    // The layer too is read from a real hover or flyer, so an object with just the type id gets 0
    // like a soldier.
    EXPECT_EQ(GetPlanningLayer(fakeHover.get()), 0);
    EXPECT_EQ(GetPlanningLayer(soldier.get()), 0);
}

TEST_F(AIUtilities, PlanningRadiiOfHoversWalkersAndOthers) {
    CreateTeams();
    // Puts team 3 on side 4, the side whose walkers get the larger radius below; team 1 serves as
    // the other side.
    Team::GetByIndex(3)->SetSideId(4);
    // Sets the bounds and the team afresh for each question, so one object can stand for several
    // sizes and sides.
    auto radiusOf = [&](GameObject& o, float bound, int team) {
        o.SetBoundRadius(bound);
        o.SetTeam(team);
        return GetPlanningRadius(&o);
    };
    EntityHoverClass hoverClass(HashName("tst_hover"));
    GameObjectClass walkerClass(HashName("tst_walker")),
        soldierClass(HashName("tst_trooper"));
    EntityHover hover(&hoverClass, EntityDesc{});
    hoverClass.footprint[0] = 6.0f;
    hoverClass.footprint[1] = 8.0f;
    // The footprint of 6 by 8 has a diagonal of 10, and half of it is 5. The bound radius of 3
    // plays no part while the footprint is known.
    EXPECT_FLOAT_EQ(radiusOf(hover, 3.0f, 1), 5.0f) << "half the footprint's diagonal";
    hoverClass.footprint[0] = hoverClass.footprint[1] = -1.0f;
    // Without a footprint the bound radius of 3 gives a square of 6 by 6, whose diagonal is 6 x
    // sqrt(2); half of that is about 4.24.
    EXPECT_FLOAT_EQ(radiusOf(hover, 3.0f, 1), 3.0f * std::sqrt(2.0f)) << "half the bounds' flat diagonal";
    KindObject walker(&walkerClass, "EntityWalker");
    // This must come before the walker of team 1: that one stores its radius in the class, and
    // from then on the side no longer matters. Here a radius of 2 gives a diagonal of 4 x sqrt(2),
    // and half of it is about 2.83.
    EXPECT_FLOAT_EQ(radiusOf(walker, 2.0f, 3), 2.0f * std::sqrt(2.0f)) << "a walker of side 4: a half";
    EXPECT_EQ(walkerClass.planningRadius, 0.0f) << "and not kept";
    EXPECT_FLOAT_EQ(radiusOf(walker, 2.0f, 1), std::sqrt(2.0f)) << "a walker of another side: a quarter";
    EXPECT_FLOAT_EQ(walkerClass.planningRadius, std::sqrt(2.0f)) << "kept in the class";
    // Worked out anew, a radius of 8 on side 4 would give 8 x sqrt(2), about 11.3. The stored 1.41
    // shows that the class value is used first.
    EXPECT_FLOAT_EQ(radiusOf(walker, 8.0f, 3), std::sqrt(2.0f)) << "the class's radius holds from then on";
    KindObject soldier(&soldierClass, "EntitySoldier");
    soldierClass.planningRadius = 0.7f;
    EXPECT_FLOAT_EQ(radiusOf(soldier, 2.0f, 1), 0.7f) << "a class radius above 0";
    EXPECT_FLOAT_EQ(GetPlanningRadius(nullptr), 0.5f);
    // The fixture's release does not destroy teams, so a test that creates them has to do it
    // itself.
    DestroyTeams();
}

TEST_F(AIUtilities, HostileTargetsAreLivingDestructibleEnemies) {
    CreateTeams();
    // Relations are set from team 1 outwards, the direction in which IsHostileTarget is asked
    // below.
    GameObject::SetTeamRelation(1, 2, -1);
    GameObject::SetTeamRelation(1, 1, 1);
    GameObjectClass indestructible(HashName("tst_rock"));   // no maximum health: FLT_MAX
    auto self = At(Vector3(0, 0, 0));
    self->SetTeam(1);
    struct Case {
        const char* what;
        // The maximum health belongs to the class, so the row that cannot be destroyed needs a
        // class of its own.
        GameObjectClass* cls;
        int team;
        bool kill, hostile;
    } cases[] = {
        {"a living enemy", cls.get(), 2, false, true},
        {"a friend", cls.get(), 1, false, false},
        {"a dead enemy", cls.get(), 2, true, false},
        {"an enemy of a class without a finite maximum health", &indestructible, 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KindObject other(c.cls, "EntitySoldier");
        other.SetTeam(c.team);
        // The disguise matches the real team, so the expected answer is the same whichever of the
        // two the check reads.
        other.SetDisguiseTeam(c.team);
        if (c.kill) other.SetHealth(0.0f, true);
        EXPECT_EQ(IsHostileTarget(self.get(), &other), c.hostile);
    }
    EXPECT_FALSE(IsHostileTarget(self.get(), nullptr));
    DestroyTeams();
}

TEST_F(AIUtilities, ClassKindsAreTheRolesTheSoldierClassesRead) {
    EntitySoldierClass root(HashName("soldier"));
    struct Case {
        const char* role;   // the class file's role word; null: a class that is not a soldier's
        bool kind0, kind1;
    } cases[] = {{"scout", true, false}, {"assault", false, true}, {"pilot", false, false},
                 {"unheard_of", false, false}, {nullptr, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role != nullptr ? c.role : "a plain class");
        // Declared before the unit so that it is destroyed after it: the unit points to its class
        // for its whole life.
        std::unique_ptr<EntityClass> derived;
        GameObjectClass* objectClass = cls.get();
        if (c.role != nullptr) {
            derived.reset(root.CreateDerivedClass(HashName("tst_trooper")));
            ASSERT_NE(derived, nullptr);
            // The unknown role word must be accepted here as well; it just gives a class of
            // neither kind.
            ASSERT_TRUE(derived->SetProperty(0x54a7aedfu, c.role));
            // CreateDerivedClass hands back the base type, so the cast is needed before the object
            // can be built on the class.
            objectClass = static_cast<EntitySoldierClass*>(derived.get());
        }
        KindObject unit(objectClass, "EntitySoldier");
        EXPECT_EQ(IsClassKind0(&unit), c.kind0);
        EXPECT_EQ(IsClassKind1(&unit), c.kind1);
    }
    EXPECT_FALSE(IsClassKind0(nullptr));
    EXPECT_FALSE(IsClassKind1(nullptr));
}

TEST_F(AIUtilities, ASoldierBehindTheViewerIsSeenWithinTenMetres) {
    auto viewer = At(Vector3(0, 0, 0));   // facing +z
    // Behind the viewer distance decides: 9 m is seen, 11 m is not. Ahead the angle decides: (40,
    // 0, 15) lies about 69 degrees off +z and is seen, (40, 0, 5) about 83 degrees off and is not.
    struct Case {
        Vector3 at;
        bool seen;
    } cases[] = {{Vector3(0, 0, -9), true}, {Vector3(0, 0, -11), false}, {Vector3(0, 0, 40), true},
                 {Vector3(40, 0, 15), true}, {Vector3(40, 0, 5), false}};
    for (const Case& c : cases) {
        auto other = At(c.at);
        // Starts at a value no squared distance can have, so a result left unwritten shows. The
        // distance is expected for unseen objects too.
        float d2 = -1.0f;
        EXPECT_EQ(IsInViewCone(viewer.get(), other.get(), &d2), c.seen) << c.at.x << " " << c.at.z;
        EXPECT_FLOAT_EQ(d2, D3DXVec3LengthSq(&c.at));
    }
    // The cone takes the object's aim point: 10.5 m behind, its aim point 1 m nearer.
    GameObjectClass aimed(HashName("tst_aimed"));
    // The offset moves the aim point from z = -10.5 to -9.5, inside the 10 m limit that the
    // object's own origin misses. The squared distance of 90.25 is measured to the aim point as
    // well.
    aimed.partPoint = Vector3(0, 0, 1);
    KindObject other(&aimed, "EntitySoldier");
    Matrix4 m = Matrix4::Identity();
    m.Row(3) = Vector3(0, 0, -10.5f);
    other.SetMatrix(m);
    float d2 = -1.0f;
    EXPECT_TRUE(IsInViewCone(viewer.get(), &other, &d2));
    EXPECT_FLOAT_EQ(d2, 9.5f * 9.5f);
}

TEST_F(AIUtilities, APostOnAMovingHostIsReachedWithinThirtyMetresOnABuildingTen) {
    // CreateCommandPost follows the set-up of the post tables, and DeleteCommandPosts at the end
    // takes the post away again.
    InitCommandPostTables();
    CommandPostClass postClass;
    auto host = At(Vector3(0, 0, 0), "EntityHover");
    host->SetBoundRadius(3.0f);
    CommandPost* post = CreateCommandPost(host.get(), &postClass);
    ASSERT_NE(post, nullptr);
    // The distances bracket each limit by half a metre for a host radius of 3 and a unit radius of
    // 2. The host keeps its hover kind in all four rows, so its maximum speed alone tells a moving
    // host from a building.
    struct Case {
        float hostSpeed, x;
        bool reached;
    } cases[] = {{10.0f, 29.5f, true}, {10.0f, 30.5f, false}, {0.0f, 9.5f, true}, {0.0f, 10.5f, false}};
    for (const Case& c : cases) {
        host->maxSpeed = c.hostSpeed;
        auto unit = At(Vector3(c.x, 0, 0));
        unit->SetBoundRadius(2.0f);
        EXPECT_EQ(IsWithinReach(unit.get(), post, Vector3(0, 0, 0)), c.reached) << c.hostSpeed << " " << c.x;
    }
    DeleteCommandPosts();
}

TEST_F(AIUtilities, PairMasksTellCharacterThreeFromSixtySevenAndTheNodeTableHolds128) {
    CreateCharacters(100);
    Character* owner = Character::Get(0);
    // 67 = 64 + 3, so a mask that folded the index into a single 32-bit or 64-bit word would
    // mistake character 67 for character 3.
    CharacterPairMask::Set(owner, Character::Get(67));
    EXPECT_TRUE(CharacterPairMask::Test(owner, Character::Get(67)));
    EXPECT_FALSE(CharacterPairMask::Test(owner, Character::Get(3)));
    // Takes just the owner, so it drops the owner's marks without naming the other character.
    CharacterPairMask::Clear(owner);
    EXPECT_FALSE(CharacterPairMask::Test(owner, Character::Get(67)));
    NodeTable table;
    // Fills the table with keys 1 to 128 and values 0 to 127, so key 128 must later give 127.
    for (uint32_t k = 0; k < NodeTable::kEntries; ++k) EXPECT_TRUE(table.Insert(k + 1, k));
    EXPECT_FALSE(table.Insert(1000, 1)) << "a 129th entry is refused";
    EXPECT_FALSE(table.Insert(5, 1)) << "a key is there once";
    uint32_t v = 0;
    EXPECT_TRUE(table.Find(128, &v));
    EXPECT_EQ(v, 127u);
    EXPECT_TRUE(table.Remove(3));
    EXPECT_EQ(table.GetCount(), 127);
    // Key 1000 was refused while the table was full; it fits now because removing key 3 freed a
    // place.
    EXPECT_TRUE(table.Insert(1000, 1));
    // The character records are shared by all tests, so the hundred made here are given back.
    Character::ResetAll();
}

}  // namespace

namespace {

using Body = BoxBody;

// A unit controller that keeps the kinds of the messages it is handed.
struct Listener : UnitController {
    using UnitController::UnitController;
    // The message is not passed on to UnitController, so a listener records what it was sent and
    // does not react to it.
    int HandleMessage(UnitMessage& m) override {
        kinds.push_back(m.kind);
        return 0;
    }
    std::vector<int> kinds;
};

class AIUtilitiesInTheWorld : public AIUtilities {
protected:
    void SetUp() override {
        AIUtilities::SetUp();
        ASSERT_TRUE(CreateCollisionManager(Vector3(-256, -64, -256), Vector3(256, 64, 256)));
        SetupAI();
        // A clock well above 0 leaves room for moments in the past, such as a throw 5 s ago at 95.
        SetMissionTimeForTests(100.0f);
    }
    // The order follows the links: controllers are cleared while their seats and bodies still
    // stand, the bodies go before the collision world they are registered in, and the AI is
    // cleaned up last.
    void ReleaseTestObjects() override {
        for (auto& s : seats_) s->ClearController();
        seats_.clear();
        bodies_.clear();
        DestroyCollisionManager();
        AIUtilities::ReleaseTestObjects();
    }
    // The default box is 0.8 m wide and 1.8 m high, about a standing soldier. The fixture owns the
    // body until release, so a test that wants it out of the way unregisters it.
    Body* Add(uint32_t collisionClass, const Vector3& at, const Vector3& half = Vector3(0.4f, 0.9f, 0.4f)) {
        bodies_.push_back(std::make_unique<Body>(cls.get(), collisionClass, at, half));
        return bodies_.back().get();
    }
    // An AI soldier (a unit) at the point with a listening controller.
    Listener* Soldier(const Vector3& at) {
        Body* b = Add(COLLISION_CLASS_UNIT, at);
        b->soldier = true;
        auto seat = std::make_unique<TestControllable>();
        seat->entity = b;
        // Body and seat point to each other, so code that starts from either one finds the other
        // and, through the seat, the controller.
        b->SetControllable(seat.get());
        auto* ai = new (std::nothrow) Listener(seat.get());
        seat->SetController(ai, true);
        // Moving the unique_ptr leaves the seat itself in place, so the pointers held by the body
        // and the listener stay valid.
        seats_.push_back(std::move(seat));
        return ai;
    }
    std::vector<std::unique_ptr<Body>> bodies_;
    std::vector<std::unique_ptr<TestControllable>> seats_;
};

TEST_F(AIUtilitiesInTheWorld, SoldiersNeverBlockTheLineOfSightBuildingsAndVehiclesDo) {
    Body* shooter = Add(COLLISION_CLASS_UNIT, Vector3(0, 1, 0));
    Body* target = Add(COLLISION_CLASS_UNIT, Vector3(0, 1, 20));
    // The line runs at a height of 1.5, through both end boxes, which reach from 0.1 to 1.9. It
    // would be blocked at once if the shooter and the target were not left out.
    const Vector3 from(0, 1.5f, 0), to(0, 1.5f, 20);
    EXPECT_TRUE(CheckLineOfSight(from, shooter, to, target)) << "the ends never block themselves";
    struct Case {
        uint32_t collisionClass;
        bool clear;
    } cases[] = {{COLLISION_CLASS_UNIT, true},      // a soldier
                 {COLLISION_CLASS_ANIMATED, true},  // a soldier riding in sight
                 {COLLISION_CLASS_STATIC, false},   // a building
                 {COLLISION_CLASS_VEHICLE, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.collisionClass);
        Body* between = Add(k.collisionClass, Vector3(0, 1, 10), Vector3(1, 1, 1));
        EXPECT_EQ(CheckLineOfSight(from, shooter, to, target), k.clear);
        // The box stays in the fixture's list but leaves the collision world, so the next case
        // meets its own box alone.
        between->Unregister();
    }
    // A target riding in sight of its vehicle is not hidden by that vehicle; a target behind it is.
    Body* car = Add(COLLISION_CLASS_VEHICLE, Vector3(0, 1, 17), Vector3(1.5f, 1, 1.5f));
    Body* rider = Add(COLLISION_CLASS_ANIMATED, Vector3(0, 1.5f, 17));
    TestControllable riderSeat, carSeat;
    riderSeat.entity = rider;
    carSeat.entity = car;
    rider->SetControllable(&riderSeat);
    Character* ch = Character::Get(20);
    riderSeat.SetCharacter(ch);
    // This closes the chain from the rider's seat over its character to the vehicle, by which the
    // check can tell that the car carries the target.
    ch->SetVehicle(&carSeat);
    EXPECT_TRUE(CheckLineOfSight(from, shooter, Vector3(0, 1.5f, 17), rider));
    // The car spans z = 15.5 to 18.5 and the target stands at 20, so the car that was ignored for
    // its rider still blocks the view of someone else.
    EXPECT_FALSE(CheckLineOfSight(from, shooter, to, target));
    // The seats are locals while the character and the body live on, so the links are cut before
    // the test ends.
    ch->SetVehicle(nullptr);
    riderSeat.SetCharacter(nullptr);
    rider->SetControllable(nullptr);
}

TEST_F(AIUtilitiesInTheWorld, ABlastWarnsTheUnitsWithinSevenAndAHalfMetresOnceASecond) {
    Listener* near = Soldier(Vector3(3, 1, 0));
    Listener* far = Soldier(Vector3(12, 1, 0));
    Listener* owner = Soldier(Vector3(1, 1, 0));
    // The caller keeps the time of the last warning. A value far in the past lets the first call
    // through, and the call then stores the current time here.
    float lastWarn = -10.0f;
    // A throw 5 s ago is older than the difficulty's delay, so the first call may warn right away.
    const float thrown = GetMissionTime() - 5.0f;
    WarnUnitsOfBlast(Vector3(0, 1, 0), owner->GetControlledObject(), thrown, &lastWarn);
    ASSERT_EQ(near->kinds.size(), 1u);
    EXPECT_EQ(near->kinds[0], 2);
    EXPECT_TRUE(far->kinds.empty());
    EXPECT_TRUE(owner->kinds.empty()) << "the owner is not warned of its own blast";
    EXPECT_EQ(lastWarn, GetMissionTime());
    SetMissionTimeForTests(GetMissionTime() + 0.5f);
    WarnUnitsOfBlast(Vector3(0, 1, 0), owner->GetControlledObject(), thrown, &lastWarn);
    EXPECT_EQ(near->kinds.size(), 1u) << "within a second: nobody";
    // Just thrown: the warning waits for the difficulty's delay.
    SetMissionTimeForTests(GetMissionTime() + 2.0f);
    // By now 2.5 s have passed since the warning, so the one-second limit no longer holds anyone
    // back. The throw is 0 s old, which leaves the delay as the one reason for silence.
    WarnUnitsOfBlast(Vector3(0, 1, 0), owner->GetControlledObject(), GetMissionTime(), &lastWarn);
    EXPECT_EQ(near->kinds.size(), 1u);
}

TEST_F(AIUtilitiesInTheWorld, TargetsAreSeenAtTheirAimPointsAndARiderAtItsVehicles) {
    Listener* viewer = Soldier(Vector3(0, 1, 0));
    // The view starts from the viewer's aim position, here at eye height 1.6 and looking along +z
    // at the target.
    viewer->GetControllable()->SetAim(Vector3(0, 1.6f, 0), Vector3(0, 0, 1));
    GameObject* eyeOf = viewer->GetControlledObject();
    Listener* target = Soldier(Vector3(0, 1, 20));
    GameObject* t = target->GetControlledObject();
    Vector3 aim;
    EXPECT_TRUE(IsTargetVisibleFrom(eyeOf, t, &aim));
    const Vector3 fromCentre = aim - t->GetBoundCenter();
    EXPECT_NEAR(D3DXVec3Length(&fromCentre), 0.0f, 1e-4f) << "a body without aim parts: its centre";
    struct Case {
        uint32_t collisionClass;
        bool seen;
    } cases[] = {{COLLISION_CLASS_UNIT, true}, {COLLISION_CLASS_STATIC, false}, {COLLISION_CLASS_VEHICLE, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.collisionClass);
        // The sight line falls from 1.6 to the target's centre at 1, so it passes z = 10 at about
        // 1.3, inside this box from 0 to 2.
        Body* between = Add(k.collisionClass, Vector3(0, 1, 10), Vector3(1, 1, 1));
        EXPECT_EQ(IsTargetVisibleFrom(eyeOf, t, nullptr), k.seen);
        between->Unregister();
    }
    // A rider is aimed at through its vehicle (the middle of its two aim points), and its vehicle does not
    // hide it; a wall before the vehicle does.
    Body* car = Add(COLLISION_CLASS_VEHICLE, Vector3(6, 1, 17), Vector3(1.5f, 1, 1.5f));
    TestControllable carSeat;
    carSeat.entity = car;
    Character* ch = Character::Get(21);
    target->GetControllable()->SetCharacter(ch);
    // The target's body stays at (0, 1, 20) while the vehicle stands at (6, 1, 17), so an aim
    // point at the vehicle's centre cannot be mistaken for one on the body.
    ch->SetVehicle(&carSeat);
    const Vector3 off = GetTargetAimPoint(eyeOf, t) - car->GetBoundCenter();
    EXPECT_NEAR(D3DXVec3Length(&off), 0.0f, 1e-4f);
    EXPECT_TRUE(IsTargetVisibleFrom(eyeOf, t, &aim));
    // The wall sits halfway between the viewer and the vehicle, at (3, 1, 8.5). It covers x = 2 to
    // 4 and so misses the straight line to the target's own body at x = 0.
    Body* wall = Add(COLLISION_CLASS_STATIC, Vector3(3, 1, 8.5f), Vector3(1, 1, 1));
    EXPECT_FALSE(IsTargetVisibleFrom(eyeOf, t, nullptr));
    wall->Unregister();
    ch->SetVehicle(nullptr);
    target->GetControllable()->SetCharacter(nullptr);
    EXPECT_FALSE(IsTargetVisibleFrom(nullptr, t, nullptr));
    EXPECT_FALSE(IsTargetVisibleFrom(eyeOf, nullptr, nullptr));
}

TEST_F(AIUtilitiesInTheWorld, AControlledUnitOfTheTeamNearAPointIsFoundThroughTheTeamRegistry) {
    // Units of team 1 and an enemy of team 2, registered with the collision world (and so listed).
    Listener* near = Soldier(Vector3(10, 1, 0));
    Listener* enemy = Soldier(Vector3(3, 1, 0));
    // The nearest unit of team 1 has a seat without a controller, so a search that counted any
    // unit would wrongly succeed within 8 m.
    Body* unmanned = Add(COLLISION_CLASS_UNIT, Vector3(2, 1, 0));
    TestControllable emptySeat;
    emptySeat.entity = unmanned;
    unmanned->SetControllable(&emptySeat);
    near->GetControlledObject()->SetTeam(1);
    enemy->GetControlledObject()->SetTeam(2);
    unmanned->SetTeam(1);
    struct Case {
        int32_t team;
        float radius;
        bool found;
    } cases[] = {
        {1, 12.0f, true},    // the controlled unit at 10 m
        {1, 8.0f, false},    // only the unmanned one and the enemy within 8 m
        {2, 4.0f, true},     // the enemy's own team
        {3, 50.0f, false},   // nobody of team 3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.team);
        EXPECT_EQ(HasControlledUnitNear(c.team, Vector3(0, 1, 0), c.radius), c.found) << c.radius;
    }
    // The body outlives the local seat and must not keep pointing to it.
    unmanned->SetControllable(nullptr);
}

}  // namespace

namespace {

// A seat of a vehicle (listed at the tail of its seat list) and the soldier in it, recording its exits.
struct Rider : TestControllable {
    // An exit with both flags adds 1 and any other adds 100, so a total of 1 proves a single exit
    // with both flags set.
    bool LeaveVehicle(bool promote, bool findSpot) override {
        leaves += promote && findSpot ? 1 : 100;
        return true;
    }
    int leaves = 0;
};
// Stands for a player's controller (only its kind is asked).
struct PlayerSeatController : Controller {
    using Controller::Controller;
    bool IsKindOf(uint32_t typeId) const override {
        return typeId == HashName("PlayerController") || Controller::IsKindOf(typeId);
    }
};
struct VehicleSeat : TestControllable {
    // Seats join the tail of the list, so the order in which they are constructed is the order in
    // which the vehicle lists them. The list holds Controllable pointers, hence the cast.
    explicit VehicleSeat(GameObject* vehicle) : vehicle_(vehicle) {
        entity = vehicle;
        vehicle->GetSeatList().InsertTail(&GetSeatLink(), static_cast<Controllable*>(this));
    }
    // Removes the seat only if it is still listed. The vehicle has to outlive its seats, which
    // holds in the test because the fixture owns the body.
    ~VehicleSeat() override {
        if (GetSeatLink().IsListed()) vehicle_->GetSeatList().Remove(&GetSeatLink());
    }
    GameObject* vehicle_;
};

TEST_F(AIUtilitiesInTheWorld, SeatQueriesEjectionAndTheLeaveWarningOfAIPassengers) {
    Body* vehicle = Add(COLLISION_CLASS_VEHICLE, Vector3(0, 1, 0), Vector3(2, 1, 3));
    Body* soldierBody[3] = {Add(COLLISION_CLASS_UNIT, Vector3(9, 1, 0)), Add(COLLISION_CLASS_UNIT, Vector3(9, 1, 3)),
                            Add(COLLISION_CLASS_UNIT, Vector3(9, 1, 6))};
    // Seat 0: nobody; seat 1: an AI; seat 2: a player.
    VehicleSeat empty(vehicle), ai(vehicle), player(vehicle);
    Rider riders[3];
    VehicleSeat* seats[3] = {&empty, &ai, &player};
    // Starts at 1 so that seat 0 stays empty and the queries have to pass over a seat with nobody
    // in it.
    for (int i = 1; i < 3; ++i) {
        Character* c = Character::Get(10 + i);
        riders[i].entity = soldierBody[i];
        // The character's own unit is the rider, and the vehicle's seat is a second controllable
        // that holds the same character. Exits are therefore counted on the rider and messages
        // arrive at the seat's controller.
        c->SetUnit(&riders[i]);
        seats[i]->Seat(c, i == 2 ? 0 : -1);
        seats[i]->SetOccupant(&riders[i]);
    }
    auto* unit = new (std::nothrow) Listener(&ai);
    ai.SetController(unit, true);
    player.SetController(new (std::nothrow) PlayerSeatController(&player), false);
    // The queries give back the soldier's body, not the vehicle or the seat.
    EXPECT_EQ(FindAISeatUnit(vehicle), soldierBody[1]);
    EXPECT_EQ(FindPlayerSeatUnit(vehicle), soldierBody[2]);
    // This soldier's body has no seats in its list, so the search has to end without a result.
    EXPECT_EQ(FindSeatUnit(soldierBody[0], false), nullptr);
    NotifyAIPassengers(vehicle);
    // Asserted, not just expected, because the next line reads the first entry.
    ASSERT_EQ(unit->kinds.size(), 1u);
    EXPECT_EQ(unit->kinds[0], 20);
    EjectAIOccupants(vehicle);
    EXPECT_EQ(riders[1].leaves, 1) << "with both flags";
    EXPECT_EQ(riders[2].leaves, 0) << "a player stays";
    // The controllers are cleared while their seats still exist. The characters then let go of the
    // riders, which are locals, while the character records live on.
    ai.ClearController();
    player.ClearController();
    for (int i = 1; i < 3; ++i) Character::Get(10 + i)->SetUnit(nullptr);
}

}  // namespace
