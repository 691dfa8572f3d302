// The player name labels of split views: the other local player's name above
// his soldier in the team's colour, faded out by 84 units; an enemy's only
// while the viewer's weapon targets him; a passenger behind a vehicle's first
// seat set off to the lower right; with one view outside network games no
// names at all.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Source/control/CameraManager.h"
#include "Source/hud/NameDisplay.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/objects/Team.h"
#include "support/FedUnit.h"
#include "support/ObjectWorldTest.h"
#include "tests/Source/objects/TestControllable.h"

namespace {

// Two soldiers stand 10 units apart, each bound to a local player slot, and view 0 looks from the
// first one's place at the second. The tests change distance, team, target, disguise or seat, call
// NameDisplay::PlaceLabels, and then read the label that view 0 holds for the other soldier.
// Labels change only through that call, so it has to follow each change before a check. Player
// count, slots, cameras and teams are shared with other tests, which is why SetUp saves the count
// and slots and TearDown puts them back.
class NameDisplayTest : public ObjectWorldTest {
protected:
    void SetUp() override {
        ObjectWorldTest::SetUp();
        locals_ = GetLocalPlayerCount();
        slots_[0] = GetLocalPlayerSlot(0);
        slots_[1] = GetLocalPlayerSlot(1);
        NetSetLocalSlot(0, 0);
        NetSetLocalSlot(1, 1);
        SetLocalPlayerCount(2);
        DestroyCameraManager();
        CreateCameraManager(2);
        CreateTeams();
        viewer = Soldier(0, 1, u"tst_trooper", Vector3(0, 0, 0));
        other = Soldier(1, 1, u"tst_second", Vector3(0, 0, 10));
        // View 0's camera 1.5 up at the origin, looking along +z.
        ViewCamera* view = GetCameraManager()->GetViewCamera(0);
        Matrix4 eye = Matrix4::Identity();
        // Turning the x and z rows round is a half turn about the vertical axis: a camera that
        // looks along its own -z then looks along the world's +z, where the other soldier stands.
        eye.m[0][0] = -1.0f;
        eye.m[2][2] = -1.0f;
        eye.Row(3) = Vector3(0, 1.5f, 0);
        view->matrix = eye;
        SyncRenderCamera(*view);
    }
    void TearDown() override {
        NameDisplay::Clear();
        // The characters hold plain pointers to seats and units, so they let go of them before the
        // owning containers are emptied.
        for (Character* c : {viewer, other}) {
            c->SetVehicle(nullptr);
            c->SetUnit(nullptr);
        }
        seats.clear();
        body.reset();
        units.clear();
        DestroyTeams();
        DestroyCameraManager();
        // Leaves a single-view camera manager in place of the two-view one made in SetUp.
        CreateCameraManager(1);
        NetSetLocalSlot(0, slots_[0]);
        NetSetLocalSlot(1, slots_[1]);
        SetLocalPlayerCount(locals_);
        Character::ResetAll();
        ObjectWorldTest::TearDown();
    }
    // Creates a character and its unit and links them both ways. The vector owns the unit on the
    // heap, so pointers to it stay valid when the vector grows.
    Character* Soldier(int slot, int team, const char16_t* name, const Vector3& at) {
        Character* c = Character::TakeFreeRecord();
        EXPECT_NE(c, nullptr);
        c->Setup(team, name, slot);
        units.push_back(std::make_unique<FedUnit>(cls.get()));
        FedUnit* u = units.back().get();
        u->SetTeam(team);
        // A disguise team equal to the real team means no disguise. When the two differ, an
        // enemy's name is hidden.
        u->SetDisguiseTeam(team);
        Matrix4 m = Matrix4::Identity();
        m.Row(3) = at;
        u->SetMatrix(m);
        c->SetUnit(u);
        u->SetCharacter(c);
        return c;
    }
    // The cast holds because Soldier gives each character a FedUnit. The character must still have
    // its unit.
    FedUnit* UnitOf(Character* c) { return static_cast<FedUnit*>(c->GetUnit()); }
    void Place(Character* c, const Vector3& at) {
        Matrix4 m = Matrix4::Identity();
        m.Row(3) = at;
        UnitOf(c)->SetMatrix(m);
    }
    bool Shown() { return NameDisplay::IsLabelShown(0, 1); }

