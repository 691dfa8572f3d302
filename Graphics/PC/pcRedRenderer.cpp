/*
 * Owns the Direct3D 9 device from creation to release and drives each frame. CreateRenderDevice
 * makes the device, pcSetDisplayMode fills in the present parameters, and ApplyDisplayMode resets
 * the device with them and builds what depends on it. A frame then runs through BeginFrame,
 * BeginScene, EndScene and EndFrame, with a lost device recovered at the start of a later frame.
 * ReleaseDeviceObjects must come before ReleaseDevice, since it lets go of what was made on the
 * device. State is shared through s_state and the slots in s_device.
 */
#include "Graphics/PC/pcRedRenderer.h"

#include <chrono>
#include <cstring>

#include "Graphics/PC/AdapterEnumeration.h"
#include "Graphics/PC/DrawConstants.h"
#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/FakeD3D.h"
#include "Graphics/PC/HardwareDetection.h"
#include "Graphics/PC/OcclusionQueries.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/RenderDeviceLocal.h"
#include "Graphics/PC/RenderStateCache.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/ShaderFramework.h"
#include "Graphics/PC/StateManager_DX.h"
#include "Graphics/PC/StatisticsRegistry.h"
#include "Graphics/PC/WindowPlacement.h"
#include "Graphics/PC/pcRedIndexBuffer.h"
#include "Graphics/PC/pcRedVertexBuffer.h"
#include "Graphics/PC/pcRedVertexFormat.h"
#include "Graphics/PC/PowerOfTwoLocal.h"
#include "Graphics/interface/RedInterface.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/MemoryPool.h"
#include "platform/d3d9/recording/D3D9Recording.h"
#include "platform/win32/Win32.h"

