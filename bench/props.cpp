// Scenery props on the recording device (no call log): PropObjectMesh::Render
// of 2,000 placed model instances against 2,000 plain RedModel::Render calls
// with the same model, matrices, colours and flags (aim: at most 1.5). The
// definition comes from a "prp_" chunk written by the level builder's prop
// writer and read by the game's reader. Prints the ratio from Google
// Benchmark's own times.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "BenchTerrain.h"
#include "BenchmarkTimes.h"
#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/RedModel.h"
#include "Graphics/PC/RenderChunkReaders.h"
#include "Graphics/PC/RenderLevelServices.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/SceneSettings.h"
#include "Source/world/PropGenerator.h"
#include "Source/world/PropLayer.h"
#include "Source/world/PropModelMesh.h"
#include "Source/world/PropObjectMesh.h"
#include "Source/world/TerrainHeightField.h"
#include "base/ChunkWriter.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/ModelChunkWriter.h"
#include "platform/d3d9/recording/D3D9Recording.h"
#include "support/RecordingRenderDevice.h"
#include "tools/lvlbuild/BuildLog.h"
#include "tools/lvlbuild/PropSource.h"

namespace {

using MW = ModelChunkWriter;

constexpr int kInstances = PropObjectMesh::kPoolSize;

// A root chunk holding `bytes` (one chunk) opened on its first child.
struct OneChunk {
    explicit OneChunk(const std::vector<uint8_t>& bytes) : bytes_(bytes) {
        stream_.OpenMemory(bytes_.data(), static_cast<uint32_t>(bytes_.size()));
    }
    bool Open(FileChunk& chunk) { return chunk.Open(stream_, "bench.lvl"); }
    std::vector<uint8_t> bytes_;
    FileStream stream_;
};

struct Scene {
    RedModel* model = nullptr;
    PropModelMesh* definition = nullptr;
    std::vector<PropObjectMesh*> props;
    std::vector<Matrix4> matrices;
    std::vector<uint32_t> colours;
    std::vector<uint32_t> flags;   // the prop draw's: prop bit, static light, crossing a frustum plane
    RedCamera camera;

