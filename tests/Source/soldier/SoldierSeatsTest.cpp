// Soldier seats and the use button: who may take which seat, displacing an AI
// driver, flying flyers and damaged vehicles refusing, seat switches (refused
// while firing, past passenger slots), the exit spot's height, the exit
// velocity, the rider update, remote control through a terminal, and the
// use button's choice of vehicle and class-change display.
#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "support/CollisionTestWorld.h"
#include "SoldierFrameWorld.h"
#include "Graphics/interface/RedInterface.h"
#include "Source/ai/UnitController.h"
#include "Source/collision/CollisionClass.h"
#include "Source/hud/HudLevelServices.h"
#include "Source/hud/HudManager.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/hud/SpawnDisplay.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Character.h"
#include "Source/objects/ControllableClass.h"
#include "Source/objects/ObjectIdTable.h"
#include "Source/posts/CommandPost.h"
#include "Source/posts/EntityRemoteTerminal.h"
#include "Source/vehicles/EntityFlyer.h"
#include "Source/vehicles/PassengerSlot.h"
#include "Source/weapons/Weapon.h"
#include "base/VectorMath.h"
#include "support/CapturedLog.h"

namespace {

using namespace soldier_frame;
using soldier_test::Length;

// A vehicle: a game object with a box body (registered as a vehicle when asked) and a velocity of its own.
class Vehicle : public GameObject {
public:
    // The model goes in first and the matrix before UpdateBounds, then the centre and radii are
    // set by hand, overriding whatever the bounds gave: a vehicle at (0, 0, 2.2) gets its centre
    // at (0, 1, 2.2) with radius 1. Registration comes last, once the position and radii are
    // final. The use-button tests that aim a ray pass true for collides; tests that name the
    // vehicle directly pass false.
    Vehicle(GameObjectClass* cls, const Vector3& at, bool collides)
        : GameObject(cls, EntityDesc(), COLLISION_CLASS_VEHICLE, nullptr), model_(collision_test::BoxModel({1, 1, 1})) {
        SetModel(model_.get());
        SetMatrix(At(at));
        UpdateBounds();
        CollisionObject::SetCenter(at + Vector3(0, 1, 0));
        SetBoundRadius(1.0f);
        SetGridRadius(1.0f);
        if (collides) RegisterAsStatic();   // a parked vehicle
    }
    // Leaves the collision world if the constructor entered it, then clears the base's model
    // pointer. model_ is destroyed after this body but before the GameObject destructor runs, so
    // without the null the base would hold a pointer to a freed model.
    ~Vehicle() override {
        if (IsRegistered()) Unregister();
        SetModel(nullptr);
    }
    float GetDamageMultiplier(int32_t) override { return 1.0f; }
    // Returns the public field itself, so a test that writes v.velocity before a soldier leaves
    // changes what the exit code reads.
    const Vector3& GetVelocity() const override { return velocity; }
    Vector3 velocity;

private:
    std::unique_ptr<CollisionModel> model_;
};

// A weapon whose fire state the test sets.
class StateWeapon : public Weapon {
public:
    // The seat-switch test sets 1 for firing, which blocks a switch, and 4 for reloading, which
    // doesn't.
    int32_t GetWeaponState() const override { return state; }
    int32_t state = 0;
};

// A seat of a vehicle, listed at the tail of its seat list.
class Seat : public Controllable {
public:
    // Inserting at the tail makes construction order the seat order. Tests depend on this: the
    // seat declared first is the first one offered to a boarding soldier, and the ring of
    // ChangeSeat follows the same order.
    Seat(GameObject* vehicle, const ControllableClass* cls) : Controllable(cls, -1), vehicle_(vehicle), class_(cls) {
        vehicle->GetSeatList().InsertTail(&GetSeatLink(), static_cast<Controllable*>(this));
    }
    // The list belongs to the vehicle, so a seat still listed has to be taken out through
    // vehicle_. Declare seats after their vehicle: locals are destroyed in reverse order, and the
    // seat then unlinks while the vehicle still exists.
    ~Seat() override {
        if (GetSeatLink().IsListed()) vehicle_->GetSeatList().Remove(&GetSeatLink());
    }
    const Matrix4& GetMatrix() const override { return vehicle_->GetMatrix(); }
    GameObject* GetEntity() override { return vehicle_; }
    const GameObject* GetEntity() const override { return vehicle_; }
    ControllableClass* GetControllableClass() override { return const_cast<ControllableClass*>(class_); }
    const ControllableClass* GetControllableClass() const override { return class_; }
    // Channel 0 maps to slot 0, the one weapon of the seat; other channels give -1, and GetWeapon
    // answers null for other slots. This is how weapon.state reaches the firing check in
    // ChangeSeat.
    int32_t GetWeaponIndex(int32_t channel) const override { return channel == 0 ? 0 : -1; }
    Weapon* GetWeapon(int32_t slot) override { return slot == 0 ? &weapon : nullptr; }
    void UpdateAI(float) override {}
    StateWeapon weapon;

private:
    GameObject* vehicle_;
    // Held by pointer, not copied, so a test can change the class after building the seat and the
    // next update sees it. The class must outlive the seat.
    const ControllableClass* class_;
};

ControllableClass SeatClass(int32_t kind, bool usesWeapons = false, bool visible = false) {
    ControllableClass c;
    c.controlKind = kind;
    c.RiderUsesWeapons = usesWeapons;
    c.RiderVisible = visible;
    return c;
}

// Fixture with one vehicle class and three seat classes that the tests share among their seats.
// The classes are plain members, and gtest builds a new fixture object for each test, so a test
// may alter one (as with RiderVisible) without affecting the next.
class SoldierSeats : public SoldierFrameWorld {
protected:
    // The maximum health of 500 is the cap the terminal test expects, and the name text is what
    // the boarding log line prints.
    void SetUp() override {
        SoldierFrameWorld::SetUp();
        vehicleClass = std::make_unique<GameObjectClass>(HashName("tst_buggy"));
        vehicleClass->SetProperty(GameObjectClass::kPropMaxHealth, "500");
        vehicleClass->SetNameText("tst_buggy");
    }
    // The network role is global state that the client test changes, so it is put back before the
    // world is torn down. The vehicle class is freed last, after the base teardown.
    void TearDown() override {
        SetNetGamePending(false);
        SetNetGameActive(false);
        NetSetAmHost(true);
        SoldierFrameWorld::TearDown();
        vehicleClass.reset();
    }
    // A soldier with a character of its own: a player (index 0) or an AI.
    EntitySoldier* Rider(const Vector3& at, bool player, int32_t character) {
        // Links both ways: the soldier gets its character and the character its unit. Seats are
        // recorded on the character, which is why the tests read Character::Get(n)->GetVehicle().
        // Two riders in one test need different character numbers, or the second would take over
        // the record of the first.
        Character* c = Character::Get(character);
        c->playerIndex = player ? 0 : -1;
        EntitySoldier* s = Spawn(at, player ? 0 : -1);
        s->SetCharacter(c);
        c->SetUnit(s);
        return s;
    }
    std::unique_ptr<GameObjectClass> vehicleClass;
    ControllableClass driverClass = SeatClass(Controllable::kControlSeat);
    ControllableClass ownSeatClass = SeatClass(Controllable::kControlContainer);
    ControllableClass remoteClass = SeatClass(Controllable::kControlRemote);
};

TEST_F(SoldierSeats, APlayerDisplacesAnAIDriverWhichChangesSeatOrLeaves) {
    // Runs once with a second seat for the AI to move to and once without. Vehicle and seats are
    // built anew on each pass, so whoever is aboard must be out before the pass ends.
    for (const bool secondSeat : {true, false}) {
        Vehicle v(vehicleClass.get(), Vector3(0, 0, 0), false);
        Seat driver(&v, &driverClass);
        std::unique_ptr<Seat> gunner(secondSeat ? new Seat(&v, &driverClass) : nullptr);
        EntitySoldier* ai = Rider(Vector3(3, 0, 0), false, 4);
        ASSERT_TRUE(ai->BoardVehicle(&v));
        ASSERT_EQ(driver.GetOccupant(), ai);
        EntitySoldier* player = Rider(Vector3(-3, 0, 0), true, 0);
        // The driver's seat is occupied here, yet the answer is yes, because an AI holds it.
        // WhoMayTakeWhichSeat shows that another AI gets no for the same seat.
        ASSERT_TRUE(player->CanBoardVehicle(&v));
        ASSERT_TRUE(player->BoardVehicle(&v));
        EXPECT_EQ(driver.GetOccupant(), player);
        EXPECT_EQ(Character::Get(0)->GetVehicle(), &driver);
        if (secondSeat) {
            EXPECT_EQ(gunner->GetOccupant(), ai) << "the AI moves on";
            EXPECT_EQ(Character::Get(4)->GetVehicle(), gunner.get());
        } else {
            // With no seat to move to, the AI returns to the world as a working soldier: no
            // vehicle on its character, registered for collision again, and with a controller to
            // drive it.
            EXPECT_EQ(Character::Get(4)->GetVehicle(), nullptr) << "the AI leaves";
            EXPECT_TRUE(ai->IsRegistered());
            EXPECT_NE(ai->GetController(), nullptr);
        }
        player->LeaveVehicle(false, false);
        // Without a second seat the AI has already left, and a further LeaveVehicle would be
        // refused.
        if (secondSeat) ai->LeaveVehicle(false, false);
    }
}

TEST_F(SoldierSeats, WhoMayTakeWhichSeat) {
    Vehicle v(vehicleClass.get(), Vector3(0, 0, 0), false);
    Seat own(&v, &ownSeatClass);
    EntitySoldier* ai = Rider(Vector3(3, 0, 0), false, 4);
    EntitySoldier* player = Rider(Vector3(-3, 0, 0), true, 0);
    EXPECT_FALSE(ai->CanBoardVehicle(&v)) << "an AI passes an empty kind 4 seat";
    EXPECT_TRUE(player->CanBoardVehicle(&v));
    // Added after the checks above, so the vehicle first had nothing but the kind 4 seat. The seat
    // order is now own, driver, and the AI boarding next passes over the free first seat to take
    // the second.
    Seat driver(&v, &driverClass);
    EntitySoldier* other = Rider(Vector3(5, 0, 0), false, 5);
    ASSERT_TRUE(other->BoardVehicle(&v));
    EXPECT_EQ(driver.GetOccupant(), other);
    EXPECT_FALSE(ai->CanBoardVehicle(&v)) << "nor an occupied seat";
    EXPECT_FALSE(ai->CanRemoteControl(&v)) << "no kind 3 seat";
    // Teams: a team vehicle takes its own team's AI and a friendly player only.
    v.SetTeam(2);
    ai->SetTeam(1);
    player->SetTeam(1);
    // Player on team 1, vehicle on team 2: refused. Moving the player to team 2 is the single
    // change before the next check passes, so the team alone decided it.
    EXPECT_FALSE(player->CanBoardVehicle(&v));
    player->SetTeam(2);
    EXPECT_TRUE(player->CanBoardVehicle(&v));
    // A running damage timer and a dead vehicle refuse.
    v.SetEffectTimer(0.5f);
    EXPECT_FALSE(player->CanBoardVehicle(&v));
    // BoardVehicle makes the check itself and refuses too, so a caller that skips CanBoardVehicle
    // still can't get in. Setting the timer back to 0 lifts the refusal.
    EXPECT_FALSE(player->BoardVehicle(&v));
    v.SetEffectTimer(0.0f);
    EXPECT_TRUE(player->CanBoardVehicle(&v));
    other->LeaveVehicle(false, false);
}

// ApplyPendingActions answers whether the caller may go on with the unit's update. It returns
// false when a request was carried out, since the controller being updated has then lost its unit,
// and true when nothing was asked or the request was dropped.
TEST_F(SoldierSeats, AnAIUnitBoardsAndLeavesThroughItsControlRequests) {
    Vehicle v(vehicleClass.get(), Vector3(0, 0, 0), false);
    Seat driver(&v, &driverClass);
    EntitySoldier* ai = Rider(Vector3(3, 0, 0), false, 4);
    ai->CreateController();
    UnitController* unit = UnitController::Cast(ai->GetController());
    ASSERT_NE(unit, nullptr);
    AIUnitControl& r = unit->GetControl();
    // A vanished vehicle is dropped and the update goes on.
    {
        // The request outlives the vehicle it names: gone is destroyed at the end of this block,
        // before the request is applied. Applying it must notice that and clear the request
        // instead of following the old pointer.
        Vehicle gone(vehicleClass.get(), Vector3(0, 0, 9), false);
        r.RequestEnterVehicle(&gone);
    }
    EXPECT_TRUE(r.ApplyPendingActions());
    EXPECT_FALSE(r.IsEnterRequested());
    r.RequestEnterVehicle(&v);
    // Boarding takes the controller away from the soldier, and r refers into that controller, so r
    // isn't used again from here on.
    EXPECT_FALSE(r.ApplyPendingActions()) << "boarded: the rest of the update waits";
    EXPECT_EQ(driver.GetOccupant(), ai);
    EXPECT_EQ(Character::Get(4)->GetVehicle(), &driver);
    EXPECT_EQ(ai->GetController(), nullptr) << "a seat without the rider's weapons drops the soldier's controller";
    // The seat's own unit controller asks the rider out.
    auto* seatUnit = new UnitController(&driver);
    driver.SetController(seatUnit, true);
    AIUnitControl& s = seatUnit->GetControl();
    EXPECT_TRUE(s.ApplyPendingActions()) << "nothing asked";
    s.RequestExitVehicle(0);
    EXPECT_FALSE(s.ApplyPendingActions()) << "left: the rest of the update waits";
    EXPECT_EQ(Character::Get(4)->GetVehicle(), nullptr);
    EXPECT_EQ(driver.GetController(), nullptr);
    // Nothing to leave: the request is dropped and the update goes on.
    if (ai->GetController() == nullptr) ai->CreateController();
    ASSERT_NE(UnitController::Cast(ai->GetController()), nullptr);
    AIUnitControl& again = UnitController::Cast(ai->GetController())->GetControl();
    again.RequestExitVehicle(0);
    EXPECT_TRUE(again.ApplyPendingActions());
    EXPECT_FALSE(again.IsExitRequested());
}

TEST_F(SoldierSeats, AFlyingFlyerCannotBeEntered) {
    EntityFlyer flyer(vehicleClass.get(), EntityDesc());
    Seat pilot(&flyer, &driverClass);
    EntitySoldier* player = Rider(Vector3(-3, 0, 0), true, 0);
    EXPECT_TRUE(player->CanBoardVehicle(&flyer));
    // The flight state is the one thing changed between the two checks; the same flyer with the
    // same free seat was open to the player before.
    flyer.SetFlightState(EntityFlyer::kFlightFlying);
    EXPECT_FALSE(player->CanBoardVehicle(&flyer));
}

TEST_F(SoldierSeats, SwitchingSeatsIsRefusedWhileFiringAndSkipsPassengerSlots) {
    Vehicle v(vehicleClass.get(), Vector3(0, 0, 0), false);
    Seat driver(&v, &driverClass);
    // The ring is driver, p1, p2, gunner. Forward from driver gives p1, a passenger slot; forward
    // from p1 skips p2 and gives gunner; forward again wraps to driver, and backward from driver
    // gives gunner.
    PassengerSlot p1(&v, &driverClass), p2(&v, &driverClass);
    Seat gunner(&v, &driverClass);
    EntitySoldier* player = Rider(Vector3(-3, 0, 0), true, 0);
    ASSERT_TRUE(player->BoardVehicle(&v));
    Character* c = Character::Get(0);
    ASSERT_EQ(c->GetVehicle(), &driver);
    // The weapon of the seat being left is what counts, so the state is set on driver and not on
    // the seat the player would move to.
    driver.weapon.state = 1;   // firing
    EXPECT_FALSE(player->ChangeSeat(true));
    driver.weapon.state = 4;   // reloading is no firing
    ASSERT_TRUE(player->ChangeSeat(true));
    EXPECT_EQ(c->GetVehicle(), &p1);
    EXPECT_EQ(driver.GetOccupant(), nullptr);
    EXPECT_EQ(p1.GetOccupant(), player);
    ASSERT_TRUE(player->ChangeSeat(true));
    EXPECT_EQ(c->GetVehicle(), &gunner) << "past the other passenger slot";
    ASSERT_TRUE(player->ChangeSeat(true));
    EXPECT_EQ(c->GetVehicle(), &driver) << "round the ring";
    ASSERT_TRUE(player->ChangeSeat(false));
    EXPECT_EQ(c->GetVehicle(), &gunner);
    // Remote-controlling: refused.
    Vehicle unit(vehicleClass.get(), Vector3(20, 0, 0), false);
    Seat remote(&unit, &remoteClass);
    // Remote control comes on top of the seat: the player still sits in gunner while steering the
    // other unit. It is ended first, then the seat is left, before the seats go out of scope.
    ASSERT_TRUE(player->BeginRemoteControl(&unit));
    EXPECT_FALSE(player->ChangeSeat(true));
    player->EndRemoteControl();
    player->LeaveVehicle(false, false);
}

TEST_F(SoldierSeats, BoardingTakesTheSoldierOutOfTheWorldAndRaisesTheEvent) {
    // Run gives back an empty string when the script ran without an error. The callback must be in
    // place before the soldier boards, and the counter shows that it fired exactly once.
    ASSERT_EQ(Run("entered = 0 OnCharacterEnterVehicle(function() entered = entered + 1 end)"), "");
    CapturedLog log;
    Vehicle v(vehicleClass.get(), Vector3(0, 0, 0), false);
    Seat driver(&v, &driverClass);
    EntitySoldier* ai = Rider(Vector3(3, 0, 0), false, 4);
    ai->CreateController();
    ASSERT_TRUE(ai->BoardVehicle(&v));
    EXPECT_EQ(Global("entered"), "1");
    EXPECT_TRUE(log.Contains("character 4 boards tst_buggy seat 0")) << log.All();
    EXPECT_FALSE(ai->IsRegistered());
    EXPECT_FALSE(ai->IsInScene());
    EXPECT_FALSE(ai->IsRunning());
    EXPECT_EQ(ai->GetController(), nullptr) << "a seat without rider weapons takes the controller";
    // The rider update: placed and seated it is drawn and collides as class 32; Seated without RiderVisible.
    Vector3 velocity(1, 0, 0);
    // The pose index 0 puts the hidden rider back into the scene and the collision world. The last
    // of the three animation values, 0.75, turns up as pending animation 2, and the velocity
    // passed in becomes the rider's own.
    ai->UpdateWeapons(At(Vector3(0, 1, 0)), &velocity, 0, true, 0.25f, 0.5f, 0.75f, kDt);
    EXPECT_EQ(ai->GetState(), SoldierState::Seated);
    EXPECT_TRUE(ai->IsInScene());
    ASSERT_TRUE(ai->IsRegistered());
    EXPECT_EQ(ai->GetCollisionClass(), static_cast<uint32_t>(COLLISION_CLASS_ANIMATED));
    EXPECT_FLOAT_EQ(ai->GetPendingAnimation(2), 0.75f);
    EXPECT_EQ(ai->GetComboIndex(), 0);
    EXPECT_EQ(ai->GetVelocity(), velocity);
    // The seat points at this class, so the change takes effect with the next rider update and no
    // new boarding is needed.
    driverClass.RiderVisible = true;
    ai->UpdateWeapons(At(Vector3(0, 1, 0)), &velocity, 0, true, 0.25f, 0.5f, 0.75f, kDt);
    EXPECT_EQ(ai->GetState(), SoldierState::SeatedVisible);
    // A pose index of -1 hides the rider again: out of the scene and the collision world, though
    // still aboard.
    ai->UpdateWeapons(At(Vector3(0, 1, 0)), &velocity, -1, true, 0.0f, 0.0f, 0.0f, kDt);
    EXPECT_FALSE(ai->IsRegistered());
    EXPECT_FALSE(ai->IsInScene());
    // Leaving puts it back: collision, threads, scene and a new controller.
    ASSERT_TRUE(ai->LeaveVehicle(false, false));
    EXPECT_TRUE(ai->IsRegistered());
    EXPECT_TRUE(ai->IsInScene());
    EXPECT_TRUE(ai->IsRunning());
    EXPECT_NE(ai->GetController(), nullptr);
    EXPECT_EQ(ai->GetState(), SoldierState::Stand);
    EXPECT_FALSE(ai->LeaveVehicle(false, false)) << "no seat: refused";
}

TEST_F(SoldierSeats, TheExitSpotEndsAboutTwoMetresUpAndKeepsTheVehiclesVelocity) {
    FlatGround();
    Vehicle v(vehicleClass.get(), Vector3(0, 0, 0), false);
    v.SetBoundRadius(2.0f);
    v.velocity = Vector3(10, 0, 0);
    Seat driver(&v, &driverClass);
    EntitySoldier* player = Rider(Vector3(-3, 0, 0), true, 0);
    ASSERT_TRUE(player->BoardVehicle(&v));
    ASSERT_TRUE(player->LeaveVehicle(false, true));
    // The first spot behind the vehicle: 1 m up, raised to 5.9 m, dropped 10 x 5.9 / 15.
    const Vector3 at = player->GetPosition();
    EXPECT_NEAR(at.x, 0.0f, 1e-3f);
    EXPECT_NEAR(at.z, -2.684f, 1e-3f);
    // Worked out: 10 x 5.9 / 15 = 3.933, and 5.9 - 3.933 = 1.967 m above the terrain at 0. That is
    // why the soldier isn't on the ground yet.
    EXPECT_NEAR(at.y, 5.9f - 10.0f * 5.9f / 15.0f, 2e-3f);
    // The vehicle moves at 10 along x and not at all along z. The soldier leaves with 8.5 along x
    // and 4 towards -z, the side the exit spot lies on.
    EXPECT_NEAR(Length(player->GetVelocity() - Vector3(8.5f, 0, -4.0f)), 0.0f, 1e-4f);
    EXPECT_FALSE(player->IsOnGround());
}

TEST_F(SoldierSeats, RemoteControlThroughATerminalReturnsToTheEarlierUnitWhileItLives) {
    EntityRemoteTerminalClass terminalClass(HashName("tst_console"));
    // On the heap, so that the test can destroy the unit midway while the terminal and the soldier
    // still refer to it.
    auto droid = std::make_unique<Vehicle>(vehicleClass.get(), Vector3(10, 0, 0), false);
    Seat droidSeat(droid.get(), &remoteClass);
    // The droid is built from an empty EntityDesc and so has no name of its own; it is entered by
    // hand for the terminal's link to find. An entry made this way must also be removed by hand
    // before the object goes.
    ASSERT_TRUE(ObjectIdTable::Insert(HashName("tst_droid"), droid.get()));
    EntityRemoteTerminal terminal(&terminalClass, EntityDesc());
    terminal.SetInstanceProperty(EntityRemoteTerminal::kInstLinkedObject, "tst_droid");
    ASSERT_EQ(terminal.GetLinkedObject(), droid.get());
    EntitySoldier* player = Rider(Vector3(-3, 0, 0), true, 0);
    Character* c = Character::Get(0);
    EXPECT_TRUE(player->CanBoardVehicle(&terminal));
    EXPECT_TRUE(player->CanRemoteControl(&terminal));
    ASSERT_TRUE(player->BeginRemoteControl(droid.get()));
    EXPECT_EQ(c->GetRemoteControlled(), &droidSeat);
    EXPECT_EQ(droidSeat.GetOccupant(), player);
    EXPECT_FALSE(player->CanBoardVehicle(&terminal)) << "the unit is taken";
    Vehicle second(vehicleClass.get(), Vector3(20, 0, 0), false);
    Seat secondSeat(&second, &remoteClass);
    ASSERT_TRUE(player->BeginRemoteControl(&second));
    // Taking a second unit while steering the first remembers the first one's seat, and
    // EndRemoteControl goes back to it instead of to the soldier.
    EXPECT_EQ(player->GetPreviousRemote(), &droidSeat);
    ASSERT_TRUE(player->EndRemoteControl());
    EXPECT_EQ(c->GetRemoteControlled(), &droidSeat) << "back to the earlier unit";
    ASSERT_TRUE(player->BeginRemoteControl(&second));
    ObjectIdTable::Remove(HashName("tst_droid"), droid.get());
    droid.reset();   // the earlier unit goes
    // Both references clear themselves when the unit is destroyed. The EndRemoteControl that
    // follows therefore finds no earlier unit and ends with none controlled.
    EXPECT_EQ(player->GetPreviousRemote(), nullptr);
    EXPECT_EQ(terminal.GetLinkedObject(), nullptr);
    ASSERT_TRUE(player->EndRemoteControl());
    EXPECT_EQ(c->GetRemoteControlled(), nullptr);
}

// Seated in a terminal the soldier drives its linked unit (whose seats become remote ones) and leaves it on the
// way out; the terminal shows the unit's health and maximum, passes its own damage on, and has none without a unit.
TEST_F(SoldierSeats, ATerminalHandsItsSoldierTheLinkedUnitAndMirrorsTheUnitsHealth) {
    EntityRemoteTerminalClass terminalClass(HashName("tst_console"));
    Vehicle droid(vehicleClass.get(), Vector3(10, 0, 0), false);
    Seat droidSeat(&droid, &remoteClass);
    ASSERT_TRUE(ObjectIdTable::Insert(HashName("tst_droid"), &droid));
    EntityRemoteTerminal unlinked(&terminalClass, EntityDesc());
    unlinked.SyncWithLinkedObject(5.0f);
    EXPECT_EQ(unlinked.GetHealth(), 0.0f) << "no linked object: no health";

    EntityRemoteTerminal terminal(&terminalClass, EntityDesc());
    terminal.SetInstanceProperty(EntityRemoteTerminal::kInstLinkedObject, "tst_droid");
    EXPECT_EQ(terminal.GetObjectKind(), 15);
    droid.SetHealth(300.0f, false);
    // The alive bit is cleared by hand so the test can see what sets it. The sync at 300 of 500
    // leaves it clear; the later one that reaches 500 sets it.
    terminal.SetDamageFlags(terminal.GetDamageFlags() & ~Damageable::kFlagAlive);
    terminal.SyncWithLinkedObject(0.0f);
    EXPECT_FLOAT_EQ(terminal.GetHealth(), 300.0f);
    EXPECT_FLOAT_EQ(terminal.GetMaxHealth(), 500.0f);
    EXPECT_FALSE(terminal.IsAlive()) << "only a unit at full health sets the alive bit";
    // A hit on the terminal is the unit's, passed on once.
    terminal.SetHealth(220.0f, true);
    EXPECT_FLOAT_EQ(droid.GetHealth(), 220.0f);
    EXPECT_FLOAT_EQ(terminal.GetHealth(), 220.0f);
    // The argument is added to the unit's health: 220 + 1000 = 1220, held to 500.
    terminal.SyncWithLinkedObject(1000.0f);   // held to the maximum
    EXPECT_FLOAT_EQ(droid.GetHealth(), 500.0f);
    EXPECT_FLOAT_EQ(terminal.GetHealth(), 500.0f);
    EXPECT_TRUE(terminal.IsAlive());

    EntitySoldier* player = Rider(Vector3(-3, 0, 0), true, 0);
    Character* c = Character::Get(0);
    ASSERT_TRUE(player->CanBoardVehicle(&terminal));
    // One call does two things: the soldier occupies the terminal, and it takes remote control of
    // the linked unit's seat. The single LeaveVehicle below undoes both.
    ASSERT_TRUE(player->BoardVehicle(&terminal));
    EXPECT_EQ(terminal.GetOccupant(), player);
    EXPECT_EQ(droidSeat.GetControlKind(), Controllable::kControlRemote);
    EXPECT_EQ(c->GetRemoteControlled(), &droidSeat);
    EXPECT_EQ(droidSeat.GetOccupant(), player);
    ASSERT_TRUE(player->LeaveVehicle(false, true));
    EXPECT_EQ(terminal.GetOccupant(), nullptr);
    EXPECT_EQ(c->GetRemoteControlled(), nullptr) << "leaving the terminal hands the unit back";
    ObjectIdTable::Remove(HashName("tst_droid"), &droid);
}

// The chain searches: the first terminal whose unit the soldier may take, never past 20 terminals nor round a
// loop; forward and backward alike.
TEST_F(SoldierSeats, TerminalChainsFindTheFirstTerminalWhoseUnitTheSoldierMayTake) {
    EntityRemoteTerminalClass terminalClass(HashName("tst_console"));
    const ControllableClass ownClass = SeatClass(Controllable::kControlSelf);   // a unit nobody may take
    EntitySoldier* player = Rider(Vector3(-3, 0, 0), true, 0);
    struct Case {
        int terminals;      // t0 .. t(n-1), each linked forward to the next and backward to the one before
        bool loop;          // the last links back to t0 (and t0 back to the last)
        int free;           // the terminal whose unit is free (-1: none)
        int expectForward;  // the terminal t0's forward search finds (-1: none)
        int expectBackward;
    } cases[] = {
        {4, false, 2, 2, -1}, {4, true, 2, 2, 2}, {4, true, -1, -1, -1},
        {21, false, 20, 20, -1}, {22, false, 21, -1, -1}, {22, true, 21, -1, 21},
    };
    // Example: with 4 looped terminals and t2 free, forward goes t1, t2 and backward t3, t2.
    // Without the loop t0 has no back link, so backward finds none. The limit lies between 20 and
    // 21 links: t20 is found from t0, t21 isn't, yet in the loop of 22 t21 is one step backward.
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.terminals << " terminals, free " << k.free);
        // The declaration order matters: the terminals are destroyed first, then the seats, then
        // the units whose lists the seats must unlink from.
        std::vector<std::unique_ptr<Vehicle>> units;
        std::vector<std::unique_ptr<Seat>> seats;
        std::list<EntityRemoteTerminal> made;   // terminals have no plain operator new
        std::vector<EntityRemoteTerminal*> terminals;
        auto name = [](const char* what, int i) { return std::string(what) + std::to_string(i); };
        for (int i = 0; i < k.terminals; ++i) {
            units.push_back(std::make_unique<Vehicle>(vehicleClass.get(), Vector3(10.0f + i, 0, 0), false));
            seats.push_back(std::make_unique<Seat>(units.back().get(), i == k.free ? &remoteClass : &ownClass));
            ASSERT_TRUE(ObjectIdTable::Insert(HashName(name("tst_unit", i).c_str()), units.back().get()));
            EntityDesc desc;
            desc.objectId = HashName(name("tst_terminal", i).c_str());
            // A list never moves its elements, so the pointers gathered in terminals stay valid as
            // more are added.
            terminals.push_back(&made.emplace_back(&terminalClass, desc));
            ASSERT_EQ(FindObjectById(desc.objectId), terminals.back()) << "a named object enters the table itself";
        }
        // A second pass, so that each name a link refers to is already in the table.
        for (int i = 0; i < k.terminals; ++i) {
            EntityRemoteTerminal& t = *terminals[i];
            t.SetInstanceProperty(EntityRemoteTerminal::kInstLinkedObject, name("tst_unit", i).c_str());
            // For 4 terminals, t3 gets 0 in a loop and -1 otherwise; -1 leaves the property unset,
            // which ends the chain there.
            const int next = i + 1 < k.terminals ? i + 1 : (k.loop ? 0 : -1);
            const int previous = i > 0 ? i - 1 : (k.loop ? k.terminals - 1 : -1);
            if (next >= 0) t.SetInstanceProperty(EntityRemoteTerminal::kInstForwardTerminal, name("tst_terminal", next).c_str());
            if (previous >= 0)
                t.SetInstanceProperty(EntityRemoteTerminal::kInstBackTerminal, name("tst_terminal", previous).c_str());
        }
        auto index = [&](EntityRemoteTerminal* found) {
            for (int i = 0; i < k.terminals; ++i)
                if (terminals[i] == found) return i;
            return -1;
        };
        EXPECT_EQ(index(terminals[0]->FindForward(player)), k.expectForward);
        EXPECT_EQ(index(terminals[0]->FindBackward(player)), k.expectBackward);
        // The units were entered by hand, and the next case uses the same names for new ones, so
        // the entries go before the units do.
        for (int i = 0; i < k.terminals; ++i) {
            ObjectIdTable::Remove(HashName(name("tst_unit", i).c_str()), units[i].get());
        }
    }
}

