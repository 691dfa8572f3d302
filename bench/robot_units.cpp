// Rolling robot units against soldiers. One ratio from Google Benchmark's
// times: one frame of 32 rolling units walking and turning (each unit's
// Update, its post-collision step and its pose: the segment's animation
// sampled, the legs tilted to the ground) against the same frame of 32
// soldiers' updates, their collision pass (a collision world of their own on
// the same terrain) and post-collision steps (aim at most 1.5).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "BenchSoldierYardstick.h"
#include "BenchmarkTimes.h"
#include "Source/collision/CollisionBodyPrimitive.h"
#include "Source/collision/CollisionManager.h"
#include "Source/collision/CollisionPrimitive.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "Source/vehicles/EntityRollgard.h"
#include "Source/vehicles/EntityRollgardClass.h"
#include "Source/world/EntityTerrain.h"
#include "Source/world/TerrainFixture.h"
#include "base/KtlHandleRef.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"
#include "support/AnimationBankFixture.h"

namespace {

// Both groups get the same count, so the ratio of the two frame times is also the ratio per unit.
constexpr int kUnits = 32;
constexpr float kDt = 1.0f / 30.0f;
constexpr float kSpacing = 8.0f;

// The root, the three tilt and two counter bones the pose turns, and the three feet.
constexpr uint32_t kJoints[] = {0x48FAD19Fu, 0x6008D6E4u, 0x6D4BF03Du, 0x698AED8Au, 0xA5C0332Du,
                                0x9031BDCAu, 0xF63B8713u, 0xC3CA09F4u, 0x758BC3C3u};
// The root moves in the clips that LoadRollgardBank picks by first letter, so a new name here also
// decides whether its root travels.
const char* const kClips[] = {"idle", "idle_to_leftfoot", "walk_leftfoot_rightfoot", "walk_rightfoot_leftfoot",
                              "leftfoot_to_idle", "rightfoot_to_idle", "turnl", "turnr", "death01", "fold", "roll",
                              "unfold"};

// Steps of 16 frames moving the root 1.5 m, the feet lifting and setting down.
void LoadRollgardBank() {
    std::vector<AnimationChunkWriter::Joint> joints;
    std::vector<uint32_t> names(std::begin(kJoints), std::end(kJoints));
    // The first joint is the root with parent 0; the other eight hang directly from it. At rest
    // the root stands at 0.8 and a child 0.5 below it, so at height 0.3.
    for (uint32_t j : kJoints)
        joints.push_back({j, j == kJoints[0] ? 0u : kJoints[0], Quaternion(), Vector3(0, j == kJoints[0] ? 0.8f : -0.5f, 0)});
    if (!LoadTestSkeletonBank("bench_rollgard", joints)) std::printf("skeleton not loaded\n");
    std::vector<AnimationChunkWriter::Animation> clips;
    for (const char* name : kClips) {
        constexpr uint16_t kFrames = 16;
        AnimationChunkWriter::Animation a = StillAnimation(name, kFrames, names);
        // The letters w, i, l and r take in the walk, idle, leftfoot, rightfoot and roll clips,
        // whose root travels. The turn, death, fold and unfold clips keep their root at z = 0.
        const bool walk = name[0] == 'w' || name[0] == 'i' || name[0] == 'l' || name[0] == 'r';
        for (size_t c = 0; c < a.channels.size(); ++c)
            for (uint16_t f = 0; f < kFrames; ++f) {
                // Dividing by 15 rather than 16 makes t run from 0 to exactly 1, so the last frame
                // holds the root's full 1.5 m.
                const float t = static_cast<float>(f) / (kFrames - 1);
                // Channel 0 is taken as the root because the names follow kJoints. The other
                // channels share one arc: -0.5 at both ends and close to -0.2 halfway, where the
                // sine nears 1.
                a.channels[c].positions.push_back(c == 0 ? Vector3(0, 0.8f, walk ? 1.5f * t : 0.0f)
                                                         : Vector3(0, -0.5f + 0.3f * std::sin(3.14159f * t), 0));
            }
        clips.push_back(a);
    }
    if (!LoadTestAnimationBank("bench_rollgard", clips)) std::printf("bank not loaded\n");
}

// Members are destroyed in reverse order, so the soldiers' handles go before the trooper class,
// and both derived classes before the roots that made them. The units are plain pointers, which
// World does not delete.
struct World {
    EntityRollgardClass rollgardRoot{HashName("walkerautomek")};
    EntitySoldierClass soldierRoot{HashName("soldier")};
    std::unique_ptr<EntityRollgardClass> rollgardClass;
    std::unique_ptr<EntitySoldierClass> trooper;
    std::unique_ptr<EntityTerrain> terrain;
    std::vector<EntityRollgard*> units;
    std::vector<KtlHandleRef<GameObject>> soldiers;
    int frame = 0;

