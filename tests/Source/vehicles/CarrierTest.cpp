// Carriers: cargo points from their keys (a fifth ignored, a hardpoint the
// model lacks adds none), attaching into slot 0 only with the landing height
// raised by the cargo's depth, releasing, the cargo carried along in flight,
// and a carrier's single thread and running engine.
#include <gtest/gtest.h>

#include <memory>

#include "FlyerWorld.h"
#include "Source/objects/GameModel.h"
#include "Source/vehicles/EntityCarrier.h"
#include "Source/vehicles/EntityCarrierClass.h"
#include "support/TestRedModels.h"

namespace {

using namespace flyer_test;

// Builds carriers from a class of their own and uses the flyer world's plain flyers as cargo. A
// test gives the class its cargo points first and then makes the carrier, as the points belong to
// the class. The effective landing height shows whether slot 0 is filled, and the cargo's position
// in flight shows that it is carried. Carriers are tracked in made, apart from the base fixture's
// flyers, and are deleted before them.
class Carriers : public FlyerWorld {
protected:
    void SetUp() override {
        FlyerWorld::SetUp();
        carrierRoot = std::make_unique<EntityCarrierClass>(HashName("carrier"));
        carrierClass.reset(static_cast<EntityCarrierClass*>(carrierRoot->CreateDerivedClass(HashName("tst_lifter"))));
        carrierClass->SetProperty(EntityFlyerClass::kPropMayFlyEmpty, "1");
        // The height of a carrier without cargo, against which the tests measure the raised one.
        carrierClass->landingHeight = 1.0f;
    }
    // The order matters: the objects go first, then their classes, the derived before its root.
    // The game model table holds a bare pointer to model_, so it is cleared before model_ is
    // freed. The model table comes last, because the game model points into it.
    void TearDown() override {
        for (KtlHandleRef<GameObject>& ref : made)
            if (GameObject* o = ref.Get()) delete o;
        made.clear();
        FlyerWorld::TearDown();
        carrierClass.reset();
        carrierRoot.reset();
        if (model_ != nullptr) ClearGameModelTable();
        model_.reset();
        ClearModelTable();
    }
    EntityCarrier* MakeCarrier(const Vector3& at) {
        EntityDesc desc;
        desc.placement = Matrix4::Identity();
        desc.placement.Row(3) = at;
        auto* c = static_cast<EntityCarrier*>(carrierClass->CreateObject(desc));
        if (c != nullptr) {
            c->Initialize();
            // A handle rather than a pointer, so a carrier deleted during the test is skipped in
            // TearDown.
            made.emplace_back(c);
        }
        return c;
    }
    // A plain flyer of the fixture's class as cargo, with a game model reaching 3 below its origin.
    EntityFlyer* Cargo(const Vector3& at) {
        // The box's lowest y is -3, which is the depth that the landing height check counts on.
        RedModel* red = LoadTestRedModel("tst_cargo_box", Vector3(-1, -3, -1), Vector3(1, 0.5f, 1));
        // Meant for one call per test: a second would free the model the table still points to.
        model_ = std::make_unique<GameModel>();
        model_->name = HashName("tst_cargo_box");
        model_->firstModel = red;
        model_->models[0] = red;
        EXPECT_TRUE(AddGameModel(model_.get()));
        // This changes the fixture's shared flyer class, so flyers made by MakeFlyer afterwards
        // have this model too.
        flyerClass->SetProperty(EntityGeometryClass::kPropGeometry, "tst_cargo_box");
        return MakeFlyer(at);
    }

