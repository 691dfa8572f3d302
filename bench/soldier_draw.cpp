// Soldier drawing: EntitySoldier::Render (RenderPose) of 64 full-detail
// soldiers against 64 plain renders of the same model in the same pose, and
// 16 capes of 64 particles stepped and drawn a frame (their owners' draws),
// on the recording device with its call log off. Prints, from Google
// Benchmark's own times, the ratio of the soldiers' draws to the plain ones
// (aim: at most 2) and the capes' milliseconds a frame (aim: below 0.2).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "BenchmarkTimes.h"
#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/RedModel.h"
#include "Graphics/scene/BoneMatrixTable.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/SceneServices.h"
#include "Source/collision/CollisionManager.h"
#include "Source/core/LevelLoader.h"
#include "Source/objects/ClothData.h"
#include "Source/objects/EntityCloth.h"
#include "Source/objects/EntityClothClass.h"
#include "Source/objects/GameModel.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "Source/soldier/SoldierDraw.h"
#include "base/ChunkWriter.h"
#include "base/FileStream.h"
#include "base/KtlHandleRef.h"
#include "base/NameHash.h"
#include "support/RecordingRenderDevice.h"
#include "support/TestRedModels.h"

namespace {

// Builds one scene on a recording device and times three kinds of frame over it: soldiers drawn
// through their own Render, the same model drawn directly at the same placements, and moving capes
// stepped and drawn. Each timed frame runs from BeginFrame through FlushDrawQueues to EndFrame, so
// the flush of the queues is part of the time. The three benchmarks share the World that The()
// builds, whose constructor opens the device before it loads the model and creates the objects.
// main sets the first time against the second and prints the third in milliseconds.
constexpr int kSoldiers = 64;
constexpr int kCapes = 16;
constexpr uint32_t kColumns = 8, kRows = 8;   // 64 particles

// A cape of 8 x 8 particles, its top row pinned, the grid's neighbours, diagonals and bends.
void WriteCape(ChunkWriter& w) {
    // Row by row index of a particle: at(3, 2) is 2 * 8 + 3 = 19. The positions and texture
    // coordinates below are written in this same order, so the top row is particles 0 to 7.
    auto at = [](uint32_t i, uint32_t j) { return j * kColumns + i; };
    w.Begin("CLTH");
    w.StringChunk("NAME", "bench_cape");
    w.Begin("DATA");
    w.String("bench_cape_tex");
    w.U32(kColumns * kRows);
    for (uint32_t j = 0; j < kRows; ++j)
        for (uint32_t i = 0; i < kColumns; ++i) w.Float(0.07f * i).Float(-0.12f * j).Float(0);
    // The 7 is kColumns - 1 and kRows - 1 written out, so that the coordinates run from 0 to 1
    // across the grid. It has to change together with those constants.
    for (uint32_t j = 0; j < kRows; ++j)
        for (uint32_t i = 0; i < kColumns; ++i) w.Float(i / 7.0f).Float(j / 7.0f);
    w.U32(kColumns).U32(0);
    // The triangle count, 2 * 7 * 7 = 98, must agree with the loop below, which writes two
    // triangles for each grid cell. Cell (0, 0) gives 0, 8, 1 and 1, 8, 9.
    w.U32(2 * (kColumns - 1) * (kRows - 1));
    for (uint32_t j = 0; j + 1 < kRows; ++j)
        for (uint32_t i = 0; i + 1 < kColumns; ++i)
            for (uint32_t v : {at(i, j), at(i, j + 1), at(i + 1, j), at(i + 1, j), at(i, j + 1), at(i + 1, j + 1)}) w.U32(v);
    // Pairs of particle indices, flattened: direct neighbours in lists[0], one diagonal per cell
    // in lists[1], and particles two apart in a row or column in lists[2]. For this grid that
    // makes 112, 49 and 96 pairs.
    std::vector<uint32_t> lists[3];
    for (uint32_t j = 0; j < kRows; ++j)
        for (uint32_t i = 0; i < kColumns; ++i) {
            if (i + 1 < kColumns) lists[0].insert(lists[0].end(), {at(i, j), at(i + 1, j)});
            if (j + 1 < kRows) lists[0].insert(lists[0].end(), {at(i, j), at(i, j + 1)});
            // This diagonal crosses the one that the cell's two triangles already share as an
            // edge.
            if (i + 1 < kColumns && j + 1 < kRows) lists[1].insert(lists[1].end(), {at(i, j), at(i + 1, j + 1)});
            if (i + 2 < kColumns) lists[2].insert(lists[2].end(), {at(i, j), at(i + 2, j)});
            if (j + 2 < kRows) lists[2].insert(lists[2].end(), {at(i, j), at(i, j + 2)});
        }
    for (const auto& l : lists) {
        // Two entries make one pair, so the 224 indices of lists[0] are written with a count of
        // 112.
        w.U32(static_cast<uint32_t>(l.size() / 2));
        for (uint32_t v : l) w.U32(v);
    }
    w.End();
    w.Begin("COLL");
    w.U32(1).String("bench_root").U32(2).Float(0.2f).Float(0.4f).Float(0.15f);
    for (float f : {1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.25f, -0.4f, 0.2f}) w.Float(f);
    w.End();
    w.End();
}

// The scene shared by the benchmarks. The classes, the model, the pose and the level bytes are
// members because the objects and the timed loops go on using what the constructor sets up.
struct World {
    EntitySoldierClass root{HashName("soldier")};
    std::unique_ptr<EntitySoldierClass> trooper;
    EntityClothClass clothRoot{HashName("cloth")};
    EntityClothClass* capeClass = nullptr;
    GameModel body;
    RedModel* model = nullptr;
    RedCamera camera;
    std::vector<KtlHandleRef<GameObject>> soldiers;
    std::vector<Entity*> capes;
    std::vector<Matrix4> worlds;
    BoneMatrixTable pose;
    std::vector<uint8_t> level;

