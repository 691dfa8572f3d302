// The scene manager and the portal visibility, without a device: DrawScene
// over 5,000 static objects of which 10% lie in view, against classifying
// every object's sphere with the camera (aim: at most 0.3x); and
// pvs::Manager::Update with 64 sectors and 200 moving objects, against 200
// FindSector calls (aim: at most 0.5x). Prints the ratios from Google
// Benchmark's own times.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "BenchmarkTimes.h"
#include "Graphics/scene/LodInfo.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RedSceneManager.h"
#include "Graphics/scene/RedSceneObject.h"
#include "Graphics/scene/SceneLevelServices.h"
#include "Graphics/scene/pvs/Manager.h"

namespace {

constexpr int kObjects = 5000;
constexpr int kSectorsPerSide = 8;   // 64 cells of 10 x 10
constexpr int kMovers = 200;

// Counts Prop::Render calls. It is never reset by the drawing itself, so each caller sets it to 0
// before DrawScene.
int s_drawn = 0;

class Prop : public RedSceneObject {
public:
    Prop(Vector3 c, LodInfo* lod) : RedSceneObject(this, lod) {
        SetCenter(c);
        // The same 2.0f is used for the spheres and the inView count in World; with different
        // radii, main's comparison would test different spheres. Centre and radius are set before
        // the object joins the scene.
        SetRadius(2.0f);
        AddToScene();
    }
    void Render(int, float, uint32_t) override { ++s_drawn; }
};

class Mover : public pvs::DynDisplayable {
public:
    // The radius of 0.5 matches the one BM_FindSectorEach passes, so both sides of that ratio look
    // up the same spheres.
    void GetBoundingSphere(Vector4* out) const override { *out = {centre.x, centre.y, centre.z, 0.5f}; }
    Vector3 centre;
    Vector3 velocity;
};

struct World {
    LodInfo lod;
    RedCamera camera;
    std::vector<std::unique_ptr<Prop>> props;
    // Created at full size because the movers are registered by address; growing the vector later
    // would move them and leave those addresses dangling.
    std::vector<Mover> movers = std::vector<Mover>(kMovers);
    std::vector<Vector4> spheres;
    int inView = 0;