namespace {

constexpr int kBuiltinShaders = 5;
// The order matters to callers: GetBuiltinShader counts from 1, so 1 is "zprepass" and 5 is
// "normal".
constexpr const char* kBuiltinShaderNames[kBuiltinShaders] = {
    "zprepass", "pervertexdiffuselighting", "perpixeldiffuselighting", "specularlighting", "normal"};

struct DeviceState {
    RenderDeviceOptions options;
    IDirect3DQuery9* eventQuery = nullptr;
    IDirect3DSurface9* backBuffer = nullptr;
    IDirect3DSurface9* depthStencil = nullptr;
    RedTexture* renderTargets[3] = {};
    uint32_t frameNumber = 0;
    // Height over width, so 800 by 600 gives 0.75.
    float screenAspect = 0.75f;
    pcRedShader* builtinShaders[kBuiltinShaders] = {};
    GameClock* renderClock = nullptr;
    LARGE_INTEGER firstFrame{};   // ticks at the first BeginFrame of the display mode
    LARGE_INTEGER lastPresent{};
    uint64_t drawsBefore = 0;     // draw calls made before the first BeginFrame
    VideoSettings video = DefaultVideoSettings();
};

DeviceState s_state;
// The device, its caps and present parameters (RenderDevice.h hands them out).
RenderDeviceSlots& s_device = GetRenderDeviceSlots();

// Starting values that let the device be created; pcSetDisplayMode later overwrites the size,
// windowing, interval and multisampling, while the formats and swap effect set here stay.
void FillDefaultPresentParameters(HWND window) {
    D3DPRESENT_PARAMETERS& pp = s_device.present;
    std::memset(&pp, 0, sizeof pp);
    pp.BackBufferWidth = 800;
    pp.BackBufferHeight = 600;
    pp.BackBufferFormat = D3DFMT_A8R8G8B8;
    pp.BackBufferCount = 1;
    pp.MultiSampleType = D3DMULTISAMPLE_NONE;
    pp.MultiSampleQuality = 0;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.hDeviceWindow = window;
    pp.Windowed = TRUE;
    // The device makes the depth surface itself at creation and at each reset, and InitDeviceState
    // fetches it from there.
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    pp.FullScreen_RefreshRateInHz = 0;
    pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
}

template <class T>
void ReleaseTyped(T*& object) {
    if (object != nullptr) object->Release();
    object = nullptr;
}

// The shader path needs vertex and pixel shaders 1.1 and at least 96 vertex constants, and the
// options can still forbid it.
bool ShaderPathAllowed(const D3DCAPS9& caps) {
    return !s_state.options.forbidShaders && caps.VertexShaderVersion >= D3DVS_VERSION(1, 1) &&
           caps.PixelShaderVersion >= D3DPS_VERSION(1, 1) && caps.MaxVertexShaderConst >= 96;
}

void DetectGpuFeatures() {
    IDirect3DDevice9* device = s_device.device;
    D3DCAPS9& caps = s_device.caps;
    device->GetDeviceCaps(&caps);
    GpuFeatures& f = s_device.features;
    const bool shaders = ShaderPathAllowed(caps);
    // The upload and the draw pass are picked from the same test, so a shader draw pass is never
    // paired with the fixed-function choice of upload.
    SelectDrawUpload(shaders);
    SetDrawPassCallback(shaders ? DrawPassShaderPath : DrawPassFixedFunction);
    if (shaders) {
        f.shaderPrograms = f.word4 = f.word5 = 1;
        f.pixelShaderLevel = caps.PixelShaderVersion >= D3DPS_VERSION(2, 0) ? 2 : 1;
    } else {
        f.shaderPrograms = f.pixelShaderLevel = f.word4 = f.word5 = 0;
        SetZPrepassEnabled(false);
    }
    f.textureCompression = 1;
    f.cubeTextures = (caps.TextureCaps & D3DPTEXTURECAPS_CUBEMAP) ? 1 : 0;
    f.volumeTextures = (caps.TextureCaps & D3DPTEXTURECAPS_VOLUMEMAP) ? 1 : 0;
    // 2 means textures of any size, 1 means such sizes under the conditional rules, and 0 means
    // powers of two only. CreateRenderTargetTextures just tests for nonzero.
    f.nonPow2 = !(caps.TextureCaps & D3DPTEXTURECAPS_POW2) ? 2 : (caps.TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL) ? 1 : 0;
    // A headless run keeps the values taken from the caps, so overrides cannot change its results.
    if (!s_state.options.headless) ApplyGpuFeatureOverrides(f);
}

void CreateRenderTargetTextures() {
    const uint32_t bw = s_device.present.BackBufferWidth, bh = s_device.present.BackBufferHeight;
    // With a 1024 by 768 back buffer and a larger texture limit, w is 1024 and h is 512. The
    // targets are then 512 by 512, the full 1024 by 768 (or 1024 by 512 where nonPow2 is 0), and
    // 256 by 256.
    const uint32_t w = LargestPowerOfTwoAtMost(bw, s_device.caps.MaxTextureWidth);
    const uint32_t h = LargestPowerOfTwoAtMost(bh, s_device.caps.MaxTextureHeight);
    const uint32_t sizes[3][2] = {
        {w < 512 ? w : 512, h < 512 ? h : 512},
        {s_device.features.nonPow2 != 0 ? bw : w, s_device.features.nonPow2 != 0 ? bh : h},
        {w < 256 ? w : 256, h < 256 ? h : 256},
    };
    for (int i = 0; i < 3; ++i) {
        auto* t = new RedTexture;
        // Render targets must live in the default pool, so ApplyDisplayModeInCurrentHeap releases
        // them before its reset.
        t->Create(sizes[i][0], sizes[i][1], D3DFMT_A8R8G8B8, 1, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, 0);
        s_state.renderTargets[i] = t;
    }
}

void ReleaseRenderTargetTextures() {
    for (RedTexture*& t : s_state.renderTargets) {
        if (t == nullptr) continue;
        t->Release();
        delete t;
        t = nullptr;
    }
}

void CreateEventQuery() {
    // Without a query BeginFrame does not wait, which is the case for headless runs and after a
    // failed creation. An existing query is kept, so the old one must be released first to get a
    // new one.
    if (s_state.options.headless || s_state.eventQuery != nullptr) return;
    if (FAILED(s_device.device->CreateQuery(D3DQUERYTYPE_EVENT, &s_state.eventQuery))) s_state.eventQuery = nullptr;
}

// Runs after each reset, from both the display mode path and the lost device path. Reset puts
// device state back to its defaults, so the state manager and the caches have to be brought in
// line again before anything draws. The feature flags must already be filled in.
void InitDeviceState() {
    IDirect3DDevice9* device = s_device.device;
    const bool shaders = s_device.features.shaderPrograms != 0;
    if (dx::StateManager_DX* sm = GetStateManager()) sm->CaptureDeviceState();
    ResetDrawQueues();

    const UINT width = s_device.present.BackBufferWidth, height = s_device.present.BackBufferHeight;
    MarkProjectionOverridden();
    // Height over width again: 1920 by 1080 gives 0.5625. A width of 0 falls back to the 4:3 value
    // instead of dividing by zero.
    s_state.screenAspect = width != 0 ? static_cast<float>(height) / static_cast<float>(width) : 0.75f;
    RedInterface& screen = RedInterface::Screen();
    screen.SetScreenSize(static_cast<int>(width), static_cast<int>(height));
    screen.SetSafeZone(0.9f);
    screen.SetScreenScale(1.0f);

    SeedStateCaches(device, shaders);

    ClearVertexShaderConstantMirror();
    SetClearColor(0);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0);

