// Passenger slots: the seat bone and settings of the class, the seat matrix
// that follows the vehicle, the heal clock that runs on an empty seat, the
// exit button and a haywire vehicle putting the rider out, and the seat
// switch that needs a second seat.
#include <gtest/gtest.h>

#include <memory>

#include "tests/Source/soldier/SoldierFrameWorld.h"
#include "Source/objects/Character.h"
#include "Source/vehicles/PassengerSlot.h"
#include "base/VectorMath.h"
#include "support/CollisionTestWorld.h"
#include "support/TestRedModels.h"

namespace {

using namespace soldier_frame;
using C = PassengerSlotClass;

// The model is a member of this class, so it is destroyed before the GameObject base. The
// destructor detaches it first, otherwise the base would end its life holding a pointer to a freed
// model.
class Vehicle : public GameObject {
public:
    Vehicle(GameObjectClass* cls, const Vector3& at)
        : GameObject(cls, EntityDesc(), COLLISION_CLASS_VEHICLE, nullptr), model_(collision_test::BoxModel({1, 1, 1})) {
        SetModel(model_.get());
        SetMatrix(At(at));
    }
    ~Vehicle() override { SetModel(nullptr); }
    float GetDamageMultiplier(int32_t) override { return 1.0f; }

private:
    std::unique_ptr<CollisionModel> model_;
};

// The driver's seat: a plain seat listed first.
class Seat : public Controllable {
public:
    // Joins the vehicle's seat list at the tail, so its place depends on which seats were listed
    // before it. The vehicle must outlive the seat, because the destructor goes back to that list.
    Seat(GameObject* vehicle, const ControllableClass* cls) : Controllable(cls, -1), vehicle_(vehicle), class_(cls) {
        vehicle->GetSeatList().InsertTail(&GetSeatLink(), static_cast<Controllable*>(this));
    }
    ~Seat() override {
        // A link that has already left the list must not be removed a second time.
        if (GetSeatLink().IsListed()) vehicle_->GetSeatList().Remove(&GetSeatLink());
    }
    const Matrix4& GetMatrix() const override { return vehicle_->GetMatrix(); }
    GameObject* GetEntity() override { return vehicle_; }
    const GameObject* GetEntity() const override { return vehicle_; }
    ControllableClass* GetControllableClass() override { return const_cast<ControllableClass*>(class_); }
    const ControllableClass* GetControllableClass() const override { return class_; }
    void UpdateAI(float) override {}

private:
    GameObject* vehicle_;
    const ControllableClass* class_;
};

TEST(PassengerSlotClassTest, TheSeatBoneComesFromTheVehicleModelAndOtherKeysGoToTheAimAndSeatReaders) {
    C cls(HashName("tst_carrier"));
    // The fixture below sets no heal values, so the heal test counts on these defaults: 15 health
    // for each full second.
    EXPECT_FLOAT_EQ(cls.healPeriod, 1.0f);
    EXPECT_FLOAT_EQ(cls.healthPerPeriod, 15.0f);
    EXPECT_FLOAT_EQ(cls.ammoPerPeriod, 1.0f);
    for (float v : cls.aimSettings.stiffness) EXPECT_FLOAT_EQ(v, 50.0f);
    EXPECT_FLOAT_EQ(cls.aimSettings.rotationStiffness, 50.0f);
    // Neither factory call yields anything for this class; the tests construct the slot directly.
    EXPECT_EQ(cls.CreateDerivedClass(HashName("tst_other")), nullptr);
    EXPECT_EQ(cls.CreateObject(EntityDesc()), nullptr);

    RedModel* model = LoadTestRedModel("tst_carrier", Vector3(-1, 0, -1), Vector3(1, 2, 1),
                                       {{"root", "", At(Vector3(0, 0, 0))},
                                        {"hull", "root", At(Vector3(0, 1, 0))},
                                        {"seat_1", "hull", At(Vector3(0.5f, 1.5f, -1))}});
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(cls.SetProperty(C::kPropSeatBone, "seat_1", model));
    EXPECT_NEAR(cls.seatMatrix(3, 0), 0.5f, 1e-5f);
    // The hull itself stands at y 1, so a matrix taken from the root would give 2.5 here.
    EXPECT_NEAR(cls.seatMatrix(3, 1), 1.5f, 1e-5f);   // in the hull's frame
    EXPECT_NEAR(cls.seatMatrix(3, 2), -1.0f, 1e-5f);
    // An unknown bone, or no model, leaves the seat where it is.
    EXPECT_TRUE(cls.SetProperty(C::kPropSeatBone, "no_such_seat", model));
    // The key counts as handled even without a model. "hull" is a real bone at z 0, so the
    // unchanged -1 below shows that nothing was looked up.
    EXPECT_TRUE(cls.SetProperty(C::kPropSeatBone, "hull", nullptr));
    EXPECT_NEAR(cls.seatMatrix(3, 2), -1.0f, 1e-5f);
    ClearModelTable();

    EXPECT_TRUE(cls.SetProperty(CameraSettings::kPropEyeOffset, "0 0.8 0"));
    EXPECT_FLOAT_EQ(cls.aimSettings.eyeOffset.y, 0.8f);
    EXPECT_TRUE(cls.SetProperty(ControllableClass::kPropFirstPersonMode, "2"));
    EXPECT_EQ(cls.firstPersonMode, 2);
    EXPECT_FALSE(cls.SetProperty(HashName("tst_no_such_key"), "1"));
    // A null value is refused, unlike an unknown bone name, which is accepted and ignored.
    EXPECT_FALSE(cls.SetProperty(C::kPropSeatBone, nullptr));
}

class PassengerSlotTest : public SoldierFrameWorld {
protected:
    void SetUp() override {
        SoldierFrameWorld::SetUp();
        vehicleClass = std::make_unique<GameObjectClass>(HashName("tst_carrier"));
        vehicleClass->SetProperty(GameObjectClass::kPropMaxHealth, "500");
        slotClass = std::make_unique<C>(HashName("tst_carrier"));
        // Set directly, so these tests need no model with a seat bone. With the eye offset below,
        // the eye ends up 2.5 above the vehicle's origin.
        slotClass->seatMatrix = At(Vector3(1, 2, 0));
        slotClass->SetProperty(CameraSettings::kPropEyeOffset, "0 0.5 0");
    }
    void TearDown() override {
        // Slots are locals of the test bodies and are gone by now, so nothing still points at
        // their class.
        slotClass.reset();
        SoldierFrameWorld::TearDown();
        vehicleClass.reset();
    }
    // A bot soldier of character 4 at `health` of its 300.
    EntitySoldier* Rider(float health) {
        Character* c = Character::Get(4);
        c->playerIndex = -1;
        EntitySoldier* s = Spawn(Vector3(-3, 0, 0), -1);
        s->SetCharacter(c);
        // Soldier and character are linked both ways. The exit test later reads the vehicle
        // through the character, and each call here relinks character 4 to a new soldier.
        c->SetUnit(s);
        s->SetHealth(health, false);
        return s;
    }
    void Press(Controllable& seat, int32_t input) {
        // Down together with changed makes this a fresh press rather than a held button. An input
        // without a word is skipped.
        if (uint32_t* w = seat.GetInputWord(input)) *w = Controllable::kButtonDown | Controllable::kButtonChanged;
    }
    std::unique_ptr<GameObjectClass> vehicleClass;
    std::unique_ptr<C> slotClass;
};

TEST_F(PassengerSlotTest, TheSeatFollowsTheVehicleAndItsEyeSitsAtTheClassOffset) {
    Vehicle v(vehicleClass.get(), Vector3(10, 0, 5));
    PassengerSlot slot(&v, slotClass.get());
    EXPECT_NEAR(slot.GetMatrix()(3, 0), 11.0f, 1e-5f);
    EXPECT_NEAR(slot.GetEyePoint().y, 2.5f, 1e-5f);
    v.SetMatrix(At(Vector3(0, 4, 0)));
    slot.Run(kDt);
    // The vehicle's position plus the seat offset: x 0 + 1, y 4 + 2, and the eye another 0.5 up at
    // 6.5.
    EXPECT_NEAR(slot.GetMatrix()(3, 0), 1.0f, 1e-5f);
    EXPECT_NEAR(slot.GetMatrix()(3, 1), 6.0f, 1e-5f);
    EXPECT_NEAR(slot.GetAimOrigin().y, 6.5f, 1e-5f);
    EXPECT_EQ(slot.GetEntity(), &v);
    EXPECT_EQ(slot.AsGameObject(), &v);
    EXPECT_STREQ(slot.GetTypeName(), "PassengerSlot");
    float zoom = 0.0f;
    slot.GetZoom(&zoom);
    EXPECT_FLOAT_EQ(zoom, 1.0f);
    Matrix4 view;
    slot.ComputeCameraMatrix(&view, 0, kDt);
    EXPECT_NEAR(view(3, 1), 6.5f, 1e-5f);
    EXPECT_NEAR(view(2, 2), -1.0f, 1e-5f);   // looking down the seat's forward
    // A slot of the plain seat class sits on the vehicle.
    ControllableClass plain;
    PassengerSlot bare(&v, &plain);
    // The plain class has no seat matrix, so the height is the vehicle's own 4 with no 2 added.
    EXPECT_NEAR(bare.GetMatrix()(3, 1), 4.0f, 1e-5f);
}

TEST_F(PassengerSlotTest, AnEmptySeatKeepsItsHealClockAndANewRiderIsHealedAtTheNextCrossingOnly) {
    Vehicle v(vehicleClass.get(), Vector3(0, 0, 0));
    PassengerSlot slot(&v, slotClass.get());
    for (int i = 0; i < 27; ++i) slot.Run(kDt);   // 0.9 s, empty
    EXPECT_NEAR(slot.GetHealClock(), 0.9f, 1e-4f);
    EntitySoldier* rider = Rider(100.0f);
    ASSERT_TRUE(rider->BoardVehicle(&v));
    // Boarding names only the vehicle; this slot is the one seat it lists.
    ASSERT_EQ(slot.GetOccupant(), rider);
    EXPECT_FLOAT_EQ(rider->GetHealth(), 100.0f) << "boarding heals nothing by itself";
    // 29 ticks of 1/30 s make about 0.97 s, still short of the period.
    for (int i = 0; i < 2; ++i) slot.Run(kDt);
    EXPECT_FLOAT_EQ(rider->GetHealth(), 100.0f);
    slot.Run(kDt);   // 1.0 s
    // The summed float steps may land just under 1.0 on the 30th tick, so one more makes sure the
    // period has been crossed.
    slot.Run(kDt);
    EXPECT_FLOAT_EQ(rider->GetHealth(), 115.0f);
    for (int i = 0; i < 30; ++i) slot.Run(kDt);
    // 61 ticks are about 2.03 s, so exactly one more period has passed: 115 + 15.
    EXPECT_FLOAT_EQ(rider->GetHealth(), 130.0f);
    EXPECT_LT(slot.GetHealClock(), 1.0f);
    // The rider gets out while the slot and vehicle, both locals of this test, still exist.
    rider->LeaveVehicle(false, false);
}

TEST_F(PassengerSlotTest, TheExitButtonOrAHaywireVehiclePutsTheRiderOut) {
    for (bool haywire : {false, true}) {
        SCOPED_TRACE(haywire ? "haywire" : "exit button");
        Vehicle v(vehicleClass.get(), Vector3(0, 0, 0));
        PassengerSlot slot(&v, slotClass.get());
        EntitySoldier* rider = Rider(300.0f);
        ASSERT_TRUE(rider->BoardVehicle(&v));
        // A tick with neither cause present keeps the rider seated, so the exit below comes from
        // the cause alone.
        slot.Run(kDt);
        EXPECT_EQ(slot.GetOccupant(), rider);
        if (haywire) v.SetEffectTimer(2.0f);
        else Press(slot, Controllable::kInputUse);
        slot.Run(kDt);
        EXPECT_EQ(slot.GetOccupant(), nullptr);
        // The character's side of the link must be cleared too, not just the slot's occupant.
        EXPECT_EQ(Character::Get(4)->GetVehicle(), nullptr);
    }
}

TEST_F(PassengerSlotTest, ASeatSwitchNeedsASecondSeat) {
    Vehicle v(vehicleClass.get(), Vector3(0, 0, 0));
    PassengerSlot slot(&v, slotClass.get());
    EntitySoldier* rider = Rider(300.0f);
    ASSERT_TRUE(rider->BoardVehicle(&v));
    Press(slot, Controllable::kInputWeaponCycle0);
    slot.SetInputValueIfHeld(0, 1.0f);
    slot.Run(kDt);
    EXPECT_EQ(slot.GetOccupant(), rider) << "one seat: nowhere to go";

    ControllableClass driverClass;
    // Listed after the slot, this gives the vehicle its second seat.
    Seat driver(&v, &driverClass);
    // The same input is repeated, so the added seat is the only difference between the two tries.
    Press(slot, Controllable::kInputWeaponCycle0);
    slot.SetInputValueIfHeld(0, 1.0f);
    slot.Run(kDt);
    EXPECT_EQ(slot.GetOccupant(), nullptr);
    // One Run both empties the slot and seats the rider here.
    EXPECT_EQ(driver.GetOccupant(), rider);
    rider->LeaveVehicle(false, false);
}

}  // namespace
