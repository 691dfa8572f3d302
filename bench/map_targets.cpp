// The HUD map and target markers: one frame of the minimap (450 targets, 16
// posts, 32 markers) and of the target element over its tracker's records,
// against the same slots run through the map's projection alone, and prints
// the ratio from Google Benchmark's own times (aim: at most 3).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "BenchmarkTimes.h"
#include "Graphics/interface/RedInterface.h"
#include "Source/collision/CollisionManager.h"
#include "Source/control/CameraManager.h"
#include "Source/hud/ElementMap.h"
#include "Source/hud/ElementTarget.h"
#include "Source/hud/HudLevelServices.h"
#include "Source/hud/HudManager.h"
#include "Source/hud/HudMapServices.h"
#include "Source/hud/MapModel.h"
#include "Source/hud/TargetTracker.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/objects/Character.h"
#include "Source/objects/Team.h"
#include "Source/posts/CommandBuildingClass.h"
#include "Source/posts/CommandPost.h"
#include "Source/script/EventManager.h"
#include "Source/script/LuaRuntime.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"
#include "base/ThreadScheduler.h"

namespace {

// Builds one populated level, then times two loops over it. The World constructor brings up the
// engine services, fills the map's target, post and marker tables and primes a target tracker. One
// benchmark updates the two HUD elements, while the other walks the same tables and calls only the
// map's projection. Both reach the level through a single global pointer, which main sets before
// the benchmarks run and deletes after the ratio is printed. Neither loop updates units or the
// tracker, so iterations work on a standing scene.
constexpr float kDt = 1.0f / 30.0f;
constexpr int kPosts = 16;
constexpr int kSoldiers = kMapTargets - 1;   // and the viewer

// Owns the level for the whole run. The constructor body sets up the global services before it
// creates objects that use them, and the destructor body takes everything down explicitly instead
// of leaving it to member order. The two HUD elements are raw pointers because the HUD manager
// owns them.
struct World {
    EntitySoldierClass root{HashName("soldier")};
    std::unique_ptr<EntitySoldierClass> trooper;
    std::unique_ptr<CommandBuildingClass> postClass;
    std::vector<std::unique_ptr<CommandBuilding>> hosts;
    std::vector<std::unique_ptr<EntitySoldier>> units;
    EntitySoldier* viewer = nullptr;
    HUD::ElementMap* map = nullptr;
    HUD::ElementTarget* targets = nullptr;