    Character* viewer = nullptr;
    Character* other = nullptr;
    std::vector<std::unique_ptr<FedUnit>> units;
    std::unique_ptr<PlainObject> body;
    std::vector<std::unique_ptr<TestControllable>> seats;
    int locals_ = 1;
    int slots_[2] = {};
};

TEST_F(NameDisplayTest, TheOtherLocalPlayersNameShowsInHisTeamsColourUntil84Units) {
    NameDisplay::InitViews(1);
    EXPECT_FALSE(NameDisplay::IsRunning(0)) << "one view outside a network game: no names";
    NameDisplay::InitViews(2);
    ASSERT_TRUE(NameDisplay::IsRunning(0));
    ASSERT_TRUE(NameDisplay::IsRunning(1));
    NameDisplay::PlaceLabels();
    ASSERT_TRUE(Shown());
    EXPECT_EQ(std::u16string(NameDisplay::GetLabelText(0, 1)), u"tst_second");
    const Team* own = Team::GetByIndex(1);
    ASSERT_NE(own, nullptr);
    // At 10 units the fade formula gives 335 - 4 * 10 = 295, above the largest alpha, so the label
    // is fully opaque.
    EXPECT_EQ(NameDisplay::GetLabelColour(0, 1), 0xFF000000u | (own->GetTeamColor(1) & 0x00FFFFFFu));
    EXPECT_FALSE(NameDisplay::IsLabelShown(0, 0)) << "never the viewer's own";
    float x, y;
    NameDisplay::GetLabelAnchor(0, 1, &x, &y);
    EXPECT_NEAR(x, 0.5f, 1e-3f) << "straight ahead";
    struct Case {
        float z;
        bool shown;
        // Alpha is 335 - 4 * distance: 175 at 40 units and 3 at 83. At 84 it would fall below
        // zero, so at 90 the label is gone.
        uint32_t alpha;
    } cases[] = {{40.0f, true, 335u - 4u * 40u}, {83.0f, true, 3u}, {90.0f, false, 0u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z);
        Place(other, Vector3(0, 0, c.z));
        NameDisplay::PlaceLabels();
        ASSERT_EQ(Shown(), c.shown);
        // The alpha is the top byte of the colour. A tolerance of 4 equals one unit of distance.
        if (c.shown) EXPECT_NEAR(static_cast<double>(NameDisplay::GetLabelColour(0, 1) >> 24), c.alpha, 4.0);
    }
}

TEST_F(NameDisplayTest, AnEnemysNameShowsOnlyWhileTargetedAndAPassengerSitsOffTheDriver) {
    NameDisplay::InitViews(2);
    // Character, unit and disguise all change together, otherwise the soldier would count as a
    // disguised one and the check would pass for the wrong reason.
    other->team = 2;
    UnitOf(other)->SetTeam(2);
    UnitOf(other)->SetDisguiseTeam(2);
    NameDisplay::PlaceLabels();
    EXPECT_FALSE(Shown()) << "an enemy not targeted";
    UnitOf(viewer)->SetAutoAim(UnitOf(viewer)->GetWeaponChannel(), UnitOf(other), nullptr, -1);
    NameDisplay::PlaceLabels();
    ASSERT_TRUE(Shown());
    EXPECT_EQ(NameDisplay::GetLabelColour(0, 1) & 0x00FFFFFFu, Team::GetByIndex(1)->GetTeamColor(2) & 0x00FFFFFFu);
    // The viewer's weapon still targets him, so only the disguise can hide the name.
    UnitOf(other)->SetDisguiseTeam(1);
    NameDisplay::PlaceLabels();
    EXPECT_FALSE(Shown()) << "disguised: no name";
    // A teammate in a two-seat vehicle, first in its driver seat, then behind it.
    other->team = 1;
    UnitOf(other)->SetTeam(1);
    UnitOf(other)->SetDisguiseTeam(1);
    body = std::make_unique<PlainObject>(cls.get(), EntityDesc());
    Matrix4 m = Matrix4::Identity();
    m.Row(3) = Vector3(0, 0, 10);
    body->SetMatrix(m);
    body->SetTeam(1);
    body->SetDisguiseTeam(1);
    for (int i = 0; i < 2; ++i) {
        seats.push_back(std::make_unique<TestControllable>());
        seats.back()->entity = body.get();
        // The order in the list decides the seat's role: the first one inserted is the driver's,
        // the second a passenger's.
        body->GetSeatList().InsertTail(&seats.back()->GetSeatLink(), static_cast<Controllable*>(seats.back().get()));
    }
    float x[2], y[2];
    for (int seat = 0; seat < 2; ++seat) {
        seats[seat]->SetCharacter(other);
        other->SetVehicle(seats[seat].get());
        NameDisplay::PlaceLabels();
        ASSERT_TRUE(Shown()) << seat;
        NameDisplay::GetLabelAnchor(0, 1, &x[seat], &y[seat]);
        // Emptied before the next round, so the soldier never sits in two seats at once.
        seats[seat]->SetCharacter(nullptr);
    }
    // Only the difference is checked, as both labels share the same vehicle and camera. The
    // passenger's lies 0.01 further right and 0.04 further down.
    EXPECT_NEAR(x[1] - x[0], 0.01f, 1e-4f);
    EXPECT_NEAR(y[1] - y[0], 0.04f, 1e-4f);
    other->SetVehicle(nullptr);
    // The links live inside the seats, and TearDown frees the seats before the body, so the body's
    // list must not point to them any more.
    for (auto& s : seats) body->GetSeatList().Remove(&s->GetSeatLink());
}

}  // namespace
