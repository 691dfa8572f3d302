// The host's ranking of the objects around a client's viewpoint: scores by
// surface distance, kind, idleness and facing; dependents right behind the
// object they follow; the 63-object view list with the objects always kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "Source/collision/CollisionObject.h"
#include "Source/core/MissionSession.h"
#include "Source/hud/MapDisplayServices.h"
#include "Source/hud/MapModel.h"
#include "Source/net/NetRankSet.h"
#include "Source/net/NetRelevanceList.h"
#include "Source/objects/Character.h"
#include "Source/objects/GameObject.h"
#include "Source/posts/CommandPost.h"
#include "Source/posts/CommandPostClass.h"
#include "Source/posts/FlagItem.h"
#include "base/NameHash.h"
#include "tests/Source/objects/TestBodyControllable.h"

namespace {

// An object of a given kind whose bound sphere sits at `at` with radius
// `radius`; its dependents are ranked right behind it.
class TestThing : public GameObject {
public:
    TestThing(int32_t kind, const Vector3& at, float radius) : GameObject(HashName("tst_thing")), kind_(kind) {
        SetPosition(at);
        RedSceneObject::SetCenter(at);
        RedSceneObject::SetRadius(radius);
    }
    int32_t GetObjectKind() const override { return kind_; }
    void AddNetDependents(NetDependentFn add, int32_t position, void* user) override {
        for (GameObject* d : dependents_) add(d, position + 1, user);
    }
    std::vector<GameObject*> dependents_;

private:
    int32_t kind_;
};

class NetRelevanceListTest : public ::testing::Test {
protected:
    void SetUp() override { SetMissionTimeForTests(100.0f); }
    void TearDown() override { SetMissionTimeForTests(0.0f); }
    TestThing* Make(int32_t kind, const Vector3& at, float radius = 0.0f, bool idle = false) {
        things_.push_back(std::make_unique<TestThing>(kind, at, radius));
        // Idle: untouched for a second or more; else just made.
        things_.back()->SetCreationTime(idle ? 0.0f : 100.0f);
        return things_.back().get();
    }
    NetRelevanceList Ranked(std::initializer_list<GameObject*> objects) {
        NetRelevanceList list;
        list.Begin(Vector3(0, 0, 0), Vector3(0, 5, 2));   // looking along +z (flattened)
        for (GameObject* o : objects) list.Rank(o);
        return list;
    }
    std::vector<std::unique_ptr<TestThing>> things_;
};

// The scores of single objects: kinds, the 35-unit edge of small objects,
// the surface distance, an idle vehicle's facing penalties.
TEST_F(NetRelevanceListTest, ObjectsScoreByDistanceKindAndFacing) {
    NetRelevanceList list;
    list.Begin(Vector3(0, 0, 0), Vector3(0, 0, 1));
    const struct {
        const char* name;
        int32_t kind;
        Vector3 at;
        float radius;
        bool idle;
        bool listed;
        float score;
    } cases[] = {
        {"at the viewer", 1, Vector3(0, 0, 0), 1.0f, false, true, 0.0f},
        {"soldier near", 1, Vector3(0, 0, 50), 0.0f, false, true, 50.0f},
        {"soldier beyond 200", 1, Vector3(0, 0, 300), 0.0f, false, true, 600.0f},
        {"busy flyer", 2, Vector3(0, 0, 100), 0.0f, false, true, 7.0f},
        {"busy hover", 7, Vector3(0, 0, 100), 0.0f, false, true, 60.0f},
        {"idle command hover ahead", 12, Vector3(0, 0, 10), 0.0f, true, true, 15.0f},
        {"idle command hover behind", 12, Vector3(0, 0, -10), 0.0f, true, true, 45.0f},
        {"idle command hover aside", 12, Vector3(10, 0, 1), 0.0f, true, true, 1.5f * (10.05f + 2.0f * 0.995f)},
        {"mine at 35", 8, Vector3(0, 0, 36), 1.0f, false, true, 35.0f},
        {"mine past 35", 8, Vector3(0, 0, 36.01f), 1.0f, false, false, 0.0f},
        {"idle item past 50", 10, Vector3(0, 0, 51), 0.0f, true, false, 0.0f},
        {"busy item beyond 200", 10, Vector3(0, 0, 250), 0.0f, false, true, 500.0f},
        {"building", 17, Vector3(0, 0, 80), 0.0f, false, true, 80.0f},
        {"kind 20", 20, Vector3(0, 0, 80), 0.0f, false, true, 8.0f},
        {"kind 16", 16, Vector3(0, 0, 5), 0.0f, false, false, 0.0f},
        {"kind 0", 0, Vector3(0, 0, 5), 0.0f, false, false, 0.0f},
    };
    for (const auto& c : cases) {
        TestThing* o = Make(c.kind, c.at, c.radius, c.idle);
        float score = -1.0f;
        EXPECT_EQ(list.Score(o, &score), c.listed) << c.name;
        if (c.listed) EXPECT_NEAR(score, c.score, 0.02f) << c.name;
    }
}

// Ranking keeps the list sorted: a busy flyer 100 units out outranks an idle
// command hover 10 units out; a full list drops its worst.
TEST_F(NetRelevanceListTest, TheRankedListIsSortedAndHoldsSixtyFour) {
    TestThing* flyer = Make(2, Vector3(0, 0, 100));
    TestThing* hover = Make(12, Vector3(0, 0, 10), 0.0f, true);
    TestThing* here = Make(1, Vector3(0, 0, 0));
    NetRelevanceList list = Ranked({hover, flyer, here});
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Get(0), here);
    EXPECT_EQ(list.Get(1), flyer);
    EXPECT_EQ(list.Get(2), hover);

