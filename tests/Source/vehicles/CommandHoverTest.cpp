// Command hovers at 1/30 s over flat ground: the post runs from Initialize,
// a soldier beside the neutral hover captures it and its capture sphere goes
// where the hover goes, death stops the post once (deletion after it does
// nothing more), a replacement within 1 unit of a destroyed hover takes its
// post and slot over, an empty command hover keeps its team, and a hover
// that finds the post table full lives without a post.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "HoverWorld.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Team.h"
#include "Source/posts/CommandPost.h"
#include "Source/vehicles/CommandHover.h"
#include "Source/vehicles/CommandHoverClass.h"
#include "Source/world/RedRegion.h"
#include "base/StringPool.h"
#include "support/CapturedLog.h"

namespace {

using namespace hover_test;

class CommandHoverTest : public HoverWorld {
protected:
    void SetUp() override {
        HoverWorld::SetUp();
        SetNetGameActive(false);
        CreateTeams();
        StringPool::Reset();
        InitCommandPostTables();
        for (const char* name : {"CommandHover"})
            if (MemoryPool* p = MemoryPool::Find(name); p != nullptr && p->GetInUse() == 0) p->ResetBlocks();
        commandRoot = std::make_unique<CommandHoverClass>(HashName("commandhover"));
        commandClass.reset(static_cast<CommandHoverClass*>(commandRoot->CreateDerivedClass(HashName("tst_cp_hover"))));
        commandClass->SetProperty(GameObjectClass::kPropMaxHealth, "500");
        commandClass->SetProperty(CommandPostClass::kPropCaptureTime, "2");
    }
    void TearDown() override {
        for (KtlHandleRef<GameObject>& ref : hovers) {
            auto* h = static_cast<EntityHover*>(ref.Get());
            if (h == nullptr) continue;
            if (Controllable* d = h->GetDriver()) d->LeaveVehicle(false, false);
            delete h;
        }
        hovers.clear();
        DeleteCommandPosts();
        DestroyTeams();
        HoverWorld::TearDown();
        commandClass.reset();
        commandRoot.reset();
        StringPool::Free();
    }
    // A command hover at `at` with the instance lines of its placement (team, capture radius), initialised.
    CommandHover* MakeCommandHover(const Vector3& at, int32_t team = 0, const char* radius = "4") {
        EntityDesc desc;
        desc.placement = Matrix4::Identity();
        desc.placement.Row(3) = at;
        auto* h = static_cast<CommandHover*>(commandClass->CreateObject(desc));
        if (h == nullptr) return nullptr;
        h->SetInstanceProperty(GameObject::kInstTeam, std::to_string(team).c_str());
        if (radius != nullptr) h->SetInstanceProperty(CommandPost::kInstRadius, radius);
        h->Initialize();
        hovers.emplace_back(h);
        return h;
    }

    std::unique_ptr<CommandHoverClass> commandRoot, commandClass;
};

TEST_F(CommandHoverTest, ASoldierBesideTheNeutralHoverCapturesItAndTheCaptureSphereGoesWithIt) {
    CommandHover* h = MakeCommandHover(Vector3(0, 1, 0));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->GetObjectKind(), 12);
    EXPECT_TRUE(h->IsKindOf(EntityHover::kTypeId));
    CommandPost* post = h->GetPost();
    ASSERT_NE(post, nullptr);
    EXPECT_TRUE(post->IsRunning()) << "started by Initialize";
    EXPECT_EQ(GetLiveCommandPostCount(), 1);
    EXPECT_EQ(post->GetHost(), h);
    EntitySoldier* s = Rider(Vector3(2, 0, 0), false, 4);
    s->SetDisguiseTeam(1);
    for (int i = 0; i < 90 && h->GetTeam() == 0; ++i) HoverFrame(h);
    EXPECT_EQ(h->GetTeam(), 1) << "captured by the soldier of team 1";
    // Driven 30 m away, the capture sphere is round it there: a soldier of team 2 beside it counts, the one of
    // team 1 left behind does not, nor does the empty hover itself.
    Matrix4 m = h->GetMatrix();
    m.Row(3) = Vector3(0, 1, 30);
    h->SetMatrix(m);
    EntitySoldier* enemy = Rider(Vector3(2, 0, 30), false, 5);
    enemy->SetTeam(2);
    enemy->SetDisguiseTeam(2);
    HoverFrame(h);
    EXPECT_EQ(post->GetPresentTeam(), 2);
    EXPECT_NEAR(post->GetCaptureRegion()->GetCentre().z, h->GetPosition().z, 1e-3f);
}

