// The whole AI of a battle per frame: soldiers with rifles, half a side each,
// on a flat 400 m map with two command posts (a conquest goal per team), 64
// box obstacles (planner obstacles with collision bodies, so vision and fire
// rays go through the collision queries), a 24-hub connectivity graph, 64
// parked vehicles and turrets in the AI vehicle registry (a free seat each,
// no weapon: offered to the bots round them, never worth boarding); the
// sides start 40 to 80 m apart. Timed per frame: the team registry's stale
// mark, UpdateControllers (thinks, agents, combat helpers, goals, vision,
// planning, the vehicle registry's sweep) and every soldier's UpdateAI; the rest of the frame (movement,
// collision, weapons, bullets, the soldiers' aim and aimer snaps) runs
// untimed. Health is topped up untimed after each frame, so the battle keeps
// its size; both random generators are seeded per world, so every run plays
// the same battle after a 15 s warm-up (the counters show its fights and
// shots: the same figures mean the same results). Prints, from Google Benchmark's own times, 64 bots' frame
// against the 33.3 ms frame (aim 0.06: under 2 ms on one core) and the cost
// per bot at 600 bots against 64 (aim at most 2).
//
//   bench_ai_frame [--frames N] [--warmup N] [--benchmark_repetitions=5]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchmarkTimes.h"
#include "Source/ai/AIGoal.h"
#include "Source/ai/AIRandomGenerator.h"
#include "Source/ai/AIVehicleRegistry.h"
#include "Source/ai/AIGoalManager.h"
#include "Source/ai/AiChunkReaders.h"
#include "Source/ai/AiLevelServices.h"
#include "Source/ai/BaseHint.h"
#include "Source/ai/PatrolPath.h"
#include "Source/ai/ObstacleGrid.h"
#include "Source/ai/TeamUnitServices.h"
#include "Source/ai/UnitController.h"
#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionManager.h"
#include "Source/control/CameraManager.h"
#include "Source/control/ControllerRegistry.h"
#include "Source/core/MissionSession.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/objects/Team.h"
#include "Source/posts/CommandBuildingClass.h"
#include "Source/posts/CommandPost.h"
#include "Source/script/EventManager.h"
#include "Source/script/LuaRuntime.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "Source/weapons/OrdnanceBulletClass.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponCannonClass.h"
#include "Source/weapons/WeaponLevelServices.h"
#include "Source/world/EntityTerrain.h"
#include "Source/world/WorldChunkReaders.h"
#include "Source/world/WorldLevelServices.h"
#include "Source/world/TerrainHeightField.h"
#include "Source/world/TerrainFixture.h"
#include "base/ChunkWriter.h"
#include "base/ChunkWriter.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/KtlHandleRef.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"
#include "base/RandomGenerator.h"
#include "base/ThreadScheduler.h"
#include "support/BoxBody.h"
#include "tools/lvlbuild/GraphSource.h"