    NetRelevanceList full;
    full.Begin(Vector3(0, 0, 0), Vector3(0, 0, 1));
    for (int i = 0; i < 70; ++i) full.Rank(Make(1, Vector3(0, 0, static_cast<float>(70 - i) * 2.0f)));
    EXPECT_EQ(full.Count(), NetRelevanceList::kCapacity);
    for (int i = 1; i < full.Count(); ++i) EXPECT_LE(full.GetScore(i - 1), full.GetScore(i));
    EXPECT_FLOAT_EQ(full.GetScore(0), 2.0f);
    EXPECT_FLOAT_EQ(full.GetScore(63), 128.0f);
}

// Ranking all at once gives the list that ranking one by one builds: the
// best 64 in order, equal scores in arrival order (ties at the cut too),
// unranked kinds and far small objects left out, scores kept.
TEST_F(NetRelevanceListTest, RankingAllAtOnceIsRankingOneByOne) {
    std::vector<NetRankFacts> facts;
    const int32_t kinds[] = {1, 17, 20, 8, 16, 7, 10};
    for (int i = 0; i < 150; ++i) {
        // Rings around the viewer, on its four axes: many exactly equal scores.
        const float ring = static_cast<float>(1 + i % 11) * 15.0f;
        const Vector3 axes[] = {Vector3(1, 0, 0), Vector3(0, 0, 1), Vector3(-1, 0, 0), Vector3(0, 0, -1)};
        TestThing* o = Make(kinds[i % 7], axes[i % 4] * ring);
        NetRankFacts f;
        if (GatherNetRankFacts(o, &f)) facts.push_back(f);
    }
    for (const size_t n : {size_t{10}, facts.size()}) {
        NetRelevanceList one, all;
        one.Begin(Vector3(0, 0, 0), Vector3(0, 0, 1));
        all.Begin(Vector3(0, 0, 0), Vector3(0, 0, 1));
        std::vector<const NetRankFacts*> pointers;
        std::vector<float> lengths;
        for (size_t i = 0; i < n; ++i) {
            one.Rank(facts[i]);
            pointers.push_back(&facts[i]);
            lengths.push_back(D3DXVec3LengthSq(&facts[i].center));
        }
        all.RankAll(pointers.data(), lengths.data(), static_cast<int>(n));
        ASSERT_EQ(all.Count(), one.Count()) << n;
        for (int i = 0; i < one.Count(); ++i) {
            EXPECT_EQ(all.Get(i), one.Get(i)) << n << " objects, rank " << i;
            EXPECT_EQ(all.GetScore(i), one.GetScore(i)) << n << " objects, rank " << i;
        }
        if (n > 64) {
            EXPECT_EQ(all.Count(), NetRelevanceList::kCapacity);
        }
    }
}

