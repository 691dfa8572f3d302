// Portable and defense-grid turrets through their level classes and the
// frame (collision pass, then the tasks): a portable turret dropped onto a
// slope settles on a flat enough one and bounces off a steeper one, stands
// as a vehicle once landed, and leaves at the end of its lifetime even
// while manned; a destroyed defense-grid turret returns after its respawn
// time with full health.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Source/collision/CollisionBodyPrimitive.h"
#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionPrimitive.h"
#include "Source/objects/GameModel.h"
#include "Source/posts/EntityDefenseGridTurret.h"
#include "Source/posts/EntityPortableTurret.h"
#include "Source/vehicles/MountedTurret.h"
#include "Source/vehicles/MountedTurretClass.h"
#include "Source/world/EntityTerrain.h"
#include "base/KtlHandleRef.h"
#include "base/NameHash.h"
#include "base/ThreadScheduler.h"
#include "tests/Source/objects/TestBodyControllable.h"
#include "tests/Source/soldier/SoldierWorld.h"

namespace {

using soldier_test::kDt;

// Holds turrets through handles, because a turret may delete itself during a frame; the other
// helpers' objects are owned outright.
class EntityTurretsTest : public soldier_test::SoldierWorld {
protected:
    void SetUp() override {
        SoldierWorld::SetUp();
        // Capacities are set before any turret exists. With one gun seat to a turret, four
        // portable and four grid turrets need at most eight mounted ones.
        MountedTurret::GetPool().SetCapacity(8);
        EntityPortableTurret::GetPool().SetCapacity(4);
        EntityDefenseGridTurret::GetPool().SetCapacity(4);
        ASSERT_TRUE(LoadFlatTerrain(0.0f));
        terrain = std::make_unique<EntityTerrain>();
        ClearGameModelTable();
        model = std::make_unique<GameModel>();
        model->name = HashName("tst_field_gun");
        AddGameModel(model.get());
        portableRoot = std::make_unique<EntityPortableTurretClass>(HashName("portableturret"));
        gridRoot = std::make_unique<EntityDefenseGridTurretClass>(HashName("defensegridturret"));
    }
    void TearDown() override {
        // A turret that has already removed itself leaves a null handle, and deleting null does
        // nothing.
        for (auto& t : turrets) delete t.Get();
        turrets.clear();
        ClearAllThreadSchedules();
        slopes.clear();
        terrain.reset();
        classes.clear();
        portableRoot.reset();
        gridRoot.reset();
        ClearGameModelTable();
        // Checked after the deletions and before the release, so a turret that was not given back
        // to its pool fails the test.
        EXPECT_EQ(EntityPortableTurret::GetPool().GetInUse(), 0u);
        EXPECT_EQ(EntityDefenseGridTurret::GetPool().GetInUse(), 0u);
        EntityPortableTurret::GetPool().Release();
        EntityDefenseGridTurret::GetPool().Release();
        SoldierWorld::TearDown();
        MountedTurret::GetPool().Release();
    }
    // A class as the level reads it: health, model, a ball of 0.5 m as its body and one gun seat.
    template <class C>
    C* Class(C* root, const char* name) {
        // `root` may itself be a derived class: passing an earlier result makes a child that
        // starts from that parent's values. The cast is unchecked and relies on a class deriving
        // its own kind.
        auto* c = static_cast<C*>(root->CreateDerivedClass(HashName(name)));
        classes.emplace_back(c);
        c->SetProperty(GameObjectClass::kPropMaxHealth, "100");
        c->SetProperty(EntityGeometryClass::kPropGeometry, "tst_field_gun");
        CollisionPrimitive ball;
        ball.SetSphere(0.5f);
        Matrix4 at = Matrix4::Identity();
        // Raising the ball by its own radius puts its lowest point at the turret's origin, so a
        // turret placed at y = 0 just touches flat ground.
        at.Row(3) = Vector3(0, 0.5f, 0);
        c->collisionModel.AddBody(new CollisionBodyPrimitive(HashName("base"), at, 0, ball));
        c->SetProperty(EntityBuildingArmedClass::kPropTurretSeat, "turret1");
        c->SetProperty(MountedTurretClass::kPropYawLimits, "-45 45");
        return c;
    }
    // `T` must be the type that `c` creates, since the cast is not checked. A null result is
    // returned but not stored.
    template <class T>
    T* Make(EntityClass* c, const Vector3& at) {
        EntityDesc desc;
        desc.placement.Row(3) = at;
        auto* t = static_cast<T*>(c->CreateObject(desc));
        if (t != nullptr) turrets.emplace_back(t);
        return t;
    }
    // A slab 20 m square, tilted by `degrees` about the z axis, its top through `top`.
    void Slope(float degrees, const Vector3& top) {
        auto m = std::make_unique<CollisionModel>();
        CollisionPrimitive slab;
        slab.SetBox(10.0f, 0.5f, 10.0f, -1.0f);
        m->AddBody(new CollisionBodyPrimitive(HashName("slab"), Matrix4::Identity(), 0, slab));
        auto o = std::make_unique<PlainObject>(cls.get(), EntityDesc());
        o->SetModel(m.get());
        const float a = degrees * 3.14159265f / 180.0f;
        // A positive angle makes the slab rise towards +x, so its normal leans towards -x: at 40
        // degrees it is about (-0.64, 0.77, 0). Downhill is therefore -x, which the bounce checks
        // depend on.
        const Vector3 up(-std::sin(a), std::cos(a), 0.0f);
        Matrix4 frame = Matrix4::Identity();
        frame.Row(0) = Vector3(std::cos(a), std::sin(a), 0.0f);
        frame.Row(1) = up;
        // The origin is the slab's centre, so it sits one half thickness, 0.5 m, below `top` along
        // the normal.
        frame.Row(3) = top - up * 0.5f;
        o->SetMatrix(frame);
        // The radius has to enclose the corners, which lie sqrt(100 + 0.25 + 100), about 14.2 m,
        // from the centre. Matrix and radii are set before the bounds are updated and the slab is
        // registered.
        o->SetBoundRadius(15.0f);
        o->SetGridRadius(15.0f);
        o->UpdateBounds();
        ASSERT_TRUE(o->RegisterAsStatic());
        slopeModels.push_back(std::move(m));
        slopes.push_back(std::move(o));
    }
    void Frame(float dt = kDt) {
        GetCollisionManager()->Run(dt);
        RunThreadSchedules(false, false, dt);
    }
    // Compares addresses without reading through `t`, so it can be asked about a turret that is
    // already deleted. `t` must not be null, or it would match the empty handle of a removed
    // turret.
    bool Live(const GameObject* t) {
        for (auto& r : turrets)
            if (r.Get() == t) return true;
        return false;
    }

