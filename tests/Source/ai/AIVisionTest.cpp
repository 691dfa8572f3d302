// AI vision through the frame: units queue sight checks of the enemies they
// could engage within their vision ranges, the frame's pass ray-tests them
// against the collision world (a wall hides), the viewer and the seen AI unit
// learn of each other; checks per think by AI level, the adaptive budget, the
// full queue, and the "aivis" regions' factors on a crouching soldier.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "Source/ai/AIUtil.h"
#include "Source/ai/AIVision.h"
#include "Source/ai/AIVisionScore.h"
#include "Source/ai/AIVisRegion.h"
#include "Source/ai/AiLevelServices.h"
#include "Source/ai/UnitController.h"
#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionManager.h"
#include "Source/control/ControllerRegistry.h"
#include "Source/core/MissionSession.h"
#include "Source/objects/TestControllable.h"
#include "Source/weapons/AmmoCounter.h"
#include "Source/weapons/OrdnanceBulletClass.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponClasses.h"
#include "base/MemoryPool.h"
#include "support/BoxBody.h"
#include "support/CollisionTestWorld.h"
#include "support/ObjectWorldTest.h"
#include "tests/Source/soldier/SoldierWorld.h"

namespace {

constexpr uint32_t kSphere = 0xAFD98518u;
constexpr float kDt = 1.0f / 30.0f;

// Bodies of the vision world keep a bound radius of 0.5 (a soldier's), walls too.
struct Body : BoxBody {
    Body(GameObjectClass* cls, uint32_t collisionClass, const Vector3& at, const Vector3& half)
        : BoxBody(cls, collisionClass, at, half, 0.5f) {}
};

// The operators new and delete declared here hide whatever the base class declares, so a
// TestWeapon made by make_unique and freed by its unique_ptr goes through the global heap at both
// ends. The two must stay a pair: changing one alone would free memory with the wrong allocator.
class TestWeapon : public Weapon {
public:
    static void* operator new(size_t size) { return ::operator new(size); }
    static void operator delete(void* memory) { ::operator delete(memory); }
};

// A seat whose one weapon (when given) is active.
class Seat : public TestControllable {
public:
    // The three overrides must agree. Without a weapon the count is 0, the index is -1 and the
    // pointer is null; with one, the single slot 0 is also the active index, whatever argument is
    // asked for.
    int32_t GetWeaponCount() const override { return weapon != nullptr ? 1 : 0; }
    int32_t GetWeaponIndex(int32_t) const override { return weapon != nullptr ? 0 : -1; }
    Weapon* GetWeapon(int32_t i) override { return i == 0 ? weapon.get() : nullptr; }
    std::unique_ptr<TestWeapon> weapon;
};

// A unit that keeps the kinds of its messages and takes them all.
struct Unit : UnitController {
    using UnitController::UnitController;
    // Nothing is passed on to the base class, so a message leaves its mark here and nowhere else.
    // One kind and one position are pushed per call, which keeps the two vectors parallel:
    // points[i] belongs to kinds[i].
    int HandleMessage(UnitMessage& m) override {
        kinds.push_back(m.kind);
        points.push_back(m.position);
        return 1;
    }
    // The comparison binds tighter than the +=, so each match adds 1 and each mismatch 0.
    int Count(int kind) const {
        int n = 0;
        for (int k : kinds) n += k == kind;
        return n;
    }
    std::vector<int> kinds;
    std::vector<Vector3> points;
};

class Vision : public ObjectWorldTest {
protected:
    void SetUp() override {
        ObjectWorldTest::SetUp();
        ASSERT_TRUE(CreateCollisionManager(Vector3(-256, -64, -256), Vector3(256, 64, 256)));
        SetupAI();
        // Mission time starts at a known 100 s and moves only when a test moves it, as Run does,
        // so results do not hang on the wall clock.
        SetMissionTimeForTests(100.0f);
        // A rifle the combat helper can choose: bullets that hurt, a full clip.
        bullet_ = std::make_unique<OrdnanceBulletClass>(HashName("tst_vision_bullet"));
        bullet_->SetProperty(HashName("damage"), "60");
        rifle_ = std::make_unique<WeaponCannonClass>(HashName("tst_vision_rifle"));
        // A raw pointer: the rifle does not own its bullet class, so bullet_ has to outlive
        // rifle_. ReleaseTestObjects resets them in that order.
        rifle_->ordnanceClass = bullet_.get();
        rifle_->SetProperty(HashName("RoundsPerClip"), "30");
        rifle_->Finish();
    }
    // The order runs from user to used. Controllers go while their seats still exist, seats before
    // the bodies they point to as entity, and the rifle and bullet classes last, because the
    // seats' weapons were given the rifle class and counters built on its ammoData.
    void ReleaseTestObjects() override {
        for (auto& s : seats_) s->ClearController();
        seats_.clear();
        bodies_.clear();
        CleanupAI();
        DestroyCollisionManager();
        rifle_.reset();
        bullet_.reset();
    }
    // The body belongs to bodies_ and the caller gets a plain pointer. It stays valid when the
    // vector grows, since only the unique_ptr moves, and dies with its entry.
    Body* Wall(const Vector3& at, const Vector3& half) {
        bodies_.push_back(std::make_unique<Body>(cls.get(), COLLISION_CLASS_STATIC, at, half));
        return bodies_.back().get();
    }
    // A soldier of the team facing `facing`, with an AI controller (armed or not), or without one.
    Unit* Soldier(int32_t team, const Vector3& at, const Vector3& facing, bool armed, bool controlled = true) {
        // The half extents make a box 0.6 m wide and 1.8 m high centred on `at`, so the aim origin
        // set below, 0.6 m above the centre, lies inside the upper part of the box.
        bodies_.push_back(std::make_unique<Body>(cls.get(), COLLISION_CLASS_UNIT, at, Vector3(0.3f, 0.9f, 0.3f)));
        Body* b = bodies_.back().get();
        b->soldier = true;
        b->SetTeam(team);
        // The disguise is set to the unit's own team, so both team values agree and no soldier
        // here passes for one of the other side.
        b->SetDisguiseTeam(team);
        auto seat = std::make_unique<Seat>();
        seat->entity = b;
        seat->matrix = b->GetMatrix();
        seat->SetAim(at + Vector3(0.0f, 0.6f, 0.0f), facing);
        if (armed) {
            seat->weapon = std::make_unique<TestWeapon>();
            seat->weapon->SetClass(rifle_.get());
            seat->weapon->SetAmmoCounter(new (std::nothrow) AmmoCounter(&rifle_->ammoData, 1));
        }
        b->SetControllable(seat.get());
        Unit* ai = nullptr;
        if (controlled) {
            // The fixture keeps no owner for the controller, just the seat it is attached to. Once
            // ClearController has run on that seat, the pointer returned from here must not be
            // used again.
            ai = new (std::nothrow) Unit(seat.get());
            seat->SetController(ai, true);
        }
        seats_.push_back(std::move(seat));
        return ai;
    }
    static GameObject* Of(Unit* u) { return u->GetControlledObject(); }
    // Returns -1 for an object without a threat record, so a test can state "not listed" in the
    // same table column as a type. In the tests below 3 stands for an enemy in sight, 2 for a
    // watcher one was told of, and 1 for a lost sighting.
    static int32_t TypeOf(Unit* u, GameObject* o) {
        const UnitThreats::Record* r = u->GetThreats().Find(o);
        return r != nullptr ? r->type : -1;
    }
    // Frames of UpdateControllers over `seconds` of mission time.
    static void Run(float seconds) {
        // The clock is advanced before the update, so the controllers run at the new frame's time.
        // With kDt at 1/30 s, Run(0.5f) makes about 15 frames, which leaves room for a unit to
        // queue a check and for a pass to answer it.
        for (float t = 0.0f; t < seconds; t += kDt) {
            SetMissionTimeForTests(GetMissionTime() + kDt);
            UpdateControllers(kDt);
        }
    }
    std::unique_ptr<OrdnanceBulletClass> bullet_;
    std::unique_ptr<WeaponCannonClass> rifle_;
    std::vector<std::unique_ptr<Body>> bodies_;
    std::vector<std::unique_ptr<Seat>> seats_;
};

TEST_F(Vision, AUnitSeesAnEnemyInRangeAndTheSeenUnitLearnsOfItsWatcherButNotThroughAWall) {
    struct Case {
        const char* what;
        bool wall;
        float distance;
        int32_t viewerType, seenType;   // the threat records' types (-1: not listed)
    } cases[] = {
        {"in sight at 30 m", false, 30.0f, 3, 2},
        {"a wall between", true, 30.0f, -1, -1},
        {"beyond the 40 m range", false, 45.0f, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The statistics run on from case to case within the test, so each case compares against a
        // copy taken at its start rather than against absolute numbers.
        const AIVisionStats before = GetAIVisionStats();
        Unit* viewer = Soldier(1, Vector3(0, 0, 0), Vector3(0, 0, 1), true);
        Unit* seen = Soldier(2, Vector3(0, 0, c.distance), Vector3(0, 0, -1), false);
        // The box spans z 9.5 to 10.5, x -3 to 3 and y -2 to 4, so it cuts the line at height 0.6
        // between the two soldiers at z 0 and z 30.
        if (c.wall) Wall(Vector3(0, 1, 10), Vector3(3, 3, 0.5f));
        Run(0.5f);
        EXPECT_EQ(TypeOf(viewer, Of(seen)), c.viewerType);
        EXPECT_EQ(TypeOf(seen, Of(viewer)), c.seenType) << "the seen unit took message kind 5 about its watcher";
        const bool sighted = c.viewerType == 3;
        EXPECT_EQ(viewer->Count(5), sighted ? 1 : 0);
        EXPECT_EQ(seen->Count(5), sighted ? 1 : 0);
        if (sighted) {
            // Index 0 is the first message of whatever kind, so this also relies on the sighting
            // being the first thing the viewer is told.
            EXPECT_NEAR(viewer->points[0].z, c.distance, 0.01f) << "the message holds the aim point";
            EXPECT_EQ(GetAIVisionStats().visible, before.visible + 1);
        }
        // This separates the two ways of not seeing. Behind the wall at 30 m a check is run and
        // the ray is blocked; at 45 m the enemy is no candidate, so the counter must not move at
        // all.
        if (c.distance < 40.0f)
            EXPECT_GE(GetAIVisionStats().checks - before.checks, 1u);
        else
            EXPECT_EQ(GetAIVisionStats().checks, before.checks) << "no check beyond the range";
        // The next case puts its soldiers on the same spot, so those of this one have to go first,
        // in the same order as at teardown: controllers, seats, bodies.
        for (auto& s : seats_) s->ClearController();
        seats_.clear();
        bodies_.clear();
    }
}

TEST_F(Vision, ASightingNoLongerInViewIsLostAndAnUnarmedUnitLooksForNothing) {
    Unit* viewer = Soldier(1, Vector3(0, 0, 0), Vector3(0, 0, 1), true);
    Unit* enemy = Soldier(2, Vector3(0, 0, 20), Vector3(0, 0, -1), false);
    Unit* unarmed = Soldier(2, Vector3(30, 0, -30), Vector3(0, 0, -1), false);
    Run(0.5f);
    ASSERT_EQ(TypeOf(viewer, Of(enemy)), 3);
    // Turned away, the enemy is no candidate of the next look: the sighting becomes a lost one.
    static_cast<Seat*>(viewer->GetControllable())->SetAim(Vector3(0, 0.6f, 0), Vector3(0, 0, -1));
    // LookAround is called directly, with no frame and no pass of checks after it. The step from
    // type 3 to type 1 must therefore come from the look itself, not from a failed ray test.
    viewer->LookAround();
    EXPECT_EQ(TypeOf(viewer, Of(enemy)), 1);
    // Requests left over from the frames above would be counted as well, so the queue is emptied
    // of this unit's own before the look that is measured.
    unarmed->RemoveVisionRequests();
    unarmed->LookAround();
    EXPECT_EQ(CountVisionRequests(unarmed), 0) << "without a weapon no enemy is a candidate";
}

TEST_F(Vision, EachAILevelQueuesItsNumberOfChecksBestFirst) {
    Unit* viewer = Soldier(1, Vector3(0, 0, 0), Vector3(0, 0, 1), true);
    std::vector<Unit*> enemies;
    // Six enemies, one more than the largest number of checks in the table, so the level sets the
    // count and not a lack of candidates. The first stands at x -2.5, z 34 and the last at x 2.5,
    // z 14, about 14.2 m away: all are within 40 m, and the last one made is the nearest.
    for (int i = 0; i < 6; ++i) enemies.push_back(Soldier(2, Vector3(i - 2.5f, 0, 34.0f - 4.0f * i), Vector3(0, 0, -1), false));
    struct Case {
        int32_t level;
        bool uber;
        int32_t queued;
    } cases[] = {{0, false, 1}, {1, false, 1}, {2, false, 2}, {3, false, 4}, {4, false, 5},
                 {0, true, 0}, {3, true, 2}, {4, true, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << (c.uber ? " uber" : ""));
        SetUberMode(c.uber);
        viewer->SetAILevel(c.level);
        // Without this the requests of the previous case would still be queued and add to the
        // count.
        viewer->RemoveVisionRequests();
        viewer->LookAround();
        EXPECT_EQ(CountVisionRequests(viewer), c.queued);
    }
    SetUberMode(false);
    // The nearest (best scored) is checked first.
    viewer->GetThreats().Init();
    // The last case left three requests queued. A budget of one runs a single check, so whichever
    // enemy gets listed shows which request stood at the top of the queue.
    ProcessVisionRequests(1);
    EXPECT_EQ(TypeOf(viewer, Of(enemies.back())), 3);
    for (size_t i = 0; i + 1 < enemies.size(); ++i) EXPECT_EQ(TypeOf(viewer, Of(enemies[i])), -1);
}

TEST_F(Vision, TheBudgetFollowsTheChecksOfTheLastEightPassesAndAFullQueueKeepsTheMostUrgent) {
    Unit* viewer = Soldier(1, Vector3(0, 0, 0), Vector3(0, 0, 1), true);
    Unit* target = Soldier(2, Vector3(0, 0, 10), Vector3(0, 0, -1), false);
    // The result tells whether a check ran: an empty queue gives false, although the pass still
    // sets lastBudget.
    EXPECT_TRUE(ProcessVisionRequests(10) == false);
    EXPECT_EQ(GetAIVisionStats().lastBudget, 10) << "all 100 at set-up: the budget asked holds";
    // Eight passes of two checks each replace the whole history of 100s. The budget of 10 is more
    // than the two requests queued, so each pass empties the queue and leaves nothing over for the
    // next.
    for (int pass = 0; pass < 8; ++pass) {
        EnqueueVisionRequest(Of(target), viewer, 100);
        EnqueueVisionRequest(Of(target), viewer, 100);
        EXPECT_TRUE(ProcessVisionRequests(10));
    }
    // Ten requests are waiting and ten checks are asked for, but after passes of two checks the
    // budget is cut to 3, which leaves 7 in the queue.
    for (int i = 0; i < 10; ++i) EnqueueVisionRequest(Of(target), viewer, 100);
    const uint32_t checks = GetAIVisionStats().checks;
    ProcessVisionRequests(10);
    EXPECT_EQ(GetAIVisionStats().lastBudget, 3);
    EXPECT_EQ(GetAIVisionStats().checks - checks, 3u);
    EXPECT_EQ(GetQueuedVisionRequests(), 7);

    // A gone viewer's requests are skipped, and purged by the next rebuild.
    viewer->RemoveVisionRequests();
    EXPECT_EQ(GetQueuedVisionRequests(), 0);
    // Fills the queue to its capacity of 200 with priorities 100, 101 and 102 in turn. Each
    // request holds one item of the ray request pool, which is why both counts are followed from
    // here on.
    for (int i = 0; i < 200; ++i) EnqueueVisionRequest(Of(target), viewer, 100 + (i % 3));
    EXPECT_EQ(GetRayRequestPool().GetInUse(), 200u);
    const uint32_t dropped = GetAIVisionStats().dropped;
    // An equal priority is not enough to push a request out: the lowest leaf has 100 as well, so
    // the newcomer is the one that goes.
    EnqueueVisionRequest(Of(target), viewer, 100);
    EXPECT_EQ(GetAIVisionStats().dropped, dropped + 1) << "no leaf below it: dropped";
    // The request that gives way is not counted as dropped, and the queue and the pool both stay
    // at 200: its place is taken over, not added to.
    EnqueueVisionRequest(Of(target), viewer, 140);
    EXPECT_EQ(GetAIVisionStats().dropped, dropped + 1) << "a leaf of 100 gives way";
    EXPECT_EQ(GetQueuedVisionRequests(), 200);
    EXPECT_EQ(GetRayRequestPool().GetInUse(), 200u);
    // Seats are stored in the order of the Soldier calls, so index 0 is the viewer. All 200
    // requests are now stale, and one pass takes them all out because a stale request uses up none
    // of the budget.
    seats_[0]->ClearController();   // the viewer goes
    EXPECT_FALSE(ProcessVisionRequests(10)) << "stale requests run no check";
    EXPECT_EQ(GetQueuedVisionRequests(), 0) << "they are taken until the budget of checks ran";
    EXPECT_EQ(GetRayRequestPool().GetInUse(), 0u);
}

TEST_F(Vision, AUnitsRebuildPurgesTheRequestsOfAGoneViewerOrTargetAndKeepsTheRest) {
    Unit* a = Soldier(1, Vector3(0, 0, 0), Vector3(0, 0, 1), true);
    Unit* b = Soldier(1, Vector3(2, 0, 0), Vector3(0, 0, 1), true);
    Unit* c = Soldier(1, Vector3(4, 0, 0), Vector3(0, 0, 1), true);
    // The targets are made after the three soldiers and far comes last, so that bodies_.pop_back()
    // below destroys exactly the far one.
    GameObject* near = Wall(Vector3(0, 1, 10), Vector3(0.5f, 0.5f, 0.5f));
    GameObject* far = Wall(Vector3(0, 1, 20), Vector3(0.5f, 0.5f, 0.5f));
    EnqueueVisionRequest(near, a, 120);
    EnqueueVisionRequest(near, b, 130);
    EnqueueVisionRequest(far, c, 110);
    EnqueueVisionRequest(far, b, 125);
    EnqueueVisionRequest(near, c, 140);
    // Five requests are queued: one of a's, two of b's and two of c's. Removing c's leaves three.
    // The later calls on c are there mainly to start a rebuild, which also sweeps out requests
    // whose viewer or target has gone.
    c->RemoveVisionRequests();
    EXPECT_EQ(GetQueuedVisionRequests(), 3) << "only c's own";
    seats_[0]->ClearController();   // a goes
    c->RemoveVisionRequests();
    EXPECT_EQ(GetQueuedVisionRequests(), 2) << "a's request went with a";
    EXPECT_EQ(CountVisionRequests(b), 2);
    // Gives c a request to remove again, so the rebuild has real work while no viewer or target
    // has gone since the last one.
    EnqueueVisionRequest(near, c, 150);
    c->RemoveVisionRequests();
    EXPECT_EQ(CountVisionRequests(b), 2) << "nothing went since: b's stay";
    bodies_.pop_back();   // the far target goes
    // Of b's two requests the one on far is purged for its target, though b itself is alive, and
    // the one on near stays.
    c->RemoveVisionRequests();
    EXPECT_EQ(GetQueuedVisionRequests(), 1);
    EXPECT_EQ(GetRayRequestPool().GetInUse(), 1u);
    b->GetThreats().Init();
    EXPECT_TRUE(ProcessVisionRequests(10));
    EXPECT_EQ(TypeOf(b, near), 3) << "the one left is checked";
}

// The queue as two heaps would keep it: pushes sift up past lower priorities only; a unit's rebuild pushes
// the kept requests in their order onto an empty heap; a full queue gives its first lowest leaf to a more
// urgent request. Random enqueues and rebuilds of six viewers, the queue full most of the time.
TEST_F(Vision, TheQueueKeepsTheOrderOfPushesAndRebuildsOfTwoHeaps) {
    std::vector<Unit*> viewers;
    for (int i = 0; i < 6; ++i) viewers.push_back(Soldier(1, Vector3(2.0f * i, 0, 0), Vector3(0, 0, 1), true));
    GameObject* target = Wall(Vector3(0, 1, 10), Vector3(0.5f, 0.5f, 0.5f));
    struct Entry {
        const UnitController* viewer;
        int32_t priority;
    };
    std::vector<Entry> model(1);   // entry 0 unused
    // A binary heap with its root at index 1 and the parent of i at i / 2. Parents of lower
    // priority move down until the new entry fits: pushing 130 onto 120, 110 starts at 3, moves
    // 120 there and ends at 1. The comparison is strict, so an entry stays below a parent of equal
    // priority.
    auto push = [&model](Entry e) {
        model.push_back(e);
        size_t i = model.size() - 1;
        for (; i > 1 && model[i / 2].priority < e.priority; i /= 2) model[i] = model[i / 2];
        model[i] = e;
    };
    auto enqueue = [&model, &push](Entry e) {
        const size_t n = model.size() - 1;
        if (n < 200) return push(e);
        // In a heap of n entries the leaves start at n / 2 + 1, which is 101 for the full 200. The
        // strict comparison in the scan keeps the first of several equally low leaves, and the
        // real queue must choose the same one.
        size_t leaf = n / 2 + 1;
        for (size_t i = leaf + 1; i <= n; ++i)
            if (model[i].priority < model[leaf].priority) leaf = i;
        if (model[leaf].priority >= e.priority) return;
        // Sifting up is enough here. The replaced entry is a leaf, so there is nothing below it
        // that could be out of order.
        size_t i = leaf;
        for (; i > 1 && model[i / 2].priority < e.priority; i /= 2) model[i] = model[i / 2];
        model[i] = e;
    };
    // A fixed seed makes each run repeat the same steps, so a step number in a failure can be
    // reproduced. The product wraps at 32 bits, which is well defined for unsigned values, and the
    // shift drops the low bits, which repeat after short periods in such a generator.
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    const UnitController* queuedViewers[200];
    int32_t queuedPriorities[200];
    int32_t rebuilds = 0;
    for (int step = 0; step < 6000; ++step) {
        Unit* v = viewers[next(6)];
        // One step in 48 on average is a rebuild, so about 125 of the 6000; the check for more
        // than 80 at the end guards against a run that hardly tests them.
        if (next(48) == 0) {
            v->RemoveVisionRequests();
            // The entries are copied in array order, not sorted by priority, before the model is
            // cut back to its unused entry 0. Pushing them in another order could give an equally
            // valid heap with a different layout, and the comparison below would fail.
            std::vector<Entry> kept(model.begin() + 1, model.end());
            model.resize(1);
            for (const Entry& e : kept)
                if (e.viewer != v) push(e);
            ++rebuilds;
        } else {
            // Three enqueues in four draw from just 146 to 150, so ties are frequent and the rules
            // for equal priorities are exercised; the rest spread over 100 to 159.
            const int32_t priority = next(4) == 0 ? 100 + static_cast<int32_t>(next(60)) : 146 + static_cast<int32_t>(next(5));
            EnqueueVisionRequest(target, v, priority);
            enqueue(Entry{v, priority});
        }
        // The arrays are compared slot by slot, which is stricter than comparing the order of
        // removal: it also catches a different placing of equal priorities. Slot i of the copy is
        // entry i + 1 of the model. The assertions stop at the first difference, since later steps
        // would build on it.
        const int32_t n = CopyVisionQueue(queuedViewers, queuedPriorities, 200);
        ASSERT_EQ(static_cast<size_t>(n), model.size() - 1) << "step " << step;
        for (int32_t i = 0; i < n; ++i) {
            ASSERT_EQ(queuedViewers[i], model[static_cast<size_t>(i) + 1].viewer) << "step " << step << " entry " << i;
            ASSERT_EQ(queuedPriorities[i], model[static_cast<size_t>(i) + 1].priority) << "step " << step << " entry " << i;
        }
    }
    EXPECT_GT(rebuilds, 80);
    EXPECT_GT(GetAIVisionStats().dropped, 0u) << "the queue was full";
}

// The target stands 10 m away throughout, so the values are the limit up to which it could be
// seen, not the distance: 40 m at a multiplier of 1, 20 m at 0.5.
TEST_F(Vision, TheViewMultiplierOfTheMissionScalesTheRange) {
    Unit* viewer = Soldier(1, Vector3(0, 0, 0), Vector3(0, 0, 1), true);
    Unit* target = Soldier(2, Vector3(0, 0, 10), Vector3(0, 0, -1), false);
    EXPECT_FLOAT_EQ(GetVisionRange(Of(viewer), Of(target)), 40.0f);
    SetAIViewMultiplier(0.5f);   // the mission function
    EXPECT_FLOAT_EQ(GetVisionRange(Of(viewer), Of(target)), 20.0f);
    SetupAIVision();
    EXPECT_FLOAT_EQ(GetVisionRange(Of(viewer), Of(target)), 40.0f) << "1.0 at set-up";
}

// Factor texts of an "aivis" region's name, as read.
TEST(AIVisFactors, ValuesThatAreNotFiniteNonNegativeNumbersReadOneAndTenIsTheMost) {
    struct Case {
        const char* text;
        float value;
    } cases[] = {{"0.5", 0.5f}, {"0", 0.0f}, {"2", 2.0f}, {"10", 10.0f}, {"11", 10.0f}, {"1e30", 10.0f},
                 {"-0.5", 1.0f}, {"nan", 1.0f}, {"inf", 1.0f}, {"word", 1.0f}, {"", 1.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(ReadAIVisFactor(c.text), c.value) << '"' << c.text << '"';
}

class AIVisRegions : public soldier_test::SoldierWorld {
protected:
    void SetUp() override {
        soldier_test::SoldierWorld::SetUp();
        SetupAI();
        SetMissionTimeForTests(100.0f);
    }
    void TearDown() override {
        for (auto& s : soldiers) s->ClearController();
        // The manager goes after the controllers and before CleanupAI, so it is not left in place
        // while the AI set-up around it is taken down.
        manager_.reset();
        CleanupAI();
        soldier_test::SoldierWorld::TearDown();
    }
    std::unique_ptr<AIVisRegionManager> manager_;
};

TEST_F(AIVisRegions, ACrouchingSoldierInARegionOfCrouchFactorHalfIsSeenFromHalfTheRangeForOneSecond) {
    EntitySoldier* viewer = Spawn(Vector3(0, 0, 0));
    EntitySoldier* target = Spawn(Vector3(0, 0, 20));
    ASSERT_NE(viewer, nullptr);
    ASSERT_NE(target, nullptr);
    target->SetController(new (std::nothrow) UnitController(target), true);
    // Taken before any region exists, so the later results can be checked as ratios and the test
    // does not depend on the actual range between two such soldiers.
    const float full = GetVisionRange(viewer, target);
    manager_ = std::make_unique<AIVisRegionManager>();
    // The colour key stands for a word that is not a factor: the crouch and stand values must
    // still be read correctly with it in the name.
    const char* name = "aivis crouch=0.5 stand=2 colour=9";
    RedRegionFactory* factory = FindRegionFactory(name);
    ASSERT_EQ(factory, manager_.get());
    RegionRecord record;
    // Row 3 of the matrix holds the position, which puts the region around the target. With a
    // radius of 5 the viewer, 20 m away, stays outside.
    record.matrix.Row(3) = Vector3(0, 0, 20);
    record.size = Vector3(5, 5, 5);
    record.radius = 5.0f;
    record.typeHash = kSphere;
    auto* region = static_cast<AIVisRegion*>(factory->CreateRegion(record, name));
    ASSERT_NE(region, nullptr);
    EXPECT_FLOAT_EQ(region->GetCrouchFactor(), 0.5f);
    EXPECT_FLOAT_EQ(region->GetStandFactor(), 2.0f);
    EXPECT_EQ(GetAIVisRegionCount(), 1);

    ASSERT_TRUE(target->SetState(SoldierState::Crouch));
    // The single region step of this test, run at mission time 100. No further update follows, so
    // what the cases see is how long the effect of this one step lasts.
    UpdateControllers(kDt);   // the frame's region step
    struct Case {
        float later;
        bool crouch;
        float ratio;
    } cases[] = {{0.5f, true, 0.5f}, {0.5f, false, 2.0f}, {1.01f, true, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.later << " s later, " << (c.crouch ? "crouching" : "standing"));
        SetMissionTimeForTests(100.0f + c.later);
        if (!c.crouch) {
            ASSERT_TRUE(target->SetState(SoldierState::Stand));
        }
        EXPECT_NEAR(GetVisionRange(viewer, target) / full, c.ratio, 1e-5f);
        // Puts the soldier back into a crouch for the next case, which expects one.
        if (!c.crouch) {
            ASSERT_TRUE(target->SetState(SoldierState::Crouch));
        }
    }
    // The region is deleted here while its manager still exists, and the count must follow at
    // once; TearDown resets the manager only afterwards.
    delete region;
    EXPECT_EQ(GetAIVisRegionCount(), 0);
}

}  // namespace
