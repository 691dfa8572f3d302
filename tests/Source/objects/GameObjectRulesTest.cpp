// Game-object rules beside the class data: the points for a destroyed
// vehicle by who destroyed it, hero classes under the hero rules, the carried
// flag and the replicated matrix (the prop under an object is the prop
// generator's test).
#include <gtest/gtest.h>

#include "MissionRulesFixture.h"
#include "Source/net/BitStream.h"
#include "Source/objects/DamageServices.h"
#include "Source/objects/MissionRules.h"
#include "TestControllable.h"

namespace {

// A class of the given vehicle type (9: none).
class TypedClass : public GameObjectClass {
public:
    // Takes the vehicle type directly, so a test can use any type without reading a class from
    // properties.
    TypedClass(uint32_t label, int32_t type) : GameObjectClass(label), type_(type) {}
    int32_t GetVehicleType() const override { return type_; }

private:
    int32_t type_;
};

// Action codes worth distinct powers of two, so a gain names its code.
constexpr int32_t kCodes[] = {5, 6, 9, 12, 13};
// Codes 5, 6, 9, 12 and 13 give 1, 2, 4, 8 and 16 points. A sum of different gains never equals a
// single one, so a second award by mistake would show. Any other code gives 0.
int32_t Gain(int32_t code) {
    for (int32_t i = 0; i < 5; ++i)
        if (kCodes[i] == code) return 1 << i;
    return 0;
}

class VehicleKillTest : public MissionRulesTest {
protected:
    void SetUp() override {
        MissionRulesTest::SetUp();
        // Replaces the point gains for the codes under test, so a change in points can be read
        // back as a code.
        for (int32_t code : kCodes) SetPointGain(code, Gain(code));
        // The record of team awards is shared between tests, and they count from 0.
        ResetTeamActionAwards();
        BeginMission(1, 1);
    }
    void TearDown() override {
        ResetTeamActionAwards();
        MissionRulesTest::TearDown();
    }
    // A vehicle of team 2's spawn, destroyed by `owner`.
    void Award(const DamageOwner& owner, int32_t kind, bool empty) {
        auto vehicle = Make(2);
        // The spawn team is what the rules compare with the destroyer's team.
        vehicle->SetSpawnTeam(2);
        // The last damage is written directly, with no real hit, so the award depends on nothing
        // but the owner given.
        vehicle->GetCheckedLastDamage() = owner;
        vehicle->AwardVehicleKillPoints(kind, empty);
    }
};

TEST_F(VehicleKillTest, ACharacterEarnsTheCodeOfItsOwnVehicleAgainstTheKind) {
    Character* player = GetCharacter(0);   // team 1
    TestControllable ride;
    // An empty vehicle gives 13 before the types matter, and kind 8 gives 12 both on foot and from
    // type 2. Otherwise the types are compared: 2 against 1 earns 9, 2 against 2 earns 6, and on
    // foot or from type 7 against 1 earns 5.
    struct Case {
        int32_t ownType;   // 0: on foot
        int32_t kind;
        bool empty;
        int32_t code;
    } cases[] = {
        {0, 2, true, 13}, {2, 8, false, 12}, {0, 8, false, 12}, {2, 1, false, 9},
        {2, 2, false, 6}, {3, 3, false, 6},  {0, 1, false, 5},  {7, 1, false, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "own " << c.ownType << " kind " << c.kind << " empty " << c.empty);
        TypedClass rideClass(HashName("vk_ride"), c.ownType);
        auto rideObject = Make(1, &rideClass);
        ride.entity = rideObject.get();
        // On foot means no vehicle at all, not a vehicle of type 0.
        player->SetVehicle(c.ownType != 0 ? &ride : nullptr);
        // Points and counts add up over the cases, so each case looks at the difference.
        const int32_t before = player->GetStats()->GetPoints(true);
        const int32_t destroyed = player->GetStats()->GetVehiclesDestroyed(0);
        Award(DamageOwner(player, nullptr, 1, nullptr, nullptr), c.kind, c.empty);
        EXPECT_EQ(player->GetStats()->GetPoints(true) - before, Gain(c.code));
        // An empty vehicle counts nothing.
        EXPECT_EQ(player->GetStats()->GetVehiclesDestroyed(0) - destroyed, c.empty ? 0 : 1);
        // Detached here because the ride's object and class end with this pass of the loop, while
        // the player goes on.
        player->SetVehicle(nullptr);
    }
    // Characters are paid in their own points; no award to a team may have been recorded.
    EXPECT_EQ(GetLastTeamActionAward().count, 0u);
}

TEST_F(VehicleKillTest, NothingForTheSpawnsOwnTeamTheCharactersTeamWhenTheOwnerHasNone) {
    Character* enemy = GetCharacter(2);   // team 2, the vehicle's spawn team
    const int32_t before = enemy->GetStats()->GetPoints(true);
    // An owner team of 0 means that none was named. The character's team 2 is used, which is the
    // spawn's own.
    Award(DamageOwner(enemy, nullptr, 0, nullptr, nullptr), 1, false);   // team from the character
    Award(DamageOwner(enemy, nullptr, 2, nullptr, nullptr), 1, true);
    EXPECT_EQ(enemy->GetStats()->GetPoints(true), before);
    Character* player = GetCharacter(0);
    // Again no team is named, but the character is of team 1, so the empty vehicle earns code 13.
    Award(DamageOwner(player, nullptr, 0, nullptr, nullptr), 1, true);
    EXPECT_EQ(player->GetStats()->GetLastGain(), Gain(13));
}

TEST_F(VehicleKillTest, AnAttackingObjectGivesItsTeamTheCodeOfItsVehicleType) {
    // An attacking object follows the same order: empty first, then kind 8, then the types. One
    // that has no controllable gets the lowest code: type 2 against kind 1 earns 5, where a
    // character riding type 2 earns 9.
    struct Case {
        int32_t attackerType;
        bool controllable;
        int32_t kind;
        bool empty;
        int32_t code;
    } cases[] = {
        {2, true, 5, true, 13}, {2, true, 8, false, 12}, {3, true, 2, false, 9}, {2, true, 2, false, 6},
        {1, true, 4, false, 6}, {9, true, 1, false, 5},  {4, true, 1, false, 5}, {2, false, 1, false, 5},
    };
    TestControllable seat;
    uint32_t count = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.attackerType << " kind " << c.kind);
        TypedClass turretClass(HashName("vk_turret"), c.attackerType);
        auto turret = Make(1, &turretClass);
        if (c.controllable) turret->SetControllable(&seat);
        Award(DamageOwner(nullptr, turret.get(), 0, nullptr, nullptr), c.kind, c.empty);
        const TeamActionAward award = GetLastTeamActionAward();
        // Goes up by exactly one in each case, so an award that is missing or given twice would
        // fail.
        EXPECT_EQ(award.count, ++count);
        EXPECT_EQ(award.team, 1);   // the object's team when the owner names none
        EXPECT_EQ(award.code, c.code);
        // The seat is shared by all cases while the turret ends with this one, so they are parted
        // first.
        turret->SetControllable(nullptr);
    }
    // The spawn's own team gets nothing.
    auto friendly = Make(2);
    Award(DamageOwner(nullptr, friendly.get(), 0, nullptr, nullptr), 1, false);
    EXPECT_EQ(GetLastTeamActionAward().count, count);
}

