// Armed buildings through their class reader and the frame: turret seats
// from the seat words, the turrets' threads stopping with the building and
// starting when it regenerates, the building that leaves for good outside
// network games, and derived classes that share their parent's turrets.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Graphics/PC/LightRecord.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/RenderLevelServices.h"
#include "Graphics/scene/LightManager.h"
#include "Graphics/scene/RedDirectionalLight.h"
#include "Graphics/scene/StencilShadows.h"
#include "Source/net/SeatReplication.h"
#include "Source/net/NetObjectList.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionServices.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameModel.h"
#include "Source/objects/Character.h"
#include "Source/objects/PlayerView.h"
#include "Source/posts/EntityBuildingAnimatedArmed.h"
#include "Source/posts/EntityBuildingArmed.h"
#include "Source/posts/EntityBuildingArmedClass.h"
#include "Source/posts/EntityBuildingArmedDynamic.h"
#include "Source/posts/PostLevelServices.h"
#include "Source/vehicles/MountedTurret.h"
#include "Source/vehicles/MountedTurretClass.h"
#include "Source/weapons/CatapultHostServices.h"
#include "base/KtlHandleRef.h"
#include "base/NameHash.h"
#include "base/ThreadScheduler.h"
#include "tests/Source/objects/TestBodyControllable.h"
#include "tests/Source/soldier/SoldierWorld.h"
#include "support/PixelShaderCard.h"
#include "tests/support/TestRedModels.h"

namespace {

using A = EntityBuildingArmedClass;
using T = MountedTurretClass;

// Classes made by Class derive from root, and buildings made by Make come from those classes, so
// the three are destroyed in the opposite order. Turrets live in a pool that has to be sized
// before the first building and released after the last.
class EntityBuildingArmedTest : public soldier_test::SoldierWorld {
protected:
    void SetUp() override {
        SoldierWorld::SetUp();
        MountedTurret::GetPool().SetCapacity(16);
        ClearGameModelTable();
        for (const char* n : {"tst_gun_tower", "tst_gun_tower_ruin"}) {
            auto m = std::make_unique<GameModel>();
            m->name = HashName(n);
            AddGameModel(m.get());
            models.push_back(std::move(m));
        }
        root = std::make_unique<A>(HashName("armedbuilding"));
    }
    void TearDown() override {
        ClearAllThreadSchedules();
        buildings.clear();
        classes.clear();
        root.reset();
        ClearGameModelTable();
        // The network flags are global. Clearing them here also covers a test that an ASSERT
        // leaves early, so the next one does not start inside a network game.
        SetNetGameActive(false);
        SetNetGamePending(false);
        SoldierWorld::TearDown();
        // The pool goes last, once the buildings that held turrets from it have been deleted.
        MountedTurret::GetPool().Release();
    }
    // A class read as a level gives it: health, model, then the turret sections.
    A* Class(const char* name, const char* ruin, std::initializer_list<const char*> seats) {
        // The class is derived from root, as a level's classes derive from a built-in one, and
        // starts with what root holds. The caller of CreateDerivedClass owns the result, which
        // classes takes over on the next line.
        auto* c = static_cast<A*>(root->CreateDerivedClass(HashName(name)));
        classes.emplace_back(c);
        c->SetProperty(GameObjectClass::kPropMaxHealth, "100");
        c->SetProperty(EntityGeometryClass::kPropGeometry, "tst_gun_tower");
        // A null ruin leaves the class without a destroyed model, which decides whether a killed
        // building leaves a ruin or disappears.
        if (ruin != nullptr) c->SetProperty(EntityBuildingClass::kPropDestroyedGeometry, ruin);
        for (const char* s : seats) {
            // The seat word selects a section, and the yaw limits and bone that follow go to that
            // seat's turret class. Placed before the seat line, they would not reach this turret.
            c->SetProperty(A::kPropTurretSeat, s);
            c->SetProperty(T::kPropYawLimits, "-45 45");
            c->SetProperty(T::kPropBone, "tst_gun_yaw");
        }
        return c;
    }
    // Initialize is not called here; a test that needs it calls it itself, so the state before and
    // after can be compared. A null from the class is passed on and nothing is stored.
    EntityBuildingArmed* Make(A* c) {
        auto* b = static_cast<EntityBuildingArmed*>(c->CreateObject(EntityDesc{}));
        if (b != nullptr) buildings.emplace_back(b);
        return b;
    }
    // The step is a parameter because the tests need both short frames of 1/30 second and whole
    // seconds to get through the rebuild time.
    static void Frames(int n, float dt) {
        for (int i = 0; i < n; ++i) RunThreadSchedules(false, false, dt);
    }