    // The getters below add a reference and overwrite the pointers, so the old surfaces have to be
    // released first.
    ReleaseTyped(s_state.backBuffer);
    ReleaseTyped(s_state.depthStencil);
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &s_state.backBuffer);
    device->GetDepthStencilSurface(&s_state.depthStencil);
    InitRenderTargetState(s_state.backBuffer, s_state.depthStencil, width, height);

    SelectFixedLightSetA();
    ForgetCachedPrograms();
    // Only the shader path reads these constants, and the mirror cleared above must not be cleared
    // again after they are set.
    if (shaders) SetBaseShaderConstants();
}

HRESULT ResetDevice() { return s_device.device->Reset(&s_device.present); }

// Order is the point here: a reset fails while default-pool resources or references to the swap
// chain's surfaces remain. These are dropped first, callbacks with 1 let other owners do the same,
// and after the reset everything is made again before the callbacks with 2.
void ResetLostDevice() {
    const int previous = MemHeapSelect(kHeapApplication);   // as ApplyDisplayMode
    ReleaseRenderTargetState();
    ReleaseTyped(s_state.backBuffer);
    ReleaseTyped(s_state.depthStencil);
    ReleaseTyped(s_state.eventQuery);
    ReleaseOcclusionResources();
    CallDeviceResetCallbacks(1);
    if (ResetDevice() == D3DERR_DRIVERINTERNALERROR) SK_FATAL("Internal driver error!");
    CreateEventQuery();
    InitDeviceState();
    CreateOcclusionResources();
    CallDeviceResetCallbacks(2);
    MemHeapSelect(previous);
}

// Changes the capacity alone, passing the element size and growth back unchanged; a pool that does
// not exist is skipped.
void SetPoolLayout(const char* name, uint32_t capacity) {
    if (MemoryPool* pool = MemoryPool::Find(name)) pool->SetLayout(capacity, pool->GetElementSize(), pool->GetGrowth());
}

void PlaceWindow(bool minimised) {
    HWND window = s_state.options.window;
    if (window == nullptr) return;
    const bool windowed = s_device.present.Windowed != FALSE;
    const DWORD style = windowed ? (WS_CAPTION | WS_THICKFRAME) : (WS_POPUP | WS_VISIBLE);
    // The back buffer holds the clamped size (pcSetDisplayMode): the centred placement gives the same rectangle.
    const WindowPlacement p = CentredWindowPlacement(style, static_cast<int32_t>(s_device.present.BackBufferWidth),
                                                     static_cast<int32_t>(s_device.present.BackBufferHeight));
    // A window, or a minimised full-screen one, is moved and sized without changing its z-order.
    // Otherwise the position is kept, and the null second argument, which equals HWND_TOP, brings
    // the window to the front.
    SetWindowPos(window, nullptr, p.left, p.top, p.width, p.height, windowed || minimised ? SWP_NOZORDER : SWP_NOMOVE);
}

