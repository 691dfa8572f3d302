// The supply functions and the power-up items built on them: health with its
// cap, refusal and forcing; clips by the counters' rules (unlimited, full,
// single clip, item dispensers); energy both ways; timed effects; and power-up
// items touched in the collision pass by objects of each category.
#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <memory>
#include <vector>

#include "Source/ai/NavigatorDetours.h"
#include "Source/collision/CollisionLevelServices.h"
#include "Source/collision/CollisionManager.h"
#include "Source/core/LevelLoader.h"
#include "Source/net/BitStream.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/EnergyBar.h"
#include "Source/objects/EnergyBarLimits.h"
#include "Source/objects/EntityClass.h"
#include "Source/posts/GiveHealth.h"
#include "Source/posts/PowerupItem.h"
#include "Source/posts/PowerupStation.h"
#include "Source/world/RedRegion.h"
#include "Source/weapons/AmmoCounter.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponTestFixture.h"
#include "base/ThreadScheduler.h"
#include "support/CollisionTestWorld.h"

namespace {

using weapon_test::StruckTarget;

// A seat with the weapons and energy bar a test gives it.
class TestSeat : public Controllable {
public:
    // Links the seat into the owner's seat list, so code that walks an object's seats finds this
    // one with its weapons and energy bar. The owner is borrowed, not owned.
    explicit TestSeat(GameObject* owner) : Controllable(nullptr, -1), owner_(owner) {
        owner->GetSeatList().InsertHead(&GetSeatLink(), this);
    }
    ~TestSeat() override {
        // owner_ is reached only while the link is still listed. Some owners are locals of a test
        // body, gone before TearDown clears the seats.
        if (GetSeatLink().IsListed()) owner_->GetSeatList().Remove(&GetSeatLink());
        for (Weapon* w : weapons) delete w;
        if (bar != nullptr) bar->Release();
    }
    const Matrix4& GetMatrix() const override { return owner_->GetMatrix(); }
    void UpdateAI(float) override {}
    int32_t GetWeaponCount() const override { return static_cast<int32_t>(weapons.size()); }
    // There is no range check: i must be from 0 to GetWeaponCount() - 1.
    Weapon* GetWeapon(int32_t i) override { return weapons[static_cast<size_t>(i)]; }
    EnergyBar* GetEnergyBar() override { return bar; }

