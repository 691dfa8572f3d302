// The recording device: keeps every state from Direct3D 9's defaults, checks
// calls as Direct3D 9 does, logs them and answers from the shared scripts.
#include "platform/d3d9/recording/D3D9RecordingLocal.h"
#include "platform/win32/PlatformAllocScope.h"

#include "platform/d3d9/D3D9Formats.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

namespace {

DWORD FloatBits(float f) {
    DWORD d;
    std::memcpy(&d, &f, sizeof d);
    return d;
}

// Puts an object in a binding slot that owns one reference. The new object is referenced before
// the old one is released: when both are the same object with a count of 1, the count goes 1, 2, 1
// and never reaches 0. Null on either side is allowed, so this also serves to unbind.
template <class T>
void Rebind(T*& slot, T* object) {
    if (object != nullptr) object->AddRef();
    if (slot != nullptr) slot->Release();
    slot = object;
}

// n & (n - 1) clears the lowest set bit, so only a power of two leaves 0: 64 & 63 is 0, 96 & 95 is
// 64. Zero would pass that test and is refused first.
bool IsPow2(UINT n) { return n != 0 && (n & (n - 1)) == 0; }

// The class is final: a surface of it is one whose dynamic type is exactly it.
RecordingSurface* AsSurface(IDirect3DSurface9* s) {
    return s != nullptr && typeid(*s) == typeid(RecordingSurface) ? static_cast<RecordingSurface*>(s) : nullptr;
}

// The serial a call's log line names: looked up (a dynamic cast) only when
// calls are logged, so the frame's binding calls cost nothing more unlogged.
uint64_t LoggedSerial(const RecordingShared& shared, IUnknown* object) {
    return shared.options.log ? RecordingSerialOf(object) : 0;
}

// Transforms are stored under their raw enum value. The world matrices run from 256 to 511, so 512
// slots cover every type that ValidTransform accepts.
constexpr size_t kTransformSlots = 512;
// Bounds how far an index can make the light table grow; 1023 is the last index accepted.
constexpr size_t kMaxLights = 1024;
// Registers of four floats each, so the vertex table holds 1024 floats.
constexpr UINT kVertexConstantSlots = 256;
// The pixel table holds 32 * 4 = 128 floats; SetPixelShaderConstantF may allow fewer registers,
// depending on the shader version.
constexpr UINT kPixelConstantSlots = 32;

}  // namespace

// Builds a device that is ready to use: the parameters are copied, the swap chain is made from
// them and every state gets its default. The caller's parameters are not written to here, so sizes
// filled in by MakeSwapChain show only in parameters_.
RecordingDevice::RecordingDevice(std::shared_ptr<RecordingShared> shared, IDirect3D9* d3d, UINT adapter,
                                 HWND focusWindow, DWORD behaviorFlags, const D3DPRESENT_PARAMETERS& parameters)
    : shared_(std::move(shared)),
      d3d_(d3d),
      adapter_(adapter),
      focusWindow_(focusWindow),
      behaviorFlags_(behaviorFlags),
      parameters_(parameters),
      transforms_(kTransformSlots, Matrix4::Identity()),
      vertexConstants_(size_t{kVertexConstantSlots} * 4, 0.0f),
      pixelConstants_(size_t{kPixelConstantSlots} * 4, 0.0f) {
    ++shared_->liveObjects;
    // Copied once from the options, so per-call checks read a member instead of going through the
    // shared object.
    logs_ = shared_->options.log;
    if (d3d_ != nullptr) d3d_->AddRef();
    MakeSwapChain();
    SetDefaultStates();
}

// Drops the bindings first, then the device's own references on the swap chain surfaces. The back
// buffer is normally both bound and owned, so it needs both releases. The Direct3D object goes
// last.
RecordingDevice::~RecordingDevice() {
    UnbindAll();
    if (backBuffer_ != nullptr) backBuffer_->Release();
    if (autoDepth_ != nullptr) autoDepth_->Release();
    --shared_->liveObjects;
    if (d3d_ != nullptr) d3d_->Release();
}

// Gives null both for a null device and for a device of another class, so callers can test the
// result alone.
RecordingDevice* RecordingDevice::From(IDirect3DDevice9* device) {
    return device == nullptr ? nullptr : dynamic_cast<RecordingDevice*>(device);
}

HRESULT RecordingDevice::QueryInterface(REFIID iid, void** object) {
    return RecordingQueryInterface(this, iid, object);
}

ULONG RecordingDevice::AddRef() { return ++refs_; }

ULONG RecordingDevice::Release() {
    // The count is kept in a local, because refs_ no longer exists once the object has deleted
    // itself.
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
}

// Lets a script decide a call's result. Callers pass in the verdict of their own checks and act on
// what comes back, so a scripted failure stops the state change or the object creation as a real
// one would.
HRESULT RecordingDevice::Answer(const char* method, HRESULT normal) { return shared_->Answer(method, normal); }

void RecordingDevice::LogCall(const char* method, HRESULT result, std::initializer_list<uint64_t> args) {
    shared_->Log(method, result, args);
}

// Logs the register range and, as bits, the first register's four floats only. The setters pass
// null for a rejected call, so data that failed the checks is never read; a count of 0 is caught
// for the same reason.
void RecordingDevice::LogConstants(const char* method, HRESULT result, UINT first, UINT count, const float* data) {
    if (!logs_) return;
    if (data == nullptr || count == 0) return Log(method, result, {first, count});
    Log(method, result, {first, count, FloatBits(data[0]), FloatBits(data[1]), FloatBits(data[2]), FloatBits(data[3])});
}

// Returns a reference for the calls made many times a frame, which need a single field and not a
// copy of the whole structure.
const D3DCAPS9& RecordingDevice::ProfileCaps() const { return shared_->options.profile.caps; }

// A copy of the profile's caps with this device's adapter number written in, which is why it
// cannot return the shared profile by reference.
D3DCAPS9 RecordingDevice::Caps() const {
    D3DCAPS9 caps = shared_->options.profile.caps;
    caps.AdapterOrdinal = adapter_;
    caps.MasterAdapterOrdinal = adapter_;
    return caps;
}

// Completes parameters_ in place, replaces the back buffer and automatic depth surface and binds
// them as the current targets. The constructor and Reset both use it. Reset must call UnbindAll
// beforehand, so that old surfaces are not kept alive by the bindings.
void RecordingDevice::MakeSwapChain() {
    PlatformAllocScope scope;   // the swap chain's surfaces live as long as the device
    // An adapter number outside the table makes at() throw.
    const RecordingAdapter& adapter = shared_->options.adapters.at(adapter_);
    D3DPRESENT_PARAMETERS& pp = parameters_;
    if (pp.BackBufferWidth == 0 || pp.BackBufferHeight == 0) {
        RECT client{0, 0, 0, 0};
        // The device window takes precedence over the focus window when the size has to come from
        // a client area.
        HWND window = pp.hDeviceWindow != nullptr ? pp.hDeviceWindow : focusWindow_;
        // Without a window, or with an empty client area such as that of a minimized window, the
        // size falls back to 640 by 480, so no surface is made with a zero edge.
        if (window == nullptr || !GetClientRect(window, &client) || client.right <= 0 || client.bottom <= 0)
            client = {0, 0, 640, 480};
        // Each edge is filled in on its own. A request of 800 by 0 with a 640 by 480 client area
        // becomes 800 by 480.
        if (pp.BackBufferWidth == 0) pp.BackBufferWidth = static_cast<UINT>(client.right);
        if (pp.BackBufferHeight == 0) pp.BackBufferHeight = static_cast<UINT>(client.bottom);
    }
    // A count of 0 means one back buffer, and an unknown format means the desktop's. Reset copies
    // these resolved values back to its caller.
    if (pp.BackBufferCount == 0) pp.BackBufferCount = 1;
    if (pp.BackBufferFormat == D3DFMT_UNKNOWN) pp.BackBufferFormat = adapter.desktop.Format;

    // Gives up the device's own reference on the previous pair; there is none on the first call.
    if (backBuffer_ != nullptr) backBuffer_->Release();
    if (autoDepth_ != nullptr) autoDepth_->Release();
    auto* back = new RecordingSurface(shared_, this, pp.BackBufferFormat, pp.BackBufferWidth, pp.BackBufferHeight,
                                      D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, pp.MultiSampleType,
                                      pp.MultiSampleQuality);
    // Only the two swap chain surfaces are marked this way. Surfaces made by the Create calls are
    // handed to the caller and are not.
    back->SetDeviceOwned();
    backBuffer_ = back;
    autoDepth_ = nullptr;
    if (pp.EnableAutoDepthStencil) {
        // The depth surface takes the back buffer's size and multisampling, since Direct3D wants
        // the two to match when they are used together.
        auto* depth = new RecordingSurface(shared_, this, pp.AutoDepthStencilFormat, pp.BackBufferWidth,
                                           pp.BackBufferHeight, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT,
                                           pp.MultiSampleType, pp.MultiSampleQuality);
        depth->SetDeviceOwned();
        autoDepth_ = depth;
    }
    // The binding takes a reference of its own, next to the one held by backBuffer_.
    Rebind(renderTargets_[0], backBuffer_);
    NoteTarget0();
    // Without automatic depth this binds null and leaves the device with no depth buffer.
    Rebind(depthStencil_, autoDepth_);
    // Must follow NoteTarget0, whose cached size it reads.
    FullViewport();
}

// Caches the size of target 0, so SetViewport can check against it without asking the surface each
// time. With no target the zeroed description gives 0 by 0. It has to run after each direct change
// of renderTargets_[0].
void RecordingDevice::NoteTarget0() {
    D3DSURFACE_DESC desc{};
    if (renderTargets_[0] != nullptr) renderTargets_[0]->GetDesc(&desc);
    target0Width_ = desc.Width;
    target0Height_ = desc.Height;
}