// Taking the best of many scores at once gives a stable sort of the listed
// ones by score, cut at 64: fewer than 64, exactly 64 and one more, equal
// scores everywhere and across the cut, zeros among others, scores from the
// smallest to the largest finite one, unlisted ones between, the most choices.
TEST_F(NetRelevanceListTest, TakingTheBestIsTheListedInAStableSortByScore) {
    constexpr uint32_t kOut = NetRelevanceList::kUnlisted;
    const auto bitsOf = [](float f) { return std::bit_cast<uint32_t>(f); };
    const struct {
        const char* name;
        int n;
        std::function<uint32_t(int)> bits;
    } cases[] = {
        {"none listed", 100, [&](int) { return kOut; }},
        {"one listed", 100, [&](int i) { return i == 57 ? bitsOf(3.0f) : kOut; }},
        {"fewer than 64", 40, [&](int i) { return bitsOf(static_cast<float>(40 - i)); }},
        {"exactly 64", 64, [&](int i) { return bitsOf(static_cast<float>((i * 37) % 64)); }},
        {"one more than 64", 65, [&](int i) { return bitsOf(static_cast<float>((i * 37) % 65)); }},
        {"all equal", 200, [&](int) { return bitsOf(5.0f); }},
        {"ties across the cut", 200, [&](int i) { return bitsOf(static_cast<float>(9 - i % 10)); }},
        {"zeros among others", 200, [&](int i) { return i % 3 == 0 ? 0u : bitsOf(static_cast<float>(200 - i) * 0.1f); }},
        {"tiny to the largest", 200, [&](int i) { return (static_cast<uint32_t>(i) * 2654435761u) % 0x7F800000u; }},
        {"one far away, the rest close", 200,
         [&](int i) { return i == 3 ? bitsOf(std::numeric_limits<float>::max()) : bitsOf(1.0f) + (199u - i) * 3u; }},
        {"unlisted between", 300,
         [&](int i) { return i % 3 == 1 ? kOut : bitsOf(static_cast<float>((i * 7919) % 300) * 2.5f); }},
        {"the most choices", NetRelevanceList::kMostChoices,
         [&](int i) { return bitsOf(static_cast<float>((i * 7919) % 1000) * 0.25f); }},
    };
    std::vector<GameObject*> objects;
    for (int i = 0; i < NetRelevanceList::kMostChoices; ++i) objects.push_back(Make(1, Vector3(0, 0, 0)));
    for (const auto& c : cases) {
        std::vector<uint32_t> bits;
        std::vector<std::pair<uint32_t, int>> reference;
        for (int i = 0; i < c.n; ++i) {
            bits.push_back(c.bits(i));
            if (bits.back() != kOut) reference.emplace_back(bits.back(), i);
        }
        std::stable_sort(reference.begin(), reference.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        reference.resize(std::min<size_t>(reference.size(), NetRelevanceList::kCapacity));
        NetRelevanceList list;
        list.Begin(Vector3(0, 0, 0), Vector3(0, 0, 1));
        list.TakeBest(bits.data(), c.n, objects.data());
        ASSERT_EQ(list.Count(), static_cast<int>(reference.size())) << c.name;
        for (int j = 0; j < list.Count(); ++j) {
            EXPECT_EQ(list.Get(j), objects[reference[j].second]) << c.name << ", rank " << j;
            EXPECT_EQ(std::bit_cast<uint32_t>(list.GetScore(j)), reference[j].first) << c.name << ", rank " << j;
        }
    }
}

// A frame's gathered set ranks for each viewer the list that ranking its
// candidates one by one builds (the grid sphere in range, the first `limit`
// candidates, unranked ones counted): every kind's score, the 35 and 50-unit
// edges, the 200-unit doubling, idle vehicles' facing, large and far objects,
// ties; behind an entry already listed too.
TEST_F(NetRelevanceListTest, AGatheredSetRanksAsCandidatesOneByOne) {
    const struct {
        int32_t kind;
        bool idle;
    } kinds[] = {{1, false}, {21, false}, {2, false}, {3, false}, {12, true}, {2, true}, {8, false}, {9, false},
                 {10, true}, {10, false}, {15, false}, {17, false}, {20, false}, {16, false}, {0, false}};
    const float distances[] = {0.0f, 0.5f, 20.0f, 34.5f, 36.0f, 49.0f, 52.0f, 150.0f, 199.5f, 201.0f, 260.0f, 1500.0f, 1999.0f, 2150.0f, 2900.0f};
    const float radii[] = {0.0f, 1.0f, 6.0f, 700.0f, 1200.0f};
    std::vector<TestThing*> objects;
    for (int i = 0; i < 300; ++i) {
        const auto& k = kinds[i % std::size(kinds)];
        const float angle = static_cast<float>(i % 8) * 0.785398f;
        const float distance = distances[(i / 3) % std::size(distances)];
        const float radius = radii[(i / 7) % std::size(radii)];
        TestThing* o = Make(k.kind, Vector3(std::sin(angle), 0.0f, std::cos(angle)) * distance, radius, k.idle);
        static_cast<CollisionObject&>(*o).SetCenter(o->GetMatrix().Row(3));
        static_cast<CollisionObject&>(*o).SetBoundRadius(radius);
        objects.push_back(o);
    }
    NetRankSet set;
    set.Clear();
    for (TestThing* o : objects) set.Add(o);
    const struct {
        const char* name;
        Vector3 at;
        Vector3 facing;
        int limit;
        bool prefilled;
    } viewers[] = {
        {"centre", Vector3(0, 0, 0), Vector3(0, 0, 1), kNetCandidateLimit, false},
        {"off centre", Vector3(120, 3, -40), Vector3(-1, 0, 0.2f), kNetCandidateLimit, false},
        {"at the range's edge", Vector3(1990, 0, 0), Vector3(1, 0, 0), kNetCandidateLimit, false},
        {"few candidates", Vector3(10, 0, 10), Vector3(0, 0, -1), 40, false},
        {"behind a listed entry", Vector3(0, 0, 0), Vector3(0, 0, 1), kNetCandidateLimit, true},
    };
    for (const auto& v : viewers) {
        NetRelevanceList one, all;
        one.Begin(v.at, v.facing);
        all.Begin(v.at, v.facing);
        if (v.prefilled) {
            TestThing* first = Make(1, Vector3(0, 0, 30));
            one.Rank(first);
            all.Rank(first);
        }
        int candidates = 0;
        for (TestThing* o : objects) {
            const float r = o->GetBoundRadius();
            if (!(r < kNetLargeRadius) || !NetRankSet::InRange(o->GetBoundCenter(), r, v.at)) continue;
            if (candidates++ == v.limit) break;
            one.Rank(o);
        }
        set.RankAround(all, v.limit);
        ASSERT_GT(one.Count(), 8) << v.name;
        ASSERT_EQ(all.Count(), one.Count()) << v.name;
        for (int i = 0; i < one.Count(); ++i) {
            EXPECT_EQ(all.Get(i), one.Get(i)) << v.name << ", rank " << i;
            EXPECT_EQ(all.GetScore(i), one.GetScore(i)) << v.name << ", rank " << i;
        }
    }
}

// A dependent ranked further back moves up right behind the object it
// follows and leaves its old place; one ranked before it stays where it is.
TEST_F(NetRelevanceListTest, DependentsSitRightBehindWhatTheyFollow) {
    TestThing* walker = Make(3, Vector3(0, 0, 20));   // busy: 12
    TestThing* turret = Make(5, Vector3(0, 0, 90));   // 90
    TestThing* gunner = Make(1, Vector3(0, 0, 5));    // 5: before the walker
    TestThing* other = Make(1, Vector3(0, 0, 40));    // 40
    walker->dependents_ = {turret, gunner};
    NetRelevanceList ranked = Ranked({walker, turret, gunner, other});
    GameObject* view[kNetRelevanceViewLimit] = {};
    const int n = BuildClientRelevanceList(view, ranked, nullptr);
    ASSERT_EQ(n, 4);
    EXPECT_EQ(view[0], gunner);
    EXPECT_EQ(view[1], walker);
    EXPECT_EQ(view[2], turret);
    EXPECT_EQ(view[3], other);

    // A partner's list interleaves by rank, each object once.
    TestThing* far = Make(1, Vector3(0, 0, 150));
    NetRelevanceList partner = Ranked({far, other});
    const int m = BuildClientRelevanceList(view, Ranked({other, far}), &partner);
    ASSERT_EQ(m, 2);
    EXPECT_EQ(view[0], other);
    EXPECT_EQ(view[1], far);
}

// A post's host that is a commandable vehicle is always in the view list,
// with its dependents right behind it; a building hosting an idle post is not.
TEST_F(NetRelevanceListTest, APostsVehicleHostAndItsDependentsAreAlwaysKept) {
    InitCommandPostTables();
    CommandPostClass cls;
    TestThing* hover = Make(12, Vector3(900, 0, 0));
    TestThing* gunner = Make(1, Vector3(901, 0, 0));
    hover->dependents_ = {gunner};
    TestThing* building = Make(17, Vector3(0, 0, 950));
    ASSERT_NE(CreateCommandPost(hover, &cls), nullptr);
    ASSERT_NE(CreateCommandPost(building, &cls), nullptr);
    TestThing* near = Make(1, Vector3(0, 0, 10));
    NetRelevanceList ranked = Ranked({near});
    GameObject* view[kNetRelevanceViewLimit] = {};
    const int n = BuildClientRelevanceList(view, ranked, nullptr);
    DeleteCommandPosts();
    ASSERT_EQ(n, 3);
    EXPECT_EQ(view[0], near);
    EXPECT_EQ(view[1], hover);
    EXPECT_EQ(view[2], gunner);
}

// A carried flag and its carrier are in every view list however far they
// are, the carrier's dependents right behind it, after the ranked objects
// (which give way); a flag lying alone is kept without a carrier.
TEST_F(NetRelevanceListTest, ACarriedFlagAndItsCarrierAreAlwaysKept) {
    FlagItemClass flagClass(HashName("tst_flag"));
    EntityDesc desc;
    desc.placement.Row(3) = Vector3(1800, 0, 0);
    std::unique_ptr<FlagItem> flag(static_cast<FlagItem*>(flagClass.CreateObject(desc)));
    ASSERT_NE(flag, nullptr);
    TestThing* body = Make(1, Vector3(1800, 0, 2));
    TestThing* pack = Make(10, Vector3(1801, 0, 2));
    body->dependents_ = {pack};
    Character::ResetAll();
    Character* carrier = Character::TakeFreeRecord();
    ASSERT_NE(carrier, nullptr);
    TestBodyControllable unit(body);
    carrier->SetUnit(&unit);

    NetRelevanceList ranked;
    ranked.Begin(Vector3(0, 0, 0), Vector3(0, 0, 1));
    for (int i = 0; i < 64; ++i) ranked.Rank(Make(1, Vector3(0, 0, static_cast<float>(i + 2))));
    GameObject* view[kNetRelevanceViewLimit] = {};
    ASSERT_EQ(BuildClientRelevanceList(view, ranked, nullptr), kNetRelevanceViewLimit);
    EXPECT_EQ(view[62], flag.get()) << "a flag alone";
    EXPECT_EQ(view[61], ranked.Get(61));

    flag->SetCarrier(carrier);
    ASSERT_EQ(BuildClientRelevanceList(view, ranked, nullptr), kNetRelevanceViewLimit);
    EXPECT_EQ(view[59], ranked.Get(59));
    EXPECT_EQ(view[60], flag.get());
    EXPECT_EQ(view[61], body);
    EXPECT_EQ(view[62], pack);

    flag->SetCarrier(nullptr);
    carrier->SetUnit(nullptr);
    flag.reset();
    FlagItem::ReleaseAll();
    Character::ResetAll();
}

// The map's marked objects are always in a client's view list, after the
// ranked objects, which give way: with 64 ranked objects and 5 marked ones
// not among the first 58 the view holds 58 ranked and the 5; a marked object
// ranked early keeps its place and is not repeated.
TEST_F(NetRelevanceListTest, MarkedObjectsAreAlwaysKeptAndRankedOnesGiveWay) {
    NetRelevanceList ranked;
    ranked.Begin(Vector3(0, 0, 0), Vector3(0, 0, 1));
    for (int i = 0; i < 64; ++i) ranked.Rank(Make(1, Vector3(0, 0, static_cast<float>(i + 2))));
    ASSERT_EQ(ranked.Count(), 64);
    GameObject* view[kNetRelevanceViewLimit] = {};
    ASSERT_EQ(BuildClientRelevanceList(view, ranked, nullptr), kNetRelevanceViewLimit);
    EXPECT_EQ(view[62], ranked.Get(62));

    MapMarker* markers = GetActiveMarkerTable();
    ASSERT_NE(markers, nullptr);
    std::vector<GameObject*> marked;
    for (int i = 0; i < 5; ++i) marked.push_back(Make(17, Vector3(500, 0, static_cast<float>(i))));
    for (int i = 0; i < 5; ++i) markers[i].object.Set(marked[i]);
    ASSERT_EQ(BuildClientRelevanceList(view, ranked, nullptr), kNetRelevanceViewLimit);
    for (int i = 0; i < 58; ++i) EXPECT_EQ(view[i], ranked.Get(i)) << i;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(view[58 + i], marked[i]) << i;

    markers[5].object.Set(ranked.Get(3));
    ASSERT_EQ(BuildClientRelevanceList(view, ranked, nullptr), kNetRelevanceViewLimit);
    EXPECT_EQ(view[3], ranked.Get(3));
    for (int i = 0; i < 57; ++i) EXPECT_EQ(view[i], ranked.Get(i)) << i;
    for (int i = 0; i < 6; ++i) markers[i].object.Clear();
}

}  // namespace
