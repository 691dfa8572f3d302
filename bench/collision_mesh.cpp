// Collision-mesh costs: 100,000 rays into a 2,000-polygon mesh through its
// tree against testing every polygon; a soldier-sized body sliding 0.1 m a
// frame along a wall mesh, gathering its polygons with the gathering cache
// against without it, with its contacts resolved and gathering only. Prints
// the ratios after the benchmark table.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "BenchmarkTimes.h"
#include "Source/collision/CollisionMesh.h"
#include "Source/collision/CollisionObject.h"
#include "Source/collision/CollisionPrimitive.h"
#include "Source/collision/MeshGatherCache.h"
#include "base/ChunkWriter.h"
#include "base/CollisionChunkWriter.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"

namespace {

constexpr int kRays = 100000;
// At 0.1 m a frame the slide runs from x = 1 to 200.9, inside the 250 m wall.
constexpr int kFrames = 2000;

// A mesh made by the level's writer and read by the level's reader.
CollisionMesh* Build(const CollisionChunkWriter::Mesh& m) {
    // Round trip through memory: the mesh is written to bytes, then read back as a chunk. The
    // caller owns the result, which is null if the chunk does not open.
    ChunkWriter w;
    std::string error;
    if (!CollisionChunkWriter::WriteMesh(w, m, &error)) std::printf("mesh not written: %s\n", error.c_str());
    std::vector<uint8_t> bytes = w.Bytes();
    FileStream stream;
    stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    FileChunk chunk;
    if (!chunk.Open(stream, "bench")) return nullptr;
    return CollisionMesh::Read(chunk, nullptr);
}

// Appends a vertex and returns its index: after the first one, 3 floats / 3 - 1 = 0. Equal
// positions are not merged.
uint32_t Vertex(CollisionChunkWriter::Mesh& m, float x, float y, float z) {
    m.positions.insert(m.positions.end(), {x, y, z});
    return static_cast<uint32_t>(m.positions.size() / 3 - 1);
}

// Rolling ground of 32 x 32 quads as 2,048 triangles, 4 m apart.
CollisionMesh* Ground() {
    CollisionChunkWriter::Mesh m;
    m.name = "ground";
    auto h = [](int i, int j) { return 6.0f * std::sin(0.3f * i) * std::cos(0.25f * j); };
    // 33 vertices a side close 32 quads. Rows go along x, so vertex (i, j) has index j * 33 + i,
    // which the polygon loop relies on.
    for (int j = 0; j <= 32; ++j)
        for (int i = 0; i <= 32; ++i) Vertex(m, i * 4.0f - 64.0f, h(i, j), j * 4.0f - 64.0f);
    for (int j = 0; j < 32; ++j)
        for (int i = 0; i < 32; ++i) {
            // For i = 0, j = 1 the corners are 33, 34, 66 and 67. Both triangles are wound so that
            // the cross product of their first two edges points up, towards the rays.
            const uint32_t a = static_cast<uint32_t>(j * 33 + i), b = a + 1, c = a + 33, d = a + 34;
            m.polygons.push_back({a, c, d});
            m.polygons.push_back({a, d, b});
        }
    return Build(m);
}

// A wall of 0.5 m quads along x, 2,000 of them (250 m by 2 m), facing -z.
CollisionMesh* Wall() {
    CollisionChunkWriter::Mesh m;
    m.name = "wall";
    for (int i = 0; i < 500; ++i)
        for (int k = 0; k < 4; ++k) {
            const float x = i * 0.5f, y = k * 0.5f;
            // Each quad brings its own four vertices, 8,000 in all, so neighbours share positions
            // but no indices.
            m.polygons.push_back({Vertex(m, x, y, 0), Vertex(m, x, y + 0.5f, 0), Vertex(m, x + 0.5f, y + 0.5f, 0),
                                  Vertex(m, x + 0.5f, y, 0)});
        }
    return Build(m);
}

struct Ray {
    Vector3 from, dir;
};

// Owns both meshes. The fixed seed gives the same rays on every run with the same library.
struct Scene {
    Scene() : ground(Ground()), wall(Wall()) {
        std::mt19937 rng(17);
        std::uniform_real_distribution<float> pos(-60.0f, 60.0f), unit(-1.0f, 1.0f);
        for (int i = 0; i < kRays; ++i) {
            Vector3 d(unit(rng) * 0.7f, -1.0f, unit(rng) * 0.7f);
            D3DXVec3Normalize(&d, &d);
            // Rays start at heights 8 to 16, above the highest possible ground at 6. Even the
            // flattest one drops about 28 m over the tested length of 40, enough to pass the
            // lowest ground at -6 from 16; those near the edge can still leave the mesh sideways.
            rays.push_back({Vector3(pos(rng), 12.0f + 4.0f * unit(rng), pos(rng)), d});
        }
    }
    ~Scene() {
        delete ground;
        delete wall;
    }
    CollisionMesh* ground;
    CollisionMesh* wall;
    std::vector<Ray> rays;
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

// The sum gives the optimiser a result it has to keep. The loop matches RaysAgainstEveryPolygon
// but for the test called, so the ratio compares the two tests.
float RaysThroughTree() {
    float sum = 0.0f;
    for (const Ray& r : TheScene().rays) sum += TheScene().ground->RayTest(40.0f, r.from, r.dir, nullptr);
    return sum;
}
float RaysAgainstEveryPolygon() {
    float sum = 0.0f;
    for (const Ray& r : TheScene().rays) sum += TheScene().ground->RayTestAllPolygons(40.0f, r.from, r.dir, nullptr);
    return sum;
}

// A soldier-sized mover: a 0.4 m sphere body, bound radius 1.
class Mover : public CollisionObject {
public:
    explicit Mover(bool cached) : CollisionObject(0, nullptr, nullptr, nullptr), cached_(cached) {
        SetBoundRadius(1.0f);
    }
    const Vector3& GetPosition() const override { return matrix_.Row(3); }
    const Matrix4& GetMatrix() const override { return matrix_; }
    // The only difference between the cached and uncached runs: a null here means no cache is
    // offered to the gather.
    MeshGatherCache* GetMeshGatherCache() override { return cached_ ? &cache_ : nullptr; }
    // Sets matrix, centre and world box together, so they describe the same spot. The box reaches
    // at least 0.5 m each way and so encloses the 0.4 m sphere.
    void Place(const Vector3& p) {
        matrix_.Row(3) = p;
        SetCenter(p);
        SetWorldBox(p - Vector3(0.5f, 1.0f, 0.5f), p + Vector3(0.5f, 1.0f, 0.5f));
    }

private:
    Matrix4 matrix_ = Matrix4::Identity();
    // Lives as long as the mover, so what one frame gathers can serve the next.
    MeshGatherCache cache_;
    bool cached_;
};

// Frames of a body sliding along the wall 0.3 m in front of it; the
// contacts found in all.
int Slide(bool cached) {
    // A new mover for each call, so every cached run starts with an empty cache and its first fill
    // is part of the time.
    Mover mover(cached);
    CollisionPrimitive body;
    body.SetSphere(0.4f);
    int contacts = 0;
    Vector3 n;
    float depth = 0.0f, distance = 0.0f;
    for (int f = 0; f < kFrames; ++f) {
        // At 0.3 m from the wall the 0.4 m sphere reaches 0.1 m into it, and at height 1 it spans
        // 0.6 to 1.4, within the wall's 2 m. The modulo does not wrap at 2,000 frames.
        const Vector3 at(1.0f + 0.1f * static_cast<float>(f % 2400), 1.0f, -0.3f);
        mover.Place(at);
        Matrix4 m = Matrix4::Identity();
        m.Row(3) = at;
        // The gather must come first, as the loop below draws its contacts from the polygons held
        // in body, one per call until false.
        if (!body.GatherMeshPolygons(m, *TheScene().wall, Matrix4::Identity(), &mover, nullptr)) continue;
        while (body.ResolveMeshContact(Matrix4::Identity(), n, depth, distance)) ++contacts;
    }
    return contacts;
}

// The same frames, gathering only (no contacts resolved).
int Gather(bool cached) {
    Mover mover(cached);
    CollisionPrimitive body;
    body.SetSphere(0.4f);
    int gathered = 0;
    for (int f = 0; f < kFrames; ++f) {
        const Vector3 at(1.0f + 0.1f * static_cast<float>(f % 2400), 1.0f, -0.3f);
        mover.Place(at);
        Matrix4 m = Matrix4::Identity();
        m.Row(3) = at;
        if (body.GatherMeshPolygons(m, *TheScene().wall, Matrix4::Identity(), &mover, nullptr)) ++gathered;
    }
    return gathered;
}

void BM_RaysThroughTree(benchmark::State& s) { for (auto _ : s) benchmark::DoNotOptimize(RaysThroughTree()); }
// A fixed iteration count becomes part of the benchmark's name, so main looks it up with
// "/iterations:3"; change both together.
BENCHMARK(BM_RaysThroughTree)->Iterations(3);
void BM_RaysAgainstEveryPolygon(benchmark::State& s) {
    for (auto _ : s) benchmark::DoNotOptimize(RaysAgainstEveryPolygon());
}
// One pass is already about 205 million polygon tests (100,000 rays by 2,048 triangles).
BENCHMARK(BM_RaysAgainstEveryPolygon)->Iterations(1);
void BM_SlideWithCache(benchmark::State& s) { for (auto _ : s) benchmark::DoNotOptimize(Slide(true)); }
BENCHMARK(BM_SlideWithCache);
void BM_SlideWithoutCache(benchmark::State& s) { for (auto _ : s) benchmark::DoNotOptimize(Slide(false)); }
BENCHMARK(BM_SlideWithoutCache);
void BM_GatherWithCache(benchmark::State& s) { for (auto _ : s) benchmark::DoNotOptimize(Gather(true)); }
BENCHMARK(BM_GatherWithCache);
void BM_GatherWithoutCache(benchmark::State& s) { for (auto _ : s) benchmark::DoNotOptimize(Gather(false)); }
BENCHMARK(BM_GatherWithoutCache);

}  // namespace

int main(int argc, char** argv) {
    // Builds the meshes and rays now, so that no benchmark's time includes it.
    TheScene();
    bool agree = true;
    // Every 50th ray, both ways (the whole set against every polygon is the 10 s benchmark itself).
    for (int i = 0; i < kRays; i += 50) {
        const Ray& r = TheScene().rays[static_cast<size_t>(i)];
        // Compared exactly, with no tolerance: both ways must give the same float for the same
        // ray.
        if (TheScene().ground->RayTest(40.0f, r.from, r.dir, nullptr) !=
            TheScene().ground->RayTestAllPolygons(40.0f, r.from, r.dir, nullptr)) {
            std::printf("MISMATCH: the tree and every polygon disagree on ray %d\n", i);
            agree = false;
            break;
        }
    }
    // Compares contact totals over all frames. Like the ray check, it runs before Google Benchmark
    // starts, so a filter cannot skip it.
    if (Slide(true) != Slide(false)) {
        std::printf("MISMATCH: the slide with and without the cache disagree\n");
        agree = false;
    }
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    times.PrintRatio("100,000 rays into 2,048 polygons, tree / every polygon (aim <= 0.05)",
                     "BM_RaysThroughTree/iterations:3", "BM_RaysAgainstEveryPolygon/iterations:1");
    times.PrintRatio("sliding along a wall, with the gathering cache / without (aim <= 0.5)", "BM_SlideWithCache",
                     "BM_SlideWithoutCache");
    times.PrintRatio("the same frames gathering only, with the cache / without", "BM_GatherWithCache",
                     "BM_GatherWithoutCache");
    // A mismatch does not stop the benchmarks; it shows in the exit code.
    return agree ? 0 : 1;
}