// Covers the whole of target 0 with the full depth range 0 to 1, from the cached size and not from
// the surface.
void RecordingDevice::FullViewport() { viewport_ = {0, 0, target0Width_, target0Height_, 0.0f, 1.0f}; }

// Releases each reference the device holds through a binding, but not backBuffer_ and autoDepth_,
// which are owned separately. The destructor and Reset rely on it.
void RecordingDevice::UnbindAll() {
    // The casts are needed because a bare nullptr gives the template no type to deduce T from.
    for (auto& t : textures_) Rebind(t, static_cast<IDirect3DBaseTexture9*>(nullptr));
    for (auto& s : streams_) {
        Rebind(s.buffer, static_cast<IDirect3DVertexBuffer9*>(nullptr));
        // The stride goes to 0 with the buffer, so no stale layout is left behind on the stream.
        s.offset = s.stride = 0;
    }
    Rebind(indices_, static_cast<IDirect3DIndexBuffer9*>(nullptr));
    Rebind(declaration_, static_cast<IDirect3DVertexDeclaration9*>(nullptr));
    Rebind(vertexShader_, static_cast<IDirect3DVertexShader9*>(nullptr));
    Rebind(pixelShader_, static_cast<IDirect3DPixelShader9*>(nullptr));
    for (auto& rt : renderTargets_) Rebind(rt, static_cast<IDirect3DSurface9*>(nullptr));
    // The cached size falls to 0 by 0 with the target, so it never describes a surface that is no
    // longer bound.
    NoteTarget0();
    Rebind(depthStencil_, static_cast<IDirect3DSurface9*>(nullptr));
}

