// The recording Direct3D 9: a device that draws nothing, keeps every state it
// is given (starting from Direct3D 9's defaults), puts real memory behind
// every lock, logs its calls for tests and answers from scripts and tables.
//
//   RecordingOptions o;
//   o.profile = RecordingProfile::Shader11(95).WithNonPow2(NonPow2Support::None);
//   RecordingDirect3D* d3d = CreateRecordingDirect3D(o);
//   d3d->Script("Reset", {D3DERR_DEVICELOST, D3DERR_DEVICELOST});   // then S_OK
//   d3d->CreateDevice(0, D3DDEVTYPE_HAL, hwnd, 0, &pp, &device);
//   RecordingDevice* rec = RecordingDevice::From(device);
//   rec->CallLines();      // {"SetRenderState(27, 1)", "DrawPrimitive(4, 0, 2)", ...}
//
// Objects are logged by serial (creation order from 1; 0 is null), never by
// address. Scripts are shared by the Direct3D object and its devices: each
// scripted method answers its queued results in order, then its normal one.
// The headless null device of the renderer builds on these classes (log off,
// its own profile and tables, its own Present). Main thread only.
#pragma once

#include "platform/d3d9/D3D9.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

enum class NonPow2Support { Full, Conditional, None };

// What the device says it can do: the caps record and the texture memory.
struct RecordingProfile {
    D3DCAPS9 caps{};
    UINT availableTextureMem = 256u << 20;

    // No shaders: vertex and pixel shader versions 0.
    static RecordingProfile FixedFunction();
    // Vertex and pixel shader 1.1 with this many vertex-shader constants.
    static RecordingProfile Shader11(DWORD vertexShaderConstants = 96);
    // Vertex shader 2.0 with 256 constants, pixel shader 2.0.
    static RecordingProfile PixelShader20();

    // All on in the three profiles above, non-power-of-two Full.
    RecordingProfile& WithTwoSidedStencil(bool on);
    RecordingProfile& WithNonPow2(NonPow2Support support);
    RecordingProfile& WithStretchRectFromTextures(bool on);
    RecordingProfile& WithCubeAndVolumeMaps(bool on);
    RecordingProfile& WithHardwareTnL(bool on);
    RecordingProfile& WithMaxTextureSize(DWORD width, DWORD height);
};

// One format that CheckDeviceFormat accepts: with any subset of the usage
// bits, as any resource type of the mask (bit 1 << D3DRTYPE_*).
struct RecordingFormat {
    D3DFORMAT format;
    DWORD usages;
    uint32_t resourceTypes;
};

// One adapter's answers.
struct RecordingAdapter {
    D3DADAPTER_IDENTIFIER9 identifier{};
    D3DDISPLAYMODE desktop{};
    // Display modes; GetAdapterModeCount/EnumAdapterModes list those of the asked format.
    std::vector<D3DDISPLAYMODE> modes;
    // The modes are listed whatever format is asked for.
    bool modesOfAnyFormat = false;
    // Back-buffer formats CheckDeviceType accepts (windowed or not, any adapter format).
    std::vector<D3DFORMAT> backBufferFormats;
    std::vector<RecordingFormat> formats;
    // (render-target format, depth-stencil format) pairs CheckDepthStencilMatch accepts.
    std::vector<std::pair<D3DFORMAT, D3DFORMAT>> depthStencilMatches;
    // Accepted besides D3DMULTISAMPLE_NONE, with one quality level each.
    std::vector<D3DMULTISAMPLE_TYPE> multiSampleTypes;

    // A desktop of 1024 x 768 X8R8G8B8 at 60 Hz; modes 640 x 480 to 1600 x 1200
    // at 60 and 75 Hz in X8R8G8B8 and R5G6B5; A8R8G8B8 and X8R8G8B8 back
    // buffers; the colour, luminance, alpha and DXT1-5 texture formats (2D,
    // cube, volume; 32-bit ones also as render targets); D24S8 and D16 depth;
    // 2 and 4 samples.
    static RecordingAdapter Default();
    // The headless adapter: one mode and desktop of 640 x 512 A8R8G8B8 at 60 Hz,
    // the Default formats.
    static RecordingAdapter Headless();
};