    std::vector<std::unique_ptr<GameModel>> models;
    std::unique_ptr<A> root;
    std::vector<std::unique_ptr<A>> classes;
    std::vector<std::unique_ptr<EntityBuildingArmed>> buildings;
};

TEST_F(EntityBuildingArmedTest, SeatWordsMakeTurretSeatsAndTheSlotsAnswerFromThem) {
    A* c = Class("tst_gun_tower_a", nullptr, {"turret1", "turret4"});
    EXPECT_FLOAT_EQ(c->rebuildTime, 120.0f);
    ASSERT_NE(c->turretClasses[0], nullptr);
    // Seat words count from one and the array from zero, so turret4 fills index 3 and the two
    // entries between stay null.
    ASSERT_NE(c->turretClasses[3], nullptr);
    EXPECT_EQ(c->turretClasses[1], nullptr);
    // The limits are read in degrees and kept in radians: 45 degrees is pi / 4 = 0.7853982.
    EXPECT_NEAR(c->turretClasses[3]->yawMax, 0.7853982f, 1e-5f);
    // "turret" is seat 0 too; an unknown word ends the selection: the next line is the building's.
    EXPECT_EQ(A::SeatOfWord("turret"), 0);
    EXPECT_EQ(A::SeatOfWord("turret8"), 7);
    // The seats end at turret8, index 7. An unknown word has to clear the selection rather than
    // keep turret4, or the building's own lines after it would be taken for turret lines.
    c->SetProperty(A::kPropTurretSeat, "turret9");
    EXPECT_EQ(A::GetSelectedSeat(), -1);
    EXPECT_TRUE(c->SetProperty(EntityBuildingClass::kPropRebuildTime, "30"));
    EXPECT_FLOAT_EQ(c->rebuildTime, 30.0f);

    EntityBuildingArmed* b = Make(c);
    ASSERT_NE(b, nullptr);
    // Turrets are packed in the order of their seats, so seats 0 and 3 give a count of 2 and the
    // indices 0 and 1.
    EXPECT_EQ(b->GetTurretCount(), 2);
    EXPECT_EQ(b->GetSeatList().Count(), 2u);
    EXPECT_EQ(b->GetObjectKind(), 15);
    ArmedBuildingTurretSlot slot;
    EXPECT_TRUE(GetArmedBuildingTurretSlot(b, 0, &slot));
    EXPECT_NEAR(slot.maxYaw, 0.7853982f, 1e-5f);
    EXPECT_TRUE(GetArmedBuildingTurretSlot(b, 3, &slot));
    EXPECT_FALSE(GetArmedBuildingTurretSlot(b, 1, &slot));
    // Index 8 is one past the last seat and must be refused, just as the empty seat 1 is.
    EXPECT_FALSE(GetArmedBuildingTurretSlot(b, 8, &slot));
    // The addresses are compared: the pose refers to the turret's own matrix, so when the turret
    // turns, the bone turns with it and nothing is copied. Both seats name the same bone here, and
    // turret 0 is the one that holds it.
    EXPECT_EQ(b->GetPose()->Find(HashNameCrc("tst_gun_yaw")), &b->GetTurret(0)->GetBoneMatrix());
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(b->GetTurret(i)->IsRunning()) << i;
}

TEST_F(EntityBuildingArmedTest, DestructionStopsTheTurretsAndTheRebuildTimeBringsThemBack) {
    A* c = Class("tst_gun_tower_b", "tst_gun_tower_ruin", {"turret1", "turret2"});
    EntityBuildingArmed* b = Make(c);
    ASSERT_NE(b, nullptr);
    Frames(2, 1.0f / 30.0f);
    b->SetHealth(0.0f, true);
    // This kind has no dying state in between: the kill leads straight to the ruin and the turrets
    // stop in the same call.
    ASSERT_EQ(b->GetState(), EntityBuilding::kDestroyed);
    for (int i = 0; i < 2; ++i) EXPECT_FALSE(b->GetTurret(i)->IsRunning()) << i;
    // The two runs bracket the rebuild time of 120 seconds: after 118 the ruin still stands, and
    // three more make 121, when the building must be back.
    Frames(118, 1.0f);
    EXPECT_EQ(b->GetState(), EntityBuilding::kDestroyed);
    Frames(3, 1.0f);
    EXPECT_EQ(b->GetState(), EntityBuilding::kBuilt);
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(b->GetTurret(i)->IsRunning()) << i;
    // A second rebuild of a standing building starts nothing twice.
    b->SetHealth(100.0f, true);
    EXPECT_TRUE(b->GetTurret(0)->IsRunning());
}

TEST_F(EntityBuildingArmedTest, WithoutOtherModelsItIsGoneOutsideNetworkGamesAndStaysInOne) {
    A* c = Class("tst_gun_tower_c", nullptr, {"turret1"});
    for (bool network : {false, true}) {
        SCOPED_TRACE(network ? "network game" : "single");
        SetNetGameActive(network);
        SetNetGamePending(network);
        ASSERT_EQ(IsNetworkGame(), network);
        EntityBuildingArmed* b = Make(c);
        ASSERT_NE(b, nullptr);
        // The handle reads as null once its object has been deleted, so the test can ask whether
        // the building still exists without touching freed memory.
        KtlHandleRef<GameObject> ref;
        ref.Set(b);
        // The fixture gives up ownership first; otherwise both the scheduler and TearDown would
        // delete the building in the single-player pass.
        buildings.back().release();   // the scheduler may delete it now
        buildings.pop_back();
        b->SetHealth(0.0f, true);
        Frames(3, 1.0f / 30.0f);
        if (!network) {
            EXPECT_EQ(ref.Get(), nullptr);
        } else {
            ASSERT_EQ(ref.Get(), b);
            // In a network game the building stays, and since the fixture has let go of it the
            // test must delete it. Its threads are stopped first so that the scheduler is not left
            // with a deleted object.
            b->StopThreads();
            delete b;
        }
    }
}

TEST_F(EntityBuildingArmedTest, ADerivedClassSharesItsParentsTurretClassesAndOnlyTheOwnerDeletesThem) {
    A* parent = Class("tst_gun_tower_d", nullptr, {"turret1"});
    auto* child = static_cast<A*>(parent->CreateDerivedClass(HashName("tst_gun_tower_e")));
    classes.emplace_back(child);
    // Equal pointers mean that the child borrows the parent's turret class. A change made through
    // the parent's pointer would therefore show in the child too.
    EXPECT_EQ(child->turretClasses[0], parent->turretClasses[0]);
    child->SetProperty(A::kPropTurretSeat, "turret3");
    ASSERT_NE(child->turretClasses[2], nullptr);
    EXPECT_EQ(parent->turretClasses[2], nullptr);
    EntityBuildingArmed* b = Make(child);
    ASSERT_NE(b, nullptr);
    // One turret comes from the borrowed turret1 and one from the child's own turret3.
    EXPECT_EQ(b->GetTurretCount(), 2);
    buildings.clear();
    // The child goes first, then the parent: each deletes only what it made (ASan checks).
    classes.pop_back();
    // This shows that the parent still has its pointer, not that the turret class is alive. If the
    // child had deleted the shared class, the clear below would delete it a second time, and that
    // is what ASan reports.
    EXPECT_NE(parent->turretClasses[0], nullptr);
    classes.clear();
}

TEST_F(EntityBuildingArmedTest, CatapultsFindTheirHostsBonesAndTheirTurretsPitch) {
    A* c = Class("tst_gun_tower_f", nullptr, {"turret1"});
    // The range has to be set before Make, because the turret takes its starting pitch when it is
    // created. The middle is (0.25 + 0.75) / 2 = 0.5, the value expected below.
    c->turretClasses[0]->pitchMin = 0.25f;   // a range that excludes 0 starts in its middle
    c->turretClasses[0]->pitchMax = 0.75f;
    EntityBuildingArmed* b = Make(c);
    ASSERT_NE(b, nullptr);
    InstallArmedBuildingCatapultHooks();
    const CatapultHostHooks& hooks = GetCatapultHostHooks();
    ASSERT_NE(hooks.nodes, nullptr);
    // The hook must return the building's own bone table, so the address is compared and not the
    // contents.
    EXPECT_EQ(hooks.nodes(b), &b->GetBones());
    float pitch = 0.0f;
    EXPECT_TRUE(hooks.turretPitch(b->GetTurret(0), &pitch));
    EXPECT_FLOAT_EQ(pitch, 0.5f);
    // The hooks are global, so the default set is put back before the next test.
    SetCatapultHostHooks(CatapultHostHooks{});
}

}  // namespace

