// Pick-up items: their lifetime and fade through the task and the draw, the
// drop onto ground through the collision pass (rest, bounce, no bounce on a
// unit, a head-on contact), the light colour text, the default collision body
// and the light an item carries.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

#include "Graphics/PC/RedModel.h"
#include "Graphics/PC/RenderLevelServices.h"
#include "Graphics/scene/RedLight.h"
#include "Source/collision/CollisionBody.h"
#include "Source/collision/CollisionManager.h"
#include "Source/collision/CollisionModel.h"
#include "Source/collision/CollisionPrimitive.h"
#include "Source/objects/GameModel.h"
#include "Source/posts/EntityItem.h"
#include "Source/posts/EntityItemClass.h"
#include "Source/posts/EntityLight.h"
#include "Source/posts/EntityLightClass.h"
#include "Source/posts/PostLevelServices.h"
#include "base/MemoryPool.h"
#include "base/NameHash.h"
#include "base/ThreadScheduler.h"
#include "support/CollisionTestWorld.h"
#include "support/TestRedModels.h"

namespace {

using collision_test::Placed;

// Drops items into a small collision world and checks how they age, fall, bounce, settle, carry
// lights and get deleted. The collision pass answers contacts, and the scheduled tasks age and
// move the items, so a test can run either alone or both as one frame. The fixture owns each
// dropped item until the scheduler or the test deletes it, and the test must then take it off the
// list. Live counts at the end confirm that neither items nor lights are left.
constexpr float kDt = 1.0f / 30.0f;

class EntityItemTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearLightAndHologramTables();
        ASSERT_TRUE(CreateCollisionManager(Vector3(-256, -64, -256), Vector3(256, 64, 256)));
        CollisionPrimitive ball;
        ball.SetSphere(0.25f);
        // Gives the root class a ball of radius 0.25, so an item placed at height 0.24 starts 0.01
        // deep in the ground.
        root.collisionModel.AddBody(new CollisionBodyPrimitive(HashName("ball"), Matrix4::Identity(), 0, ball));
        // The box reaches 1 up from its centre at -1, which puts the ground's surface at height 0.
        groundModel = collision_test::BoxModel(Vector3(50, 1, 50));
        ground = std::make_unique<Placed>(groundModel.get(), Vector3(0, -1, 0), 51.0f);
        ASSERT_TRUE(ground->RegisterAsStatic());
    }
    void TearDown() override {
        // Items are deleted while the scheduler and the collision manager still exist, and the
        // ground goes before the manager it is registered with.
        for (EntityItem* item : items) delete item;
        items.clear();
        ClearAllThreadSchedules();
        ground.reset();
        DestroyCollisionManager();
        ClearGameModelTable();
        ClearModelTable();
        ClearLightAndHologramTables();
        EXPECT_EQ(EntityItem::GetLiveCount(), 0);
        EXPECT_EQ(EntityLight::GetLiveCount(), 0);
        // The pool's memory is given back only when no light uses it; a light left over has
        // already failed the count above.
        if (EntityLight::GetPool().GetInUse() == 0) EntityLight::GetPool().Release();
    }
    // The velocity is set after creation, as the description carries only the placement. A null
    // result is passed on and not stored.
    EntityItem* Drop(EntityItemClass* cls, const Vector3& at, const Vector3& velocity) {
        EntityDesc desc;
        desc.placement.Row(3) = at;
        auto* item = static_cast<EntityItem*>(cls->CreateObject(desc));
        if (item == nullptr) return nullptr;
        item->SetVelocity(velocity);
        items.push_back(item);
        return item;
    }
    // One frame as the game runs it: the collision pass, then the items' tasks.
    static void Frame(float dt = kDt) {
        GetCollisionManager()->Run(dt);
        RunThreadSchedules(false, false, dt);
    }
    // Compares pointer values only, so it may be called after the item is gone. Without it
    // TearDown would delete the same item a second time.
    void Forget(EntityItem* item) { std::erase(items, item); }

    EntityItemClass root{HashName("tst_item_root")};
    std::unique_ptr<CollisionModel> groundModel;
    std::unique_ptr<Placed> ground;
    std::vector<EntityItem*> items;   // the test's until the scheduler deletes one (Forget)
};