namespace {

constexpr float kDt = 1.0f / 30.0f;
constexpr float kHalfMap = 200.0f;
constexpr float kPostZ = 170.0f;
constexpr int kObstacles = 64;
constexpr int kVehicles = 64;

int s_frames = 300;
bool s_failed = false;   // a run's world was not the battle: the program fails
int s_warmup = 450;

uint32_t s_seed = 12345;
float Next() {
    s_seed = s_seed * 1664525u + 1013904223u;
    return static_cast<float>(s_seed >> 8) / 16777216.0f;
}

Matrix4 Placed(const Vector3& p) {
    Matrix4 m = Matrix4::Identity();
    m.Row(3) = p;
    return m;
}

// A parked vehicle or turret of the registry: one free seat, no weapon.
struct Parked : GameObject {
    struct Seat : Controllable {
        explicit Seat(Parked* owner) : Controllable(nullptr, -1), owner(owner) {}
        const Matrix4& GetMatrix() const override { return owner->GetMatrix(); }
        GameObject* GetEntity() override { return owner; }
        const GameObject* GetEntity() const override { return owner; }
        void UpdateAI(float) override {}
        Parked* owner;
    };
    Parked(GameObjectClass* cls, uint32_t kind, const Vector3& at) : GameObject(cls, EntityDesc{}, 0, nullptr), kind(kind), seat(this) {
        SetMatrix(Placed(at));
        SetMaxHealth(500.0f);
        SetHealth(500.0f, false);
        GetSeatList().InsertTail(&seat.GetSeatLink(), static_cast<Controllable*>(&seat));
        SetControllable(&seat);
        AIVehicleRegistry::Add(this);
    }
    ~Parked() override {
        AIVehicleRegistry::Remove(this);
        GetSeatList().Remove(&seat.GetSeatLink());
    }
    bool IsKindOf(uint32_t typeId) const override { return typeId == kind || GameObject::IsKindOf(typeId); }
    float GetDamageMultiplier(int32_t) override { return 1.0f; }
    uint32_t kind;
    Seat seat;
};

struct World {
    explicit World(int bots) {
        s_seed = 12345;
        GetAIRandomGenerator().Seed(777);   // every world plays the same battle
        g_GameRandom.Seed(778);
        SetupLevelHeaps(false);
        OpenLuaState();
        EventManager::Init();
        GameObject::ResetTeamRelations();
        ControllerRegistry::Create();
        CreateTeams();
        CreateCharacters(bots);
        CreateCollisionManager(Vector3(-256, -64, -256), Vector3(256, 64, 256));
        SetWorldExtent(256);
        const Vector3 view(0.0f, 0.0f, -kPostZ);
        SetCollisionViewPositions(&view, 1);
        LoadTerrainFromHeights(256, 2.0f, [](float, float) { return 0.0f; });
        terrain = std::make_unique<EntityTerrain>();
        // One camera at team 1's post looking north: the bots near it never skip a frame.
        CameraManager* cameras = CreateCameraManager(1);
        const Matrix4 eye = Placed(Vector3(0.0f, 1.6f, -kPostZ));
        ViewCamera* camera = cameras->GetViewCamera(0);
        camera->matrix = eye;
        camera->renderCamera.SetProjection(0.5f, 500.0f, 1.2f, 0.75f);
        camera->renderCamera.SetMatrix(eye);
        SetupAI();
        SetMissionTimeForTests(1.0f);
        InitCommandPostTables();
        MakeObstacles();
        MakeGraph();
        MakePosts();
        MakePatrolPaths();
        MakeRifle();
        for (int team = 1; team <= 2; ++team) AI::AIGoalManager::Get()->AddGoal(1.0f, team, AI::AIGoal::kConquest, nullptr);
        MakeVehicles();
        MakeBots(bots);
    }
    ~World() {
        vehicles.clear();
        for (KtlHandleRef<GameObject>& ref : soldiers)
            if (GameObject* o = ref.Get()) delete static_cast<EntitySoldier*>(o);
        soldiers.clear();
        ClearAllThreadSchedules();
        DeleteAllOrdnance();
        hosts.clear();
        DeleteCommandPosts();
        DeleteLevelPaths();
        ClearPathList();
        bodies.clear();
        CleanupAI();
        ForgetPlanningGraph();
        DestroyCameraManager();
        terrain.reset();
        UnloadTerrainData();
        DestroyCollisionManager();
        SetCollisionViewPositions(nullptr, 0);
        DestroyCharacters();
        DestroyTeams();
        ControllerRegistry::Clear();
        trooper.reset();
        root.reset();
        rifle.reset();
        bullet.reset();
        postClass.reset();
        EventManager::Shutdown();
        CloseLuaState();
        SetMissionTimeForTests(-1.0f);
    }

