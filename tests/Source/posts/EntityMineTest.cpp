// Mines through the collision pass and their task: sticking, beeps and the
// timeout blast, the enemy-approach trigger and the friend hold, a carrier
// that moves and is deleted, water, the owner's pass-through, and a soldier
// walking onto a touch mine (its blast and Kill through the game's path).
// The test classes get their bodies directly, so each is given the bound
// radius a class's model line would give it (the grid finds objects by it).
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <memory>
#include <vector>

#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionContact.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/net/BitStream.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetUpdateSlotMap.h"
#include "Source/net/NetViewSlots.h"
#include "Source/objects/Character.h"
#include "Source/posts/EntityMine.h"
#include "Source/weapons/ExplosionClass.h"
#include "Source/weapons/OrdnanceSticky.h"
#include "Source/world/EntityTerrain.h"
#include "base/KtlHandleRef.h"
#include "base/NameHash.h"
#include "base/ThreadScheduler.h"
#include "support/CollisionTestWorld.h"
#include "tests/Source/soldier/SoldierWorld.h"

namespace {

using soldier_test::kDt;

// A unit or vehicle whose speed the test sets.
class Mover : public PlainObject {
public:
    using PlainObject::PlainObject;
    const Vector3& GetVelocity() const override { return velocity; }
    // This is only what GetVelocity reports. Mover does not change its place by it, so an enemy
    // said to be running keeps its distance; tests move an object with SetMatrix.
    Vector3 velocity{0, 0, 0};
};

// The surface of a pond.
class Water : public CollisionObject {
public:
    // The position and the matrix come from separate fields, so setting one does not change the
    // other.
    Water() : CollisionObject(COLLISION_CLASS_WATER, nullptr, nullptr, nullptr) {}
    const Vector3& GetPosition() const override { return at; }
    const Matrix4& GetMatrix() const override { return frame; }
    Vector3 at{0, 0, 0};
    Matrix4 frame = Matrix4::Identity();
};

// Mines are held here by handle, not owned: the scheduler may delete one in the middle of a test,
// and its handle then reads null. Movers are owned. The class objects are declared before the
// things made from them and so outlive them.
class EntityMineTest : public soldier_test::SoldierWorld {
protected:
    void SetUp() override {
        SoldierWorld::SetUp();
        OrdnanceSticky::ResetStickPool();
        // Mines come from a pool of 8, which bounds how many may exist at once in one test. Lay
        // passes on a null from CreateObject.
        EntityMine::GetPool().SetCapacity(8);
        ASSERT_TRUE(LoadFlatTerrain(0.0f));
        terrain = std::make_unique<EntityTerrain>();
        CollisionPrimitive ball;
        ball.SetSphere(0.1f);
        mineRoot.collisionModel.AddBody(new CollisionBodyPrimitive(HashName("ball"), Matrix4::Identity(), 0, ball));
        mineRoot.boundRadius = 0.1f;   // what the model line gives a class: its sphere holds its bodies
        blast.SetProperty(HashName("damage"), "1000");
        blast.SetProperty(ExplosionClass::kPropDamageRadius, "3");
        blast.SetProperty(ExplosionClass::kPropDamagesOwner, "1");
        mineRoot.lifetime = 60.0f;
        mineRoot.triggerExplosion = &blast;
        // The friend radius is wider than the trigger radius, so a friend between 2 and 4 away can
        // hold the mine without being near enough to count for the trigger. Tests that are not
        // about the approach set the trigger radius to 0 before they lay a mine.
        mineRoot.triggerRadius = 2.0f;
        mineRoot.friendRadius = 4.0f;
        boxModel = collision_test::BoxModel(Vector3(1, 1, 1));
        CollisionPrimitive box;
        // The box reaches 1 from its centre along each axis, so its corners lie at the square root
        // of 3, about 1.73. The bound of 1.8 has to cover them.
        box.SetBox(1, 1, 1, 1.8f);
        vehicleClass.collisionModel.AddBody(new CollisionBodyPrimitive(HashName("hull"), Matrix4::Identity(), 0, box));
        vehicleClass.boundRadius = 1.8f;
        vehicleClass.SetProperty(GameObjectClass::kPropMaxHealth, "100");
    }
    void TearDown() override {
        // A handle whose mine has already ended gives null, and deleting null does nothing. The
        // mines go first, then the remaining tasks, then the movers they may be stuck to; only
        // after that must both pools count zero, before they are released.
        for (auto& m : mines) delete m.Get();
        mines.clear();
        ClearAllThreadSchedules();
        movers.clear();
        terrain.reset();
        EXPECT_EQ(EntityMine::GetPool().GetInUse(), 0u);
        EXPECT_EQ(OrdnanceSticky::GetStickPool()->GetInUse(), 0u);
        EntityMine::GetPool().Release();
        OrdnanceSticky::GetStickPool()->Release();
        SoldierWorld::TearDown();
    }
    // The default velocity sends the mine downwards so that it meets what lies below. The mine is
    // made from mineRoot, so changes to that class must come before the call. The pointer is good
    // only until a frame ends the mine; ask Live before using it.
    EntityMine* Lay(int32_t team, const Vector3& at, const Vector3& velocity = Vector3(0, -2, 0)) {
        EntityDesc desc;
        desc.placement.Row(3) = at;
        auto* m = static_cast<EntityMine*>(mineRoot.CreateObject(desc));
        if (m == nullptr) return nullptr;
        m->SetTeam(team);
        m->SetVelocity(velocity);
        mines.emplace_back(m);
        return m;
    }
    // Laid on the ground at `at` and stuck there.
    EntityMine* LayStuck(int32_t team, const Vector3& at) {
        // The centre starts 0.05 above the ground, which is less than the ball's radius of 0.1, so
        // contact comes at once. After ten frames the mine is returned even if it is still loose,
        // so callers check IsStuck themselves.
        EntityMine* m = Lay(team, at + Vector3(0, 0.05f, 0));
        for (int i = 0; i < 10 && m != nullptr && !m->IsStuck(); ++i) Frame();
        return m;
    }
    // The disguise team is set equal to the real team, so the mine sees the same side whichever it
    // reads. Registration comes last, once team, model and place are set. EXPECT is used because
    // gtest's ASSERT macros cannot stand in a function that returns a value.
    Mover* Place(int32_t team, const Vector3& at, bool vehicle = false) {
        auto o = std::make_unique<Mover>(vehicle ? &vehicleClass : cls.get(), EntityDesc());
        o->SetTeam(team);
        o->SetDisguiseTeam(team);
        o->SetModel(boxModel.get());
        o->SetMatrix(At(at));
        if (vehicle) o->SetDamageCategory(3);
        EXPECT_TRUE(vehicle ? o->RegisterAsVehicle() : o->RegisterAsUnit());
        movers.push_back(std::move(o));
        return movers.back().get();
    }
    static Matrix4 At(const Vector3& p) {
        Matrix4 m = Matrix4::Identity();
        m.Row(3) = p;
        return m;
    }
    // One frame as the game runs it: the collision pass, then the tasks (a mine that ends is deleted).
    void Frame(float dt = kDt) {
        GetCollisionManager()->Run(dt);
        RunThreadSchedules(false, false, dt);
    }
    // False once the scheduler has deleted the mine.
    bool Live(EntityMine* m) {
        // The argument is compared by address and not read, so a mine that has been deleted can be
        // asked about. Ask before laying another mine, since the pool may hand out the same
        // address again.
        for (auto& r : mines)
            if (r.Get() == m) return true;
        return false;
    }
    EntityMineClass mineRoot{HashName("tst_mine_root")};
    GameObjectClass vehicleClass{HashName("tst_mine_carrier")};
    ExplosionClass blast{HashName("tst_mine_blast")};
    std::unique_ptr<EntityTerrain> terrain;
    std::unique_ptr<CollisionModel> boxModel;
    std::vector<std::unique_ptr<Mover>> movers;
    std::vector<KtlHandleRef<GameObject>> mines;
};

}  // namespace

