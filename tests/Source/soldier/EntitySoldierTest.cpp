// The soldier entity: creation from its class (registration, placement,
// bodies, weapons), the pool, movement states, the melee combo start,
// initialisation with controllers and the hero voice, and destruction.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Graphics/scene/pvs/Manager.h"
#include "Graphics/scene/SceneLevelServices.h"
#include "Graphics/scene/animation/RedAnimation.h"
#include "SoldierPools.h"
#include "support/CapturedLog.h"
#include "Source/gamesound/GameSoundTestSupport.h"
#include "Source/gamesound/MusicTestSupport.h"
#include "Source/ai/UnitController.h"
#include "Source/collision/CollisionManager.h"
#include "Source/control/Controller.h"
#include "Source/control/PlayerController.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/effects/OvEffectObject.h"
#include "base/ThreadScheduler.h"
#include "Source/gamesound/FoleyFXSoldier.h"
#include "Source/gamesound/GameSoundLevelServices.h"
#include "Source/gamesound/SoundRef.h"
#include "Source/hud/HudMapServices.h"
#include "Source/net/BitStream.h"
#include "Source/net/NetCollisionServices.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetGameUpdate.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetPoseHistory.h"
#include "Source/net/SoldierNetPrecision.h"
#include "Source/control/CameraManager.h"
#include "Source/net/NetObjectList.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetTransport.h"
#include "Source/objects/Character.h"
#include "Source/objects/PlayerView.h"
#include "Source/posts/EntityItem.h"
#include "Source/posts/EntityItemClass.h"
#include "Source/objects/TimedChannels.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "Source/soldier/FirstPersonModels.h"
#include "Source/soldier/SkarrowData.h"
#include "Source/soldier/SoldierAnimationServices.h"
#include "Source/soldier/SoldierAnimator.h"
#include "Source/soldier/SoldierLevelServices.h"
#include "tests/Source/soldier/SoldierAnimationFixture.h"
#include "Source/soldier/TentacleSimulator.h"
#include "Source/weapons/AmmoCounter.h"
#include "Source/posts/GiveHealth.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponClasses.h"
#include "Source/weapons/WeaponDetonator.h"
#include "Source/weapons/WeaponKindClasses.h"
#include "SoldierPools.h"
#include "base/MemoryPool.h"
#include "base/NameHash.h"
#include "support/AnimationBankFixture.h"
#include "support/CollisionTestWorld.h"
#include "support/ObjectWorldTest.h"

namespace {

// An object moving at a fixed velocity, for riding soldiers.
class Platform : public GameObject {
public:
    // Only the class comes from outside; the description, index and last pointer are fixed
    // defaults. A platform can therefore live on a test's stack, and ending its scope is how a
    // test makes a soldier's reference to it go stale.
    explicit Platform(GameObjectClass* cls) : GameObject(cls, EntityDesc(), 0, nullptr) {}
    const Vector3& GetVelocity() const override { return velocity; }
    float GetDamageMultiplier(int32_t) override { return 1.0f; }
    // Differs from a default Vector3, so a soldier that took over this velocity cannot be confused
    // with one that kept its own zero velocity.
    Vector3 velocity{3, 0, 1};
};

// Compares each component on its own against an absolute tolerance, so the distance between the
// two points may be slightly larger than the tolerance. The checks are non-fatal and all three
// components are reported in one run.
void ExpectNear(const Vector3& got, const Vector3& want, float tolerance) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

// Owns a small class tree (trooper derived from root), the weapon classes and each soldier that
// Spawn makes. Trooper is left unfinished on purpose: a test first sets the properties it needs,
// then calls Finish, then spawns. Soldiers borrow collision bodies from their class, so classes
// must outlive them, and a test that makes a class of its own as a local has to clear the soldiers
// before that local ends.
class SoldierTest : public ObjectWorldTest {
protected:
    void SetUp() override {
        ObjectWorldTest::SetUp();
        soldier_test::ForgetSoldierPools();   // the level heaps were laid anew
        // The world spans 1024 units in x and z around the origin, where most soldiers are
        // spawned. A failure here is fatal, so googletest skips the test body but still runs
        // TearDown, which copes because resetting an empty pointer does nothing.
        ASSERT_TRUE(CreateCollisionManager(Vector3(-512, 0, -512), Vector3(512, 0, 512)));
        root = std::make_unique<EntitySoldierClass>(HashName("soldier"));
        // CreateDerivedClass returns a base pointer; the cast is unchecked and holds because a
        // soldier class derives its own kind. The unique_ptr takes ownership from here on.
        trooper.reset(static_cast<EntitySoldierClass*>(root->CreateDerivedClass(HashName("trooper"))));
    }
    void TearDown() override {
        // The order runs from users to what they use: soldiers first, since they point at class
        // bodies and weapons, then the derived class before its root, then the weapon classes. The
        // collision manager goes after the objects registered with it, and the pools are released
        // once no soldier occupies them.
        soldiers.clear();
        trooper.reset();
        root.reset();
        weapons.clear();
        DestroyCollisionManager();
        soldier_test::ReleaseSoldierPools();
        ObjectWorldTest::TearDown();
    }
    // Creates a soldier through its class, as the game does, instead of calling the constructor. A
    // player of -1 makes a bot, 0 or more gives the soldier that player's index. The fixture keeps
    // ownership and the caller gets a borrowed pointer that dies when the soldiers list is cleared
    // or popped.
    EntitySoldier* Spawn(EntitySoldierClass* cls, const Matrix4& placement = Matrix4::Identity(), int32_t player = -1) {
        EntityDesc desc;
        desc.placement = placement;
        desc.characterIndex = player;
        auto* s = static_cast<EntitySoldier*>(cls->CreateObject(desc));
        // A full pool gives null, which is handed back but not stored. The list thus holds real
        // soldiers in spawn order, which the tests that pop the last or erase the first one rely
        // on.
        if (s != nullptr) soldiers.emplace_back(s);
        return s;
    }
    // The class is found by the hash of its name, so the text given here must match the text later
    // set as a slot's weapon property. Every class made here is a cannon, whatever it is called:
    // "grenade" and "pistol" are just labels.
    void AddWeaponClass(const char* name) { weapons.push_back(std::make_unique<WeaponCannonClass>(HashName(name))); }

    // Members are destroyed in reverse order of declaration, so with the soldiers declared last
    // they would still go before the weapon classes and soldier classes if TearDown had not
    // emptied them.
    std::unique_ptr<EntitySoldierClass> root, trooper;
    std::vector<std::unique_ptr<WeaponClass>> weapons;
    std::vector<std::unique_ptr<EntitySoldier>> soldiers;
};

TEST_F(SoldierTest, ASoldierIsAUnitWithItsHeadAndTheClassBodies) {
    trooper->Finish();
    // Taken before the spawn and compared as a difference, so targets that already exist do not
    // matter.
    const uint32_t targets = GetMapTargetCount();
    EntitySoldier* s = Spawn(trooper.get());
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->IsRegistered());
    EXPECT_EQ(s->GetCollisionClass(), COLLISION_CLASS_UNIT);
    EXPECT_EQ(GetMapTargetCount(), targets + 1);
    const CollisionModel& m = s->GetOwnCollisionModel();
    EXPECT_EQ(m.GetBodyCount(), 6);   // head, torso and the stand model's bodies from the third on
    EXPECT_EQ(m.GetBody(0)->GetNameHash(), HashName("coll_head"));
    EXPECT_FLOAT_EQ(m.GetBody(0)->GetPrimitive()->GetRadius(), 0.17f);
    EXPECT_EQ(m.GetBodyLocalMatrixRef(0).Row(3), Vector3(0, 1.65f, 0.16f));
    // Pointers are compared, not contents: the soldier's third body is the very object held by the
    // class's stand posture. Destroying a soldier must therefore leave it alone, which the body
    // count after the clear confirms.
    EXPECT_EQ(m.GetBody(2), trooper->PostureCollision[0].GetBody(2));
    EXPECT_EQ(m.GetKindMask(COLLISION_CLASS_TERRAIN), trooper->PostureCollision[0].GetKindMask(COLLISION_CLASS_TERRAIN));
    EXPECT_EQ(s->GetState(), SoldierState::Stand);
    EXPECT_EQ(s->GetPose(), nullptr);
    // Destroyed here rather than in TearDown so that the removal from the map targets can be seen
    // while the class is still alive.
    soldiers.clear();
    EXPECT_EQ(GetMapTargetCount(), targets);
    EXPECT_EQ(trooper->PostureCollision[0].GetBodyCount(), 6);   // the class's bodies outlive the soldier
}

TEST_F(SoldierTest, CreaturesCollideAsVehiclesAndPoseWithTheirRestTable) {
    // This one property is the whole difference from the plain soldier above, so it alone accounts
    // for the vehicle collision class, the SkarrowData and a pose that is not null. It has to be
    // set before Finish.
    trooper->SetProperty(0xc372b928u, "1");
    trooper->Finish();
    EntitySoldier* s = Spawn(trooper.get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetCollisionClass(), COLLISION_CLASS_VEHICLE);
    ASSERT_NE(s->GetSkarrowData(), nullptr);
    EXPECT_EQ(s->GetPose(), &s->GetSkarrowData()->restTable);
    // One bone is enough, since the addresses of the tables are compared and not their contents.
    // GetPose answers the rest table until the first SetPose and the pose table from then on.
    BoneMatrixTable drawn;
    const Matrix4 identity = Matrix4::Identity();
    drawn.SetBone(7, identity);
    s->GetSkarrowData()->SetPose(drawn);
    EXPECT_EQ(s->GetPose(), &s->GetSkarrowData()->poseTable);
}