    World() {
        RendererStartup(false);
        lod.InitFromModels(nullptr, nullptr, nullptr, nullptr);
        // No models are supplied, so the mask and the cost of entry 0 are filled in by hand, after
        // InitFromModels and before a Prop receives the pointer.
        lod.mask = 1;
        lod.cost[0] = 1;
        camera.SetProjection(1.0f, 300.0f, 1.5707964f, 1.0f);
        camera.SetMatrix(Matrix4::Identity());   // looks along -z from the origin
        SetCurrentCamera(&camera);
        // A fixed seed repeats the same layout on every run of one build, so timings can be
        // compared.
        std::mt19937 random(77);
        std::uniform_real_distribution<float> spread(-280.0f, 280.0f);
        // A tenth ahead within the view, the rest around and behind it.
        for (int i = 0; i < kObjects; ++i) {
            Vector3 c;
            if (i % 10 == 0) {
                const float depth = 20.0f + static_cast<float>(random() % 200);
                // Scaling by depth keeps x and y within 280/600 of it, about 0.47: at depth 120
                // they reach at most 56. Depths run from 20 to 219.
                c = {spread(random) * depth / 600.0f, spread(random) * depth / 600.0f, -depth};
            } else {
                c = {spread(random), spread(random) * 0.1f, 10.0f + static_cast<float>(random() % 270)};
                // The others start behind the camera, at z from 10 to 279. Those whose index
                // divides by 3 are mirrored to the front but pushed 300 sideways, so x is at least
                // 300 away at a depth of at most 279. The comma keeps both assignments under the
                // if.
                if (i % 3 == 0) c.x = c.x < 0.0f ? c.x - 300.0f : c.x + 300.0f, c.z = -c.z;
            }
            props.push_back(std::make_unique<Prop>(c, &lod));
            spheres.push_back({c.x, c.y, c.z, 2.0f});
            if (camera.ClassifySphere(c, 2.0f, -1.0f) != -1) ++inView;
        }
        // Comes after the last Prop is added; the props do not move afterwards, so one build
        // serves the whole run.
        BuildSceneTree();
        pvs::Manager* m = pvs::GetManager();
        for (int x = 0; x < kSectorsPerSide; ++x)
            for (int z = 0; z < kSectorsPerSide; ++z) {
                // The cells meet edge to edge and cover 0 to 80 on both axes. Cell x = 2, z = 3
                // spans 20 to 30 by 30 to 40. The movers' height of 1 lies within the 0 to 5
                // range.
                pvs::Sector* s = m->CreateSector();
                s->GetVolume()->SetHeights(0.0f, 5.0f);
                const float x0 = static_cast<float>(x * 10), z0 = static_cast<float>(z * 10);
                s->GetVolume()->AddPoint(x0, z0);
                s->GetVolume()->AddPoint(x0 + 10.0f, z0);
                s->GetVolume()->AddPoint(x0 + 10.0f, z0 + 10.0f);
                s->GetVolume()->AddPoint(x0, z0 + 10.0f);
            }
        std::uniform_real_distribution<float> cell(1.0f, 79.0f), speed(-0.05f, 0.05f);
        for (Mover& mv : movers) {
            mv.centre = {cell(random), 1.0f, cell(random)};
            mv.velocity = {speed(random), 0.0f, speed(random)};
            mv.SetVisibilityManaged(true);
            m->AddDisplayable(&mv);
        }
    }
    // Members are destroyed only after this body, so the movers are unregistered, the props freed
    // and the current camera cleared here, while the renderer is still up.
    ~World() {
        for (Mover& mv : movers) pvs::GetManager()->RemoveDisplayable(&mv);
        props.clear();
        SetCurrentCamera(nullptr);
        RendererShutdown();
    }
    // Moves first and turns afterwards: from 1.02 at speed -0.05 a mover reaches 0.97, its speed
    // flips, and the next step returns it to 1.02. Both sector benchmarks call this, so its cost
    // is on both sides of their ratio.
    void Step() {
        for (Mover& mv : movers) {
            mv.centre += mv.velocity;
            if (mv.centre.x < 1.0f || mv.centre.x > 79.0f) mv.velocity.x = -mv.velocity.x;
            if (mv.centre.z < 1.0f || mv.centre.z > 79.0f) mv.velocity.z = -mv.velocity.z;
        }
    }
};

World& GetWorld() {
    static World w;
    return w;
}

void BM_DrawScene(benchmark::State& state) {
    World& w = GetWorld();
    for (auto _ : state) {
        s_drawn = 0;
        RedSceneManager::DrawScene(0, &w.camera);
        benchmark::DoNotOptimize(s_drawn);
    }
}
BENCHMARK(BM_DrawScene)->Unit(benchmark::kMicrosecond);

// The reference tests the spheres one by one from a flat array, with the same arguments that
// produced inView.
void BM_ClassifyEverySphere(benchmark::State& state) {
    World& w = GetWorld();
    for (auto _ : state) {
        int visible = 0;
        for (const Vector4& s : w.spheres)
            visible += w.camera.ClassifySphere(Vector3{s.x, s.y, s.z}, s.w, -1.0f) != -1 ? 1 : 0;
        benchmark::DoNotOptimize(visible);
    }
}
BENCHMARK(BM_ClassifyEverySphere)->Unit(benchmark::kMicrosecond);

void BM_VisibilityUpdate(benchmark::State& state) {
    World& w = GetWorld();
    pvs::Manager* m = pvs::GetManager();
    for (auto _ : state) {
        w.Step();
        m->Update(w.camera.GetCameraInterface());
        benchmark::DoNotOptimize(w.movers[0].GetSector());
    }
}
BENCHMARK(BM_VisibilityUpdate)->Unit(benchmark::kMicrosecond);

void BM_FindSectorEach(benchmark::State& state) {
    World& w = GetWorld();
    pvs::Manager* m = pvs::GetManager();
    for (auto _ : state) {
        w.Step();
        pvs::Sector* last = nullptr;
        // Only the last sector found is kept, and handing it to DoNotOptimize keeps the result in
        // use.
        for (const Mover& mv : w.movers) last = m->FindSector({mv.centre.x, mv.centre.y, mv.centre.z, 0.5f});
        benchmark::DoNotOptimize(last);
    }
}
BENCHMARK(BM_FindSectorEach)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    World& w = GetWorld();
    s_drawn = 0;
    RedSceneManager::DrawScene(0, &w.camera);
    // Before anything is timed, the scene's own culling must draw exactly as many objects as the
    // per-sphere test accepts; otherwise the two benchmarks would not be doing equivalent work.
    if (s_drawn != w.inView) {
        std::printf("the scene drew %d objects, the camera sees %d\n", s_drawn, w.inView);
        return 1;
    }
    std::printf("%d of %d objects in view\n", w.inView, kObjects);
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    times.PrintRatio("DrawScene over 5,000 objects, 10% in view / classifying every sphere (aim: at most 0.3)",
                     "BM_DrawScene", "BM_ClassifyEverySphere");
    times.PrintRatio("pvs::Manager::Update with 200 moving objects in 64 sectors / 200 FindSector calls (aim: at most 0.5)",
                     "BM_VisibilityUpdate", "BM_FindSectorEach");
    return 0;
}