TEST_F(EntityMineTest, ALifetimeOfFiveAndAHalfBeepsEachWholeSecondThenTheTimeoutBlastEndsIt) {
    ExplosionClass timeout(HashName("tst_mine_timeout"));
    EntityMineClass timed(&mineRoot, HashName("tst_timed_mine"));
    timed.lifetime = 5.5f;
    // With no trigger explosion, the timeout is what ends this mine. Lay builds from mineRoot
    // only, so the mine is created by hand here and its handle added to the list.
    timed.triggerExplosion = nullptr;
    timed.timeoutExplosion = &timeout;
    EntityDesc desc;
    desc.placement.Row(3) = Vector3(0, 0.05f, 0);
    auto* mine = static_cast<EntityMine*>(timed.CreateObject(desc));
    ASSERT_NE(mine, nullptr);
    mine->SetTeam(2);
    mines.emplace_back(mine);
    std::vector<int32_t> beeps;
    int32_t last = mine->GetLastBeepSecond();
    // 400 frames are over 13 s, well past the 5.5 s lifetime, so the loop ends with the mine
    // unless it fails to go off. The beep second is the whole part of the time left: 5 from the
    // first frame, 4 once less than 5 s remain, and 0 in the last second.
    for (int i = 0; i < 400 && Live(mine); ++i) {
        Frame();
        // The frame may just have deleted the mine, so this comes before the pointer is read
        // again.
        if (!Live(mine)) break;
        if (mine->GetLastBeepSecond() != last) beeps.push_back(last = mine->GetLastBeepSecond());
    }
    EXPECT_FALSE(Live(mine));
    EXPECT_EQ(beeps, (std::vector<int32_t>{5, 4, 3, 2, 1, 0}));

    // The default lifetime never runs out: one beep, and the whole seconds stay in range.
    EntityMineClass lasting(&mineRoot, HashName("tst_lasting_mine"));
    // Taking a frame's time from FLT_MAX leaves it unchanged in float arithmetic. The whole
    // seconds must be held to INT32_MAX, because converting a float beyond the integer range is
    // undefined in C++.
    lasting.lifetime = FLT_MAX;
    auto* kept = static_cast<EntityMine*>(lasting.CreateObject(desc));
    mines.emplace_back(kept);
    for (int i = 0; i < 90; ++i) Frame();
    EXPECT_EQ(kept->GetLastBeepSecond(), INT32_MAX);
    EXPECT_TRUE(Live(kept));
}