TEST_F(SoldierTest, SoldiersStandUprightFacingThePlacement) {
    trooper->Finish();
    // The pitches are 30 and 90 degrees. The second turns the forward row straight down, which
    // leaves nothing to flatten and needs the fallback to another row.
    for (float pitch : {0.5235988f, 1.5707964f}) {
        Matrix4 yaw, tilt;
        D3DXMatrixRotationY(&yaw, 0.7f);
        D3DXMatrixRotationX(&tilt, pitch);
        // With row vectors the left factor acts first: the body is pitched about its own x axis
        // and then turned to its heading. The other order would tilt it about the world's x axis
        // and change the heading expected below.
        Matrix4 placement = tilt * yaw;
        placement.Row(3) = Vector3(4, 2, -3);
        EntitySoldier* s = Spawn(trooper.get(), placement);
        const Matrix4& m = s->GetMatrix();
        EXPECT_NEAR(m.m[1][1], 1.0f, 1e-5f) << pitch;
        EXPECT_EQ(m.Row(3), Vector3(4, 2, -3));
        // At 30 degrees the forward row is about (0.56, -0.5, 0.66); dropped to the ground and
        // normalised it gives (0.64, 0, 0.76), the sine and cosine of 0.7. At 90 degrees it is (0,
        // -1, 0), with no horizontal part, while the up row has become (0.64, 0, 0.76). Both
        // placements must thus yield the same heading.
        Vector3 flat = pitch < 1.5f ? placement.Row(2) : placement.Row(1);   // a vertical forward row: its up row
        flat.y = 0;
        D3DXVec3Normalize(&flat, &flat);
        EXPECT_NEAR(m.m[2][0], flat.x, 1e-4f) << pitch;
        EXPECT_NEAR(m.m[2][2], flat.z, 1e-4f) << pitch;
    }
}

TEST_F(SoldierTest, AmmunitionAndEnergySuppliesStartClassEffectsOneAndTwoOnce) {
    AddWeaponClass("rifle");
    trooper->SetProperty(0x2ce1a1d1u, "rifle");   // slot 0
    trooper->SetProperty(0x9e84bc86u, "4");
    trooper->Finish();
    // Written straight into the class after Finish and before the spawn. The index here is the
    // index later passed to ClassEffect: 1 for ammunition, 2 for energy.
    trooper->AttachedEffectNames[1] = HashName("tst_ammo_glow");
    trooper->AttachedEffectNames[2] = HashName("tst_energy_glow");
    // These effect classes are locals and end before the fixture destroys the soldier. The effects
    // made from them are therefore stopped at the end of the body, while their classes still
    // exist.
    OvEffectClass ammoEffect(HashName("tst_ammo_glow"));
    OvEffectClass energyEffect(HashName("tst_energy_glow"));
    EntitySoldier* s = Spawn(trooper.get());
    AmmoCounter* ammo = s->GetWeapon(0)->GetAmmoCounter();
    ASSERT_NE(ammo, nullptr);
    // Emptied so there is room to take ammunition. Both later gifts must be accepted, and a full
    // counter could leave nothing to give.
    ammo->SetStock(0.0f);
    EXPECT_FALSE(GiveAmmo(s, true, 0.0f));   // nothing given: no effect
    EXPECT_EQ(s->ClassEffect(1).Get(), nullptr);
    ASSERT_TRUE(GiveAmmo(s, true, 1.0f));
    OvEffectObject* shown = s->ClassEffect(1).Get();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetAttachedObject(), static_cast<Entity*>(s));
    // Counted between the two gifts: an unchanged number, together with the same pointer, shows
    // the second gift neither replaced the effect nor started one beside it.
    const int live = OvEffectObject::GetLiveCount();
    ASSERT_TRUE(GiveAmmo(s, true, 1.0f));
    EXPECT_EQ(s->ClassEffect(1).Get(), shown);   // kept, not made again
    EXPECT_EQ(OvEffectObject::GetLiveCount(), live);
    EXPECT_EQ(s->ClassEffect(2).Get(), nullptr);
    ASSERT_NE(s->GetEnergyBar(), nullptr);
    // The second call runs only if the first returned false. One accepted change is enough to
    // start the energy effect, whichever direction the bar has room for.
    ASSERT_TRUE(GiveEnergy(s, -1.0f) || GiveEnergy(s, 1.0f));
    ASSERT_NE(s->ClassEffect(2).Get(), nullptr);
    EXPECT_EQ(s->ClassEffect(2).Get()->GetAttachedObject(), static_cast<Entity*>(s));
    s->StopAllEffects();
}

TEST_F(SoldierTest, WeaponsFollowTheSlotsChannelsAndAmmunition) {
    AddWeaponClass("rifle");
    AddWeaponClass("grenade");
    AddWeaponClass("pistol");
    trooper->SetProperty(0x2ce1a1d1u, "rifle");      // slot 0
    trooper->SetProperty(0x9e84bc86u, "120");
    trooper->SetProperty(0x4adc9acdu, "grenade");    // slot 1, secondary, unlimited
    trooper->SetProperty(0x2bfc41eeu, "1");
    trooper->SetProperty(0x9d84baf3u, "0");
    trooper->SetProperty(0x2ae19eabu, "pistol");     // slot 2 shares slot 0's counter and heat
    // A share value counts from one: "1" names slot 0 here, and the "2" given to the gap class
    // below names slot 1. The ammunition and the heat are shared through separate properties, so a
    // slot can share them with different slots.
    trooper->SetProperty(0xea86843bu, "1");
    trooper->SetProperty(0xf7d1e42fu, "1");
    trooper->Finish();
    EntitySoldier* s = Spawn(trooper.get());
    ASSERT_NE(s->GetWeapon(0), nullptr);
    EXPECT_EQ(s->GetWeapon(0)->GetDesc().clipCount, 120);
    EXPECT_EQ(s->GetWeapon(1)->GetDesc().clipCount, WeaponDesc::kUnlimited);
    EXPECT_TRUE(s->GetWeapon(1)->GetAmmoCounter()->IsUnlimited());
    ASSERT_NE(s->GetWeapon(0)->GetAmmoCounter(), nullptr);
    EXPECT_EQ(s->GetWeapon(2)->GetAmmoCounter(), s->GetWeapon(0)->GetAmmoCounter());
    EXPECT_EQ(s->GetWeapon(2)->GetHeatBar(), s->GetWeapon(0)->GetHeatBar());
    // Slots 0 and 2 hold one reference each. Slot 1 has a counter of its own and adds nothing.
    EXPECT_EQ(s->GetWeapon(0)->GetAmmoCounter()->GetRefCount(), 2);
    // The weapon knows its owner as a Controllable, so the soldier is converted to that base
    // before the addresses are compared; with several bases the two pointers need not have the
    // same value.
    EXPECT_EQ(s->GetWeapon(0)->GetDesc().owner, static_cast<Controllable*>(s));
    EXPECT_EQ(s->GetChannelWeapon(0), 0);
    EXPECT_EQ(s->GetChannelWeapon(1), 1);
    EXPECT_EQ(s->GetCurrentWeaponSlot(), 0);
    EXPECT_EQ(s->GetAimer(0)->GetWeapon(), s->GetWeapon(0));

    // A share naming a slot without a weapon: the slot's weapon has its own
    // counter and heat, and a debug line names the slots.
    std::unique_ptr<EntitySoldierClass> gap(static_cast<EntitySoldierClass*>(root->CreateDerivedClass(HashName("tst_gap"))));
    gap->SetNameText("tst_gap");
    gap->SetProperty(0x2ae19eabu, "pistol");       // slot 2; slots 0 and 1 stay empty
    gap->SetProperty(0xea86843bu, "1");            // shares slot 0's counter
    gap->SetProperty(0xf7d1e42fu, "2");            // and slot 1's heat
    gap->Finish();
    {
        // Capturing starts after Finish and before the spawn, so the messages found in it come
        // from making the soldier's weapons, not from finishing the class.
        CapturedLog log;
        EntitySoldier* g = Spawn(gap.get());
        ASSERT_NE(g->GetWeapon(2), nullptr);
        ASSERT_NE(g->GetWeapon(2)->GetAmmoCounter(), nullptr);
        // One reference means the counter was made for this weapon. A share that leads to an empty
        // slot costs the weapon nothing but the sharing.
        EXPECT_EQ(g->GetWeapon(2)->GetAmmoCounter()->GetRefCount(), 1);
        EXPECT_TRUE(log.Contains("soldier class tst_gap: weapon slot 2 shares the ammunition of slot 0, which holds no weapon"));
        EXPECT_TRUE(log.Contains("soldier class tst_gap: weapon slot 2 shares the heat of slot 1, which holds no weapon"));
    }

    // Without weapons: no channel has one, and no weapon answers queries.
    std::unique_ptr<EntitySoldierClass> bare(static_cast<EntitySoldierClass*>(root->CreateDerivedClass(HashName("bare"))));
    bare->Finish();
    EntitySoldier* b = Spawn(bare.get());
    // -1 stands for no slot, both for a channel and for the current weapon. It must be checked
    // before it is used as a slot index.
    EXPECT_EQ(b->GetChannelWeapon(0), -1);
    EXPECT_EQ(b->GetChannelWeapon(1), -1);
    EXPECT_EQ(b->GetCurrentWeaponSlot(), -1);
    EXPECT_FALSE(b->WeaponQuery(nullptr, Vector3(0, 0, 0), Vector3(0, 0, 1)));
    // The gap and bare classes are locals that end with this body, before TearDown runs. Their
    // soldiers have to be gone by then.
    soldiers.clear();
}

TEST_F(SoldierTest, AFullPoolYieldsNullAndGivesItsMemoryBack) {
    trooper->Finish();
    MemoryPool* pool = MemoryPool::Find("EntitySoldier");
    ASSERT_NE(pool, nullptr);
    // The layout is about to be replaced, which is possible only while no soldier occupies the
    // pool. The check is fatal so that a leftover soldier does not have its memory pulled away.
    ASSERT_EQ(pool->GetInUse(), 0u);
    pool->Release();
    const uint32_t growth = pool->GetGrowth();
    // Two elements and a growth of 0: once both are taken the pool cannot extend, so the third
    // creation has to fail instead of quietly allocating more. The usual growth was saved above
    // because this call overwrites it.
    pool->SetLayout(2, pool->GetElementSize(), 0);
    EXPECT_NE(Spawn(trooper.get()), nullptr);
    EXPECT_NE(Spawn(trooper.get()), nullptr);
    EXPECT_EQ(Spawn(trooper.get()), nullptr);
    // Still 2 after three attempts: the failed creation occupies no element.
    EXPECT_EQ(EntitySoldier::GetPoolInUse(), 2u);
    soldiers.clear();
    EXPECT_EQ(EntitySoldier::GetPoolInUse(), 0u);
    pool->Release();
    // The pool outlives this test, so it gets its growth back. With a count of 0 it starts empty
    // and grows on demand for the next soldiers.
    pool->SetLayout(0, pool->GetElementSize(), growth);
}