    std::unique_ptr<EntityCarrierClass> carrierRoot, carrierClass;
    std::vector<KtlHandleRef<GameObject>> made;
    std::unique_ptr<GameModel> model_;
};

TEST_F(Carriers, FourCargoPointsAtMostAndAHardpointTheModelLacksAddsNone) {
    for (const char* p : {"0 -1 0", "1 -1 0", "2 -1 0", "3 -1 0", "4 -1 0"})
        carrierClass->SetProperty(EntityCarrierClass::kPropCargoOffset, p);
    EXPECT_EQ(carrierClass->cargoPointCount, 4) << "a fifth point is ignored";
    // The last slot holds the fourth point, so the fifth neither replaced it nor shifted the
    // others.
    EXPECT_EQ(carrierClass->cargoPoints[3].offset, Vector3(3, -1, 0));
    std::unique_ptr<EntityCarrierClass> other(
        static_cast<EntityCarrierClass*>(carrierRoot->CreateDerivedClass(HashName("tst_lifter_b"))));
    other->SetProperty(EntityCarrierClass::kPropCargoHardpoint, "hp_no_such_hook");
    // An offset that is not finite adds no point either, so the count stays 0 after both keys.
    other->SetProperty(EntityCarrierClass::kPropCargoOffset, "nan 0 0");
    EXPECT_EQ(other->cargoPointCount, 0);
    EXPECT_TRUE(other->IsKindOf(EntityFlyerClass::kTypeId));
    EXPECT_EQ(other->controlKind, 0);
    std::unique_ptr<EntityCarrierClass> child(
        static_cast<EntityCarrierClass*>(carrierClass->CreateDerivedClass(HashName("tst_lifter_c"))));
    EXPECT_EQ(child->cargoPointCount, 4) << "a derived class copies the points";
}

TEST_F(Carriers, CargoHangsInSlotZeroRaisesTheLandingHeightAndIsReleased) {
    carrierClass->SetProperty(EntityCarrierClass::kPropCargoOffset, "0 -2 0");
    EntityCarrier* c = MakeCarrier(Vector3(0, 0, 0));
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->IsKindOf(EntityFlyer::kTypeId));
    EXPECT_EQ(c->GetObjectKind(), 2);
    EXPECT_TRUE(c->VehicleEngine::IsOn()) << "its engine runs from its creation";
    EXPECT_FALSE(c->GetPostCollision().IsRunning()) << "one thread only";
    EXPECT_EQ(c->GetEffectiveLandingHeight(), 1.0f);
    // The box is made before the other flyer, so the game model is in place for both.
    EntityFlyer* box = Cargo(Vector3(10, 0, 0));
    EntityFlyer* other = MakeFlyer(Vector3(20, 0, 0));
    ASSERT_TRUE(c->AttachCargo(box));
    EXPECT_EQ(c->GetCargo(0), box);
    // 2 below the slot's point, the model 3 below its origin: it stands 5 up.
    EXPECT_EQ(c->GetEffectiveLandingHeight(), 5.0f);
    EXPECT_FALSE(c->AttachCargo(other)) << "slot 0 holds a live object";
    // These slots are empty, so there is nothing to release and slot 0 keeps its cargo.
    for (int i = 1; i < 4; ++i) EXPECT_FALSE(c->ReleaseCargo(i)) << i;
    // Carried: in flight the cargo hangs at its slot under the carrier.
    c->InitAsFlying();
    Frames(c, 10);
    // The slot's local point goes through the carrier's current matrix, so the check holds
    // wherever the ten frames took it and however it is turned.
    const Vector3 hook = Transform(Vector3(0, -2, 0), c->GetMatrix());
    EXPECT_NEAR(box->GetPosition().x, hook.x, 1e-3f);
    EXPECT_NEAR(box->GetPosition().y, hook.y, 1e-3f);
    EXPECT_NEAR(box->GetPosition().z, hook.z, 1e-3f);
    EXPECT_EQ(box->GetVelocity(), c->GetVelocity());
    EXPECT_TRUE(c->ReleaseCargo(0));
    EXPECT_EQ(c->GetCargo(0), nullptr);
    EXPECT_EQ(c->GetEffectiveLandingHeight(), 1.0f);
    EXPECT_FALSE(c->ReleaseCargo(0)) << "empty";
    // An index past the four slots is refused in the same way as an empty slot.
    EXPECT_FALSE(c->ReleaseCargo(7));
    // A cargo object that goes away leaves its slot.
    ASSERT_TRUE(c->AttachCargo(other));
    // The fixture's handle is cleared before the flyer is deleted by hand, so that TearDown has
    // nothing left to delete for it.
    for (KtlHandleRef<GameObject>& ref : flyers)
        if (ref.Get() == other) ref.Set(nullptr);
    delete other;
    // The carrier was not told of the deletion: the slot reads null by itself and takes new cargo
    // at once.
    EXPECT_EQ(c->GetCargo(0), nullptr);
    EXPECT_FALSE(c->ReleaseCargo(0));
    // The box was released earlier and still exists, so it can be hung a second time.
    EXPECT_TRUE(c->AttachCargo(box));
}

}  // namespace
