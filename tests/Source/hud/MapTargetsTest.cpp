// The map model (markers merged by target, capacity, class rules, target
// slots freed with their objects), the map element (extent and its finite
// fallback, projection, toggling) and the target tracker's screen square.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Source/control/CameraManager.h"
#include "Source/core/MissionSession.h"
#include "Source/hud/ElementMap.h"
#include "Source/hud/ElementTarget.h"
#include "Source/hud/HudGameEventServices.h"
#include "Source/hud/HudMapServices.h"
#include "Source/hud/MapModel.h"
#include "Source/hud/TargetTracker.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetRoles.h"
#include "base/NameHash.h"
#include "tests/Source/hud/HudTestFixture.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/ObjectWorldTest.h"

namespace {

// Starts each test from an empty map model. The fixture owns the objects, and Add hands out plain
// pointers that stay good while the vector grows, because it moves only the owning pointers.
class MapModelTest : public ObjectWorldTest {
protected:
    void SetUp() override {
        ObjectWorldTest::SetUp();
        ResetMapDisplay();
    }
    // Clearing the vector destroys the objects, after which the pointers returned by Add dangle.
    void ReleaseTestObjects() override { objects.clear(); }
    PlainObject* Add(int team, GameObjectClass* c = nullptr) {
        objects.push_back(Make(team, c));
        return objects.back().get();
    }
    std::vector<std::unique_ptr<PlainObject>> objects;
};

// Counts markers by their team mask: a slot with a mask of 0 is free.
int UsedMarkers() {
    int n = 0;
    for (int i = 0; i < kMapMarkers; ++i) n += GetMapMarker(i).teamMask != 0 ? 1 : 0;
    return n;
}

// Two additions with the same object, icon and size share slot 0, whose mask becomes 2 | 4 = 6. A
// different icon starts a new slot and takes its teams out of the old one. Once the table is full,
// a further marker changes none of the slots.
TEST_F(MapModelTest, MarkersMergeByTargetIconAndSizeAndTheThirtyThirdIsRefused) {
    PlainObject* o = Add(1);
    AddMapMarker(o, nullptr, 4.0f, HashName("icon"), 1u << 1, HashName("red"), false, false, false, 1.2f);
    AddMapMarker(o, nullptr, 4.0f, HashName("icon"), 1u << 2, HashName("blue"), false, true, false, 1.2f);
    ASSERT_EQ(UsedMarkers(), 1);
    EXPECT_EQ(GetMapMarker(0).teamMask, (1u << 1) | (1u << 2));
    EXPECT_EQ(GetMapMarker(0).colour, 0xFFDF2020u) << "a merge keeps the colour";
    EXPECT_EQ(GetMapMarker(0).flags, 1u) << "and takes the new blink and pulse bits";
    // Another icon for team 2: team 2 sees only the new marker.
    AddMapMarker(o, nullptr, 4.0f, HashName("other"), 1u << 2, 0, false, false, false, 0.0f);
    // Team 2's bit has moved: slot 0 drops from 6 to 2 and slot 1 holds 4, so no team sees two
    // icons on one target.
    EXPECT_EQ(GetMapMarker(0).teamMask, 1u << 1);
    EXPECT_EQ(GetMapMarker(1).teamMask, 1u << 2);
    EXPECT_EQ(GetMapMarker(1).colour, 0u) << "no colour name: the map uses the team colour";
    // A mask of all ones covers every team, so both icons of the object go in one call.
    RemoveMapMarker(o, nullptr, 0xFFFFFFFFu);
    EXPECT_EQ(UsedMarkers(), 0);

    for (int i = 0; i < kMapMarkers; ++i)
        AddMapMarker(Add(1), nullptr, 2.0f, HashName("icon"), 1u << 1, 0, false, false, false, 0.0f);
    EXPECT_EQ(UsedMarkers(), kMapMarkers);
    PlainObject* extra = Add(2);
    // The first of the three switches is on, unlike in the calls that filled the table. The
    // tracker's mark it asks for does not depend on getting a map slot.
    AddMapMarker(extra, nullptr, 2.0f, HashName("icon"), 1u << 1, 0, true, false, false, 0.0f);
    EXPECT_EQ(UsedMarkers(), kMapMarkers);
    for (int i = 0; i < kMapMarkers; ++i) EXPECT_NE(GetMapMarker(i).object.StoredObject(), extra);
    EXPECT_TRUE(TargetTracker::IsMarked(extra)) << "the refused marker still marks its target";
    // The tracker's marks are static and would otherwise still name an object that dies with this
    // test.
    TargetTracker::ClearMarkedObjects();
}

// Object b, of another class, is the control: it sits in the id table beside a, yet the rule must
// pass it by.
TEST_F(MapModelTest, AClassRuleMarksTheClassesObjectsNowAndLater) {
    GameObjectClass other(HashName("other_class"));
    PlainObject* a = Add(1);
    PlainObject* b = Add(1, &other);
    // The objects that exist already are entered in the id table before the rule is added, so the
    // rule can find them.
    ASSERT_TRUE(ObjectIdTable::Insert(1, a));
    ASSERT_TRUE(ObjectIdTable::Insert(2, b));
    AddClassMapMarker(HashName("object_test_class"), HashName("icon"), 3.0f, 0xFFFFFFFFu, 0, false, false, false, 0.0f);
    AddClassMapMarker(HashName("object_test_class"), HashName("icon"), 3.0f, 0xFFFFFFFFu, 0, false, false, false, 0.0f);
    ASSERT_EQ(UsedMarkers(), 1) << "the same rule twice marks once";
    EXPECT_EQ(GetMapMarker(0).object.StoredObject(), a);
    PlainObject* later = Add(2);
    // The later object is never put in the id table, so its marker comes from this registration,
    // which checks the class rules.
    MapAddTarget(later, true);
    EXPECT_EQ(UsedMarkers(), 2) << "a later object of the class is marked as it registers";
    // Removing for one team of an all-teams rule takes the whole rule and its markers.
    RemoveClassMapMarker(HashName("object_test_class"), 1u << 2);
    // A class hash of 0 marks a free rule slot, as a team mask of 0 marks a free marker.
    EXPECT_EQ(GetMapClassRule(0).classHash, 0u);
    EXPECT_EQ(GetMapMarker(0).teamMask, 0u);
    // The table holds plain pointers to a and b, so it is emptied before they are destroyed.
    ObjectIdTable::Clear();
}

TEST_F(MapModelTest, ATargetSlotIsFreedWhenItsObjectDiesAndByTheLevelDiscard) {
    PlainObject* o = Add(1);
    // Registering the same object twice must use one slot, hence the count of 1 below.
    MapAddTarget(o, false);
    MapAddTarget(o, false);
    EXPECT_EQ(GetMapTargetCount(), 1u);
    EXPECT_EQ(GetMapTarget(0).object.StoredObject(), o);
    EXPECT_FLOAT_EQ(GetMapTarget(0).settings.rangeLow, 125.0f);
    // Nothing unregisters the object by hand; its destruction alone has to empty the slot.
    objects.clear();
    EXPECT_EQ(GetMapTargetCount(), 0u) << "a dead object's slot reads as empty";
    // Null, a slot out of range and a second reset change nothing and never crash.
    MapAddTarget(nullptr, true);
    // One past the last slot and -1 both read as an empty record instead of reaching outside the
    // tables.
    EXPECT_EQ(GetMapTarget(kMapTargets).object.StoredObject(), nullptr);
    EXPECT_EQ(GetMapPost(-1).post, nullptr);
    MapModelReset();
    EXPECT_EQ(GetMapTargetCount(), 0u);
}

// Offline, a target is written whatever the other two switches say. For a host, either a single
// world or the dedicated role is enough; with neither, the target is dropped and the count stays
// 0.
TEST_F(MapModelTest, TheRoleTestLetsAHostWriteOutsideTheClientViewOnlyWithOneWorldOrAsADedicatedServer) {
    struct Case {
        const char* what;
        bool network, dedicated, singleWorld;
        bool written;
    };
    const Case cases[] = {
        {"offline", false, false, false, true},
        {"a host with one world", true, false, true, true},
        {"a host with a client world, outside it", true, false, false, false},
        {"a dedicated server with a client world", true, true, false, true},
    };
    for (const Case& c : cases) {
        // Objects of earlier passes are still alive in the fixture, so the model is emptied to
        // make the count show this case alone.
        MapModelReset();
        if (c.network) SetAmHost(true);
        SetDedicated(c.dedicated);
        SetSingleWorldNet(c.singleWorld);
        ASSERT_EQ(IsNetworkGame(), c.network) << c.what;
        PlainObject* o = Add(1);
        MapAddTarget(o, true);
        EXPECT_EQ(GetMapTargetCount(), c.written ? 1u : 0u) << c.what;
        // The role switches are global. Each pass puts them back and closes the network game, so
        // the next case, and the next test, starts offline.
        SetSingleWorldNet(true);
        SetDedicated(false);
        NetCloseShell(1);
    }
}

TEST(MarkerColours, NamesAndColoursRoundTrip) {
    EXPECT_EQ(LookupMarkerColor(HashName("green")), 0xFF20DF20u);
    // An unknown name gives 0, the same value a marker without a colour name holds, so such a
    // marker falls back to the team colour.
    EXPECT_EQ(LookupMarkerColor(HashName("no such colour")), 0u);
    EXPECT_EQ(FindMarkerColorName(0xFFDF8020u), 0x45B473EBu);
    // Going from colour to name hash and back must return the same colour, which ties both lookups
    // to matching entries.
    EXPECT_EQ(LookupMarkerColor(FindMarkerColorName(0xFF2020DFu)), 0xFF2020DFu);
}

class MapElementTest : public HudFixture {};

TEST_F(MapElementTest, WithoutBoundsOrPostsTheExtentIsFiniteAndLogged) {
    // Copied into a string because the name is replaced next; a null name is kept as an empty one.
    const std::string previousMission = GetMissionName() != nullptr ? GetMissionName() : "";
    SetMissionName("tst_mission");
    HUD::ElementMap map("m", nullptr, nullptr);
    CapturedLog log;
    map.SetupLevelMap();
    EXPECT_TRUE(log.Contains("HUD map \"m\": level map \"tst_mission_map\", extent")) << log.All();
    // The scale is 0.5 divided by the longer half extent, so an extent of zero size would make it
    // infinite. The fallback has to prevent that in each of these modes.
    for (int m = HUD::ElementMap::kLarge; m <= HUD::ElementMap::kSpawn; ++m) {
        const HUD::ElementMap::View& v = map.GetView(m);
        EXPECT_TRUE(std::isfinite(v.scale) && v.scale > 0.0f) << m;
        EXPECT_TRUE(std::isfinite(v.range)) << m;
    }
    // The texture is the mission's name with "_map" added, looked up by hash.
    EXPECT_EQ(map.GetLevelTexture(), HashName("tst_mission_map"));
    // The large map's projection: the centre maps to the backdrop's centre, far points clamp to the edge.
    map.SetMode(HUD::ElementMap::kLarge);
    // Both start at 1, so the zeros expected below must have been written by WorldToMap.
    float x = 1, y = 1;
    ASSERT_TRUE(map.WorldToMap(Vector3(map.GetView(1).cx, 0, map.GetView(1).cz), &x, &y, false));
    EXPECT_FLOAT_EQ(x, 0.0f);
    EXPECT_FLOAT_EQ(y, 0.0f);
    // The last argument chooses what happens to a point off the map: false refuses it, true moves
    // it to the edge and reports success.
    EXPECT_FALSE(map.WorldToMap(Vector3(1e6f, 0, 0), &x, &y, false));
    ASSERT_TRUE(map.WorldToMap(Vector3(1e6f, 0, 0), &x, &y, true));
    EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
    SetMissionName(previousMission.c_str());
}

// The first toggle after loading gives the small map, and later ones swap small and large. Spawn
// mode is no part of the cycle, so the event leaves it alone.
TEST_F(MapElementTest, TheToggleCyclesSmallAndLargeAndDoesNothingInSpawnMode) {
    HudLayout l;
    l.Item("FileInfo", "tst").End();
    l.Item("Map", "m").Prop("EventToggleMapMode", {"player1.map.modeToggle"}).End();
    ASSERT_TRUE(Load(l));
    auto* map = dynamic_cast<HUD::ElementMap*>(HUD::Element::FindByHash(HashName("m")));
    ASSERT_NE(map, nullptr);
    ASSERT_NE(HUD::Element::FindByHash(HashName("m.BackdropSmall")), nullptr) << "the children take their final names";
    HudProbe toggle;
    ASSERT_TRUE(toggle.Attach("player1.map.modeToggle"));
    // Sends the toggle through the event system, with the id the probe got for the same name. The
    // map reacts inside Fire, so the mode can be checked right after it.
    auto fire = [&] {
        HUD::EventData d;
        d.SetInt(toggle.listener.GetEvent(), 1);
        d.Fire();
    };
    fire();
    EXPECT_EQ(map->GetMode(), HUD::ElementMap::kSmall);
    fire();
    EXPECT_EQ(map->GetMode(), HUD::ElementMap::kLarge);
    fire();
    EXPECT_EQ(map->GetMode(), HUD::ElementMap::kSmall);
    map->SetMode(HUD::ElementMap::kSpawn);
    fire();
    EXPECT_EQ(map->GetMode(), HUD::ElementMap::kSpawn);
}

// Hiding the HUD for a pop-up or a class change sends the map's disable event; the enable event sent on closing
// brings the map back in the mode it had, with the objective list of the large map.
TEST_F(MapElementTest, TheMapsOwnEnableAndDisableEventsHideItAndBringItBackInItsMode) {
    HudLayout l;
    l.Item("FileInfo", "tst").End();
    l.Item("Map", "m").Prop("EventEnable", {"player1.map.enable"}).Prop("EventDisable", {"player1.map.disable"}).End();
    ASSERT_TRUE(Load(l));
    auto* map = dynamic_cast<HUD::ElementMap*>(HUD::Element::FindByHash(HashName("m")));
    ASSERT_NE(map, nullptr);
    HudProbe listOn, listOff, enable;
    ASSERT_TRUE(listOn.Attach("player1.objectivelist.enable"));
    ASSERT_TRUE(listOff.Attach("player1.objectivelist.disable"));
    ASSERT_TRUE(enable.Attach("player1.map.enable"));
    // Showing and fully shown both count, because the map need not have finished appearing when it
    // is checked.
    auto shown = [&] { return map->GetState() == HUD::Element::kShowing || map->GetState() == HUD::Element::kShown; };
    map->SetMode(HUD::ElementMap::kLarge);
    ASSERT_TRUE(shown());
    ASSERT_TRUE(map->AreObjectivesShown());
    // SetMode may already have fired list events, so the test compares against the count at this
    // point and not against zero.
    const int offBefore = listOff.calls;
    // Player index 0 matches the "player1" event names in the layout.
    HideHudForPlayer(0, true);
    EXPECT_FALSE(shown());
    EXPECT_FALSE(map->AreObjectivesShown());
    EXPECT_GT(listOff.calls, offBefore);
    // Ten steps of 0.1 s give the hiding a full second to end in kHidden. The qualified call runs
    // the base element's update only, without the map's own.
    for (int i = 0; i < 10; ++i) map->Element::Update(0.1f);
    EXPECT_EQ(map->GetState(), HUD::Element::kHidden);
    EXPECT_FALSE(map->RedGroupElement::IsVisible());
    const int onBefore = listOn.calls;
    HUD::EventData d;
    d.SetInt(enable.listener.GetEvent(), 1);
    // The enable event carries no mode, so the large map that returns must have been remembered
    // through the hiding.
    d.Fire();
    EXPECT_TRUE(shown());
    EXPECT_TRUE(map->RedGroupElement::IsVisible());
    EXPECT_EQ(map->GetMode(), HUD::ElementMap::kLarge);
    EXPECT_TRUE(map->AreObjectivesShown());
    EXPECT_GT(listOn.calls, onBefore);
}

// PositionLarge is a fraction of the viewport, while Position is in pixels: 0.5 * 640 = 320 at
// first. Moving to 160, 120 must be stored as 160 / 640 = 0.25 and 120 / 480 = 0.25.
TEST_F(MapElementTest, TheEditorMovingTheMapMovesTheCurrentModesPosition) {
    HudLayout l;
    l.Item("FileInfo", "tst").End();
    l.Item("Map", "m").Prop("PositionLarge", {0.5f, 0.5f, 0.0f, "Viewport"}).End();
    ASSERT_TRUE(Load(l));
    auto* map = dynamic_cast<HUD::ElementMap*>(HUD::Element::FindByHash(HashName("m")));
    ASSERT_NE(map, nullptr);
    map->SetMode(HUD::ElementMap::kLarge);
    EXPECT_FLOAT_EQ(map->GetMatrix().m[3][0], 320.0f);
    HUD::PropertyValue moved;
    moved.f[0] = 160.0f;
    moved.f[1] = 120.0f;
    moved.f[2] = 0.0f;
    ASSERT_TRUE(map->SetPropertyValue(HashName("Position"), moved));
    HUD::PropertyValue large;
    ASSERT_TRUE(map->GetPropertyValue(HashName("PositionLarge"), large));
    EXPECT_FLOAT_EQ(large.f[0], 0.25f) << "kept in the mode's own unit";
    EXPECT_FLOAT_EQ(large.f[1], 0.25f);
    // Leaving the mode and coming back places the map from the stored PositionLarge, so a move
    // that changed only the matrix would be lost here.
    map->SetMode(HUD::ElementMap::kSmall);
    map->SetMode(HUD::ElementMap::kLarge);
    EXPECT_FLOAT_EQ(map->GetMatrix().m[3][0], 160.0f) << "the large map comes back where it was put";
    EXPECT_FLOAT_EQ(map->GetMatrix().m[3][1], 120.0f);
}

TEST_F(MapElementTest, RefreshIndicesOutOfRangeAreIgnored) {
    HudLayout l;
    l.Item("FileInfo", "tst").End();
    l.Item("Map", "m").Prop("EventRefreshTarget", {"player1.map.refreshTarget"})
        .Prop("EventRefreshMarker", {"player1.map.refreshMarker"}).End();
    ASSERT_TRUE(Load(l));
    HudProbe p, q;
    ASSERT_TRUE(p.Attach("player1.map.refreshTarget"));
    ASSERT_TRUE(q.Attach("player1.map.refreshMarker"));
    // A negative index, 450 and a huge value all arrive through the events, as a layout or script
    // could send them; 0 is the in-range case. The test passes if each Fire returns.
    for (int v : {-1, 450, 1 << 30, 0}) {
        HUD::EventData d;
        d.SetInt(p.listener.GetEvent(), v);
        d.Fire();
        d.SetInt(q.listener.GetEvent(), v);
        d.Fire();
    }
    SUCCEED();
}

TEST_F(MapElementTest, TargetTemplatesLoadByNameAndBehindTargetsPointFromTheEdge) {
    HudLayout l;
    l.Item("FileInfo", "tst").End();
    // The Target item is left open here, so the TargetIcon is nested in it and takes the name
    // "t.HintOffScreen". The last End closes the Target.
    l.Item("Target", "t").Prop("FourSegmentLockOn", {1});
    l.Item("TargetIcon", "HintOffScreen").Prop("MinScale", {3.0f}).End();
    l.End();
    CapturedLog log;
    ASSERT_TRUE(Load(l));
    EXPECT_FALSE(log.Contains("of unknown kind")) << log.All();
    auto* t = dynamic_cast<HUD::ElementTarget*>(HUD::Element::FindByHash(HashName("t")));
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->HasFourSegmentLockOn());
    EXPECT_FLOAT_EQ(t->GetTrackedTemplate(10)->minScale, 3.0f);
    EXPECT_EQ(t->GetTrackedTemplate(10)->GetNameHash(), HashName("t.HintOffScreen"));