TEST_F(EntityMineTest, AnEnemyApproachingDoesNotSetItOffUntilHeStopsOrTurnsAndAFriendHoldsIt) {
    struct Case {
        const char* what;
        Vector3 enemyVelocity;
        bool friendNear;
        bool blows;
    } cases[] = {
        {"running towards it", Vector3(-3, 0, 0), false, false},
        {"standing", Vector3(0, 0, 0), false, true},
        {"turning away", Vector3(3, 0, 0), false, true},
        {"standing with a friend in the friend radius", Vector3(0, 0, 0), true, false},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        // The cases lie 40 apart, so a blast of radius 3 and the movers left over from earlier
        // cases do not reach the next mine.
        x += 40.0f;
        EntityMine* mine = LayStuck(2, Vector3(x, 0, 0));
        ASSERT_TRUE(mine != nullptr && mine->IsStuck()) << c.what;
        // The enemy is 1.5 to the side and 1 up, about 1.8 from the mine and inside the trigger
        // radius of 2. A velocity of -3 along x points at the mine. The friend is 3.5 to the side
        // and 1 up, about 3.6 away: outside the trigger radius, inside the friend radius of 4.
        Mover* enemy = Place(1, Vector3(x + 1.5f, 1, 0));
        enemy->velocity = c.enemyVelocity;
        if (c.friendNear) Place(2, Vector3(x - 3.5f, 1, 0));
        for (int i = 0; i < 3; ++i) Frame();
        EXPECT_EQ(!Live(mine), c.blows) << c.what;
        EXPECT_EQ(enemy->GetHealth() <= 0.0f, c.blows) << c.what;
        // Only the running case gets here. The mine going off within two frames of the stop shows
        // that the enemy's movement had held it back, not a mine that was never ready.
        if (!c.blows && !c.friendNear) {   // he stops: now it goes
            enemy->velocity = Vector3(0, 0, 0);
            for (int i = 0; i < 2; ++i) Frame();
            EXPECT_FALSE(Live(mine)) << c.what;
        }
    }
}