namespace {

TEST_F(EntityBuildingArmedTest, DynamicArmedBuildingsComeFromTheirPoolAndNoneIsMadeWhenItIsFull) {
    // With room for one element, the second creation below meets a full pool.
    EntityBuildingArmedDynamic::GetPool().SetCapacity(1);
    EntityBuildingArmedDynamicClass dynamic(HashName("armedbuildingdynamic"));
    dynamic.SetProperty(GameObjectClass::kPropMaxHealth, "100");
    dynamic.SetProperty(EntityGeometryClass::kPropGeometry, "tst_gun_tower");
    dynamic.SetProperty(A::kPropTurretSeat, "turret2");
    Entity* first = dynamic.CreateObject(EntityDesc{});
    ASSERT_NE(first, nullptr);
    auto* b = static_cast<EntityBuildingArmedDynamic*>(first);
    EXPECT_EQ(b->GetObjectKind(), 10);
    EXPECT_EQ(b->GetTurretCount(), 1);
    // The dynamic kind reports its own object kind, 10 instead of 15, but still answers to the
    // armed building's type, so code that asks by type finds both.
    EXPECT_TRUE(b->IsKindOf(EntityBuildingArmed::kTypeId));
    EXPECT_EQ(dynamic.CreateObject(EntityDesc{}), nullptr) << "the pool is full";
    // Deleting the building hands its element back, which lets the next creation succeed. Both
    // must be deleted before the pool is released at the end.
    delete b;
    Entity* again = dynamic.CreateObject(EntityDesc{});
    EXPECT_NE(again, nullptr) << "its element went back to the pool";
    delete static_cast<EntityBuildingArmedDynamic*>(again);
    EntityBuildingArmedDynamic::GetPool().Release();
}

// On a network host each armed kind enters the replicated object list once,
// under its own object kind, and leaves it with its destruction.
TEST_F(EntityBuildingArmedTest, EveryArmedKindIsReplicatedUnderItsOwnKind) {
    // The host role is global state outside the fixture's care, so it is saved here and restored
    // on the last line.
    const bool wasHost = GetAmHost();
    SetNetGameActive(true);
    NetSetAmHost(true);
    // The list must exist, with the host role set, before the buildings are made, because they
    // enter it on creation.
    CreateNetObjectList();
    EntityBuildingArmedDynamic::GetPool().SetCapacity(1);
    EntityBuildingArmedDynamicClass dynamic(HashName("armedbuildingdynamic"));
    EntityBuildingAnimatedArmedClass animated(HashName("armedanimatedbuilding"));
    // The three classes have different types, and a braced list needs a single one, hence the
    // casts to their common base.
    for (EntityClass* c : {static_cast<EntityClass*>(Class("tst_net_tower", nullptr, {"turret1"})),
                           static_cast<EntityClass*>(&dynamic), static_cast<EntityClass*>(&animated)})
        c->SetProperty(EntityGeometryClass::kPropGeometry, "tst_gun_tower");
    // The two local classes are not in classes, so the last entry there is the tower class made in
    // the loop above.
    EntityBuildingArmed* armed = Make(classes.back().get());
    ASSERT_NE(armed, nullptr);
    std::unique_ptr<EntityBuildingArmedDynamic> dyn(static_cast<EntityBuildingArmedDynamic*>(dynamic.CreateObject(EntityDesc{})));
    std::unique_ptr<EntityBuildingAnimatedArmed> anim(static_cast<EntityBuildingAnimatedArmed*>(animated.CreateObject(EntityDesc{})));
    ASSERT_NE(dyn, nullptr);
    ASSERT_NE(anim, nullptr);
    ASSERT_EQ(NetObjectListCount(), 3);
    const struct {
        GameObject* object;
        int32_t kind;
    } cases[] = {{armed, 15}, {dyn.get(), 10}, {anim.get(), 15}};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(NetObjectListEntry(i), nullptr);
        EXPECT_EQ(NetObjectListEntry(i)->object, cases[i].object) << i;
        EXPECT_EQ(NetObjectListEntry(i)->kind, cases[i].kind) << i;
    }
    dyn.reset();
    EXPECT_EQ(NetObjectListCount(), 2);
    // The freed entry stays empty and the later ones do not move up: the dynamic building was
    // entry 1, and the animated one keeps entry 2. Code that walks the list has to expect null
    // entries below the highest one.
    EXPECT_EQ(NetObjectListEntry(1), nullptr);
    anim.reset();
    buildings.clear();
    EXPECT_EQ(NetObjectListCount(), 0);
    EntityBuildingArmedDynamic::GetPool().Release();
    ClearNetObjectList();
    NetSetAmHost(wasHost);
}

}  // namespace

