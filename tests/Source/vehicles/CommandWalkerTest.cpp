// Command walkers read from a level's "commandwalker" class on flat ground:
// the post runs from Initialize and takes the placement's instance lines,
// death stops it once and lets it go, a replacement within 1 unit of a
// destroyed walker takes its post over, and the class keeps its riders in
// (no seize) and its team when empty.
#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <string>

#include "Source/net/NetRoles.h"
#include "Source/objects/Team.h"
#include "Source/posts/CommandPost.h"
#include "Source/vehicles/CommandWalker.h"
#include "Source/vehicles/CommandWalkerClass.h"
#include "Source/world/RedRegion.h"
#include "base/StringPool.h"
#include "tests/Source/vehicles/WalkerWorld.h"

namespace {

// Builds a walker class by reading its properties, places walkers made from it and follows the
// command post they carry through start, death and takeover. The fixture sets up teams and post
// tables first; Class() then reads the class, and MakeCommandWalker creates, configures and
// initialises a walker and keeps a handle to it. TearDown deletes whatever those handles still
// find before it clears the posts and teams. Results are read from the post itself and from the
// global count of live posts, so the tables must start fresh for each test.
class CommandWalkerTest : public walker_test::WalkerWorld {
protected:
    void SetUp() override {
        WalkerWorld::SetUp();
        SetNetGameActive(false);
        CreateTeams();
        StringPool::Reset();
        InitCommandPostTables();
        // The pool is reset only when it exists and none of its blocks is in use, so a walker that
        // is still alive keeps its storage.
        if (MemoryPool* p = MemoryPool::Find("CommandWalker"); p != nullptr && p->GetInUse() == 0) p->ResetBlocks();
        commandRoot_ = std::make_unique<CommandWalkerClass>(HashName("commandwalker"));
    }
    void TearDown() override {
        // A handle whose walker is already gone yields null and is passed over, so nothing is
        // deleted twice.
        for (KtlHandleRef<GameObject>& ref : walkers)
            if (GameObject* o = ref.Get()) delete static_cast<EntityWalker*>(o);
        walkers.clear();
        DeleteCommandPosts();
        DestroyTeams();
        WalkerWorld::TearDown();
        commandRoot_.reset();
        StringPool::Free();
    }
    // A failed read is recorded but does not stop the test, so callers check the returned pointer
    // before they use it. The capture time travels with the leg pair's lines: one read serves both
    // the post and the walker part.
    CommandWalkerClass* Class() {
        LoadBank({});
        EXPECT_TRUE(ReadClass("entc", "commandwalker", "tst_cp_walker",
                              OneLegPair({{CommandPostClass::kPropCaptureTime, "2"}})));
        return static_cast<CommandWalkerClass*>(FindEntityClass(HashName("tst_cp_walker")));
    }
    // A command walker at `at` with the placement's team and capture radius, initialised.
    CommandWalker* MakeCommandWalker(CommandWalkerClass* cls, const Vector3& at, int32_t team = 1) {
        EntityDesc desc;
        desc.placement = Matrix4::Identity();
        desc.placement.Row(3) = at;
        auto* w = static_cast<CommandWalker*>(cls->CreateObject(desc));
        if (w == nullptr) return nullptr;
        // Team and radius go in before Initialize, because that call starts the post.
        w->SetInstanceProperty(GameObject::kInstTeam, std::to_string(team).c_str());
        w->SetInstanceProperty(CommandPost::kInstRadius, "4");
        w->Initialize();
        walkers.emplace_back(w);
        return w;
    }

private:
    std::unique_ptr<CommandWalkerClass> commandRoot_;
};

TEST_F(CommandWalkerTest, TheWalkersPostRunsFromInitializeAndDeathStopsItOnce) {
    CommandWalkerClass* cls = Class();
    ASSERT_NE(cls, nullptr);
    ASSERT_TRUE(cls->IsKindOf(EntityWalkerClass::kTypeId));
    EXPECT_EQ(cls->seizeThreshold, FLT_MAX) << "a seize never forces its riders out";
    EXPECT_FLOAT_EQ(cls->throttleConstant, 10.0f);
    EXPECT_EQ(cls->classFlags & GameObjectClass::kClassFlagNeutralWhenEmpty, 0) << "it keeps its post's team";
    EXPECT_EQ(cls->legPairCount, 1) << "the walker's own lines reach the walker part";
    CommandWalker* w = MakeCommandWalker(cls, Vector3(0, 2, 0));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetObjectKind(), 13);
    EXPECT_TRUE(w->IsKindOf(EntityWalker::kTypeId));
    EXPECT_EQ(w->GetLegPairCount(), 1);
    EXPECT_EQ(w->GetTeam(), 1);
    CommandPost* post = w->GetPost();
    ASSERT_NE(post, nullptr);
    EXPECT_TRUE(post->IsRunning()) << "started by Initialize";
    EXPECT_EQ(post->GetHost(), w);
    ASSERT_NE(post->GetCaptureRegion(), nullptr) << "the instance's radius reached the post";
    // A second running post makes the count tell: one stop takes it from 2 to 1, while a repeated
    // stop for the same walker would show as 0.
    MakeCommandWalker(cls, Vector3(40, 2, 0));
    ASSERT_EQ(GetLiveCommandPostCount(), 2);
    // The post pointer was taken while the walker lived, because Kill clears the walker's own link
    // to it.
    w->Kill(nullptr, false);
    EXPECT_FALSE(post->IsRunning());
    EXPECT_EQ(w->GetPost(), nullptr) << "the dead walker lets its post go";
    EXPECT_EQ(GetLiveCommandPostCount(), 1);
    delete w;
    walkers.erase(walkers.begin());
    EXPECT_EQ(GetLiveCommandPostCount(), 1);
    EXPECT_EQ(post->GetHost(), nullptr) << "the post outlives its host";
}

TEST_F(CommandWalkerTest, AReplacementWithinOneUnitOfADestroyedWalkerTakesItsPostOver) {
    CommandWalkerClass* cls = Class();
    ASSERT_NE(cls, nullptr);
    CommandWalker* first = MakeCommandWalker(cls, Vector3(10, 2, 0));
    ASSERT_NE(first, nullptr);
    CommandPost* post = first->GetPost();
    ASSERT_NE(post, nullptr);
    // Slot and position are copied now, since the walker is deleted before they are compared.
    const int32_t slot = post->GetSlot();
    const Vector3 stood = first->GetPosition();
    first->Kill(nullptr, false);
    delete first;
    walkers.clear();
    // The limit is strict: exactly 1 unit away does not count as the same place. The far case runs
    // first, while the old post is still free; after the 0.9 case the post would be taken, and a
    // different post at 1.0 would prove nothing about distance.
    struct Case {
        float dx;
        bool same;
    } const cases[] = {{1.0f, false}, {0.9f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        CommandWalker* next = MakeCommandWalker(cls, stood + Vector3(c.dx, 0, 0));
        ASSERT_NE(next, nullptr);
        ASSERT_NE(next->GetPost(), nullptr);
        EXPECT_EQ(next->GetPost() == post, c.same);
        EXPECT_EQ(next->GetPost()->GetSlot() == slot, c.same);
        EXPECT_TRUE(next->GetPost()->IsRunning());
    }
}

}  // namespace