bool WindowMinimised() {
    HWND window = s_state.options.window;
    if (window == nullptr) return false;
    WINDOWPLACEMENT p{};
    // Windows requires the length to be set before the call.
    p.length = sizeof p;
    // A failed query counts as not minimised, so the window is still shown.
    if (!GetWindowPlacement(window, &p)) return false;
    return p.showCmd == SW_SHOWMINIMIZED || p.showCmd == SW_MINIMIZE || p.showCmd == SW_SHOWMINNOACTIVE;
}

}  // namespace

void CreateRenderDevice(const RenderDeviceOptions& options) {
    s_state.options = options;
    s_device.headless = options.headless;
    // An interface supplied by the caller comes first, even in a headless run; after that the fake
    // one serves headless runs and the system's serves the rest.
    s_device.d3d = options.direct3D != nullptr ? options.direct3D
                  : options.headless          ? CreateFakeD3D(FakeD3DPacing{options.noPresentWait, options.fixedFrameRate})
                                   : Direct3DCreate9(D3D_SDK_VERSION);
    if (s_device.d3d == nullptr) SK_FATAL("Cannot create Direct3D interface!");

    RedInterface::Screen().Init();
    RegisterShaderClasses();
    // Enumeration reads the interface from here, so this comes before EnumerateAdapters.
    SetEnumerationDirect3D(s_device.d3d);
    EnumerateAdapters(8, 8, 24, 8);
    if (!options.headless) {
        TestVideoModes(s_device.d3d, options.window);
        DetectHardwareProfile(s_device.d3d);
    }

    s_state.video = DefaultVideoSettings();
    // Done before any buffers register: InitIndexBuffers adds its callback later, when a display
    // mode is applied.
    ClearDeviceResetCallbacks();
    FillDefaultPresentParameters(options.window);

    HRESULT hr = S_OK;
    if (options.headless) {
        // A headless run has no adapter to identify, so the record is zeroed instead of queried.
        std::memset(&s_device.adapter, 0, sizeof s_device.adapter);
        hr = s_device.d3d->CreateDevice(0, D3DDEVTYPE_HAL, options.window, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                       &s_device.present, &s_device.device);
    } else {
        D3DPRESENT_PARAMETERS& pp = s_device.present;
        if (FAILED(s_device.d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, pp.Windowed,
                                                           D3DMULTISAMPLE_NONE, nullptr))) {
            pp.MultiSampleType = D3DMULTISAMPLE_NONE;
            pp.MultiSampleQuality = 0;
        }
        D3DCAPS9 caps{};
        s_device.d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps);
        // Vertices are processed in hardware where the adapter can transform and light them, and
        // on the CPU otherwise.
        const DWORD processing = (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) ? D3DCREATE_HARDWARE_VERTEXPROCESSING
                                                                               : D3DCREATE_SOFTWARE_VERTEXPROCESSING;
        hr = s_device.d3d->CreateDevice(0, D3DDEVTYPE_HAL, options.window, processing, &pp, &s_device.device);
        // Leaves a definite null for the check below, which reports the creation error kept in hr.
        if (FAILED(hr)) s_device.device = nullptr;
        const HRESULT id = s_device.d3d->GetAdapterIdentifier(0, 0, &s_device.adapter);
        if (FAILED(id)) SK_FATAL("Get Adapter Identifier failed! Error: 0x%x", static_cast<unsigned>(id));
    }
    if (s_device.device == nullptr) SK_FATAL("Cannot create Direct3D device! Error: 0x%x", static_cast<unsigned>(hr));
}