    World() {
        SetupLevelHeaps(false);
        CreateCollisionManager(Vector3(-512, 0, -512), Vector3(512, 0, 512));
        const Vector3 view(0, 0, 0);
        SetCollisionViewPositions(&view, 1);
        LoadTerrainFromHeights(128, 2.0f, [](float, float) { return 0.0f; });
        terrain = std::make_unique<EntityTerrain>();
        LoadRollgardBank();
        rollgardClass.reset(
            static_cast<EntityRollgardClass*>(rollgardRoot.CreateDerivedClass(HashName("bench_rollgard"))));
        // This is the bank name LoadRollgardBank used, so the two strings must change together.
        rollgardClass->SetProperty(EntityRollgardClass::kPropLoadAnimations, "bench_rollgard");
        rollgardClass->SetProperty(GameObjectClass::kPropMaxHealth, "100000");
        // The sphere's radius equals the height of its centre, so its lowest point lies at the
        // unit's own origin, on the ground when the unit stands at y = 0.
        CollisionPrimitive sphere;
        sphere.SetSphere(0.5f);
        Matrix4 at = Matrix4::Identity();
        at.Row(3) = Vector3(0, 0.5f, 0);
        rollgardClass->collisionModel.AddBody(new CollisionBodyPrimitive(HashName("main_body"), at, 0, sphere));
        rollgardClass->boundRadius = 1.0f;
        rollgardClass->Finish();
        trooper.reset(static_cast<EntitySoldierClass*>(soldierRoot.CreateDerivedClass(HashName("bench_trooper"))));
        trooper->SetProperty(GameObjectClass::kPropMaxHealth, "100000");
        trooper->Finish();
        CreateSecondaryCollisionManager();   // the soldiers' pass holds only the soldiers
        for (int i = 0; i < kUnits; ++i) {
            // Eight columns and four rows centred on the origin: unit 0 stands at (-28, -12) and
            // unit 31 at (28, 12). The soldiers' x is 60 greater, so theirs runs from 32 to 88.
            const float x = kSpacing * (i % 8) - 28.0f, z = kSpacing * (i / 8) - 12.0f;
            EntityDesc d;
            d.placement = Matrix4::Identity();
            d.placement.Row(3) = Vector3(x, 0.0f, z);
            d.characterIndex = -1;
            if (auto* u = static_cast<EntityRollgard*>(rollgardClass->CreateObject(d))) {
                u->StopThreads();   // the benchmark runs the steps itself
                u->Initialize();
                u->ClearController();
                units.push_back(u);
            }
            d.placement.Row(3) = Vector3(x + 60.0f, 1.0f, z);   // on the terrain, clear of the units
            d.characterIndex = i;
            // The soldier is created with the secondary manager selected, and the primary one is
            // put back before the next unit is made. Leaving out either call would mix the two
            // groups' collision worlds.
            SelectSecondaryCollisionManager();
            soldiers.emplace_back(static_cast<EntitySoldier*>(trooper->CreateObject(d)));
            SelectPrimaryCollisionManager();
        }
        // These checks only print: a failed set-up still runs, but its ratio then compares unequal
        // work.
        if (units.size() != kUnits) std::printf("%zu rolling units made\n", units.size());
        if (units.empty() || !units[0]->IsPosed()) std::printf("rolling units not posed\n");
        int alive = 0;
        // Sixty frames of 1/30 s settle both groups for two simulated seconds before timing
        // starts. Only the last frame's count of living soldiers is kept for the check.
        for (int i = 0; i < 60; ++i) {
            UnitFrame();
            alive = SoldierFrame();
        }
        if (alive != kUnits) std::printf("%d of %d soldiers alive after the warm-up\n", alive, kUnits);
    }
    // Runs the units in two passes, so every Update is done before the first post-collision step.
    // The &= does not short-circuit, so a false result from one unit leaves the others' work, and
    // the time measured, unchanged.
    bool UnitFrame() {
        ++frame;
        bool kept = true;
        for (int i = 0; i < static_cast<int>(units.size()); ++i) {
            SteerSticks(units[i], frame, i);
            kept &= units[i]->Update(kDt);
        }
        for (EntityRollgard* u : units) {
            kept &= u->UpdateAfterCollision(kDt);
            // The ground's contact: the unit stands on the flat terrain.
            if (u->GetPosition().y < 0.0f) {
                // Only the height and the vertical speed are reset. Keeping x and z lets the walk
                // go on, and clearing the fall speed stops it from building up from frame to
                // frame.
                u->SetPosition(Vector3(u->GetPosition().x, 0.0f, u->GetPosition().z));
                u->SetVelocity(Vector3(u->GetVelocity().x, 0.0f, u->GetVelocity().z));
            }
            // The pose comes after the height correction, so it is worked out from the position
            // the unit ends the frame with.
            u->UpdatePose();
        }
        return kept;
    }
    // The soldiers' frame with the collision pass that grounds them, as the game's frame runs it.
    int SoldierFrame() {
        // The selection must come before GetCollisionManager is called for the argument below, and
        // the primary manager must be back before the next UnitFrame.
        SelectSecondaryCollisionManager();
        const int alive = SoldierYardstickFrame(soldiers, frame, kDt, GetCollisionManager());
        SelectPrimaryCollisionManager();
        return alive;
    }
};

// Built on the first call and shared by both benchmarks, so each carries on from the state the
// previous iterations left behind.
World& The() {
    static World w;
    return w;
}

void BM_RollgardFrame(benchmark::State& state) {
    World& w = The();
    for (auto _ : state) benchmark::DoNotOptimize(w.UnitFrame());
    // Counts units rather than frames, so the reported rate is units per second.
    state.SetItemsProcessed(state.iterations() * kUnits);
}
BENCHMARK(BM_RollgardFrame);

void BM_SoldierFrame(benchmark::State& state) {
    World& w = The();
    for (auto _ : state) benchmark::DoNotOptimize(w.SoldierFrame());
    state.SetItemsProcessed(state.iterations() * kUnits);
}
BENCHMARK(BM_SoldierFrame);

}  // namespace

int main(int argc, char** argv) {
    // Builds the world and runs its warm-up here, so neither falls inside the first benchmark's
    // timing.
    The();
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    // The two strings must match the names of the registered functions, since the times are looked
    // up by them.
    times.PrintRatio("32 rolling units' frame / 32 soldiers' frame (aim <= 1.5)", "BM_RollgardFrame", "BM_SoldierFrame");
    benchmark::Shutdown();
    return 0;
}