    explicit World(uint32_t seed) {
        SetupLevelHeaps(false);
        OpenLuaState();
        EventManager::Init();
        RedInterface::Screen().SetScreenSize(640, 480);
        CreateCameraManager(1);
        HUD::Manager::Setup();
        CreateTeams();
        CreateCharacters(kSoldiers + 1);
        CreateCollisionManager(Vector3(-1024, 0, -1024), Vector3(1024, 0, 1024));
        const Vector3 view(0, 0, 0);
        SetCollisionViewPositions(&view, 1);
        InitCommandPostTables();
        ResetMapDisplay();
        trooper.reset(static_cast<EntitySoldierClass*>(root.CreateDerivedClass(HashName("bench_map_trooper"))));
        trooper->SetProperty(GameObjectClass::kPropMaxHealth, "100000");
        trooper->Finish();
        postClass = std::make_unique<CommandBuildingClass>(HashName("bench_map_post"));
        std::mt19937 random(seed);
        // Maps a draw of 0 to 1999 onto -range up to just under +range: with range 150, a draw of
        // 500 gives 0.5 * 150 - 150 = -75, and 1999 gives 149.85.
        auto coordinate = [&](float range) { return static_cast<float>(random() % 2000) / 1000.0f * range - range; };
        // Posts take their draws first, two each, so changing kPosts also shifts the positions and
        // teams the units get from the same seed.
        for (int p = 0; p < kPosts; ++p) {
            EntityDesc desc;
            desc.placement.Row(3) = Vector3(coordinate(150.0f), 0, coordinate(150.0f));
            auto* host = static_cast<CommandBuilding*>(postClass->CreateObject(desc));
            // The list takes ownership straight away, ahead of the remaining setup of the post.
            hosts.emplace_back(host);
            host->SetInstanceProperty(GameObject::kInstTeam, p % 2 == 0 ? "1" : "2");
            host->Initialize();
        }
        NetSetLocalSlot(0, 0);
        // The inclusive bound makes kSoldiers + 1 units, one for each of the kMapTargets slots.
        // Unit 0 is the viewer, at the origin on team 1 with character index 0; the rest are
        // scattered and take team 1 or 2 at random.
        for (int i = 0; i <= kSoldiers; ++i) {
            EntityDesc unit;
            unit.placement.Row(3) = i == 0 ? Vector3(0, 0, 0) : Vector3(coordinate(150.0f), 0, coordinate(150.0f));
            unit.characterIndex = i == 0 ? 0 : -1;
            auto* s = static_cast<EntitySoldier*>(trooper->CreateObject(unit));
            const int team = i == 0 ? 1 : 1 + static_cast<int>(random() % 2);
            s->SetTeam(team);
            s->SetDisguiseTeam(team);
            Character* c = Character::TakeFreeRecord();
            c->Setup(team, u"bench", i == 0 ? 0 : -1);
            s->SetCharacter(c);
            // Only the viewer's character is linked back to its unit; the other characters are
            // just set on their soldiers.
            if (i == 0) {
                c->SetUnit(s);
                viewer = s;
                s->SetAim(Vector3(0, 1.5f, 0), Vector3(0, 0, 1));
            }
            units.emplace_back(s);
        }
        // Starts at unit 1 so that the viewer gets no marker, which needs kMapMarkers to be no
        // larger than kSoldiers. The m % 2 and m % 3 flags run through their combinations every
        // six markers.
        for (int m = 0; m < kMapMarkers; ++m)
            AddMapMarker(units[static_cast<size_t>(m + 1)].get(), nullptr, 2.0f, HashName("bench_marker"), 1u << 1,
                         HashName("red"), true, m % 2 == 0, m % 3 == 0, 0.6f);
        map = new HUD::ElementMap("bench_map", nullptr, nullptr);   // the HUD deletes it at teardown
        map->SetupLevelMap();
        map->SetCharacter(Character::GetActive(0));
        map->SetMode(HUD::ElementMap::kSmall);
        targets = new HUD::ElementTarget("bench_targets", nullptr, nullptr);
        targets->Show(true);
        CreateTargetTrackers();
        TargetTracker* tracker = GetTargetTracker(0);
        tracker->SetSettings(TargetTrackerSettings::ForWeapon(0xFFFFFFFFu, 200.0f, 250.0f));
        tracker->SetFlags(TargetTracker::kFlagScreenRecords | TargetTracker::kFlagTrackingEnabled | 0x0B);
        tracker->SetWantedSlotCount(TargetTracker::kMaxTracked);
        // Runs the tracker for four numbered frames ahead of timing. The timed loop never updates
        // it, so the target element reads the records left here.
        for (uint32_t f = 1; f <= 4; ++f) tracker->Update(kDt, f, 1);
    }
    ~World() {
        DestroyTargetTrackers();
        HUD::Manager::Teardown();
        // Units and post hosts go before the classes that created them, which are reset further
        // down. The root class is a member, so it outlives the trooper class derived from it.
        units.clear();
        hosts.clear();
        DeleteCommandPosts();
        DestroyCollisionManager();
        SetCollisionViewPositions(nullptr, 0);
        DestroyCharacters();
        DestroyTeams();
        trooper.reset();
        postClass.reset();
        DestroyCameraManager();
        EventManager::Shutdown();
        CloseLuaState();
        ClearAllThreadSchedules();
    }
};

// Benchmark functions receive only their State, so the level is handed to them through this
// pointer. Building it in main keeps the setup out of the measured time.
World* s_world = nullptr;

void BM_MapAndTargetFrame(benchmark::State& state) {
    float dt = kDt;
    // Hides the constant from the optimiser, so the updates can't be specialised for a known time
    // step.
    benchmark::DoNotOptimize(dt);
    for (auto _ : state) {
        s_world->map->Update(dt);
        s_world->targets->Update(dt);
        // Makes the compiler treat memory as read here, so writes made by the updates can't be
        // dropped as dead.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MapAndTargetFrame)->Unit(benchmark::kMicrosecond);

void BM_ProjectionOnly(benchmark::State& state) {
    for (auto _ : state) {
        float sum = 0.0f;
        // Walks the whole table and skips slots whose object is gone. A target adds to the sum
        // only when the projection returns true, whereas the posts and markers below pass true as
        // the last argument and are added whatever it returns.
        for (int i = 0; i < kMapTargets; ++i)
            if (GameObject* o = GetMapTarget(i).object.Get()) {
                float x, y;
                if (s_world->map->WorldToMap(o->GetPosition(), &x, &y, false)) sum += x + y;
            }
        for (int i = 0; i < kMapPosts; ++i)
            if (CommandPost* p = GetMapPost(i).post) {
                float x, y;
                s_world->map->WorldToMap(p->GetHostPosition(), &x, &y, true);
                sum += x + y;
            }
        MapMarker* markers = GetActiveMarkerTable();
        for (int i = 0; i < kMapMarkers; ++i)
            if (GameObject* o = markers[i].object.Get()) {
                float x, y;
                s_world->map->WorldToMap(o->GetPosition(), &x, &y, true);
                sum += x + y;
            }
        // Consumes the sum, without which the projection work could be optimised away.
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ProjectionOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has already removed the flags it recognises from argc, so a run with no other
    // arguments has seed 1 * 7919 and repeats the same layout.
    s_world = new World(static_cast<uint32_t>(argc) * 7919u);
    std::printf("map targets %u, posts %u\n", GetMapTargetCount(), GetMapPostCount());
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    // The two names must match the registered functions, and the times exist only once the run
    // above has reported into this object.
    times.PrintRatio("minimap and target frame / the slots' projection alone (aim: at most 3)", "BM_MapAndTargetFrame",
                     "BM_ProjectionOnly");
    delete s_world;
    s_world = nullptr;
    return 0;
}