    // The tracker's square: a point ahead is on screen, one behind is clamped to the edge.
    ViewCamera* view = GetCameraManager()->GetViewCamera(0);
    ASSERT_NE(view, nullptr);
    view->matrix = Matrix4::Identity();
    // The view's matrix was changed directly, so the render camera has to be brought into line
    // before anything is projected.
    SyncRenderCamera(*view);
    TargetTracker tracker(0);
    float x, y, depth;
    EXPECT_TRUE(tracker.ProjectToScreen(Vector3(0.5f, 0, -10), true, &x, &y, &depth));
    EXPECT_GT(x, 0.0f);
    // The identity camera looks along -z, so z = 10 is behind it. Dividing by that negative depth
    // would flip x to the left; the result must keep pointing right.
    EXPECT_FALSE(tracker.ProjectToScreen(Vector3(3, 0, 10), true, &x, &y, &depth));
    EXPECT_GT(x, 0.0f) << "behind and to the right points right";
    // The larger of the two coordinates lies exactly on the edge, so the point is on the border of
    // the square and not merely somewhere outside the view.
    EXPECT_NEAR(std::fmax(std::fabs(x), std::fabs(y)), RedInterface::Screen().ViewportWidth(), 1e-5f)
        << "on the edge of the interface's viewport";
    TargetDisplaySlot slot;
    slot.flags = TargetDisplaySlot::kShown | TargetDisplaySlot::kSightClear;
    EXPECT_EQ(slot.GetTrackedCategory(), 10) << "an ordinary target off screen: HintOffScreen";
    // The same slot goes from off screen with clear sight (10) to locked and on screen without
    // sight (5), so the category follows from the flags alone.
    slot.flags |= TargetDisplaySlot::kLocked | TargetDisplaySlot::kOnScreen;
    slot.flags &= static_cast<uint8_t>(~TargetDisplaySlot::kSightClear);
    EXPECT_EQ(slot.GetTrackedCategory(), 5) << "locked without sight: LockedOnScreenBehind";
}

}  // namespace
