// Soldier collision response: bounds and heights by posture, ground normals
// from foot contacts, impact damage, fresh objects, blocked pushes, zero push
// directions, headroom, impulses, and drowning.
#include <gtest/gtest.h>

#include <cmath>

#include "SoldierWorld.h"
#include "Graphics/scene/WaterData.h"
#include "Source/effects/WaterEffect.h"
#include "Source/net/NetClientObjects.h"
#include "Source/net/NetCollisionServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetGameUpdate.h"
#include "Source/objects/InterpolationSlots.h"
#include "Source/collision/CollisionBodyPrimitive.h"
#include "Source/collision/CollisionClass.h"
#include "Source/collision/ContactPlanes.h"
#include "Source/ai/UnitController.h"
#include "Source/world/EntityTerrain.h"

namespace {

using namespace soldier_test;

// The tests hand contacts straight to OnCollision, so no collision search has to find them and the
// normal, depth and body of a contact are exactly the ones written.
class ResponseTest : public SoldierWorld {
protected:
    // The normal is scaled to unit length here, so a case may give any length: (0, -0.5, 0)
    // arrives as (0, -1, 0). A zero normal has no direction to give.
    CollisionContact Contact(const Vector3& normal, float depth, int32_t body) {
        CollisionContact c;
        c.normal = normal;
        D3DXVec3Normalize(&c.normal, &c.normal);
        c.depth = depth;
        c.body = static_cast<uint8_t>(body);
        c.otherBody = 0;
        return c;
    }
    // The tests use contacts on this body as foot contacts, and contacts on Upper() as pushes from
    // walls, vehicles and units.
    int32_t Lower() const { return trooper->LowerBodyIndex[0]; }
    int32_t Upper() const { return trooper->UpperBodyIndex[0]; }
};

// An object of a given collision class, with one box body.
class Block : public GameObject {
public:
    // The half extents give both the box and the radius. The radius is the half diagonal, so the
    // sphere encloses the box: (1, 1, 1) gives about 1.73.
    Block(GameObjectClass* cls, uint32_t collisionClass, const Vector3& at, const Vector3& half)
        : GameObject(cls, EntityDesc(), collisionClass, nullptr) {
        CollisionPrimitive box;
        box.SetBox(half.x, half.y, half.z, -1.0f);
        model_.AddBody(new CollisionBodyPrimitive(1, Matrix4::Identity(), 0, box));
        SetModel(&model_);
        SetPosition(at);
        const float r = D3DXVec3Length(&half);
        // The qualified name picks the collision centre; a scene object has a SetCenter of its
        // own, as the smoothing test uses.
        CollisionObject::SetCenter(at);
        SetBoundRadius(r);
        SetGridRadius(r);
    }
    // A destructor's body runs before the members are destroyed, so the block is unregistered
    // while model_ still exists.
    ~Block() override { Unregister(); }
    float GetDamageMultiplier(int32_t) override { return 1.0f; }

private:
    CollisionModel model_;
};

// The order of the cases matters. Jump leaves the world box as it was, and coming after Prone it
// has a box unlike the standing one to preserve.
TEST_F(ResponseTest, BoundsAndHeightsFollowThePosture) {
    EntitySoldier* s = Spawn(Vector3(2, 5, 3));
    struct Case {
        SoldierState state;
        float radius;
        float centreUp;   // above the position
        Vector3 half;     // of the world box (0: the box is left as it was)
        float height;
    };
    // r0 and r1 are the half diagonals of the standing and crouched boxes: the root of 0.72² +
    // 1.05² + 0.72² is 1.46263. The prone box is a cube around its sphere, with r2 as its half
    // size.
    const float r0 = 1.46263f, r1 = 1.10227f, r2 = 1.62207f;
    ASSERT_TRUE(s->IsInGrid());   // the grid cell's slot follows the bounds too
    // Roll borrows the crouched sphere and box but reports the standing height of 1.14, so height
    // does not follow from the bounds.
    const Case cases[] = {
        {SoldierState::Stand, r0, 1.0f, {0.72f, 1.05f, 0.72f}, 1.14f},
        {SoldierState::Crouch, r1, 0.75f, {0.45f, 0.9f, 0.45f}, 0.9f},
        {SoldierState::Prone, r2, 0.0f, {r2, r2, r2}, 0.275f},
        {SoldierState::Jump, r0, 1.0f, {0, 0, 0}, 1.14f},
        {SoldierState::Roll, r1, 0.75f, {0.45f, 0.9f, 0.45f}, 1.14f},
    };
    for (const Case& c : cases) {
        s->SetState(c.state);
        // Taken before the update, since the Jump case compares the box with this value.
        const Vector3 boxMin = s->GetWorldMin();
        s->UpdateBounds();
        EXPECT_NEAR(s->GetBoundRadius(), c.radius, 1e-4f) << static_cast<int>(c.state);
        // The grid keeps its own copy of the sphere, which must change together with the
        // soldier's; a stale copy would make searches through the grid use the old posture.
        const TreeGridSphere& slot = s->GetBlock()->spheres[s->GetSlot()];
        EXPECT_NEAR(slot.radius, c.radius, 1e-4f);
        EXPECT_FLOAT_EQ(slot.y, 5 + c.centreUp);
        EXPECT_NEAR(Length(s->GetBoundCenter() - Vector3(2, 5 + c.centreUp, 3)), 0.0f, 1e-5f);
        if (c.half.x > 0.0f) {
            EXPECT_NEAR(Length(s->GetWorldMin() - (s->GetBoundCenter() - c.half)), 0.0f, 1e-4f);
            EXPECT_NEAR(Length(s->GetWorldMax() - (s->GetBoundCenter() + c.half)), 0.0f, 1e-4f);
        } else {
            EXPECT_EQ(s->GetWorldMin(), boxMin);
        }
        EXPECT_FLOAT_EQ(s->GetHeight(), c.height);
    }
}

TEST_F(ResponseTest, TwoFootContactsAverageIntoTheGroundNormal) {
    EntitySoldier* s = Spawn(Vector3(0, 5, 0));
    // The terrain data is loaded before the terrain object takes part in a contact.
    ASSERT_TRUE(LoadFlatTerrain(0.0f));
    EntityTerrain terrain;
    s->SetVelocity(Vector3(0, 1, 0));   // moving up: the contacts alone do not set the ground
    CollisionContact a = Contact(Vector3(0, 1, 0), 0.01f, Lower());
    CollisionContact b = Contact(Vector3(0.6f, 0.8f, 0), 0.01f, Lower());
    s->OnCollision(a, &terrain, nullptr);
    s->OnCollision(b, &terrain, nullptr);
    EXPECT_EQ(s->GetFeetContactCount(), 2);
    // The average of (0, 1, 0) and (0.6, 0.8, 0) is (0.3, 0.9, 0). It is not of unit length yet.
    EXPECT_NEAR(s->GetFeetNormal().x, 0.3f, 1e-5f);
    EXPECT_NEAR(s->GetFeetNormal().y, 0.9f, 1e-5f);
    EXPECT_FALSE(s->IsOnGround());
    // The step after the collisions turns the gathered contacts into the ground state: it scales
    // the average to unit length, marks the soldier as on the ground and empties the count for the
    // next round.
    s->PostCollisionStep(kDt);
    EXPECT_TRUE(s->IsOnGround());
    EXPECT_NEAR(s->GetGroundNormal().y, 0.9f / std::sqrt(0.9f), 1e-4f);   // 0.949
    EXPECT_EQ(s->GetFeetContactCount(), 0);
    EXPECT_EQ(s->GetFeetNormal(), Vector3(0, 1, 0));
}

// The expected damage is the square of the speed above 13: 15 gives 2² = 4 and 20 gives 7² = 49.
// At 13 and below there is none.
TEST_F(ResponseTest, LandingDamageFollowsTheThresholdTriple) {
    ASSERT_TRUE(LoadFlatTerrain(0.0f));
    EntityTerrain terrain;
    struct Case {
        float speed;
        float damage;
    };
    for (const Case& c : {Case{12.0f, 0.0f}, Case{13.0f, 0.0f}, Case{15.0f, 4.0f}, Case{20.0f, 49.0f}}) {
        EntitySoldier* s = Spawn(Vector3(0, 5, 0));
        s->SetVelocity(Vector3(0, -c.speed, 0));
        CollisionContact contact = Contact(Vector3(0, 1, 0), 0.05f, Lower());
        s->OnCollision(contact, &terrain, nullptr);
        // The damage is dealt within OnCollision itself; no later step is needed.
        EXPECT_NEAR(s->GetHealth(), 300.0f - c.damage, 1e-3f) << c.speed;
        EXPECT_TRUE(s->IsOnGround());
        EXPECT_EQ(s->GetVelocity().y, 0.0f);   // clipped against the ground
        // The next case spawns a new soldier at the same point with full health, so the old one
        // goes first.
        soldiers.clear();
    }
}

// The push is the depth times the vehicle's age in seconds, up to 1: 0.4 at an age of 0.25 s moves
// the soldier 0.1, and at 2 s the full 0.4.
TEST_F(ResponseTest, AFreshVehiclePushesOutTheFractionOfItsAge) {
    EntitySoldier* s = Spawn(Vector3(0, 5, 0));
    struct Case {
        float age;
        float push;
    };
    for (const Case& c : {Case{0.25f, 0.1f}, Case{2.0f, 0.4f}}) {
        Block vehicle(cls.get(), COLLISION_CLASS_VEHICLE, Vector3(2, 5, 0), Vector3(1, 1, 1));
        vehicle.SetCreationTime(-c.age);   // the mission clock stands at 0
        // The soldier is not put back between the rounds, so the push is measured from where this
        // round began.
        const Vector3 before = s->GetPosition();
        // The vehicle stands at x = 2, so the normal towards -x pushes the soldier away from it.
        CollisionContact contact = Contact(Vector3(-1, 0, 0), 0.4f, Upper());
        s->OnCollision(contact, &vehicle, nullptr);
        EXPECT_NEAR(before.x - s->GetPosition().x, c.push, 1e-5f) << c.age;
    }
}

// Blocking takes two steps. OnCollision only records the outcome and leaves the position alone;
// PostCollisionStep then restores the matrix, stops the horizontal motion and clears the outcome.
TEST_F(ResponseTest, APushStretchedBeyondTwoUnitsBlocksAndRestoresThePreviousMatrix) {
    ASSERT_TRUE(LoadFlatTerrain(0.0f));
    EntityTerrain terrain;
    EntitySoldier* s = Spawn(Vector3(0, 5, 0));
    // A copy, because the soldier moves next and the restored matrix is compared with this one at
    // the end.
    const Matrix4 previous = s->GetMatrix();
    s->SetPreviousMatrix(previous);
    // Moved away from the previous matrix so that going back to it can be seen.
    s->SetPosition(Vector3(0.5f, 5, 0.3f));
    s->SetVelocity(Vector3(3, 0, 2));
    ContactPlanes planes(10);
    // A path along this wall gains only about 0.14 along x for each unit of its length. Getting
    // 0.5 out of the contact would take about 0.5 / 0.14 = 3.5 units, beyond the limit of 2.
    Vector3 wall(-0.99f, 0.141f, 0);   // nearly opposite the push
    D3DXVec3Normalize(&wall, &wall);
    planes.Add(wall);
    CollisionContact contact = Contact(Vector3(1, 0, 0), 0.5f, Upper());
    s->OnCollision(contact, &terrain, &planes);
    EXPECT_EQ(s->GetCollisionOutcome(), EntitySoldier::kOutcomeBlocked);
    EXPECT_EQ(s->GetPosition(), Vector3(0.5f, 5, 0.3f));   // no push
    s->PostCollisionStep(kDt);
    EXPECT_EQ(s->GetMatrix(), previous);
    EXPECT_EQ(s->GetVelocity().x, 0.0f);
    EXPECT_EQ(s->GetVelocity().z, 0.0f);
    EXPECT_EQ(s->GetCollisionOutcome(), EntitySoldier::kOutcomeNone);
}

// In these cases nothing is left of the normal once the push is confined to its allowed
// directions. Scaling such a zero vector to unit length would divide by zero and spoil the
// position.
TEST_F(ResponseTest, ContactsWhosePushDirectionVanishesNeitherPushNorClip) {
    ASSERT_TRUE(LoadFlatTerrain(0.0f));
    EntityTerrain terrain;
    EntitySoldier* s = Spawn(Vector3(0, 5, 0));
    struct Case {
        const char* what;
        Vector3 normal;
        int32_t body;
        SoldierState state;
        Vector3 groundNormal;
    };
    const Case cases[] = {
        {"straight down on the lower body", {0, -1, 0}, Lower(), SoldierState::Stand, {0, 1, 0}},
        {"opposite the ground normal on the upper body", {0, -1, 0}, Upper(), SoldierState::Stand, {0, 1, 0}},
        {"opposite the ground normal, lying", {0, -0.5f, 0}, 0, SoldierState::Prone, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        s->SetState(c.state);
        // State, ground normal, flags and velocity are set anew in each round, so no case depends
        // on what the one before it left.
        s->SetGroundNormal(c.groundNormal);
        s->SetMoveFlags(EntitySoldier::kMoveOnGround);
        // The soldier moves up against a normal pointing down, so clipping would take this
        // velocity away. Finding it unchanged shows that the contact was not used for clipping.
        s->SetVelocity(Vector3(0, 2, 0));
        const Vector3 before = s->GetPosition();
        CollisionContact contact = Contact(c.normal, 0.3f, c.body);
        s->OnCollision(contact, &terrain, nullptr);
        EXPECT_EQ(s->GetPosition(), before) << c.what;
        EXPECT_EQ(s->GetVelocity(), Vector3(0, 2, 0)) << c.what;
        EXPECT_TRUE(std::isfinite(s->GetPosition().y)) << c.what;
    }
    // A downward normal with a horizontal part still pushes sideways by the grown distance.
    s->SetState(SoldierState::Stand);
    const Vector3 before = s->GetPosition();
    // The push may go only sideways, where the normal has 0.6 of its length. A depth of 0.3
    // therefore grows to 0.3 / 0.6 = 0.5 along x, with y untouched.
    CollisionContact slanted = Contact(Vector3(0.6f, -0.8f, 0), 0.3f, Lower());
    s->OnCollision(slanted, &terrain, nullptr);
    EXPECT_NEAR(s->GetPosition().x - before.x, 0.3f / 0.6f, 1e-4f);
    EXPECT_FLOAT_EQ(s->GetPosition().y, before.y);
}

TEST_F(ResponseTest, StandingUpUnderALowCeilingFails) {
    EntitySoldier* s = Spawn(Vector3(0, 0, 0));
    struct Case {
        float ceiling;   // bottom of a static slab above the feet
        bool stands;
    };
    // The two ceilings bracket the room that standing needs: 1.85 is too low and 1.95 is enough.
    for (const Case& c : {Case{1.85f, false}, Case{1.95f, true}}) {
        // The slab is 1 high and its centre is put 0.5 above the wanted height, which leaves its
        // underside exactly at the ceiling value.
        Block slab(cls.get(), 0, Vector3(0, c.ceiling + 0.5f, 0), Vector3(3, 0.5f, 3));
        // The headroom check has to find the slab in the world, so it is registered. Its
        // destructor removes it at the end of the round, and the low slab cannot affect the higher
        // one's case.
        ASSERT_TRUE(slab.RegisterAsStatic());
        s->SetState(SoldierState::Crouch);
        EXPECT_EQ(s->TryStand(), c.stands) << c.ceiling;
        EXPECT_EQ(s->GetState(), c.stands ? SoldierState::Stand : SoldierState::Crouch);
    }
}

// The result depends on the state, the strength and the direction. Standing, 1.5 sideways does
// nothing, 3 staggers and 9 tumbles, while 4 straight up throws. A soldier already thrown stays so
// even at 20.
TEST_F(ResponseTest, ImpulsesStaggerThrowOrTumbleByState) {
    struct Case {
        SoldierState state;
        Vector3 direction;
        float magnitude;
        SoldierState after;
        float staggerTime;
    };
    const Case cases[] = {
        {SoldierState::Jump, {1, 0, 0}, 1.5f, SoldierState::Jump, 1.0f},
        {SoldierState::Jump, {1, 0, 0}, 6.0f, SoldierState::Thrown, 0.0f},
        {SoldierState::Fall, {1, 0, 0}, 0.5f, SoldierState::Fall, 0.0f},
        {SoldierState::JetHover, {1, 0, 0}, 5.0f, SoldierState::JetHover, 0.25f},
        {SoldierState::JetHover, {1, 0, 0}, 9.0f, SoldierState::Thrown, 0.0f},
        {SoldierState::Stand, {0, 1, 0}, 4.0f, SoldierState::Thrown, 0.0f},
        {SoldierState::Stand, {1, 0, 0}, 9.0f, SoldierState::Tumble, 0.0f},
        {SoldierState::Stand, {1, 0, 0}, 3.0f, SoldierState::Stand, 0.5f},
        {SoldierState::Stand, {1, 0, 0}, 1.5f, SoldierState::Stand, 0.0f},
        {SoldierState::Thrown, {1, 0, 0}, 20.0f, SoldierState::Thrown, 0.0f},
    };
    for (const Case& c : cases) {
        EntitySoldier* s = Spawn(Vector3(0, 5, 0));
        s->SetState(c.state);
        // With no velocity the rule about opposing motion, tried after the loop, has no part in
        // these results.
        s->SetVelocity(Vector3(0, 0, 0));
        s->ApplyImpulse(c.direction, c.magnitude, false);
        EXPECT_EQ(s->GetState(), c.after) << static_cast<int>(c.state) << " " << c.magnitude;
        EXPECT_NEAR(s->GetStaggerTime(), c.staggerTime, 1e-5f) << static_cast<int>(c.state) << " " << c.magnitude;
        if (c.staggerTime > 0.0f) {
            // Every bit of the mask must be set during a stagger, so the masked value is compared
            // with the whole mask and not just with zero.
            EXPECT_EQ(s->GetControlFlags() & 0x3C, 0x3C);
        }
        soldiers.clear();
    }
    // Half of an opposing velocity goes first; set replaces it.
    EntitySoldier* s = Spawn(Vector3(0, 5, 0));
    s->SetState(SoldierState::Thrown);
    s->SetVelocity(Vector3(10, 0, 0));
    s->ApplyImpulse(Vector3(-1, 0, 0), 1.0f, false);
    // The push along -x first halves the opposing 10 to 5 and then takes off its own 1, leaving 4.
    EXPECT_NEAR(s->GetVelocity().x, 4.0f, 1e-5f);
    // With the last argument true the old velocity is dropped, including the 4 along x.
    s->ApplyImpulse(Vector3(0, 0, 1), 2.0f, true);
    EXPECT_EQ(s->GetVelocity(), Vector3(0, 0, 2));
    // Hits and blasts reach the soldier through the object's operation.
    s->SetState(SoldierState::Jump);
    // The call goes through the base class, so it reaches the soldier's version only by virtual
    // dispatch.
    GameObject& object = *s;
    object.ApplyImpulse(Vector3(1, 0, 0), 6.0f, true);
    EXPECT_EQ(s->GetVelocity(), Vector3(6, 0, 0));
    EXPECT_EQ(s->GetState(), SoldierState::Thrown);
}

// Cloaks for the soldier's first weapon slot.
using CloakClass = WeaponMaker<WeaponInvisibility, WeaponInvisibilityClass>;

// Two separate results of a touch are counted: the report to the controller comes with either
// touch of the unit, the cloak's loss only while the soldier is invisible.
TEST_F(ResponseTest, TouchingAUnitReportsItToTheAIAndEndsACloak) {
    // The cloak class exists before trooper names it, and trooper names it before the soldier is
    // spawned, since the spawned soldier is expected to carry the weapon already.
    CloakClass cloak(HashName("cloak"));
    trooper->SetProperty(0x2ce1a1d1u, "cloak");
    EntitySoldier* s = Spawn(Vector3(0, 5, 0));
    s->CreateController();
    auto* ai = UnitController::Cast(s->GetController());
    ASSERT_NE(ai, nullptr);
    auto* worn = static_cast<WeaponInvisibility*>(s->GetWeapon(0));
    // The cast above is unchecked, so the type is confirmed here before the pointer is used as a
    // cloak.
    ASSERT_TRUE(worn != nullptr && worn->IsKindOf(WeaponInvisibility::kTypeId));
    Block other(cls.get(), COLLISION_CLASS_UNIT, Vector3(1, 5, 0), Vector3(0.5f, 1, 0.5f));
    CollisionContact contact = Contact(Vector3(-1, 0, 0), 0.1f, Upper());
    s->OnCollision(contact, &other, nullptr);
    EXPECT_EQ(ai->GetLastReported(), &other);
    EXPECT_EQ(worn->GetLossCount(), 0u);   // not cloaked
    s->SetInvisibility(1.0f);
    // The same contact as before, so the invisibility is the only difference.
    s->OnCollision(contact, &other, nullptr);
    EXPECT_EQ(worn->GetLossCount(), 1u);
    ASSERT_TRUE(LoadFlatTerrain(0.0f));
    EntityTerrain terrain;
    CollisionContact ground = Contact(Vector3(0, 1, 0), 0.01f, Lower());
    s->OnCollision(ground, &terrain, nullptr);   // the ground gives nothing away
    EXPECT_EQ(worn->GetLossCount(), 1u);
    // Two touches of the unit make two reports; the ground contact adds none.
    EXPECT_EQ(ai->GetReportCount(), 2u);
}

// Water at `level` over the whole of a flat 128 m terrain.
TerrainChunkWriter::Water WetEverywhere(float level) {
    TerrainChunkWriter::Water water;
    // Eight cells of 32 span 256 units from -128, so the water reaches beyond the terrain on both
    // axes and its edge does not enter into the tests.
    water.cells = 8;
    water.cellSize = 32.0f;
    water.xOffset = -128.0f;
    water.zOffset = -128.0f;
    water.level = level;
    water.wetMap.assign(water.cells * water.cells / water.divisor, 0x11);
    return water;
}

// The eye height lies between the two levels: water at 3 covers the eyes and water at 1 does not.
// The lower level shows that standing in water does no harm by itself.
TEST_F(ResponseTest, ThirtyDrowningDamageThreeSecondsAfterTheEyesGoUnderThenEverySecond) {
    TerrainChunkWriter::Water water = WetEverywhere(0.0f);
    struct Case {
        float level;
        bool drowns;
    };
    for (const Case& c : {Case{3.0f, true}, Case{1.0f, false}}) {
        water.level = c.level;
        // The water is part of the loaded terrain, so each level needs a load of its own, after
        // the level has been set.
        ASSERT_TRUE(LoadTerrainFromHeights(64, 2.0f, [](float, float) { return 0.0f; }, {}, &water));
        EntitySoldier* s = Spawn(Vector3(0, 0, 0));
        // These two checks guard the choice of levels: if the eye height moved out of the range,
        // the cases would no longer tell drowning from wading.
        ASSERT_LT(s->GetEyePoint().y, 3.0f);
        ASSERT_GT(s->GetEyePoint().y, 1.0f);
        int frame = 0;
        // The argument is a total, not a number of further frames: after runTo(89), runTo(92) runs
        // three more.
        auto runTo = [&](int last) {
            for (; frame < last; ++frame) s->UpdateWater(kDt);
        };
        // At 30 frames a second, 89 frames end just before 3 s and 92 just after. The margin of a
        // frame or two keeps rounding in the summed time from deciding the result; 119 and 122 do
        // the same around 4 s.
        runTo(89);
        EXPECT_FLOAT_EQ(s->GetHealth(), 300.0f) << c.level;
        runTo(92);
        EXPECT_FLOAT_EQ(s->GetHealth(), c.drowns ? 270.0f : 300.0f) << c.level;
        runTo(119);
        EXPECT_FLOAT_EQ(s->GetHealth(), c.drowns ? 270.0f : 300.0f) << c.level;
        runTo(122);
        EXPECT_FLOAT_EQ(s->GetHealth(), c.drowns ? 240.0f : 300.0f) << c.level;
        // The soldier goes before the terrain that its water checks read.
        soldiers.clear();
        UnloadTerrainData();
    }
}

// UpdateWater is called alone and does not move the soldier, so it stays at one point and the
// velocity only acts as an input.
TEST_F(ResponseTest, WadingRipplesTheWaterAndAFastFallSplashesAtMostOncePerSecond) {
    const TerrainChunkWriter::Water water = WetEverywhere(1.0f);
    ASSERT_TRUE(LoadTerrainFromHeights(64, 2.0f, [](float, float) { return 0.0f; }, {}, &water));
    EntitySoldier* s = Spawn(Vector3(4, 0, 5));
    ResetWaterSplashRequests();
    WaterEffect::ResetRequests();
    // |v|^2 = 100: a ripple interval of 1/34 s, shorter than a frame.
    s->SetVelocity(Vector3(0, -6, 8));
    // With the interval shorter than a frame, there is one ripple per frame and not more, hence
    // 30.
    for (int i = 0; i < 30; ++i) s->UpdateWater(kDt);
    const WaterSplashRequests& ripples = GetWaterSplashRequests();
    EXPECT_EQ(ripples.count, 30u);
    EXPECT_EQ(ripples.lastPosition, Vector3(4, 0, 5));
    EXPECT_FLOAT_EQ(ripples.lastDuration, 2.0f);
    EXPECT_FLOAT_EQ(ripples.lastSize, 0.25f);
    // The splash count was not reset after the first 30 frames, so these 60 bring it to 90 frames,
    // or 3 s. At one splash a second that is two or three, depending on where the first one falls.
    for (int i = 0; i < 60; ++i) s->UpdateWater(kDt);
    const WaterEffect::Requests& splashes = WaterEffect::GetRequests();
    EXPECT_GE(splashes.count, 2u);   // 3 s of falling
    EXPECT_LE(splashes.count, 3u);
    EXPECT_EQ(splashes.lastClass, s->GetSoldierClass()->SplashEffect);
    EXPECT_EQ(splashes.lastPosition, Vector3(4, 0, 5));
    WaterEffect::ResetRequests();
    // The forward speed stays at 8 and only the fall drops from 6 to 4, so it is the falling speed
    // that decides on a splash.
    s->SetVelocity(Vector3(0, -4, 8));   // too slow to splash
    for (int i = 0; i < 60; ++i) s->UpdateWater(kDt);
    EXPECT_EQ(WaterEffect::GetRequests().count, 0u);
    // The surface is at 1 and the soldier now at 2. It keeps its velocity, so height alone stops
    // the ripples.
    s->SetPosition(Vector3(4, 2, 5));   // above the surface: no ripples
    ResetWaterSplashRequests();
    for (int i = 0; i < 30; ++i) s->UpdateWater(kDt);
    EXPECT_EQ(GetWaterSplashRequests().count, 0u);
}


// This test changes network and presentation state held outside the soldier, so the order of the
// setters matters and the state is put back at the end.
TEST_F(ResponseTest, SmoothingMovesTheSceneSphereAndAPresentingHostStoresRenderSamples) {
    EntitySoldier* s = Spawn(Vector3(2, 5, 3));
    const bool wasHost = GetAmHost();
    ResetInterpolationSlots();
    // Smoothing that corrects nothing leaves the scene sphere where it is.
    s->RedSceneObject::SetCenter(Vector3(9, 9, 9));
    const int calls = GetNetSmoothCallCount();
    s->PostCollisionStep(kDt);
    EXPECT_EQ(GetNetSmoothCallCount(), calls + 1);
    EXPECT_EQ(s->GetBoundingSphere().center, Vector3(9, 9, 9));
    // A client shows the soldier at its interpolated matrix: a correction puts
    // the sphere there, offset as the collision centre is from the position.
    SetNetGamePending(true);
    SetNetGameActive(true);
    SetNetClientViewActive(true);
    NetLeaveTickPhase();   // drawing, between the ticks
    s->SetInterpolationSlot(3);
    Matrix4 shown = s->GetMatrix();
    shown.Row(3) = Vector3(10, 5, 3);
    // The shown matrix is 8 units along x from the real one, which gives the smoothing something
    // to correct.
    StoreInterpolatedMatrix(3, &shown);
    s->PostCollisionStep(kDt);
    // The client view is left before the host cases, which set up their own network state.
    SetNetClientViewActive(false);
    NetEnterTickPhase();
    const Vector3 offset = s->GetBoundCenter() - s->GetPosition();
    EXPECT_NEAR(Length(s->GetBoundingSphere().center - (Vector3(10, 5, 3) + offset)), 0.0f, 1e-5f);
    // The offset is the centre's height above the position. Were it near zero, the check above
    // would also pass for code that ignored it.
    ASSERT_GT(Length(offset), 0.5f);
    // Render samples: only where a presented world reads them, into the
    // client-object slot that names this soldier.
    struct Case {
        const char* name;
        bool network, frameLock, singleWorld, suppressed, entered, stores;
    };
    const Case cases[] = {
        {"host with a client world", true, false, false, false, true, true},
        {"offline", false, false, false, false, true, false},
        {"interpolation off", true, true, false, false, true, false},
        {"single world", true, false, true, false, true, false},
        {"presentation suppressed", true, false, false, true, true, false},
        {"slot not this soldier's", true, false, false, false, false, false},
    };
    const Vector3 aim(0, 0.6f, 0.8f);
    s->GetAimer(0)->SetAimPoints(Vector3(0, 0, 0), aim);
    for (const Case& c : cases) {
        // Slots are emptied for each case, as a sample left by the first one would look like a
        // store in the others.
        ResetInterpolationSlots();
        ResetClientObjectIndices();
        // The object slot is entered under a running network game in every case. The case's own
        // flags come afterwards, so that the offline row, for one, still has a slot that names the
        // soldier.
        SetNetGameActive(true);
        NetSetAmHost(true);
        SetSingleWorldNet(false);
        s->SetInterpolationSlot(7);
        SetNetDestinationPlayer(c.entered ? 0 : 1);   // only slot 0's update enters it
        SetClientObjectIndex(7, s);
        // The destination was set only for entering the slot and is taken back before the steps
        // run.
        SetNetDestinationPlayer(-1);
        SetNetGamePending(c.network);
        SetNetGameActive(c.network);
        SetNetFrameLock(c.frameLock);
        SetSingleWorldNet(c.singleWorld);
        SetPresentationSuppressed(c.suppressed);
        s->PostCollisionStep(kDt);
        s->PostCollisionStep(kDt);   // two samples: the vector blends
        // Both start at the values expected when nothing is stored, so a read that writes nothing
        // gives the same answer as an empty slot.
        Matrix4 sample = Matrix4::Identity();
        Vector3 vector(0, 0, 0);
        GetInterpolatedMatrix(7, &sample);
        GetInterpolatedVector(7, &vector);
        EXPECT_EQ(sample.Row(3), c.stores ? s->GetPosition() : Vector3(0, 0, 0)) << c.name;
        EXPECT_NEAR(Length(vector - (c.stores ? aim : Vector3(0, 0, 0))), 0.0f, 1e-5f) << c.name;
    }
    // The settings are put back for the tests that follow. The host role returns to the value
    // saved at the start, and single world goes back to true.
    SetNetGamePending(false);
    SetNetGameActive(false);
    NetSetAmHost(wasHost);
    SetSingleWorldNet(true);
    SetNetFrameLock(false);
    SetPresentationSuppressed(false);
    ResetClientObjectIndices();
    ResetInterpolationSlots();
}

}  // namespace