struct RecordingOptions {
    RecordingProfile profile = RecordingProfile::FixedFunction();
    std::vector<RecordingAdapter> adapters{RecordingAdapter::Default()};
    bool log = true;
    // Lock memory stays until the object is released (off: freed at the last unlock).
    bool keepLockMemory = true;
    // Locks hand out scratch memory shared by all objects instead of their
    // own: what is written is not kept (a device that keeps no pixels).
    bool lockScratch = false;
    // Reset answers D3DERR_INVALIDCALL (and counts a refused reset) while
    // default-pool objects other than the device's own are alive, as Direct3D 9 does.
    bool refuseResetWithDefaultPoolObjects = true;
};

// One logged call: the method, up to six arguments (objects as serials,
// floats as their bits) and the result.
struct D3DCall {
    const char* method = "";
    HRESULT result = S_OK;
    uint8_t argc = 0;
    uint64_t args[6] = {};

    // "Method(a, b, ...)" with the arguments in decimal.
    std::string Text() const;
};

struct RecordingShared;

class RecordingDirect3D : public IDirect3D9 {
public:
    explicit RecordingDirect3D(const RecordingOptions& options);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    UINT GetAdapterCount() override;
    HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier) override;
    UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) override;
    HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* out) override;
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* out) override;
    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat,
                            BOOL windowed) override;
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override;
    HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat, BOOL windowed,
                                       D3DMULTISAMPLE_TYPE multiSample, DWORD* qualityLevels) override;
    HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                   D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) override;
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override;
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                         D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) override;

    // Queues answers of a method (of this object or its devices).
    void Script(std::string_view method, std::initializer_list<HRESULT> results);
    // Every query issued from now answers S_FALSE this many times after each
    // Issue(D3DISSUE_END), then S_OK with this pixel count (occlusion) or TRUE (event).
    // Unscripted: no pending poll, 1 pixel.
    void ScriptQueries(uint32_t pendingPolls, DWORD pixels);
    const std::vector<D3DCall>& Calls() const;
    std::vector<std::string> CallLines() const;
    size_t CountCalls(std::string_view method) const;
    void ClearCalls();
    // Objects of this Direct3D object (devices included) still alive.
    size_t LiveObjects() const;
    const RecordingOptions& Options() const;

    static RecordingDirect3D* From(IDirect3D9* d3d);   // null for other implementations

protected:
    virtual ~RecordingDirect3D();
    // The device CreateDevice makes (subclasses make their own kind).
    // Null refuses the device (D3DERR_NOTAVAILABLE).
    virtual class RecordingDevice* MakeDevice(UINT adapter, HWND focusWindow, DWORD behaviorFlags,
                                              const D3DPRESENT_PARAMETERS& parameters);
    RecordingShared& Shared();
    // The state shared with the devices, for the devices a subclass makes.
    const std::shared_ptr<RecordingShared>& SharedPtr() const { return shared_; }
    const RecordingAdapter* Adapter(UINT adapter) const;

private:
    std::shared_ptr<RecordingShared> shared_;
    ULONG refs_ = 1;
};

RecordingDirect3D* CreateRecordingDirect3D(const RecordingOptions& options = {});