TEST_F(CommandHoverTest, DeathStopsThePostOnceAndADeletionAfterItNoMore) {
    CommandHover* h = MakeCommandHover(Vector3(0, 1, 0), 1);
    CommandPost* post = h->GetPost();
    ASSERT_NE(post, nullptr);
    MakeCommandHover(Vector3(40, 1, 0), 1);
    ASSERT_EQ(GetLiveCommandPostCount(), 2);
    h->Kill(nullptr, false);
    EXPECT_FALSE(post->IsRunning());
    EXPECT_EQ(GetLiveCommandPostCount(), 1);
    for (int i = 0; i < 5; ++i) HoverFrame(nullptr);
    // The frame ended the dead hover (or the fixture deletes it): the count stays.
    for (KtlHandleRef<GameObject>& ref : hovers)
        if (ref.Get() == h) delete h;
    EXPECT_EQ(GetLiveCommandPostCount(), 1);
    EXPECT_EQ(post->GetHost(), nullptr) << "the post outlives its host";
}

TEST_F(CommandHoverTest, AReplacementWithinOneUnitOfADestroyedHoverTakesItsPostOver) {
    CommandHover* first = MakeCommandHover(Vector3(10, 1, 0), 1);
    CommandPost* post = first->GetPost();
    ASSERT_NE(post, nullptr);
    const int32_t slot = post->GetSlot();
    const Vector3 stood = first->GetPosition();
    first->Kill(nullptr, false);
    delete first;
    struct Case {
        float dx;
        bool same;
    } cases[] = {{1.0f, false}, {0.9f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        EntityDesc desc;
        desc.placement = Matrix4::Identity();
        desc.placement.Row(3) = Vector3(stood.x + c.dx, stood.y - commandClass->hoverHeight, stood.z);
        auto* next = static_cast<CommandHover*>(commandClass->CreateObject(desc));
        ASSERT_NE(next, nullptr);
        ASSERT_NE(next->GetPost(), nullptr);
        EXPECT_EQ(next->GetPost() == post, c.same);
        EXPECT_EQ(next->GetPost()->GetSlot() == slot, c.same);
        next->Initialize();
        EXPECT_TRUE(next->GetPost()->IsRunning());
        hovers.emplace_back(next);
    }
}

TEST_F(CommandHoverTest, AnEmptyCommandHoverKeepsItsTeamAndAPlainHoverTurnsNeutral) {
    struct Case {
        const char* what;
        bool command;
        int32_t teamAfter, character;
    } cases[] = {{"command hover", true, 1, 4}, {"hover", false, 0, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EntityHover* h = c.command ? MakeCommandHover(Vector3(0, 1, 0), 0, nullptr) : MakeHover(Vector3(0, 1, 0));
        ASSERT_NE(h, nullptr);
        EntitySoldier* s = Rider(Vector3(3, 0, 0), false, c.character);
        ASSERT_TRUE(s->BoardVehicle(h));
        EXPECT_EQ(h->GetTeam(), 1);
        ASSERT_TRUE(s->LeaveVehicle(true, true));
        HoverFrame(nullptr);
        EXPECT_EQ(h->GetTeam(), c.teamAfter);
        delete h;
        hovers.clear();
    }
}

TEST_F(CommandHoverTest, AHoverThatFindsThePostTableFullLivesWithoutAPost) {
    for (int i = 0; i < CommandPost::kMaxPosts; ++i) ASSERT_NE(MakeCommandHover(Vector3(12.0f * i, 1, 0), 1)->GetPost(), nullptr);
    CapturedLog log;
    CommandHover* extra = MakeCommandHover(Vector3(0, 1, 40), 1);
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->GetPost(), nullptr);
    char named[16];
    std::snprintf(named, sizeof named, "%08x", HashName("tst_cp_hover"));
    EXPECT_TRUE(log.Contains(named)) << log.All();
    extra->SetTeam(2);
    for (int i = 0; i < 10; ++i) HoverFrame(extra, 1.0f);
    extra->Kill(nullptr, false);
    for (int i = 0; i < 3; ++i) HoverFrame(nullptr);
    EXPECT_EQ(GetLiveCommandPostCount(), CommandPost::kMaxPosts);
}

}  // namespace