// Only fills in the present parameters. Nothing changes on screen until the next reset, normally
// through ApplyDisplayMode.
void pcSetDisplayMode(int width, int height, bool windowed, bool vsync, int multiSampleType, int multiSampleQuality) {
    D3DPRESENT_PARAMETERS& pp = s_device.present;
    // The start-up clamp: 1 .. the desktop and 16,384 a side.
    ClampClientSize(&width, &height, !s_state.options.headless);
    pp.BackBufferWidth = static_cast<UINT>(width);
    pp.BackBufferHeight = static_cast<UINT>(height);
    pp.Windowed = windowed ? TRUE : FALSE;
    // The default interval waits for the vertical retrace; the immediate one presents without
    // waiting.
    pp.PresentationInterval = vsync ? D3DPRESENT_INTERVAL_DEFAULT : D3DPRESENT_INTERVAL_IMMEDIATE;
    pp.MultiSampleType = static_cast<D3DMULTISAMPLE_TYPE>(multiSampleType);
    pp.MultiSampleQuality = static_cast<DWORD>(multiSampleQuality);
    DebugPrint("pcSetDisplayMode- width: %d hieght: %d windowed: %d mstype: %d msquality: %d vsync: %d \n", width,
               height, windowed ? 1 : 0, multiSampleType, multiSampleQuality, vsync ? 1 : 0);
}

static void ApplyDisplayModeInCurrentHeap();

// What the device and the renderer make here (the swap chain's surfaces, the
// query, targets, buffers, shader instances) lasts until the next apply or the
// device's release, beyond the level whose load applies it: it comes from the
// application heap, not from the per-load heap current then.
void ApplyDisplayMode() {
    const int previous = MemHeapSelect(kHeapApplication);
    ApplyDisplayModeInCurrentHeap();
    MemHeapSelect(previous);
}

static void ApplyDisplayModeInCurrentHeap() {
    IDirect3DDevice9* device = s_device.device;
    if (device == nullptr) return;
    // Read once, before the window is touched, so that placing it and showing it act on the same
    // answer.
    const bool minimised = WindowMinimised();
    // Applied again without an unload: what the last one made goes first (the reset needs it gone).
    ReleaseRenderTargetTextures();
    ReleaseTyped(s_state.eventQuery);
    // Must exist before InitDeviceState, which captures the freshly reset state into it.
    CreateStateManager(device);
    SetPoolLayout("RedShadingState", 16);
    SetPoolLayout("RedShadingPose::Entry", 256);
    SetPoolLayout("RedOmniLight", 128);
    PlaceWindow(minimised);

    HRESULT hr = ResetDevice();
    // A lost device cannot be reset until the system allows it, so this keeps trying and yields
    // its time slice between attempts. Any other result ends the loop.
    while (hr == D3DERR_DEVICELOST) {
        Sleep(0);
        hr = ResetDevice();
    }
    if (hr == D3DERR_DRIVERINTERNALERROR) SK_FATAL("Internal driver error!");
    if (!minimised && s_state.options.window != nullptr) ShowWindow(s_state.options.window, SW_SHOWNORMAL);

    CreateEventQuery();
    // Comes before the render targets, whose sizes depend on nonPow2, and before InitDeviceState,
    // which branches on shaderPrograms.
    DetectGpuFeatures();
    device->GetDeviceCaps(&s_device.caps);
    CreateRenderTargetTextures();

    SetCurrentView(nullptr);
    // Makes the next BeginFrame the first of this display mode, so it takes the start time and
    // draw count afresh.
    s_state.frameNumber = 0;
    SetStencilShadowExtrusion(500.0f);
    SetStencilShadowCapped(true);
    // The old instances go before ResetShaderClasses, and new ones are made at the end, once
    // buffers and lighting have been set up.
    for (pcRedShader*& s : s_state.builtinShaders) {
        ReleaseShaderInstance(s);
        s = nullptr;
    }
    SetZPrepassEnabled(false);
    SetPrepassBatchLimit(0);
    ResetFogSettings();

    InitDeviceState();

    if (!s_state.options.headless) DetectHardwareProfile(s_device.d3d);
    // Empties the buffer lists and registers for device resets. It follows the reset above, so the
    // callbacks first matter when a device is lost later.
    InitIndexBuffers();
    InitVertexBuffers();
    ResetShaderClasses();

    EmptyDrawRecords();
    ResetFixedLightSets();
    ResetSceneBrightness();
    SetShadowIntensity(1.0f);

    for (int i = 0; i < kBuiltinShaders; ++i)
        s_state.builtinShaders[i] = CreateShaderInstance(kBuiltinShaderNames[i], i == 0 ? 0x1002 : 0);
    CreateOcclusionResources();
}

