// Flyers on level paths. Ratio from Google Benchmark's times: one frame of
// 32 path followers on 8 entity paths (loops of eight nodes 60 m up, read
// from a level the level builder writes), in squadrons of 4 holding the
// slots of a four-node formation, each follower's Update once, against the
// same count of the AI's ground PathFollower::Update: 32 bots walking loops
// of eight nodes. The aim (at most 4) times only the updates; the bots are
// moved along their legs between frames, outside the time taken (manual
// time), and a bot that came to its path's end starts it again there too.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchTerrain.h"
#include "BenchmarkTimes.h"
#include "Source/ai/AIPath.h"
#include "Source/ai/PathFollower.h"
#include "Source/ai/UnitController.h"
#include "Source/collision/CollisionManager.h"
#include "Source/control/ControllerRegistry.h"
#include "Source/core/LevelLoader.h"
#include "Source/core/MissionSession.h"
#include "Source/objects/Character.h"
#include "Source/objects/Team.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "Source/vehicles/EntityPathFollower.h"
#include "Source/vehicles/VehicleLevelServices.h"
#include "Source/world/EntityFormation.h"
#include "Source/world/EntityPath.h"
#include "Source/world/EntityPathBranch.h"
#include "Source/world/GamePathFactory.h"
#include "Source/world/WorldFactories.h"
#include "Source/world/WorldLevelServices.h"
#include "base/FileStream.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"
#include "tools/lvlbuild/LevelBuilder.h"

namespace {

// Eight loops with a squadron of four on each give 32 flyers. The bots use the same count, so the
// two times compare without scaling.
constexpr int kPaths = 8;
constexpr int kSquadron = 4;
constexpr int kFollowers = kPaths * kSquadron;
constexpr int kLoopNodes = 8;
constexpr int kGrid = 64;
constexpr float kCell = 8.0f;
constexpr float kDt = 1.0f / 30.0f;
constexpr float kWalkSpeed = 5.0f;
constexpr float kPi = 3.1415927f;

// The centre of path (or bot loop) i: a 4 x 2 grid 200 m apart.
Vector3 LoopCentre(int i) { return Vector3(-300.0f + 200.0f * static_cast<float>(i % 4), 0, -100.0f + 200.0f * (i / 4)); }
// Node k lies k * 45 degrees round the loop, starting on the +x side. Loop 5 has its centre at
// (-100, 0, 100), so its node 2 with radius 80 and height 60 is (-100, 60, 180). With centres 200
// m apart, loops of radius 80 keep 40 m between them.
Vector3 LoopNode(int i, int k, float radius, float height) {
    const float a = 2.0f * kPi * static_cast<float>(k) / kLoopNodes;
    return LoopCentre(i) + Vector3(radius * std::cos(a), height, radius * std::sin(a));
}

// A follower of the bench's own: a matrix and a class.
class BenchFollower final : public EntityPathFollower {
public:
    // The class pointer is kept twice, by the base and here, and is not owned: the class must
    // outlive the follower.
    explicit BenchFollower(const EntityPathFollowerClass* cls, const Vector3& at)
        : EntityPathFollower(cls), cls_(cls) {
        matrix_.Row(3) = at;
        SetFlags(kEnabled);
    }
    const EntityPathFollowerClass* GetFollowerClass() const override { return cls_; }
    Matrix4 GetWorldMatrix() const override { return matrix_; }
    // After construction this is the one way the follower's position changes, and the next
    // steering context is built from it.
    void SetWorldMatrix(const Matrix4& m) override { matrix_ = m; }
    int32_t GetTeam() const override { return 1; }
    // Built afresh at each call, so it carries the current matrix. A desired speed of 30 is 1 m in
    // a step of 1/30 s.
    SteeringContext GetSteeringContext() const override {
        SteeringContext c;
        c.cls = cls_;
        c.matrix = matrix_;
        c.desiredSpeed = 30.0f;
        return c;
    }

private:
    Matrix4 matrix_ = Matrix4::Identity();
    const EntityPathFollowerClass* cls_;
};

// The level's world: the 8 loops and the formation.
std::string WorldText() {
    std::string w = "name w\n";
    // The longest text put in here, the two lines that open a path, is about 60 characters;
    // snprintf would cut a longer one off, so a longer name needs a check against this size.
    char line[128];
    for (int i = 0; i < kPaths; ++i) {
        std::snprintf(line, sizeof line, "path \"entitypath bench_loop%d\"\n        0x8D39BDE6 = bench_loop%d\n", i, i);
        w += line;
        w += "        0xDF6DC76A = 1\n";
        // Nine node lines for eight places: k = 8 wraps to node 0.
        for (int k = 0; k <= kLoopNodes; ++k) {   // back to the first node: a closed loop
            const Vector3 p = LoopNode(i, k % kLoopNodes, 80.0f, 60.0f);
            std::snprintf(line, sizeof line, "node %.2f %.2f %.2f\n", p.x, p.y, p.z);
            w += line;
        }
    }
    // Four nodes, one for each of the kSquadron places: the first at the origin, two 15 m to
    // either side and 15 m back, the last 30 m back. The name is the one MakeSquadrons gives the
    // follower class as its formation.
    w += "path \"entityformation bench_box\"\n"
         "        0x8D39BDE6 = bench_box\n"
         "node 0 0 0\n"
         "        0x20FD0E45 = 1\n"
         "node -15 0 -15\n"
         "node 15 0 -15\n"
         "node 0 0 -30\n";
    return w;
}

// Plain pointers that own nothing. The path is kept beside its follower so that Move can start the
// same trip again.
struct Bot {
    EntitySoldier* soldier;
    UnitController* unit;
    PathFollower* follower;
    AIPath* path;
};

struct Fixture {
    std::unique_ptr<EntityPathFactory> paths;
    std::unique_ptr<EntityFormationFactory> formations;
    std::unique_ptr<EntityPath::BranchRegionFactory> branches;
    std::vector<uint8_t> level;
    // The followers hold this object's address, so it is declared before them and destroyed after
    // them.
    EntityPathFollowerClass cls;
    std::vector<std::unique_ptr<BenchFollower>> followers;
    std::unique_ptr<EntitySoldierClass> soldierRoot, trooper;
    std::vector<Bot> bots;
    float now = 1.0f;
    bool ready = true;