    std::unique_ptr<EntityTerrain> terrain;
    std::unique_ptr<GameModel> model;
    std::unique_ptr<EntityPortableTurretClass> portableRoot;
    std::unique_ptr<EntityDefenseGridTurretClass> gridRoot;
    std::vector<std::unique_ptr<EntityClass>> classes;
    // The slopes point at these models, so the models have to outlive them; TearDown clears the
    // slopes and leaves these to the fixture's destructor.
    std::vector<std::unique_ptr<CollisionModel>> slopeModels;
    std::vector<std::unique_ptr<PlainObject>> slopes;
    std::vector<KtlHandleRef<GameObject>> turrets;
};

}  // namespace

TEST_F(EntityTurretsTest, APortableTurretSettlesOnAFortyDegreeSlopeAndBouncesOffAFiftyDegreeOne) {
    EntityPortableTurretClass* c = Class(portableRoot.get(), "tst_field_gun");
    struct Case {
        float degrees;
        bool settles;
    } cases[] = {{40.0f, true}, {50.0f, false}};
    float x = 0.0f;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.degrees);
        // Steps of 60 m keep the 20 m slabs, and a turret thrown off one of them, well apart.
        x += 60.0f;
        Slope(k.degrees, Vector3(x, 5.0f, 0.0f));
        auto* t = Make<EntityPortableTurret>(c, Vector3(x, 7.0f, 0.0f));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->GetCollisionClass(), COLLISION_CLASS_UNIT) << "it flies as a unit";
        t->SetVelocity(Vector3(0, -4, 0));
        bool bounced = false;
        // The drop is 2 m at a starting 4 m/s, so contact comes within half a second; 60 frames,
        // about 2 s, is the limit for a turret that does not land.
        for (int i = 0; i < 60 && !t->IsLanded(); ++i) {
            Frame();
            // The turret falls straight down, so a sideways speed towards -x can come only from
            // the slope. It is noted in each frame because a later contact could change it.
            bounced = bounced || (t->GetVelocity().x < -0.5f);
        }
        const float a = k.degrees * 3.14159265f / 180.0f;
        if (k.settles) {
            ASSERT_TRUE(t->IsLanded());
            EXPECT_FALSE(bounced);
            EXPECT_EQ(t->GetCollisionClass(), COLLISION_CLASS_VEHICLE) << "it stands as a vehicle";
            // Row 1 is the turret's up axis; on the 40 degree slope its x should be -sin(40),
            // about -0.64, as in the slab's own frame.
            EXPECT_NEAR(t->GetMatrix().Row(1).x, -std::sin(a), 0.02f) << "on the slope's normal";
            EXPECT_NEAR(t->GetPosition().y, 5.0f, 0.6f);
            const Vector3 at = t->GetPosition();
            for (int i = 0; i < 30; ++i) Frame();
            EXPECT_NEAR(t->GetPosition().x, at.x, 1e-4f) << "a landed turret stays put";
            EXPECT_NEAR(t->GetPosition().y, at.y, 1e-4f);
        } else {
            EXPECT_TRUE(bounced) << "it is thrown down the slope";
            EXPECT_LT(t->GetPosition().x, x - 1.0f);
        }
    }
}