// Puts back all values that are not object bindings; those belong to UnbindAll. Each table is
// cleared first and then given its nonzero defaults, so a state not named below reads as 0, as
// alpha blending does (FALSE).
void RecordingDevice::SetDefaultStates() {
    DWORD* rs = renderStates_;
    std::fill(std::begin(renderStates_), std::end(renderStates_), 0u);
    // The depth test starts on only when the device made its own depth buffer, so parameters_ must
    // be current before this runs.
    rs[D3DRS_ZENABLE] = parameters_.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
    rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
    rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    rs[D3DRS_ZWRITEENABLE] = TRUE;
    rs[D3DRS_LASTPIXEL] = TRUE;
    rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    // Float states are stored as their bit pattern. The plain number 1 here would read back as a
    // tiny float near zero.
    rs[D3DRS_FOGEND] = FloatBits(1.0f);
    rs[D3DRS_FOGDENSITY] = FloatBits(1.0f);
    rs[D3DRS_STENCILFAIL] = rs[D3DRS_STENCILZFAIL] = rs[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_STENCILMASK] = rs[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFF;
    rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
    rs[D3DRS_CLIPPING] = TRUE;
    rs[D3DRS_LIGHTING] = TRUE;
    rs[D3DRS_COLORVERTEX] = TRUE;
    rs[D3DRS_LOCALVIEWER] = TRUE;
    rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    rs[D3DRS_AMBIENTMATERIALSOURCE] = D3DMCS_MATERIAL;
    rs[D3DRS_EMISSIVEMATERIALSOURCE] = D3DMCS_MATERIAL;
    rs[D3DRS_POINTSIZE] = FloatBits(1.0f);
    rs[D3DRS_POINTSIZE_MIN] = FloatBits(1.0f);
    rs[D3DRS_POINTSCALE_A] = FloatBits(1.0f);
    rs[D3DRS_MULTISAMPLEANTIALIAS] = TRUE;
    rs[D3DRS_MULTISAMPLEMASK] = 0xFFFFFFFF;
    // The upper limit comes from the profile, so two profiles can start with different values.
    rs[D3DRS_POINTSIZE_MAX] = FloatBits(shared_->options.profile.caps.MaxPointSize);
    // 0xF enables red, green, blue and alpha, for each of the four render targets.
    rs[D3DRS_COLORWRITEENABLE] = rs[D3DRS_COLORWRITEENABLE1] = rs[D3DRS_COLORWRITEENABLE2] =
        rs[D3DRS_COLORWRITEENABLE3] = 0xF;
    rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    rs[D3DRS_POSITIONDEGREE] = D3DDEGREE_CUBIC;
    rs[D3DRS_NORMALDEGREE] = D3DDEGREE_LINEAR;
    rs[D3DRS_MINTESSELLATIONLEVEL] = FloatBits(1.0f);
    rs[D3DRS_MAXTESSELLATIONLEVEL] = FloatBits(1.0f);
    rs[D3DRS_ADAPTIVETESS_Z] = FloatBits(1.0f);
    rs[D3DRS_CCW_STENCILFAIL] = rs[D3DRS_CCW_STENCILZFAIL] = rs[D3DRS_CCW_STENCILPASS] = D3DSTENCILOP_KEEP;
    rs[D3DRS_CCW_STENCILFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_BLENDFACTOR] = 0xFFFFFFFF;
    rs[D3DRS_SRCBLENDALPHA] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLENDALPHA] = D3DBLEND_ZERO;
    rs[D3DRS_BLENDOPALPHA] = D3DBLENDOP_ADD;

    for (DWORD stage = 0; stage < kD3DTextureStageCount; ++stage) {
        DWORD* ts = stageStates_[stage];
        std::fill(ts, ts + kD3DTextureStageStateCount, 0u);
        // Only stage 0 starts active: it multiplies the texture with the current colour, which in
        // the first stage is the diffuse colour. The first disabled stage ends the cascade.
        ts[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        ts[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        ts[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        ts[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        ts[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        ts[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        // Each stage reads the texture coordinate set with its own number: stage 2 uses set 2.
        ts[D3DTSS_TEXCOORDINDEX] = stage;
        ts[D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_DISABLE;
        // These three default to D3DTA_CURRENT, which is not what a forgotten assignment might
        // suggest for an argument: the result, too, goes to the current register.
        ts[D3DTSS_COLORARG0] = ts[D3DTSS_ALPHAARG0] = ts[D3DTSS_RESULTARG] = D3DTA_CURRENT;
    }
    for (DWORD s = 0; s < kD3DSamplerCount; ++s) {
        DWORD* ss = samplerStates_[s];
        std::fill(ss, ss + kD3DSamplerStateCount, 0u);
        ss[D3DSAMP_ADDRESSU] = ss[D3DSAMP_ADDRESSV] = ss[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        ss[D3DSAMP_MAGFILTER] = ss[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        // With no mip filter only the largest level is sampled until the program sets one.
        ss[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        ss[D3DSAMP_MAXANISOTROPY] = 1;
    }
    // The table keeps its 512 slots and only the contents go back to identity, so indexing by type
    // stays valid.
    std::fill(transforms_.begin(), transforms_.end(), Matrix4::Identity());
    material_ = {};
    // Emptying the table also forgets which lights were set, so GetLight refuses them again until
    // SetLight or LightEnable names them.
    lights_.clear();
    // After a Reset a draw needs a new FVF or declaration, since UnbindAll has dropped the
    // declaration as well.
    fvf_ = 0;
    std::fill(vertexConstants_.begin(), vertexConstants_.end(), 0.0f);
    std::fill(pixelConstants_.begin(), pixelConstants_.end(), 0.0f);
}

// ---------------------------------------------------------------------------
// Device, swap chain and presentation
// ---------------------------------------------------------------------------
HRESULT RecordingDevice::TestCooperativeLevel() {
    // Succeeds unless a script says otherwise, which is how a lost device can be played to the
    // program.
    const HRESULT hr = Answer("TestCooperativeLevel", S_OK);
    Log("TestCooperativeLevel", hr, {});
    return hr;
}

// A fixed figure from the profile; it does not shrink as textures are created.
UINT RecordingDevice::GetAvailableTextureMem() { return shared_->options.profile.availableTextureMem; }

// Returns a new reference that the caller must release. A device made without a Direct3D object
// answers S_OK with null.
HRESULT RecordingDevice::GetDirect3D(IDirect3D9** d3d) {
    if (d3d == nullptr) return D3DERR_INVALIDCALL;
    *d3d = d3d_;
    if (d3d_ != nullptr) d3d_->AddRef();
    return S_OK;
}

HRESULT RecordingDevice::GetDeviceCaps(D3DCAPS9* caps) {
    const HRESULT hr = caps == nullptr ? D3DERR_INVALIDCALL : S_OK;
    if (SUCCEEDED(hr)) *caps = Caps();
    Log("GetDeviceCaps", hr, {});
    return hr;
}

// A windowed device reports the desktop mode of its adapter, and a full-screen one its own back
// buffer size, rate and format. Only swap chain 0 exists.
HRESULT RecordingDevice::GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) {
    const HRESULT hr = swapChain != 0 || mode == nullptr ? D3DERR_INVALIDCALL : S_OK;
    if (SUCCEEDED(hr)) {
        if (parameters_.Windowed) {
            *mode = shared_->options.adapters.at(adapter_).desktop;
        } else {
            *mode = {parameters_.BackBufferWidth, parameters_.BackBufferHeight,
                     parameters_.FullScreen_RefreshRateInHz, parameters_.BackBufferFormat};
        }
    }
    Log("GetDisplayMode", hr, {swapChain});
    return hr;
}

HRESULT RecordingDevice::SetCursorProperties(UINT hotSpotX, UINT hotSpotY, IDirect3DSurface9* cursor) {
    D3DSURFACE_DESC desc{};
    // The order matters: null is refused before GetDesc is called, and the format is read only
    // after GetDesc succeeded. The cursor must be A8R8G8B8.
    HRESULT hr = cursor == nullptr || FAILED(cursor->GetDesc(&desc)) || desc.Format != D3DFMT_A8R8G8B8
                     ? D3DERR_INVALIDCALL
                     : S_OK;
    if (SUCCEEDED(hr)) {
        cursorX_ = hotSpotX;
        cursorY_ = hotSpotY;
        // Keeps the surface's serial and not a reference, so the caller may release the surface
        // right after the call.
        cursorSerial_ = static_cast<uint32_t>(RecordingSerialOf(cursor));
    }
    Log("SetCursorProperties", hr, {hotSpotX, hotSpotY, RecordingSerialOf(cursor)});
    return hr;
}

// Returns the previous visibility, as Direct3D does, so a caller can restore it later.
BOOL RecordingDevice::ShowCursor(BOOL show) {
    const BOOL was = cursorShown_;
    cursorShown_ = show;
    Log("ShowCursor", S_OK, {uint64_t(show)});
    return was;
}

// Refuses null parameters and more than three back buffers, then lets a script answer. On success
// the swap chain and all states start anew. On a failure before the unbinding, the device keeps
// its bindings and states.
HRESULT RecordingDevice::Reset(D3DPRESENT_PARAMETERS* parameters) {
    HRESULT hr = parameters == nullptr || parameters->BackBufferCount > 3 ? D3DERR_INVALIDCALL : S_OK;
    hr = Answer("Reset", hr);
    if (SUCCEEDED(hr)) {
        // Must come before the reference counts are read, because a bound back buffer carries the
        // binding's reference too. The other bindings are not restored, so a reset refused below
        // still loses textures, streams and shaders.
        UnbindAll();
        // After the unbinding one reference is the device's own, so a count above 1 means the
        // program still holds the surface.
        const bool appHoldsSwapChain = AsSurface(backBuffer_)->RefCount() > 1 ||
                                       (autoDepth_ != nullptr && AsSurface(autoDepth_)->RefCount() > 1);
        // Direct3D 9 refuses a reset while resources of the default pool are alive; the option
        // decides whether this device does so too.
        if (shared_->options.refuseResetWithDefaultPoolObjects &&
            (shared_->liveDefaultPool > 0 || appHoldsSwapChain)) {
            ++refusedResets_;
            hr = D3DERR_INVALIDCALL;
            // A refused reset keeps the old swap chain, so its surfaces are bound again and the
            // cached target size is refreshed. The viewport was not touched and still fits the
            // restored target only as far as it did before.
            Rebind(renderTargets_[0], backBuffer_);
            NoteTarget0();
            Rebind(depthStencil_, autoDepth_);
        } else {
            // Copied before MakeSwapChain, which fills in the zero fields of parameters_; the copy
            // back then shows the caller the real size. A 0 by 0 request with no window returns as
            // 640 by 480.
            parameters_ = *parameters;
            MakeSwapChain();
            SetDefaultStates();
            *parameters = parameters_;
            // A scene left open does not survive the reset, so the next BeginScene is accepted.
            inScene_ = false;
            ++resets_;
        }
    }
    // Logged after the copy back, so a successful reset shows the resolved size and a failed one
    // the size that was asked for.
    Log("Reset", hr, {parameters != nullptr ? parameters->BackBufferWidth : 0u,
                      parameters != nullptr ? parameters->BackBufferHeight : 0u,
                      parameters != nullptr ? uint64_t(parameters->Windowed) : 0u,
                      parameters != nullptr ? parameters->PresentationInterval : 0u});
    return hr;
}

// Counts successful presents and, when pixels are kept, copies the back buffer to front_.
// GetFrontBufferData then returns the presented picture even after drawing has gone on.
HRESULT RecordingDevice::Present(const RECT*, const RECT*, HWND, const void*) {
    const HRESULT hr = Answer("Present", S_OK);
    if (SUCCEEDED(hr)) ++presents_;
    if (SUCCEEDED(hr) && cpuPixels_) {
        RecordingImage& image = AsSurface(backBuffer_)->Image();
        frontWidth_ = image.width;
        frontHeight_ = image.height;
        const size_t bytes = size_t{frontWidth_} * frontHeight_ * 4;
        // The copy needs an image whose bytes are all there and a format of 4 bytes per pixel.
        // Otherwise the front picture becomes all zeros, of the same size.
        if (image.bytes.size() == image.Size() && D3DFormatUnitBytes(image.format) == 4) {
            // Every row is copied over: the image keeps its memory from frame to frame.
            if (front_.size() != bytes) {
                PlatformAllocScope scope;   // the device's own image outlives every level heap
                front_.resize(bytes);
            }
            // Copied row by row, because image rows lie pitch bytes apart while front_ is packed
            // at width * 4.
            for (UINT y = 0; y < frontHeight_; ++y)
                std::memcpy(&front_[size_t{y} * frontWidth_ * 4], &image.bytes[size_t{y} * image.pitch],
                            size_t{frontWidth_} * 4);
        } else {
            PlatformAllocScope scope;
            front_.assign(bytes, 0);
        }
    }
    Log("Present", hr, {presents_});
    return hr;
}

// Each valid index returns the same surface, as the device keeps one back buffer whatever the
// count. With a count of 2, indexes 0 and 1 give the same pointer and 2 is refused. The caller
// receives a reference to release.
HRESULT RecordingDevice::GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type,
                                       IDirect3DSurface9** surface) {
    const HRESULT hr = swapChain != 0 || index >= parameters_.BackBufferCount || type != D3DBACKBUFFER_TYPE_MONO ||
                               surface == nullptr
                           ? D3DERR_INVALIDCALL
                           : S_OK;
    if (SUCCEEDED(hr)) {
        backBuffer_->AddRef();
        *surface = backBuffer_;
    }
    Log("GetBackBuffer", hr, {swapChain, index});
    return hr;
}

void RecordingDevice::SetGammaRamp(UINT swapChain, DWORD flags, const D3DGAMMARAMP* ramp) {
    // A null ramp leaves the stored one in place; the call is logged either way.
    if (ramp != nullptr) gammaRamp_ = *ramp;
    Log("SetGammaRamp", S_OK, {swapChain, flags});
}

// ---------------------------------------------------------------------------
// Resources
// ---------------------------------------------------------------------------
namespace {

// The checks shared by the Create calls, built on the stack for one call. It refers to the options
// and must not outlive them, while the caps are a copy.
struct TextureCheck {
    const RecordingOptions& options;
    UINT adapter;
    D3DCAPS9 caps;

    // Looks a format up in the adapter's table; the first row with that format decides, and a
    // format without a row is unsupported.
    bool Supported(D3DFORMAT format, DWORD usage, D3DRESOURCETYPE type) const {
        for (const RecordingFormat& f : options.adapters.at(adapter).formats)
            if (f.format == format)
                return (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL) & ~f.usages) == 0 &&
                       (f.resourceTypes & (1u << type)) != 0;
        return false;
    }
    bool SizeOk(UINT w, UINT h, UINT levels, bool pow2Caps, bool conditionalCaps) const {
        if (w == 0 || h == 0 || w > caps.MaxTextureWidth || h > caps.MaxTextureHeight) return false;
        // Level count 0 asks for the full chain and passes here; a count beyond the full chain is
        // refused.
        if (levels > D3DFullMipCount(w, h)) return false;
        if ((caps.TextureCaps & pow2Caps) && !(IsPow2(w) && IsPow2(h)))
            return conditionalCaps && levels == 1;
        return true;
    }
    // Render targets and depth surfaces must be in the default pool, and a dynamic resource cannot
    // be managed. Scratch is the highest pool value, so the first test catches unknown ones.
    bool PoolOk(DWORD usage, D3DPOOL pool) const {
        if (pool > D3DPOOL_SCRATCH) return false;
        if ((usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) && pool != D3DPOOL_DEFAULT) return false;
        if ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED) return false;
        return true;
    }
};

}  // namespace

// Shows the order most Create calls keep: own checks, the script's answer, clearing the out
// pointer, making the object, logging. The device keeps no pointer to what it makes; the caller
// owns the first reference.
HRESULT RecordingDevice::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                       D3DPOOL pool, IDirect3DTexture9** texture, HANDLE*) {
    const TextureCheck check{shared_->options, adapter_, Caps()};
    const bool conditional = (check.caps.TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL) != 0;
    HRESULT hr = S_OK;
    if (texture == nullptr || !check.PoolOk(usage, pool) ||
        !check.SizeOk(width, height, levels, (check.caps.TextureCaps & D3DPTEXTURECAPS_POW2) != 0, conditional) ||
        !check.Supported(format, usage, D3DRTYPE_TEXTURE))
        hr = D3DERR_INVALIDCALL;
    hr = Answer("CreateTexture", hr);
    // Cleared before anything is made, so after a failure the caller finds null and not an old
    // pointer.
    if (texture != nullptr) *texture = nullptr;
    RecordingTexture* made = nullptr;
    if (SUCCEEDED(hr)) {
        made = new RecordingTexture(shared_, this, width, height, levels, usage, format, pool);
        *texture = made;
    }
    // A failed creation logs serial 0 in place of the object's.
    Log("CreateTexture", hr, {width, height, levels, usage, format, made != nullptr ? made->Serial() : 0u});
    return hr;
}

// Volume textures have three edges and their own limits, so the checks are written out here
// instead of using SizeOk. They can be neither render targets nor depth surfaces.
HRESULT RecordingDevice::CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage,
                                             D3DFORMAT format, D3DPOOL pool, IDirect3DVolumeTexture9** texture,
                                             HANDLE*) {
    const TextureCheck check{shared_->options, adapter_, Caps()};
    HRESULT hr = S_OK;
    // The longest edge is held against MaxVolumeExtent: 64 by 64 by 512 is refused where the limit
    // is 256, although two edges fit. The power of two rule applies to all three edges, and only
    // when the caps ask for it.
    if (texture == nullptr || (check.caps.TextureCaps & D3DPTEXTURECAPS_VOLUMEMAP) == 0 ||
        (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) || !check.PoolOk(usage, pool) || width == 0 ||
        height == 0 || depth == 0 || std::max({width, height, depth}) > check.caps.MaxVolumeExtent ||
        levels > D3DFullMipCount(width, height, depth) ||
        ((check.caps.TextureCaps & D3DPTEXTURECAPS_VOLUMEMAP_POW2) &&
         !(IsPow2(width) && IsPow2(height) && IsPow2(depth))) ||
        !check.Supported(format, usage, D3DRTYPE_VOLUMETEXTURE))
        hr = D3DERR_INVALIDCALL;
    hr = Answer("CreateVolumeTexture", hr);
    if (texture != nullptr) *texture = nullptr;
    RecordingVolumeTexture* made = nullptr;
    if (SUCCEEDED(hr)) {
        made = new RecordingVolumeTexture(shared_, this, width, height, depth, levels, usage, format, pool);
        *texture = made;
    }
    Log("CreateVolumeTexture", hr, {width, height, depth, levels, format, made != nullptr ? made->Serial() : 0u});
    return hr;
}

// Cube textures need the cube map capability. The one edge length is passed as both width and
// height, so it must fit both texture limits.
HRESULT RecordingDevice::CreateCubeTexture(UINT edgeLength, UINT levels, DWORD usage, D3DFORMAT format,
                                           D3DPOOL pool, IDirect3DCubeTexture9** texture, HANDLE*) {
    const TextureCheck check{shared_->options, adapter_, Caps()};
    HRESULT hr = S_OK;
    if (texture == nullptr || (check.caps.TextureCaps & D3DPTEXTURECAPS_CUBEMAP) == 0 ||
        !check.PoolOk(usage, pool) ||
        !check.SizeOk(edgeLength, edgeLength, levels, (check.caps.TextureCaps & D3DPTEXTURECAPS_CUBEMAP_POW2) != 0,
                      false) ||
        !check.Supported(format, usage, D3DRTYPE_CUBETEXTURE))
        hr = D3DERR_INVALIDCALL;
    hr = Answer("CreateCubeTexture", hr);
    if (texture != nullptr) *texture = nullptr;
    RecordingCubeTexture* made = nullptr;
    if (SUCCEEDED(hr)) {
        made = new RecordingCubeTexture(shared_, this, edgeLength, levels, usage, format, pool);
        *texture = made;
    }
    Log("CreateCubeTexture", hr, {edgeLength, levels, usage, format, made != nullptr ? made->Serial() : 0u});
    return hr;
}

// Refuses empty buffers and dynamic managed ones. The FVF is stored in the description but not
// checked against the length.
HRESULT RecordingDevice::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                            IDirect3DVertexBuffer9** buffer, HANDLE*) {
    HRESULT hr = buffer == nullptr || length == 0 || pool > D3DPOOL_SCRATCH ||
                         ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED)
                     ? D3DERR_INVALIDCALL
                     : S_OK;
    hr = Answer("CreateVertexBuffer", hr);
    if (buffer != nullptr) *buffer = nullptr;
    RecordingVertexBuffer* made = nullptr;
    if (SUCCEEDED(hr)) {
        made = new RecordingVertexBuffer(shared_, this,
                                         {D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, usage, pool, length, fvf});
        *buffer = made;
    }
    Log("CreateVertexBuffer", hr, {length, usage, fvf, pool, made != nullptr ? made->Serial() : 0u});
    return hr;
}

// Only 16 and 32 bit index formats are accepted, and DrawIndexedPrimitive relies on that when it
// works out the size of an index.
HRESULT RecordingDevice::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                           IDirect3DIndexBuffer9** buffer, HANDLE*) {
    HRESULT hr = buffer == nullptr || length == 0 || pool > D3DPOOL_SCRATCH ||
                         (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32) ||
                         ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED)
                     ? D3DERR_INVALIDCALL
                     : S_OK;
    hr = Answer("CreateIndexBuffer", hr);
    if (buffer != nullptr) *buffer = nullptr;
    RecordingIndexBuffer* made = nullptr;
    if (SUCCEEDED(hr)) {
        made = new RecordingIndexBuffer(shared_, this, {format, D3DRTYPE_INDEXBUFFER, usage, pool, length});
        *buffer = made;
    }
    Log("CreateIndexBuffer", hr, {length, usage, format, pool, made != nullptr ? made->Serial() : 0u});
    return hr;
}