TEST_F(SoldierTest, SetStateRules) {
    trooper->Finish();
    EntitySoldier* s = Spawn(trooper.get());
    // Moves the clock off zero, so a refused change, which leaves the time at 1, can be told from
    // an accepted one, which sets it to 0.
    s->AdvanceStateTime(1.0f);
    EXPECT_FALSE(s->SetState(SoldierState::Stand));   // the current state: refused, the time runs on
    EXPECT_FLOAT_EQ(s->GetStateTime(), 1.0f);
    struct {
        SoldierState state;
        int32_t posture;
    } postures[] = {{SoldierState::Crouch, 1}, {SoldierState::Sprint, 0}, {SoldierState::Prone, 2},
                    {SoldierState::Roll, 1},   {SoldierState::Jump, 0},   {SoldierState::GetUp, 1},
                    {SoldierState::AirTumble, 1}, {SoldierState::Seated, 0}, {SoldierState::Thrown, 0}};
    for (const auto& p : postures) {
        EXPECT_TRUE(s->SetState(p.state));
        EXPECT_EQ(s->GetPosture(), p.posture) << static_cast<int>(p.state);
        EXPECT_FLOAT_EQ(s->GetStateTime(), 0.0f);
    }
    EXPECT_EQ(s->GetPreviousState(), SoldierState::Seated);
    EXPECT_EQ(s->GetControlFlags() & 0x80, 0);   // a bot has no first-person view to restore
    // The soldier is in Thrown at this point and being killed does not change that state, so the
    // following step to Stand is a real change and is accepted. Death is entered by its own
    // SetState call.
    s->Kill(nullptr, false);
    EXPECT_TRUE(s->SetState(SoldierState::Stand));     // thrown to stand while not alive works
    EXPECT_TRUE(s->SetState(SoldierState::Dead));
    // A dead soldier uses the same posture as a prone one.
    EXPECT_EQ(s->GetPosture(), 2);
    EXPECT_FALSE(s->SetState(SoldierState::Stand));    // never out of death
    EXPECT_EQ(s->GetState(), SoldierState::Dead);
}