namespace {

// A player's rider (player 0: the local one) in a turret seat.
using LocalRider = TestBodyControllable;

TEST_F(EntityBuildingArmedTest, TheBuildingHidesFromALocalGunnerOnlyWhileItLooksThroughItsTurret) {
    A* c = Class("tst_gun_tower_v", nullptr, {"turret1", "turret2"});
    EntityBuildingArmed* b = Make(c);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetTurrets().GetLocalRiderTurret(), nullptr);
    EXPECT_TRUE(b->GetTurrets().IsVisibleToRiders());
    // A building without turrets serves as the rider's body. It is a separate object, so the rider
    // does not sit in its own body.
    EntityBuildingArmed* body = Make(Class("tst_gun_tower_w", nullptr, {}));
    LocalRider rider(body);
    MountedTurret* t = b->GetTurret(1);
    t->OnSeatChange(&rider);
    Character* gunner = Character::Get(0);
    ASSERT_NE(gunner, nullptr);
    gunner->playerIndex = 0;
    t->SetCharacter(gunner);   // the seat takes its rider's player
    ASSERT_EQ(b->GetTurrets().GetLocalRiderTurret(), t);
    SetPlayerViewTarget(t, 0);
    ASSERT_NE(GetPlayerView(0), nullptr);
    // The view already follows the turret here; what changes the answer is the camera mode alone,
    // as the next two checks show.
    GetPlayerView(0)->SetFirstPerson(0, false);
    EXPECT_TRUE(b->GetTurrets().IsVisibleToRiders()) << "the chase camera sees the building";
    GetPlayerView(0)->SetFirstPerson(0, true);
    EXPECT_FALSE(b->GetTurrets().IsVisibleToRiders()) << "looking through the turret";
    GetPlayerView(0)->SetFirstPerson(0, false);
    // The view, the character and the seat are undone here because the rider is a local object:
    // the turret outlives it until TearDown and must not keep pointing to it.
    SetPlayerViewTarget(nullptr, 0);
    t->SetCharacter(nullptr);
    gunner->playerIndex = -1;
    t->OnSeatChange(nullptr);
    EXPECT_EQ(b->GetTurrets().GetLocalRiderTurret(), nullptr);
}