    // Boxes of 2 to 6 m across the middle of the map.
    void MakeObstacles() {
        for (int i = 0; i < kObstacles; ++i) {
            const Vector3 half(1.0f + 2.0f * Next(), 1.5f, 1.0f + 2.0f * Next());
            const Vector3 at(Next() * 360.0f - 180.0f, half.y, Next() * 240.0f - 120.0f);
            CreateBarrierObstacle(Placed(at), Vector4(half, D3DXVec3Length(&half)), 0x1F, 500u + static_cast<uint32_t>(i));
            bodies.push_back(std::make_unique<BoxBody>(&boxClass, COLLISION_CLASS_STATIC, at, half));
            // Cover on its south side for team 1 (facing north) and on its north side for team 2.
            for (float side : {-1.0f, 1.0f}) {
                Matrix4 m = Placed(Vector3(at.x, 0.0f, at.z + side * (half.z + 0.7f)));
                m.Row(2) = Vector3(0.0f, 0.0f, -side);
                m.Row(0) = Vector3(-side, 0.0f, 0.0f);
                if (BaseHint* h = BaseHint::Create(m, HashName("6"))) {
                    h->SetProperty(BaseHint::kPropFirstPostures, "2");
                    h->Insert();
                }
            }
        }
    }
    // Hovers and turrets among the bots, a team's each (every registry phase has two or three).
    void MakeVehicles() {
        for (int i = 0; i < kVehicles; ++i) {
            const Vector3 at(Next() * 300.0f - 150.0f, 0.0f, Next() * 120.0f - 60.0f);
            const uint32_t kind = HashName(i % 2 == 0 ? "EntityHover" : "MountedTurret");
            vehicles.push_back(std::make_unique<Parked>(&vehicleClass, kind, at));
            vehicles.back()->SetTeam(1 + i % 2);
        }
    }
    // A patrol path round each post, read as a level's "path" chunk.
    void MakePatrolPaths() {
        ChunkWriter w;
        w.Begin("ucfb");
        w.Begin("path");
        for (int team = 1; team <= 2; ++team) {
            const float z = team == 1 ? -kPostZ : kPostZ;
            const std::string text = "patrolpath bench_patrol" + std::to_string(team);
            w.Property(0x84874D36u, {text.c_str()});
            w.Begin("SCOP");
            w.Property(0x514E905Au, {4.0f});
            w.Begin("SCOP");
            for (const Vector3& p : {Vector3(-15, 0, z - 10), Vector3(15, 0, z - 10), Vector3(15, 0, z + 10),
                                     Vector3(-15, 0, z + 10)}) {
                w.Property(0xB1C14E0Du, {});
                w.Begin("SCOP");
                w.Property("Position", {p.x, p.y, -p.z});
                w.Property("Rotation", {1.0f, 0.0f, 0.0f, 0.0f});
                w.End();
            }
            w.End();
            w.End();
        }
        w.End();
        w.End();
        pathBytes = w.Bytes();
        FileStream s;
        s.OpenMemory(pathBytes.data(), static_cast<uint32_t>(pathBytes.size()));
        FileChunk chunkRoot, child;
        if (chunkRoot.Open(s, "bench") && chunkRoot.NextChild(child)) ReadPathChunk(child);
    }
    // 4 columns by 6 rows from post to post, each hub joined to its neighbours.
    void MakeGraph() {
        GraphSource source;
        for (int row = 0; row < 6; ++row)
            for (int col = 0; col < 4; ++col)
                source.AddHub("h" + std::to_string(row * 4 + col),
                              Vector3(-120.0f + 80.0f * col, 0.0f, -kPostZ + 68.0f * row), 8.0f);
        for (int row = 0; row < 6; ++row)
            for (int col = 0; col < 4; ++col) {
                const int h = row * 4 + col;
                if (col + 1 < 4) source.AddArc(h, h + 1, 0x1, 0);
                if (row + 1 < 6) source.AddArc(h, h + 4, 0x1, 0);
            }
        std::string error;
        ChunkWriter w;
        w.Begin("ucfb");
        if (!source.Write(w, error)) std::fprintf(stderr, "graph: %s\n", error.c_str());
        w.End();
        graphBytes = w.Bytes();
        FileStream s;
        s.OpenMemory(graphBytes.data(), static_cast<uint32_t>(graphBytes.size()));
        FileChunk chunkRoot, child;
        if (chunkRoot.Open(s, "bench") && chunkRoot.NextChild(child)) ReadPlanningGraph(child);
    }
    void MakePosts() {
        postClass = std::make_unique<CommandBuildingClass>(HashName("bench_ai_post"));
        for (int team = 1; team <= 2; ++team) {
            EntityDesc desc;
            desc.placement = Placed(Vector3(0.0f, 0.0f, team == 1 ? -kPostZ : kPostZ));
            auto* host = static_cast<CommandBuilding*>(postClass->CreateObject(desc));
            hosts.emplace_back(host);
            host->SetInstanceProperty(GameObject::kInstTeam, team == 1 ? "1" : "2");
            host->SetInstanceProperty(CommandPost::kInstRadius, "8");
            host->Initialize();
        }
    }
    void MakeRifle() {
        bullet = std::make_unique<OrdnanceBulletClass>(HashName("bench_ai_bullet"));
        bullet->SetProperty(HashName("damage"), "60");
        rifle = std::make_unique<WeaponCannonClass>(HashName("bench_ai_rifle"));
        std::snprintf(rifle->className, sizeof rifle->className, "%s", "bench_ai_rifle");
        rifle->ordnanceClass = bullet.get();
        rifle->SetProperty(WeaponCannonClass::kPropShotInterval, "0.2");
        rifle->SetProperty(HashName("RoundsPerClip"), "30");
        rifle->aiMinRange = 0.0f;
        rifle->aiOptimalRange = 30.0f;
        rifle->aiMaxRange = 60.0f;
        rifle->Finish();
        root = std::make_unique<EntitySoldierClass>(HashName("soldier"));
        trooper.reset(static_cast<EntitySoldierClass*>(root->CreateDerivedClass(HashName("bench_ai_trooper"))));
        trooper->SetProperty(GameObjectClass::kPropMaxHealth, "2000");   // a rifle still hurts (10 s of fire > half)
        trooper->WeaponClasses[0] = rifle.get();
        trooper->WeaponChannel[0] = 0;
        trooper->WeaponAmmo[0] = EntitySoldierClass::kAmmoUnlimited | 4u;
        trooper->WeaponCount = 1;
        trooper->Finish();
    }
    // Half a side each: team 1 south of the middle, team 2 north, 40 to 80 m apart.
    void MakeBots(int bots) {
        for (int i = 0; i < bots; ++i) {
            const int team = 1 + i % 2;
            const float x = Next() * 300.0f - 150.0f;
            const float z = (20.0f + 20.0f * Next()) * (team == 1 ? -1.0f : 1.0f);
            EntityDesc desc;
            desc.placement = Placed(Vector3(x, 0.0f, z));
            desc.characterIndex = -1;
            auto* s = static_cast<EntitySoldier*>(trooper->CreateObject(desc));
            if (s == nullptr) break;
            Character* c = Character::TakeFreeRecord();
            if (c == nullptr) {
                delete s;
                break;
            }
            c->Setup(team, u"bench", -1);
            s->SetTeam(team);
            s->SetDisguiseTeam(team);
            s->SetCharacter(c);
            c->SetUnit(s);
            s->CreateController();
            // The bench runs the soldiers' AI update itself, timed, where the scheduler's AI bucket would.
            s->GetAIThread().Stop();
            soldiers.emplace_back(s);
        }
    }

