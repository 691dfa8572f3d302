// The goal manager's once-a-second run per character with 600 characters
// against 60 (a conquest and a deathmatch goal per team: every character is
// checked for its goal and every member's unit for idleness on each run),
// and Think plus Update of 64 unit controllers running wait agents as a
// share of a 33.3 ms frame.
#include <benchmark/benchmark.h>

#include "BenchmarkTimes.h"
#include "Source/ai/AIGoalManager.h"
#include "Source/ai/AiLevelServices.h"
#include "Source/ai/UnitMobileController.h"
#include "Source/control/ControllerRegistry.h"
#include "Source/core/MissionSession.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "base/MemHeap.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// The least unit that a character and a controller can be attached to. Its own matrix stays the
// identity: World places the GameObject, not this matrix, so GetMatrix gives the origin for every
// unit wherever its entity stands.
class BenchUnit : public Controllable {
public:
    BenchUnit() : Controllable(nullptr, -1) {}
    const Matrix4& GetMatrix() const override { return matrix_; }
    void UpdateAI(float) override {}
    GameObject* GetEntity() override { return entity; }
    const GameObject* GetEntity() const override { return entity; }
    // Owns the entity, while the plain pointer below is what GetEntity returns. That pointer stays
    // null until World sets it, so an entity must be made before anything asks the unit for one.
    std::unique_ptr<GameObject> object;
    GameObject* entity = nullptr;

private:
    Matrix4 matrix_ = Matrix4::Identity();
};

struct World {
    // A mission load each: the level heaps laid out anew, so repeated worlds do not run them out.
    explicit World(int characters) {
        SetupLevelHeaps(false);
        // The registry and the character records come before SetupAI, and all three before the
        // loop below, which takes records and attaches controllers.
        ControllerRegistry::Create();
        CreateCharacters(characters);
        SetupAI();
        AI::AIGoalManager* m = AI::AIGoalManager::Get();
        // Four goals in all, two for each of teams 1 and 2. The first one added is the one
        // BM_GoalManagerRun looks at afterwards.
        for (int team = 1; team <= 2; ++team) {
            m->AddGoal(3.0f, team, AI::AIGoal::kConquest, nullptr);
            m->AddGoal(1.0f, team, AI::AIGoal::kDeathmatch, nullptr);
        }
        for (int i = 0; i < characters; ++i) {
            // The loop takes as many records as CreateCharacters was asked for, so the two counts
            // must stay equal.
            Character* c = Character::TakeFreeRecord();
            // Teams alternate: character 0 joins team 1, character 1 team 2, so 60 characters make
            // 30 a side.
            c->Setup(1 + i % 2, u"bench", -1);
            units.push_back(std::make_unique<BenchUnit>());
            BenchUnit& u = *units.back();
            u.object = std::make_unique<GameObject>(HashName("EntitySoldier"));
            u.object->SetTeam(c->GetTeamIndex());
            Matrix4 place = Matrix4::Identity();
            // Rows of 40, 3 apart both ways. Character 85 stands in column 5 of row 2, at x 15 and
            // z 6.
            place.Row(3) = Vector3(static_cast<float>(i % 40) * 3.0f, 0.0f, static_cast<float>(i / 40) * 3.0f);
            u.object->SetMatrix(place);
            u.entity = u.object.get();
            // Unit and character are linked both ways, and the destructor has to undo the
            // character's side.
            u.SetCharacter(c);
            c->SetUnit(&u);
            // If the allocation fails, the unit simply goes without a controller.
            if (auto* ai = new (std::nothrow) UnitMobileController(&u)) u.SetController(ai, true);
        }
    }
    ~World() {
        // The units vector is destroyed only after this body ends, so the characters' pointers to
        // the units are cleared here while the units still exist. Controllers go before CleanupAI
        // and the registry they were set up with.
        for (auto& u : units) {
            if (Character* c = u->GetCharacter()) c->SetUnit(nullptr);
            u->ClearController();
        }
        CleanupAI();
        ControllerRegistry::Clear();
        SetMissionTimeForTests(-1.0f);
    }
    std::vector<std::unique_ptr<BenchUnit>> units;
};

