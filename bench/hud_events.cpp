// HUD events and elements: 200 events fired to two listeners each against
// the same 400 callbacks called through a plain array of function pointers
// (ratio per listener call, aim: at most 1.5), and 500 shown elements
// stepped by HUD::Element::UpdateAll (ns per element, aim: 40).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "BenchmarkTimes.h"
#include "Graphics/interface/RedInterface.h"
#include "Source/control/CameraManager.h"
#include "Source/hud/HudElementGroup.h"
#include "Source/hud/HudEvent.h"
#include "Source/hud/HudEventData.h"
#include "Source/hud/HudEventListener.h"
#include "Source/hud/HudManager.h"

namespace {

constexpr int kEvents = 200;
constexpr int kListeners = 2;
constexpr int kElements = 500;

struct Counter {
    uint32_t sum = 0;
};

// The context must point to a Counter. The listeners and the plain array both use this function,
// so the work per call is the same and only the way to it differs. The sum is unsigned and simply
// wraps in a long run.
void Count(const HUD::EventData& data, void* context) { static_cast<Counter*>(context)->sum += data.GetValue(); }

struct Scene {
    std::vector<HUD::Event*> events;
    std::vector<std::unique_ptr<HUD::EventListener>> listeners;
    // Sized in full before the constructor body runs, because listeners and plain calls keep
    // pointers to its elements; growing it later would leave them dangling.
    std::vector<Counter> counters = std::vector<Counter>(kEvents * kListeners);
    struct Call {
        HUD::EventCallback callback;
        void* context;
    };
    std::vector<Call> plain;
    std::vector<uint32_t> values;

    explicit Scene(uint32_t seed) {
        RedInterface::Screen().SetScreenSize(640, 480);
        CreateCameraManager(1);
        HUD::Manager::Setup();
        std::mt19937 random(seed);
        for (int e = 0; e < kEvents; ++e) {
            HUD::Event* event = HUD::Event::Create(HUD::kEventValue, "bench.event%d", e);
            events.push_back(event);
            // Values lie in 0 to 99 and are drawn once, so both benchmarks send the same number
            // for the same event.
            values.push_back(random() % 100);
            for (int l = 0; l < kListeners; ++l) {
                auto listener = std::make_unique<HUD::EventListener>();
                // Counters lie event by event: event 3, listener 1 uses index 3 * 2 + 1 = 7. The
                // entries of plain are pushed in the same order, which BM_PlainCallArray relies on
                // when it indexes them.
                Counter* c = &counters[static_cast<size_t>(e * kListeners + l)];
                listener->Init(&Count, c);
                // The event is given a raw pointer. The listener is held by unique_ptr, so its
                // address stays the same when it is moved into the vector and when the vector
                // grows.
                event->Attach(listener.get());
                listeners.push_back(std::move(listener));
                plain.push_back({&Count, c});
            }
        }
        for (int i = 0; i < kElements; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "bench_element_%d", i);
            auto* g = new HUD::ElementGroup(name, nullptr, nullptr);   // the HUD deletes it at teardown
            // Lengths run from 0.25 to 1.24 in steps of 0.01; a draw of 40 gives 0.65. The
            // elements therefore do not all share one fade length.
            g->GetFadeTimer().SetLength(1, 0.25f + static_cast<float>(random() % 100) * 0.01f);
            g->Show(true);
        }
    }
    ~Scene() {
        // Members are destroyed only after this body ends, so without the explicit clear the
        // listeners would outlive the HUD's teardown.
        listeners.clear();
        HUD::Manager::Teardown();
        DestroyCameraManager();
    }
};

Scene* s_scene = nullptr;

void BM_FireToListeners(benchmark::State& state) {
    for (auto _ : state) {
        for (int e = 0; e < kEvents; ++e) {
            // The event data is built inside the loop here and in BM_PlainCallArray, so its cost
            // is in both times and the ratio compares the dispatch.
            const HUD::EventData d(s_scene->events[static_cast<size_t>(e)], s_scene->values[static_cast<size_t>(e)]);
            d.Fire();
        }
        benchmark::DoNotOptimize(s_scene->counters.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kEvents * kListeners);
}
BENCHMARK(BM_FireToListeners);

void BM_PlainCallArray(benchmark::State& state) {
    for (auto _ : state) {
        for (int e = 0; e < kEvents; ++e) {
            const HUD::EventData d(s_scene->events[static_cast<size_t>(e)], s_scene->values[static_cast<size_t>(e)]);
            for (int l = 0; l < kListeners; ++l) {
                const Scene::Call& c = s_scene->plain[static_cast<size_t>(e * kListeners + l)];
                c.callback(d, c.context);
            }
        }
        benchmark::DoNotOptimize(s_scene->counters.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kEvents * kListeners);
}
BENCHMARK(BM_PlainCallArray);

void BM_UpdateAll(benchmark::State& state) {
    float dt = 0.016f;
    // Hides the constant from the optimiser, so UpdateAll cannot be specialised for this one step.
    benchmark::DoNotOptimize(dt);
    for (auto _ : state) {
        HUD::Element::UpdateAll(dt);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kElements);
}
BENCHMARK(BM_UpdateAll);

}  // namespace

int main(int argc, char** argv) {
    // The seed is taken before Initialize removes its own flags from argc. The same number of
    // arguments gives the same values; with none it is 7919.
    Scene scene(static_cast<uint32_t>(argc) * 7919u);
    // The benchmark bodies use this pointer without a check, so it must be set before they run.
    s_scene = &scene;
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    times.PrintRatio("listener call through events / through a plain array (aim: at most 1.5)", "BM_FireToListeners",
                     "BM_PlainCallArray");
    // Prints nothing without a positive time for UpdateAll. One iteration steps all 500 elements,
    // so 20000 ns for an iteration prints as 40.0.
    if (times.Of("BM_UpdateAll") > 0.0)
        std::printf("ns per element in UpdateAll (aim: 40): %.1f\n", times.Of("BM_UpdateAll") / kElements);
    s_scene = nullptr;
    return 0;
}
