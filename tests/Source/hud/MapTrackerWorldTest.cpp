// The minimap's rules for whom it shows (seats firing, the friend list) and
// its zoom, the target tracker's lock-on and screen anchors, and the target
// element's lock-on corners, flag carrier and flyer scale, on soldiers of the
// soldier tests' world: the viewer is local player 0's unit.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "Graphics/interface/RedInterface.h"
#include "Source/control/CameraManager.h"
#include "Source/hud/ElementMap.h"
#include "Source/hud/ElementTarget.h"
#include "Source/hud/HudElementModel3D.h"
#include "Source/hud/HudManager.h"
#include "Source/hud/HudLevelServices.h"
#include "Source/hud/HudMapServices.h"
#include "Source/hud/MapModel.h"
#include "Source/hud/TargetTracker.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/core/MissionSession.h"
#include "Source/core/PlayerProfile.h"
#include "Source/objects/BonusManager.h"
#include "Source/objects/Character.h"
#include "Source/objects/MissionRules.h"
#include "Source/objects/EntityEx.h"
#include "Source/objects/Team.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetFriendServices.h"
#include "Source/net/NetRoles.h"
#include "Source/vehicles/EntityFlyer.h"
#include "Graphics/scene/BoneMatrixTable.h"
#include "support/OnlineFriendList.h"
#include "tests/Source/hud/HudTestFixture.h"
#include "tests/Source/soldier/SoldierFrameWorld.h"