// Asks the adapter table for the surface type together with the render target usage, so a format
// that is only listed for textures fails. The surface always goes to the default pool.
HRESULT RecordingDevice::CreateRenderTarget(UINT width, UINT height, D3DFORMAT format,
                                            D3DMULTISAMPLE_TYPE multiSample, DWORD quality, BOOL,
                                            IDirect3DSurface9** surface, HANDLE*) {
    const TextureCheck check{shared_->options, adapter_, Caps()};
    HRESULT hr = surface == nullptr || width == 0 || height == 0 ||
                         !check.Supported(format, D3DUSAGE_RENDERTARGET, D3DRTYPE_SURFACE)
                     ? D3DERR_INVALIDCALL
                     : S_OK;
    hr = Answer("CreateRenderTarget", hr);
    if (surface != nullptr) *surface = nullptr;
    RecordingSurface* made = nullptr;
    if (SUCCEEDED(hr)) {
        made = new RecordingSurface(shared_, this, format, width, height, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT,
                                    multiSample, quality);
        *surface = made;
    }
    Log("CreateRenderTarget", hr, {width, height, format, multiSample, made != nullptr ? made->Serial() : 0u});
    return hr;
}

// The format has to be a depth format and also be listed with the depth usage; either test alone
// could let in a format that the other refuses.
HRESULT RecordingDevice::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                                   D3DMULTISAMPLE_TYPE multiSample, DWORD quality, BOOL,
                                                   IDirect3DSurface9** surface, HANDLE*) {
    const TextureCheck check{shared_->options, adapter_, Caps()};
    HRESULT hr = surface == nullptr || width == 0 || height == 0 || !D3DFormatIsDepth(format) ||
                         !check.Supported(format, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE)
                     ? D3DERR_INVALIDCALL
                     : S_OK;
    hr = Answer("CreateDepthStencilSurface", hr);
    if (surface != nullptr) *surface = nullptr;
    RecordingSurface* made = nullptr;
    if (SUCCEEDED(hr)) {
        made = new RecordingSurface(shared_, this, format, width, height, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT,
                                    multiSample, quality);
        *surface = made;
    }
    Log("CreateDepthStencilSurface", hr,
        {width, height, format, multiSample, made != nullptr ? made->Serial() : 0u});
    return hr;
}

HRESULT RecordingDevice::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                                     IDirect3DSurface9** surface, HANDLE*) {
    // The adapter table is not asked here: any format with a known unit size will do. The managed
    // pool is refused, as Direct3D 9 has no managed plain surfaces.
    HRESULT hr = surface == nullptr || width == 0 || height == 0 || pool == D3DPOOL_MANAGED ||
                         pool > D3DPOOL_SCRATCH || D3DFormatUnitBytes(format) == 0
                     ? D3DERR_INVALIDCALL
                     : S_OK;
    hr = Answer("CreateOffscreenPlainSurface", hr);
    if (surface != nullptr) *surface = nullptr;
    RecordingSurface* made = nullptr;
    if (SUCCEEDED(hr)) {
        made = new RecordingSurface(shared_, this, format, width, height, 0, pool, D3DMULTISAMPLE_NONE, 0);
        *surface = made;
    }
    Log("CreateOffscreenPlainSurface", hr, {width, height, format, pool, made != nullptr ? made->Serial() : 0u});
    return hr;
}

// ---------------------------------------------------------------------------
// Surface copies
// ---------------------------------------------------------------------------
HRESULT RecordingDevice::GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destination) {
    RecordingSurface* src = AsSurface(renderTarget);
    RecordingSurface* dst = AsSurface(destination);
    // Equal format and size are required because Direct3D neither converts nor scales here; they
    // also let the whole image be copied in one block.
    HRESULT hr = src == nullptr || dst == nullptr || (src->Desc().Usage & D3DUSAGE_RENDERTARGET) == 0 ||
                         dst->Desc().Pool != D3DPOOL_SYSTEMMEM || src->Desc().Format != dst->Desc().Format ||
                         src->Desc().Width != dst->Desc().Width || src->Desc().Height != dst->Desc().Height
                     ? D3DERR_INVALIDCALL
                     : S_OK;
    if (SUCCEEDED(hr) && cpuPixels_) {
        // Bytes move only while pixels are kept on the CPU. Otherwise the call just checks, logs
        // and returns its result.
        std::memcpy(dst->Image().Data(), src->Image().Data(), src->Image().Size());
        ++dst->Image().version;
    }
    Log("GetRenderTargetData", hr, {LoggedSerial(*shared_, renderTarget), LoggedSerial(*shared_, destination)});
    return hr;
}