TEST_F(EntityItemTest, ALifetimeOfTenIsDrawnFullFadesInTheEleventhSecondAndEnds) {
    root.SetProperty(EntityItemClass::kPropLifetime, "10");
    EntityItem* item = Drop(&root, Vector3(0, 0.25f, 0), Vector3(0, 0, 0));
    ASSERT_NE(item, nullptr);
    // Twenty steps of 0.5 use up the lifetime exactly, leaving 0, where the item is still fully
    // opaque. The next step leaves -0.5 and an alpha of 0.5 x 255 = 127.5, cut to 127; the one
    // after reaches -1 and ends the item.
    for (int i = 0; i < 20; ++i) RunThreadSchedules(false, false, 0.5f);   // 10 s
    item->Render(0, 1.0f, 0);
    EXPECT_EQ(item->GetLastDrawAlpha(), 255);
    RunThreadSchedules(false, false, 0.5f);
    item->Render(0, 1.0f, 0);
    EXPECT_EQ(item->GetLastDrawAlpha(), 127);
    const int live = EntityItem::GetLiveCount();
    RunThreadSchedules(false, false, 0.5f);   // past -1: the scheduler deletes it
    Forget(item);
    EXPECT_EQ(EntityItem::GetLiveCount(), live - 1);

    // Taking 10 from a float this large leaves it unchanged, so the thousand seconds below do not
    // wear the lifetime down.
    root.lifetime = FLT_MAX;   // the default: never runs out
    EntityItem* kept = Drop(&root, Vector3(0, 0.24f, 0), Vector3(0, -0.5f, 0));
    // The item has to settle first: still falling through a thousand seconds of tasks, it would
    // end up below the height at which items are destroyed.
    GetCollisionManager()->Run(kDt);   // at rest on the ground
    ASSERT_TRUE(kept->IsAtRest());
    for (int i = 0; i < 100; ++i) RunThreadSchedules(false, false, 10.0f);
    kept->Render(0, 1.0f, 0);
    EXPECT_EQ(kept->GetLastDrawAlpha(), 255);
}

TEST_F(EntityItemTest, ASlowDropRestsAtTheFirstContactAndAFastOneBouncesByItsRestitution) {
    // Slightly into the ground, so the first pass has the contact.
    EntityItem* slow = Drop(&root, Vector3(0, 0.24f, 0), Vector3(0, -0.5f, 0));
    EntityItem* fast = Drop(&root, Vector3(5, 0.24f, 0), Vector3(0, -5, 0));
    // Here the friction term comes to 1.625. Capped at 1 it removes the whole sideways speed of 2;
    // without the cap the item would be thrown back at -1.25.
    EntityItem* slanted = Drop(&root, Vector3(-5, 0.24f, 0), Vector3(2, -5, 0));
    ASSERT_NE(slow, nullptr);
    GetCollisionManager()->Run(kDt);
    EXPECT_TRUE(slow->IsAtRest());
    EXPECT_EQ(slow->GetVelocity().y, 0.0f);
    EXPECT_FALSE(fast->IsAtRest());
    // The bounce keeps 0.3 of the impact speed: 5 x 0.3 = 1.5 upwards. The slow item's 0.5 is too
    // little to bounce, so it rests at once.
    EXPECT_NEAR(fast->GetVelocity().y, 1.5f, 1e-4f);
    EXPECT_NEAR(slanted->GetVelocity().y, 1.5f, 1e-4f);
    // Tangential braking by at most the friction share: u = 0.5 x 5 x 1.3 / 2, capped at 1.
    EXPECT_NEAR(slanted->GetVelocity().x, 0.0f, 1e-4f);
    const Vector3 resting = slow->GetPosition();
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(slow->GetPosition(), resting);   // lies where it fell
    EXPECT_TRUE(fast->IsAtRest());              // came down again and settled
    // The centre must still lie above the surface, which shows that the item did not sink through
    // while settling.
    EXPECT_GT(fast->GetPosition().y, 0.0f);
}

TEST_F(EntityItemTest, UnitsNeverMakeAnItemBounceAndAHeadOnContactDividesByNothing) {
    auto unitModel = collision_test::SphereModel(0.5f);
    Placed unit(unitModel.get(), Vector3(0, 10, 0), 0.5f);
    ASSERT_TRUE(unit.RegisterAsUnit());
    // The centres are 0.6 apart and the radii add up to 0.75, so the two do overlap and the
    // unchanged velocity is not just a missed contact.
    EntityItem* item = Drop(&root, Vector3(0, 10.6f, 0), Vector3(0, -5, 0));
    GetCollisionManager()->Run(kDt);
    EXPECT_FLOAT_EQ(item->GetVelocity().y, -5.0f);
    EXPECT_FALSE(item->IsAtRest());
    unit.Unregister();
    // Falling straight down leaves no sideways speed, the divisor in the friction share. The case
    // must give finite numbers and the plain bounce of 20 x 0.3 = 6.
    EntityItem* straight = Drop(&root, Vector3(3, 0.24f, 3), Vector3(0, -20, 0));
    GetCollisionManager()->Run(kDt);
    const Vector3 v = straight->GetVelocity();
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    EXPECT_NEAR(v.y, 6.0f, 1e-4f);
}