    Fixture() {
        SetupLevelHeaps(false);
        ControllerRegistry::Create();
        CreateTeams();
        // One record for each bot; MakeBots takes one per soldier and fails if none is left.
        CreateCharacters(kFollowers);
        const std::vector<float> heights(static_cast<size_t>(kGrid) * kGrid, 0.0f);
        if (!LoadBenchTerrain(kGrid, kCell, heights)) std::printf("terrain not loaded\n");
        CreateCollisionManager(Vector3(-512, -64, -512), Vector3(512, 256, 512));
        SetMissionTimeForTests(now);
        // The order matters and && keeps it: squadrons need the loaded paths, and a step that
        // fails stops the ones after it.
        ready = LoadPaths() && MakeSquadrons() && MakeBots();
        // Two seconds of frames before anything is timed, so the benchmarks measure followers
        // already under way. One frame in which fewer than 32 flyers move clears ready and ends
        // the loop.
        for (int i = 0; i < 60 && ready; ++i) {
            ready &= FlyFrame() == kFollowers;
            WalkFrame();
            Move();
        }
        if (!ready) std::printf("not every follower on its path and every bot on its way\n");
    }

    // The paths, formations and branches the level made go with the followers, as at a level's unload.
    ~Fixture() {
        // The followers go first because they refer to the paths and formations deleted below. The
        // factories are unregistered last, in the body, while the members that own them still
        // exist.
        followers.clear();
        ClearPathFollowers();
        DeleteAllEntityPaths();
        DeleteAllFormations();
        DeleteAllBranches();
        DeleteLevelPaths();
        ClearGamePathFactories();
    }