    // The AI's share of a frame, in the frame's order.
    void AIFrame(float now) {
        SetMissionTimeForTests(now);
        TeamUnitRegistry::MarkAllStale();
        UpdateControllers(kDt);
        for (KtlHandleRef<GameObject>& ref : soldiers)
            if (auto* s = static_cast<EntitySoldier*>(ref.Get())) s->UpdateAI(kDt);
    }
    // The rest: the soldiers' frames, collision, weapons and bullets; health topped up.
    void RestOfFrame() {
        RunThreadSchedules(false, false, kDt);
        RunThreadSchedules(true, false, kDt);
        for (KtlHandleRef<GameObject>& ref : soldiers)
            if (auto* s = static_cast<EntitySoldier*>(ref.Get()))
                if (s->IsAlive()) s->SetHealth(s->GetMaxHealth(), false);
    }
    int Fighting() {
        int n = 0;
        for (KtlHandleRef<GameObject>& ref : soldiers)
            if (auto* s = static_cast<EntitySoldier*>(ref.Get()))
                if (UnitController* ai = UnitController::Cast(s->GetController())) n += ai->IsInCombat() ? 1 : 0;
        return n;
    }
    uint32_t Shots() {
        uint32_t n = 0;
        for (KtlHandleRef<GameObject>& ref : soldiers)
            if (auto* s = static_cast<EntitySoldier*>(ref.Get()))
                if (Weapon* w = s->GetWeapon(0)) n += w->GetShotsMarked();
        return n;
    }
    int Alive() {
        int n = 0;
        for (KtlHandleRef<GameObject>& ref : soldiers)
            if (auto* s = static_cast<EntitySoldier*>(ref.Get())) n += s->IsAlive() ? 1 : 0;
        return n;
    }