// A tower whose model casts stencil shadows, placed and initialised as the
// world reader does: its scene sphere (what the scene culls it by) reaches
// along the shadow light; its lights and shadow volume keep the model's.
TEST_F(EntityBuildingArmedTest, AShadowCastingTowerWidensItsCullingSphereAlongTheLightOnly) {
    LightsStartup();
    // The last argument gives the model a stencil shadow, which the check below confirms; the
    // widening concerns shadow casters.
    RedModel* red = LoadTestRedModel("tst_shadow_tower", Vector3(-2, 0, -2), Vector3(2, 6, 2), {}, true);
    ASSERT_NE(red, nullptr);
    ASSERT_TRUE(red->HasStencilShadow());
    for (const char* n : {"tst_shadow_tower", "tst_shadow_tower_ruin"}) {
        auto m = std::make_unique<GameModel>();
        m->name = HashName(n);
        // Tower and ruin share one model, so after the destruction the bounds have the same size
        // and any difference comes from the widening.
        m->firstModel = m->models[0] = red;
        AddGameModel(m.get());
        models.push_back(std::move(m));
    }
    // The widening e is radius / (-2 y) but at most the radius. For y = -0.8 it is 1 / 1.6 = 0.625
    // of the radius; for y = -0.28 the quotient would be 1.79, so the cap of 1 applies.
    struct Case {
        const char* what;
        Vector3 light;
        uint32_t flags;
        float widening;   // of the radius
    } cases[] = {
        {"a high light: radius / (-2 y)", Vector3(0.6f, -0.8f, 0.0f), kLightShadowCaster, 1.0f / 1.6f},
        {"a low light: the radius", Vector3(0.96f, -0.28f, 0.0f), kLightShadowCaster, 1.0f},
        {"no shadow light", Vector3(0.6f, -0.8f, 0.0f), 0u, 0.0f},
    };
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        GetDefaultLight(0)->flags_ = k.flags;
        GetDefaultLight(0)->SetDirection(k.light);
        const std::string name = "tst_shadow_tower_" + std::to_string(n++);
        A* c = Class(name.c_str(), "tst_shadow_tower_ruin", {"turret1"});
        // This replaces the geometry that Class has just set, and has to come before Make so that
        // the building is made with the shadow model.
        c->SetProperty(EntityGeometryClass::kPropGeometry, "tst_shadow_tower");
        EntityBuildingArmed* b = Make(c);
        ASSERT_NE(b, nullptr);
        // The model's own sphere is read before Initialize, which is the step that widens it.
        const BoundingSphere own = b->GetBoundingSphere();
        ASSERT_GT(own.radius, 0.0f);
        b->Initialize();
        const BoundingSphere scene = b->GetBoundingSphere();
        const float e = own.radius * k.widening;
        // The centre moves by e along the light while the radius grows by e. The side towards the
        // light therefore stays where it was, and the far side reaches 2e further: e from the
        // shift and e from the radius.
        EXPECT_NEAR(scene.radius, own.radius + e, 1e-4f);
        EXPECT_NEAR(scene.center.x, own.center.x + k.light.x * e, 1e-4f);
        EXPECT_NEAR(scene.center.y, own.center.y + k.light.y * e, 1e-4f);
        // The shade sphere is kept separately because lights and shadow would reach too far if
        // they used the widened one.
        const BoundingSphere shade = b->GetShadeSphere();
        EXPECT_FLOAT_EQ(shade.radius, own.radius) << "lights and shadow volume keep the model's sphere";
        EXPECT_EQ(shade.center, own.center);
        if (k.flags != 0) {
            // Drawn with stencil shadows (a pixel-shader card at shadow detail 2): the global limit caps the extrusion.
            ScopedPixelShaderCard card;
            SetStencilShadowsEnabled(true);
            b->Render(0, 1.0f, 0);
            // The first drawing has no limit and gives the extrusion the model gets by itself.
            // Half of it is then certain to be a limit that takes effect.
            const float free = GetStencilShadowExtrusion();
            ASSERT_GT(free, 0.0f);
            EntityBuildingArmed::SetShadowExtrusionLimit(0.5f * free);
            b->Render(0, 1.0f, 0);
            EXPECT_FLOAT_EQ(GetStencilShadowExtrusion(), 0.5f * free);
            // A negative limit is stored as 0, which means no limit, so the extrusion returns to
            // its first value. The limit is static and would otherwise stay in force for later
            // buildings.
            EntityBuildingArmed::SetShadowExtrusionLimit(-1.0f);
            EXPECT_EQ(EntityBuildingArmed::GetShadowExtrusionLimit(), 0.0f) << "none";
            b->Render(0, 1.0f, 0);
            EXPECT_FLOAT_EQ(GetStencilShadowExtrusion(), free);
            SetStencilShadowsEnabled(false);
        }
        // Destroyed, the ruin's bounds are placed afresh: one sphere again.
        b->SetHealth(0.0f, true);
        ASSERT_EQ(b->GetState(), EntityBuilding::kDestroyed);
        EXPECT_FLOAT_EQ(b->GetShadeSphere().radius, b->GetBoundingSphere().radius);
    }
    LightsShutdown();
    // The buildings go before the model table is cleared, since they were made from a model in it.
    buildings.clear();
    ClearModelTable();
}

// A building above 10 m of radius is a large object; a stencil-shadow
// caster whose culling sphere is widened is not one any more.
TEST_F(EntityBuildingArmedTest, ALargeBuildingIsALargeObjectUntilItsShadowWidensItsSphere) {
    LightsStartup();
    // The box reaches 12 m to either side, so the sphere is above the 10 m mark before any
    // widening.
    RedModel* red = LoadTestRedModel("tst_big_tower", Vector3(-12, 0, -12), Vector3(12, 6, 12), {}, true);
    ASSERT_NE(red, nullptr);
    auto m = std::make_unique<GameModel>();
    m->name = HashName("tst_big_tower");
    m->firstModel = m->models[0] = red;
    AddGameModel(m.get());
    models.push_back(std::move(m));
    int n = 0;
    for (uint32_t flags : {0u, kLightShadowCaster}) {
        SCOPED_TRACE(flags);
        GetDefaultLight(0)->flags_ = flags;
        // The direction is the same in both passes, which leaves the shadow flag as the single
        // difference.
        GetDefaultLight(0)->SetDirection(Vector3(0.6f, -0.8f, 0.0f));
        const std::string name = "tst_big_tower_" + std::to_string(n++);
        A* c = Class(name.c_str(), nullptr, {"turret1"});
        c->SetProperty(EntityGeometryClass::kPropGeometry, "tst_big_tower");
        EntityBuildingArmed* b = Make(c);
        ASSERT_NE(b, nullptr);
        ASSERT_GT(b->GetBoundingSphere().radius, 10.0f);
        // The building is large from its creation. Initialize takes that away when it widens the
        // sphere, even though the sphere is then bigger than before.
        EXPECT_TRUE(b->IsLargeObject());
        b->Initialize();
        EXPECT_EQ(b->IsLargeObject(), flags == 0) << "widened along the shadow light: cleared";
    }
    LightsShutdown();
    buildings.clear();
    ClearModelTable();
}