// The controller's accuracy takes the crouched-or-prone factor by the
// soldier's posture (1 or 2); the speed scale the aim model multiplies by is
// the soldier's posture factor by state.
TEST_F(SoldierTest, PostureFactorAndAccuracyFollowTheState) {
    trooper->Finish();
    EntitySoldier* s = Spawn(trooper.get());
    ASSERT_NE(s, nullptr);
    Controller controller(s);
    // The first factor applies to postures 1 and 2, the second to the upright posture 0. They
    // differ so that the chosen one shows in the result.
    controller.SetPostureAccuracy(0.5f, 1.0f);
    struct {
        SoldierState state;
        float factor, accuracy;
    } const cases[] = {{SoldierState::Stand, 1.0f, 1.0f}, {SoldierState::Crouch, 1.5f, 0.5f},
                       {SoldierState::Prone, 2.0f, 0.5f}, {SoldierState::Sprint, 2.0f, 1.0f},
                       {SoldierState::Jump, 2.0f, 1.0f},  {SoldierState::Roll, 3.0f, 0.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        // A new soldier already stands, and SetState returns false for the current state, so the
        // first case must not ask for it.
        if (s->GetState() != c.state) {
            ASSERT_TRUE(s->SetState(c.state));
        }
        EXPECT_FLOAT_EQ(s->GetPostureFactor(), c.factor);
        controller.UpdateAccuracy();
        EXPECT_FLOAT_EQ(controller.GetAccuracy(), c.accuracy);
    }
}

TEST_F(SoldierTest, StatesChangedWhileOnAMovingObject) {
    trooper->Finish();
    Platform ride(cls.get());
    // Jump takes over the platform's velocity (3, 0, 1) and lets go of it, Fall lets go without
    // taking any, and Crouch keeps standing on it with its own velocity still zero.
    struct {
        SoldierState state;
        bool inherits;
        bool keeps;
    } cases[] = {{SoldierState::Jump, true, false},
                 {SoldierState::Fall, false, false},
                 {SoldierState::Crouch, false, true}};
    for (const auto& c : cases) {
        EntitySoldier* s = Spawn(trooper.get());
        s->SetStandingOn(&ride);
        EXPECT_TRUE(s->SetState(c.state));
        EXPECT_EQ(s->GetVelocity(), c.inherits ? ride.velocity : Vector3()) << static_cast<int>(c.state);
        EXPECT_EQ(s->GetStandingOn() != nullptr, c.keeps) << static_cast<int>(c.state);
    }
    // A stale reference is dropped.
    EntitySoldier* s = Spawn(trooper.get());
    {
        Platform gone(cls.get());
        s->SetStandingOn(&gone);
    }
    EXPECT_TRUE(s->SetState(SoldierState::Jump));
    EXPECT_EQ(s->GetVelocity(), Vector3());
    EXPECT_EQ(s->GetStandingOn(), nullptr);
}

TEST_F(SoldierTest, StandingUpLocksTheInputsByTheStateLeftAndLevelsTheBody) {
    trooper->Finish();
    // Standing up gives one of three results: lock 0x08 for 0.3 s, lock 0x1C for 0.5 s, or
    // neither. Time alone does not decide: after the same 2 s Fall gets the long lock and JetJump
    // the short one, and AirTumble and Combo get the long one after just 0.1 s.
    struct {
        SoldierState from;
        float time;
        uint8_t lock;
        float staggered;
    } cases[] = {{SoldierState::Jump, 0.5f, 0x08, 0.3f},  {SoldierState::Fall, 2.0f, 0x1C, 0.5f},
                 {SoldierState::JetJump, 2.0f, 0x08, 0.3f}, {SoldierState::AirTumble, 0.1f, 0x1C, 0.5f},
                 {SoldierState::Combo, 0.1f, 0x1C, 0.5f},  {SoldierState::Roll, 0.1f, 0x08, 0.3f},
                 {SoldierState::Crouch, 0.1f, 0x00, 0.0f}};
    for (const auto& c : cases) {
        EntitySoldier* s = Spawn(trooper.get());
        s->SetState(c.from);
        // Has to follow SetState, which sets the state time back to 0.
        s->AdvanceStateTime(c.time);
        ASSERT_TRUE(s->TryStand());
        // The mask covers bits 2 to 5. Comparing the masked value for equality also proves that
        // the bits outside the expected lock are clear, for example that 0x08 comes without 0x04
        // or 0x10.
        EXPECT_EQ(s->GetControlFlags() & 0x3C, c.lock) << static_cast<int>(c.from);
        EXPECT_FLOAT_EQ(s->GetStaggerTime(), c.staggered) << static_cast<int>(c.from);
    }
    // A body tilted while prone stands up level, facing its flattened forward.
    EntitySoldier* s = Spawn(trooper.get());
    s->SetState(SoldierState::Prone);
    Matrix4 tilted;
    // A turn about x alone leaves the heading on the z axis: the forward row (0, -0.39, 0.92)
    // flattens to (0, 0, 1). That is why both diagonal elements below must be 1, while the
    // position stays as it was.
    D3DXMatrixRotationX(&tilted, 0.4f);
    tilted.Row(3) = Vector3(1, 2, 3);
    s->SetMatrix(tilted);
    ASSERT_TRUE(s->TryStand());
    EXPECT_NEAR(s->GetMatrix().m[1][1], 1.0f, 1e-6f);
    EXPECT_NEAR(s->GetMatrix().m[2][2], 1.0f, 1e-6f);
    EXPECT_EQ(s->GetMatrix().Row(3), Vector3(1, 2, 3));
}

TEST_F(SoldierTest, GettingUpLocksTheInputsForItsAnimation) {
    trooper->Finish();
    // The stagger lasts as long as the clip, and a clip of n frames spans n - 1 steps at 30 per
    // second: 31 frames give 30 / 30 = 1 s, 16 give 15 / 30 = 0.5 s. A single frame has no length
    // and a clip that is not loaded counts as 0; in both cases the inputs are not locked.
    struct {
        SoldierState from;
        int32_t frames;   // of the getting-up animation in the class's bank; 0: not loaded
        float staggered;
    } cases[] = {{SoldierState::Prone, 31, 1.0f},  {SoldierState::Thrown, 16, 0.5f}, {SoldierState::Tumble, 16, 0.5f},
                 {SoldierState::GetUp, 16, 0.5f},  {SoldierState::GetUp, 1, 0.0f},   {SoldierState::Prone, 0, 0.0f}};
    for (const auto& c : cases) {
        // Clears the clips of the previous case, which would otherwise still be found and hide the
        // case without an animation.
        soldier_test::UnloadSoldierAnimations();
        // Getting up from prone has a clip of its own; the other three states share the one for
        // getting up from the front.
        const std::string name = c.from == SoldierState::Prone ? "prone_getup_stand" : "stand_getupfront";
        std::vector<AnimationChunkWriter::Animation> clips;
        if (c.frames > 0) clips.push_back(soldier_test::SoldierClip(("human_rifle_" + name).c_str(), static_cast<uint16_t>(c.frames)));
        ASSERT_TRUE(soldier_test::LoadSoldierSkeleton("human"));
        // At 90 frames this clip would give a stagger of 89 / 30, nearly 3 s. No case expects
        // that, so taking the clip from the wrong bank would show at once.
        ASSERT_TRUE(soldier_test::LoadSoldierClips("human_bazooka", {soldier_test::SoldierClip(("human_bazooka_" + name).c_str(), 90)}));   // another bank's
        ASSERT_TRUE(soldier_test::BuildSoldierTables(clips));
        EntitySoldier* s = Spawn(trooper.get());
        ASSERT_TRUE(s->SetState(c.from));
        ASSERT_TRUE(s->TryStand()) << static_cast<int>(c.from);
        // The lock and the stagger go together: with no time to wait out there is no lock either.
        EXPECT_EQ(s->GetControlFlags() & 0x3C, c.staggered > 0.0f ? 0x1C : 0) << static_cast<int>(c.from);
        EXPECT_FLOAT_EQ(s->GetStaggerTime(), c.staggered) << static_cast<int>(c.from) << " " << c.frames;
    }
    // Killed while thrown it stays thrown; landing, it passes through Stand to its death and the command fails.
    EntitySoldier* s = Spawn(trooper.get());
    ASSERT_TRUE(s->SetState(SoldierState::Thrown));
    s->Kill(nullptr, false);
    EXPECT_EQ(s->GetState(), SoldierState::Thrown);
    EXPECT_FALSE(s->TryStand());
    EXPECT_EQ(s->GetState(), SoldierState::Dead);
    // The previous state is the proof that Stand was really entered on the way, as the final state
    // alone would look the same after a direct step from Thrown to Dead.
    EXPECT_EQ(s->GetPreviousState(), SoldierState::Stand);
    EXPECT_FLOAT_EQ(s->GetStaggerTime(), 0.0f);
    // The animation tables are shared by all tests, so the last case's clips must not stay behind.
    soldier_test::UnloadSoldierAnimations();
}

TEST_F(SoldierTest, StandingUpFromCrouchOrProneNeedsHeadroom) {
    trooper->Finish();
    // The limit lies between the tried heights 1.85 and 1.95 m and matters when standing up from a
    // crouch. From prone a low ceiling turns the attempt into a crouch, which succeeds even with
    // the ceiling at 1 m. A jump ends in Stand without looking up at all.
    struct {
        const char* what;
        SoldierState from;
        float ceiling;   // bottom of a 0.5 m sphere over the soldier; 0: none
        bool isStatic;
        bool result;
        SoldierState after;
    } cases[] = {
        {"crouched, open sky", SoldierState::Crouch, 0.0f, true, true, SoldierState::Stand},
        {"crouched, ceiling 0.25 m over the head", SoldierState::Crouch, 1.85f, true, false, SoldierState::Crouch},
        {"crouched, ceiling above 1.9 m", SoldierState::Crouch, 1.95f, true, true, SoldierState::Stand},
        {"crouched, a unit overhead does not block", SoldierState::Crouch, 1.85f, false, true, SoldierState::Stand},
        {"prone, low ceiling: crouches instead", SoldierState::Prone, 1.0f, true, true, SoldierState::Crouch},
        {"jumping, low ceiling: no test", SoldierState::Jump, 1.0f, true, true, SoldierState::Stand},
    };
    const auto ball = collision_test::SphereModel(0.5f);
    for (const auto& c : cases) {
        std::unique_ptr<collision_test::Placed> ceiling;
        if (c.ceiling > 0.0f) {
            // The sphere is placed by its centre, so its radius is added to put its lowest point
            // at the wanted height: for 1.85 m the centre is at 2.35 m.
            ceiling = std::make_unique<collision_test::Placed>(ball.get(), Vector3(0, c.ceiling + 0.5f, 0), 0.5f);
            ASSERT_TRUE(c.isStatic ? ceiling->RegisterAsStatic() : ceiling->RegisterAsUnit()) << c.what;
        }
        EntitySoldier* s = Spawn(trooper.get());
        ASSERT_TRUE(s->SetState(c.from));
        // True means that the soldier changed to a better posture, not that it stands: the prone
        // case returns true and ends in Crouch. A caller that needs Stand has to look at the
        // state.
        EXPECT_EQ(s->TryStand(), c.result) << c.what;
        EXPECT_EQ(s->GetState(), c.after) << c.what;
        // Every case spawns at the origin. Removing the soldier leaves the next one alone under
        // its own ceiling.
        soldiers.pop_back();
    }
}

TEST_F(SoldierTest, LeavingAStateOtherThanComboStopsTheComboLoop) {
    trooper->Finish();
    GameSoundScope sound;
    sound.Define({{"combo_loop", true}});
    SoundRef loop;
    loop.SetFromName("combo_loop");
    // What counts is the state being left, not the one entered: out of Combo the loop goes on even
    // into death, out of any other state listed here it stops.
    struct {
        SoldierState from, to;
        bool plays;
    } cases[] = {{SoldierState::Stand, SoldierState::Crouch, false},
                 {SoldierState::Combo, SoldierState::Stand, true},
                 {SoldierState::Combo, SoldierState::Dead, true},
                 {SoldierState::Jump, SoldierState::Fall, false}};
    for (const auto& c : cases) {
        EntitySoldier* s = Spawn(trooper.get());
        if (c.from != SoldierState::Stand) {
            ASSERT_TRUE(s->SetState(c.from));
        }
        // Started after the soldier has reached its first state. Entering Combo leaves Stand, and
        // that change would already have stopped a loop started earlier.
        s->GetComboLoop().Play(loop, nullptr, nullptr);
        ASSERT_TRUE(s->SetState(c.to));
        EXPECT_EQ(s->GetComboLoop().IsActive(), c.plays) << static_cast<int>(c.from) << " to " << static_cast<int>(c.to);
    }
}

TEST_F(SoldierTest, MeleeComboStartsByState) {
    trooper->Finish();
    EntitySoldier* s = Spawn(trooper.get());
    // An index of -1 picks the default combo animation. The direction is stored reversed, so (0,
    // 0, 1) reads back as (0, 0, -1).
    s->StartMeleeCombo(Vector3(0, 0, 1), -1);
    EXPECT_EQ(s->GetState(), SoldierState::Combo);
    EXPECT_EQ(s->GetComboAnimation(), EntitySoldier::kComboAnimationDefault);
    EXPECT_FLOAT_EQ(s->GetStaggerTime(), 0.5f);
    EXPECT_EQ(s->GetControlFlags() & 0x1C, 0x1C);
    EXPECT_EQ(s->GetMeleeDirection(), Vector3(0, 0, -1));
    // Some time must pass, or a restart could not be seen. SetState refuses the current state, so
    // a combo begun during a combo needs more than a plain state change to get its time back to 0.
    s->AdvanceStateTime(0.3f);
    s->StartMeleeCombo(Vector3(1, 0, 0), 2);             // the combo starts over
    EXPECT_EQ(s->GetState(), SoldierState::Combo);
    EXPECT_FLOAT_EQ(s->GetStateTime(), 0.0f);
    EntitySoldier* prone = Spawn(trooper.get());
    prone->SetState(SoldierState::Prone);
    // From prone the call just brings the soldier to its feet; no combo is running afterwards, and
    // another call is needed to start one.
    prone->StartMeleeCombo(Vector3(1, 0, 0), 0);
    EXPECT_EQ(prone->GetState(), SoldierState::Stand);  // stands up first
    EntitySoldier* air = Spawn(trooper.get());
    air->SetState(SoldierState::Jump);
    // In the air the request is dropped and the jump goes on undisturbed.
    air->StartMeleeCombo(Vector3(1, 0, 0), 0);
    EXPECT_EQ(air->GetState(), SoldierState::Jump);
}

TEST_F(SoldierTest, InitializeGivesControllersAndPlaysTheHeroVoiceOnce) {
    GameSoundScope sound;
    sound.Define({{"hero_intro"}, {"hero_death"}});
    MusicTracksScope tracks({{"tst_hero_local"}, {"tst_hero_other"}});
    trooper->SetProperty(0x99257468u, "hero_intro");
    trooper->SetProperty(GameObjectClass::kPropDeathSound, "hero_death");
    trooper->SetProperty(0xf5b46be4u, "tst_hero_local");
    trooper->SetProperty(0x3bec98dau, "tst_hero_other");
    trooper->Finish();
    // Switched off by the script, nothing plays and the class keeps its death sound.
    SetHeroVoiceOverSwitch(false);
    const uint32_t plays = SoundRef::GetPlayCount();
    Spawn(trooper.get())->Initialize();
    EXPECT_EQ(SoundRef::GetPlayCount(), plays);
    // Still set because no voice was played; the later check finds it cleared once the first voice
    // has been heard. The soldier spawned here therefore must come before the one that speaks.
    EXPECT_TRUE(trooper->deathSound.IsSet());
    SetHeroVoiceOverSwitch(true);
    // A bot, since no player index is given. Initialize is what provides the controller, a
    // UnitController in this case and a PlayerController for the soldier with index 0 further
    // down.
    EntitySoldier* bot = Spawn(trooper.get());
    bot->Initialize();
    EXPECT_NE(UnitController::Cast(bot->GetController()), nullptr);
    // Exactly one more sound than at the start, counting both soldiers: the silent one added none.
    EXPECT_EQ(SoundRef::GetPlayCount(), plays + 1);
    EXPECT_EQ(SoundRef::GetLastPlayed(), HashName("hero_intro"));
    EXPECT_TRUE(trooper->HeroVoice.IsSet());
    EXPECT_FALSE(trooper->deathSound.IsSet()) << "later soldiers of the class lose the class's death sound";
    EntitySoldier* player = Spawn(trooper.get(), Matrix4::Identity(), 0);
    player->Initialize();
    ASSERT_NE(player->GetController(), nullptr);
    // Each soldier plays its own copy: the local player's theme, a bot the others'.
    EXPECT_TRUE(player->GetLocalHeroMusic().IsPlaying());
    EXPECT_FALSE(player->GetOtherHeroMusic().IsPlaying());
    EXPECT_TRUE(bot->GetOtherHeroMusic().IsPlaying());
    EXPECT_FALSE(trooper->OtherHeroMusic.IsPlaying()) << "the class's own music stays untouched";
    EXPECT_TRUE(player->GetController()->IsKindOf(PlayerController::kTypeId));
    // A multiplayer client: a network game on a machine that is not the host.
    SetNetGamePending(true);
    SetNetGameActive(true);
    NetSetAmHost(false);
    SetHostEndpointIndex(-1);
    // Confirms that the four settings above together make this machine a client; without that the
    // missing controller below would prove nothing.
    ASSERT_TRUE(IsMultiplayerClient());
    EntitySoldier* remote = Spawn(trooper.get());
    remote->Initialize();
    // On a client a bot is driven by what the host sends, so Initialize leaves it without a
    // controller. Code that runs on clients has to expect null here.
    EXPECT_EQ(remote->GetController(), nullptr);
    // These flags are global. Left raised, they would turn the soldiers of the following tests
    // into network objects.
    SetNetGamePending(false);
    SetNetGameActive(false);
}

TEST_F(SoldierTest, ASoldierEntersTheSceneTheVisibilityManagerAndTheNetObjectList) {
    trooper->Finish();
    // Remembered because the role is global and is changed below; it is put back at the end.
    const bool wasHost = GetAmHost();
    SetNetGameActive(true);
    NetSetAmHost(true);
    // The list and the host role must be in place before the spawn, since the soldier enters the
    // list while it is being created.
    CreateNetObjectList();
    EntitySoldier* s = Spawn(trooper.get(), Matrix4::Identity());
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->IsInScene());
    EXPECT_NE(s->GetDisplayFlags() & RedSceneObject::kDisplayableBit, 0u);
    // A level without sectors: the soldier moves in the outside sector.
    EXPECT_EQ(s->GetSector(), pvs::GetManager()->GetDefaultSector());
    // The scene radius is the geometry's (none here: 0) plus 1; the collision bounds follow the posture.
    EXPECT_FLOAT_EQ(s->GetBoundingSphere().radius, 1.0f);
    s->SetPosition(Vector3(4, 0, 2));   // moves keep the wider scene radius
    EXPECT_FLOAT_EQ(s->GetBoundingSphere().radius, 1.0f);
    EXPECT_EQ(s->GetBoundingSphere().center, Vector3(4, 0, 2));
    // Fatal when it fails, as the entry at index 0 is read right after it.
    ASSERT_EQ(NetObjectListCount(), 1);
    EXPECT_EQ(NetObjectListEntry(0)->object, static_cast<GameObject*>(s));
    EXPECT_EQ(NetObjectListEntry(0)->kind, 1);
    // The sound set and the jet-pack engine are built from the class's parts.
    EXPECT_EQ(static_cast<PlayableEntitySounds*>(s->GetSounds())->GetSoundsClass(), trooper.get());
    EXPECT_EQ(static_cast<VehicleEngine*>(s->GetVehicleEngine())->GetEngineClass(), trooper.get());
    // Destruction must take the soldier out of both the network list and the sector; an entry left
    // behind would point at freed memory.
    soldiers.clear();
    EXPECT_EQ(NetObjectListCount(), 0);
    EXPECT_EQ(pvs::GetManager()->GetDefaultSector()->Dynamics().Count(), 0);
    ClearNetObjectList();
    SetNetGameActive(false);
    NetSetAmHost(wasHost);
}