TEST_F(EntityMineTest, AMineStuckToAVehicleFollowsItAndDropsWhenTheVehicleIsDeleted) {
    Mover* tank = Place(1, Vector3(0, 2, 0), true);
    // The tank is on the other team and stands within the usual trigger radius, so the approach
    // trigger is turned off or the mine could go off on it.
    mineRoot.triggerRadius = 0.0f;
    EntityMine* mine = Lay(2, Vector3(0, 3.05f, 0));
    for (int i = 0; i < 10 && !mine->IsStuck(); ++i) Frame();
    ASSERT_TRUE(mine->IsStuck());
    EXPECT_EQ(mine->GetCarrier(), tank);
    // The tank is moved but not turned below, so a mine that follows it keeps this same offset in
    // world axes.
    const Vector3 offset = mine->GetPosition() - tank->GetPosition();
    EXPECT_NEAR(offset.y, 1.0f + EntityMine::kStickOffset, 0.02f);
    tank->SetMatrix(At(Vector3(5, 2, 3)));
    Frame();
    const Vector3 moved = mine->GetPosition() - tank->GetPosition();
    EXPECT_NEAR(moved.x, offset.x, 1e-4f);
    EXPECT_NEAR(moved.y, offset.y, 1e-4f);
    // The tank jumped 5 along x within one frame of a thirtieth of a second, about 150 per second,
    // so the bound of 1 is passed by far.
    EXPECT_GT(mine->GetVelocity().x, 1.0f);   // the carrier's move over the frame

    // This destroys the tank while the mine is still stuck to it. The captured pointer is only
    // compared; it must not be used after this line.
    std::erase_if(movers, [tank](const auto& o) { return o.get() == tank; });
    const float before = mine->GetPosition().y;
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_FALSE(mine->IsStuck());
    EXPECT_EQ(mine->GetCarrier(), nullptr);
    EXPECT_LT(mine->GetPosition().y, before);   // it falls
    // Dropping off also gives the stick record back to its pool.
    EXPECT_EQ(OrdnanceSticky::GetStickPool()->GetInUse(), 0u);
}

TEST_F(EntityMineTest, InWaterItSinksSlowlyAndItPassesThroughItsThrowerInItsFirstHalfSecond) {
    mineRoot.triggerRadius = 0.0f;
    EntityMine* mine = Lay(2, Vector3(0, 20, 0), Vector3(1, -5, 0));
    Water pond;
    CollisionContact contact{};
    contact.normal = Vector3(0, 1, 0);
    const float start = mine->GetPosition().y;
    for (int i = 0; i < 30; ++i) {
        // The contact is handed over directly each frame, before the tasks move the mine, and the
        // collision pass is not run. The pond is therefore never registered anywhere. Thirty steps
        // make one second, so the depth sunk equals the sink speed.
        mine->OnCollision(contact, &pond, nullptr);
        RunThreadSchedules(false, false, kDt);
    }
    EXPECT_FLOAT_EQ(mine->GetVelocity().y, -EntityMine::kSinkSpeed);
    EXPECT_NEAR(start - mine->GetPosition().y, EntityMine::kSinkSpeed, 0.01f);   // one second, no gravity
    EXPECT_FALSE(mine->IsStuck());

    Character* thrower = Character::TakeFreeRecord();
    thrower->Setup(2, u"thrower", -1);
    EntitySoldier* body = Spawn(Vector3(20, 0, 0));
    // The mine's owner is a character, not a body. Tying this soldier to the same character is
    // what lets the mine know its thrower's body.
    body->SetCharacter(thrower);
    Mover* truck = Place(1, Vector3(30, 0, 0), true);
    EntityMine* thrown = Lay(2, Vector3(20, 1, 0), Vector3(0, -3, 0));
    thrown->SetOwner(thrower);
    contact.normal = Vector3(0, 1, 0);
    thrown->OnCollision(contact, body, nullptr);
    EXPECT_FLOAT_EQ(thrown->GetVelocity().y, -3.0f) << "its own thrower's body is passed through";
    // The same young mine, with the same contact, sticks to the truck: the pass-through covers the
    // thrower's body and not whatever it meets in its first half second.
    thrown->OnCollision(contact, truck, nullptr);
    EXPECT_TRUE(thrown->IsStuck()) << "a vehicle is stuck to";
    EntityMine* late = Lay(2, Vector3(24, 1, 0), Vector3(0, -3, 0));
    late->SetOwner(thrower);
    // The mine's age is the class lifetime less what is left. Leaving 59.4 of 60 makes it 0.6 s
    // old, just past the half second.
    late->SetLifetime(mineRoot.lifetime - 0.6f);
    late->OnCollision(contact, body, nullptr);
    EXPECT_GT(late->GetVelocity().y, 0.0f) << "after half a second the thrower is bounced off";
}

