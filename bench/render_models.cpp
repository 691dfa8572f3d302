// Models and processor skinning on the recording device (no call log):
// skinning 2,000 vertices with two and three bones a vertex (the copy into
// the draw's buffer included) against a copy of the same bytes (aims: at most
// 12x and 15x: a blend is some 50 multiply-adds a vertex against a copy's
// fraction of a nanosecond), and RedModel::Render of 500 three-segment models against the bare
// SubmitPrimitive calls of the same 1,500 segments (aim: at most 1.5x).
// Prints the ratios from Google Benchmark's own times.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "BenchmarkTimes.h"
#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/RedModel.h"
#include "Graphics/PC/RenderChunkReaders.h"
#include "Graphics/PC/RenderLevelServices.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/pcShaderSegment.h"
#include "Graphics/PC/pcSoftwareSkinnedShaderSegment.h"
#include "Graphics/scene/RedCamera.h"
#include "base/ChunkWriter.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/ModelChunkWriter.h"
#include "platform/d3d9/recording/D3D9Recording.h"
#include "support/RecordingRenderDevice.h"

namespace {

using MW = ModelChunkWriter;

// Builds one static scene of generated models, written by ModelChunkWriter and read back through
// LoadModel, and times two comparisons on it. Skin blends vertices into a shared output buffer,
// which BM_CopyVertices fills with a plain copy. BM_RenderModels and BM_SubmitSegments queue the
// same segments, once through the model and once directly. main checks the loaded models before a
// benchmark runs, because the benchmarks use their pointers unchecked.
constexpr uint32_t kSkinVertices = 2000;
constexpr uint32_t kModels = 500;
constexpr uint32_t kSegmentsPerModel = 3;

// Returns null when the chunk does not open. The stream and chunk last only for this call, while
// the model is used long after it; callers never delete the model, and the scene clears the model
// table at the end.
RedModel* Load(const std::vector<uint8_t>& bytes) {
    FileStream stream;
    stream.OpenMemory(const_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
    FileChunk chunk;
    RedModel* model = nullptr;
    if (chunk.Open(stream, "bench.lvl")) model = LoadModel(chunk);
    return model;
}

std::vector<MW::Vertex> RandomVertices(std::mt19937& random, uint32_t n, uint32_t bones) {
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::vector<MW::Vertex> v(n);
    for (MW::Vertex& x : v) {
        for (float& p : x.position) p = unit(random);
        for (float& p : x.normal) p = unit(random);
        // The first weight is at most 0.5 and the second at most 0.4, so at least 0.1 of a total
        // of 1 is left for a third bone.
        x.weights[0] = (unit(random) + 1.0f) * 0.25f;
        x.weights[1] = (unit(random) + 1.0f) * 0.2f;
        // Bone numbers run from 0 to 14, matching the 15 palette matrices and the 15 bone map
        // entries. With bones at 0, as for the unskinned models, none is set.
        for (uint32_t k = 0; k < bones; ++k) x.bones[k] = static_cast<uint8_t>(random() % 15);
    }
    return v;
}

// The constructor opens the device before it loads models, and the destructor clears the model
// table before it closes the device. The fixed seed gives the same vertices and matrices on each
// run of a build.
struct Scene {
    pcSoftwareSkinnedShaderSegment* skinned[2] = {};   // h = 2, 3
    Matrix4 palette[15];
    std::vector<uint8_t> out;
    std::vector<RedModel*> models;
    std::vector<Matrix4> worlds;
    RedCamera camera;

    Scene() {
        OpenRecordingRenderDevice(RecordingProfile::FixedFunction());
        std::mt19937 random(4321);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        // Each bone gets a slight skew and a shift of up to 1 in x and z, so a blend mixes
        // matrices that differ.
        for (Matrix4& m : palette) {
            m = Matrix4::Identity();
            m.m[0][1] = unit(random) * 0.1f;
            m.m[3][0] = unit(random);
            m.m[3][2] = unit(random);
        }
        // The bone count also picks the slot: 2 goes to skinned[0] and 3 to skinned[1], the
        // numbers that the two skinning benchmarks pass to Skin.
        for (uint32_t h = 2; h <= 3; ++h) {
            MW::Model m;
            m.name = h == 2 ? "bench_skin2" : "bench_skin3";
            m.boundsBox[3] = m.boundsBox[4] = m.boundsBox[5] = 1.0f;
            MW::Segment g;
            const std::vector<MW::Vertex> v = RandomVertices(random, kSkinVertices, h);
            g.vertexCount = kSkinVertices;
            // Whole triangles only: 2000 / 3 gives 666 and leaves two vertices over.
            g.primitiveCount = kSkinVertices / 3;
            g.hasSoftwareSkin = true;
            g.softwareVertices = MW::PackVertices(MW::kLayoutPositionNormalUv, v);
            g.skinBonesPerVertex = h;
            g.skin = MW::PackSkin(h, v);
            // One entry for each bone number RandomVertices can draw, so a vertex's bone never
            // indexes past the map.
            for (uint8_t b = 0; b < 15; ++b) g.boneMap.push_back(0);
            m.segments.push_back(g);
            ChunkWriter w;
            MW::WriteModel(w, m);
            RedModel* model = Load(w.Bytes());
            // The cast gives null if the loader made another kind of segment, so main's test
            // catches that as well as a failed load.
            skinned[h - 2] = model != nullptr ? dynamic_cast<pcSoftwareSkinnedShaderSegment*>(model->GetSegment(0))
                                              : nullptr;
        }
        // 2,000 vertices of 32 bytes make 64,000 bytes. BM_CopyVertices copies out.size() bytes,
        // so this size also fixes how much the copy does.
        out.resize(size_t{kSkinVertices} * 32);

        for (uint32_t i = 0; i < kModels; ++i) {
            MW::Model m;
            // Each model has its own name, so the 500 stay distinct and are not one model loaded
            // repeatedly.
            m.name = "bench_model" + std::to_string(i);
            const float box[6] = {-1, -1, -1, 1, 1, 1};
            std::memcpy(m.vertexBox, box, sizeof box);
            std::memcpy(m.boundsBox, box, sizeof box);
            for (uint32_t s = 0; s < kSegmentsPerModel; ++s) {
                MW::Segment g;
                g.vertexCount = 24;
                g.primitiveCount = 12;
                g.material.flags = 1;
                g.vertexBuffers.push_back(MW::PackVertices(MW::kLayoutPositionNormalUv, RandomVertices(random, 24, 0)));
                // The 36 indices make 12 triangles: they run 0 to 23, then 0 to 11, and so stay
                // within the 24 vertices.
                for (uint16_t k = 0; k < 36; ++k) g.indices.push_back(static_cast<uint16_t>(k % 24));
                m.segments.push_back(g);
            }
            ChunkWriter w;
            MW::WriteModel(w, m);
            models.push_back(Load(w.Bytes()));
            Matrix4 world = Matrix4::Identity();
            world.m[3][0] = unit(random) * 10.0f;   // all in view: both sides submit every segment
            // World z falls between -60 and -40, and x between -10 and 10.
            world.m[3][2] = -50.0f + unit(random) * 10.0f;
            worlds.push_back(world);
        }
        SetCurrentCamera(&camera);
    }
    ~Scene() {
        // The camera is a member of this scene, so the global pointer has to be dropped before the
        // member is destroyed.
        SetCurrentCamera(nullptr);
        ClearModelTable();
        CloseRenderDevice();
    }
};

Scene& GetScene() {
    static Scene s_scene;
    return s_scene;
}

void Skin(benchmark::State& state, int which) {
    Scene& s = GetScene();
    const pcSoftwareSkinnedShaderSegment* segment = s.skinned[which];
    for (auto _ : state) {
        // The source vertices are left as they were and out is overwritten, so each round blends
        // the same input.
        segment->SkinVertices(s.out.data(), s.palette);   // copies and blends
        benchmark::DoNotOptimize(s.out.data());
        // Makes the compiler treat the buffer as read, so it cannot drop writes that the next
        // round overwrites.
        benchmark::ClobberMemory();
    }
}
void BM_SkinTwoBones(benchmark::State& state) { Skin(state, 0); }
void BM_SkinThreeBones(benchmark::State& state) { Skin(state, 1); }
BENCHMARK(BM_SkinTwoBones)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SkinThreeBones)->Unit(benchmark::kMicrosecond);

void BM_CopyVertices(benchmark::State& state) {
    Scene& s = GetScene();
    // The two-bone segment's vertices serve as the source for both ratios, since both skinned
    // segments hold the same number of vertices in the same layout.
    const uint8_t* source = s.skinned[0]->GetSource().vertices;
    for (auto _ : state) {
        std::memcpy(s.out.data(), source, s.out.size());
        benchmark::DoNotOptimize(s.out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyVertices)->Unit(benchmark::kMicrosecond);

void BM_RenderModels(benchmark::State& state) {
    Scene& s = GetScene();
    for (auto _ : state) {
        BeginScene();
        for (uint32_t i = 0; i < kModels; ++i) s.models[i]->Render(&s.worlds[i], nullptr, 0xFFFFFFFFu, 0, nullptr);
        benchmark::DoNotOptimize(CountDrawRecords());
        // Drops the 1,500 queued records without an EndScene, so the timing covers queuing and not
        // drawing, and the next round starts with empty queues.
        ResetDrawQueues();
    }
}
BENCHMARK(BM_RenderModels)->Unit(benchmark::kMicrosecond);

void BM_SubmitSegments(benchmark::State& state) {
    Scene& s = GetScene();
    for (auto _ : state) {
        BeginScene();
        for (uint32_t i = 0; i < kModels; ++i)
            for (uint32_t k = 0; k < kSegmentsPerModel; ++k) {
                // Fetching the segment, its primitive, shader and flags is timed too, so this side
                // is the least a caller needs to queue a loaded model by hand.
                auto* g = static_cast<pcShaderSegment*>(s.models[i]->GetSegment(k));
                // Matrix and colour are those BM_RenderModels passes; the draw flags come from the
                // segment itself.
                SubmitPrimitive(g->GetPrimitive(), g->GetShader(), &s.worlds[i], 0xFFFFFFFFu, g->GetDrawFlags(), nullptr,
                                0, nullptr);
            }
        benchmark::DoNotOptimize(CountDrawRecords());
        ResetDrawQueues();
    }
}
BENCHMARK(BM_SubmitSegments)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // The first call builds the scene, so the loading is finished before any timing starts.
    Scene& s = GetScene();
    if (s.skinned[0] == nullptr || s.skinned[1] == nullptr || s.models.back() == nullptr) {
        std::printf("the benchmark's models did not load\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    times.PrintRatio("processor skinning of 2,000 vertices, 2 bones / copying them (aim: at most 12)", "BM_SkinTwoBones",
                     "BM_CopyVertices");
    times.PrintRatio("processor skinning of 2,000 vertices, 3 bones / copying them (aim: at most 15)",
                     "BM_SkinThreeBones", "BM_CopyVertices");
    times.PrintRatio("RedModel::Render of 500 three-segment models / their bare SubmitPrimitive calls (aim: at most 1.5)",
                     "BM_RenderModels", "BM_SubmitSegments");
    return 0;
}