TEST_F(SoldierTest, BoneChainsComeFromTheClassFlagsAndTheirPool) {
    trooper->SetProperty(0xe0359276u, "3");   // chains
    trooper->SetProperty(0x087a4dc9u, "5");   // bones per chain
    trooper->SetProperty(0xf7ab24f5u, "2");   // collision mode
    trooper->Finish();
    MemoryPool* pool = TentacleSimulator::GetPool();
    const uint32_t growth = pool->GetGrowth();
    pool->Release();
    // Room for a single simulator and no growth, so the second soldier finds the pool full. It is
    // still created, just without chains, and whoever uses GetTentacles has to allow for null.
    pool->SetLayout(1, pool->GetElementSize(), 0);
    EntitySoldier* a = Spawn(trooper.get());
    EntitySoldier* b = Spawn(trooper.get());
    ASSERT_NE(a->GetTentacles(), nullptr);
    EXPECT_EQ(a->GetTentacles()->GetChainCount(), 3);
    EXPECT_EQ(a->GetTentacles()->GetBonesPerChain(), 5);
    EXPECT_EQ(a->GetTentacles()->GetCollisionMode(), 2);
    EXPECT_EQ(b->GetTentacles(), nullptr);   // the pool is full: no bone chains
    // The simulators belong to the soldiers, so these must go before the pool is checked for being
    // empty and laid out again.
    soldiers.clear();
    EXPECT_EQ(pool->GetInUse(), 0u);
    pool->Release();
    pool->SetLayout(0, pool->GetElementSize(), growth);

    std::unique_ptr<EntitySoldierClass> plain(static_cast<EntitySoldierClass*>(root->CreateDerivedClass(HashName("plain"))));
    plain->Finish();
    // With none of the chain properties set, null is the normal result. The pool has its growth
    // back by now, so a full pool cannot be the cause.
    EXPECT_EQ(Spawn(plain.get())->GetTentacles(), nullptr);
    // The plain class is a local and ends before TearDown, so its soldier must be removed first.
    soldiers.clear();
}

TEST_F(SoldierTest, StartingAndStoppingSelectsTheChannelWeapons) {
    AddWeaponClass("rifle");
    AddWeaponClass("grenade");
    trooper->SetProperty(0x2ce1a1d1u, "rifle");
    trooper->SetProperty(0x4adc9acdu, "grenade");
    trooper->SetProperty(0x2bfc41eeu, "1");
    trooper->Finish();
    EntitySoldier* s = Spawn(trooper.get());   // made by the class: started
    EXPECT_TRUE(s->Controllable::IsRunning());
    EXPECT_TRUE(s->GetWeapon(0)->IsSelected());
    EXPECT_TRUE(s->GetWeapon(1)->IsSelected());
    // Stopping takes the soldier out of play and deselects the weapons of both channels, not just
    // the primary one. The qualified call asks for Controllable's own running state.
    s->StopAnimation();
    EXPECT_FALSE(s->Controllable::IsRunning());
    EXPECT_FALSE(s->GetWeapon(0)->IsSelected());
    EXPECT_FALSE(s->GetWeapon(1)->IsSelected());
}

TEST_F(SoldierTest, DestructionEndsEffectsReleasesAnimatorsAndClearsTheFirstPersonModel) {
    // Must come before BecomeViewOf, which needs the view to exist.
    CreateCameraManager(1);   // one view: the first-person renderable exists
    SetUpFirstPersonData();
    trooper->Finish();
    OvEffectClass flame(HashName("jet_flame"));
    const int effects = OvEffectObject::GetLiveCount();
    // Both animators live on the stack and end with this body. The soldiers that point at them are
    // therefore destroyed by the body itself and not left to TearDown.
    SoldierAnimator shared, lent;

    EntitySoldier* s = Spawn(trooper.get(), Matrix4::Identity(), 0);
    s->BecomeViewOf(0);   // its player's view: the first-person model is the soldier's to clear
    EntitySoldier* other = Spawn(trooper.get());
    // Four effects in four different holders: jet, class, burn and melee trail. The count falls
    // back to its starting value only if destruction ends every one of them.
    s->JetEffect().Set(flame.CreateInstance());
    s->ClassEffect(3).Set(flame.CreateInstance());
    s->BurnEffect(4).Set(flame.CreateInstance());
    s->MeleeTrailEffect().Set(flame.CreateInstance());
    EXPECT_EQ(OvEffectObject::GetLiveCount(), effects + 4);
    shared.SetOwner(s);
    s->SetAnimator(&shared);
    lent.SetOwner(other);   // lent on to another soldier: not this one's to clear
    other->SetAnimator(&lent);
    GetPlayerView(0)->SetFirstPerson(0, true);
    SetFirstPersonModel(0, 0, 3, s, 0);

    // The soldier to be destroyed was spawned first and so sits at the front; the other one stays
    // alive for the second half.
    soldiers.erase(soldiers.begin());   // s
    RunThreadSchedules(true, false, 0.0f);   // removed instances go at the next pass
    // Removing an effect just marks it, which is why this count is taken after the scheduler has
    // run and not directly after the erase.
    EXPECT_EQ(OvEffectObject::GetLiveCount(), effects);
    EXPECT_EQ(shared.GetOwner(), nullptr);
    // The model was set to 3. A destroyed player's soldier leaves -2, which is different from the
    // -1 passed at the end of this test.
    EXPECT_EQ(GetFirstPersonModel(0), -2);
    EXPECT_FALSE(IsFirstPersonModelShown(0));

    // Sets the model up again without an owner for the opposite case: destroying a bot must leave
    // model 3 in place, though it still releases the bot's animator.
    SetFirstPersonModel(0, 0, 3, nullptr, 0);
    GetPlayerView(0)->SetFirstPerson(0, false);
    shared.SetOwner(other);   // the bot has no first-person view: the model stays
    other->SetAnimator(&shared);
    soldiers.clear();
    EXPECT_EQ(GetFirstPersonModel(0), 3);
    EXPECT_EQ(shared.GetOwner(), nullptr);
    SetFirstPersonModel(0, 0, -1, nullptr, 0);
    // The renderable was created for the camera manager's views, so it is taken down first.
    DestroyFirstPersonRenderable();
    DestroyCameraManager();
}

