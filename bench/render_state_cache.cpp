// The render-state cache against the device: a request the cache drops, one
// it hands through the state manager to the device at a draw, and a direct
// device call. Prints their time ratios (from Google Benchmark's own times)
// and the device calls per request of a pass that sets half its states back.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/RenderStateCache.h"
#include "Graphics/PC/StateManager_DX.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "platform/d3d9/recording/D3D9Recording.h"
#include "support/RecordingRenderDevice.h"

namespace {

// The states the requests touch; chosen at run time so nothing folds.
volatile uint32_t g_firstState = D3DRS_ZENABLE;
volatile uint32_t g_values[2] = {0, 1};

bool s_started = false;

void StartDevice(bool log = false) {
    if (s_started) return;
    s_started = true;
    OpenRecordingRenderDevice(RecordingProfile::Shader11(96), log);
}

void StopDevice() {
    CloseRenderDevice();
    s_started = false;
}

void BM_DroppedByCache(benchmark::State& state) {
    StartDevice();
    const auto s = static_cast<D3DRENDERSTATETYPE>(g_firstState);
    const DWORD value = GetCachedRenderState(s);
    for (auto _ : state) {
        SetRenderState(s, value);
        benchmark::DoNotOptimize(GetCachedRenderState(s));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DroppedByCache);

// A changed state: cached, queued in the manager, sent at the draw's flush.
void BM_SentThroughManager(benchmark::State& state) {
    StartDevice();
    const auto s = static_cast<D3DRENDERSTATETYPE>(g_firstState);
    dx::StateManager_DX* sm = GetStateManager();
    uint32_t i = 0;
    for (auto _ : state) {
        SetRenderState(s, g_values[i++ & 1]);
        sm->Flush();
        benchmark::DoNotOptimize(GetCachedRenderState(s));
    }
}
BENCHMARK(BM_SentThroughManager);

// The recording device without its log: a call stores the value.
void BM_DirectDeviceCall(benchmark::State& state) {
    StartDevice();
    const auto s = static_cast<D3DRENDERSTATETYPE>(g_firstState);
    IDirect3DDevice9* device = GetD3DDevice();
    uint32_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(device->SetRenderState(s, g_values[i++ & 1]));
}
BENCHMARK(BM_DirectDeviceCall);

// The recording device with its call log, as the tests run it (the log is
// emptied every 4,096 calls, inside the timing).
void BM_DirectDeviceCallLogged(benchmark::State& state) {
    RecordingOptions o;
    o.profile = RecordingProfile::Shader11(96);
    RecordingDirect3D* d3d = CreateRecordingDirect3D(o);
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 64;
    pp.BackBufferHeight = 64;
    pp.BackBufferFormat = D3DFMT_A8R8G8B8;
    pp.Windowed = TRUE;
    IDirect3DDevice9* device = nullptr;
    d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device);
    const auto s = static_cast<D3DRENDERSTATETYPE>(g_firstState);
    uint32_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(device->SetRenderState(s, g_values[i & 1]));
        if ((++i & 4095) == 0) d3d->ClearCalls();
    }
    device->Release();
    d3d->Release();
}
BENCHMARK(BM_DirectDeviceCallLogged);

// A pass of 16 state changes, 8 of them set back before its draw; the pass
// ends with its states restored and the next draw sends the restore.
double DeviceCallsPerRequestHalfSetBack() {
    StartDevice(true);
    constexpr D3DRENDERSTATETYPE kStates[16] = {
        D3DRS_ZENABLE,       D3DRS_FILLMODE,     D3DRS_ZWRITEENABLE,     D3DRS_ALPHATESTENABLE,
        D3DRS_SRCBLEND,      D3DRS_DESTBLEND,    D3DRS_ZFUNC,            D3DRS_ALPHAREF,
        D3DRS_ALPHAFUNC,     D3DRS_DITHERENABLE, D3DRS_ALPHABLENDENABLE, D3DRS_FOGENABLE,
        D3DRS_STENCILENABLE, D3DRS_STENCILREF,   D3DRS_TEXTUREFACTOR,    D3DRS_COLORWRITEENABLE};
    RecordingDevice* rec = RecordingDevice::From(GetD3DDevice());
    dx::StateManager_DX* sm = GetStateManager();
    sm->Flush();
    const size_t before = rec->CountCalls("SetRenderState");
    uint64_t requests = 0;
    for (int pass = 0; pass < 100; ++pass) {
        DWORD old[16];
        for (int i = 0; i < 16; ++i) old[i] = GetCachedRenderState(kStates[i]);
        BeginStateRecording();
        for (int i = 0; i < 16; ++i) SetRenderState(kStates[i], old[i] + 1 + g_values[1]);
        for (int i = 0; i < 16; i += 2) SetRenderState(kStates[i], old[i]);
        requests += 24;
        sm->Flush();   // the pass's draw
        RestoreRecordedStates();
        sm->Flush();   // the next draw
    }
    const size_t calls = rec->CountCalls("SetRenderState") - before;
    StopDevice();
    return requests != 0 ? static_cast<double>(calls) / static_cast<double>(requests) : 0.0;
}

class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) ns_[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    double Ns(const std::string& name) const {
        auto it = ns_.find(name);
        return it != ns_.end() ? it->second : 0.0;
    }

private:
    std::map<std::string, double> ns_;
};

}  // namespace

int main(int argc, char** argv) {
    const double callsPerRequest = DeviceCallsPerRequestHalfSetBack();
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double dropped = reporter.Ns("BM_DroppedByCache");
    const double managed = reporter.Ns("BM_SentThroughManager");
    const double direct = reporter.Ns("BM_DirectDeviceCall");
    const double logged = reporter.Ns("BM_DirectDeviceCallLogged");
    if (dropped > 0.0 && direct > 0.0) {
        std::printf("direct call on the recording device (no log) / request dropped by the cache: %.1f\n",
                    direct / dropped);
        std::printf("direct call on the recording device (call log) / request dropped by the cache: %.1f "
                    "(aim: at least 10)\n",
                    logged / dropped);
        std::printf("request sent through the manager / direct call (no log): %.2f\n", managed / direct);
    }
    std::printf("device calls per request, a pass of 16 states setting 8 back before its draw: %.3f\n",
                callsPerRequest);
    return 0;
}