TEST_F(EntityMineTest, ASoldierWalkingOntoATouchMineSetsItOffOnceAndDies) {
    mineRoot.triggerRadius = 0.0f;
    mineRoot.explodeOnTouch = true;
    EntityMine* mine = LayStuck(2, Vector3(0, 0, 1.5f));
    ASSERT_TRUE(mine->IsStuck());
    EntitySoldier* walker = Spawn(Vector3(0, 0, 0));
    walker->SetTeam(1);
    walker->SetDisguiseTeam(1);
    GameObjectClass sturdy(HashName("tst_sturdy"));
    // The bystander needs far more health than one blast can take, so that the loss can be
    // measured afterwards instead of ending at zero.
    sturdy.SetProperty(GameObjectClass::kPropMaxHealth, "5000");
    auto bystander = std::make_unique<Mover>(&sturdy, EntityDesc());
    bystander->SetTeam(1);
    bystander->SetDisguiseTeam(1);
    bystander->SetMatrix(At(Vector3(2, 0, 1.5f)));
    ASSERT_TRUE(bystander->RegisterAsUnit());
    for (int i = 0; i < 60 && Live(mine); ++i) {
        // The base class's Frame is named in full because the fixture's own Frame hides it. The
        // tasks are then run separately, so that the touched mine can end.
        SoldierWorld::Frame(walker, 1.0f);
        RunThreadSchedules(false, false, kDt);
    }
    EXPECT_FALSE(walker->IsAlive());
    EXPECT_FALSE(Live(mine));
    // One blast, the touch's: the mine's own death adds none.
    const float share = ComputeAreaDamageFactor(bystander.get(), 2.0f, 0.0f, 3.0f);
    EXPECT_LT(bystander->GetHealth(), 5000.0f);
    // The bystander is 2 from the mine in a blast of radius 3. One blast takes 1000 * share and
    // two would take 2000 * share, so a limit of 1500 * share lies halfway and tells them apart.
    EXPECT_GT(bystander->GetHealth(), 5000.0f - 1500.0f * share);
}