TEST_F(SoldierTest, StandingUpAndLandingPlayTheirFoleyWeaponSoundAndViewMotion) {
    AddWeaponClass("rifle");
    trooper->SetProperty(0x2ce1a1d1u, "rifle");
    trooper->Finish();
    GameSoundScope sound;
    sound.Define({{"stand_dirt"}, {"land_dirt"}});
    FoleyFXSoldier foley;
    ASSERT_TRUE(foley.SetProperty(HashName("stand"), "stand_dirt"));
    ASSERT_TRUE(foley.SetProperty(HashName("land"), "land_dirt"));
    // An unknown name is refused by returning false, so a misspelt property can be noticed.
    EXPECT_FALSE(foley.SetProperty(HashName("sneeze"), "x"));
    // Three groups: from Crouch or Prone the soldier rises, with class sound 9; from Jump,
    // JetHover or Combo it lands, with class sound 5 and the landed foot flag; from Roll or Sprint
    // nothing is played or started. Foley, weapon sound, view motion and foot flag have to agree
    // on the group.
    struct {
        SoldierState from;
        const char* sound;   // null: none plays
        int32_t classSound;
        FirstPersonMotion motion;
        bool landed;
    } cases[] = {{SoldierState::Crouch, "stand_dirt", 9, FirstPersonMotion::kStandUp, false},
                 {SoldierState::Prone, "stand_dirt", 9, FirstPersonMotion::kStandUp, false},
                 {SoldierState::Jump, "land_dirt", 5, FirstPersonMotion::kLanding, true},
                 {SoldierState::JetHover, "land_dirt", 5, FirstPersonMotion::kLanding, true},
                 {SoldierState::Combo, "land_dirt", 5, FirstPersonMotion::kLanding, true},
                 {SoldierState::Roll, nullptr, -1, FirstPersonMotion::kNone, false},
                 {SoldierState::Sprint, nullptr, -1, FirstPersonMotion::kNone, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.from));
        // View motion is kept per player and not per soldier, so the motion of the previous case
        // would still be there.
        StartFirstPersonMotion(0, FirstPersonMotion::kNone);
        EntitySoldier* s = Spawn(trooper.get(), Matrix4::Identity(), 0);
        s->SetCurrentFoleyFX(&foley);
        s->SetState(c.from);
        // Counted after the starting state has been entered, so a sound made by entering it is not
        // taken for one of standing up.
        const uint32_t plays = SoundRef::GetPlayCount();
        ASSERT_TRUE(s->TryStand());
        EXPECT_EQ(SoundRef::GetPlayCount(), plays + (c.sound != nullptr ? 1u : 0u));
        if (c.sound != nullptr) {
            EXPECT_EQ(SoundRef::GetLastPlayed(), HashName(c.sound));
        }
        EXPECT_EQ(s->GetCurrentWeapon()->GetLastClassSound(), c.classSound);
        EXPECT_EQ(GetFirstPersonMotion(0), c.motion);
        EXPECT_EQ((s->GetFootFlags() & EntitySoldier::kFootLanded) != 0, c.landed);
        // The foley set is a local and ends before the fixture's soldiers do, so no soldier may
        // keep pointing at it.
        s->SetCurrentFoleyFX(nullptr);
    }
    // A bot starts no view motion; a surface without a soldier foley set plays no foley.
    StartFirstPersonMotion(0, FirstPersonMotion::kNone);
    // No foley set is assigned to this soldier. Its weapon still makes the landing sound 5, which
    // shows that this sound depends neither on the surface nor on the soldier being a player's.
    EntitySoldier* bot = Spawn(trooper.get());
    bot->SetState(SoldierState::Fall);
    const uint32_t plays = SoundRef::GetPlayCount();
    ASSERT_TRUE(bot->TryStand());
    EXPECT_EQ(SoundRef::GetPlayCount(), plays);
    EXPECT_EQ(bot->GetCurrentWeapon()->GetLastClassSound(), 5);
    EXPECT_EQ(GetFirstPersonMotion(0), FirstPersonMotion::kNone);
}

TEST_F(SoldierTest, ACreatureRestsInItsSkeletonsRestPose) {
    // A root at (0, 1, 0) (the root's offset is the object's: not in its matrix), a hip turned a quarter
    // about y one metre forward of it, a foot 0.5 m along the hip's x.
    const float h = 0.70710678f;
    using J = AnimationChunkWriter::Joint;
    // This local hides the fixture's class of the same name for the rest of the body. The hash
    // serves both as the joint's own name and as the parent given to the hip.
    const uint32_t root = HashNameCrc("root"), hip = HashNameCrc("hip");
    ASSERT_TRUE(LoadTestSkeletonBank("beast", {J{root, 0, Quaternion(), Vector3(0, 1, 0)},
                                               J{hip, root, Quaternion(0, h, 0, h), Vector3(0, 0, 1)},
                                               J{HashNameCrc("foot"), hip, Quaternion(), Vector3(0.5f, 0, 0)}}));
    trooper->SetProperty(0xc372b928u, "1");
    // Assigned before Finish and before the spawn, so the rest table can be worked out from it
    // when the creature is made.
    trooper->Skeleton = FindRedAnimation(HashName("beast"))->GetSkeleton();
    trooper->Finish();
    EntitySoldier* s = Spawn(trooper.get(), Matrix4::Identity());
    ASSERT_NE(s->GetSkarrowData(), nullptr);
    const BoneMatrixTable* pose = s->GetPose();   // never drawn: the rest table
    ASSERT_NE(pose, nullptr);
    EXPECT_EQ(pose->GetCount(), 3);
    const Matrix4* foot = pose->Find(HashNameCrc("foot"));
    ASSERT_NE(foot, nullptr);
    EXPECT_NEAR(foot->m[3][0], 0.0f, 1e-5f);
    // 0 and not 1: the root's height of 1 does not reach the table. Adding the object's matrix
    // later supplies it, and including it here would raise the creature twice.
    EXPECT_NEAR(foot->m[3][1], 0.0f, 1e-5f);
    // In numbers: the hip stands at z = 1, and the foot's offset of 0.5 along x becomes -0.5 along
    // z, so 1 - 0.5 = 0.5 and x ends at 0.
    EXPECT_NEAR(foot->m[3][2], 0.5f, 1e-5f);   // the hip's quarter turn carries the foot's x offset to -z
    // The creature goes before the animation table that holds its skeleton is cleared.
    soldiers.clear();
    ClearAnimationTable();
}

TEST_F(SoldierTest, ReplicationCarriesTheMatrixVelocityAndStateOfASoldierInPlay) {
    trooper->Finish();
    NetResetTransport(false);
    Matrix4 at;
    D3DXMatrixRotationY(&at, 0.6f);
    at.Row(3) = Vector3(5, 1, -2);
    EntitySoldier* host = Spawn(trooper.get(), at);
    host->SetVelocity(Vector3(1, 2, 3));
    host->SetState(SoldierState::Jump);
    EntitySoldier* mirror = Spawn(trooper.get());
    BitStream stream;
    stream.BeginWrite();
    // Precision is a global setting that decides how wide each field is. Writer and reader must
    // therefore go through the same settings at the same fields, or the reader loses its place in
    // the stream.
    ResetNetPrecision();
    SetNetDestinationPlayer(-1);
    host->WriteNetState(stream, 0);   // a bot far from any destination: the quantised widths
    SetNetPrecision(kNetPrecisionExact);   // the tick history is exact
    host->WriteNetTransform(stream);
    ResetNetPrecision();
    stream.EndWrite();
    stream.BeginRead();
    mirror->ReadNetState(stream, 0);
    // The tolerances allow for the rounding of the quantised fields. The transform read further
    // down is exact and is compared for equality.
    ExpectNear(mirror->GetMatrix().Row(3), Vector3(5, 1, -2), 0.01f);
    ExpectNear(mirror->GetMatrix().Row(0), host->GetMatrix().Row(0), 1e-3f);
    ExpectNear(mirror->GetVelocity(), Vector3(1, 2, 3), 0.05f);
    EXPECT_EQ(mirror->GetState(), SoldierState::Jump);
    // Moves the mirror away from the pose it has just received, so that the next check can succeed
    // only through the transform record.
    mirror->SetMatrix(Matrix4::Identity());
    SetNetPrecision(kNetPrecisionExact);
    mirror->ReadNetTransform(stream);   // the tick history's reduced form
    ResetNetPrecision();
    EXPECT_EQ(mirror->GetMatrix().Row(3), Vector3(5, 1, -2));
    stream.FreePackets();

    // A soldier out of play sends neither matrix nor velocity; the mirror leaves play and keeps its last matrix.
    host->StopAnimation();
    stream.BeginWrite();
    host->WriteNetState(stream, 0);
    // A marker directly behind the record. If the reader took even one bit too many or too few,
    // these six bits would come out shifted; the other network tests use the same means.
    stream.WriteBits(0x2A, 6);
    stream.EndWrite();
    stream.BeginRead();
    mirror->ReadNetState(stream, 0);
    EXPECT_EQ(stream.ReadBits(6), 0x2Au);
    EXPECT_FALSE(mirror->Controllable::IsRunning());
    EXPECT_EQ(mirror->GetMatrix().Row(3), Vector3(5, 1, -2));
    stream.FreePackets();

    // The motion reset: no velocity, no foot events.
    mirror->SetFootFlags(EntitySoldier::kFootLanded);
    mirror->SoldierStep();
    EXPECT_EQ(mirror->GetVelocity(), Vector3(0, 0, 0));
    EXPECT_EQ(mirror->GetFootFlags(), 0);
    // Offline a soldier is shown at its own matrix.
    EXPECT_EQ(&mirror->GetCurrentMatrix(), &mirror->GetMatrix());
}

TEST_F(SoldierTest, APlayersSoldierRanksItsTargetAfterIt) {
    trooper->Finish();
    EntitySoldier* player = Spawn(trooper.get(), Matrix4::Identity(), 0);
    EntitySoldier* bot = Spawn(trooper.get());
    EntitySoldier* target = Spawn(trooper.get());
    // Only this soldier is initialised and gets a controller. The bot has the same target but no
    // player controller, which is what keeps its target out of the list.
    player->Initialize();
    player->SetTarget(target);
    bot->SetTarget(target);
    std::vector<std::pair<GameObject*, int32_t>> seen;
    // Captures nothing, so it can be passed as a plain function pointer; the list to fill travels
    // through the user pointer instead.
    auto visit = [](GameObject* o, int32_t depth, void* user) {
        static_cast<std::vector<std::pair<GameObject*, int32_t>>*>(user)->emplace_back(o, depth);
    };
    player->VisitReferences(visit, 4, &seen);
    bot->VisitReferences(visit, 4, &seen);   // no player controller: nothing
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, static_cast<GameObject*>(target));
    // The soldier was ranked at 4, so its target follows at 4 + 1 = 5.
    EXPECT_EQ(seen[0].second, 5);
}

}  // namespace