    // Owned: the destructor deletes what is listed here. A test that deletes a weapon itself has
    // to take it out of the vector first, or it would be deleted twice.
    std::vector<Weapon*> weapons;
    // Null means a seat without energy. A test stores the result of EnergyBar::Create here, and
    // the destructor gives it up through Release, not delete.
    EnergyBar* bar = nullptr;

private:
    GameObject* owner_;
};

// Fixture that adds a collision world, the root power-up class and a shared body to the weapon
// fixture. Its helpers keep what they create in the vectors below, so tests work with plain
// pointers that stay valid until TearDown unless the test removes the object itself.
class SupplyTest : public weapon_test::WeaponClassTest {
protected:
    void SetUp() override {
        WeaponClassTest::SetUp();
        new WeaponDispenserClass(HashName("dispenser"));
        // The test positions must lie inside this box, which reaches 256 to each side in x and z
        // and 64 up and down.
        ASSERT_TRUE(CreateCollisionManager(Vector3(-256, -64, -256), Vector3(256, 64, 256)));
        const Vector3 view(0, 10, 0);   // overlaps are tested near a view
        SetCollisionViewPositions(&view, 1);
        // The root has to exist before Kit reads a class chunk, because the chunk names
        // "powerupitem" as its base.
        powerupRoot = std::make_unique<PowerupItemClass>(HashName("powerupitem"));
        // One sphere of radius 0.5 serves as the body of every target. With a kit's radius of 0.3
        // the two touch when their centres are less than 0.8 apart, so an item placed 0.2 above a
        // target overlaps it.
        ball.AddBody(new CollisionBodyPrimitive(1, Matrix4::Identity(), 0, Sphere(0.5f)));
    }
    // Takes things down against the order of dependence: items, seats and targets go before the
    // collision manager, and derived classes go before the root they were derived from. Seats go
    // before targets because a seat unlinks itself from its owner.
    void TearDown() override {
        // Items still in the vector are deleted here, including used-up ones whose scheduled step
        // never ran. An item the scheduler has already deleted must have been erased from the
        // vector by the test.
        for (PowerupItem* item : items) delete item;
        items.clear();
        seats.clear();
        targets.clear();
        ClearAllThreadSchedules();
        SetCollisionViewPositions(nullptr, 0);
        DestroyCollisionManager();
        DeleteDerivedClasses();
        classes.clear();
        powerupRoot.reset();
        // The pool is released only if it exists and has nothing in use, so an item that is still
        // allocated keeps its memory.
        if (MemoryPool* p = MemoryPool::Find("PowerupItem"); p != nullptr && p->GetInUse() == 0) p->Release();
        WeaponClassTest::TearDown();
    }
    // The classes the class chunks derived (the roots are the test's).
    void DeleteDerivedClasses() {
        // The pointers are gathered first and deleted afterwards, since the iterator must not step
        // on from a class that has just been deleted. Classes without a base are skipped: the root
        // is held by a unique_ptr and would otherwise be deleted twice.
        std::vector<EntityClass*> derived;
        for (EntityFactory::List::Iterator it(EntityClassList()); it.Get() != nullptr; it.Next())
            if (static_cast<EntityClass*>(it.Get())->GetBaseClass() != nullptr) derived.push_back(static_cast<EntityClass*>(it.Get()));
        for (EntityClass* c : derived) delete c;
        // With the list emptied, a second call finds nothing to delete. StationTest relies on
        // this, as its TearDown calls this method and then the base TearDown calls it again.
        ClearEntityClassList();
    }
    static CollisionPrimitive Sphere(float r) {
        CollisionPrimitive p;
        p.SetSphere(r);
        return p;
    }
    // The target is not registered as a unit or vehicle here; a test that needs that calls
    // RegisterAsUnit or RegisterAsVehicle on the result.
    StruckTarget* Target(GameObjectClass* cls, const Vector3& at) {
        targets.push_back(std::make_unique<StruckTarget>(cls, &ball, at));
        return targets.back().get();
    }
    TestSeat* Seat(GameObject* owner) {
        seats.push_back(std::make_unique<TestSeat>(owner));
        return seats.back().get();
    }
    // Returns null if the class makes no weapon; otherwise the seat owns the result.
    Weapon* Arm(TestSeat* seat, WeaponClass* cls, int32_t clips) {
        WeaponDesc d;
        d.clipCount = clips;
        Weapon* w = cls->CreateWeapon(d);
        if (w != nullptr) seat->weapons.push_back(w);
        return w;
    }
    // A power-up class read from a class chunk under the root "powerupitem".
    PowerupItemClass* Kit(const char* name, weapon_test::Props props) {
        // A failed read is reported with EXPECT, because ASSERT needs a void function. The lookup
        // that follows then gives null, which callers can test for.
        EXPECT_TRUE(ReadClass("entc", "powerupitem", name, props));
        auto* kit = static_cast<PowerupItemClass*>(FindEntityClass(HashName(name)));
        // Its body, as a model would give it.
        if (kit != nullptr) {
            kit->collisionModel.AddBody(new CollisionBodyPrimitive(HashName("kit"), Matrix4::Identity(), 0, Sphere(0.3f)));
            // The bound radius is kept equal to the body's sphere. Both are set on the class
            // before Place creates an item from it.
            kit->boundRadius = 0.3f;
        }
        return kit;
    }
    PowerupItem* Place(PowerupItemClass* cls, const Vector3& at) {
        EntityDesc desc;
        // Row 3 of the placement matrix is the translation.
        desc.placement.Row(3) = at;
        auto* item = static_cast<PowerupItem*>(cls->CreateObject(desc));
        // CreateObject may return null, as it does during the pre-game countdown. The null is
        // passed on to the caller but not stored.
        if (item != nullptr) items.push_back(item);
        return item;
    }