class RecordingDevice : public IDirect3DDevice9 {
public:
    RecordingDevice(std::shared_ptr<RecordingShared> shared, IDirect3D9* d3d, UINT adapter, HWND focusWindow,
                    DWORD behaviorFlags, const D3DPRESENT_PARAMETERS& parameters);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT TestCooperativeLevel() override;
    UINT GetAvailableTextureMem() override;
    HRESULT GetDirect3D(IDirect3D9** d3d) override;
    HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
    HRESULT GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) override;
    HRESULT SetCursorProperties(UINT hotSpotX, UINT hotSpotY, IDirect3DSurface9* cursor) override;
    BOOL ShowCursor(BOOL show) override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) override;
    HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindow, const void* dirtyRegion) override;
    HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) override;
    void SetGammaRamp(UINT swapChain, DWORD flags, const D3DGAMMARAMP* ramp) override;
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, HANDLE* shared) override;
    HRESULT CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage, D3DFORMAT format,
                                D3DPOOL pool, IDirect3DVolumeTexture9** texture, HANDLE* shared) override;
    HRESULT CreateCubeTexture(UINT edgeLength, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DCubeTexture9** texture, HANDLE* shared) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                               HANDLE* shared) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer9** buffer, HANDLE* shared) override;
    HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                               DWORD quality, BOOL lockable, IDirect3DSurface9** surface, HANDLE* shared) override;
    HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                      DWORD quality, BOOL discard, IDirect3DSurface9** surface,
                                      HANDLE* shared) override;
    HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                        IDirect3DSurface9** surface, HANDLE* shared) override;
    HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destination) override;
    HRESULT GetFrontBufferData(UINT swapChain, IDirect3DSurface9* destination) override;
    HRESULT StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest,
                        const RECT* destRect, D3DTEXTUREFILTERTYPE filter) override;
    HRESULT ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR color) override;
    HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) override;
    HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) override;
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* matrix) override;
    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
    HRESULT SetMaterial(const D3DMATERIAL9* material) override;
    HRESULT GetMaterial(D3DMATERIAL9* material) override;
    HRESULT SetLight(DWORD index, const D3DLIGHT9* light) override;
    HRESULT GetLight(DWORD index, D3DLIGHT9* light) override;
    HRESULT LightEnable(DWORD index, BOOL enable) override;
    HRESULT GetLightEnable(DWORD index, BOOL* enable) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override;
    HRESULT ValidateDevice(DWORD* passes) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT minIndex, UINT numVertices,
                                 UINT startIndex, UINT primitiveCount) override;
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                    IDirect3DVertexDeclaration9** declaration) override;
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) override;
    HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) override;
    HRESULT SetFVF(DWORD fvf) override;
    HRESULT GetFVF(DWORD* fvf) override;
    HRESULT CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) override;
    HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override;
    HRESULT GetVertexShader(IDirect3DVertexShader9** shader) override;
    HRESULT SetVertexShaderConstantF(UINT startRegister, const float* data, UINT vector4fCount) override;
    HRESULT GetVertexShaderConstantF(UINT startRegister, float* data, UINT vector4fCount) override;
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) override;
    HRESULT GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset, UINT* stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* indices) override;
    HRESULT GetIndices(IDirect3DIndexBuffer9** indices) override;
    HRESULT CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) override;
    HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override;
    HRESULT GetPixelShader(IDirect3DPixelShader9** shader) override;
    HRESULT SetPixelShaderConstantF(UINT startRegister, const float* data, UINT vector4fCount) override;
    HRESULT CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query) override;

    static RecordingDevice* From(IDirect3DDevice9* device);   // null for other implementations

    const std::vector<D3DCall>& Calls() const;
    std::vector<std::string> CallLines() const;
    size_t CountCalls(std::string_view method) const;
    void ClearCalls();
    void Script(std::string_view method, std::initializer_list<HRESULT> results);
    void ScriptQueries(uint32_t pendingPolls, DWORD pixels);
    const D3DPRESENT_PARAMETERS& PresentParameters() const { return parameters_; }
    DWORD BehaviorFlags() const { return behaviorFlags_; }
    uint32_t PresentCount() const { return presents_; }
    uint32_t ResetCount() const { return resets_; }
    uint32_t RefusedResetCount() const { return refusedResets_; }
    // Cursor hot spot and surface serial of the last SetCursorProperties.
    // Called after every accepted draw, so a test reads the constants,
    // textures and states the draw was made with (empty: none).
    void SetDrawObserver(std::function<void(RecordingDevice&)> observer) { drawObserver_ = std::move(observer); }
    // Pixel-shader constant register reg (four floats).
    const float* PixelConstant(UINT reg) const { return pixelConstants_.data() + size_t{reg} * 4; }
    UINT CursorHotSpotX() const { return cursorX_; }
    UINT CursorHotSpotY() const { return cursorY_; }
    uint32_t CursorSerial() const { return cursorSerial_; }
    // The ramp of the last SetGammaRamp with one (all zero before any).
    const D3DGAMMARAMP& GammaRamp() const { return gammaRamp_; }