HRESULT RecordingDevice::GetFrontBufferData(UINT swapChain, IDirect3DSurface9* destination) {
    RecordingSurface* dst = AsSurface(destination);
    // Until a present has stored a front picture its size is 0, and the back buffer's size is
    // expected instead. The destination has to match this size exactly.
    const UINT w = frontWidth_ != 0 ? frontWidth_ : parameters_.BackBufferWidth;
    const UINT h = frontHeight_ != 0 ? frontHeight_ : parameters_.BackBufferHeight;
    HRESULT hr = swapChain != 0 || dst == nullptr || dst->Desc().Format != D3DFMT_A8R8G8B8 ||
                         dst->Desc().Pool != D3DPOOL_SYSTEMMEM || dst->Desc().Width != w || dst->Desc().Height != h
                     ? D3DERR_INVALIDCALL
                     : S_OK;
    if (SUCCEEDED(hr) && cpuPixels_) {
        RecordingImage& image = dst->Image();
        // The version goes up whenever one of these copies writes an image's pixels.
        ++image.version;
        uint8_t* out = image.Data();
        for (UINT y = 0; y < h; ++y) {
            uint8_t* line = out + size_t{y} * image.pitch;
            // Before any picture was stored the destination is filled with zeros. Rows of front_
            // are packed, those of the destination lie a pitch apart.
            if (front_.empty()) std::memset(line, 0, size_t{w} * 4);
            else std::memcpy(line, &front_[size_t{y} * w * 4], size_t{w} * 4);
        }
    }
    Log("GetFrontBufferData", hr, {swapChain, RecordingSerialOf(destination)});
    return hr;
}

namespace {

// Requires a rectangle with at least one pixel that lies inside the surface. Right and bottom are
// exclusive, so they may equal the width and height. Since left and top are not negative and the
// edges are in order, right and bottom are positive when cast to UINT.
bool RectInside(const RECT& r, const D3DSURFACE_DESC& d) {
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && UINT(r.right) <= d.Width &&
           UINT(r.bottom) <= d.Height;
}

}  // namespace

// Copies one rectangle onto another with scaling. Both surfaces must be different ones in the
// default pool, and the destination must be a render target. The filter is logged but does not
// affect the copied pixels.
HRESULT RecordingDevice::StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest,
                                     const RECT* destRect, D3DTEXTUREFILTERTYPE filter) {
    RecordingSurface* src = AsSurface(source);
    RecordingSurface* dst = AsSurface(dest);
    HRESULT hr = S_OK;
    RECT s{}, d{};
    if (src == nullptr || dst == nullptr || src == dst || src->Desc().Pool != D3DPOOL_DEFAULT ||
        dst->Desc().Pool != D3DPOOL_DEFAULT || (dst->Desc().Usage & D3DUSAGE_RENDERTARGET) == 0) {
        hr = D3DERR_INVALIDCALL;
    } else {
        // A null rectangle stands for the whole surface. Reached only when both surfaces are known
        // to be valid.
        s = sourceRect != nullptr ? *sourceRect : RECT{0, 0, LONG(src->Desc().Width), LONG(src->Desc().Height)};
        d = destRect != nullptr ? *destRect : RECT{0, 0, LONG(dst->Desc().Width), LONG(dst->Desc().Height)};
        const bool fromTexture = src->IsLevel();
        // A source that is a level of a texture needs its own capability bit; other surfaces do
        // not.
        if (!RectInside(s, src->Desc()) || !RectInside(d, dst->Desc()) ||
            (fromTexture && (ProfileCaps().DevCaps2 & D3DDEVCAPS2_CAN_STRETCHRECT_FROM_TEXTURES) == 0))
            hr = D3DERR_INVALIDCALL;
    }
    // Pixels are copied only between equal, uncompressed formats, since the loop moves whole
    // pixels unchanged. For other pairs the call succeeds and is logged, but the destination bytes
    // stay as they were.
    if (SUCCEEDED(hr) && cpuPixels_ && src->Desc().Format == dst->Desc().Format &&
        !D3DFormatIsCompressed(src->Desc().Format)) {
        const UINT unit = D3DFormatUnitBytes(src->Desc().Format);
        RecordingImage& si = src->Image();
        RecordingImage& di = dst->Image();
        const uint8_t* sb = si.Data();
        uint8_t* db = di.Data();
        ++di.version;
        const LONG dw = d.right - d.left, dh = d.bottom - d.top, sw = s.right - s.left, sh = s.bottom - s.top;
        for (LONG y = 0; y < dh; ++y) {
            // Picks the nearest earlier source row by integer scaling: 2 rows stretched to 4 read
            // rows 0, 0, 1, 1. The product is formed in 64 bits so that it cannot overflow. The
            // columns work the same way.
            const LONG sy = s.top + LONG((int64_t(y) * sh) / dh);
            for (LONG x = 0; x < dw; ++x) {
                const LONG sx = s.left + LONG((int64_t(x) * sw) / dw);
                std::memcpy(db + size_t(d.top + y) * di.pitch + size_t(d.left + x) * unit,
                            sb + size_t(sy) * si.pitch + size_t(sx) * unit, unit);
            }
        }
    }
    Log("StretchRect", hr, {LoggedSerial(*shared_, source), LoggedSerial(*shared_, dest), filter});
    return hr;
}

// Fills a rectangle of a default pool surface, or all of it when rect is null.
HRESULT RecordingDevice::ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR color) {
    RecordingSurface* s = AsSurface(surface);
    HRESULT hr = s == nullptr || s->Desc().Pool != D3DPOOL_DEFAULT ? D3DERR_INVALIDCALL : S_OK;
    RECT r{};
    if (SUCCEEDED(hr)) {
        r = rect != nullptr ? *rect : RECT{0, 0, LONG(s->Desc().Width), LONG(s->Desc().Height)};
        // Tested before the fill, which therefore only gets a rectangle that lies within the
        // surface.
        if (!RectInside(r, s->Desc())) hr = D3DERR_INVALIDCALL;
    }
    if (SUCCEEDED(hr) && cpuPixels_) s->Image().Fill(r, color);
    Log("ColorFill", hr, {LoggedSerial(*shared_, surface), color});
    return hr;
}

// Binds a colour target. Slot 0 can be replaced but never emptied; the other slots accept null.
HRESULT RecordingDevice::SetRenderTarget(DWORD index, IDirect3DSurface9* surface) {
    D3DSURFACE_DESC desc{};
    HRESULT hr = S_OK;
    // The maximum with 1 keeps slot 0 usable when the profile reports no count of targets. The
    // limit of 4 protects the array whatever the profile claims.
    if (index >= std::max<DWORD>(1, ProfileCaps().NumSimultaneousRTs) || index >= 4 ||
        (index == 0 && surface == nullptr))
        hr = D3DERR_INVALIDCALL;
    else if (surface != nullptr && (FAILED(surface->GetDesc(&desc)) || (desc.Usage & D3DUSAGE_RENDERTARGET) == 0))
        hr = D3DERR_INVALIDCALL;
    if (SUCCEEDED(hr)) {
        Rebind(renderTargets_[index], surface);
        // A new target 0 resets the viewport to its full size, as in Direct3D 9, so a viewport set
        // before this call is lost. desc was filled by the check above, because slot 0 never takes
        // null.
        if (index == 0) {
            target0Width_ = desc.Width;
            target0Height_ = desc.Height;
            FullViewport();
        }
    }
    // Testing the flag here avoids building the argument list when nothing is logged.
    if (logs_) LogCall("SetRenderTarget", hr, {index, LoggedSerial(*shared_, surface)});
    return hr;
}

HRESULT RecordingDevice::GetRenderTarget(DWORD index, IDirect3DSurface9** surface) {
    HRESULT hr = index >= 4 || surface == nullptr ? D3DERR_INVALIDCALL : S_OK;
    if (SUCCEEDED(hr)) {
        *surface = renderTargets_[index];
        // An empty slot returns null together with D3DERR_NOTFOUND; a filled one adds a reference
        // for the caller.
        if (*surface == nullptr) hr = D3DERR_NOTFOUND;
        else (*surface)->AddRef();
    }
    return hr;
}

// Null is valid and removes the depth buffer. After that, Clear refuses the depth and stencil
// flags.
HRESULT RecordingDevice::SetDepthStencilSurface(IDirect3DSurface9* surface) {
    D3DSURFACE_DESC desc{};
    const HRESULT hr = surface != nullptr && (FAILED(surface->GetDesc(&desc)) ||
                                              (desc.Usage & D3DUSAGE_DEPTHSTENCIL) == 0)
                           ? D3DERR_INVALIDCALL
                           : S_OK;
    if (SUCCEEDED(hr)) Rebind(depthStencil_, surface);
    if (logs_) LogCall("SetDepthStencilSurface", hr, {LoggedSerial(*shared_, surface)});
    return hr;
}

// The out pointer is set to null before D3DERR_NOTFOUND is returned, so it never keeps an old
// value.
HRESULT RecordingDevice::GetDepthStencilSurface(IDirect3DSurface9** surface) {
    if (surface == nullptr) return D3DERR_INVALIDCALL;
    *surface = depthStencil_;
    if (depthStencil_ == nullptr) return D3DERR_NOTFOUND;
    depthStencil_->AddRef();
    return S_OK;
}

// ---------------------------------------------------------------------------
// Scenes and clears
// ---------------------------------------------------------------------------
HRESULT RecordingDevice::BeginScene() {
    HRESULT hr = inScene_ ? D3DERR_INVALIDCALL : S_OK;
    hr = Answer("BeginScene", hr);
    if (SUCCEEDED(hr)) inScene_ = true;
    Log("BeginScene", hr, {});
    return hr;
}

// Fails without an open scene. The result is worked out before the flag is cleared, as it depends
// on it.
HRESULT RecordingDevice::EndScene() {
    const HRESULT hr = inScene_ ? S_OK : D3DERR_INVALIDCALL;
    inScene_ = false;
    Log("EndScene", hr, {});
    return hr;
}