    std::unique_ptr<PowerupItemClass> powerupRoot;
    std::vector<std::unique_ptr<EntityClass>> classes;
    std::vector<std::unique_ptr<StruckTarget>> targets;
    std::vector<std::unique_ptr<TestSeat>> seats;
    std::vector<PowerupItem*> items;
    CollisionModel ball;
};

TEST_F(SupplyTest, HealthIsCappedRefusedByItsClassUnlessForcedAndLoweredByANegativeAmount) {
    auto o = Make(1);
    o->SetHealth(90.0f, false);
    EXPECT_TRUE(CanGiveHealth(o.get(), 25.0f));
    EXPECT_TRUE(GiveHealth(o.get(), 25.0f, nullptr, false));
    // 90 + 25 would be 115; the maximum of 100 cuts it off.
    EXPECT_FLOAT_EQ(o->GetHealth(), 100.0f);
    EXPECT_FALSE(GiveHealth(o.get(), 25.0f, nullptr, false));   // full
    // Forcing does not turn a zero amount into a success.
    EXPECT_FALSE(GiveHealth(o.get(), 0.0f, nullptr, true));
    EXPECT_TRUE(GiveHealth(o.get(), -25.0f, nullptr, false));   // lowered even at full health
    EXPECT_FLOAT_EQ(o->GetHealth(), 75.0f);

    GameObjectClass refusing(HashName("tst_refusing"));
    refusing.SetProperty(GameObjectClass::kPropMaxHealth, "100");
    // This class flag is what makes GiveHealth refuse. The force argument overrides it below,
    // taking 50 to 60.
    refusing.classFlags |= GameObjectClass::kClassFlagHero;
    // Declared after its class, so it is destroyed before it.
    PlainObject hero(&refusing, EntityDesc{});
    hero.SetHealth(50.0f, false);
    EXPECT_TRUE(CanGiveHealth(&hero, 10.0f));   // the test leaves the refusal aside
    EXPECT_FALSE(GiveHealth(&hero, 10.0f, nullptr, false));
    EXPECT_TRUE(GiveHealth(&hero, 10.0f, nullptr, true));
    EXPECT_FLOAT_EQ(hero.GetHealth(), 60.0f);
}

TEST_F(SupplyTest, ClipsGoWhereThereIsRoomAndNeverToUnlimitedWeaponsOrItemDispensers) {
    WeaponClass* rifle = nullptr;
    ASSERT_TRUE(ReadClass("wpnc", "weapon", "tst_supply_rifle", {{AmmoData::kPropClipSize, "30"}}));
    rifle = FindWeaponClass(HashName("tst_supply_rifle"));
    ASSERT_NE(rifle, nullptr);
    auto o = Make(1);
    TestSeat* seat = Seat(o.get());
    Weapon* four = Arm(seat, rifle, 4);
    ASSERT_NE(four, nullptr);
    AmmoCounter* ammo = four->GetAmmoCounter();
    // Of the four clips one is loaded, which leaves three in stock.
    EXPECT_FLOAT_EQ(ammo->GetStock(), 3.0f);
    EXPECT_FALSE(CanGiveAmmo(o.get(), true, 5.0f));   // 3 is not below 4 - 1
    ammo->SetStock(2.0f);
    EXPECT_TRUE(CanGiveAmmo(o.get(), true, 5.0f));
    EXPECT_FLOAT_EQ(ammo->GetStock(), 2.0f);           // a test changes nothing
    // 2 + 5 would be 7, but the call still succeeds because part of the supply fits.
    EXPECT_TRUE(GiveAmmo(o.get(), true, 5.0f));
    EXPECT_FLOAT_EQ(ammo->GetStock(), 3.0f);           // capped at 4 - 1 with a loaded clip
    EXPECT_FALSE(GiveAmmo(o.get(), true, 0.0f));

    // Emptying the vector before the delete keeps the seat from deleting the weapon again, and
    // leaves the next weapon as the only one that GiveAmmo can find.
    seat->weapons.clear();
    delete four;
    Weapon* unlimited = Arm(seat, rifle, WeaponDesc::kUnlimited);
    ASSERT_NE(unlimited, nullptr);
    EXPECT_FALSE(GiveAmmo(o.get(), true, 5.0f));

    seat->weapons.clear();
    delete unlimited;
    Weapon* single = Arm(seat, rifle, 1);
    ASSERT_NE(single, nullptr);
    single->GetAmmoCounter()->SetClip(0.5f);
    EXPECT_TRUE(GiveAmmo(o.get(), true, 1.0f));       // the half clip goes back to the stock first
    // Stock and clip are added together, so the check holds whether the new ammunition ended up
    // loaded or in reserve.
    EXPECT_GT(single->GetAmmoCounter()->GetStock() + single->GetAmmoCounter()->GetClip(), 0.5f);
}

TEST_F(SupplyTest, EnergyRechargesToTheMaximumAndDrainsAtMostWhatIsThere) {
    auto o = Make(1);
    TestSeat* seat = Seat(o.get());
    EnergyBarLimits limits;
    limits.Set(100.0f, 10.0f);
    seat->bar = EnergyBar::Create(&limits);
    ASSERT_NE(seat->bar, nullptr);
    // A new bar starts at its maximum, so there is no room for a recharge.
    EXPECT_FALSE(GiveEnergy(o.get(), 5.0f));   // full
    seat->bar->SetValue(30.0f);
    // 30 + 500 stops at 100, and below 30 - 500 stops at 0. Both calls return true because the
    // value changed.
    EXPECT_TRUE(GiveEnergy(o.get(), 500.0f));
    EXPECT_FLOAT_EQ(seat->bar->GetValue(), 100.0f);
    seat->bar->SetValue(30.0f);
    EXPECT_TRUE(GiveEnergy(o.get(), -500.0f));
    EXPECT_FLOAT_EQ(seat->bar->GetValue(), 0.0f);
    EXPECT_FALSE(GiveEnergy(o.get(), -5.0f));   // nothing left
}

TEST_F(SupplyTest, TimedEffectsReachSoldiersAndRobotsOnly) {
    auto vehicle = Make(1);
    // The first call has durations to apply and still fails, so it is the kind of object that is
    // refused, not an empty request.
    EXPECT_FALSE(ApplyTimedEffects(vehicle.get(), {10, 5}, {}, {}, {}));
    EXPECT_FALSE(ApplyTimedEffects(vehicle.get(), {}, {}, {}, {}));
    struct Robot : PlainObject {
        using PlainObject::PlainObject;
        // Kind 4 is what lets this otherwise plain object through as a robot.
        int32_t GetObjectKind() const override { return 4; }
    } robot(cls.get(), EntityDesc{});
    const float durations[4] = {0, 0, 3, 4};
    const float values[4] = {0, 0, 1, 2};
    EXPECT_TRUE(ApplyTimedEffects(&robot, durations, values));   // handed on (only a rolling robot unit keeps them)
    // An accepted kind still gets false when there is nothing to apply.
    EXPECT_FALSE(ApplyTimedEffects(&robot, {}, {}, {}, {}));
}

TEST_F(SupplyTest, APowerUpSuppliesByTheToucherCategoryAndIsUsedUp) {
    // Health for category 3 ("vehicle") only.
    PowerupItemClass* vehicleKit = Kit("tst_vehicle_kit", {{0x14E381C9u, "50"}, {EntityItemClass::kPropLifetime, "30"}});
    ASSERT_NE(vehicleKit, nullptr);
    // Ties the property to index 3 of the per-category table, the entry the tank below is supplied
    // from.
    EXPECT_FLOAT_EQ(vehicleKit->health[3], 50.0f);
    GameObjectClass vehicleClass(HashName("tst_supply_vehicle"));
    vehicleClass.SetProperty(GameObjectClass::kPropMaxHealth, "200");
    // Puts objects of this class in the category the kit supplies. The soldier's class does not
    // have it.
    vehicleClass.SetProperty(GameObjectClass::kPropDamageCategory, "vehicle");

    StruckTarget* soldier = Target(cls.get(), Vector3(0, 10, 0));
    soldier->SetHealth(20.0f, false);
    ASSERT_TRUE(soldier->RegisterAsUnit());
    PowerupItem* first = Place(vehicleKit, Vector3(0, 10.2f, 0));
    ASSERT_NE(first, nullptr);
    first->SetLifetime(29.0f);   // past its first half second
    GetCollisionManager()->Run(1.0f / 30.0f);
    EXPECT_FLOAT_EQ(soldier->GetHealth(), 20.0f);       // not for soldiers: the item stays
    EXPECT_TRUE(first->IsAlive());

    // Placed 20 away from the soldier, so that neither target can touch the other's item.
    StruckTarget* tank = Target(&vehicleClass, Vector3(20, 10, 0));
    tank->SetHealth(100.0f, false);
    ASSERT_TRUE(tank->RegisterAsVehicle());
    PowerupItem* second = Place(vehicleKit, Vector3(20, 10.2f, 0));
    second->SetLifetime(29.0f);
    GetCollisionManager()->Run(1.0f / 30.0f);
    // 100 + 50 stays below this class's maximum of 200, so the whole amount arrives.
    EXPECT_FLOAT_EQ(tank->GetHealth(), 150.0f);
    // A used-up item is only marked dead at this point. The pointer stays valid until the thread
    // schedules run.
    EXPECT_FALSE(second->IsAlive());
    RunThreadSchedules(false, false, 1.0f / 30.0f);   // its next step deletes it
    // The item has been deleted, so only the pointer value is compared here. Leaving it in the
    // vector would make TearDown delete it again. The count of 1 is the first item, which nobody
    // could use.
    std::erase(items, second);
    EXPECT_EQ(PowerupItem::GetCount(), 1);
}

TEST_F(SupplyTest, AFullToucherLeavesAHealthItemLyingAndTheCountdownMakesNone) {
    PowerupItemClass* medkit = Kit("tst_supply_medkit", {{0xF51ADF06u, "25"}, {EntityItemClass::kPropLifetime, "30"}});
    StruckTarget* full = Target(cls.get(), Vector3(0, 10, 0));
    ASSERT_TRUE(full->RegisterAsUnit());
    PowerupItem* kit = Place(medkit, Vector3(0, 10.2f, 0));
    kit->SetLifetime(29.0f);
    GetCollisionManager()->Run(1.0f / 30.0f);
    EXPECT_TRUE(kit->IsAlive());
    // The refused item was not spent by the earlier touch, so a later pass can still use it: 60 +
    // 25 = 85.
    full->SetHealth(60.0f, false);
    GetCollisionManager()->Run(1.0f / 30.0f);
    EXPECT_FLOAT_EQ(full->GetHealth(), 85.0f);
    EXPECT_FALSE(kit->IsAlive());
    EXPECT_EQ(powerupRoot->GetTypeName(), std::string("PowerupItemClass"));
    // The item is dead but not yet deleted, since no thread schedules have run, so it can still be
    // asked for its kind.
    EXPECT_EQ(kit->GetObjectKind(), 9);
    SetPreGameCountdown(true);
    EXPECT_EQ(Place(medkit, Vector3(5, 10, 0)), nullptr);
    // The countdown flag outlives the test and would stop later tests from creating items. The
    // check before it is an EXPECT, so this line is reached even when that check fails.
    SetPreGameCountdown(false);
}

TEST_F(SupplyTest, ABotDetoursToAPowerUpItNeedsWithinSixMetres) {
    PowerupItemClass* medkit = Kit("tst_detour_medkit", {{0xF51ADF06u, "25"}});
    PowerupItem* kit = Place(medkit, Vector3(4, 10, 0));
    ASSERT_NE(kit, nullptr);
    GetCollisionManager()->Run(1.0f / 30.0f);   // filed in the grid
    StruckTarget* bot = Target(cls.get(), Vector3(0, 10, 0));
    Vector3 at;
    EXPECT_FALSE(FindPowerupDetour(bot, &at));   // full health: not needed
    bot->SetHealth(30.0f, false);
    // The kit is 4 away, within the limit of 6, and its position is written to at.
    ASSERT_TRUE(FindPowerupDetour(bot, &at));
    EXPECT_FLOAT_EQ(at.x, 4.0f);
    StruckTarget* far = Target(cls.get(), Vector3(-20, 10, 0));
    // This bot needs health as much as the other one, so only the distance of 24 to the kit rules
    // it out.
    far->SetHealth(30.0f, false);
    EXPECT_FALSE(FindPowerupDetour(far, &at));
}

}  // namespace

