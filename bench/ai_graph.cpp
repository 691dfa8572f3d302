// The connectivity graph: routing hub to hub on a 256-hub graph by its
// next-hop rows against Dijkstra's search over the same arcs; and AI vision:
// one frame's look steps of 64 armed units (32 a side, walls between) and
// the frame's checks, as a share of a 33.3 ms frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <queue>
#include <string>
#include <utility>
#include <vector>

#include "BenchmarkTimes.h"
#include "Source/ai/AIRandomGenerator.h"
#include "Source/ai/AIVision.h"
#include "Source/ai/AiChunkReaders.h"
#include "Source/ai/AiLevelServices.h"
#include "Source/ai/ConnectivityGraph.h"
#include "Source/ai/UnitController.h"
#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionManager.h"
#include "Source/control/ControllerRegistry.h"
#include "Source/core/MissionSession.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/weapons/AmmoCounter.h"
#include "Source/weapons/OrdnanceBulletClass.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponCannonClass.h"
#include "Source/weapons/WeaponClasses.h"
#include "base/ChunkTag.h"
#include "base/ChunkWriter.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/NameHash.h"
#include "support/BoxBody.h"
#include "support/CollisionTestWorld.h"
#include "tools/lvlbuild/GraphSource.h"

namespace {

// 256 hubs on a 16 x 16 field 20 m apart, 255 arcs (a graph's most: every 256-hub graph is a tree), in one
// of two shapes: a comb (the middle column a road, each row a lane off it; routes of 13 hops on average) or
// a snake (each row a chain, the rows joined at alternating ends; routes of 80 hops, where the search's work
// per hop is least against the rows').
struct Field {
    explicit Field(bool comb) {
        GraphSource source;
        for (int z = 0; z < 16; ++z)
            for (int x = 0; x < 16; ++x) {
                const std::string name = std::string("h").append(std::to_string(z * 16 + x));
                source.AddHub(name, Vector3(20.0f * x, 0.0f, 20.0f * z), 6.0f);
            }
        for (int z = 0; z < 16; ++z)
            for (int x = 0; x + 1 < 16; ++x) source.AddArc(z * 16 + x, z * 16 + x + 1, 0x1, 0);
        for (int z = 0; z + 1 < 16; ++z) {
            const int x = comb ? 8 : (z % 2 == 0 ? 15 : 0);
            source.AddArc(z * 16 + x, (z + 1) * 16 + x, 0x1, 0);
        }
        std::string error;
        ChunkWriter w;
        w.Begin("ucfb");
        if (!source.Write(w, error)) std::fprintf(stderr, "graph: %s\n", error.c_str());
        w.End();
        bytes = w.Bytes();
        FileStream s;
        s.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
        FileChunk root, child;
        if (root.Open(s, "bench") && root.NextChild(child)) ReadPlanningGraph(child);
        graph = GetConnectivityGraph(0x1);
        for (int i = 0; i < 512; ++i) {
            seed = seed * 1664525u + 1013904223u;
            const int a = static_cast<int>(seed >> 24);
            seed = seed * 1664525u + 1013904223u;
            pairs.emplace_back(a, static_cast<int>(seed >> 24));
        }
    }
    ~Field() { ForgetPlanningGraph(); }
    std::vector<uint8_t> bytes;
    ConnectivityGraph* graph = nullptr;
    std::vector<std::pair<int, int>> pairs;
    uint32_t seed = 777;
};

// Hops from a to b by the rows.
int RouteByRows(const ConnectivityGraph& g, int a, int b) {
    const ConnectivityArc* last = nullptr;
    int hops = 0;
    while (a != b && hops < 512) {
        last = g.NextArc(last, a, b, 0x1);
        if (last == nullptr) return -1;
        a = g.OtherEnd(*last, a);
        ++hops;
    }
    return hops;
}

// Hops from a to b by Dijkstra over the graph's arcs (lengths hub centre to hub centre).
int RouteByDijkstra(const ConnectivityGraph& g, int a, int b) {
    const int n = g.GetHubCount();
    std::vector<float> dist(static_cast<size_t>(n), 1e30f);
    std::vector<int> from(static_cast<size_t>(n), -1);
    using Item = std::pair<float, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    dist[static_cast<size_t>(a)] = 0.0f;
    open.emplace(0.0f, a);
    while (!open.empty()) {
        const auto [d, u] = open.top();
        open.pop();
        if (u == b) break;
        if (d > dist[static_cast<size_t>(u)]) continue;
        for (uint8_t slot : g.GetHub(u).arcs) {
            if (slot == ConnectivityHub::kNoArc) break;
            const ConnectivityArc& arc = g.GetArc(slot);
            if ((arc.sizeMask & 0x1) == 0) continue;
            const int v = g.OtherEnd(arc, u);
            const Vector3 dv = g.GetHub(v).position - g.GetHub(u).position;
            const float nd = d + std::sqrt(dv.x * dv.x + dv.y * dv.y + dv.z * dv.z);
            if (nd < dist[static_cast<size_t>(v)]) {
                dist[static_cast<size_t>(v)] = nd;
                from[static_cast<size_t>(v)] = u;
                open.emplace(nd, v);
            }
        }
    }
    int hops = 0;
    for (int v = b; v != a && v >= 0; v = from[static_cast<size_t>(v)]) ++hops;
    return hops;
}

// Routes the field's pairs in turn by `route` (hops summed so the work stays).
template <class F>
void RoutePairs(benchmark::State& state, const Field& f, F route) {
    size_t i = 0;
    long hops = 0;
    for (auto _ : state) {
        const auto& p = f.pairs[i++ & 511];
        hops += route(*f.graph, p.first, p.second);
        benchmark::DoNotOptimize(hops);
    }
    state.counters["hops/route"] = static_cast<double>(hops) / static_cast<double>(state.iterations());
}

void BM_RouteByRows(benchmark::State& state) {
    Field f(state.range(0) != 0);
    if (f.graph == nullptr) {
        state.SkipWithError("no graph");
        return;
    }
    RoutePairs(state, f, RouteByRows);
    // The rows route the shortest way: the same hop counts as the search.
    for (const auto& p : f.pairs)
        if (RouteByRows(*f.graph, p.first, p.second) != RouteByDijkstra(*f.graph, p.first, p.second))
            state.SkipWithError("the rows and the search disagree");
}
BENCHMARK(BM_RouteByRows)->Arg(1)->Arg(0);

void BM_RouteByDijkstra(benchmark::State& state) {
    Field f(state.range(0) != 0);
    if (f.graph == nullptr) {
        state.SkipWithError("no graph");
        return;
    }
    RoutePairs(state, f, RouteByDijkstra);
}
BENCHMARK(BM_RouteByDijkstra)->Arg(1)->Arg(0);

// Bodies keep a bound radius of 0.5 (a soldier's), walls too; every one answers as a soldier.
struct Body : BoxBody {
    Body(GameObjectClass* cls, uint32_t collisionClass, const Vector3& at, const Vector3& half)
        : BoxBody(cls, collisionClass, at, half, 0.5f) {
        soldier = true;
    }
};

class BenchWeapon : public Weapon {
public:
    static void* operator new(size_t size) { return ::operator new(size); }
    static void operator delete(void* memory) { ::operator delete(memory); }
};

// An armed seat looking along its facing.
class BenchSeat : public Controllable {
public:
    BenchSeat() : Controllable(nullptr, -1) {}
    const Matrix4& GetMatrix() const override { return entity->GetMatrix(); }
    void UpdateAI(float) override {}
    GameObject* GetEntity() override { return entity; }
    const GameObject* GetEntity() const override { return entity; }
    int32_t GetWeaponCount() const override { return 1; }
    Weapon* GetWeapon(int32_t i) override { return i == 0 ? &weapon : nullptr; }
    GameObject* entity = nullptr;
    BenchWeapon weapon;
};

// 64 armed units, 32 a side, facing each other across a 120 m square with 16 walls between.
struct Battlefield {
    Battlefield() {
        ControllerRegistry::Create();
        CreateCollisionManager(Vector3(-256, -64, -256), Vector3(256, 64, 256));
        SetupAI();
        SetMissionTimeForTests(100.0f);
        cls.SetProperty(GameObjectClass::kPropMaxHealth, "100");
        // A rifle the combat helper can choose: bullets that hurt, a full clip.
        bullet.SetProperty(HashName("damage"), "60");
        rifle.ordnanceClass = &bullet;
        rifle.SetProperty(HashName("RoundsPerClip"), "30");
        rifle.Finish();
        for (int i = 0; i < 16; ++i)
            bodies.push_back(std::make_unique<Body>(&cls, COLLISION_CLASS_STATIC,
                                                    Vector3(-60.0f + 8.0f * i, 1.0f, 0.0f), Vector3(2, 2, 0.5f)));
        for (int i = 0; i < 64; ++i) {
            const int team = 1 + i % 2;
            const float x = -60.0f + 4.0f * static_cast<float>(i / 2), z = team == 1 ? -18.0f : 18.0f;
            bodies.push_back(std::make_unique<Body>(&cls, COLLISION_CLASS_UNIT, Vector3(x, 0, z), Vector3(0.3f, 0.9f, 0.3f)));
            Body* b = bodies.back().get();
            b->SetTeam(team);
            b->SetDisguiseTeam(team);
            seats.push_back(std::make_unique<BenchSeat>());
            BenchSeat& s = *seats.back();
            s.entity = b;
            s.weapon.SetClass(&rifle);
            s.weapon.SetAmmoCounter(new (std::nothrow) AmmoCounter(&rifle.ammoData, 1));
            s.SetAim(Vector3(x, 0.6f, z), Vector3(0, 0, team == 1 ? 1.0f : -1.0f));
            b->SetControllable(&s);
            auto* ai = new (std::nothrow) UnitController(&s);
            s.SetController(ai, true);
            units.push_back(ai);
        }
    }
    ~Battlefield() {
        for (auto& s : seats) s->ClearController();
        seats.clear();
        bodies.clear();
        CleanupAI();
        DestroyCollisionManager();
        ControllerRegistry::Clear();
        SetMissionTimeForTests(-1.0f);
    }
    GameObjectClass cls{HashName("bench_vision_body")};
    OrdnanceBulletClass bullet{HashName("bench_vision_bullet")};
    WeaponCannonClass rifle{HashName("bench_vision_rifle")};
    std::vector<std::unique_ptr<Body>> bodies;
    std::vector<std::unique_ptr<BenchSeat>> seats;
    std::vector<UnitController*> units;
};

// One frame's vision: every unit's look step, then the frame's checks.
void BM_VisionFrame64(benchmark::State& state) {
    Battlefield field;
    float now = 100.0f;
    for (auto _ : state) {
        now += 1.0f / 30.0f;
        SetMissionTimeForTests(now);
        for (UnitController* u : field.units) {
            u->RemoveVisionRequests();
            u->LookAround();
        }
        benchmark::DoNotOptimize(ProcessVisionRequests(10));
    }
    if (GetAIVisionStats().visible == 0) state.SkipWithError("no unit saw another");
    const double frames = static_cast<double>(state.iterations());
    state.counters["checks/frame"] = static_cast<double>(GetAIVisionStats().checks) / frames;
    state.counters["seen/frame"] = static_cast<double>(GetAIVisionStats().visible) / frames;
    state.counters["dropped/frame"] = static_cast<double>(GetAIVisionStats().dropped) / frames;
}
BENCHMARK(BM_VisionFrame64)->Unit(benchmark::kMicrosecond);

// `--vision_frames=N`: runs N frames of the vision case and prints its figures and a hash of every unit's threat
// records, random number and the generators' states after each frame, so a change for speed can show the same results.
uint64_t Mix(uint64_t h, uint64_t v) { return (h ^ v) * 0x100000001B3ull; }
uint64_t MixFloat(uint64_t h, float f) {
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return Mix(h, bits);
}

int RunVisionCheck(int frames) {
    Battlefield field;
    const AIVisionStats start = GetAIVisionStats();
    auto indexOf = [&field](const GameObject* o) -> int64_t {
        for (size_t i = 0; i < field.bodies.size(); ++i)
            if (field.bodies[i].get() == o) return static_cast<int64_t>(i);
        return o == nullptr ? -1 : -2;
    };
    uint64_t hash = 0xCBF29CE484222325ull;
    float now = 100.0f;
    for (int f = 0; f < frames; ++f) {
        now += 1.0f / 30.0f;
        SetMissionTimeForTests(now);
        for (UnitController* u : field.units) {
            u->RemoveVisionRequests();
            u->LookAround();
        }
        hash = Mix(hash, ProcessVisionRequests(10) ? 1 : 0);
        hash = Mix(hash, static_cast<uint64_t>(GetQueuedVisionRequests()));
        for (UnitController* u : field.units) {
            UnitThreats& t = u->GetThreats();
            hash = Mix(hash, static_cast<uint64_t>(t.GetCurrentIndex()));
            for (int32_t i = 0; i < UnitThreats::kRecords; ++i) {
                const UnitThreats::Record& r = t.GetRecord(i);
                hash = Mix(hash, static_cast<uint64_t>(indexOf(r.object.StoredObject())));
                hash = Mix(hash, static_cast<uint64_t>(r.type));
                hash = MixFloat(MixFloat(hash, r.time), r.eventTime);
                hash = MixFloat(MixFloat(MixFloat(hash, r.eventPosition.x), r.eventPosition.y), r.eventPosition.z);
            }
            hash = Mix(hash, static_cast<uint64_t>(u->GetRandomNumber()));
        }
        hash = Mix(Mix(hash, GetAIRandomGenerator().GetState()), g_GameRandom.GetState());
    }
    const AIVisionStats& s = GetAIVisionStats();
    std::printf("vision over %d frames: checks %u, seen %u, dropped %u, hash %016llx\n", frames,
                s.checks - start.checks, s.visible - start.visible, s.dropped - start.dropped,
                static_cast<unsigned long long>(hash));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--vision_frames=", 16) == 0) return RunVisionCheck(std::atoi(argv[i] + 16));
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    times.PrintRatio("routing on 256 hubs (comb): Dijkstra / the next-hop rows (aim 20 or more)",
                     "BM_RouteByDijkstra/1", "BM_RouteByRows/1");
    times.PrintRatio("routing on 256 hubs (snake, 80-hop routes): Dijkstra / the next-hop rows",
                     "BM_RouteByDijkstra/0", "BM_RouteByRows/0");
    const double vision = times.Of("BM_VisionFrame64");
    std::printf("ProcessVisionRequests (10) and 64 LookArounds: %.2f us = %.4f%% of a 33.3 ms frame (aim below 0.5%%)\n",
                vision, 100.0 * vision / (1e6 / 30.0));
    benchmark::Shutdown();
    return 0;
}