// Checks the flags against what is bound, then paints the colour into target 0 when pixels are
// kept. Depth and stencil values are only logged.
HRESULT RecordingDevice::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                               DWORD stencil) {
    D3DSURFACE_DESC depth{};
    if (depthStencil_ != nullptr) depthStencil_->GetDesc(&depth);
    HRESULT hr = S_OK;
    // The depth range is tested in negated form so that NaN, for which every comparison is false,
    // is refused too.
    if ((flags & ~(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) != 0 || flags == 0 ||
        (count > 0 && rects == nullptr) || !(z >= 0.0f && z <= 1.0f))
        hr = D3DERR_INVALIDCALL;
    else if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && depthStencil_ == nullptr)
        hr = D3DERR_INVALIDCALL;
    else if ((flags & D3DCLEAR_STENCIL) && depth.Format != D3DFMT_D24S8 && depth.Format != D3DFMT_D15S1 &&
             depth.Format != D3DFMT_D24X4S4 && depth.Format != D3DFMT_D24FS8)
        hr = D3DERR_INVALIDCALL;
    if (SUCCEEDED(hr) && cpuPixels_ && (flags & D3DCLEAR_TARGET)) {
        RecordingSurface* target = AsSurface(renderTargets_[0]);
        const RECT view{LONG(viewport_.X), LONG(viewport_.Y), LONG(viewport_.X + viewport_.Width),
                        LONG(viewport_.Y + viewport_.Height)};
        if (target != nullptr) {
            // No rectangles means the whole viewport, not the whole surface.
            if (count == 0) target->Image().Fill(view, color);
            for (DWORD i = 0; i < count; ++i) {
                // Each rectangle is cut to the viewport: a viewport from x 0 to 100 and a
                // rectangle from 50 to 200 fill 50 to 100.
                const RECT r{std::max(view.left, rects[i].x1), std::max(view.top, rects[i].y1),
                             std::min(view.right, rects[i].x2), std::min(view.bottom, rects[i].y2)};
                target->Image().Fill(r, color);
            }
        }
    }
    Log("Clear", hr, {count, flags, color, FloatBits(z), stencil});
    return hr;
}

// ---------------------------------------------------------------------------
// Fixed-function state
// ---------------------------------------------------------------------------
namespace {
// Accepts view, projection, the eight texture matrices and the world matrices from 256 to 511.
// This check is also what keeps the index inside transforms_, so its bound and kTransformSlots
// must change together.
bool ValidTransform(D3DTRANSFORMSTATETYPE type) {
    return type == D3DTS_VIEW || type == D3DTS_PROJECTION || (type >= D3DTS_TEXTURE0 && type <= D3DTS_TEXTURE7) ||
           (type >= D3DTS_WORLD && type < 512);
}
}  // namespace

HRESULT RecordingDevice::SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX* matrix) {
    const HRESULT hr = matrix == nullptr || !ValidTransform(type) ? D3DERR_INVALIDCALL : S_OK;
    if (SUCCEEDED(hr)) transforms_[type] = *matrix;
    // The translation row as float bits, for tests reading the log.
    if (SUCCEEDED(hr)) Log("SetTransform", hr, {type, FloatBits(matrix->_41), FloatBits(matrix->_42), FloatBits(matrix->_43)});
    else Log("SetTransform", hr, {type});
    return hr;
}

HRESULT RecordingDevice::GetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* matrix) {
    if (matrix == nullptr || !ValidTransform(type)) return D3DERR_INVALIDCALL;
    *matrix = transforms_[type];
    return S_OK;
}

// Accepts a viewport that lies inside target 0 and has ordered depths between 0 and 1. A refused
// one leaves the old viewport in place.
HRESULT RecordingDevice::SetViewport(const D3DVIEWPORT9* viewport) {
    // The sums are taken in 64 bits, because in 32 an X of 0xFFFFFFFF with a width of 2 would wrap
    // to 1 and pass.
    const bool ok = viewport != nullptr && uint64_t{viewport->X} + viewport->Width <= target0Width_ &&
                    uint64_t{viewport->Y} + viewport->Height <= target0Height_ && viewport->MinZ >= 0.0f &&
                    viewport->MaxZ <= 1.0f && viewport->MinZ <= viewport->MaxZ;
    const HRESULT hr = ok ? S_OK : D3DERR_INVALIDCALL;
    if (ok) viewport_ = *viewport;
    if (!logs_) return hr;   // an unlogged call gathers no arguments
    LogCall("SetViewport", hr,
            viewport == nullptr ? std::initializer_list<uint64_t>{}
                                : std::initializer_list<uint64_t>{viewport->X, viewport->Y, viewport->Width,
                                                                  viewport->Height, FloatBits(viewport->MinZ),
                                                                  FloatBits(viewport->MaxZ)});
    return hr;
}

HRESULT RecordingDevice::GetViewport(D3DVIEWPORT9* viewport) {
    if (viewport == nullptr) return D3DERR_INVALIDCALL;
    *viewport = viewport_;
    return S_OK;
}

// The values are stored as given; only a null pointer is refused.
HRESULT RecordingDevice::SetMaterial(const D3DMATERIAL9* material) {
    const HRESULT hr = material == nullptr ? D3DERR_INVALIDCALL : S_OK;
    if (SUCCEEDED(hr)) material_ = *material;
    Log("SetMaterial", hr, {});
    return hr;
}

HRESULT RecordingDevice::GetMaterial(D3DMATERIAL9* material) {
    if (material == nullptr) return D3DERR_INVALIDCALL;
    *material = material_;
    return S_OK;
}

// Stores a light's values and marks it as set. It does not touch the enabled flag, so changing a
// light that is on leaves it on, and a new one stays off until LightEnable.
HRESULT RecordingDevice::SetLight(DWORD index, const D3DLIGHT9* light) {
    const bool ok = light != nullptr && index < kMaxLights && light->Type >= D3DLIGHT_POINT &&
                    light->Type <= D3DLIGHT_DIRECTIONAL;
    const HRESULT hr = ok ? S_OK : D3DERR_INVALIDCALL;
    if (ok) {
        GrowLights(index);
        lights_[index].light = *light;
        lights_[index].set = true;
    }
    Log("SetLight", hr, {index, light != nullptr ? light->Type : 0u});
    return hr;
}

// Makes sure that index can be used, adding unset entries on the way: index 5 on an empty table
// makes 6. Callers must check kMaxLights first. Growing may move the table, so references to
// lights must be taken after this call.
void RecordingDevice::GrowLights(DWORD index) {
    if (lights_.size() > index) return;
    PlatformAllocScope scope;   // the device's tables outlive every level heap
    lights_.resize(index + 1);
}

// Entries that exist only because a higher index was used are not set and are refused like missing
// ones.
HRESULT RecordingDevice::GetLight(DWORD index, D3DLIGHT9* light) {
    if (light == nullptr || index >= lights_.size() || !lights_[index].set) return D3DERR_INVALIDCALL;
    *light = lights_[index].light;
    return S_OK;
}

HRESULT RecordingDevice::LightEnable(DWORD index, BOOL enable) {
    const HRESULT hr = index < kMaxLights ? S_OK : D3DERR_INVALIDCALL;
    if (SUCCEEDED(hr)) {
        GrowLights(index);
        Light& l = lights_[index];
        // This happens whatever enable says, so switching off a light that was never set also
        // creates the default one, and GetLight then finds it.
        if (!l.set) {
            // Enabling a light never set gives Direct3D's default: white, directional, down +z.
            l.light = {};
            l.light.Type = D3DLIGHT_DIRECTIONAL;
            l.light.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
            l.light.Direction = {0.0f, 0.0f, 1.0f};
            l.set = true;
        }
        l.enabled = enable != FALSE;
    }
    Log("LightEnable", hr, {index, uint64_t(enable != FALSE)});
    return hr;
}

// Refuses lights that were never set, in step with GetLight.
HRESULT RecordingDevice::GetLightEnable(DWORD index, BOOL* enable) {
    if (enable == nullptr || index >= lights_.size() || !lights_[index].set) return D3DERR_INVALIDCALL;
    *enable = lights_[index].enabled ? TRUE : FALSE;
    return S_OK;
}

// Stores any value for a state number below 256 without checking it. Float states must arrive as
// their bits, as in Direct3D.
HRESULT RecordingDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    const HRESULT hr = state < 256 ? S_OK : D3DERR_INVALIDCALL;
    if (SUCCEEDED(hr)) renderStates_[state] = value;
    Log("SetRenderState", hr, {state, value});
    return hr;
}

HRESULT RecordingDevice::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
    if (value == nullptr || state >= 256) return D3DERR_INVALIDCALL;
    *value = renderStates_[state];
    return S_OK;
}

// The slot holds a reference, so the program may release its own while the texture is bound. Null
// empties the slot.
HRESULT RecordingDevice::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) {
    const HRESULT hr = stage < kD3DSamplerCount ? S_OK : D3DERR_INVALIDCALL;
    if (SUCCEEDED(hr)) Rebind(textures_[stage], texture);
    if (logs_) LogCall("SetTexture", hr, {stage, LoggedSerial(*shared_, texture)});
    return hr;
}

// Unlike GetRenderTarget, an empty slot is a success with null. Otherwise the caller gets a
// reference to release.
HRESULT RecordingDevice::GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) {
    if (texture == nullptr || stage >= kD3DSamplerCount) return D3DERR_INVALIDCALL;
    *texture = textures_[stage];
    if (*texture != nullptr) (*texture)->AddRef();
    return S_OK;
}

// Both numbers index a fixed table, so both are checked before the write. The value itself is
// stored as it is.
HRESULT RecordingDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    const HRESULT hr = stage < kD3DTextureStageCount && type < kD3DTextureStageStateCount ? S_OK : D3DERR_INVALIDCALL;
    if (SUCCEEDED(hr)) stageStates_[stage][type] = value;
    Log("SetTextureStageState", hr, {stage, type, value});
    return hr;
}