protected:
    virtual ~RecordingDevice();
    RecordingShared& Shared() { return *shared_; }
    HRESULT Answer(const char* method, HRESULT normal);
    // The query CreateQuery hands out (a drawing subclass makes its own kind).
    virtual IDirect3DQuery9* MakeQuery(D3DQUERYTYPE type);

    // State below is what the device was given; a drawing subclass reads it.
    struct Stream {
        IDirect3DVertexBuffer9* buffer = nullptr;
        UINT offset = 0;
        UINT stride = 0;
    };
    struct Light {
        D3DLIGHT9 light{};
        bool set = false;
        bool enabled = false;
    };

    // A device whose Direct3D logs nothing (the null and GL devices) returns here.
    void Log(const char* method, HRESULT result, std::initializer_list<uint64_t> args) {
        if (logs_) LogCall(method, result, args);
    }
    void LogCall(const char* method, HRESULT result, std::initializer_list<uint64_t> args);
    // Register, count and the first register's four floats (as bits).
    void LogConstants(const char* method, HRESULT result, UINT first, UINT count, const float* data);
    void SetDefaultStates();
    void MakeSwapChain();
    void GrowLights(DWORD index);
    void UnbindAll();
    void FullViewport();
    // Target 0's size noted after it is bound again.
    void NoteTarget0();
    D3DCAPS9 Caps() const;
    // The profile's caps as they are (no adapter ordinals): the per-call checks read fields from here.
    const D3DCAPS9& ProfileCaps() const;
    HRESULT CheckDraw(const char* method, D3DPRIMITIVETYPE type, UINT primitiveCount);

    std::shared_ptr<RecordingShared> shared_;
    bool logs_ = false;   // the options' log switch, fixed when the Direct3D is made
    IDirect3D9* d3d_;
    UINT adapter_;
    HWND focusWindow_;
    DWORD behaviorFlags_;
    D3DPRESENT_PARAMETERS parameters_;
    ULONG refs_ = 1;

    DWORD renderStates_[256] = {};
    DWORD stageStates_[kD3DTextureStageCount][kD3DTextureStageStateCount] = {};
    DWORD samplerStates_[kD3DSamplerCount][kD3DSamplerStateCount] = {};
    IDirect3DBaseTexture9* textures_[kD3DSamplerCount] = {};
    Stream streams_[kD3DStreamCount];
    IDirect3DIndexBuffer9* indices_ = nullptr;
    IDirect3DVertexDeclaration9* declaration_ = nullptr;
    IDirect3DVertexShader9* vertexShader_ = nullptr;
    IDirect3DPixelShader9* pixelShader_ = nullptr;
    DWORD fvf_ = 0;
    std::vector<D3DMATRIX> transforms_;
    D3DVIEWPORT9 viewport_{};
    D3DMATERIAL9 material_{};
    std::vector<Light> lights_;
    std::vector<float> vertexConstants_;
    std::vector<float> pixelConstants_;
    std::function<void(RecordingDevice&)> drawObserver_;
    IDirect3DSurface9* renderTargets_[4] = {};
    UINT target0Width_ = 0, target0Height_ = 0;   // of renderTargets_[0] (0 when none)
    IDirect3DSurface9* depthStencil_ = nullptr;
    IDirect3DSurface9* backBuffer_ = nullptr;     // the swap chain's own reference
    IDirect3DSurface9* autoDepth_ = nullptr;      // likewise
    std::vector<uint8_t> front_;                  // last presented image, A8R8G8B8
    UINT frontWidth_ = 0, frontHeight_ = 0;
    bool inScene_ = false;
    uint32_t presents_ = 0;
    uint32_t resets_ = 0;
    uint32_t refusedResets_ = 0;
    UINT cursorX_ = 0, cursorY_ = 0;
    uint32_t cursorSerial_ = 0;
    D3DGAMMARAMP gammaRamp_{};
    BOOL cursorShown_ = FALSE;
    // Off: clears, fills, copies and presents leave the surfaces' memory alone
    // (a subclass keeps the pixels elsewhere).
    bool cpuPixels_ = true;
};