void BM_GoalManagerRun(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World world(n);
    AI::AIGoalManager* m = AI::AIGoalManager::Get();
    float now = 1.0f;
    for (auto _ : state) {
        // The clock moves on by the same second that Run is given, so mission time and step agree.
        now += 1.0f;
        SetMissionTimeForTests(now);
        bool more = m->Run(1.0f);
        benchmark::DoNotOptimize(more);
        benchmark::ClobberMemory();
    }
    // Without this a run in which the first goal got no members would be reported as a very good
    // time.
    if (m->GetGoal(0)->GetMemberCount() == 0) state.SkipWithError("nobody was assigned");
    // Counts characters, not runs, so the items rate can be compared between 60 and 600.
    state.SetItemsProcessed(state.iterations() * n);
}
// The arguments become part of the names, as in BM_GoalManagerRun/600, and main looks the times up
// by those names. The unit matters too, since main prints the figures as microseconds.
BENCHMARK(BM_GoalManagerRun)->Arg(60)->Arg(600)->Unit(benchmark::kMicrosecond);

void BM_ThinkAndUpdate64(benchmark::State& state) {
    World world(64);
    std::vector<UnitController*> ai;
    for (auto& u : world.units) ai.push_back(UnitController::Cast(u->GetController()));
    UnitCommand wait;
    UnitCommand::Init(wait, UnitCommand::kWait, Vector3(0, 0, 0), nullptr, nullptr);
    for (UnitController* c : ai) c->SetCommand(wait);
    // Reading the step through a volatile keeps the compiler from folding 1/30 into the loop as a
    // constant.
    volatile float step = 1.0f / 30.0f;
    const float dt = step;
    float now = 1.0f;
    for (auto _ : state) {
        now += dt;
        SetMissionTimeForTests(now);
        // Think is called on every controller in every frame, with no budget. This is the upper
        // bound that BM_ControllerFrame64 is set against.
        for (UnitController* c : ai) {
            c->Think(now);
            c->Update(dt);
        }
        benchmark::ClobberMemory();
    }
    // The agent is looked for only after the loop, and on the first controller alone, as all 64
    // were given the same command.
    if (ai.front()->GetAgent() == nullptr) state.SkipWithError("no wait agent ran");
}
BENCHMARK(BM_ThinkAndUpdate64)->Unit(benchmark::kMicrosecond);

// The game's frame of the same 64 controllers: UpdateControllers thinks the
// due ones (within its budget) and updates every one.
void BM_ControllerFrame64(benchmark::State& state) {
    World world(64);
    UnitCommand wait;
    UnitCommand::Init(wait, UnitCommand::kWait, Vector3(0, 0, 0), nullptr, nullptr);
    for (auto& u : world.units) UnitController::Cast(u->GetController())->SetCommand(wait);
    volatile float step = 1.0f / 30.0f;
    const float dt = step;
    float now = 1.0f;
    uint32_t thinks = 0;
    for (auto _ : state) {
        now += dt;
        SetMissionTimeForTests(now);
        UpdateControllers(dt);
        benchmark::ClobberMemory();
    }
    // The counts are summed outside the timed loop. The world is new in each call of this
    // function, so they belong to this run alone. If all 64 thought in every frame, the counter
    // would read 64.
    for (auto& u : world.units) thinks += UnitController::Cast(u->GetController())->GetThinkCount();
    if (thinks == 0) state.SkipWithError("no controller thought");
    state.counters["thinks/frame"] = static_cast<double>(thinks) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ControllerFrame64)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    const double t60 = times.Of("BM_GoalManagerRun/60"), t600 = times.Of("BM_GoalManagerRun/600");
    const double think = times.Of("BM_ThinkAndUpdate64");
    const double played = times.Of("BM_ControllerFrame64");
    // One frame at 30 a second in microseconds, about 33333.
    const double frame = 1e6 / 30.0;
    // Dividing by the head count turns a linear cost into a ratio of 1. For example, 30 us for 60
    // is 0.5 each and 450 us for 600 is 0.75 each, which prints 1.50.
    const double per60 = t60 / 60.0, per600 = t600 / 600.0;
    // The ratio prints as 0.00 when the time for 60 is not above zero, which avoids a division by
    // zero.
    std::printf("AIGoalManager::Run per character: 60 %.4f us, 600 %.4f us, 600/60 %.2f (aim at most 1.5); "
                "Think and Update of 64 controllers in the game's frame %.2f us = %.4f%% of a 33.3 ms frame "
                "(aim below 0.1%%); every one thinking every frame %.2f us = %.4f%%\n",
                per60, per600, per60 > 0 ? per600 / per60 : 0.0, played, 100.0 * played / frame, think,
                100.0 * think / frame);
    benchmark::Shutdown();
    return 0;
}