    World() {
        OpenRecordingRenderDevice(RecordingProfile::FixedFunction());
        CreateCollisionManager(Vector3(-1024, 0, -1024), Vector3(1024, 0, 1024));
        model = LoadTestRedModel("bench_trooper", Vector3(-0.4f, 0, -0.3f), Vector3(0.4f, 1.8f, 0.3f),
                                 {{"bone_head", "", At(Vector3(0, 1.6f, 0))}});
        body.firstModel = body.models[0] = model;
        // Taken once from the model; the plain renders and the capes both reuse this pose in every
        // frame.
        model->CollectBoneMatrices(pose);
        trooper.reset(static_cast<EntitySoldierClass*>(root.CreateDerivedClass(HashName("bench_trooper"))));
        trooper->Finish();
        camera.SetProjection(0.1f, 1000.0f, 1.2f, 4.0f / 3.0f);
        camera.SetMatrix(At(Vector3(0, 1.5f, -20.0f)));
        SetCurrentCamera(&camera);
        SoldierDrawOptions o;
        o.sortedDrawing = false;
        SetSoldierDrawOptions(o);
        for (int i = 0; i < kSoldiers; ++i) {
            EntityDesc desc;
            // Places the soldiers on an 8 by 8 grid with x from -4 to 3 and z from 0 to 7: soldier
            // 10 stands at x = -2, z = 1. The camera is at z = -20.
            desc.placement.Row(3) = Vector3(static_cast<float>(i % 8) - 4.0f, 0, static_cast<float>(i / 8));
            auto* s = static_cast<EntitySoldier*>(trooper->CreateObject(desc));
            // A failed creation adds neither a soldier nor a matrix, so the two lists stay equally
            // long and both render benchmarks draw the same number of models.
            if (s == nullptr) continue;
            s->SetGeometry(&body);
            soldiers.emplace_back(s);
            worlds.push_back(desc.placement);
        }

        ResetClothForLoad();
        SetClothEnabled(true);
        ConfigureClothMemory(0x20000, 0x40000);
        ChunkWriter w;
        w.Begin("ucfb");
        WriteCape(w);
        w.End();
        // Keeps the bytes in a member, since the writer is local to the constructor and the stream
        // is opened on this memory.
        level = w.Bytes();
        FileStream stream;
        stream.OpenMemory(level.data(), static_cast<uint32_t>(level.size()));
        ReadLevelStream(stream);
        // The name matches the cloth's NAME chunk, and the level has been read by now, so the
        // cloth data comes before the class.
        capeClass = static_cast<EntityClothClass*>(clothRoot.CreateDerivedClass(HashName("bench_cape")));
        for (int i = 0; i < kCapes; ++i) {
            EntityDesc desc;
            if (Entity* e = capeClass->CreateObject(desc)) capes.push_back(e);
        }
    }
};

// The scene is built on the first call. Each benchmark calls this ahead of its timed loop, so the
// setup is not measured.
World& The() {
    static World w;
    return w;
}

void BM_SoldierRenderPose(benchmark::State& state) {
    World& w = The();
    for (auto _ : state) {
        BeginFrame();
        for (KtlHandleRef<GameObject>& ref : w.soldiers)
            if (auto* s = static_cast<EntitySoldier*>(ref.Get())) s->Render(0, 1.0f, 0);
        FlushDrawQueues();
        EndFrame();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(w.soldiers.size()));
}
BENCHMARK(BM_SoldierRenderPose);

void BM_PlainModelRender(benchmark::State& state) {
    World& w = The();
    for (auto _ : state) {
        BeginFrame();
        // Uses the same first two arguments as the soldiers' Render, but hands over the matrix and
        // the pose directly, which leaves out the soldier's own work.
        for (const Matrix4& m : w.worlds) w.body.Render(0, 1.0f, &m, &w.pose, 0xFFFFFFFFu, 0x80000000u, nullptr);
        FlushDrawQueues();
        EndFrame();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(w.worlds.size()));
}
BENCHMARK(BM_PlainModelRender);

// Each frame every cape's task records the step and its owner, walking, steps and draws it.
void BM_CapesStepAndDraw(benchmark::State& state) {
    World& w = The();
    float x = 0.0f;
    for (auto _ : state) {
        BeginFrame();
        // The owner moves 0.1 along x each frame, which at a step of 1/30 s is 3 units a second,
        // so the capes are pulled along instead of hanging at rest.
        x += 0.1f;
        for (size_t i = 0; i < w.capes.size(); ++i) {
            auto* cape = static_cast<EntityCloth*>(w.capes[i]);
            cape->Run(1.0f / 30.0f);
            cape->UpdateAttached(At(Vector3(x, 0, static_cast<float>(i))), &w.pose, 0xFFFFFFFFu, 0x80000000u, 1);
        }
        FlushDrawQueues();
        EndFrame();
        benchmark::DoNotOptimize(static_cast<EntityCloth*>(w.capes[0])->GetPositions());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(w.capes.size()));
}
BENCHMARK(BM_CapesStepAndDraw);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    times.PrintRatio("64 soldiers' RenderPose / 64 plain renders of the posed model (aim: at most 2)",
                     "BM_SoldierRenderPose", "BM_PlainModelRender");
    const double capes = times.Of("BM_CapesStepAndDraw");
    // This benchmark keeps Google Benchmark's default unit of nanoseconds, so dividing by 1e6
    // gives milliseconds: 150000 ns prints as 0.1500.
    if (capes > 0.0) std::printf("16 capes of 64 particles stepped and drawn: %.4f ms a frame (aim: below 0.2)\n", capes / 1e6);
    benchmark::Shutdown();
    return 0;
}
