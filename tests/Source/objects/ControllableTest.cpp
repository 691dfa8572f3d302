#include <gtest/gtest.h>

#include "Source/ai/UnitController.h"
#include "Source/control/Controller.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetPlayerServices.h"
#include "TestControllable.h"
#include "support/ObjectWorldTest.h"

namespace {

// A self-driven unit that is also a game object (a soldier stand-in); it
// reports its deletion.
class TestUnit : public GameObject, public Controllable {
public:
    // Both bases are built before SetControllable runs, so the link from the game object to its
    // own control side refers to a finished Controllable. The deleted pointer may be null when
    // nobody needs the report.
    TestUnit(GameObjectClass* cls, ControllableClass* ccls, bool* deleted)
        : GameObject(cls, EntityDesc(), 0, nullptr), Controllable(ccls, -1), deleted_(deleted) {
        SetControllable(this);
    }
    // The flag lives outside the unit, so a test can still read it once the unit's memory is gone.
    // It has to outlive the unit.
    ~TestUnit() override {
        if (deleted_ != nullptr) *deleted_ = true;
    }
    float GetDamageMultiplier(int32_t) override { return 1.0f; }
    // The qualified call picks the geometry's version; an unqualified one would call this override
    // again without end.
    const Matrix4& GetMatrix() const override { return EntityGeometry::GetMatrix(); }
    void UpdateAI(float) override {}
    GameObject* GetEntity() override { return this; }
    const GameObject* GetEntity() const override { return this; }
    Controllable* GetControllable() override { return this; }
    const Controllable* GetControllable() const override { return this; }

private:
    bool* deleted_;
};

// Returns the class by value. The tests pass its address to controllables, so they keep the result
// in a local declared before them.
ControllableClass KindClass(int32_t kind) {
    ControllableClass c;
    c.controlKind = kind;
    return c;
}

using ControllableTest = ObjectWorldTest;

TEST_F(ControllableTest, ClearInputLeavesEveryButtonConsumed) {
    TestControllable c;
    for (int i = 0; i < Controllable::kInputCount; ++i) *c.GetInputWord(i) = 0x00012313u;   // down, held, hold time
    c.SetMoveAxes(0.5f, -1.0f);
    c.SetLookInput(0.2f, 0.3f);
    c.SetAIRangeFactor(2.0f);
    c.ClearInput();
    for (int i = 0; i < Controllable::kInputCount; ++i) {
        // The low five bits go from 0x13 to 0x0C, while everything above them, 0x12300 here, must
        // come through unchanged.
        EXPECT_EQ(c.GetInput(i) & 0x1Fu, 0x0Cu) << i;
        EXPECT_EQ(c.GetInput(i) & ~0x1Fu, 0x00012300u) << i;   // the hold time is kept
    }
    EXPECT_EQ(c.GetForwardAxis(), 0.0f);
    EXPECT_EQ(c.GetYawInput(), 0.0f);
    EXPECT_EQ(c.GetAIRangeFactor(), 1.0f);
    EXPECT_EQ(c.GetInput(Controllable::kInputCount), 0u);   // past the words: nothing
}

TEST_F(ControllableTest, LookOverridesBelowOneAndAHalf) {
    TestControllable c;
    c.SetLookInput(0.25f, -0.5f);
    struct Case {
        float override;
        float yaw;
    } cases[] = {{1.49f, 1.49f}, {1.5f, 0.25f}, {2.0f, 0.25f}, {-3.0f, -3.0f}};
    for (const Case& k : cases) {
        // An override below 1.5 replaces the look input: 1.49 is returned as it is, while 1.5
        // falls back to the stick's 0.25. There is no lower limit, so -3 counts as an override
        // too.
        c.SetLookOverride(k.override, k.override);
        EXPECT_FLOAT_EQ(c.GetYawInput(), k.yaw) << k.override;
    }
    // The last case left both overrides at -3, so reading the stick's -0.5 again proves that they
    // are gone.
    c.ClearTarget();   // clears the overrides
    EXPECT_FLOAT_EQ(c.GetPitchInput(), -0.5f);
}

TEST_F(ControllableTest, AnalogValuesOnlyWhileTheirWordIsHeld) {
    TestControllable c;
    *c.GetInputWord(Controllable::kInputWeaponCycle0) = 0x03;   // down and changed
    *c.GetInputWord(Controllable::kInputWeaponCycle1) = 0x01;   // down only
    // A value is stored when its word has both low bits set. Word 0x03 lets 0.75 through, and word
    // 0x01 leaves the second value at 0.
    c.SetInputValueIfHeld(0, 0.75f);
    c.SetInputValueIfHeld(1, -1.0f);
    EXPECT_FLOAT_EQ(c.GetInputValue(0), 0.75f);
    EXPECT_FLOAT_EQ(c.GetInputValue(1), 0.0f);
    // Outside 0..1 nothing is written.
    c.SetInputValueIfHeld(2, 5.0f);
    c.SetInputValueIfHeld(-1, 5.0f);
    EXPECT_FLOAT_EQ(c.GetInputValue(0), 0.75f);
    EXPECT_FLOAT_EQ(c.GetInputValue(1), 0.0f);
    // Word 0 keeps the 0x0C that a cleared word has, so the out-of-range calls did not spill into
    // the input words either.
    EXPECT_EQ(c.GetInput(0), 0x0Cu);
}

TEST_F(ControllableTest, OneControllerAtATime) {
    TestControllable c;
    auto* first = new UnitController(&c);
    auto* second = new UnitController(&c);
    c.SetController(first, true);
    EXPECT_TRUE(c.IsAIThreadActive());
    EXPECT_TRUE(c.GetAIThread().IsRunning());
    // While a controller is set, a second one is turned away: the first stays in place and the
    // newcomer is not registered.
    c.SetController(second, false);
    EXPECT_EQ(c.GetController(), first);
    EXPECT_TRUE(ControllerRegistry::IsRegistered(first));
    EXPECT_FALSE(ControllerRegistry::IsRegistered(second));
    // The refused controller was not taken over, so the test still owns it and has to delete it.
    delete second;
    // ClearInput resets the AI's control state (the controller's own set-up reset it once).
    const uint32_t resets = first->GetControl().GetResetCount();
    c.ClearInput();
    EXPECT_EQ(first->GetControl().GetResetCount(), resets + 1);
    c.ClearController();
    EXPECT_EQ(c.GetController(), nullptr);
    EXPECT_EQ(ControllerRegistry::GetCount(), 0u);
    EXPECT_FALSE(c.GetAIThread().IsRunning());
    EXPECT_EQ(c.aiStops, 1u);
}

TEST_F(ControllableTest, SeatsTakeTheOccupantsTeamAndContainersReoccupyThemselves) {
    ControllableClass container = KindClass(Controllable::kControlContainer);
    ControllableClass self = KindClass(Controllable::kControlSelf);
    auto hull = Make(0);
    TestControllable turret(&container);
    turret.entity = hull.get();
    // An empty container is its own occupant, which is what makes it count as self-controlled.
    EXPECT_EQ(turret.GetOccupant(), &turret);
    EXPECT_TRUE(turret.IsSelfControlledKind());

    bool deleted = false;
    auto* driver = new TestUnit(cls.get(), &self, &deleted);
    driver->SetTeam(2);
    Character* c = Character::Get(4);
    driver->SetCharacter(c);
    // Taking the seat copies the driver's team 2 to the hull, as both real and disguise team,
    // passes on the character and creates a controller.
    turret.OnSeatChange(driver);
    EXPECT_EQ(turret.GetOccupant(), driver);
    EXPECT_FALSE(turret.IsSelfControlledKind());
    EXPECT_EQ(hull->GetTeam(), 2);
    EXPECT_EQ(hull->GetDisguiseTeam(), 2);
    EXPECT_EQ(turret.GetCharacter(), c);
    EXPECT_EQ(turret.controllersCreated, 1u);

    // Null means that the driver leaves. The container then occupies itself again, and that
    // creates a second controller. The driver is not deleted by leaving, so the test does it
    // below.
    turret.OnSeatChange(nullptr);
    EXPECT_EQ(turret.GetOccupant(), &turret);
    EXPECT_EQ(turret.GetCharacter(), nullptr);
    EXPECT_EQ(turret.controllersCreated, 2u);
    EXPECT_EQ(hull->GetTeam(), 0);   // the class empties to neutral
    delete driver;
    EXPECT_TRUE(deleted);
}

TEST_F(ControllableTest, ADyingSeatKillsAndDeletesItsOccupantExceptOnAClient) {
    ControllableClass seatClass = KindClass(Controllable::kControlSeat);
    ControllableClass self = KindClass(Controllable::kControlSelf);
    for (bool client : {false, true}) {
        SCOPED_TRACE(client ? "client" : "host");
        auto hull = Make(1);
        TestControllable seat(&seatClass);
        seat.entity = hull.get();
        bool deleted = false;
        auto* soldier = new TestUnit(cls.get(), &self, &deleted);
        Character* c = Character::Get(2);
        c->SetUnit(soldier);
        soldier->SetCharacter(c);
        seat.OnSeatChange(soldier);
        ASSERT_EQ(seat.GetOccupant(), soldier);

        (client ? SetAmHost(false) : NetCloseShell(1));
        seat.HandleDeath();
        // Ends the client role before the checks, so that it cannot leak into later tests.
        NetCloseShell(1);
        EXPECT_EQ(deleted, !client);
        if (client) {
            EXPECT_TRUE(soldier->IsAlive());
            EXPECT_EQ(seat.GetOccupant(), soldier);
            // On a client the occupant survives and belongs to the test. On the host HandleDeath
            // has already deleted it, and a second delete would free it twice.
            delete soldier;
        } else {
            EXPECT_EQ(seat.GetOccupant(), nullptr);
            // The character outlives its unit, so the death count can be read after the soldier is
            // gone.
            EXPECT_EQ(c->GetUnitDeathCount(), 1u);   // the unit's own death ran
        }
        Character::ResetAll();
    }
}

TEST_F(ControllableTest, ALiveObjectGoingAwayEmptiesEverySeat) {
    // Counts just the calls with a null occupant, the ones that empty a seat.
    struct Seat : TestControllable {
        int emptied = 0;
        void OnSeatChange(Controllable* occupant) override {
            if (occupant == nullptr) ++emptied;
        }
    };
    for (bool alive : {true, false}) {
        SCOPED_TRACE(alive ? "alive" : "destroyed");
        auto hull = Make(1);
        Seat front, back;
        ASSERT_TRUE(hull->GetSeatList().InsertTail(&front.GetSeatLink(), &front));
        ASSERT_TRUE(hull->GetSeatList().InsertTail(&back.GetSeatLink(), &back));
        // An object that is already dead does not empty its seats a second time in its destructor,
        // so both counts stay 0 in this pass.
        if (!alive) hull->SetHealth(0.0f, true, nullptr);
        hull.reset();
        EXPECT_EQ(front.emptied, alive ? 1 : 0);
        EXPECT_EQ(back.emptied, alive ? 1 : 0);
    }
}

TEST_F(ControllableTest, AreaDamageWaitsForThePreGameCountdown) {
    auto target = Make(1);
    target->SetMaxHealth(100.0f);
    target->SetHealth(100.0f, false);
    DamageDesc desc;
    desc.amount = 40.0f;
    SetPreGameCountdownActive(true);
    // The blast is centred on the target, so the countdown is what separates this call from the
    // identical one below.
    target->ApplyAreaDamage(target->GetBoundCenter(), 5.0f, 10.0f, desc);
    EXPECT_FLOAT_EQ(target->GetHealth(), 100.0f);
    SetPreGameCountdownActive(false);
    target->ApplyAreaDamage(target->GetBoundCenter(), 5.0f, 10.0f, desc);
    EXPECT_LT(target->GetHealth(), 100.0f);
}

TEST_F(ControllableTest, TargetsAndLastContactForgetDestroyedObjects) {
    TestControllable c;
    auto rock = Make(0);
    c.SetTarget(rock.get());
    c.SetLastContact(rock.get());
    EXPECT_EQ(c.GetTarget(), rock.get());
    EXPECT_EQ(c.GetLastContact(), rock.get());
    // Death is enough to drop the last contact, although the object still exists. The target is
    // checked after the deletion that follows.
    rock->Kill(nullptr, false);
    EXPECT_EQ(c.GetLastContact(), nullptr);   // dead
    rock.reset();
    EXPECT_EQ(c.GetTarget(), nullptr);       // gone
}

}  // namespace