namespace {

// A unit with a seat: what a station supplies.
class SeatedTarget : public StruckTarget, public Controllable {
public:
    SeatedTarget(GameObjectClass* cls, CollisionModel* model, const Vector3& p)
        : StruckTarget(cls, model, p), Controllable(nullptr, -1) {}
    // The unit is its own seat, so no separate TestSeat is needed.
    Controllable* GetControllable() override { return this; }
    // Both bases have a GetMatrix. This one override serves both, so the seat is always where the
    // unit is.
    const Matrix4& GetMatrix() const override { return StruckTarget::GetMatrix(); }
    void UpdateAI(float) override {}
};

// Adds stations and seated units to SupplyTest, with the same rule that the fixture owns what its
// helpers return.
class StationTest : public SupplyTest {
protected:
    void SetUp() override {
        SupplyTest::SetUp();
        stationRoot = std::make_unique<PowerupStationClass>(HashName("powerupstation"));
    }
    // Stations and units go first, while their classes, the shared body and the collision manager
    // still exist. The classes derived from stationRoot are deleted before it, and it goes last.
    void TearDown() override {
        for (PowerupStation* s : stations) delete s;
        stations.clear();
        units.clear();
        DeleteDerivedClasses();
        SupplyTest::TearDown();
        stationRoot.reset();
    }
    PowerupStation* Station(const char* name, weapon_test::Props props, const Vector3& at) {
        EXPECT_TRUE(ReadClass("entc", "powerupstation", name, props));
        auto* c = static_cast<PowerupStationClass*>(FindEntityClass(HashName(name)));
        if (c == nullptr) return nullptr;
        // The body is added to the class before the station is created from it.
        c->collisionModel.AddBody(new CollisionBodyPrimitive(HashName("pad"), Matrix4::Identity(), 0, Sphere(0.5f)));
        EntityDesc desc;
        desc.placement.Row(3) = at;
        auto* s = static_cast<PowerupStation*>(c->CreateObject(desc));
        if (s != nullptr) stations.push_back(s);
        return s;
    }
    SeatedTarget* Unit(int32_t team, const Vector3& at, float health) {
        units.push_back(std::make_unique<SeatedTarget>(cls.get(), &ball, at));
        SeatedTarget* u = units.back().get();
        u->SetTeam(team);
        u->SetHealth(health, false);
        EXPECT_TRUE(u->RegisterAsUnit());
        return u;
    }