TEST_F(EntityTurretsTest, ALifetimeRemovesAPortableTurretEvenWhileMannedAndTheDefaultNever) {
    EntityPortableTurretClass* lasting = Class(portableRoot.get(), "tst_field_gun");
    EXPECT_EQ(lasting->lifetime, FLT_MAX);
    // Derived from `lasting`, so what is not set here, such as friction, comes from that parent.
    EntityPortableTurretClass* brief = Class(lasting, "tst_field_gun_60");
    brief->SetProperty(EntityPortableTurretClass::kPropLifetime, "60");
    brief->SetProperty(EntityPortableTurretClass::kPropRestitution, "0.6");
    EXPECT_FLOAT_EQ(brief->restitution, 0.6f);
    EXPECT_FLOAT_EQ(brief->friction, 0.5f) << "copied from the parent";
    auto* kept = Make<EntityPortableTurret>(lasting, Vector3(-20, 0.01f, 0));
    auto* manned = Make<EntityPortableTurret>(brief, Vector3(20, 0.01f, 0));
    ASSERT_TRUE(kept != nullptr && manned != nullptr);
    ASSERT_EQ(manned->GetTurretCount(), 1);
    auto* body = new PlainObject(cls.get(), EntityDesc());   // the game deletes a gunner who dies in his seat
    // The handle turns null when the body is deleted, which lets the test see the gunner go
    // without touching freed memory.
    KtlHandleRef<GameObject> gunner(body);
    TestBodyControllable rider(body);
    manned->GetTurret(0)->OnSeatChange(&rider);
    // One-second steps reach 59 s, just short of the lifetime, and the next two pass it at 61 s.
    // The unlimited turret is then run on to 261 s.
    for (int i = 0; i < 59; ++i) Frame(1.0f);
    EXPECT_TRUE(Live(manned));
    for (int i = 0; i < 2; ++i) Frame(1.0f);
    EXPECT_FALSE(Live(manned)) << "removed at 60 s";
    EXPECT_EQ(gunner.Get(), nullptr) << "its gunner with it";
    for (int i = 0; i < 200; ++i) Frame(1.0f);
    EXPECT_TRUE(Live(kept));
}

TEST_F(EntityTurretsTest, ADestroyedDefenseGridTurretReturnsAfterItsRespawnTimeWithFullHealth) {
    EntityDefenseGridTurretClass* c = Class(gridRoot.get(), "tst_grid_gun");
    EXPECT_FLOAT_EQ(c->respawnTime, 30.0f);
    // This class only checks that the key is read and lands in its own field; the turret below is
    // made from `c` and so waits the default 30 s.
    EntityDefenseGridTurretClass* quick = Class(c, "tst_grid_gun_quick");
    quick->SetProperty(EntityDefenseGridTurretClass::kPropRespawnTime, "5");
    EXPECT_FLOAT_EQ(quick->respawnTime, 5.0f);
    EXPECT_FLOAT_EQ(quick->rebuildTime, c->rebuildTime) << "the key is the turret's, not the building's";
    auto* t = Make<EntityDefenseGridTurret>(c, Vector3(0, 0, 10));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetCollisionClass(), COLLISION_CLASS_STATIC);
    EXPECT_TRUE(t->IsKindOf(EntityBuildingArmedDynamic::kTypeId));
    Frame();
    // Zero health destroys the turret and stops its gun inside this call, as no frame runs before
    // the checks.
    t->SetHealth(0.0f, true);
    ASSERT_FALSE(t->IsAlive());
    ASSERT_EQ(t->GetState(), EntityBuilding::kDestroyed);
    EXPECT_FALSE(t->GetTurret(0)->IsRunning());
    // 870 frames are 29 s with kDt at 1/30 s, and the 60 after them make 31 s, so the two checks
    // enclose the 30 s respawn time.
    for (int i = 0; i < 29 * 30; ++i) Frame();
    EXPECT_FALSE(t->IsAlive());
    for (int i = 0; i < 2 * 30; ++i) Frame();
    EXPECT_TRUE(t->IsAlive());
    EXPECT_EQ(t->GetState(), EntityBuilding::kBuilt);
    EXPECT_FLOAT_EQ(t->GetHealth(), 100.0f);
    EXPECT_TRUE(t->GetTurret(0)->IsRunning());
    // The same object comes back rather than a new one, so pointers and handles to it hold through
    // the destroyed period.
    EXPECT_TRUE(Live(t));
}