TEST_F(EntityItemTest, AnItemBelowTheFloorIsDestroyed) {
    // One step of 0.1 at speed 10 takes the item from -999.9 to about -1000.9, and that single
    // task run must delete it. The spot is beyond the ground's edge.
    EntityItem* item = Drop(&root, Vector3(100, -999.9f, 100), Vector3(0, -10, 0));
    ASSERT_NE(item, nullptr);
    const int live = EntityItem::GetLiveCount();
    RunThreadSchedules(false, false, 0.1f);
    Forget(item);
    EXPECT_EQ(EntityItem::GetLiveCount(), live - 1);
}

TEST_F(EntityItemTest, LightColourTexts) {
    struct Case {
        const char* text;
        uint32_t color;
    };
    // The fourth number scales the other three and is not stored as alpha: 255 and 128 at 128 /
    // 255 become 0x80 and 0x40, with alpha always 0xFF in a valid colour. Left out, it means full
    // strength. Fewer than three numbers give 0, and values outside 0 to 255 are clamped, so 999
    // becomes 255 and -3 becomes 0.
    const Case cases[] = {
        {"255 128 0 128", 0xFF804000u}, {"10 20 30", 0xFF0A141Eu}, {"10 20", 0u}, {"999 -3 0 255", 0xFFFF0000u}};
    for (const Case& k : cases) {
        EntityItemClass c(HashName("tst_colour"));
        c.SetProperty(EntityItemClass::kPropLightColor, k.text);
        EXPECT_EQ(c.lightColor, k.color) << k.text;
    }
}

TEST_F(EntityItemTest, AModelWithoutCollisionGetsOneMainBody) {
    RedModel* red = LoadTestRedModel("tst_crate", Vector3(-1, 0, -2), Vector3(1, 2, 2));
    auto game = std::make_unique<GameModel>();
    game->name = HashName("tst_crate");
    game->firstModel = red;
    game->models[0] = red;
    AddGameModel(game.get());
    EntityItemClass c(HashName("tst_crate_item"));
    c.SetProperty(EntityItemClass::kPropGeometry, "tst_crate");
    ASSERT_EQ(c.collisionModel.GetBodyCount(), 1);
    EXPECT_EQ(c.collisionModel.GetBody(0)->GetNameHash(), HashName("main_body"));
    Matrix4 local;
    c.collisionModel.GetBody(0)->GetLocalMatrix(local, nullptr);
    // The body sits at the centre of the model's bounds, which run from 0 to 2 in height, hence 1.
    EXPECT_FLOAT_EQ(local.Row(3).y, 1.0f);
    c.SetProperty(EntityItemClass::kPropGeometry, "tst_crate");   // it has a body now
    EXPECT_EQ(c.collisionModel.GetBodyCount(), 1);
}

TEST_F(EntityItemTest, AnItemCarriesItsLightAndTheLightGoesWithIt) {
    EntityLightClass lightRoot(HashName("light"));
    std::unique_ptr<EntityClass> lamp(lightRoot.CreateDerivedClass(HashName("tst_item_lamp")));
    lamp->SetProperty(EntityLightClass::kPropColor, "0 255 0");
    EntityItemClass lit(&root, HashName("tst_lit"));
    lit.SetProperty(EntityItemClass::kPropLightClass, "tst_item_lamp");
    lit.SetProperty(EntityItemClass::kPropLightRadius, "3");
    EntityItem* item = Drop(&lit, Vector3(0, 4, 0), Vector3(0, 0, 0));
    ASSERT_NE(item->GetLight(), nullptr);
    // The radius comes from the item's class, while the colour comes from the light class it
    // names.
    EXPECT_FLOAT_EQ(item->GetLight()->GetRange(), 3.0f);
    EXPECT_EQ(item->GetLight()->GetColor(), 0xFF00FF00u);
    EXPECT_TRUE(item->GetLight()->GetRenderLight()->IsActive());
    for (int i = 0; i < 5; ++i) Frame();
    // The item has been falling for five frames, so equal heights show that the light is moved
    // along with it.
    EXPECT_FLOAT_EQ(item->GetLight()->GetPosition().y, item->GetPosition().y);
    EntityItemClass glow(&root, HashName("tst_glow_item"));
    glow.SetProperty(EntityItemClass::kPropLightColor, "255 0 0");
    glow.SetProperty(EntityItemClass::kPropLightRadius, "2");
    EntityItem* plain = Drop(&glow, Vector3(2, 4, 0), Vector3(0, 0, 0));
    ASSERT_NE(plain->GetLight(), nullptr);
    // A colour and a radius are enough for a light; it then has no light class, so code that reads
    // the class must allow for null.
    EXPECT_EQ(plain->GetLight()->GetLightClass(), nullptr);
    EXPECT_TRUE(plain->GetLight()->IsActive());
    Forget(item);
    delete item;
    // Two lights were alive. Deleting the first item takes its own with it, and the one left
    // belongs to the second item.
    EXPECT_EQ(EntityLight::GetLiveCount(), 1);
}

}  // namespace