TEST_F(EntityBuildingArmedTest, ARemoteGunnerCountsAsLocalWhileLocalPlayerZeroSpectatesIt) {
    A* c = Class("tst_gun_tower_s", nullptr, {"turret1"});
    EntityBuildingArmed* b = Make(c);
    ASSERT_NE(b, nullptr);
    EntityBuildingArmed* body = Make(Class("tst_gun_tower_t", nullptr, {}));
    constexpr int32_t kRemote = 5;
    // The test means nothing if player 5 happens to be local, so that is ruled out first.
    ASSERT_LT(GetLocalPlayerIndex(kRemote), 0);
    LocalRider rider(body, kRemote);
    MountedTurret* t = b->GetTurret(0);
    t->OnSeatChange(&rider);
    const int savedSlot = GetLocalPlayerSlot(0);
    // Spectating is stored per player slot, so local player 0 needs one. If it has none it gets
    // slot 0, and the saved value is put back at the end.
    if (savedSlot < 0) NetSetLocalSlot(0, 0);
    const int me = GetLocalPlayerSlot(0);
    EXPECT_EQ(b->GetTurrets().GetLocalRiderTurret(true), nullptr) << "nobody spectates";
    // From here the local player watches player 5, the rider of the turret. The argument decides
    // whether that counts: true accepts the watched player, false a local rider and nobody else.
    SetSpectatedSlot(me, kRemote);
    EXPECT_EQ(b->GetTurrets().GetLocalRiderTurret(true), t) << "the armed kind: the watched player";
    EXPECT_EQ(b->GetTurrets().GetLocalRiderTurret(false), nullptr) << "the armed animated kind: local players only";
    SetSpectatedSlot(me, 3);
    EXPECT_EQ(b->GetTurrets().GetLocalRiderTurret(true), nullptr) << "another player watched";
    // A value of -1 means that nobody is watched. Together with the slot and the seat below, it
    // leaves the global state as it was and the turret without a pointer to the local rider.
    SetSpectatedSlot(me, -1);
    NetSetLocalSlot(0, savedSlot);
    t->OnSeatChange(nullptr);
}

}  // namespace

#include "Source/net/BitStream.h"
#include "Source/net/NetFieldCodecs.h"
#include "base/RandomGenerator.h"
#include "base/StringPool.h"
#include "tests/support/CapturedLog.h"