namespace {

using soldier_frame::SoldierFrameWorld;

// A weapon whose firing state is the weapon's own: entered through the cycle's GoFiring and timed by its
// timer against the state's length (the fake's state stand-in is not used).
class FiringWeapon : public soldier_frame::FrameFakeWeapon {
public:
    int32_t GetWeaponState() const override { return Weapon::GetWeaponState(); }
    // The length and a zeroed timer are set before GoFiring, so the shot starts completely fresh.
    // The map's fire visibility falls as timer_ approaches duration_: after Shoot(0.5) and
    // Advance(0.25) the test expects 1 - 0.25 / 0.5 = 0.5.
    void Shoot(float length) {
        duration_ = length;
        timer_ = 0.0f;
        GoFiring();
    }
    // Moves the timer by hand without running the weapon's cycle, so a test decides exactly how
    // old the shot is when the map looks at it.
    void Advance(float dt) { timer_ += dt; }
    void Stop() { GoIdle(); }
};
using FiringWeaponClass = soldier_test::WeaponMaker<FiringWeapon>;

// A weapon of a vehicle's seat whose firing state and timing the test sets.
class SeatGun : public Weapon {
public:
    int32_t GetWeaponState() const override { return state; }
    // Puts the gun into the middle of a shot without going through the weapon cycle. Fire(1.0,
    // 0.25) is a one second shot a quarter spent, which the map should rate 0.75 fresh.
    void Fire(float length, float elapsed) {
        state = Weapon::kStateFiring;
        duration_ = length;
        timer_ = elapsed;
    }
    int32_t state = 0;
};

// A seat that is an entity of its own class (as a passenger slot or a turret is), listed in its vehicle's seats.
class ClassSeat : public EntityEx, public Controllable {
public:
    // The seat links itself at the tail of the vehicle's seat list, so seats are listed in the
    // order they are constructed. A player of 0 makes it local player 0's seat; the tests pass -1
    // for a seat without a player.
    ClassSeat(GameObject* vehicle, EntityClass* cls, int32_t player)
        : EntityEx(0, cls), Controllable(nullptr, player), vehicle_(vehicle) {
        vehicle->GetSeatList().InsertTail(&GetSeatLink(), static_cast<Controllable*>(this));
    }
    // The link may already be gone, because the zoom test takes a seat off the list by hand, hence
    // the check. The destructor reaches through vehicle_, so the vehicle must outlive its seats:
    // declare the seats after it in the same scope.
    ~ClassSeat() override {
        if (GetSeatLink().IsListed()) vehicle_->GetSeatList().Remove(&GetSeatLink());
    }
    void Initialize() override {}
    const Matrix4& GetMatrix() const override { return vehicle_->GetMatrix(); }
    // The seat answers with the vehicle as its entity, not with itself, although it is an EntityEx
    // with a class of its own. That difference lets the zoom test tell the seat's class from the
    // vehicle's.
    GameObject* GetEntity() override { return vehicle_; }
    const GameObject* GetEntity() const override { return vehicle_; }
    int32_t GetWeaponCount() const override { return 1; }
    Weapon* GetWeapon(int32_t i) override { return i == 0 ? &gun : nullptr; }
    void UpdateAI(float) override {}
    SeatGun gun;

private:
    // Not owned; the matrix, the entity and the unlinking in the destructor all go through it.
    GameObject* vehicle_;
};

// An object whose pose and drawn matrix the test sets.
class PosedObject : public GameObject {
public:
    // The collision matrix and the drawn matrix start out equal. A test then moves the drawn one
    // alone to check which of the two a marker or a screen record follows.
    PosedObject(GameObjectClass* cls, const Vector3& at) : GameObject(cls, EntityDesc(), COLLISION_CLASS_VEHICLE, nullptr) {
        Matrix4 m = Matrix4::Identity();
        m.Row(3) = at;
        SetMatrix(m);
        drawn = m;
    }
    float GetDamageMultiplier(int32_t) override { return 1.0f; }
    // Without a pose there is no bone to anchor on, so the object's position has to serve. Setting
    // posed makes the bones put into the table visible to callers.
    const BoneMatrixTable* GetPose() const override { return posed ? &pose : nullptr; }
    const Matrix4& GetCurrentMatrix() const override { return drawn; }
    BoneMatrixTable pose;
    bool posed = false;
    Matrix4 drawn;
};

// Shared world of the map and tracker tests. The viewer is a team 1 soldier at the origin aiming
// along +z, tied both ways to a character record, so in the tests positive z is ahead, negative z
// is behind and team 2 is the enemy. Map targets, teams and trackers are global, so SetUp and
// TearDown both reset the map, and TearDown destroys the teams and trackers.
class MapTrackerWorld : public SoldierFrameWorld {
protected:
    void SetUp() override {
        SoldierFrameWorld::SetUp();
        // The map's tables are global, so they are emptied here as well as in TearDown; leftovers
        // of another test would occupy slots that SlotOf searches.
        ResetMapDisplay();
        CreateTeams();
        NetSetLocalSlot(0, 0);
        Arm({0});   // a soldier counts as active (a valid target) with a weapon in hand
        viewer = Spawn(Vector3(0, 0, 0), 0);
        ASSERT_NE(viewer, nullptr);
        Side(viewer, 1);
        character = Character::TakeFreeRecord();
        ASSERT_NE(character, nullptr);
        character->Setup(1, u"viewer", 0);
        character->SetUnit(viewer);
        viewer->SetCharacter(character);
        // The aim starts at eye height, 1.5 up, and runs along +z. The view cone and the
        // nearest-to-crosshair choice in the tests are laid out around this line.
        viewer->SetAim(Vector3(0, 1.5f, 0), Vector3(0, 0, 1));
    }
    void TearDown() override {
        // SetUp can stop at a failed assertion before a record was taken, so the pointer may still
        // be null here. The record lets go of the viewer before the base class's TearDown, in
        // which the soldiers go.
        if (character != nullptr) character->SetUnit(nullptr);
        DestroyTargetTrackers();
        SoldierFrameWorld::TearDown();
        DestroyTeams();
        ResetMapDisplay();
    }
    // A 640 x 480 screen and one view whose camera stands behind the viewer looking along +z (a camera
    // looks along its -Z row).
    static void CameraBehindViewer() {
        RedInterface::Screen().SetScreenSize(640, 480);
        CreateCameraManager(1);
        ViewCamera* view = GetCameraManager()->GetViewCamera(0);
        Matrix4 eye = Matrix4::Identity();
        // Negating both the X and the Z row is a half turn about the vertical axis, so the matrix
        // remains a proper rotation. The Z row becomes (0, 0, -1), and looking along its opposite
        // means looking along +z.
        eye.m[0][0] = -1.0f;
        eye.m[2][2] = -1.0f;
        eye.Row(3) = Vector3(0, 1.5f, -5);
        view->matrix = eye;
        // The render camera is synchronised after the view's matrix is complete; syncing earlier
        // would pass on the old pose.
        SyncRenderCamera(*view);
    }
    // Sets the disguise team along with the real one, so a test object does not appear to belong
    // to a different side than the one it was given.
    static void Side(GameObject* o, int32_t team) {
        o->SetTeam(team);
        o->SetDisguiseTeam(team);
    }
    // Spawns a soldier, gives it its side and registers it as a map target, in that order, so
    // SlotOf can find it straight away. Soldiers stay in the world until the test ends unless the
    // test deletes them.
    EntitySoldier* Soldier(const Vector3& at, int32_t team) {
        EntitySoldier* s = Spawn(at);
        Side(s, team);
        MapAddTarget(s, team == 1);
        return s;
    }
    // Finds the map slot by comparing stored pointers without using the object itself. The result
    // is -1 for an object that is not registered, so callers assert on it before indexing the
    // icons.
    static int SlotOf(GameObject* o) {
        for (int i = 0; i < kMapTargets; ++i)
            if (GetMapTarget(i).object.StoredObject() == o) return i;
        return -1;
    }
    // These are wanted settings that the tracker takes over in its next Update, which also drops a
    // pending lock request. Run one step after this before asking for a lock.
    static void Configure(TargetTracker* tracker) {
        tracker->SetSettings(TargetTrackerSettings::ForWeapon(0xFFFFFFFFu, 200.0f, 250.0f));
        tracker->SetFlags(TargetTracker::kFlagScreenRecords | TargetTracker::kFlagTrackingEnabled | 0x0B);
        tracker->SetWantedSlotCount(TargetTracker::kMaxTracked);
    }
    EntitySoldier* viewer = nullptr;
    Character* character = nullptr;
    std::unique_ptr<FiringWeaponClass> firing;   // outlives the soldiers (they go in TearDown)
};

TEST_F(MapTrackerWorld, TheMinimapShowsNearAndSeenEnemiesFriendsAndNoConcealedOnes) {
    struct Case {
        const char* what;
        Vector3 at;
        int32_t team;
        bool concealed;
        bool shown;
    };
    // The two enemies at 40 units differ in angle alone: (2, 0, 40) lies about 3 degrees off the
    // aim, (40, 0, 2) about 87 degrees. The concealed enemy stands as near as the first one, so
    // its concealment must be what hides it, and the friend at 100 units shows that distance does
    // not hide friends.
    const Case cases[] = {
        {"an enemy 10 units away, behind", Vector3(0, 0, -10), 2, false, true},
        {"an enemy 40 units ahead, in the cone", Vector3(2, 0, 40), 2, false, true},
        {"an enemy 40 units to the side", Vector3(40, 0, 2), 2, false, false},
        {"an enemy 100 units away outside the cone", Vector3(100, 0, 0), 2, false, false},
        {"a concealed enemy 10 units away", Vector3(0, 0, 10), 2, true, false},
        {"a friend 100 units away", Vector3(-100, 0, 0), 1, false, true},
    };
    HUD::ElementMap map("m", nullptr, nullptr);
    map.SetupLevelMap();
    map.SetMode(HUD::ElementMap::kLarge);
    // Soldiers of earlier cases remain on the map, so each round looks up its own soldier's slot
    // and checks that icon alone.
    for (const Case& c : cases) {
        EntitySoldier* s = Soldier(c.at, c.team);
        if (c.concealed) s->SetInvisibility(1.0f);
        const int slot = SlotOf(s);
        ASSERT_GE(slot, 0) << c.what;
        map.UpdateTargets(viewer);
        EXPECT_EQ(map.GetTargetIcon(slot).IsVisible(), c.shown) << c.what;
        // Checked for hidden icons too: a position that is not a finite number would mean the map
        // projection broke down for that target.
        EXPECT_TRUE(std::isfinite(map.GetTargetIcon(slot).GetMatrix().m[3][0])) << c.what;
    }
    // Without a viewer nothing is shown.
    map.UpdateTargets(nullptr);
    for (int i = 0; i < kMapTargets; ++i) EXPECT_FALSE(map.GetTargetIcon(i).IsVisible());
}

TEST_F(MapTrackerWorld, AFarEnemyShowsWhileItsWeaponFiresAndEveryoneUnderTheRevealRules) {
    // The class has to be in the trooper's weapon list before the enemy is spawned, because that
    // is when the soldier gets its weapon. The viewer came earlier, in SetUp, and keeps the weapon
    // it had.
    firing = std::make_unique<FiringWeaponClass>(HashName("firing_weapon"));
    trooper->WeaponClasses[0] = firing.get();   // the soldiers spawned from here on
    HUD::ElementMap map("m", nullptr, nullptr);
    map.SetupLevelMap();
    map.SetMode(HUD::ElementMap::kLarge);
    EntitySoldier* enemy = Soldier(Vector3(100, 0, 0), 2);   // outside the view cone, beyond the far distance
    const int slot = SlotOf(enemy);
    ASSERT_GE(slot, 0);
    // The cast relies on weapon class 0 having been replaced above; a soldier spawned before that
    // would hold a different type.
    auto* weapon = static_cast<FiringWeapon*>(enemy->GetWeapon(0));
    ASSERT_NE(weapon, nullptr);
    RedBitmapElement& icon = map.GetTargetIcon(slot);
    // Baseline for the rest of the test: the enemy does not move again, so each later change of
    // visibility comes from the weapon, the bonus or the campaign.
    map.UpdateTargets(viewer);
    EXPECT_FALSE(icon.IsVisible()) << "a silent enemy out there is hidden";

    // While it fires it shows, tinted towards "TargetFireColor" (white) by how fresh the shot is.
    weapon->Shoot(0.5f);
    EXPECT_FLOAT_EQ(HUD::ElementMap::GetFireVisibility(enemy, 100.0f), 1.0f);
    map.UpdateTargets(viewer);
    EXPECT_TRUE(icon.IsVisible()) << "it just fired";
    EXPECT_EQ(icon.GetColor() & 0x00FFFFFFu, 0x00FFFFFFu) << "a fresh shot: the fire colour";
    weapon->Advance(0.25f);
    EXPECT_NEAR(HUD::ElementMap::GetFireVisibility(enemy, 100.0f), 0.5f, 1e-5f);
    map.UpdateTargets(viewer);
    EXPECT_TRUE(icon.IsVisible());
    EXPECT_NE(icon.GetColor() & 0x00FFFFFFu, 0x00FFFFFFu) << "half-way: between team and fire colour";
    // The distance is an argument, not measured from the soldier, so the cut-off can be tested
    // without moving it. The weapon is still firing here; 2000 units alone bring the result to
    // zero.
    EXPECT_FLOAT_EQ(HUD::ElementMap::GetFireVisibility(enemy, 2000.0f), 0.0f) << "beyond the fire distance";
    weapon->Stop();
    map.UpdateTargets(viewer);
    EXPECT_FALSE(icon.IsVisible()) << "the firing state is over";

    // The viewer's team holding the reveal bonus sees it; so does an easy campaign.
    CreateBonusManager();
    // The bonus is given to team 1, the viewer's own. Taking it away again must hide the enemy at
    // the next UpdateTargets, which shows that the map does not remember the reveal.
    BonusManager::SetBonus(1, BonusManager::kSensorArray, true);
    map.UpdateTargets(viewer);
    EXPECT_TRUE(icon.IsVisible()) << "reveal bonus";
    BonusManager::SetBonus(1, BonusManager::kSensorArray, false);
    map.UpdateTargets(viewer);
    EXPECT_FALSE(icon.IsVisible());
    // The manager goes before the campaign part, so no bonus can be behind the reveal that the
    // difficulty is expected to cause.
    DestroyBonusManager();
    PlayerProfile* profile = GetProfile(GetLocalPlayerSlot(0));
    ASSERT_NE(profile, nullptr);
    // The profile was not created by this test, so its difficulty is kept here and put back at the
    // end.
    const int32_t difficulty = profile->difficulty;
    SetCampaignFlag(true);
    profile->difficulty = 1;
    map.UpdateTargets(viewer);
    EXPECT_TRUE(icon.IsVisible()) << "easy campaign";
    profile->difficulty = 3;
    map.UpdateTargets(viewer);
    EXPECT_FALSE(icon.IsVisible()) << "a hard campaign keeps the rules";
    profile->difficulty = difficulty;
    SetCampaignFlag(false);
    map.UpdateTargets(viewer);
    EXPECT_FALSE(icon.IsVisible()) << "outside a campaign";
}

TEST_F(MapTrackerWorld, TheFieldOfViewSitsAtThePlayerAndTurnsWithTheCamera) {
    CreateCameraManager(1);
    ViewCamera* view = GetCameraManager()->GetViewCamera(0);
    ASSERT_NE(view, nullptr);
    Matrix4 eye = Matrix4::Identity();   // facing +z
    eye.Row(3) = Vector3(30, 1.5f, 40);
    view->matrix = eye;
    HUD::ElementMap map("m", nullptr, nullptr);
    map.SetupLevelMap();
    map.SetCharacter(character);
    map.SetMode(HUD::ElementMap::kLarge);
    map.Update(1.0f / 30.0f);
    HUD::ElementModel3D* fov = map.GetFovModel(HUD::ElementMap::kLarge);
    ASSERT_NE(fov, nullptr);
    float px = 0, py = 0;
    ASSERT_TRUE(map.WorldToMap(eye.Row(3), &px, &py, false));
    // The qualified call reads the matrix held by the render element without virtual dispatch, so
    // the test sees the pose that the map handed down to it. The copy is needed because the next
    // Update changes the model.
    const Matrix4 ahead = fov->Red3DModelElementLite::GetMatrix();
    EXPECT_NEAR(ahead.m[3][0], px, 1e-3f);
    EXPECT_NEAR(ahead.m[3][1], py, 1e-3f);
    EXPECT_EQ(map.GetDirectionModel(HUD::ElementMap::kLarge)->GetState(), HUD::Element::kHidden)
        << "on foot the heading is the view's: no heading model";
    // A quarter turn of the camera turns the cone a quarter turn on the map.
    eye.Row(0) = Vector3(0, 0, -1);
    // Together with the new X row (0, 0, -1) this is a quarter turn about the vertical axis. The Y
    // row and the position stay as they were, so only the heading differs between the two updates.
    eye.Row(2) = Vector3(1, 0, 0);
    view->matrix = eye;
    map.Update(1.0f / 30.0f);
    const Matrix4 turned = fov->Red3DModelElementLite::GetMatrix();
    // The dot product of the two X rows, taken in the map plane, is the cosine of the angle
    // between them, so zero means 90 degrees. The length check after it rules out a row that
    // shrank to nothing, which would also give zero.
    EXPECT_NEAR(ahead.m[0][0] * turned.m[0][0] + ahead.m[0][1] * turned.m[0][1], 0.0f, 0.05f);
    EXPECT_NEAR(turned.m[0][0] * turned.m[0][0] + turned.m[0][1] * turned.m[0][1], 1.0f, 0.05f);
    // The minimap keeps the player at its centre.
    map.SetMode(HUD::ElementMap::kSmall);
    map.Update(1.0f / 30.0f);
    const Matrix4 centred = map.GetFovModel(HUD::ElementMap::kSmall)->Red3DModelElementLite::GetMatrix();
    EXPECT_FLOAT_EQ(centred.m[3][0], 0.0f);
    EXPECT_FLOAT_EQ(centred.m[3][1], 0.0f);
    DestroyCameraManager();
}

TEST_F(MapTrackerWorld, TheLayoutsScaleOfTheFieldOfViewModelSizesItOnTheMap) {
    RedInterface::Screen().SetScreenSize(640, 480);
    CreateCameraManager(1);
    HUD::Manager::Setup();
    // Two scales are tried because a model that ignored the layout would still pass at 1.0. The
    // managers are torn down and set up between rounds, so that the lookup of "m" finds the
    // element of the layout just loaded.
    for (float scale : {1.0f, 3.0f}) {
        HudLayout l;
        l.Item("FileInfo", "tst").End();
        l.Item("Map", "m");
        l.Item("Model3D", "PlayerFOVLarge").Prop("Scale", {scale, scale, scale}).End();
        l.End();
        ASSERT_TRUE(LoadHudBytes(l.Bytes()));
        auto* map = dynamic_cast<HUD::ElementMap*>(HUD::Element::FindByHash(HashName("m")));
        ASSERT_NE(map, nullptr);
        map->SetupLevelMap();
        map->SetCharacter(character);
        map->SetMode(HUD::ElementMap::kLarge);
        map->Update(1.0f / 30.0f);
        // The general element step runs after the map's own Update, so the test also catches a
        // step that would overwrite the scaled matrix.
        HUD::Element::UpdateAll(1.0f / 30.0f);
        const Matrix4 m = map->GetFovModel(HUD::ElementMap::kLarge)->Red3DModelElementLite::GetMatrix();
        // The length of a matrix row is the scale along that axis whatever the rotation, so with a
        // layout scale of 3 each of the three rows must measure 3 although the cone is turned to
        // the camera.
        for (int row = 0; row < 3; ++row)
            EXPECT_NEAR(std::sqrt(Dot(m.Row(row), m.Row(row))), scale, 1e-4f) << "scale " << scale << ", row " << row;
        HUD::Manager::Teardown();
        HUD::Manager::Setup();
    }
    HUD::Manager::Teardown();
    DestroyCameraManager();
    RedInterface::Screen().SetScreenSize(0, 0);
}

TEST_F(MapTrackerWorld, AMarkerSitsWhereItsObjectIsDrawnInItsTeamsColourForTheTeamsItIsFor) {
    CreateCameraManager(1);
    GameObjectClass cls(HashName("tst_objective"));
    PosedObject object(&cls, Vector3(20, 0, 10)), other(&cls, Vector3(-20, 0, 10));
    Side(&object, 2);
    Side(&other, 2);
    object.drawn.Row(3) = Vector3(30, 0, 14);   // drawn away from where it collides
    // The mask has one bit per team: 1u << 1 is for team 1, the viewer's, and 1u << 2 for team 2.
    // Both objects belong to team 2, so a difference in visibility can come from the mask but not
    // from the owner.
    AddMapMarker(&object, nullptr, 4.0f, HashName("tst_marker"), 1u << 1, 0, false, false, false, 0.0f);
    AddMapMarker(&other, nullptr, 4.0f, HashName("tst_marker"), 1u << 2, 0, false, false, false, 0.0f);
    HUD::ElementMap map("m", nullptr, nullptr);
    map.SetupLevelMap();
    map.SetCharacter(character);
    map.SetMode(HUD::ElementMap::kLarge);
    map.Update(1.0f / 30.0f);
    int mine = -1, theirs = -1;
    // Markers are found by their object rather than by the order they were added, so the test does
    // not depend on how slots are handed out.
    for (int i = 0; i < kMapMarkers; ++i) {
        if (GetMapMarker(i).object.StoredObject() == &object) mine = i;
        if (GetMapMarker(i).object.StoredObject() == &other) theirs = i;
    }
    ASSERT_GE(mine, 0);
    ASSERT_GE(theirs, 0);
    const RedBitmapElement& icon = map.GetMarkerIcon(mine);
    ASSERT_TRUE(icon.IsVisible());
    float x, y;
    ASSERT_TRUE(map.WorldToMap(Vector3(30, 0, 14), &x, &y, true));
    EXPECT_NEAR(icon.GetMatrix().m[3][0], x, 1e-3f);
    EXPECT_NEAR(icon.GetMatrix().m[3][1], y, 1e-3f);
    EXPECT_EQ(icon.GetColor(), 0xFF000000u | (Team::GetByIndex(1)->GetTeamColor(2) & 0x00FFFFFFu))
        << "no colour name: the marked object's team colour as the viewer's team sees it";
    EXPECT_FALSE(map.GetMarkerIcon(theirs).IsVisible()) << "a marker for team 2 only";
    // The markers refer to objects on this function's stack, so they are removed before those go
    // out of scope. The full mask covers the team bits of both.
    RemoveMapMarker(&object, nullptr, 0xFFFFFFFFu);
    RemoveMapMarker(&other, nullptr, 0xFFFFFFFFu);
    DestroyCameraManager();
}

// The straight enemy is the farthest at 40 units, yet it must be taken first: seen from above it
// is 0 degrees off the aim, the right one about 3 and the left one about 8.5. Each further request
// moves on to the next enemy not yet locked in this round.
TEST_F(MapTrackerWorld, ALockRequestTakesTheEnemyNearestTheCrosshairAndRepeatsCycle) {
    CreateTargetTrackers();
    TargetTracker* tracker = GetTargetTracker(0);
    ASSERT_NE(tracker, nullptr);
    EntitySoldier* straight = Soldier(Vector3(0, 0, 40), 2);
    EntitySoldier* right = Soldier(Vector3(1, 0, 20), 2);
    EntitySoldier* left = Soldier(Vector3(-3, 0, 20), 2);
    Soldier(Vector3(0, 0, 15), 1);   // a friend is never taken
    Configure(tracker);
    uint32_t frame = 0;
    auto step = [&] { tracker->Update(1.0f / 30.0f, ++frame, 1); };
    // Steps before the first request let the tracker take over its configuration and fill its
    // records. They also show that tracking alone locks nothing.
    for (int i = 0; i < 3; ++i) step();
    int tracked = 0;
    for (int i = 0; i < TargetTracker::kMaxTracked; ++i) tracked += tracker->GetTracked(i).object.StoredObject() != nullptr;
    EXPECT_EQ(tracked, 3) << "the three enemies, not the friend";
    EXPECT_EQ(tracker->GetLockTarget(), nullptr);

    // The counter runs on across locks, so the test compares against its value here instead of
    // expecting an absolute number.
    const uint32_t plays = GetLockSoundPlays();
    GameObject* const expected[] = {straight, right, left};
    for (GameObject* want : expected) {
        // A null request names no target and leaves the choice to the tracker.
        tracker->RequestLockTarget(nullptr);
        step();
        EXPECT_EQ(tracker->GetLockTarget(), want);
    }
    // The locked record's slot carries the locked bit, and only it.
    int locked = 0;
    for (int i = 0; i < TargetTracker::kMaxTracked; ++i)
        if ((tracker->GetDisplay(i).flags & TargetDisplaySlot::kLocked) != 0) {
            ++locked;
            EXPECT_EQ(tracker->GetTracked(i).object.StoredObject(), left);
        }
    EXPECT_EQ(locked, 1);
    EXPECT_EQ(GetLockSoundPlays(), plays + 3) << "each lock plays the lock sound";
    // Every target has been locked: the next requests start the round again.
    tracker->RequestLockTarget(nullptr);
    step();
    tracker->RequestLockTarget(nullptr);
    step();
    EXPECT_NE(tracker->GetLockTarget(), nullptr);

    // A target that dies between frames is dropped, never read.
    KtlHandleRef<GameObject> lockRef(tracker->GetLockTarget());
    GameObject* dying = tracker->GetLockTarget();
    // The soldier is deleted through its real type and its handle in the list is cleared at once,
    // so the list no longer refers to it. From here on the test uses the pointer just for
    // comparison and must not look through it.
    for (KtlHandleRef<GameObject>& r : running)
        if (r.Get() == dying) {
            delete static_cast<EntitySoldier*>(dying);
            r.Clear();
        }
    step();
    EXPECT_EQ(tracker->GetLockTarget(), nullptr);
    for (int i = 0; i < TargetTracker::kMaxTracked; ++i) EXPECT_NE(tracker->GetTracked(i).object.StoredObject(), dying);
}

TEST_F(MapTrackerWorld, TheLockOnCornersEncloseTheLockedTargetAndABehindTargetPointsFromTheEdge) {
    CameraBehindViewer();
    CreateTargetTrackers();
    TargetTracker* tracker = GetTargetTracker(0);
    Configure(tracker);
    EntitySoldier* ahead = Soldier(Vector3(0, 0, 30), 2);
    uint32_t frame = 0;
    auto step = [&] { tracker->Update(1.0f / 30.0f, ++frame, 1); };
    step();   // the first frame takes the wanted configuration (and drops any request)
    tracker->RequestLockTarget(nullptr);
    for (int i = 0; i < 3; ++i) step();
    ASSERT_EQ(tracker->GetLockTarget(), ahead);

    HUD::ElementTarget target("t", nullptr, nullptr);
    HUD::PropertyValue on;
    on.b = 1;
    target.SetPropertyValue(HashName("FourSegmentLockOn"), on);
    // No layout is loaded in this test, so the templates get a size here: 16 by 16, centred on the
    // target's point. The corners are expected to lie around that point.
    for (int c = 0; c < HUD::ElementTarget::kTrackedTemplates; ++c)
        target.GetTrackedTemplate(c)->GetBitmap()->SetRect(-8, -8, 8, 8);
    target.SetState(HUD::Element::kShowing);
    // A frame as the game runs it: the element's own drawing step, then every element's step (which keeps
    // the icons and corners as they were set, alpha included).
    target.Update(1.0f / 30.0f);
    HUD::Element::UpdateAll(1.0f / 30.0f);
    int slot = -1;
    for (int i = 0; i < TargetTracker::kMaxTracked; ++i)
        if (tracker->GetTracked(i).object.StoredObject() == ahead) slot = i;
    ASSERT_GE(slot, 0);
    const TargetDisplaySlot& d = tracker->GetDisplay(slot);
    ASSERT_NE(d.flags & TargetDisplaySlot::kOnScreen, 0) << "the target ahead is on screen";
    EXPECT_NEAR(d.x, 0.0f, 0.05f);
    const int category = d.GetTrackedCategory();
    EXPECT_TRUE(category == 4 || category == 5) << category;
    EXPECT_FALSE(target.GetTrackedIcon(slot)->GetInterfaceElement()->IsVisible()) << "the corners stand for the icon";
    float w, h;
    target.GetFrameSize(&w, &h);
    // Display coordinates run from -1 to 1 and are turned into frame units here. A target dead
    // ahead has x near 0, which gives 0.5 * w, the middle of the frame: 320 when w is 640.
    const float sx = (d.x * 0.5f + 0.5f) * w, sy = (d.y * 0.5f + 0.5f) * h;
    // Upper left, upper right, lower right, lower left around the target's point.
    const float dx[4] = {-1, 1, 1, -1}, dy[4] = {-1, -1, 1, 1};
    // Multiplying by the expected sign lets one comparison serve four corners. Piece 0 has signs
    // -1 and -1, so its offsets must be negative, meaning left of and above the point, as y grows
    // downwards.
    for (int p = 0; p < 4; ++p) {
        RedInterfaceElement* piece = target.GetPiece(p)->GetInterfaceElement();
        EXPECT_TRUE(piece->IsVisible()) << p;
        EXPECT_GT(piece->GetColor() >> 24, 0u) << p;
        EXPECT_GT((piece->GetMatrix().m[3][0] - sx) * dx[p], 0.0f) << p;
        EXPECT_GT((piece->GetMatrix().m[3][1] - sy) * dy[p], 0.0f) << p;
    }

    // A target behind the camera: off screen, on the edge, with an off-screen template.
    float x, y, depth;
    // The projection reports failure for a point behind the camera but still fills in x and y,
    // moved to the edge. One coordinate then lies on the border and the other is no farther out,
    // hence the larger of the two magnitudes.
    EXPECT_FALSE(tracker->ProjectToScreen(Vector3(5, 1, -40), true, &x, &y, &depth));
    EXPECT_NEAR(std::fmax(std::fabs(x), std::fabs(y)), RedInterface::Screen().ViewportWidth(), 1e-4f);
    DestroyTargetTrackers();
    DestroyCameraManager();
    RedInterface::Screen().SetScreenSize(0, 0);
}

TEST_F(MapTrackerWorld, AVehicleShowsWhileAnySeatFiresAndTheMinimapZoomsByThePlayersSeat) {
    GameObjectClass flyerClass(HashName("tst_flyer")), gunnerClass(HashName("tst_gunner_seat"));
    flyerClass.value4 = 300.0f;   // the flyer's own minimap range
    gunnerClass.value4 = 40.0f;   // the gunner seat's
    EntityFlyer enemy(&flyerClass, EntityDesc());
    Matrix4 at = Matrix4::Identity();
    at.Row(3) = Vector3(100, 0, 0);   // outside the view cone, beyond the far distance
    enemy.SetMatrix(at);
    Side(&enemy, 2);
    // Neither seat has a player, and the gun that fires first belongs to the second seat, so a map
    // that looked at the first seat alone would leave the flyer hidden.
    ClassSeat pilot(&enemy, &gunnerClass, -1), gunner(&enemy, &gunnerClass, -1);
    MapAddTarget(&enemy, true);
    HUD::ElementMap map("m", nullptr, nullptr);
    map.SetupLevelMap();
    map.SetMode(HUD::ElementMap::kLarge);
    const int slot = SlotOf(&enemy);
    ASSERT_GE(slot, 0);
    map.UpdateTargets(viewer);
    EXPECT_FALSE(map.GetTargetIcon(slot).IsVisible()) << "a silent flyer out there is hidden";
    gunner.gun.Fire(1.0f, 0.25f);   // the second seat's gun, a quarter into its shot
    // A quarter of the one second shot is spent: 1 - 0.25 / 1.0 = 0.75. Once the pilot fires as
    // well, the higher of 0.75 and 1.0 counts, not the first, the last or their average.
    EXPECT_NEAR(HUD::ElementMap::GetFireVisibility(&enemy, 100.0f), 0.75f, 1e-5f);
    map.UpdateTargets(viewer);
    EXPECT_TRUE(map.GetTargetIcon(slot).IsVisible()) << "its gunner fired";
    pilot.gun.Fire(1.0f, 0.0f);
    EXPECT_FLOAT_EQ(HUD::ElementMap::GetFireVisibility(&enemy, 100.0f), 1.0f) << "the freshest shot of all seats";
    // The flyer lives on the stack, so it leaves the map's target table before the test ends.
    MapRemoveTarget(&enemy);

    // The viewer rides a flyer of its own: the minimap's range is the class of the seat that holds the player.
    CreateCameraManager(1);
    EntityFlyer ride(&flyerClass, EntityDesc());
    Side(&ride, 1);
    // The driver's seat comes first in the list with range 300 but holds no player; the gunner's
    // seat holds player 0 with range 40. Expecting 40 shows that the map searches for the player's
    // seat rather than taking the first one.
    ClassSeat driver(&ride, &flyerClass, -1), seat(&ride, &gunnerClass, 0);
    character->SetVehicle(&seat);
    map.SetCharacter(character);
    map.SetMode(HUD::ElementMap::kSmall);
    map.Update(1.0f / 30.0f);
    EXPECT_FLOAT_EQ(map.GetView(HUD::ElementMap::kSmall).range, 40.0f) << "the player's seat's class";
    ClassSeat empty(&ride, &gunnerClass, -1);
    character->SetVehicle(&empty);
    // With this seat unlinked the remaining ones have player -1, so the search finds nobody and
    // the range falls back from 40 to the vehicle's own 300. The seat's destructor later sees that
    // it is no longer listed.
    seat.GetSeatLink().list->Remove(&seat.GetSeatLink());   // nobody holds a seat now
    map.Update(1.0f / 30.0f);
    EXPECT_FLOAT_EQ(map.GetView(HUD::ElementMap::kSmall).range, 300.0f) << "no player seat: the vehicle's class";
    // The character must let go of the seat before the seats and the flyer are destroyed at the
    // end of this scope.
    character->SetVehicle(nullptr);
    DestroyCameraManager();
}

TEST_F(MapTrackerWorld, InANetworkGameAFriendOnTheFriendListShowsInTheFriendColour) {
    OnlineFriendList friends;
    // The list holds the online id 0x22, which the loop assigns to player 2; player 1 gets 0x33
    // and is therefore a stranger.
    ASSERT_TRUE(friends.Start({{0x22, "tst_scout"}}));
    struct Case {
        const char* what;
        int32_t player;
        bool network;
        bool friendColour;
    };
    const Case cases[] = {
        {"a friend's soldier in a network game", 2, true, true},
        {"another player's soldier", 1, true, false},
        {"a bot", -1, true, false},
        {"the friend outside a network game", 2, false, false},
    };
    HUD::ElementMap map("m", nullptr, nullptr);
    map.SetupLevelMap();
    map.SetMode(HUD::ElementMap::kLarge);
    const uint32_t team = Team::GetByIndex(1)->GetTeamColor(1) & 0x00FFFFFFu;
    // If the team colour happened to equal the friend colour, the cases below could not tell one
    // from the other.
    ASSERT_NE(team, HUD::ElementMap::kFriendColor & 0x00FFFFFFu);
    for (const Case& c : cases) {
        EntitySoldier* mate = Soldier(Vector3(-20, 0, 0), 1);   // registered before the network game starts
        Character* rider = Character::TakeFreeRecord();
        ASSERT_NE(rider, nullptr);
        rider->Setup(1, u"mate", c.player);
        rider->SetUnit(mate);
        mate->SetCharacter(rider);
        if (c.network) {
            SetAmHost(true);
            // Mask 0x7 sets the bits of players 0, 1 and 2, so the viewer, the stranger and the
            // friend count as connected. The online ids are set before the friend list is asked
            // about player 2.
            SetConnectedPlayersMask(0x7, 0x7);
            SetPreviousConnectedMask(0x7);
            SetPlayerOnlineId(1, 0x33);
            SetPlayerOnlineId(2, 0x22);
            ASSERT_TRUE(IsPlayerOnFriendList(2));
        }
        ASSERT_EQ(IsNetworkGame(), c.network) << c.what;
        const int slot = SlotOf(mate);
        ASSERT_GE(slot, 0) << c.what;
        map.UpdateTargets(viewer);
        ASSERT_TRUE(map.GetTargetIcon(slot).IsVisible()) << c.what;
        EXPECT_EQ(map.GetTargetIcon(slot).GetColor() & 0x00FFFFFFu,
                  c.friendColour ? HUD::ElementMap::kFriendColor & 0x00FFFFFFu : team)
            << c.what;
        // Closing the network game in each round lets the last case run outside one; the assertion
        // on IsNetworkGame above would fail if a session were carried over. The soldier and its
        // record are then unlinked in both directions.
        NetCloseShell(1);
        rider->SetUnit(nullptr);
        mate->SetCharacter(nullptr);
    }
    SetConnectedPlayersMask(0, 0);
    SetPreviousConnectedMask(0);
}

TEST_F(MapTrackerWorld, AScreenRecordAnchorsOnTheBoneAndWhereTheObjectIsDrawn) {
    CameraBehindViewer();
    CreateTargetTrackers();
    TargetTracker* tracker = GetTargetTracker(0);
    ASSERT_NE(tracker, nullptr);
    Configure(tracker);
    GameObjectClass cls(HashName("tst_objective"));
    struct Case {
        const char* what;
        Vector3 bone;    // world position of the anchor bone; none when zero
        Vector3 drawn;   // where the object is drawn, against its collision position (0, 0, 30)
        Vector3 anchor;
    };
    // The last case combines both rules. The object is drawn at (-3, 0, 30) against a collision
    // position of (0, 0, 30), an offset of (-3, 0, 0); added to the bone at (4, 2, 30) it gives
    // the anchor (1, 2, 30).
    const Case cases[] = {
        {"its position", Vector3(0, 0, 0), Vector3(0, 0, 30), Vector3(0, 0, 30)},
        {"the anchor bone", Vector3(4, 2, 30), Vector3(0, 0, 30), Vector3(4, 2, 30)},
        {"drawn elsewhere", Vector3(0, 0, 0), Vector3(-3, 1, 32), Vector3(-3, 1, 32)},
        {"the bone, moved with the drawing", Vector3(4, 2, 30), Vector3(-3, 0, 30), Vector3(1, 2, 30)},
    };
    uint32_t frame = 0;
    for (const Case& c : cases) {
        PosedObject object(&cls, Vector3(0, 0, 30));
        Matrix4 bone = Matrix4::Identity();
        bone.Row(3) = c.bone;
        // The x coordinate decides whether a case has a bone, so a new case with a bone needs an x
        // other than zero.
        if (c.bone.x != 0.0f) {
            object.pose.SetBone(0x3483A489u, bone);
            object.posed = true;
        }
        object.drawn.Row(3) = c.drawn;
        // Old marks are cleared first because the object of the previous round is gone, and
        // because the new mark must land in record 0, which is read below.
        TargetTracker::ClearMarkedObjects();
        TargetTracker::MarkObject(&object, 1u << 1);   // marked for the viewer's team
        tracker->Update(1.0f / 30.0f, ++frame, 1);
        const TargetDisplaySlot& d = tracker->GetMarkedDisplay(0);
        float x, y, depth;
        // The record is expected 1.3 units above the anchor, so the first case compares with the
        // projection of (0, 1.3, 30). Using the tracker's own projection keeps the test
        // independent of the camera's field of view.
        ASSERT_TRUE(tracker->ProjectToScreen(c.anchor + Vector3(0, 1.3f, 0), true, &x, &y, &depth)) << c.what;
        EXPECT_NEAR(d.x, x, 1e-4f) << c.what;
        EXPECT_NEAR(d.y, y, 1e-4f) << c.what;
        EXPECT_NE(d.flags & TargetDisplaySlot::kOnScreen, 0) << c.what;
    }
    TargetTracker::ClearMarkedObjects();
    DestroyTargetTrackers();
    DestroyCameraManager();
    RedInterface::Screen().SetScreenSize(0, 0);
}

// The lock on a flag carrier ahead with the four corners; then on foot and from a flyer, the icons' scales.
class TargetElementWorld : public MapTrackerWorld {
protected:
    void SetUp() override {
        MapTrackerWorld::SetUp();
        CameraBehindViewer();
        CreateTargetTrackers();
        tracker = GetTargetTracker(0);
        // The ranges are widened from the base fixture's 200 and 250 to 1500, because the flyer
        // test needs soldiers tracked at up to 1000 units.
        tracker->SetSettings(TargetTrackerSettings::ForWeapon(0xFFFFFFFFu, 1500.0f, 1500.0f));
        tracker->SetFlags(TargetTracker::kFlagScreenRecords | TargetTracker::kFlagTrackingEnabled | 0x0B);
        tracker->SetWantedSlotCount(TargetTracker::kMaxTracked);
        HUD::PropertyValue on;
        on.b = 1;
        target.SetPropertyValue(HashName("FourSegmentLockOn"), on);
        for (int c = 0; c < HUD::ElementTarget::kTrackedTemplates; ++c) {
            HUD::ElementTarget::Target* t = target.GetTrackedTemplate(c);
            t->GetBitmap()->SetRect(-8, -8, 8, 8);
            // Equal limits pin the scale at 2 whatever the distance, so a different scale in the
            // flyer test must come from the flyer's own curve.
            t->minScale = t->maxScale = 2.0f;
        }
        target.SetState(HUD::Element::kShowing);
    }
    void TearDown() override {
        DestroyTargetTrackers();
        DestroyCameraManager();
        RedInterface::Screen().SetScreenSize(0, 0);
        MapTrackerWorld::TearDown();
    }
    // Refreshes the tracker's records, while Draw turns them into icons and corners. A Step has to
    // come before the Draw that should show its result; a Draw alone repeats the last records.
    void Step() { tracker->Update(1.0f / 30.0f, ++frame, 1); }
    void Draw() {
        target.Update(1.0f / 30.0f);
        HUD::Element::UpdateAll(1.0f / 30.0f);
    }
    int SlotOfTracked(GameObject* o) const {
        for (int i = 0; i < TargetTracker::kMaxTracked; ++i)
            if (tracker->GetTracked(i).object.StoredObject() == o) return i;
        return -1;
    }
    TargetTracker* tracker = nullptr;
    // Being a member, the element is destroyed after TearDown has run, when the trackers and the
    // camera manager are already gone.
    HUD::ElementTarget target{"t", nullptr, nullptr};
    uint32_t frame = 0;
};

TEST_F(TargetElementWorld, ALockedFlagCarrierKeepsItsFlagIconAboveTheLockInsideTheCorners) {
    EntitySoldier* carrier = Soldier(Vector3(0, 0, 30), 2);
    Character* rider = Character::TakeFreeRecord();
    ASSERT_NE(rider, nullptr);
    rider->Setup(2, u"carrier", -1);
    rider->SetUnit(carrier);
    carrier->SetCharacter(rider);
    // The record points at this local flag, so the link is cleared at the end of the test while
    // the flag still exists.
    GameObject flag;
    rider->SetCarriedFlag(&flag);
    HUD::ElementTarget::Target* flagTemplate = target.GetTrackedTemplate(12);   // "HintFlagOnScreen"
    flagTemplate->GetBitmap()->SetRect(-5, -5, 5, 5);   // its own look: smaller than the lock's templates
    target.GetTrackedTemplate(13)->GetBitmap()->SetRect(-5, -5, 5, 5);
    // This step takes over the configuration from SetUp; a lock requested before it would be
    // dropped.
    Step();
    tracker->RequestLockTarget(nullptr);
    for (int i = 0; i < 3; ++i) Step();
    ASSERT_EQ(tracker->GetLockTarget(), carrier);
    Draw();
    const int slot = SlotOfTracked(carrier);
    ASSERT_GE(slot, 0);
    const TargetDisplaySlot& d = tracker->GetDisplay(slot);
    ASSERT_NE(d.flags2 & 1u, 0u) << "the slot knows it carries a flag";
    ASSERT_NE(d.flags & TargetDisplaySlot::kOnScreen, 0);
    for (int p = 0; p < 4; ++p) EXPECT_TRUE(target.GetPiece(p)->GetInterfaceElement()->IsVisible()) << p;
    HUD::ElementBitmap* icon = target.GetTrackedIcon(slot);
    RedBitmapElement* ui = static_cast<RedBitmapElement*>(icon->GetInterfaceElement());
    ASSERT_TRUE(ui->IsVisible()) << "the flag icon stays inside the corners";
    float l, t, r, b;
    icon->GetBitmap()->GetRect(&l, &t, &r, &b);
    // The flag template is 10 wide and the lock's templates are 16, so the width tells which
    // template the icon was drawn with.
    EXPECT_FLOAT_EQ(r - l, 10.0f) << "drawn with the flag template";
    float w, h;
    target.GetFrameSize(&w, &h);
    const float sx = (d.x * 0.5f + 0.5f) * w, sy = (d.y * 0.5f + 0.5f) * h;
    EXPECT_NEAR(ui->GetMatrix().m[3][0], sx, 1e-3f);
    // The icon is raised by 10 * 2 = 20 units; the amount is subtracted because y grows downwards.
    EXPECT_NEAR(ui->GetMatrix().m[3][1], sy - 10.0f * 2.0f, 1e-3f) << "raised by the template's height times its scale";
    rider->SetCarriedFlag(nullptr);
    carrier->SetCharacter(nullptr);
    rider->SetUnit(nullptr);
}

TEST_F(TargetElementWorld, FromAFlyerIconsShrinkWithDistanceOnTheirOwnCurve) {
    const float depths[] = {150.0f, 600.0f, 1000.0f};
    EntitySoldier* ahead[3];
    // The soldiers stand 2 units apart sideways so that they do not share one line of sight, while
    // their depths put them on different parts of the scale curve.
    for (int i = 0; i < 3; ++i) ahead[i] = Soldier(Vector3(static_cast<float>(i) * 2.0f, 0, depths[i]), 2);
    for (int i = 0; i < 4; ++i) Step();
    Draw();
    for (EntitySoldier* s : ahead) {
        const int slot = SlotOfTracked(s);
        ASSERT_GE(slot, 0);
        ASSERT_NE(tracker->GetDisplay(slot).flags & TargetDisplaySlot::kOnScreen, 0);
        EXPECT_NEAR(target.GetTrackedIcon(slot)->GetInterfaceElement()->GetMatrix().m[0][0], 2.0f, 1e-4f)
            << "on foot the template's scale";
    }
    GameObjectClass flyerClass(HashName("tst_flyer"));
    EntityFlyer flyer(&flyerClass, EntityDesc());
    Side(&flyer, 1);
    ClassSeat cockpit(&flyer, &flyerClass, 0);
    character->SetVehicle(&cockpit);
    // There is no Step before this Draw, so the tracker's records are those of the first drawing.
    // What changed is that the character now sits in a flyer.
    Draw();
    for (EntitySoldier* s : ahead) {
        const int slot = SlotOfTracked(s);
        const float distance = tracker->GetDisplay(slot).distance;
        // The scale stays at 0.7 up to 200 units and falls to 0.25 at 1700. At a distance of 150 k
        // is clamped to 0, giving 0.7; at 600 k is about 0.267, giving 0.58; at 1000 k is about
        // 0.533, giving 0.46.
        const float k = std::clamp((distance - 200.0f) / 1500.0f, 0.0f, 1.0f);
        EXPECT_NEAR(target.GetTrackedIcon(slot)->GetInterfaceElement()->GetMatrix().m[0][0], 0.7f * (1.0f - k) + 0.25f * k,
                    1e-4f)
            << distance;
    }
    // Cleared while the cockpit seat still exists; the base TearDown goes on using the character
    // after the seat is destroyed.
    character->SetVehicle(nullptr);
}

}  // namespace
