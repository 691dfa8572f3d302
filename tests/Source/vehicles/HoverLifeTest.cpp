// The hover's life: boarding through the soldier's seat path and leaving with
// the use button, impact damage (none between hovers), death with its
// explosion once and its rider put out, the fall below the world, and the
// weapon made only with an aimer.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "HoverWorld.h"
#include "Source/ai/AIVehicleRegistry.h"
#include "Source/ai/Aimer.h"
#include "Source/ai/UnitController.h"
#include "Source/collision/CollisionBodyPrimitive.h"
#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionPrimitive.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/ButtonState.h"
#include "Source/objects/Character.h"
#include "Source/objects/ControllableClass.h"
#include "Source/vehicles/PassengerSlot.h"
#include "Source/weapons/ExplosionClass.h"
#include "Source/weapons/WeaponNetBits.h"
#include "base/MemoryPool.h"
#include "support/CapturedLog.h"

namespace {

using namespace hover_test;
using soldier_test::Length;

// A parked vehicle of another kind the hover can run into.
class Parked : public GameObject {
public:
    // Has the collision class of a vehicle without being a hover, which is the contrast the impact
    // test needs: the exemption is for two hovers, not for vehicles in general.
    explicit Parked(GameObjectClass* cls) : GameObject(cls, EntityDesc(), COLLISION_CLASS_VEHICLE, nullptr) {}
    float GetDamageMultiplier(int32_t) override { return 1.0f; }
};

class HoverLife : public HoverWorld {
protected:
    void SetUp() override {
        HoverWorld::SetUp();
        SetNetGameActive(false);
    }
};

TEST_F(HoverLife, ASoldierBoardsTheDriverSeatAndTheUseButtonPutsItOut) {
    // Set before the hover is made, since its seats are created along with it.
    hoverClass->SetProperty(EntityHoverClass::kPropPassengers, "1");
    EntityHover* h = MakeHover(Vector3(0, 1, 0));
    ASSERT_EQ(h->GetPassengerCount(), 1);
    EXPECT_EQ(h->GetSeatList().Count(), 2u) << "the driver seat, then the passenger seat";
    // The driver seat is the hover object itself, not a separate slot, so it stands first in the
    // list as a Controllable.
    EXPECT_EQ(h->GetSeatList().FirstObject(), static_cast<Controllable*>(h));
    EntitySoldier* s = Rider(Vector3(3, 0, 0), false, 4);
    ASSERT_TRUE(s->CanBoardVehicle(h));
    ASSERT_TRUE(s->BoardVehicle(h));
    EXPECT_EQ(Character::Get(4)->GetVehicle(), static_cast<Controllable*>(h));
    EXPECT_EQ(h->GetDriver(), static_cast<Controllable*>(s));
    EXPECT_EQ(h->GetTeam(), 1);
    EXPECT_NE(h->GetController(), nullptr) << "an AI driver gets a unit controller";
    // A frame with the button up comes between boarding and the press: it shows that boarding
    // alone doesn't put the rider out again, and lets the button word be released, so that the
    // next frame sees a new press.
    HoverFrame(h);
    EXPECT_EQ(h->GetDriver(), static_cast<Controllable*>(s));
    HoldHover(Controllable::kInputUse);
    HoverFrame(h);
    EXPECT_EQ(Character::Get(4)->GetVehicle(), nullptr);
    EXPECT_EQ(h->GetDriver(), nullptr);
    EXPECT_GT(Length(s->GetPosition() - h->GetPosition()), 1.0f) << "set down beside the hover";
}

TEST_F(HoverLife, APlayerFacingTheHoverBoardsItWithTheUseButtonAndDrivesIt) {
    trooper->SetProperty(ControllableClass::kPropAnimationBankD, "tst_bank");   // CanUseVehicles
    GiveHull();
    EntityHover* h = MakeHover(Vector3(0, 1, 2.5f));
    // Gives the hover a third of a second to settle at its height before the player looks for it.
    for (int i = 0; i < 10; ++i) HoverFrame(h);
    EntitySoldier* player = Rider(Vector3(0, 0, 0), true, 0);
    player->SetAim(Vector3(0, 1.5f, 0), Vector3(0, 0, 1));
    Frame(player);   // the words leave their consumed state
    // The aim is given again because the frame just run may have replaced it with one of its own.
    player->SetAim(Vector3(0, 1.5f, 0), Vector3(0, 0, 1));
    // Hold feeds the soldier's own button words, while HoldHover feeds the hover's. Boarding is
    // the soldier's press, leaving is the hover's.
    Hold(Controllable::kInputUse);
    Frame(player);
    Release(Controllable::kInputUse);
    ASSERT_EQ(Character::Get(0)->GetVehicle(), static_cast<Controllable*>(h));
    EXPECT_EQ(h->GetPlayerIndex(), 0) << "the driver seat takes the player";
    EXPECT_NE(h->GetController(), nullptr) << "a player controller";
    const float z = h->GetPosition().z;
    // Two seconds at full throttle. The distance is measured from where the hover stood at
    // boarding, so the player's input must reach it through the new controller.
    for (int i = 0; i < 60; ++i) HoverFrame(h, 1.0f);
    EXPECT_GT(h->GetPosition().z - z, 5.0f) << "driven forward";
    player->LeaveVehicle(false, false);
}

TEST_F(HoverLife, TwoHoversMeetingTakeNoImpactDamageWhileOtherVehiclesHurt) {
    EntityHover* a = MakeHover(Vector3(0, 1, 0));
    EntityHover* b = MakeHover(Vector3(0, 1, 3));
    // The contact as the collision pass hands it: the normal from the other towards the one told.
    a->SetVelocity(Vector3(0, 0, 25));
    CollisionContact contact;
    contact.normal = Vector3(0, 0, -1);
    contact.depth = 0.05f;
    // Each hover is told of the contact on its own, with the normal turned round for the other.
    a->OnCollision(contact, b, nullptr);
    // The response of a is kept aside, since a must show its approach speed again while b works
    // out its own. It is put back afterwards, so the velocity check on a sees the real result.
    const Vector3 after = a->GetVelocity();
    a->SetVelocity(Vector3(0, 0, 25));   // b meets a as it came
    contact.normal = Vector3(0, 0, 1);
    b->OnCollision(contact, a, nullptr);
    a->SetVelocity(after);
    EXPECT_EQ(a->GetHealth(), 500.0f);
    EXPECT_EQ(b->GetHealth(), 500.0f);
    EXPECT_LT(a->GetVelocity().z, 25.0f) << "their velocities still respond";
    EXPECT_GT(b->GetVelocity().z, 0.1f);
    // Another vehicle head on: threshold 7.5, damage 1 x (7.5 - speed)^2 above it.
    GameObjectClass wallClass(HashName("tst_parked"));
    Parked parked(&wallClass);
    // A speed of 20 is 12.5 over the threshold of 7.5, and 12.5 squared is 156.25. A speed of 7
    // stays under the threshold and costs nothing.
    struct Case {
        float speed, expected;
    } cases[] = {{20.0f, 156.25f}, {7.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        // Read anew in each case, because the damage of the case before is not healed.
        const float before = a->GetHealth();
        a->SetVelocity(Vector3(0, 0, c.speed));
        contact.normal = Vector3(0, 0, -1);
        a->OnCollision(contact, &parked, nullptr);
        EXPECT_NEAR(before - a->GetHealth(), c.expected, 0.01f);
        // The velocity responds in both cases, also below the speed at which damage begins.
        EXPECT_LT(a->GetVelocity().z, c.speed) << "slowed by the other vehicle";
    }
}

TEST_F(HoverLife, AHaywireTimerHoldsTheDriveAndTheWeaponsUntilItRunsOut) {
    EntityHover* h = MakeHover(Vector3(0, 1, 0));
    for (int i = 0; i < 30; ++i) HoverFrame(h);
    h->SetEffectTimer(1.0f);   // what a haywire shot stuck on the hover sets
    HoldHover(Controllable::kInputFire0);
    // Fifteen frames are half a second, so the timer of 1 s is still running at the checks below.
    for (int i = 0; i < 15; ++i) HoverFrame(h, 1.0f, 0.0f, 1.0f);
    EXPECT_LT(Length(h->GetVelocity()), 0.5f) << "no drive";
    EXPECT_FALSE(ButtonDown(h->GetInput(Controllable::kInputFire0))) << "the fire word is held consumed";
    // The timer runs out after about 15 of these 40 frames, which leaves some 25, or 0.8 s, to
    // pick up speed again.
    for (int i = 0; i < 40; ++i) HoverFrame(h, 1.0f);
    // An exact zero: the timer stops there and does not run on below it.
    EXPECT_EQ(h->GetEffectTimer(), 0.0f);
    // Measured along the hover's own forward row, so the result doesn't depend on which way it has
    // turned.
    EXPECT_GT(Dot(h->GetVelocity(), h->GetMatrix().Row(2)), 3.0f) << "driving again once the timer ran out";
}

TEST_F(HoverLife, TheRegistryKnowsTheHoverAndTheSlot9ButtonOffersItsSeats) {
    EntityHover* h = MakeHover(Vector3(0, 1, 0));
    EXPECT_TRUE(AIVehicleRegistry::Contains(h));
    EntitySoldier* s = Rider(Vector3(3, 0, 0), false, 4);
    ASSERT_TRUE(s->BoardVehicle(h));
    // The count is global, so the test looks for one more than it finds here.
    const int32_t offers = GetAIVehicleSeatOfferCount();
    HoverFrame(h);   // boarding left the words consumed: a release first
    HoldHover(Controllable::kInputSlot9);
    HoverFrame(h);
    EXPECT_EQ(GetAIVehicleSeatOfferCount(), offers + 1);
    // The rider gets out first, so that nobody sits in the hover when it is deleted.
    s->LeaveVehicle(false, false);
    delete h;
    hovers.clear();
    // No frame runs after the delete, so it is the destruction itself that has to take the hover
    // off the registry.
    EXPECT_FALSE(AIVehicleRegistry::Contains(h));
}

TEST_F(HoverLife, AnAIHoverUnderAFifthOfItsHealthOrdersItsAIRiderOut) {
    EntityHover* h = MakeHover(Vector3(0, 1, 0));
    EntitySoldier* s = Rider(Vector3(3, 0, 0), false, 4);
    ASSERT_TRUE(s->BoardVehicle(h));
    UnitController* unit = UnitController::Cast(h->GetController());
    ASSERT_NE(unit, nullptr);
    constexpr int32_t kLeaveVehicle = 20;   // the message that orders an AI rider out
    // Null is passed so that the test feeds the hover nothing and its unit controller is left in
    // charge. These frames also show that no order comes at full health.
    for (int i = 0; i < 10; ++i) HoverFrame(nullptr);
    EXPECT_NE(unit->GetLastMessage().kind, kLeaveVehicle) << "a sound hover keeps its rider";
    // 0.15 of full health lies under the limit of a fifth.
    h->SetHealth(0.15f * h->GetMaxHealth(), false, nullptr);
    for (int i = 0; i < 5; ++i) HoverFrame(nullptr);
    EXPECT_EQ(unit->GetLastMessage().kind, kLeaveVehicle) << "ordered out by the rider's controller";
    // The order must come from low health alone, not from the hover's death.
    EXPECT_TRUE(h->IsAlive());
}

TEST_F(HoverLife, DeathSetsOffTheExplosionOnceAndPutsTheRiderOut) {
    ExplosionClass* deathBlast = GiveDeathBlast();
    EntityHover* h = MakeHover(Vector3(0, 1, 0));
    // Once the scheduler has deleted the hover, h can't be used; the handle can still be asked
    // whether it exists.
    KtlHandleRef<GameObject> ref(h);
    EntitySoldier* rider = Rider(Vector3(3, 0, 0), false, 4);
    ASSERT_TRUE(rider->BoardVehicle(h));
    EntitySoldier* bystander = Spawn(Vector3(0, 0, 4));
    const float health = bystander->GetHealth();
    EXPECT_EQ(h->GetAirExplosion(), deathBlast);
    HoverFrame(h);
    h->Kill(nullptr, false);
    for (int i = 0; i < 5; ++i) HoverFrame(nullptr);
    EXPECT_FALSE(Exists(ref)) << "the scheduler ended the hover";
    EXPECT_EQ(Character::Get(4)->GetVehicle(), nullptr);
    // One blast takes 40 from the bystander; if the explosion went off twice, 80 would be missing.
    EXPECT_NEAR(bystander->GetHealth(), health - 40.0f, 0.01f) << "one blast";
}

TEST_F(HoverLife, BelowTheWorldItIsDestroyedWithoutExplosion) {
    ExplosionClass blast(HashName("tst_hover_blast"));
    blast.damage.amount = 40.0f;
    // The hover is about 501 away from the bystander, so the radius of 1000 would reach it.
    // Unchanged health therefore means that no explosion happened, not that it was too far off.
    blast.damageRadius = 1000.0f;
    hoverClass->deathExplosion = &blast;
    hoverClass->hoverHeight = 0.0f;
    EntityHover* h = MakeHover(Vector3(0, -499, 0));
    KtlHandleRef<GameObject> ref(h);
    EntitySoldier* bystander = Spawn(Vector3(0, 0, 4));
    const float health = bystander->GetHealth();
    // Moved down by hand, so the test needs no frames of falling.
    Matrix4 m = h->GetMatrix();
    m.Row(3) = Vector3(0, -501, 0);
    h->SetMatrix(m);
    HoverFrame(nullptr);
    HoverFrame(nullptr);
    EXPECT_FALSE(Exists(ref));
    EXPECT_EQ(bystander->GetHealth(), health);
}

TEST_F(HoverLife, AWeaponWithoutAnAimerIsNotMade) {
    soldier_test::FakeWeaponClass gun(HashName("tst_hover_gun"));
    hoverClass->SetProperty(HashName("weapon"), "tst_hover_gun");
    // This index counts from one: 2 sends the next weapon property to slot 1, so the first weapon
    // in slot 0 is not overwritten.
    hoverClass->SetProperty(EntityHoverClass::kPropWeaponIndex, "2");
    hoverClass->SetProperty(HashName("weapon"), "tst_hover_gun");
    hoverClass->SetProperty(0x16472328u, "1");   // on channel 1
    EntityHover* whole = MakeHover(Vector3(0, 1, 0));
    ASSERT_NE(whole->GetWeapon(0), nullptr);
    ASSERT_NE(whole->GetWeapon(1), nullptr);
    EXPECT_EQ(whole->GetWeaponIndex(0), 0);
    EXPECT_EQ(whole->GetWeaponIndex(1), 1);
    EXPECT_NE(whole->GetAimer(0), nullptr);
    // Deleting the complete hover gives its aimers back, which the resizing of the pool below
    // depends on.
    delete whole;
    hovers.clear();
    // The pool "Aimer" holds one aimer only: the second weapon is not made, the hover and the first are.
    MemoryPool& aimers = Aimer::GetPool();
    ASSERT_EQ(aimers.GetInUse(), 0u);
    const uint32_t capacity = aimers.GetCapacity();
    // The pool is let go before its capacity changes, and only while no aimer is in use. The end
    // of the test does the same in the same order to restore the old capacity, after deleting the
    // hover that holds the last aimer.
    aimers.Release();
    aimers.SetCapacity(1);
    CapturedLog log;
    EntityHover* h = MakeHover(Vector3(6, 1, 0));
    ASSERT_NE(h, nullptr);
    EXPECT_NE(h->GetWeapon(0), nullptr);
    EXPECT_EQ(h->GetWeapon(1), nullptr) << "its slot stays empty";
    // With no weapon made, the channel has nothing to select and reads -1.
    EXPECT_EQ(h->GetWeaponIndex(1), -1);
    EXPECT_TRUE(log.Contains("\"Aimer\"")) << log.All();
    delete h;
    hovers.clear();
    aimers.Release();
    aimers.SetCapacity(capacity);
}

// The passenger seats run with the hover's threads: a rider in one is healed
// at the seat's period, and the seats stop with the hover.
TEST_F(HoverLife, PassengerSeatsRunWithTheHoverAndHealTheirRider) {
    hoverClass->SetProperty(EntityHoverClass::kPropPassengers, "2");
    EntityHover* h = MakeHover(Vector3(0, 1, 0));
    ASSERT_EQ(h->GetPassengerCount(), 2);
    PassengerSlot* seat = h->GetPassenger(1);
    // Seat 1 is the second passenger seat, and it stays empty for the whole test.
    ASSERT_NE(seat, nullptr);
    EXPECT_TRUE(seat->IsRunning());
    for (int i = 0; i < 10; ++i) HoverFrame(h);
    EXPECT_NEAR(seat->GetHealClock(), 10 * kDt, 1e-3f) << "an empty seat keeps its clock";

    EntitySoldier* driver = Rider(Vector3(3, 0, 0), false, 4);
    // The driver boards first and takes the hover's own seat, so the next soldier ends up in
    // passenger seat 0.
    ASSERT_TRUE(driver->BoardVehicle(h));
    PassengerSlot* first = h->GetPassenger(0);
    EntitySoldier* rider = Rider(Vector3(-3, 0, 0), false, 5);
    // Lowered so that there is room for healing to show.
    rider->SetHealth(100.0f, false);
    ASSERT_TRUE(rider->BoardVehicle(h));
    ASSERT_EQ(first->GetOccupant(), static_cast<Controllable*>(rider));
    seat = first;
    // The seat's clock already ran for 10 frames while empty. With these 25 it comes to 35 frames,
    // about 1.17 s, which crosses the 1 s period once and heals 15: from 100 to 115.
    for (int i = 0; i < 25; ++i) HoverFrame(h);   // past the 1 s crossing
    EXPECT_NEAR(rider->GetHealth(), 115.0f, 0.01f);

    h->StopThreads();
    const float clock = seat->GetHealClock();
    EXPECT_FALSE(seat->IsRunning());
    for (int i = 0; i < 5; ++i) HoverFrame(nullptr);
    EXPECT_EQ(seat->GetHealClock(), clock) << "stopped with the hover";
    // Started again before the riders leave, so they get out of a running hover.
    h->StartThreads();
    rider->LeaveVehicle(false, false);
    driver->LeaveVehicle(false, false);
}

}  // namespace

namespace {

using namespace hover_test;

// Bits kept as the fields written, so that a test can change one before reading them back.
class FieldBits : public WeaponNetBits {
public:
    // Appends each field with its width and leaves the read position alone, so a test can alter a
    // field between writing and reading.
    void WriteBits(uint32_t value, int count) override { fields.push_back({value, count}); }
    uint32_t ReadBits(int count) override {
        // Reading past the last field gives 0 instead of failing.
        if (next >= fields.size()) return 0;
        const uint32_t v = fields[next++].first;
        // A full 32-bit read is returned as it is, since shifting a 32-bit value by 32 is
        // undefined in C++. Narrower reads are masked: with 2 bits, 5 would come back as 1.
        return count >= 32 ? v : v & ((1u << count) - 1u);
    }
    std::vector<std::pair<uint32_t, int>> fields;
    // Never set back to the start, so each object serves a single read pass.
    size_t next = 0;
};

class HoverWeaponNet : public HoverWorld {};

TEST_F(HoverWeaponNet, TheAimersPlaceInItsChainTravelsWithTheWeaponState) {
    soldier_test::FakeWeaponClass gun(HashName("tst_hover_gun"));
    hoverClass->SetProperty(HashName("weapon"), "tst_hover_gun");
    // Each time this property is set, one more mount joins the chain: the weapon's own and these
    // two make three.
    hoverClass->SetProperty(0x665D96EAu, "");   // a second mount stacked on the first
    hoverClass->SetProperty(0x665D96EAu, "");   // and a third
    ASSERT_EQ(hoverClass->aimerDescs[0]->CountChain(), 3);
    EntityHover* a = MakeHover(Vector3(0, 1, 0));
    EntityHover* b = MakeHover(Vector3(8, 1, 0));
    Weapon* wa = a->GetWeapon(0);
    Weapon* wb = b->GetWeapon(0);
    ASSERT_NE(wa, nullptr);
    ASSERT_NE(wb, nullptr);
    Aimer* first = b->GetAimer(0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->GetNextInChain(), nullptr);
    FieldBits bits;
    wa->WriteNetState(bits);
    ASSERT_FALSE(bits.fields.empty());
    // The aimer's place is the last field written. Places 0 to 2 don't fit in one bit, and with
    // two bits the value 3 is left over, naming no mount.
    EXPECT_EQ(bits.fields.back().second, 2) << "two bits for a chain of three";
    EXPECT_EQ(bits.fields.back().first, 0u) << "the test weapon starts at the first mount";
    bits.fields.back().first = 1;
    ASSERT_TRUE(wb->ReadNetState(bits));
    // What travels is the place, not the aimer itself, so b picks the second mount of its own
    // chain.
    EXPECT_EQ(wb->GetCurrentAimer(), first->GetNextInChain());
    FieldBits again;
    wb->WriteNetState(again);
    EXPECT_EQ(again.fields.back().first, 1u);
    // A place beyond the chain is ignored.
    again.fields.back().first = 3;
    // The state is still accepted as a whole, and the weapon keeps the first mount it had.
    ASSERT_TRUE(wa->ReadNetState(again));
    EXPECT_EQ(wa->GetCurrentAimer(), a->GetAimer(0));
}

}  // namespace