    Scene() {
        OpenRecordingRenderDevice(RecordingProfile::FixedFunction());
        SetLevelSceneRanges(1.0f, 400.0f, 400.0f, 400.0f, 400.0f);
        std::mt19937 random(2718);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        // A three-segment rock.
        MW::Model m;
        m.name = "bench_rock";
        const float box[6] = {-1, 0, -1, 1, 2, 1};
        std::memcpy(m.vertexBox, box, sizeof box);
        std::memcpy(m.boundsBox, box, sizeof box);
        for (int s = 0; s < 3; ++s) {
            MW::Segment g;
            g.vertexCount = 24;
            g.primitiveCount = 12;
            g.material.flags = 1;
            std::vector<MW::Vertex> v(24);
            for (MW::Vertex& x : v)
                for (float& p : x.position) p = unit(random);
            g.vertexBuffers.push_back(MW::PackVertices(MW::kLayoutPositionNormalUv, v));
            for (uint16_t k = 0; k < 36; ++k) g.indices.push_back(static_cast<uint16_t>(k % 24));
            m.segments.push_back(g);
        }
        ChunkWriter modelWriter;
        MW::WriteModel(modelWriter, m);
        OneChunk modelChunk(modelWriter.Bytes());
        FileChunk chunk;
        if (modelChunk.Open(chunk)) model = LoadModel(chunk);
        if (model == nullptr) return;

        // Flat ground of 256 m at height 0 for the props to settle on.
        if (!LoadBenchTerrain(128, 2.0f, std::vector<float>(128 * 128, 0.0f))) return;
        // Its prop definition, through the prop writer and the game's reader.
        PropSource source;
        BuildLog log;
        if (!source.Parse("layer 0 {\n mesh bench_rock 300 {\n  ColorVariation 0.2\n }\n}\n", "bench.props", log)) return;
        ChunkWriter propWriter;
        source.Write(propWriter);
        OneChunk propChunk(propWriter.Bytes());
        PropGenerator::Init();
        if (!propChunk.Open(chunk) || !PropGenerator::ReadPropChunk(chunk)) return;
        definition = PropLayer::Get(0).GetDefinition(0);
        if (definition == nullptr || definition->GetKind() != PropModelMesh::kModel) return;

        // The camera at the origin looking down -z; every rock in view, nearer than its distance.
        Matrix4 eye = Matrix4::Identity();
        eye.Row(3) = Vector3(0.0f, 5.0f, 0.0f);
        camera.SetMatrix(eye);
        camera.SetProjection(1.0f, 500.0f, 1.5708f, 0.75f);
        SetCurrentCamera(&camera);
        for (int i = 0; i < kInstances; ++i) {
            const float x = unit(random) * 40.0f;
            const float zNeg = 60.0f + unit(random) * 40.0f;   // world z = -zNeg, in front
            PropObject* p = definition->CreateInstance(x, zNeg, unit(random) * 3.1415927f);
            if (p == nullptr) return;
            auto* mesh = static_cast<PropObjectMesh*>(p);
            mesh->Render(camera, 0.0f, 0);   // settles it on the ground
            props.push_back(mesh);
            matrices.push_back(mesh->GetMatrix());
            colours.push_back(mesh->GetColour());
            const Vector3 centre = Transform(model->GetBoundCenter(), mesh->GetMatrix());
            const int side = camera.ClassifySphere(centre, model->GetBoundRadius(), camera.GetFar());
            flags.push_back(0x1000080u | (side == 0 ? 1u : 0u));
        }
    }
    ~Scene() {
        SetCurrentCamera(nullptr);
        for (PropObjectMesh* p : props) p->Free();
        PropGenerator::Shutdown();
        UnloadTerrainData();
        ClearModelTable();
        CloseRenderDevice();
    }
    bool Ready() const { return static_cast<int>(props.size()) == kInstances; }
};

Scene& GetScene() {
    static Scene s_scene;
    return s_scene;
}

void BM_PropInstances(benchmark::State& state) {
    Scene& s = GetScene();
    for (auto _ : state) {
        BeginScene();
        for (PropObjectMesh* p : s.props) p->Render(s.camera, 0.0f, 0);
        benchmark::DoNotOptimize(CountDrawRecords());
        ResetDrawQueues();
    }
}
BENCHMARK(BM_PropInstances)->Unit(benchmark::kMicrosecond);

void BM_PlainModels(benchmark::State& state) {
    Scene& s = GetScene();
    for (auto _ : state) {
        BeginScene();
        for (int i = 0; i < kInstances; ++i) s.model->Render(&s.matrices[i], nullptr, s.colours[i], s.flags[i], nullptr);
        benchmark::DoNotOptimize(CountDrawRecords());
        ResetDrawQueues();
    }
}
BENCHMARK(BM_PlainModels)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    Scene& s = GetScene();
    if (!s.Ready()) {
        std::printf("the benchmark's props did not load (%zu of %d instances)\n", s.props.size(), kInstances);
        return 1;
    }
    // Both sides submit the same draws.
    BeginScene();
    for (PropObjectMesh* p : s.props) p->Render(s.camera, 0.0f, 0);
    const uint32_t drawn = CountDrawRecords();
    ResetDrawQueues();
    BeginScene();
    for (int i = 0; i < kInstances; ++i) s.model->Render(&s.matrices[i], nullptr, s.colours[i], s.flags[i], nullptr);
    const uint32_t plain = CountDrawRecords();
    ResetDrawQueues();
    if (drawn != plain || drawn == 0) {
        std::printf("the props drew %u records, the plain models %u\n", drawn, plain);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    times.PrintRatio("PropObjectMesh::Render of 2,000 placed rocks / 2,000 plain RedModel::Render calls (aim: at most 1.5)",
                     "BM_PropInstances", "BM_PlainModels");
    return 0;
}
