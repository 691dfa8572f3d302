// One frame of debris on flat terrain: eight clusters of ten bouncing pieces
// stepped by the cluster manager, then the collision pass; against the
// collision pass alone over 80 plain bodies of the same size at the same
// places, with the same collision masks (only the ground). Prints the ratio (debris frame / collision pass) from Google
// Benchmark's own times; the aim is at most 2.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "BenchTerrain.h"
#include "BenchmarkTimes.h"
#include "Source/collision/Chunk.h"
#include "Source/collision/ChunkClusterManager.h"
#include "Source/collision/CollisionLevelServices.h"
#include "Source/collision/CollisionManager.h"
#include "Source/collision/CollisionMask.h"
#include "Source/world/EntityTerrain.h"
#include "Source/world/TerrainHeightField.h"
#include "support/CollisionTestWorld.h"

namespace {

using collision_test::Placed;
using collision_test::SphereModel;

constexpr int kPieces = ChunkClusterManager::kClusters * ChunkCluster::kSlots;
constexpr float kStep = 1.0f / 30.0f;
constexpr float kRadius = 0.3f;

struct World {
    World() : random(4242), coord(-40.0f, 40.0f), height(1.0f, 6.0f) {
        LoadBenchTerrain(64, 2.0f, std::vector<float>(64 * 64, 0.0f));
        CreateCollisionManager(Vector3(-1024, 0, -1024), Vector3(1024, 0, 1024));
        const Vector3 view(0, 0, 0);
        SetCollisionViewPositions(&view, 1);
        terrain = std::make_unique<EntityTerrain>();
        CreateChunkClusterManager();
        CollisionPrimitive ball;
        ball.SetSphere(kRadius);
        body = std::make_unique<CollisionBodyPrimitive>(1, Matrix4::Identity(), 0, ball);
        for (int i = 0; i < kPieces; ++i) places.push_back(Vector3(coord(random), height(random), coord(random)));
    }
    ~World() {
        DestroyChunkClusterManager();
        terrain.reset();
        DestroyCollisionManager();
        UnloadTerrainData();
    }
    // Every free slot gets a piece again at its place: the frame always steps 80 bouncing pieces.
    void Refill() {
        ChunkClusterManager* m = ChunkClusterManager::GetCurrent();
        for (int c = 0; c < ChunkClusterManager::kClusters; ++c)
            for (int s = 0; s < ChunkCluster::kSlots; ++s) {
                Chunk& chunk = m->GetCluster(c).GetChunk(s);
                if (chunk.IsActive() && chunk.IsMoving()) continue;
                ChunkSpawn spawn;
                spawn.body = body.get();
                spawn.placement = At(places[c * ChunkCluster::kSlots + s]);
                spawn.velocity = Vector3(1.0f, 0.0f, 0.5f);
                spawn.bounceLimit = 255;   // keeps bouncing
                spawn.restitution = 0.9f;
                if (chunk.IsActive()) chunk.Reset();
                m->GetCluster(c).AddChunk(spawn);
                m->GetCluster(c).AddToScene();
            }
    }

    std::unique_ptr<EntityTerrain> terrain;
    std::unique_ptr<CollisionBodyPrimitive> body;
    std::vector<Vector3> places;
    std::mt19937 random;
    std::uniform_real_distribution<float> coord;
    std::uniform_real_distribution<float> height;
};

World& TheWorld() {
    static World world;
    return world;
}

void BM_DebrisFrame(benchmark::State& state) {
    World& w = TheWorld();
    CollisionManager& manager = *GetCollisionManager();
    ChunkClusterManager& debris = *ChunkClusterManager::GetCurrent();
    for (auto _ : state) {
        state.PauseTiming();
        w.Refill();
        state.ResumeTiming();
        debris.Run(kStep);
        manager.Run(kStep);
        benchmark::DoNotOptimize(debris.GetCluster(0).GetChunk(0).GetPosition());
    }
    for (int c = 0; c < ChunkClusterManager::kClusters; ++c) debris.GetCluster(c).Reset();
}
BENCHMARK(BM_DebrisFrame)->Unit(benchmark::kMicrosecond);

// The same bodies as plain units, falling the same way, through the collision pass only.
void BM_CollisionPassAlone(benchmark::State& state) {
    World& w = TheWorld();
    CollisionManager& manager = *GetCollisionManager();
    auto model = SphereModel(kRadius);
    model->SetKindMask(2, CollisionMask());   // as debris: nothing against units, only the ground
    std::vector<std::unique_ptr<Placed>> bodies;
    for (const Vector3& p : w.places) {
        bodies.push_back(std::make_unique<Placed>(model.get(), p, kRadius));
        bodies.back()->RegisterAsUnit();
    }
    for (auto _ : state) {
        state.PauseTiming();
        for (size_t i = 0; i < bodies.size(); ++i) {
            const Vector3 p = bodies[i]->GetPosition();
            bodies[i]->SetPosition(p.y > kRadius ? p - Vector3(0, 0.1f, 0) : w.places[i]);
        }
        state.ResumeTiming();
        manager.Run(kStep);
        benchmark::DoNotOptimize(bodies.front()->GetPosition());
    }
    for (auto& b : bodies) b->Unregister();
}
BENCHMARK(BM_CollisionPassAlone)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    times.PrintRatio("debris frame (80 pieces, manager Run + collision pass) / collision pass alone (aim <= 2)",
                     "BM_DebrisFrame", "BM_CollisionPassAlone");
    return 0;
}