    std::unique_ptr<PowerupStationClass> stationRoot;
    std::vector<PowerupStation*> stations;
    std::vector<std::unique_ptr<SeatedTarget>> units;
};

TEST_F(StationTest, APeriodOfHalfASecondTicksOnTheFrameThatReachesItKeepingTheRemainder) {
    PowerupStation* s = Station("tst_station", {{0x299ACABAu, "0.5"}, {0xF51ADF06u, "1"}}, Vector3(0, 0, 0));
    ASSERT_NE(s, nullptr);
    // Setting the radius is what gives the station its region.
    s->SetInstanceProperty(PowerupStation::kInstRadius, "4");
    s->SetInstanceProperty(PowerupStation::kInstRadius, "40");   // a second radius is ignored
    ASSERT_NE(s->GetRegion(), nullptr);
    EXPECT_FLOAT_EQ(s->GetRegion()->GetRadius(), 4.0f);
    std::vector<int> ticks;
    for (int frame = 1; frame <= 8; ++frame) {   // 0.2 s frames
        // Comparing the count before and after Run shows which frame ticked, not just how many
        // ticks there were.
        const uint32_t before = s->GetTickCount();
        s->Run(0.2f);
        if (s->GetTickCount() != before) ticks.push_back(frame);
    }
    // Frame 3 reaches 0.6 and keeps 0.1; two more frames bring that to 0.5, so frame 5 ticks with
    // nothing left; three more reach 0.6 at frame 8. If the remainder were dropped, the second
    // tick would come at frame 6.
    const std::vector<int> expected = {3, 5, 8};   // 0.6, 1.0, 1.6 s
    EXPECT_EQ(ticks, expected);

    PowerupStation* never = Station("tst_station_0", {{0x299ACABAu, "0"}}, Vector3(50, 0, 0));
    // A period of zero is always reached, so each Run ticks once and returns instead of looping.
    for (int frame = 0; frame < 5; ++frame) never->Run(0.2f);
    EXPECT_EQ(never->GetTickCount(), 5u);   // at most once per frame
}

TEST_F(StationTest, EveryoneWithASeatInTheRegionIsSuppliedFriendOrFoe) {
    PowerupStation* s = Station("tst_station", {{0x299ACABAu, "0.5"}, {0xF51ADF06u, "10"}}, Vector3(0, 0, 0));
    ASSERT_NE(s, nullptr);
    s->SetInstanceProperty(PowerupStation::kInstRadius, "4");
    SeatedTarget* friendly = Unit(1, Vector3(1, 0, 0), 50.0f);
    // About 1.41 from the centre, inside the radius of 4 like the friendly unit. The third unit,
    // at 9, is outside.
    SeatedTarget* enemy = Unit(2, Vector3(-1, 0, 1), 50.0f);
    SeatedTarget* outside = Unit(2, Vector3(9, 0, 0), 50.0f);
    // One step as long as the period gives exactly one tick, so each unit inside gains 10 once.
    s->Run(0.5f);
    EXPECT_FLOAT_EQ(friendly->GetHealth(), 60.0f);
    EXPECT_FLOAT_EQ(enemy->GetHealth(), 60.0f);
    EXPECT_FLOAT_EQ(outside->GetHealth(), 50.0f);
    EXPECT_EQ(s->GetAnimState(), PowerupStation::kActive);
    friendly->SetHealth(100.0f, false);
    enemy->SetHealth(100.0f, false);
    s->Run(0.5f);   // nothing to give: back to idling and turning
    EXPECT_NE(s->GetAnimState(), PowerupStation::kActive);
    // The count goes up once for a tick that supplied something, not once per unit: the first tick
    // served two units and the second served none.
    EXPECT_EQ(s->GetSupplyCount(), 1u);
}



// A client's station follows the host's state: standing it carries the
// supply timer (2 + 11 + 1 + 8 bits), destroyed or unbuilt it does not
// (2 + 11 + 1); state 1 destroys a working copy, 0 rebuilds it, 2 runs no
// transition whatever the local state.
TEST_F(StationTest, AClientStationIsDestroyedAndRestoredByTheHostsStateAndTakesTheTimerWhileStanding) {
    const weapon_test::Props props = {{0x299ACABAu, "0.5"}, {GameObjectClass::kPropMaxHealth, "100"}};
    PowerupStation* host = Station("tst_net_station", props, Vector3(0, 0, 0));
    PowerupStation* client = Station("tst_net_station", props, Vector3(30, 0, 0));
    ASSERT_NE(host, nullptr);
    ASSERT_NE(client, nullptr);
    // Sends one update through a bit stream to the client and returns its length in bits. The
    // 10-bit mark written behind it checks the reader: if the client took more or fewer bits than
    // were written, the mark would be read from the wrong position and not match.
    const auto deliver = [&](const std::function<void(BitStream&)>& write) {
        constexpr uint32_t kMark = 0x1E7u;
        BitStream s;
        s.BeginWrite();
        write(s);
        // Measured before the mark is written, so the mark is not part of the returned length.
        const int n = s.GetWrittenBits();
        s.WriteBits(kMark, 10);
        s.EndWrite();
        s.BeginRead();
        client->ReadNetUpdate(s, nullptr);
        EXPECT_EQ(s.ReadBits(10), kMark);
        s.FreePackets();
        return n;
    };
    const auto update = [&](BitStream& s) { host->WriteNetUpdate(s, nullptr); };
    // Running the host for less than one period leaves its supply timer partly elapsed when the
    // first update is written.
    host->Run(0.2f);
    EXPECT_EQ(deliver(update), 2 + 11 + 1 + 8);
    EXPECT_EQ(client->GetState(), EntityBuilding::kBuilt);
    host->SetHealth(0.0f, true);
    ASSERT_EQ(host->GetState(), EntityBuilding::kDestroyed);
    EXPECT_EQ(deliver(update), 2 + 11 + 1);
    EXPECT_EQ(client->GetState(), EntityBuilding::kDestroyed);
    EXPECT_FALSE(client->IsAlive());
    // Giving health back to the destroyed host rebuilds it, which the next update passes on to the
    // client.
    host->SetHealth(100.0f, true);
    ASSERT_EQ(host->GetState(), EntityBuilding::kBuilt);
    EXPECT_EQ(deliver(update), 2 + 11 + 1 + 8);
    EXPECT_EQ(client->GetState(), EntityBuilding::kBuilt);
    EXPECT_TRUE(client->IsAlive());
    // State 2 on a standing copy: no transition, no timer.
    EXPECT_EQ(deliver([](BitStream& s) {
                  // Written by hand because the host in this test is only ever built or destroyed.
                  // The fields have the widths of a real update without the timer: 2 + 11 + 1 = 14
                  // bits.
                  s.WriteBits(2, 2);
                  s.WriteBits(0x7FF, 11);
                  s.WriteBool(true);
              }),
              14);
    EXPECT_EQ(client->GetState(), EntityBuilding::kBuilt);
}

}  // namespace