HRESULT RecordingDevice::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
    if (value == nullptr || stage >= kD3DTextureStageCount || type >= kD3DTextureStageStateCount)
        return D3DERR_INVALIDCALL;
    *value = stageStates_[stage][type];
    return S_OK;
}

// Sampler values are kept apart from the stage states, under their own two limits.
HRESULT RecordingDevice::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
    const HRESULT hr = sampler < kD3DSamplerCount && type < kD3DSamplerStateCount ? S_OK : D3DERR_INVALIDCALL;
    if (SUCCEEDED(hr)) samplerStates_[sampler][type] = value;
    Log("SetSamplerState", hr, {sampler, type, value});
    return hr;
}

HRESULT RecordingDevice::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) {
    if (value == nullptr || sampler >= kD3DSamplerCount || type >= kD3DSamplerStateCount) return D3DERR_INVALIDCALL;
    *value = samplerStates_[sampler][type];
    return S_OK;
}

// Any combination of states is reported to work in one pass unless a script fails the call, in
// which case passes becomes 0.
HRESULT RecordingDevice::ValidateDevice(DWORD* passes) {
    HRESULT hr = passes == nullptr ? D3DERR_INVALIDCALL : S_OK;
    hr = Answer("ValidateDevice", hr);
    if (passes != nullptr) *passes = SUCCEEDED(hr) ? 1 : 0;
    Log("ValidateDevice", hr, {});
    return hr;
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------
HRESULT RecordingDevice::CheckDraw(const char*, D3DPRIMITIVETYPE type, UINT primitiveCount) {
    if (!inScene_ || primitiveCount == 0 || D3DPrimitiveVertexCount(type, primitiveCount) == 0) return D3DERR_INVALIDCALL;
    // One source of layout is enough: either a declaration or an FVF. SetFVF and
    // SetVertexDeclaration keep the two from standing side by side.
    if (declaration_ == nullptr && fvf_ == 0) return D3DERR_INVALIDCALL;
    if (streams_[0].buffer == nullptr || streams_[0].stride == 0) return D3DERR_INVALIDCALL;
    return S_OK;
}

namespace {
// A missing buffer, or one that cannot be described, counts as 0 bytes, so any draw from it fails
// the range check.
uint64_t BufferSize(IDirect3DVertexBuffer9* vb) {
    D3DVERTEXBUFFER_DESC d{};
    return vb != nullptr && SUCCEEDED(vb->GetDesc(&d)) ? d.Size : 0;
}
}  // namespace

// Checks that all vertices lie inside the buffer of stream 0, logs the call and then runs the
// observer.
HRESULT RecordingDevice::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
    HRESULT hr = CheckDraw("DrawPrimitive", type, primitiveCount);
    if (SUCCEEDED(hr)) {
        const Stream& s = streams_[0];
        // First byte after the last vertex. A list of 2 triangles from vertex 4 with stride 32 and
        // offset 0 ends at (4 + 6) * 32 = 320, so a buffer of 320 bytes just suffices. Working in
        // 64 bits keeps large counts from wrapping.
        const uint64_t end = uint64_t{s.offset} + (uint64_t{startVertex} + D3DPrimitiveVertexCount(type, primitiveCount)) * s.stride;
        if (end > BufferSize(s.buffer)) hr = D3DERR_INVALIDCALL;
    }
    Log("DrawPrimitive", hr, {type, startVertex, primitiveCount});
    // The observer runs for accepted draws only, after the log entry, and finds the device in the
    // state that the draw used.
    if (SUCCEEDED(hr) && drawObserver_) drawObserver_(*this);
    return hr;
}

// Checks the index range and the vertex range that the caller declares. The index values are not
// read, so an index outside the declared range is not noticed here.
HRESULT RecordingDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT minIndex,
                                              UINT numVertices, UINT startIndex, UINT primitiveCount) {
    HRESULT hr = CheckDraw("DrawIndexedPrimitive", type, primitiveCount);
    if (SUCCEEDED(hr) && indices_ == nullptr) hr = D3DERR_INVALIDCALL;
    if (SUCCEEDED(hr)) {
        D3DINDEXBUFFER_DESC id{};
        indices_->GetDesc(&id);
        // CreateIndexBuffer allows just two formats, so anything other than 32 bit counts as 2
        // bytes.
        const uint64_t indexBytes = id.Format == D3DFMT_INDEX32 ? 4 : 2;
        // 2 triangles from index 6 with 16 bit indices end at (6 + 6) * 2 = 24 bytes.
        const uint64_t indexEnd = (uint64_t{startIndex} + D3DPrimitiveVertexCount(type, primitiveCount)) * indexBytes;
        const Stream& s = streams_[0];
        // baseVertex may be negative, so this is signed: -10 with a minIndex of 10 gives first
        // vertex 0 and is fine, while a minIndex of 9 gives -1 and is refused.
        const int64_t first = int64_t{baseVertex} + minIndex;
        const int64_t vertexEnd = int64_t{s.offset} + (first + int64_t{numVertices}) * int64_t{s.stride};
        if (indexEnd > id.Size || first < 0 || numVertices == 0 || vertexEnd > int64_t(BufferSize(s.buffer)))
            hr = D3DERR_INVALIDCALL;
    }
    // The base is widened with its sign before the cast, so -1 appears in the log as 64 set bits.
    Log("DrawIndexedPrimitive", hr,
        {type, static_cast<uint64_t>(static_cast<int64_t>(baseVertex)), minIndex, numVertices, startIndex,
         primitiveCount});
    if (SUCCEEDED(hr) && drawObserver_) drawObserver_(*this);
    return hr;
}

// Copies the elements up to and including the end marker. The array carries no length, so reading
// must stop at the first bad element or at the maximum count.
HRESULT RecordingDevice::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                                 IDirect3DVertexDeclaration9** declaration) {
    std::vector<D3DVERTEXELEMENT9> list;
    HRESULT hr = elements == nullptr || declaration == nullptr ? D3DERR_INVALIDCALL : S_OK;
    if (SUCCEEDED(hr)) {
        // Starts as a failure, and only the end marker turns it into success, so every other way
        // out of the loop refuses the declaration.
        hr = D3DERR_INVALIDCALL;
        // The bound includes one step past the maximum, so that a marker following exactly that
        // many elements is still found.
        for (size_t i = 0; i <= kD3DMaxVertexElements; ++i) {
            const D3DVERTEXELEMENT9& e = elements[i];
            // Tested before the other fields, because the marker's own stream number and unused
            // type would fail the checks below.
            if (e.Stream == 0xFF) {
                list.push_back(e);
                hr = S_OK;
                break;
            }
            if (i == kD3DMaxVertexElements || e.Stream >= kD3DStreamCount || e.Type >= D3DDECLTYPE_UNUSED ||
                e.Usage > D3DDECLUSAGE_SAMPLE)
                break;
            // Two elements may not have the same usage and usage index, since a shader input could
            // not tell them apart. Two texture coordinates need indexes 0 and 1, for example.
            const bool duplicate = std::any_of(list.begin(), list.end(), [&](const D3DVERTEXELEMENT9& o) {
                return o.Usage == e.Usage && o.UsageIndex == e.UsageIndex;
            });
            if (duplicate) break;
            list.push_back(e);
        }
    }
    hr = Answer("CreateVertexDeclaration", hr);
    if (declaration != nullptr) *declaration = nullptr;
    RecordingVertexDeclaration* made = nullptr;
    if (SUCCEEDED(hr)) {
        // The list is moved with its marker, which GetDeclaration later returns and counts.
        made = new RecordingVertexDeclaration(shared_, this, std::move(list));
        *declaration = made;
    }
    Log("CreateVertexDeclaration", hr, {made != nullptr ? made->Serial() : 0u});
    return hr;
}

HRESULT RecordingDevice::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) {
    Rebind(declaration_, declaration);
    // A declaration replaces the FVF. Passing null leaves the FVF alone, so the two are never both
    // in force.
    if (declaration != nullptr) fvf_ = 0;
    Log("SetVertexDeclaration", S_OK, {LoggedSerial(*shared_, declaration)});
    return S_OK;
}

HRESULT RecordingDevice::GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) {
    if (declaration == nullptr) return D3DERR_INVALIDCALL;
    *declaration = declaration_;
    if (declaration_ != nullptr) declaration_->AddRef();
    return S_OK;
}

// The counterpart of SetVertexDeclaration: a nonzero code drops the declaration, while 0 only
// clears the code and leaves a bound declaration active.
HRESULT RecordingDevice::SetFVF(DWORD fvf) {
    fvf_ = fvf;
    if (fvf != 0) Rebind(declaration_, static_cast<IDirect3DVertexDeclaration9*>(nullptr));
    Log("SetFVF", S_OK, {fvf});
    return S_OK;
}

HRESULT RecordingDevice::GetFVF(DWORD* fvf) {
    if (fvf == nullptr) return D3DERR_INVALIDCALL;
    *fvf = fvf_;
    return S_OK;
}