    bool LoadPaths() {
        // The factories must exist before ReadLevelStream, which makes the level's paths,
        // formations and branches through them.
        paths = std::make_unique<EntityPathFactory>();
        formations = std::make_unique<EntityFormationFactory>();
        branches = std::make_unique<EntityPath::BranchRegionFactory>();
        // An array and not a pointer to a literal, since mkdtemp writes the chosen name over the X
        // characters.
        char dir[] = "/tmp/bench-flyer-paths-XXXXXX";
        if (mkdtemp(dir) == nullptr) return false;
        std::filesystem::create_directories(std::string(dir) + "/w");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the builder reads it.
        std::ofstream(std::string(dir) + "/w/w.wld") << WorldText();
        LevelBuilder builder(dir);
        const bool built = builder.BuildText("world \"w/w.wld\"\n", "bench.lvl.txt");
        std::error_code ignored;
        // Removed before the result is looked at, so the directory goes whether or not the build
        // worked. The error_code form reports a failure without throwing, and it is ignored.
        std::filesystem::remove_all(dir, ignored);
        if (!built) {
            std::printf("%s\n", builder.Log().Text().c_str());
            return false;
        }
        // Kept in a member because the stream reads from this memory, which therefore must not be
        // a temporary.
        level = builder.Output().Bytes();
        FileStream s;
        s.OpenMemory(level.data(), static_cast<uint32_t>(level.size()));
        return ReadLevelStream(s);
    }

    // Four followers a path: the leader at the path's first node, its three members in the formation's slots.
    bool MakeSquadrons() {
        // Set before the first follower is made, so that FormSquadron finds the formation in the
        // class.
        cls.SetProperty(EntitySquadronClass::kPropFormation, "bench_box");
        cls.SetProperty(EntityPathFollowerClass::kPropAmbient, "0");
        int p = 0;
        // p counts the paths in list order and also picks the loop for the starting positions, so
        // the list's p-th path is taken to be loop p.
        for (KtlList<EntityPath>::Iterator it(GetEntityPathList()); it.Get() != nullptr; it.Next(), ++p) {
            EntityPathChoice choice;
            choice.valid = true;
            choice.path = it.Get();
            choice.node = 0;
            choice.direction = 1;
            BenchFollower* leader = nullptr;
            for (int k = 0; k < kSquadron; ++k) {
                // Each follower starts short of the first node, staggered so that no two share a
                // place. On loop 0, whose node 0 is (-220, 60, -100), the leader starts at (-220,
                // 60, -140) and the last member at (-250, 60, -170).
                const Vector3 at = LoopNode(p, 0, 80.0f, 60.0f) - Vector3(10.0f * k, 0, 40.0f + 10.0f * k);
                followers.push_back(std::make_unique<BenchFollower>(&cls, at));
                BenchFollower* f = followers.back().get();
                f->SetSpeedFraction(1.0f);
                const SteeringContext ctx = f->GetSteeringContext();
                if (!f->JoinPath(choice, at, &ctx, false, true)) return false;
                // The first follower forms the squadron before the others are joined to it. Each
                // one has already joined the path itself.
                if (k == 0) {
                    leader = f;
                    if (!leader->FormSquadron(kSquadron)) return false;
                } else if (!leader->Join(f, -1)) {
                    return false;
                }
            }
            // The leader counts as a member, so a full squadron is four and not three.
            if (leader->CountMembers() != kSquadron) return false;
        }
        // Fails for a path too many as well as for one too few.
        return p == kPaths;
    }

    bool MakeBots() {
        soldierRoot = std::make_unique<EntitySoldierClass>(HashName("soldier"));
        trooper.reset(static_cast<EntitySoldierClass*>(soldierRoot->CreateDerivedClass(HashName("bench_walker"))));
        trooper->Finish();
        for (int i = 0; i < kFollowers; ++i) {
            // Bots 0 to 7 start at node 0 of their loops, 8 to 15 at node 2, then nodes 4 and 6,
            // so the four on a loop are a quarter turn apart. Bot 13 is on loop 5 and starts at
            // node 2.
            const int loop = i % kPaths;
            EntityDesc d;
            d.placement.Row(3) = LoopNode(loop, i / kPaths * 2, 60.0f, 0.0f);
            // No character comes with the description; the soldier and a free record are linked by
            // hand below, in both directions.
            d.characterIndex = -1;
            auto* s = static_cast<EntitySoldier*>(trooper->CreateObject(d));
            Character* c = Character::TakeFreeRecord();
            if (s == nullptr || c == nullptr) return false;
            c->Setup(1, u"bench", -1);
            s->SetTeam(1);
            s->SetCharacter(c);
            c->SetUnit(s);
            s->CreateController();
            // The soldier's own tasks are stopped, which leaves its follower to be updated by
            // WalkFrame. This has to follow CreateController, whose controller is still needed for
            // the cast below.
            s->GetAIThread().Stop();
            s->StopThreads();
            UnitController* unit = UnitController::Cast(s->GetController());
            PathFollower* follower = PathFollower::Create();
            auto* path = new AIPath;
            if (unit == nullptr || follower == nullptr) return false;
            // From the node after the start round to the start itself: bot 13 gets nodes 3 to 7,
            // then 0, 1 and 2. Ending where it began lets the same path be walked again without a
            // jump.
            for (int k = 1; k <= kLoopNodes; ++k)
                path->AddBack(LoopNode(loop, (i / kPaths * 2 + k) % kLoopNodes, 60.0f, 0.0f), 0);
            follower->InitWithPath(unit, path, ObstacleExclusion(), false);
            bots.push_back({s, unit, follower, path});
        }
        return true;
    }