// A mine stuck to a vehicle on the host sticks to the client's replica of
// it: the record names the carrier by its view slot, its part, and the
// mine's place in the carrier's frame. The client's record is taken once;
// a carrier it does not know leaves its mine loose (counted).
TEST_F(EntityMineTest, AMineStuckToAVehicleOnTheHostSticksToTheClientsReplicaOfIt) {
    constexpr int kSlot = 7;
    Mover* tank = Place(1, Vector3(0, 2, 0), true);
    // The replica stands somewhere else, so a mine placed by the host's world position would miss
    // it; only a place relative to the carrier passes the checks.
    Mover* replicaTank = Place(1, Vector3(20, 2, 5), true);
    mineRoot.triggerRadius = 0.0f;
    EntityMine* host = Lay(2, Vector3(0, 3.05f, 0));
    for (int i = 0; i < 10 && !host->IsStuck(); ++i) Frame();
    ASSERT_TRUE(host->IsStuck());
    // Both receiving mines hang high up with no velocity and far from either tank, so sticking can
    // come from the record they read and not from a collision.
    EntityMine* client = Lay(2, Vector3(-30, 20, 0), Vector3(0, 0, 0));
    EntityMine* stranger = Lay(2, Vector3(-40, 20, 0), Vector3(0, 0, 0));
    ASSERT_NE(client, nullptr);
    ASSERT_NE(stranger, nullptr);
    ResetNetUpdateSlotMap();
    // Host and client share one process here. When writing, the tank's handle maps to slot 7; when
    // reading, slot 7 is bound to the replica. The same number therefore names a different object
    // on each side.
    ASSERT_NE(AddNetUpdateSlot(static_cast<uint32_t>(tank->GetHandleId()), kSlot, true), nullptr);
    BindViewSlotObject(kSlot, replicaTank);
    const auto bitsOf = [](auto write) {
        BitStream s;
        s.BeginWrite();
        write(s);
        const int n = s.GetWrittenBits();
        s.FreePackets();
        return n;
    };
    // Measures the parts whose size belongs to the codecs by writing them to a scratch stream.
    // Only the count of bits is used, not the values, so a change in a codec's width does not
    // break the sum below.
    const int fixed = bitsOf([&](BitStream& s) {
        WriteNetMatrix(s, host->GetMatrix());
        WriteNetVector(s, host->GetVelocity(), 5120.0f, -1);
        WriteCharacterRef(s, nullptr);
        WriteNetPosition(s, Vector3(0, 1, 0));
        WriteNetQuaternion(s, Quaternion(0, 0, 0, 1));
    });
    const auto deliver = [](EntityMine* from, EntityMine* to) {
        // A mark of 10 bits follows the update. It reads back intact only if ReadNetUpdate took
        // exactly as many bits as WriteNetUpdate wrote. The length is noted before the mark goes
        // in, so it does not count.
        constexpr uint32_t kMark = 0x2D9u;
        BitStream s;
        s.BeginWrite();
        from->WriteNetUpdate(s, nullptr);
        const int n = s.GetWrittenBits();
        s.WriteBits(kMark, 10);
        s.EndWrite();
        s.BeginRead();
        to->ReadNetUpdate(s, nullptr);
        EXPECT_EQ(s.ReadBits(10), kMark);
        s.FreePackets();
        return n;
    };
    // timer 8, at rest, triggered, stuck, known, the reference (static bit, slot 6), part 4.
    EXPECT_EQ(deliver(host, client), fixed + 8 + 1 + 1 + 1 + 1 + 7 + 4);
    ASSERT_TRUE(client->IsStuck());
    EXPECT_EQ(client->GetCarrier(), replicaTank);
    // Reading the record names the carrier; this frame lets the client's mine be placed from the
    // replica's matrix before the offsets are compared.
    Frame();
    const Vector3 onHost = host->GetPosition() - tank->GetPosition();
    const Vector3 onClient = client->GetPosition() - replicaTank->GetPosition();
    EXPECT_NEAR(onClient.x, onHost.x, 0.05f);
    EXPECT_NEAR(onClient.y, onHost.y, 0.05f);
    EXPECT_NEAR(onClient.z, onHost.z, 0.05f);

    // Taken once: another carrier read later changes nothing.
    BindViewSlotObject(kSlot, tank);
    deliver(host, client);
    EXPECT_EQ(client->GetCarrier(), replicaTank);
    // One stick record for the host's mine and one for the client's: the second reading took no
    // further one.
    EXPECT_EQ(OrdnanceSticky::GetStickPool()->GetInUse(), 2u);

    // A carrier without a slot here: the mine stays loose.
    BindViewSlotObject(kSlot, nullptr);
    // The counter is shared by all mines and may not start at zero, so the test compares the rise
    // and not the total.
    const uint32_t before = EntityMine::GetUnstuckReadCount();
    deliver(host, stranger);
    EXPECT_FALSE(stranger->IsStuck());
    EXPECT_EQ(EntityMine::GetUnstuckReadCount(), before + 1);
    // The slot map is global; clearing it keeps these slots from reaching a later test.
    ResetNetUpdateSlotMap();
}