// ---- The use button ----

TEST_F(SoldierSeats, TheUseButtonBoardsTheVehicleTheAimRayMeetsFirst) {
    trooper->SetProperty(ControllableClass::kPropAnimationBankD, "tst_bank");   // CanUseVehicles
    // Both vehicles are registered for collision and stand equally far from the soldier, one on
    // each side, so the aim direction alone decides. Aiming along x meets neither and gives null.
    Vehicle ahead(vehicleClass.get(), Vector3(0, 0, 2.2f), true);
    Vehicle behind(vehicleClass.get(), Vector3(0, 0, -2.2f), true);
    Seat a(&ahead, &driverClass), b(&behind, &driverClass);
    EntitySoldier* player = Rider(Vector3(0, 0, 0), true, 0);
    ASSERT_TRUE(trooper->CanUseVehicles());
    struct Case {
        Vector3 aim;
        GameObject* expected;
    } cases[] = {{{0, 0, 1}, &ahead}, {{0, 0, -1}, &behind}, {{1, 0, 0}, nullptr}};
    for (const Case& c : cases) {
        player->SetAim(Vector3(0, 1.5f, 0), c.aim);
        bool seatTip = false;
        EXPECT_EQ(player->FindUsableVehicle(true, &seatTip), c.expected);
        if (c.expected != nullptr) {
            EXPECT_TRUE(seatTip);
        }
    }
    // Through the frame: the use button boards and the frame ends there.
    player->SetAim(Vector3(0, 1.5f, 0), Vector3(0, 0, 1));
    Frame(player);   // the words leave their consumed state
    Hold(Controllable::kInputUse);
    Frame(player);
    Release(Controllable::kInputUse);
    EXPECT_EQ(Character::Get(0)->GetVehicle(), &a);
    EXPECT_GT(GetPlayerHudRecord().tipResets, 0);
    player->LeaveVehicle(false, false);
}