namespace {

// One update from `host` read by `client` (as a network game's client reads
// it); the bits written. A mark after the update shows the reader took
// exactly the writer's bits.
int Deliver(GameObject* host, GameObject* client) {
    // The mark fits its 12 bits exactly. If the reader takes one bit too many or too few, the
    // value read back is shifted and no longer matches.
    constexpr uint32_t kMark = 0xA5Du;
    BitStream s;
    s.BeginWrite();
    host->WriteNetUpdate(s, nullptr);
    // The count is taken before the mark goes in, so the result covers the update alone.
    const int bits = s.GetWrittenBits();
    s.WriteBits(kMark, 12);
    s.EndWrite();
    s.BeginRead();
    // The flags are set for the reading only. The host writes outside a network game, and so do
    // the changes the tests make to it between updates.
    SetNetGameActive(true);
    SetNetGamePending(true);
    EXPECT_TRUE(IsMultiplayerClient());
    client->ReadNetUpdate(s, nullptr);
    SetNetGameActive(false);
    SetNetGamePending(false);
    EXPECT_EQ(s.ReadBits(12), kMark) << "the reader takes the writer's bits";
    EXPECT_FALSE(s.ReadPastEnd());
    s.FreePackets();
    return bits;
}

// The bits of each turret's own state, which the owner's update carries after its seats (WriteSeatOccupants).
template <class Owner>
int TurretBits(Owner* owner) {
    // The size is measured by writing each turret into a scratch stream, so the tests need not
    // know the turret layout. It holds as long as the turrets do not change before the real
    // update.
    int bits = 0;
    for (int i = 0; i < owner->GetTurretCount(); ++i) {
        BitStream t;
        t.BeginWrite();
        owner->GetTurret(i)->WriteNetUpdate(t);
        bits += t.GetWrittenBits();
        t.FreePackets();
    }
    return bits;
}

int CountLines(const CapturedLog& log, const std::string& fragment) {
    int n = 0;
    // The search resumes one character after each hit, so two messages on neighbouring lines are
    // both counted.
    for (size_t at = log.All().find(fragment); at != std::string::npos; at = log.All().find(fragment, at + 1)) ++n;
    return n;
}

// The armed layout's bits: state 2, health 11, alive 1, class-team nibble
// 1 (+3 unless none); nothing more for an unbuilt building; with a shield
// 11 + 1 and the rate bit (+1, +12 for a rate).
TEST_F(EntityBuildingArmedTest, TheArmedLayoutCarriesStateHealthNibbleAndTheShieldPart) {
    // A nibble of 8 means none and costs a single bit; the others cost 4. The sums are 15, 18, 28
    // and 18 bits. The unbuilt case has a shield too, but its update ends after the nibble.
    struct Case {
        const char* name;
        const char* unbuilt;
        const char* maxShield;
        int32_t nibble;
        int bits;   // without the rate's bits
    };
    const Case cases[] = {
        {"tst_net_plain", nullptr, nullptr, 8, 2 + 11 + 1 + 1},
        {"tst_net_nibble", nullptr, nullptr, 3, 2 + 11 + 1 + 4},
        {"tst_net_shield", nullptr, "50", 8, 2 + 11 + 1 + 1 + 11 + 1 + 1},
        {"tst_net_unbuilt", "tst_gun_tower_ruin", "50", 5, 2 + 11 + 1 + 4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        A* c = Class(k.name, nullptr, {"turret1"});
        if (k.unbuilt != nullptr) c->SetProperty(EntityBuildingClass::kPropUnbuiltGeometry, k.unbuilt);
        if (k.maxShield != nullptr) c->SetProperty(GameObjectClass::kPropMaxShield, k.maxShield);
        EntityBuildingArmed* host = Make(c);
        // The client gets a class of its own without the unbuilt model or the shield, so what it
        // shows afterwards has come from the update.
        EntityBuildingArmed* client = Make(Class((std::string(k.name) + "_c").c_str(), nullptr, {"turret1"}));
        ASSERT_NE(host, nullptr);
        ASSERT_NE(client, nullptr);
        // The layout has no bit that announces the shield part, so the reader goes by its own
        // maximum. Without this line it would stop before bits that the host has written.
        if (k.maxShield != nullptr) client->SetMaxShield(50.0f);
        host->SetLockOnCategory(k.nibble);
        host->SetHealth(k.unbuilt != nullptr ? 0.0f : 70.0f, false);
        int turretBits = 0;
        if (k.unbuilt == nullptr) {
            BitStream seats;
            seats.BeginWrite();
            // Seats and turret states are measured apart, because their size depends on the turret
            // and not on the layout under test. An unbuilt host sends neither, and turretBits
            // stays 0.
            WriteSeatOccupants(seats, host);
            turretBits = seats.GetWrittenBits() + TurretBits(host);
            seats.FreePackets();
        }
        // Step works on a copy of the state, so this looks ahead at the number the host will draw
        // without using it up. Nothing may draw from the generator between here and Deliver.
        const uint32_t first = RandomGenerator::Step(g_GameRandom.GetState());
        const bool rate = k.unbuilt == nullptr && k.maxShield != nullptr && ((first >> 16) & 3u) == 0;
        const int bits = Deliver(host, client);
        // The bit that says whether a rate follows is already in k.bits. When the draw selects a
        // rate, one more bit tells zero from non-zero, and a non-zero rate adds 11: for the shield
        // case 28, 29 or 40 bits before the turrets.
        EXPECT_EQ(bits, k.bits + turretBits + (rate ? 1 + (host->GetShieldRegen() != 0.0f ? 11 : 0) : 0));
        EXPECT_EQ(client->GetLockOnCategory(), k.nibble);
        // Eleven bits give 2048 values; spread over a health of 100 the step is about 0.05, so
        // 0.06 leaves room for the rounding.
        EXPECT_NEAR(client->GetHealth(), host->GetHealth(), 0.06f);
        // The client's class has no unbuilt model: its destruction leaves it destroyed.
        EXPECT_EQ(client->GetState(), host->GetState() == EntityBuilding::kUnbuilt ? EntityBuilding::kDestroyed
                                                                                   : EntityBuilding::kBuilt);
    }
}

// A write of a shielded building steps the shared generator twice; the rate
// travels exactly when bits 16 and 17 of the first step are clear (about
// one update in four).
TEST_F(EntityBuildingArmedTest, EachShieldedWriteStepsTheSharedGeneratorTwice) {
    A* c = Class("tst_net_random", nullptr, {});
    c->SetProperty(GameObjectClass::kPropMaxShield, "40");
    c->SetProperty(GameObjectClass::kPropShieldRegen, "4");
    EntityBuildingArmed* host = Make(c);
    EntityBuildingArmed* client = Make(c);
    ASSERT_NE(host, nullptr);
    ASSERT_GT(host->GetShieldRegen(), 0.0f);
    // The client's own rate is cleared so that a value near 4 can only have arrived with an
    // update.
    client->SetShieldRegen(0.0f);
    // A fixed start makes the 64 draws the same in every run.
    g_GameRandom.SetState(12345u);
    int rates = 0;
    for (int i = 0; i < 64; ++i) {
        const uint32_t before = g_GameRandom.GetState();
        const uint32_t first = RandomGenerator::Step(before);
        const int bits = Deliver(host, client);
        // The state moves by two steps whether or not a rate was sent, and reading the update adds
        // none. Other users of the shared generator see a different sequence if this count
        // changes.
        EXPECT_EQ(g_GameRandom.GetState(), RandomGenerator::Step(first));
        const bool rate = ((first >> 16) & 3u) == 0;
        // The class has no turrets, so the layout is the whole update: 28 bits without the rate
        // and 40 with it.
        EXPECT_EQ(bits, 2 + 11 + 1 + 1 + 11 + 1 + 1 + (rate ? 1 + 11 : 0)) << i;
        rates += rate ? 1 : 0;
        if (rate) EXPECT_NEAR(client->GetShieldRegen(), 4.0f, 0.02f);
    }
    // One update in four would be 16 of 64. The bounds are wide and catch a rate that is sent
    // hardly ever or half the time.
    EXPECT_GT(rates, 4);
    EXPECT_LT(rates, 32);
}

// A client's tower follows the host's: destroyed (its turrets stop, the line
// names it), rebuilt (they run again), a repeated update changes nothing.
TEST_F(EntityBuildingArmedTest, AClientTowerIsDestroyedAndRebuiltByTheHostsUpdates) {
    StringPool::Reset();
    // The log line prints the building's name, and objectId holds a hash, so the text has to be
    // interned for the pool to return it.
    InternName(HashName("tst_tur1"), "tst_tur1");
    A* c = Class("tst_net_fall", "tst_gun_tower_ruin", {"turret1"});
    EntityBuildingArmed* host = Make(c);
    EntityDesc named;
    named.objectId = HashName("tst_tur1");
    auto* client = static_cast<EntityBuildingArmed*>(c->CreateObject(named));
    ASSERT_NE(host, nullptr);
    ASSERT_NE(client, nullptr);
    buildings.emplace_back(client);
    CapturedLog log;
    host->SetHealth(0.0f, true);
    ASSERT_EQ(host->GetState(), EntityBuilding::kDestroyed);
    Deliver(host, client);
    // The second delivery carries the same state. The line count of 1 below shows that the client
    // acts on the change and not on the arrival of an update.
    Deliver(host, client);
    EXPECT_EQ(client->GetState(), EntityBuilding::kDestroyed);
    EXPECT_FALSE(client->GetTurret(0)->IsRunning());
    EXPECT_EQ(CountLines(log, "replica: tst_tur1 destroyed"), 1);
    // Restoring the health rebuilds the host at once, without waiting for the rebuild time; the
    // client learns of it through the next update.
    host->SetHealth(100.0f, true);
    ASSERT_EQ(host->GetState(), EntityBuilding::kBuilt);
    Deliver(host, client);
    EXPECT_EQ(client->GetState(), EntityBuilding::kBuilt);
    EXPECT_TRUE(client->IsAlive());
    EXPECT_TRUE(client->GetTurret(0)->IsRunning());
    EXPECT_EQ(CountLines(log, "replica: tst_tur1 rebuilt"), 1);
    StringPool::Free();
}

// The dynamic kind sends its matrix first; a matrix with a value that is not finite is not applied.
TEST_F(EntityBuildingArmedTest, TheDynamicKindCarriesItsMatrixBeforeTheArmedLayout) {
    auto* dyn = new (std::nothrow) EntityBuildingArmedDynamicClass(HashName("armedbuildingdynamic"));
    ASSERT_NE(dyn, nullptr);
    std::unique_ptr<EntityBuildingArmedDynamicClass> owned(dyn);
    dyn->SetProperty(GameObjectClass::kPropMaxHealth, "100");
    dyn->SetProperty(EntityGeometryClass::kPropGeometry, "tst_gun_tower");
    // Host and client both come from this pool, and both must be deleted before it is released.
    EntityBuildingArmedDynamic::GetPool().SetCapacity(4);
    std::unique_ptr<GameObject> host(static_cast<GameObject*>(dyn->CreateObject(EntityDesc{})));
    std::unique_ptr<GameObject> client(static_cast<GameObject*>(dyn->CreateObject(EntityDesc{})));
    ASSERT_NE(host, nullptr);
    ASSERT_NE(client, nullptr);
    Matrix4 m = Matrix4::Identity();
    m.Row(3) = Vector3(4.0f, 1.0f, -3.0f);
    host->SetMatrix(m);
    // The size of a matrix is measured with the same writer the building uses, so the expectation
    // below holds without knowing its format.
    const int matrixBits = [&] {
        BitStream s;
        s.BeginWrite();
        WriteNetMatrix(s, m);
        const int n = s.GetWrittenBits();
        s.FreePackets();
        return n;
    }();
    // The class has no seats and no shield, so the matrix is followed by just the 15 bits of the
    // plain armed layout.
    EXPECT_EQ(Deliver(host.get(), client.get()), matrixBits + 2 + 11 + 1 + 1);
    // The position is compared with a tolerance because the matrix travels in a packed form.
    EXPECT_NEAR(client->GetMatrix().Row(3).x, 4.0f, 0.01f);
    EXPECT_NEAR(client->GetMatrix().Row(3).z, -3.0f, 0.01f);
    host.reset();
    client.reset();
    EntityBuildingArmedDynamic::GetPool().Release();
}

// The armed animated layout sends no state: health, alive, nibble (11 + 1 +
// 1 bits), then each turret's operator; a turret nobody operates on the host
// empties the client's seat.
TEST_F(EntityBuildingArmedTest, AnAnimatedTowerSendsEachTurretsOperatorAndAnEmptyTurretEmptiesTheClientsSeat) {
    EntityBuildingAnimatedArmedClass animated(HashName("armedanimatedbuilding"));
    animated.SetProperty(GameObjectClass::kPropMaxHealth, "100");
    animated.SetProperty(EntityGeometryClass::kPropGeometry, "tst_gun_tower");
    animated.SetProperty(A::kPropTurretSeat, "turret1");
    animated.SetProperty(T::kPropBone, "tst_gun_yaw");
    std::unique_ptr<EntityBuildingAnimatedArmed> host(static_cast<EntityBuildingAnimatedArmed*>(animated.CreateObject(EntityDesc{})));
    std::unique_ptr<EntityBuildingAnimatedArmed> client(static_cast<EntityBuildingAnimatedArmed*>(animated.CreateObject(EntityDesc{})));
    ASSERT_NE(host, nullptr);
    ASSERT_NE(client, nullptr);
    ASSERT_EQ(host->GetTurretCount(), 1);
    EntityBuildingArmed* body = Make(Class("tst_net_body", nullptr, {}));
    LocalRider rider(body);
    // Only the client's turret gets a rider. The host's stays empty, so the update has to take
    // this one out again.
    client->GetTurret(0)->OnSeatChange(&rider);
    ASSERT_EQ(client->GetTurret(0)->GetOccupant(), &rider);
    // An empty turret is sent as a reference to no character; its size is measured here and enters
    // the sum below once, for the single turret.
    BitStream none;
    none.BeginWrite();
    WriteCharacterRef(none, nullptr);
    const int noneBits = none.GetWrittenBits();
    none.FreePackets();
    host->SetHealth(60.0f, false);
    const int turretBits = TurretBits(host.get());
    // The sum is 11 for the health, 1 for alive and 1 for the absent nibble. The two state bits of
    // the plain armed layout are missing, so the two kinds cannot read each other's updates.
    EXPECT_EQ(Deliver(host.get(), client.get()), 11 + 1 + 1 + noneBits + turretBits);
    EXPECT_EQ(client->GetTurret(0)->GetOccupant(), nullptr);
    EXPECT_NEAR(client->GetHealth(), 60.0f, 0.06f);
    // Locals are destroyed in reverse order, which would take the rider before the client whose
    // turret held it. Resetting both here deletes the towers first.
    client.reset();
    host.reset();
}

}  // namespace