TEST_F(VehicleKillTest, AStaleAttackerIsClearedAndAwardsNothing) {
    auto turret = Make(1);
    DamageOwner owner(nullptr, turret.get(), 1, nullptr, nullptr);
    // The owner was filled while the turret lived and now holds a pointer to a deleted object. Its
    // handle id is what lets the rules notice this without following the pointer.
    turret.reset();
    auto vehicle = Make(2);
    vehicle->SetSpawnTeam(2);
    vehicle->GetCheckedLastDamage() = owner;
    vehicle->AwardVehicleKillPoints(1, false);
    // The owner names team 1, an enemy of the spawn, yet that alone earns nothing once the object
    // is gone.
    EXPECT_EQ(GetLastTeamActionAward().count, 0u);
    EXPECT_EQ(vehicle->GetLastDamage().object, nullptr);
    EXPECT_EQ(vehicle->GetLastDamage().handleId, 0u);
}

using GameObjectRulesTest = ObjectWorldTest;

TEST_F(GameObjectRulesTest, HeroClassesTakeNoClassRegenerationUnderTheHeroRules) {
    // The shield value is half the health value, so a single column in the table serves both
    // checks.
    cls->SetProperty(GameObjectClass::kPropHealthRegen, "4");
    cls->SetProperty(GameObjectClass::kPropShieldRegen, "2");
    // Regeneration stops when the hero rules and a hero class come together; either of them alone
    // leaves it at 4.
    struct Case {
        bool heroRules;
        bool heroClass;
        float regen;
    } cases[] = {{false, true, 4.0f}, {true, false, 4.0f}, {true, true, 0.0f}, {false, false, 4.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rules " << c.heroRules << " hero " << c.heroClass);
        SetSessionHeroRules(c.heroRules);
        // The class is shared by all cases, so the flag is set or removed each time instead of
        // relying on the case before.
        if (c.heroClass) cls->classFlags |= GameObjectClass::kClassFlagHero;
        else cls->classFlags &= static_cast<uint8_t>(~GameObjectClass::kClassFlagHero);
        auto o = Make(1);
        EXPECT_EQ(o->GetHealthRegen(), c.regen);
        EXPECT_EQ(o->GetShieldRegen(), c.regen / 2.0f);
        EXPECT_EQ(o->GetHealth(), 100.0f);
    }
    // The session setting outlives the test, so it is put back.
    SetSessionHeroRules(false);
}

using MissionObjectTest = MissionRulesTest;

// Walks through each missing link in turn: no controllable, nobody in it, a character without a
// flag. After these the flag itself is returned.
TEST_F(MissionObjectTest, TheCarriedFlagIsThatOfTheCharacterInside) {
    BeginMission(1, 1);
    auto vehicle = Make(1);
    auto flag = Make(0);
    EXPECT_EQ(vehicle->GetCarriedFlag(), nullptr);   // no controllable
    TestControllable seat;
    vehicle->SetControllable(&seat);
    EXPECT_EQ(vehicle->GetCarriedFlag(), nullptr);   // nobody inside
    Character* c = GetCharacter(0);
    ASSERT_NE(c, nullptr);
    seat.Seat(c, -1);
    EXPECT_EQ(vehicle->GetCarriedFlag(), nullptr);
    c->SetCarriedFlag(flag.get());
    EXPECT_EQ(vehicle->GetCarriedFlag(), flag.get());
    // The links are undone before the locals end: the character outlives the flag, and the
    // vehicle, declared before the seat, is destroyed after it.
    c->SetCarriedFlag(nullptr);
    seat.SetCharacter(nullptr);
    vehicle->SetControllable(nullptr);
}

TEST_F(GameObjectRulesTest, NetMatrixRoundTripsAndBaseOperationsAnswerTheirDefaults) {
    auto a = Make(1);
    auto b = Make(1);
    Matrix4 m = Matrix4::Identity();
    // Sets an element off the diagonal and a very large position. Since the comparison below is
    // exact, values that were rounded or limited on the way would fail.
    m.m[0][1] = -0.25f;
    m.Row(3) = Vector3(12.5f, -3.0f, 1e6f);
    a->SetMatrix(m);
    BitStream s;
    s.BeginWrite();
    a->WriteNetTransform(s);
    s.EndWrite();
    s.BeginRead();
    b->ReadNetTransform(s);
    // Freed by hand once the reading is done.
    s.FreePackets();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(b->GetMatrix().m[r][c], m.m[r][c]);

    EXPECT_EQ(a->CreateClientTwin(), nullptr);
    SetSessionSharedWorld(true);
    // In a shared world the object is its own twin, so there is no second object to delete.
    EXPECT_EQ(a->CreateClientTwin(), a.get());
    SetSessionSharedWorld(false);
    // Both objects return the same data, a common default filled with zeros as far as the first
    // value shows.
    EXPECT_EQ(a->GetMovementClassData(), b->GetMovementClassData());
    EXPECT_EQ(a->GetMovementClassData()->values[0], 0.0f);
    EXPECT_FALSE(a->WeaponQuery(nullptr, Vector3(0, 0, 0), Vector3(0, 0, 1)));
}

}  // namespace