    // Every follower's step; the number that moved.
    int FlyFrame() {
        int moved = 0;
        for (auto& f : followers) {
            Vector3 v;
            Matrix4 m;
            moved += f->Update(kDt, f->GetSteeringContext(), &v, &m, 0.0f, 1.0f) ? 1 : 0;
        }
        return moved;
    }
    // Nothing but the followers' updates, since this is the whole of what BM_GroundPathFrame
    // times.
    void WalkFrame() {
        for (Bot& b : bots) b.follower->Update(kDt);
    }
    // Between frames: the clock on, each bot a step along its leg, a bot at its path's end sent round again.
    void Move() {
        // The mission clock moves on here alone, so it stands still while the flyers are being
        // timed.
        now += kDt;
        SetMissionTimeForTests(now);
        for (Bot& b : bots) {
            // A finished bot is restarted and takes no step this frame.
            if (b.follower->IsFinished()) {
                b.follower->InitWithPath(b.unit, b.path, ObstacleExclusion(), false);
                continue;
            }
            Matrix4 m = b.soldier->GetMatrix();
            Vector3 to = b.follower->GetTarget() - m.Row(3);
            // Only the level distance counts, so the bot keeps its height.
            to.y = 0.0f;
            const float d = std::sqrt(to.x * to.x + to.z * to.z);
            // A step is at most 5 / 30 = 0.167 m and never passes the target: 2 m away it moves
            // 0.167 m, 0.1 m away it lands on the target. The threshold keeps a bot already there
            // from dividing by zero.
            if (d > 1e-3f) m.Row(3) += to * (std::fmin(d, kWalkSpeed * kDt) / d);
            b.soldier->SetMatrix(m);
        }
    }
};

Fixture& The() {
    static Fixture f;
    return f;
}

void BM_FlyerPathFrame(benchmark::State& state) {
    Fixture& f = The();
    for (auto _ : state) benchmark::DoNotOptimize(f.FlyFrame());
}
BENCHMARK(BM_FlyerPathFrame);

void BM_GroundPathFrame(benchmark::State& state) {
    Fixture& f = The();
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        f.WalkFrame();
        const auto t1 = Clock::now();
        f.Move();
        // In seconds, and taken before Move, so moving the bots adds nothing. UseManualTime below
        // makes this the time that is reported.
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
}
BENCHMARK(BM_GroundPathFrame)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    // Builds the fixture, warm-up included, before the library starts. A setup that failed ends
    // the program with 1 and no ratio.
    if (!The().ready) return 1;
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    times.PrintRatio("32 flyer path followers in squadrons of 4 / 32 ground path followers (aim <= 4)",
                     "BM_FlyerPathFrame", "BM_GroundPathFrame");
    // What the frames kept up: followers on a path in a squadron, bots under way.
    int flying = 0, walking = 0;
    // Read after the timed frames: a follower that lost its path or squadron, or a bot that got
    // stuck, would have made its side do different work, and these counts show it beside the
    // ratio.
    for (auto& f : The().followers) flying += f->GetPath() != nullptr && f->IsInSquadron() ? 1 : 0;
    for (Bot& b : The().bots) walking += !b.follower->IsFinished() && b.follower->GetStuckLevel() == 0 ? 1 : 0;
    std::printf("at the end: %d of %d followers on a path in a squadron, %d of %d bots under way\n", flying,
                kFollowers, walking, kFollowers);
    benchmark::Shutdown();
    return 0;
}