    std::unique_ptr<EntityTerrain> terrain;
    GameObjectClass boxClass{HashName("bench_ai_box")};
    GameObjectClass vehicleClass{HashName("bench_ai_vehicle")};
    std::vector<std::unique_ptr<Parked>> vehicles;
    std::vector<std::unique_ptr<BoxBody>> bodies;
    std::vector<uint8_t> graphBytes;
    std::vector<uint8_t> pathBytes;
    AI::PatrolPathFactory patrolFactory;
    std::unique_ptr<CommandBuildingClass> postClass;
    std::vector<std::unique_ptr<CommandBuilding>> hosts;
    std::unique_ptr<OrdnanceBulletClass> bullet;
    std::unique_ptr<WeaponCannonClass> rifle;
    std::unique_ptr<EntitySoldierClass> root, trooper;
    std::vector<KtlHandleRef<GameObject>> soldiers;
};

void BM_AIFrame(benchmark::State& state) {
    const int bots = static_cast<int>(state.range(0));
    World world(bots);
    if (static_cast<int>(world.soldiers.size()) != bots) {
        s_failed = true;
        state.SkipWithError("not every bot was made");
        return;
    }
    float now = 1.0f;
    for (int i = 0; i < s_warmup; ++i) {
        now += kDt;
        world.AIFrame(now);
        world.RestOfFrame();
    }
    const uint32_t shotsBefore = world.Shots();
    int fighting = 0;
    for (auto _ : state) {
        now += kDt;
        world.AIFrame(now);
        state.PauseTiming();
        world.RestOfFrame();
        fighting += world.Fighting();
        state.ResumeTiming();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["fighting"] = frames > 0 ? fighting / frames : 0.0;
    state.counters["shots/frame"] = frames > 0 ? (world.Shots() - shotsBefore) / frames : 0.0;
    if (world.Alive() != bots || (s_warmup >= 60 && fighting == 0)) {
        s_failed = true;
        state.SkipWithError(world.Alive() != bots ? "a bot died: the battle changed size" : "no bot fought");
    }
}

std::string Name(int bots) { return "BM_AIFrame/" + std::to_string(bots) + "/iterations:" + std::to_string(s_frames); }

// The median of the repetitions when there are some, else the one run.
double TimeOf(const BenchmarkTimes& times, int bots) {
    const double median = times.Of(Name(bots) + "_median");
    return median > 0.0 ? median : times.Of(Name(bots));
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) s_frames = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--warmup") == 0 && i + 1 < argc) s_warmup = std::max(0, std::atoi(argv[++i]));
    }
    benchmark::RegisterBenchmark("BM_AIFrame", BM_AIFrame)
        ->Arg(64)
        ->Arg(600)
        ->Iterations(s_frames)
        ->Unit(benchmark::kMillisecond);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    const double t64 = TimeOf(times, 64), t600 = TimeOf(times, 600);   // ms per frame
    const double frame = 1000.0 / 30.0;
    if (t64 > 0.0) {
        std::printf("AI frame of 64 bots: %.3f ms = %.4f of a 33.3 ms frame (aim 0.06)\n", t64, t64 / frame);
    } else {
        std::printf("AI frame of 64 bots: not run\n");
    }
    if (t64 > 0.0 && t600 > 0.0) {
        std::printf("AI frame of 600 bots: %.3f ms; per bot %.2f us against %.2f us at 64: %.3f (aim at most 2)\n",
                    t600, 1000.0 * t600 / 600.0, 1000.0 * t64 / 64.0, (t600 / 600.0) / (t64 / 64.0));
    } else {
        std::printf("cost per bot at 600 against 64: not run\n");
    }
    return s_failed ? 1 : 0;
}