// A bot's update at level 0 (no player block, no shield, no weapons): 265 bits standing, where a tilted soldier
// sends a 52-bit quaternion instead of 26 bits of yaw, and one out of play none of its body, stamina or hand
// weapon. The reader consumes exactly what was written.
TEST_F(SoldierTest, ABotsUpdateHasTheLayoutsWidths) {
    trooper->Finish();
    SetNetDestinationPlayer(-1);   // no destination: nobody's view is near
    Matrix4 tilted;
    D3DXMatrixRotationX(&tilted, 0.3f);
    struct Case {
        const char* name;
        Matrix4 placement;
        bool inPlay;
        // Tilting exchanges 26 bits of yaw for 52 bits of quaternion, so 265 - 26 + 52 = 291.
        // Going out of play saves 265 - 155 = 110 bits. A field added to the update or made wider
        // changes these numbers, and the reader has to be changed along with the writer.
        int bits;
    } const cases[] = {
        {"standing", Matrix4::Identity(), true, 265},
        {"tilted", tilted, true, 291},
        {"out of play", Matrix4::Identity(), false, 155},
    };
    for (const Case& c : cases) {
        EntitySoldier* host = Spawn(trooper.get(), c.placement);
        host->SetMatrix(c.placement);   // a spawn stands upright: tilt it afterwards
        EntitySoldier* mirror = Spawn(trooper.get());
        if (!c.inPlay) host->StopAnimation();
        // Done before writing and again before reading, so both sides begin with the same field
        // widths.
        ResetNetPrecision();
        BitStream stream;
        stream.BeginWrite();
        host->WriteNetUpdate(stream, nullptr);
        // Checked before the marker is added, so the count is that of the update alone.
        EXPECT_EQ(stream.GetWrittenBits(), c.bits) << c.name;
        stream.WriteBits(0x2D, 6);
        stream.EndWrite();
        ResetNetPrecision();
        stream.BeginRead();
        mirror->ReadNetUpdate(stream, nullptr);
        EXPECT_EQ(stream.ReadBits(6), 0x2Du) << c.name;
        EXPECT_EQ(mirror->Controllable::IsRunning(), c.inPlay) << c.name;
        stream.FreePackets();
    }
}

// A player's soldier sent to its own player travels exact, with the look values, the owner block (button
// words, throttle), the timed effects and its weapons' ammunition; sent to another player the owner block stays
// out and the client keeps its own words.
TEST_F(SoldierTest, APlayersOwnUpdateIsExactAndCarriesItsOwnerBlockAndAmmunition) {
    AddWeaponClass("rifle");
    AddWeaponClass("grenade");
    trooper->SetProperty(0x2ce1a1d1u, "rifle");      // slot 0, 120 clips
    trooper->SetProperty(0x9e84bc86u, "120");
    trooper->SetProperty(0x4adc9acdu, "grenade");    // slot 1, secondary
    trooper->SetProperty(0x2bfc41eeu, "1");
    trooper->Finish();
    Matrix4 at;
    D3DXMatrixRotationY(&at, 1.1f);
    at.Row(3) = Vector3(42.345f, 3.21f, -7.654f);   // beyond 25 units of the other player's view
    EntitySoldier* host = Spawn(trooper.get(), at, 0);
    EntitySoldier* mirror = Spawn(trooper.get(), Matrix4::Identity(), 0);
    // Both sides need a PlayerController, because the throttle is kept in the controller and not
    // in the soldier. The host writes it from there and the mirror stores it there.
    host->Initialize();
    mirror->Initialize();
    ASSERT_TRUE(host->GetController() != nullptr && host->GetController()->IsKindOf(PlayerController::kTypeId));
    host->SetVelocity(Vector3(0.3f, -1.7f, 2.9f));
    AmmoCounter* ammo = host->GetWeapon(0)->GetAmmoCounter();
    ASSERT_NE(ammo, nullptr);
    // Changes the host's ammunition from what a new weapon holds. The mirror's counter is still
    // fresh, so equal rounds afterwards must have come through the stream.
    ammo->Consume(1.0f);
    ammo->AddClips(-30.0f);
    host->SetSpeedInput(0.75f);
    host->SetLookOverride(0.25f, 2.0f);
    host->SetAimValue(1, -0.5f);
    host->SetSeatFlag(1);
    *host->GetInputWord(7) = Controllable::kButtonDown | Controllable::kButtonHeld;   // word 8: owner block
    static_cast<PlayerController*>(host->GetController())->SetThrottle(0.5f);
    // Read back below as the heal channel's time and rate, which are sent to the player's own
    // client and to others alike.
    host->OfferRechargeC(12.5f, 40.0f);

    struct Case {
        int destination;
        bool own;
    } const cases[] = {{0, true}, {1, false}};
    NetLevelLoad(true);   // a mission's roles: the local slots count
    for (const Case& c : cases) {
        *mirror->GetInputWord(7) = 0;
        SetNetDestinationPlayer(c.destination);
        // Writer and reader each work out from their own setting whether the soldier belongs to
        // the receiving player. The two must name the same player, or one would handle an owner
        // block that the other leaves out.
        NetSetLocalSlot(0, c.destination);   // the client reading is the destination
        ResetNetPrecision();
        // The number of soldiers sent exact is a running count; it starts afresh with each list,
        // so the first case does not use up the second one's share.
        ResetSoldierExactCount();
        BitStream stream;
        stream.BeginWrite();
        host->WriteNetUpdate(stream, nullptr);
        stream.WriteBits(0x15, 5);
        stream.EndWrite();
        ResetNetPrecision();
        stream.BeginRead();
        mirror->ReadNetUpdate(stream, nullptr);
        EXPECT_EQ(stream.ReadBits(5), 0x15u) << c.destination;
        stream.FreePackets();
        EXPECT_EQ(GetNetPrecision(), 0) << "set back after the soldier";
        // The own player gets exact floats, so no difference is allowed; anyone else gets a
        // rounded value within 0.02.
        EXPECT_NEAR(mirror->GetSpeedInput(), 0.75f, c.own ? 0.0f : 0.02f);
        EXPECT_NEAR(mirror->GetOverrideYaw(), 0.25f, 1e-4f);
        EXPECT_NEAR(mirror->GetOverridePitch(), 2.0f, 1e-4f);
        EXPECT_NEAR(mirror->GetAimValue(1), -0.5f, 1e-4f);
        EXPECT_EQ(mirror->GetSeatFlag(), 1);
        EXPECT_NEAR(mirror->Recharge(TimedChannels::kHeal).time, 12.5f, 0.01f);
        EXPECT_NEAR(mirror->Recharge(TimedChannels::kHeal).rate, 40.0f, 0.02f);
        // Travels to both destinations, unlike the button words checked next, which are part of
        // the owner block.
        EXPECT_NEAR(static_cast<PlayerController*>(mirror->GetController())->GetThrottle(), 0.5f, 0.01f);
        EXPECT_EQ(mirror->GetInput(7) & Controllable::kButtonStateMask,
                  c.own ? (Controllable::kButtonDown | Controllable::kButtonHeld) : 0u)
            << c.destination;
        if (c.own) {
            EXPECT_EQ(mirror->GetMatrix().Row(3), at.Row(3)) << "exact";
            EXPECT_EQ(mirror->GetWeapon(0)->GetAmmoCounter()->GetRounds(), ammo->GetRounds());
        } else {
            ExpectNear(mirror->GetMatrix().Row(3), at.Row(3), 0.01f);
        }
    }
    // Destination, local slot, precision and roles are all global and are set back for the tests
    // that follow.
    SetNetDestinationPlayer(-1);
    NetSetLocalSlot(0, 0);
    ResetNetPrecision();
    NetLevelLoad(false);
}

// A replica made a moment ago has no character yet, so the player controller its first update asks for cannot
// be made before the update names the character: the reader still takes the throttle the sender wrote, in both
// layouts, and the next field is where the sender put it.
TEST_F(SoldierTest, AFreshReplicaWithoutItsCharacterReadsAPlayersThrottle) {
    trooper->Finish();
    EntitySoldier* host = Spawn(trooper.get(), Matrix4::Identity(), 0);
    host->Initialize();
    ASSERT_TRUE(host->GetController() != nullptr && host->GetController()->IsKindOf(PlayerController::kTypeId));
    static_cast<PlayerController*>(host->GetController())->SetThrottle(0.5f);
    Character* player = Character::TakeFreeRecord();
    ASSERT_NE(player, nullptr);
    player->Setup(1, u"tst_trooper", 0);
    // The link is made in both directions: the soldier names its character and the character names
    // its unit.
    host->SetCharacter(player);
    player->SetUnit(host);
    // The full update and the reduced transform each carry the throttle in their own layout, so
    // the reader needs the same care in both.
    struct Case {
        const char* name;
        bool transform;
    } const cases[] = {{"update", false}, {"transform", true}};
    NetLevelLoad(true);   // the reader is the player's own client
    SetNetDestinationPlayer(0);
    for (const Case& c : cases) {
        // Spawned as a bot without a character, which is checked right after, so the mirror cannot
        // already have the player controller that the throttle is meant for.
        EntitySoldier* mirror = Spawn(trooper.get());
        ASSERT_EQ(mirror->GetCharacter(), nullptr);
        ResetNetPrecision();
        BitStream stream;
        stream.BeginWrite();
        if (c.transform) host->WriteNetTransform(stream);
        else host->WriteNetUpdate(stream, nullptr);
        stream.WriteBits(0x2B, 6);
        stream.EndWrite();
        ResetNetPrecision();
        stream.BeginRead();
        if (c.transform) mirror->ReadNetTransform(stream);
        else mirror->ReadNetUpdate(stream, nullptr);
        // The throttle cannot be looked up on the mirror, so the marker is the evidence: skipping
        // the throttle would leave its bits to be read here.
        EXPECT_EQ(stream.ReadBits(6), 0x2Bu) << c.name;
        stream.FreePackets();
        // Reading may have tied the mirror to the player's character. Undoing that gives the
        // second case the same start as the first, with the character leading to the host again.
        mirror->SetCharacter(nullptr);
        player->SetUnit(host);
    }
    SetNetDestinationPlayer(-1);
    ResetNetPrecision();
    NetLevelLoad(false);
}