HRESULT RecordingDevice::CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) {
    // Software vertex processing runs on the CPU, so it accepts versions up to 3.0 whatever the
    // profile's hardware offers.
    const DWORD maxVersion = (behaviorFlags_ & D3DCREATE_SOFTWARE_VERTEXPROCESSING) != 0
                                 ? D3DVS_VERSION(3, 0)
                                 : Caps().VertexShaderVersion;
    // An empty result means the code was refused, which the next line turns into an invalid call.
    // The second argument is the high word that marks a vertex shader's version token.
    std::vector<DWORD> tokens = RecordingShaderTokens(function, 0xFFFE, maxVersion);
    HRESULT hr = shader == nullptr || tokens.empty() ? D3DERR_INVALIDCALL : S_OK;
    hr = Answer("CreateVertexShader", hr);
    if (shader != nullptr) *shader = nullptr;
    RecordingShader<IDirect3DVertexShader9>* made = nullptr;
    if (SUCCEEDED(hr)) {
        made = new RecordingShader<IDirect3DVertexShader9>(shared_, this, std::move(tokens));
        *shader = made;
    }
    Log("CreateVertexShader", hr, {made != nullptr ? made->Serial() : 0u});
    return hr;
}

HRESULT RecordingDevice::SetVertexShader(IDirect3DVertexShader9* shader) {
    Rebind(vertexShader_, shader);
    Log("SetVertexShader", S_OK, {LoggedSerial(*shared_, shader)});
    return S_OK;
}

// Null with S_OK means that no vertex shader is bound; otherwise the caller must release the
// reference.
HRESULT RecordingDevice::GetVertexShader(IDirect3DVertexShader9** shader) {
    if (shader == nullptr) return D3DERR_INVALIDCALL;
    *shader = vertexShader_;
    if (vertexShader_ != nullptr) vertexShader_->AddRef();
    return S_OK;
}

// Writes whole registers of four floats. The number of registers allowed follows the profile, or
// the full table with software vertex processing, and never exceeds the table.
HRESULT RecordingDevice::SetVertexShaderConstantF(UINT startRegister, const float* data, UINT vector4fCount) {
    const UINT limit = (behaviorFlags_ & D3DCREATE_SOFTWARE_VERTEXPROCESSING) != 0
                           ? kVertexConstantSlots
                           : std::min<UINT>(kVertexConstantSlots, ProfileCaps().MaxVertexShaderConst);
    // The start is tested first so that the subtraction cannot wrap. With a limit of 256, start
    // 250 allows 6 registers and refuses 7.
    const bool ok = data != nullptr && startRegister <= limit && vector4fCount <= limit - startRegister;
    const HRESULT hr = ok ? S_OK : D3DERR_INVALIDCALL;
    if (ok) std::copy(data, data + size_t{vector4fCount} * 4, vertexConstants_.begin() + size_t{startRegister} * 4);
    // Null replaces the data of a refused call, so the log line does not read from a pointer or
    // range that failed.
    LogConstants("SetVertexShaderConstantF", hr, startRegister, vector4fCount, ok ? data : nullptr);
    return hr;
}

HRESULT RecordingDevice::GetVertexShaderConstantF(UINT startRegister, float* data, UINT vector4fCount) {
    // Bounded by the table and not by the profile, so registers above the profile's limit can be
    // read and hold the 0 they were reset to.
    if (data == nullptr || startRegister > kVertexConstantSlots || vector4fCount > kVertexConstantSlots - startRegister)
        return D3DERR_INVALIDCALL;
    std::copy_n(vertexConstants_.begin() + size_t{startRegister} * 4, size_t{vector4fCount} * 4, data);
    return S_OK;
}

// Buffer, offset and stride change together or not at all. A null buffer empties the stream but
// still stores the offset and stride.
HRESULT RecordingDevice::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) {
    const D3DCAPS9& caps = ProfileCaps();
    // Offsets must be multiples of 4, and any offset other than 0 needs the stream offset
    // capability.
    const bool ok = stream < kD3DStreamCount && (offset % 4) == 0 &&
                    (offset == 0 || (caps.DevCaps2 & D3DDEVCAPS2_STREAMOFFSET) != 0) && stride <= caps.MaxStreamStride;
    const HRESULT hr = ok ? S_OK : D3DERR_INVALIDCALL;
    if (ok) {
        Rebind(streams_[stream].buffer, buffer);
        streams_[stream].offset = offset;
        streams_[stream].stride = stride;
    }
    Log("SetStreamSource", hr, {stream, LoggedSerial(*shared_, buffer), offset, stride});
    return hr;
}

// All three out pointers are required. The buffer comes back with a reference, or as null for an
// empty stream.
HRESULT RecordingDevice::GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset, UINT* stride) {
    if (stream >= kD3DStreamCount || buffer == nullptr || offset == nullptr || stride == nullptr)
        return D3DERR_INVALIDCALL;
    *buffer = streams_[stream].buffer;
    if (*buffer != nullptr) (*buffer)->AddRef();
    *offset = streams_[stream].offset;
    *stride = streams_[stream].stride;
    return S_OK;
}

// Null is accepted and unbinds the buffer, after which DrawIndexedPrimitive refuses to draw.
HRESULT RecordingDevice::SetIndices(IDirect3DIndexBuffer9* indices) {
    Rebind(indices_, indices);
    Log("SetIndices", S_OK, {LoggedSerial(*shared_, indices)});
    return S_OK;
}

HRESULT RecordingDevice::GetIndices(IDirect3DIndexBuffer9** indices) {
    if (indices == nullptr) return D3DERR_INVALIDCALL;
    *indices = indices_;
    if (indices_ != nullptr) indices_->AddRef();
    return S_OK;
}

HRESULT RecordingDevice::CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) {
    // Pixel shaders are limited by the caps alone; software vertex processing makes no difference
    // here. The high word 0xFFFF marks a pixel shader's version token.
    std::vector<DWORD> tokens = RecordingShaderTokens(function, 0xFFFF, Caps().PixelShaderVersion);
    HRESULT hr = shader == nullptr || tokens.empty() ? D3DERR_INVALIDCALL : S_OK;
    hr = Answer("CreatePixelShader", hr);
    if (shader != nullptr) *shader = nullptr;
    RecordingShader<IDirect3DPixelShader9>* made = nullptr;
    if (SUCCEEDED(hr)) {
        made = new RecordingShader<IDirect3DPixelShader9>(shared_, this, std::move(tokens));
        *shader = made;
    }
    Log("CreatePixelShader", hr, {made != nullptr ? made->Serial() : 0u});
    return hr;
}

// Accepts null, which takes the device back to the texture stage states.
HRESULT RecordingDevice::SetPixelShader(IDirect3DPixelShader9* shader) {
    Rebind(pixelShader_, shader);
    Log("SetPixelShader", S_OK, {LoggedSerial(*shared_, shader)});
    return S_OK;
}

HRESULT RecordingDevice::GetPixelShader(IDirect3DPixelShader9** shader) {
    if (shader == nullptr) return D3DERR_INVALIDCALL;
    *shader = pixelShader_;
    if (pixelShader_ != nullptr) pixelShader_->AddRef();
    return S_OK;
}

HRESULT RecordingDevice::SetPixelShaderConstantF(UINT startRegister, const float* data, UINT vector4fCount) {
    // The low word holds major and minor version: 0xFFFF0200 gives 0x0200.
    const DWORD version = ProfileCaps().PixelShaderVersion & 0xFFFF;
    // Version 2.0 and later may set all 32 registers, 1.x has 8, and a profile without pixel
    // shaders has none, so any count above 0 fails there.
    const UINT limit = version >= 0x0200 ? kPixelConstantSlots : version >= 0x0100 ? 8 : 0;
    const bool ok = data != nullptr && startRegister <= limit && vector4fCount <= limit - startRegister;
    const HRESULT hr = ok ? S_OK : D3DERR_INVALIDCALL;
    if (ok) std::copy(data, data + size_t{vector4fCount} * 4, pixelConstants_.begin() + size_t{startRegister} * 4);
    LogConstants("SetPixelShaderConstantF", hr, startRegister, vector4fCount, ok ? data : nullptr);
    return hr;
}

// With a null query the call only asks whether the type is supported and makes nothing, which is
// how Direct3D programs probe for it.
HRESULT RecordingDevice::CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query) {
    // Unsupported types answer D3DERR_NOTAVAILABLE and not an invalid call, so that a program can
    // tell a missing feature from a mistake.
    HRESULT hr = type == D3DQUERYTYPE_EVENT || type == D3DQUERYTYPE_OCCLUSION ? S_OK : D3DERR_NOTAVAILABLE;
    hr = Answer("CreateQuery", hr);
    IDirect3DQuery9* made = nullptr;
    if (query != nullptr) {
        *query = nullptr;
        if (SUCCEEDED(hr)) {
            made = MakeQuery(type);
            *query = made;
        }
    }
    Log("CreateQuery", hr, {type, RecordingSerialOf(made)});
    return hr;
}

// The new query is handed to the caller with its first reference; the device does not keep it.
IDirect3DQuery9* RecordingDevice::MakeQuery(D3DQUERYTYPE type) { return new RecordingQuery(shared_, this, type); }

// ---------------------------------------------------------------------------
// Test access
// ---------------------------------------------------------------------------
const std::vector<D3DCall>& RecordingDevice::Calls() const { return shared_->calls; }

std::vector<std::string> RecordingDevice::CallLines() const { return shared_->CallLines(); }

size_t RecordingDevice::CountCalls(std::string_view method) const { return shared_->CountCalls(method); }

// Empties the shared log itself, so a reference obtained from Calls() sees the empty list at once.
// Scripts are left in place.
void RecordingDevice::ClearCalls() { shared_->calls.clear(); }

// The results are stored in the shared state under the method's name. Only methods that go through
// Answer take notice; EndScene, for one, does not.
void RecordingDevice::Script(std::string_view method, std::initializer_list<HRESULT> results) {
    shared_->Script(method, results);
}

// Written to the shared state and not to a single query object, so the values can be set before
// any query exists.
void RecordingDevice::ScriptQueries(uint32_t pendingPolls, DWORD pixels) {
    shared_->queryPendingPolls = pendingPolls;
    shared_->queryPixels = pixels;
}
