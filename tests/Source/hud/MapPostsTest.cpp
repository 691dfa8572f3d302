// The map's command posts: the level map's extent from the "MapBounds"
// region or from the posts, the spawn map's highlight of the chosen post and
// the post under a click (a network client's chosen post resolved to its own).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Graphics/interface/RedInterface.h"
#include "Graphics/interface/ScreenTransform2D.h"
#include "Source/hud/ElementMap.h"
#include "Source/hud/HudMapServices.h"
#include "Source/hud/MapModel.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Character.h"
#include "Source/objects/Team.h"
#include "Source/posts/CommandBuildingClass.h"
#include "Source/posts/CommandPost.h"
#include "Source/posts/EntityBuilding.h"
#include "Source/posts/EntityBuildingClass.h"
#include "Source/posts/PostLevelServices.h"
#include "Source/world/RedRegion.h"
#include "base/NameHash.h"
#include "base/StringPool.h"
#include "support/CapturedLog.h"
#include "tests/Source/soldier/SoldierWorld.h"

namespace {

// Keeps the buildings that carry the posts alive for a test. The teams, the string pool and the
// post tables must be set up before the first MakePost, which uses them.
class MapPostsTest : public soldier_test::SoldierWorld {
protected:
    void SetUp() override {
        SoldierWorld::SetUp();
        CreateTeams();
        StringPool::Reset();
        InitCommandPostTables();
        ResetMapDisplay();
        postRoot = std::make_unique<CommandBuildingClass>(HashName("test_commandpost"));
    }
    // The buildings go first, while their class and the post tables still exist; the class follows
    // once nothing made from it is left.
    void TearDown() override {
        hosts.clear();
        DeleteCommandPosts();
        DestroyTeams();
        postRoot.reset();
        StringPool::Free();
        SoldierWorld::TearDown();
    }
    // Builds a command building through its class and returns the post it carries. The building
    // stays owned by hosts, so the pointer is good only until hosts is cleared. Names count up
    // from "cp1" with the size of hosts, which gives each post in a test its own object id.
    CommandPost* MakePost(int32_t team, const Vector3& at, CommandBuildingClass* cls = nullptr) {
        if (cls == nullptr) cls = postRoot.get();
        EntityDesc desc;
        desc.placement.Row(3) = at;
        const std::string name = "cp" + std::to_string(hosts.size() + 1);
        desc.objectId = HashName(name.c_str());
        InternName(desc.objectId, name.c_str());
        auto* host = static_cast<CommandBuilding*>(cls->CreateObject(desc));

        hosts.emplace_back(host);
        // The team goes in as property text before Initialize, the same order in which the
        // placement and id are already fixed by the description.
        host->SetInstanceProperty(GameObject::kInstTeam, std::to_string(team).c_str());
        host->Initialize();
        return host->GetPost();
    }
    // The spawn map of a character of team 1 that chose the post, drawn once.
    std::unique_ptr<HUD::ElementMap> SpawnMapChoosing(CommandPost* chosen) {
        // The record belongs to the character table, not to the test; chooser keeps it so that a
        // test can take its spawn post away again.
        Character* c = chooser = Character::TakeFreeRecord();
        c->Setup(1, u"p", 0);
        c->SetSpawnPost(chosen);
        auto map = std::make_unique<HUD::ElementMap>("m", nullptr, nullptr);
        map->SetupLevelMap();
        map->SetCharacter(c);
        map->SetMode(HUD::ElementMap::kSpawn);
        // The highlight is decided in UpdatePosts, so the character and the mode have to be set
        // before it. A time step of zero is enough to place the icons.
        map->UpdatePosts(0.0f);
        return map;
    }
    // Cuts the first "extent ..." text out of the log up to the end of its line, or gives an empty
    // string if there is none. Without a newline the length is far too large, and substr then
    // stops at the end of the text.
    static std::string Extent(const CapturedLog& log) {
        const std::string all = log.All();
        const size_t at = all.find("extent ");
        return at == std::string::npos ? "" : all.substr(at, all.find('\n', at) - at);
    }
    std::unique_ptr<CommandBuildingClass> postRoot;
    Character* chooser = nullptr;
    // Declared after postRoot, so the buildings would be destroyed before their class even without
    // TearDown.
    std::vector<std::unique_ptr<CommandBuilding>> hosts;
};

// The numbers read min x, min z, max x, max z. Posts at x -50 and 60 and z -80 and 90, each
// widened by 100, give -150 -180 160 190. The centre x is (-150 + 160) / 2 = 5, and the range is
// half the longer side, 370 / 2 = 185.
TEST_F(MapPostsTest, TheExtentComesFromTheBoundsRegionElseFromThePosts) {
    MakePost(1, Vector3(-50, 0, -80));
    MakePost(2, Vector3(60, 0, 90));
    {
        HUD::ElementMap map("m", nullptr, nullptr);
        CapturedLog log;
        map.SetupLevelMap();
        EXPECT_EQ(Extent(log), "extent -150 -180 160 190") << "each post's half extent grows by 100";
        EXPECT_FLOAT_EQ(map.GetView(HUD::ElementMap::kLarge).range, 185.0f);
        EXPECT_FLOAT_EQ(map.GetView(HUD::ElementMap::kSpawn).cx, 5.0f);
    }
    RegionRecord r;
    r.matrix.Row(3) = Vector3(10, 0, 20);
    // The size counts as half extents: 10 - 300 = -290 and 10 + 300 = 310 in x, 20 - 200 = -180
    // and 20 + 200 = 220 in z. The longer half, 300, sets the scale of 0.5 / 300.
    r.size = Vector3(300, 10, 200);
    r.id = HUD::ElementMap::kBoundsRegion;
    r.typeHash = HashName("box");
    RedRegion bounds;
    bounds.ConstructFromRecord(r);
    bounds.SetId(HUD::ElementMap::kBoundsRegion);
    // Both posts are still registered, so this second map shows that the region wins over them
    // instead of being merged with them.
    HUD::ElementMap map("m", nullptr, nullptr);
    CapturedLog log;
    map.SetupLevelMap();
    EXPECT_EQ(Extent(log), "extent -290 -180 310 220");
    EXPECT_FLOAT_EQ(map.GetView(HUD::ElementMap::kLarge).scale, 0.5f / 300.0f);
}

TEST_F(MapPostsTest, TheSpawnMapHighlightsTheChosenPostAtTwiceItsSizeAndAClickFindsThePost) {
    CommandPost* own = MakePost(1, Vector3(-40, 0, 0));
    CommandPost* other = MakePost(1, Vector3(40, 0, 0));
    CommandPost* enemy = MakePost(2, Vector3(0, 0, 40));
    ASSERT_EQ(GetMapPostCount(), 3u);
    std::unique_ptr<HUD::ElementMap> spawnMap = SpawnMapChoosing(own);
    HUD::ElementMap& map = *spawnMap;
    // Slots are looked up by post pointer so that the test does not rely on the order of
    // registration. A post that is not found leaves -1, and the asserts stop the test before it is
    // used as an index.
    int ownSlot = -1, otherSlot = -1, enemySlot = -1;
    for (int i = 0; i < kMapPosts; ++i) {
        if (GetMapPost(i).post == own) ownSlot = i;
        if (GetMapPost(i).post == other) otherSlot = i;
        if (GetMapPost(i).post == enemy) enemySlot = i;
    }
    ASSERT_GE(ownSlot, 0);
    ASSERT_GE(otherSlot, 0);
    ASSERT_GE(enemySlot, 0);
    const RedBitmapElement& highlight = map.GetPostHighlight(ownSlot);
    ASSERT_TRUE(highlight.IsVisible());
    // Compared with the icon's own scale, not with a fixed number, so the check holds whatever
    // size the layout or mode gives the icon.
    const float iconScale = map.GetPostIcon(ownSlot).GetMatrix().m[0][0];
    EXPECT_FLOAT_EQ(highlight.GetMatrix().m[0][0], 2.0f * iconScale);
    EXPECT_EQ(highlight.GetColor(), 0xFF0156D5u);
    EXPECT_FALSE(map.GetPostHighlight(otherSlot).IsVisible());
    // The enemy's icon is drawn, so the null result for team 1 further down comes from the team
    // test and not from a hidden icon.
    EXPECT_TRUE(map.GetPostIcon(enemySlot).IsVisible());

    // A click over a post's icon finds it, not an excluded one nor another team's. The post under the
    // cursor (160, 360) gets the element-to-camera mapping a drawn frame gives it; the others none.
    RedInterface::Screen().SetScreenSize(640, 480);
    // Puts one slot's icon under the cursor. Every call rewrites the hot spots of all slots, so
    // the icon hit by an earlier call no longer counts.
    auto under = [&](int slot) {
        for (int i = 0; i < kMapPosts; ++i) {
            RedBitmapElement& icon = map.GetPostIcon(i);
            icon.SetRect(-8, -8, 8, 8);   // what a layout's post template gives
            icon.CreateHotSpot(0.0f);
            Matrix4 w = Matrix4::Identity();
            // With m[2][2] at 0 and m[3][2] at 1, each point of the icon lands at depth 1 whatever
            // its own z is.
            w.m[3][2] = 1.0f;
            w.m[2][2] = 0.0f;
            if (i != slot) w = Matrix4();   // no mapping: never hit
            icon.GetHotSpot()->Update(w);
        }
    };
    under(otherSlot);
    // The three calls change one thing at a time: a plain hit for team 1, the same hit with the
    // post excluded, and the same hit asked for by team 2.
    EXPECT_EQ(map.FindPostAt(160, 360, 1, nullptr), other);
    EXPECT_EQ(map.FindPostAt(160, 360, 1, other), nullptr);
    EXPECT_EQ(map.FindPostAt(160, 360, 2, nullptr), nullptr);
    under(enemySlot);
    EXPECT_EQ(map.FindPostAt(160, 360, 1, nullptr), nullptr) << "the enemy's post is not offered";
    EXPECT_EQ(map.FindPostAt(160, 360, 2, nullptr), enemy);
    // The interface's screen is shared, so the size set for this test is taken back.
    RedInterface::Screen().SetScreenSize(0, 0);
}

// On a network client the character's chosen post is the host's record: the highlight goes to the client's
// own post of the record's slot.
TEST_F(MapPostsTest, AClientsSpawnMapHighlightsItsOwnPostOfTheChosenRecordsSlot) {
    CommandPost* own = MakePost(1, Vector3(-40, 0, 0));
    MakePost(1, Vector3(40, 0, 0));
    // The record is made while the client table is in use, so it takes the first slot there, just
    // as own took the first slot of the host table. Equal slot numbers are what the lookup depends
    // on, hence the assert after switching back.
    InitClientCommandPostTable();
    UseClientCommandPostTable();
    CommandPost* record = MakePost(1, Vector3(0, 0, 60));   // the host's record, in the client's other table
    UseHostCommandPostTable();
    ASSERT_EQ(record->GetSlot(), own->GetSlot());
    int ownSlot = -1;
    for (int i = 0; i < kMapPosts; ++i)
        if (GetMapPost(i).post == own) ownSlot = i;
    ASSERT_GE(ownSlot, 0);
    std::unique_ptr<HUD::ElementMap> spawnMap = SpawnMapChoosing(record);
    HUD::ElementMap& map = *spawnMap;
    EXPECT_FALSE(map.GetPostHighlight(ownSlot).IsVisible()) << "offline the record is a post of its own";
    SetAmHost(false);   // a client of a network game
    // The change of role shows only after another UpdatePosts, which picks the highlighted slot
    // anew.
    map.UpdatePosts(0.0f);
    EXPECT_TRUE(map.GetPostHighlight(ownSlot).IsVisible()) << "the client's own post of that slot";
    for (int i = 0; i < kMapPosts; ++i)
        if (i != ownSlot) EXPECT_FALSE(map.GetPostHighlight(i).IsVisible()) << i;
    // Ends the network role before the posts are deleted, so the rest of the teardown runs
    // offline.
    NetCloseShell(1);
    chooser->SetSpawnPost(nullptr);   // the record goes with the client's posts
    DeleteClientCommandPosts();
}

// A destroyed building is drawn greyed, unless its class takes such buildings off the map.
TEST_F(MapPostsTest, AKilledBuildingIsGreyedOrLeavesTheMapAsItsClassSays) {
    // The classes are declared before the buildings made from them and so outlive them. Only the
    // flag differs in what the two classes are given, which ties the different outcomes to it.
    EntityBuildingClass staying(HashName("tst_bunker")), leaving(HashName("tst_leaving_bunker"));
    leaving.flag = true;
    EntityDesc desc;
    desc.placement.Row(3) = Vector3(-20, 0, 0);
    auto greyed = std::make_unique<EntityBuilding>(&staying, desc);
    desc.placement.Row(3) = Vector3(20, 0, 0);
    auto gone = std::make_unique<EntityBuilding>(&leaving, desc);
    EntityBuilding* a = greyed.get();
    EntityBuilding* b = gone.get();
    for (EntityBuilding* x : {a, b}) x->SetTeam(2);
    EntitySoldier* viewer = Spawn(Vector3(0, 0, 0));
    viewer->SetTeam(1);
    HUD::ElementMap map("m", nullptr, nullptr);
    map.SetupLevelMap();
    map.SetMode(HUD::ElementMap::kLarge);
    // Finds the map target slot that holds the object, or -1 if it never registered.
    auto slotOf = [](GameObject* o) {
        for (int i = 0; i < kMapTargets; ++i)
            if (GetMapTarget(i).object.StoredObject() == o) return i;
        return -1;
    };
    const int sa = slotOf(a), sb = slotOf(b);
    ASSERT_GE(sa, 0) << "a building registers as a map target";
    ASSERT_GE(sb, 0);
    map.UpdateTargets(viewer);
    ASSERT_TRUE(map.GetTargetIcon(sa).IsVisible());
    ASSERT_TRUE(map.GetTargetIcon(sb).IsVisible()) << "a standing building shows whatever its class says";
    // The alpha byte is masked out, so that a mere change of opacity does not pass as greying.
    const uint32_t standing = map.GetTargetIcon(sa).GetColor() & 0x00FFFFFFu;
    // Kill makes the buildings inactive but does not free them; the test still owns both. Slots sa
    // and sb are therefore still theirs in the second UpdateTargets.
    a->Kill(nullptr, true);
    b->Kill(nullptr, true);
    ASSERT_FALSE(a->IsActive());
    ASSERT_FALSE(b->IsActive());
    map.UpdateTargets(viewer);
    ASSERT_TRUE(map.GetTargetIcon(sa).IsVisible());
    EXPECT_NE(map.GetTargetIcon(sa).GetColor() & 0x00FFFFFFu, standing) << "greyed";
    EXPECT_FALSE(map.GetTargetIcon(sb).IsVisible()) << "its class takes it off the map";
}

}  // namespace