TEST_F(SoldierSeats, AFriendlyPostFacedWithinEightyDegreesOpensTheClassChange) {
    struct Case {
        float degrees;
        bool hero, opens;
    } cases[] = {{80.0f, false, true}, {82.0f, false, false}, {0.0f, true, false}, {0.0f, false, true}};
    CreateSpawnDisplay();
    ASSERT_NE(SpawnDisplay::GetInstance(), nullptr);
    for (const Case& c : cases) {
        // Put back for each case, so that a kClassChange found later comes from this case's button
        // press.
        SpawnDisplay::GetInstance()->SetState(SpawnDisplay::kSpawnSelect);
        // The class is shared by all soldiers of the test, so the hero bit is set or cleared for
        // each case while the other flags stay as they are.
        trooper->classFlags = static_cast<uint8_t>(c.hero ? trooper->classFlags | GameObjectClass::kClassFlagHero
                                                          : trooper->classFlags & ~GameObjectClass::kClassFlagHero);
        ResetPlayerHudServices();
        EntitySoldier* player = Rider(Vector3(0, 0, 0), true, 0);
        player->SetTeam(1);
        const Vector3 centre = player->GetBoundCenter();
        // The post sits at the height of the soldier's bound centre, straight ahead along z, so
        // the direction to it is level and the angle comes from the turn alone.
        Vehicle host(vehicleClass.get(), Vector3(0, centre.y, 10), false);
        host.SetTeam(1);
        CommandPostClass postClass;
        postClass.spawnPointCount = 1;
        ASSERT_NE(CreateCommandPost(&host, &postClass), nullptr);
        // The soldier faces `degrees` away from the post (its aim follows its facing in the frame).
        const float a = c.degrees * 3.14159265f / 180.0f;
        // Facing (sin a, 0, cos a) is exactly a degrees off the +z direction of the post: at 80
        // about (0.985, 0, 0.174), which still opens the display, while 82 doesn't.
        player->SetMatrix(MakeFrameFromUp(Vector3(0, 1, 0), Vector3(0, 0, 0), Vector3(std::sin(a), 0, std::cos(a))));
        Frame(player);   // the words leave their consumed state
        // Standing there, before the use button: the HUD's feeder asks for the class-change tip.
        if (IsSpawnDisplayShown()) SpawnDisplay::GetInstance()->Close(Character::Get(0));   // the last case's
        RedInterface::Screen().SetScreenSize(640, 480);
        HUD::Manager::Setup();
        SetLocalPlayerCount(1);
        if (Character::GetCount() == 0) Character::TakeFreeRecord();   // record 0 in use: the feeder's local player
        // Cleared again after the frame and the HUD setup, so the tip bit tested below can come
        // from nothing but the feeder runs that follow.
        ResetPlayerHudServices();
        CreateToolTipsDisplayArray(1);
        UpdateHudGameEvents();   // the first run initialises
        UpdateHudGameEvents();
        EXPECT_EQ((GetPlayerHudRecord().tipsRequested & (1u << 5)) != 0, c.opens) << c.degrees << " " << c.hero;
        DestroyToolTipsDisplayArray();
        SetLocalPlayerCount(0);
        HUD::Manager::Teardown();
        RedInterface::Screen().SetScreenSize(0, 0);
        Hold(Controllable::kInputUse);
        Frame(player);
        Release(Controllable::kInputUse);
        EXPECT_EQ(SpawnDisplay::GetInstance()->GetState() == SpawnDisplay::kClassChange, c.opens)
            << c.degrees << " " << c.hero;
        EXPECT_EQ((player->GetViewFlags() & 0x02) != 0, c.opens) << c.degrees << " " << c.hero;
        // The post refers to host, which ends with this pass, so it is deleted first. The soldier
        // is killed and a frame run so that it doesn't linger into the next case.
        DeleteCommandPosts();
        player->Kill(nullptr, false);
        Frame();
    }
    trooper->classFlags &= static_cast<uint8_t>(~GameObjectClass::kClassFlagHero);
    DestroySpawnDisplay();
}