// Undoes ApplyDisplayMode while keeping the device, so a display mode can be applied again
// afterwards. It runs from holders to what they hold: queues, shader definitions, buffers, then
// surfaces and bindings.
void ReleaseDeviceObjects() {
    if (s_state.frameNumber > 0) {
        LARGE_INTEGER frequency{};
        QueryPerformanceFrequency(&frequency);
        // Ticks divided by ticks per second: 30,000,000 ticks at 10,000,000 a second log as 3.00
        // s. A frequency of 0 logs 0 instead of dividing by it.
        const double seconds = frequency.QuadPart > 0 ? static_cast<double>(s_state.lastPresent.QuadPart -
                                                                            s_state.firstFrame.QuadPart) /
                                                            static_cast<double>(frequency.QuadPart)
                                                      : 0.0;
        SK_LOG(LOG_INFORM, "render device: %u frames presented in %.2f s, %llu draws", s_state.frameNumber, seconds,
               static_cast<unsigned long long>(GetDrawCallCount() - s_state.drawsBefore));
    }
    ReleaseOcclusionResources();
    for (pcRedShader*& s : s_state.builtinShaders) {
        ReleaseShaderInstance(s);
        s = nullptr;
    }
    ReleaseTyped(s_state.eventQuery);
    // Queued records hold primitives, and primitives hold buffers: they go first.
    ReleaseDrawQueues();
    ReleaseShaderDefinitions();
    DestroyAllVertexBuffers();
    DestroyAllIndexBuffers();
    ForgetCachedPrograms();
    ReleaseRenderTargetState();
    ReleaseTyped(s_state.backBuffer);
    ReleaseTyped(s_state.depthStencil);
    ReleaseRenderTargetTextures();
    SetCurrentView(nullptr);
    // Also keeps a second call from logging the frame summary again.
    s_state.frameNumber = 0;
    ClearVertexShaderConstantMirror();
    SetPrepassBatchLimit(0);
    ResetFixedLightSets();
    SelectFixedLightSetA();
    if (IDirect3DDevice9* device = s_device.device) {
        // Nothing the level made stays bound: the device would keep it alive past its release.
        for (DWORD stage = 0; stage < kCachedStages; ++stage) device->SetTexture(stage, nullptr);
        for (UINT stream = 0; stream < kCachedStreams; ++stream) device->SetStreamSource(stream, nullptr, 0, 0);
        device->SetIndices(nullptr);
        device->SetVertexShader(nullptr);
        device->SetPixelShader(nullptr);
    }
    DeleteStateManager();
}

void ReleaseDevice() {
    DestroyAllVertexFormats();
    DeleteStateManager();
    ReleaseTyped(s_device.device);
    // Counted between the two releases: the device's own reference is gone, while the interface
    // that keeps the count still exists. With an interface that is not a recording one, nothing is
    // logged.
    if (const RecordingDirect3D* recording = RecordingDirect3D::From(s_device.d3d))
        SK_LOG(LOG_INFORM, "render device released: %zu device objects left", recording->LiveObjects());
    ReleaseTyped(s_device.d3d);
    // Keeps the enumeration code from holding a pointer to the released interface.
    SetEnumerationDirect3D(nullptr);
}

