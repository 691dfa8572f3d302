// 100-triangle draws through the renderer's state cache and state manager at
// 800 x 600, on the recording device and on the GL device with its state
// filter on and off, over a mix that changes half of its 16 states per draw.
// Prints draws per second and the filter's speed-up (from Google Benchmark's
// own times). The GL variants need a display with GL (run under xvfb-run);
// full figures with --benchmark_min_time=1.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "BenchmarkTimes.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/RenderStateCache.h"
#include "Graphics/PC/StateManager_DX.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/pcRedVertexBuffer.h"
#include "Graphics/PC/pcRedVertexFormat.h"
#include "platform/d3d9/gl/D3D9Gl.h"
#include "platform/d3d9/recording/D3D9Recording.h"
#include "platform/win32/Win32.h"

namespace {

constexpr int kTriangles = 100;
constexpr int kDrawsPerFrame = 200;

// The states of the mix; values come from memory the optimiser cannot see.
constexpr D3DRENDERSTATETYPE kStates[16] = {
    D3DRS_ZENABLE,          D3DRS_ZWRITEENABLE,     D3DRS_ZFUNC,     D3DRS_ALPHATESTENABLE,
    D3DRS_ALPHAREF,         D3DRS_ALPHAFUNC,        D3DRS_SRCBLEND,  D3DRS_DESTBLEND,
    D3DRS_ALPHABLENDENABLE, D3DRS_CULLMODE,         D3DRS_FOGENABLE, D3DRS_FOGCOLOR,
    D3DRS_TEXTUREFACTOR,    D3DRS_COLORWRITEENABLE, D3DRS_STENCILENABLE, D3DRS_STENCILREF};
volatile DWORD g_values[16][2] = {
    {D3DZB_TRUE, D3DZB_FALSE}, {TRUE, FALSE}, {D3DCMP_LESSEQUAL, D3DCMP_ALWAYS}, {FALSE, TRUE},
    {0x10, 0x20}, {D3DCMP_GREATER, D3DCMP_ALWAYS}, {D3DBLEND_SRCALPHA, D3DBLEND_ONE},
    {D3DBLEND_INVSRCALPHA, D3DBLEND_ONE}, {FALSE, TRUE}, {D3DCULL_NONE, D3DCULL_CW}, {FALSE, TRUE},
    {0xFF000000, 0xFF808080}, {0xFFFFFFFF, 0xFF808080}, {0xF, 0x7}, {FALSE, TRUE}, {0, 1}};

HWND s_window = nullptr;
pcRedVertexBuffer* s_buffer = nullptr;
UINT s_first = 0;

bool Start(IDirect3D9* d3d) {
    if (d3d == nullptr) return false;
    if (s_window == nullptr) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "GlDrawBench";
        RegisterClassA(&wc);
        s_window = CreateWindowExA(0, "GlDrawBench", "bench", WS_CAPTION, 0, 0, 800, 600, nullptr, nullptr, nullptr,
                                   nullptr);
    }
    RenderDeviceOptions options;
    options.window = s_window;
    options.direct3D = d3d;
    options.noPresentWait = true;
    CreateRenderDevice(options);
    pcSetDisplayMode(800, 600, true, false, 0, 0);
    InitTextures();
    ApplyDisplayMode();
    // 100 small triangles of position and colour.
    struct Vertex {
        float x, y, z;
        D3DCOLOR color;
    };
    s_buffer = AcquireVertexBuffer(kTriangles * 3, sizeof(Vertex), true, false);
    auto* v = static_cast<Vertex*>(s_buffer->Lock(kTriangles * 3, &s_first));
    for (int t = 0; t < kTriangles; ++t) {
        const float x = -0.9f + 0.018f * float(t % 100), y = -0.5f + 0.1f * float(t / 100);
        v[3 * t + 0] = {x, y, 0.5f, 0xFFFF8040};
        v[3 * t + 1] = {x + 0.015f, y, 0.5f, 0xFF40FF80};
        v[3 * t + 2] = {x, y + 0.02f, 0.5f, 0xFF8040FF};
    }
    s_buffer->Unlock();
    SetStreamSource(0, s_buffer);
    SetVertexDeclaration(GetVertexFormat(0x0082, 0x0082));
    SetRenderState(D3DRS_LIGHTING, FALSE);
    return true;
}

void Stop() {
    s_buffer->Release();
    s_buffer = nullptr;
    ReleaseDeviceObjects();
    DestroyAllTextures();
    ReleaseDevice();
}

void Draws(benchmark::State& state, IDirect3D9* d3d, int filter) {
    if (!Start(d3d)) {
        state.SkipWithError("no GL display");
        return;
    }
    if (filter >= 0) SetGlStateFilter(GetD3DDevice(), filter != 0);
    IDirect3DDevice9* device = GetD3DDevice();
    dx::StateManager_DX* manager = GetStateManager();
    uint32_t n = 0;
    auto draw = [&] {
        const uint32_t phase = n & 1;
        for (int i = (n >> 1) & 1; i < 16; i += 2) SetRenderState(kStates[i], g_values[i][phase]);
        manager->Flush();
        benchmark::DoNotOptimize(device->DrawPrimitive(D3DPT_TRIANGLELIST, s_first, kTriangles));
        if (++n % kDrawsPerFrame == 0) {
            EndScene();
            EndFrame();
            BeginFrame();
            BeginScene();
        }
    };
    BeginFrame();
    BeginScene();
    // A few frames first: the GL driver compiles its programs for each state
    // combination of the mix on first use, which is not the cost measured.
    for (int i = 0; i < 4 * kDrawsPerFrame; ++i) draw();
    for (auto _ : state) draw();
    EndScene();
    EndFrame();
    state.SetItemsProcessed(int64_t(state.iterations()));
    Stop();
}

void BM_RecordingDraws(benchmark::State& state) {
    RecordingOptions o;
    o.log = false;
    Draws(state, CreateRecordingDirect3D(o), -1);
}
BENCHMARK(BM_RecordingDraws);

void BM_GlDrawsFilterOn(benchmark::State& state) { Draws(state, CreateGlDirect3D(), 1); }
BENCHMARK(BM_GlDrawsFilterOn);

void BM_GlDrawsFilterOff(benchmark::State& state) { Draws(state, CreateGlDirect3D(), 0); }
BENCHMARK(BM_GlDrawsFilterOff);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    const double recording = times.Of("BM_RecordingDraws");
    const double on = times.Of("BM_GlDrawsFilterOn");
    const double off = times.Of("BM_GlDrawsFilterOff");
    if (recording > 0) std::printf("recording device: %.0f draws a second\n", 1e9 / recording);
    if (on > 0) std::printf("GL device, state filter on: %.0f draws a second (aim: at least 10000)\n", 1e9 / on);
    if (off > 0) std::printf("GL device, state filter off: %.0f draws a second\n", 1e9 / off);
    if (on > 0 && off > 0) std::printf("state filter speed-up: %.2f (aim: at least 1.5)\n", off / on);
    if (on <= 0) std::printf("GL device: no display with GL here (run under xvfb-run)\n");
    // With a display named, a GL device that does not come up is a fault.
    return on <= 0 && std::getenv("DISPLAY") != nullptr ? 1 : 0;
}