TEST_F(SoldierSeats, OnAMultiplayerClientTheUseButtonNeverBoards) {
    trooper->SetProperty(ControllableClass::kPropAnimationBankD, "tst_bank");
    Vehicle ahead(vehicleClass.get(), Vector3(0, 0, 2.2f), true);
    Seat a(&ahead, &driverClass);
    EntitySoldier* player = Rider(Vector3(0, 0, 0), true, 0);
    // These four calls together make this machine a client: a network game is pending and active,
    // and it isn't the host. TearDown resets the pending, active and host flags.
    SetNetGamePending(true);
    SetNetGameActive(true);
    NetSetAmHost(false);
    SetHostEndpointIndex(-1);
    ASSERT_TRUE(IsMultiplayerClient());
    player->SetAim(Vector3(0, 1.5f, 0), Vector3(0, 0, 1));
    // The search still finds the vehicle on a client, so the empty seat at the end shows that the
    // button press was refused, not that nothing was in reach.
    ASSERT_EQ(player->FindUsableVehicle(true, nullptr), &ahead);
    Frame(player);   // the words leave their consumed state
    Hold(Controllable::kInputUse);
    Frame(player);
    Release(Controllable::kInputUse);
    EXPECT_EQ(Character::Get(0)->GetVehicle(), nullptr);
    EXPECT_EQ(a.GetOccupant(), nullptr);
}

}  // namespace