namespace {

// Once a second (and for the first frame of a display mode), the last frame's
// "perFrame" counters as a verbose log line.
void LogPerFrameCounters(StatisticsGroup* group, uint32_t frame) {
    using Clock = std::chrono::steady_clock;
    static Clock::time_point s_next{};
    const Clock::time_point now = Clock::now();
    if (frame > 1 && now < s_next) return;   // the first frame of a display mode always
    s_next = now + std::chrono::seconds(1);
    // The order must match the format string below: the first value is plain draws and the second
    // indexed draws.
    static const char* const kNames[] = {"numDrawP",      "numDrawIP",     "numVerts",     "numPrims",
                                         "numSetVShader", "numSetPShader", "numSetStream", "numSetIndices",
                                         "numSetTex",     "numTexUsed"};
    static int32_t* s_cells[10] = {};
    // The first cell doubles as the flag that the names have been looked up, so later calls go
    // straight to the pointers.
    if (s_cells[0] == nullptr)
        for (int i = 0; i < 10; ++i) s_cells[i] = group->GetCounter(kNames[i]);
    int32_t v[10];
    for (int i = 0; i < 10; ++i) v[i] = *s_cells[i];
    SK_LOG(LOG_VERBOSE,
           "frame %u: %d draws, %d indexed draws, %d vertices, %d primitives, %d vertex shaders, %d pixel shaders, "
           "%d streams, %d index buffers, %d textures set, %d textures used",
           frame, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]);
}

}  // namespace

namespace {
PresentationListener s_presentationListener = nullptr;
void* s_presentationContext = nullptr;
}  // namespace

void BeginFrame() {
    IDirect3DDevice9* device = s_device.device;
    if (device == nullptr) return;
    // Waits until the GPU has passed the event that EndFrame issued, so the CPU does not run ahead
    // by more than that frame. The flush flag pushes queued commands out, without which the wait
    // might not end; a result other than S_FALSE, errors included, stops it.
    if (s_state.eventQuery != nullptr)
        while (s_state.eventQuery->GetData(nullptr, 0, D3DGETDATA_FLUSH) == S_FALSE) Sleep(0);
    // D3DERR_DEVICENOTRESET means the device was lost and can now be reset. It is tried only while
    // the window has the focus, and before the clear, so this frame already draws on the restored
    // device.
    if (s_state.options.window != nullptr && GetFocus() == s_state.options.window &&
        device->TestCooperativeLevel() == D3DERR_DEVICENOTRESET)
        ResetLostDevice();
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, GetClearColor(), 1.0f, 0);
    if (s_state.frameNumber == 0) {
        QueryPerformanceCounter(&s_state.firstFrame);
        // The draw counter never restarts, so this value is subtracted in the closing log line.
        s_state.drawsBefore = GetDrawCallCount();
    }
    ++s_state.frameNumber;
    StartOcclusionBank(s_state.frameNumber);
    static StatisticsGroup* const s_perFrame = GetStatisticsRegistry().GetGroup("perFrame");
    // The counters still hold the previous frame here, hence the minus one: the second BeginFrame
    // logs frame 1. The reset must follow the log.
    if (s_state.frameNumber > 1) LogPerFrameCounters(s_perFrame, s_state.frameNumber - 1);
    s_perFrame->Reset();
}

void BeginScene() {
    if (s_device.device == nullptr) return;
    s_device.device->BeginScene();
    // Records are emptied here and flushed by EndScene, so primitives are submitted between the
    // two calls.
    EmptyDrawRecords();
    RebuildViewProjection();
}

void EndScene() {
    if (s_device.device == nullptr) return;
    // The queued draws have to be issued before the device's EndScene, and before the dynamic
    // vertex buffers they read are marked for discard.
    FlushDrawQueues();
    MarkDynamicVertexBuffersForDiscard();
    s_device.device->EndScene();
}

void EndFrame() {
    if (s_device.device == nullptr) return;
    MarkDynamicVertexBuffersForDiscard();
    // Marking also sets the reserved count to 0, so the next frame's requests can reuse these
    // buffers instead of adding more.
    MarkDynamicIndexBuffersForDiscard();
    DrawOcclusionTests();
    const HRESULT hr = s_device.device->Present(nullptr, nullptr, nullptr, nullptr);
    QueryPerformanceCounter(&s_state.lastPresent);
    // A lost device issues no event and does not call the listener; BeginFrame resets it once that
    // is possible.
    if (hr == D3DERR_DEVICELOST) return;
    if (s_state.eventQuery != nullptr) s_state.eventQuery->Issue(D3DISSUE_END);
    if (s_presentationListener != nullptr) s_presentationListener(s_presentationContext);
}