// Exact floats go to the destination's own soldier at any distance and to at most three more within 25 units
// (horizontally) of its view; the rest travel quantised.
TEST_F(SoldierTest, AtMostThreeNearSoldiersBesidesTheDestinationsOwnAreSentExact) {
    trooper->Finish();
    // Far from the origin, where the mirrors are spawned. The odd fractions added to it below do
    // not survive quantising, so equality tells an exact position from a rounded one.
    const float far = 300.0f;
    // The order matters, since near soldiers are counted as they are written. Seen from the first
    // one, the others are horizontally 1, 5, 90, about 3.2 and 2 units away. The one at 90 is
    // beyond 25 and uses up nothing; those at 1, 5 and 3.2 take the three places, so the one at 2
    // is quantised although it is close.
    struct Case {
        Vector3 at;
        int player;
        bool exact;
    } const cases[] = {
        {Vector3(far + 0.1234f, 0, 0), 2, true},   // the destination's own, its view
        {Vector3(far + 1.1234f, 0, 0), -1, true},
        {Vector3(far + 0.1234f, 40, 5), -1, true},       // height does not count
        {Vector3(far + 90.1234f, 0, 0), -1, false},
        {Vector3(far - 3.1234f, 0, 0), -1, true},
        {Vector3(far + 2.1234f, 0, 0), -1, false},       // the fourth near one
    };
    NetLevelLoad(true);   // a mission's roles: the local slots count
    SetNetDestinationPlayer(2);
    ResetSoldierExactCount();
    ResetNetPrecision();
    BitStream stream;
    stream.BeginWrite();
    for (const Case& c : cases) {
        Matrix4 m = Matrix4::Identity();
        m.Row(3) = c.at;
        EntitySoldier* s = Spawn(trooper.get(), m, c.player);
        // Happens in the first round, before anything is written, because the distances of all
        // later soldiers are measured from this view.
        if (c.player == 2) s->BecomeViewOf(2);
        s->WriteNetUpdate(stream, nullptr);
    }
    stream.EndWrite();
    SetNetDestinationPlayer(-1);
    NetSetLocalSlot(0, 2);   // the destination's client
    ResetNetPrecision();
    stream.BeginRead();
    // Everything is in one stream, so the mirrors must read in the order of writing. The reader
    // has to arrive at the same choice of exact and quantised for each soldier, or the remaining
    // ones would be misread.
    for (const Case& c : cases) {
        EntitySoldier* mirror = Spawn(trooper.get(), Matrix4::Identity(), c.player);
        mirror->ReadNetUpdate(stream, nullptr);
        EXPECT_EQ(mirror->GetMatrix().Row(3) == c.at, c.exact) << c.at.x;
    }
    stream.FreePackets();
    NetSetLocalSlot(0, 0);
    ResetNetPrecision();
    NetLevelLoad(false);
}

// Only the list built for the soldier's own player ranks its target after it.
TEST_F(SoldierTest, OnlyItsOwnPlayersListRanksASoldiersTarget) {
    trooper->Finish();
    EntitySoldier* player = Spawn(trooper.get(), Matrix4::Identity(), 0);
    EntitySoldier* target = Spawn(trooper.get());
    player->Initialize();
    player->SetTarget(target);
    std::vector<std::pair<GameObject*, int32_t>> seen;
    auto add = [](GameObject* o, int32_t position, void* user) {
        static_cast<std::vector<std::pair<GameObject*, int32_t>>*>(user)->emplace_back(o, position);
    };
    // Tried for another player, for no destination and for the soldier's own player. A single
    // entry at 7 + 1 = 8 results, so the first two added nothing.
    for (int destination : {1, -1, 0}) {
        SetNetDestinationPlayer(destination);
        player->AddNetDependents(add, 7, &seen);
    }
    SetNetDestinationPlayer(-1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, static_cast<GameObject*>(target));
    EXPECT_EQ(seen[0].second, 8);
}

// A client shows a replica at its pose history's shown pose during the network ticks and at the render
// interpolation during the frame; offline and without a net index at its own matrix.
TEST_F(SoldierTest, AClientShowsAReplicaAtItsShownPoseInTheTicks) {
    trooper->Finish();
    Matrix4 at = Matrix4::Identity();
    at.Row(3) = Vector3(4, 0, 4);
    EntitySoldier* s = Spawn(trooper.get(), at);
    s->SetInterpolationSlot(21);
    EXPECT_EQ(&s->GetDisplayMatrix(), &s->GetMatrix()) << "offline";
    NetCloseShell(1);
    // These settings make the machine a client. The check before them ran offline and got the
    // soldier's own matrix although the interpolation slot was already set.
    SetNetGamePending(true);
    SetNetGameActive(true);
    NetSetAmHost(false);
    SetHostEndpointIndex(-1);
    NetPoseHistory* record = GetNetPoseHistory(21);
    Matrix4 shown = Matrix4::Identity();
    shown.Row(3) = Vector3(7, 0, 7);
    record->Init(shown, -1, s->GetObjectKind());
    NetEnterTickPhase();
    // Compares addresses: during the ticks the soldier hands out the history's own matrix. The
    // reference is therefore valid only as long as that record and the phase last.
    EXPECT_EQ(&s->GetDisplayMatrix(), &record->GetShownAt());
    EXPECT_EQ(s->GetDisplayMatrix().Row(3), Vector3(7, 0, 7));
    NetLeaveTickPhase();
    EXPECT_NE(&s->GetDisplayMatrix(), &record->GetShownAt()) << "the frame draws the interpolated matrix";
    // Still a client at this point, so the lack of a net index is enough to fall back to the
    // soldier's own matrix.
    s->SetInterpolationSlot(-1);
    EXPECT_EQ(&s->GetDisplayMatrix(), &s->GetMatrix()) << "no net index";
    SetNetGamePending(false);
    SetNetGameActive(false);
    NetCloseShell(1);
}

// An item's creation record names the detonator that dispensed it only to the dispenser's own player, whose
// client adopts the item into that weapon's list; anybody else's record is a single 0 bit.
TEST_F(SoldierTest, AnItemsRecordNamesItsDetonatorOnlyToItsOwnPlayer) {
    WeaponDetonatorClass detonator(HashName("tst_detonator"));
    // Room for two items, the charge and its mirror, so adopting the second does not push out the
    // first.
    detonator.maxCount = 2;
    detonator.Finish();   // its per-character lists
    trooper->SetProperty(0x2ce1a1d1u, "tst_detonator");   // slot 0
    trooper->Finish();
    CreateCharacters(8);
    // Takes all eight records, which makes the one at index 6 usable. Character index 6 and player
    // 4 are different on purpose: confusing the two would choose the wrong destination.
    for (int i = 0; i < 8; ++i) ASSERT_NE(Character::TakeFreeRecord(), nullptr);
    Character* owner = Character::Get(6);
    owner->Setup(1, u"tst_trooper", 4);
    EntitySoldier* soldier = Spawn(trooper.get(), Matrix4::Identity(), 4);
    owner->SetUnit(soldier);
    soldier->SetCharacter(owner);
    auto* weapon = dynamic_cast<WeaponDetonator*>(soldier->GetWeapon(0));
    ASSERT_NE(weapon, nullptr);
    EntityItemClass chargeClass(HashName("tst_charge"));
    std::unique_ptr<EntityItem> charge(static_cast<EntityItem*>(chargeClass.CreateObject(EntityDesc())));
    std::unique_ptr<EntityItem> mirror(static_cast<EntityItem*>(chargeClass.CreateObject(EntityDesc())));
    ASSERT_TRUE(charge != nullptr && mirror != nullptr);
    charge->SetOwner(owner);
    // The charge becomes entry 0 of the weapon's list, which is how its creation record can name
    // the weapon. The mirror is expected behind it at index 1.
    ASSERT_TRUE(weapon->AdoptDispensed(charge.get()));

    struct Case {
        int destination;
        // Player 3 gets the single 0 bit. Player 4, the dispenser's own, gets a 1 bit followed by
        // fields of 6 and 4 bits, 11 in all.
        int bits;
    } const cases[] = {{3, 1}, {4, 1 + 6 + 4}};
    for (const Case& c : cases) {
        SetNetDestinationPlayer(c.destination);
        BitStream s;
        s.BeginWrite();
        charge->WriteNetCreate(s);
        EXPECT_EQ(s.GetWrittenBits(), c.bits) << c.destination;
        s.WriteBits(0x9, 4);
        s.EndWrite();
        s.BeginRead();
        // The same mirror reads both records. The first leaves it without an owner and outside the
        // list; the second supplies both, so the final count is 2 and not 3.
        mirror->ReadNetCreate(s);
        EXPECT_EQ(s.ReadBits(4), 0x9u);
        s.FreePackets();
    }
    SetNetDestinationPlayer(-1);
    EXPECT_EQ(mirror->GetOwner(), owner);
    ASSERT_EQ(weapon->GetDispensedCount(), 2);
    EXPECT_EQ(weapon->GetDispensed(1), mirror.get()) << "the owner's client can set it off";
    // The soldier's weapon belongs to a detonator class that is a local here, and the soldier is
    // linked to a character. It has to go before either of them does.
    soldiers.clear();
    DestroyCharacters();
}