void SetPresentationListener(PresentationListener listener, void* context) {
    s_presentationListener = listener;
    // Removing the listener drops its context too, so no pointer to the caller's data is kept.
    s_presentationContext = listener != nullptr ? context : nullptr;
}

int ListDisplayModes(DisplayModeEntry* out, int max, uint32_t minWidth, uint32_t minHeight) {
    int n = 0;
    if (out == nullptr) return 0;
    for (const AdapterRecord& a : GetAdapterRecords())
        for (const D3DDISPLAYMODE& m : a.displayModes) {
            if (n >= max) return n;
            if (m.Width < minWidth || m.Height < minHeight) continue;
            bool seen = false;
            // Modes that differ only in refresh rate or format count as one, and the first found
            // is kept. If 1920 by 1080 is listed at 60 Hz and then at 144 Hz, the 60 Hz entry is
            // returned.
            for (int i = 0; i < n && !seen; ++i) seen = out[i].width == m.Width && out[i].height == m.Height;
            if (!seen) out[n++] = DisplayModeEntry{m.Width, m.Height, m.RefreshRate, static_cast<uint32_t>(m.Format)};
        }
    return n;
}

bool CheckDepthStencilFormat(D3DFORMAT renderTargetFormat, D3DFORMAT depthFormat) {
    return s_device.d3d != nullptr && SUCCEEDED(s_device.d3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8,
                                                                                   renderTargetFormat, depthFormat));
}

uint32_t GetFrameNumber() { return s_state.frameNumber; }
float GetScreenAspect() { return s_state.screenAspect; }
RedTexture* GetRenderTargetTexture(int index) { return index >= 0 && index < 3 ? s_state.renderTargets[index] : nullptr; }
pcRedShader* GetBuiltinShader(int index) {
    return index >= 1 && index <= kBuiltinShaders ? s_state.builtinShaders[index - 1] : nullptr;
}

// Just the pointer is stored; the renderer does not delete the clock, so its owner must keep it
// alive or set null.
void SetRenderClock(GameClock* clock) { s_state.renderClock = clock; }
GameClock* GetRenderClock() { return s_state.renderClock; }

void SetCursorFromTexture(RedTexture* texture, int hotX, int hotY) {
    if (texture == nullptr || texture->texture == nullptr || s_device.device == nullptr) return;
    IDirect3DSurface9* surface = texture->TopSurface();
    if (surface == nullptr) return;
    // Negative values are caught before the cast, which would otherwise turn them into huge
    // unsigned numbers.
    const UINT x = hotX < 0 ? 0 : static_cast<UINT>(hotX) < texture->width ? static_cast<UINT>(hotX) : texture->width;
    const UINT y = hotY < 0 ? 0 : static_cast<UINT>(hotY) < texture->height ? static_cast<UINT>(hotY) : texture->height;
    s_device.device->SetCursorProperties(x, y, surface);
    // Gives back the surface reference that TopSurface handed out.
    surface->Release();
}

namespace {
bool s_cursorVisible = true;
}  // namespace

void SetInterfaceCursorVisible(bool visible) {
    // Remembered even when there is no device, so IsInterfaceCursorVisible reports the last
    // request and not what the device shows.
    s_cursorVisible = visible;
    if (s_device.device != nullptr) s_device.device->ShowCursor(visible ? TRUE : FALSE);
}
bool IsInterfaceCursorVisible() { return s_cursorVisible; }

// Refers to the live record, so a later SetVideoSettings shows through it; copy it to keep the old
// values.
const VideoSettings& GetVideoSettings() { return s_state.video; }
// Copies raw bytes so that the padding comes along, which plain assignment does not promise and
// the profile's stored form includes.
void SetVideoSettings(const VideoSettings& settings) { std::memcpy(&s_state.video, &settings, sizeof(VideoSettings)); }
