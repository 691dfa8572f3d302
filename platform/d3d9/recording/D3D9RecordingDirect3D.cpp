// The recording Direct3D object: adapter tables, format checks, caps and
// device creation, all answered from its options and scripts.
#include "platform/d3d9/recording/D3D9RecordingLocal.h"
#include "platform/win32/PlatformAllocScope.h"

#include <algorithm>

namespace {
// Device types other than HAL and REF make the callers answer D3DERR_INVALIDCALL, the same result
// as an unknown adapter.
bool ValidType(D3DDEVTYPE type) { return type == D3DDEVTYPE_HAL || type == D3DDEVTYPE_REF; }
}  // namespace

// The state sits behind a shared_ptr because MakeDevice passes the same pointer on to each device,
// so log, scripts and options are common to all of them.
RecordingDirect3D::RecordingDirect3D(const RecordingOptions& options) : shared_(std::make_shared<RecordingShared>()) {
    shared_->options = options;
}

RecordingDirect3D::~RecordingDirect3D() = default;

RecordingDirect3D* CreateRecordingDirect3D(const RecordingOptions& options) { return new RecordingDirect3D(options); }

// Gives null for a foreign IDirect3D9 as well as for a null one. No reference is added, so the
// result is good only while the caller's own reference lasts.
RecordingDirect3D* RecordingDirect3D::From(IDirect3D9* d3d) {
    return d3d == nullptr ? nullptr : dynamic_cast<RecordingDirect3D*>(d3d);
}

HRESULT RecordingDirect3D::QueryInterface(REFIID iid, void** object) {
    return RecordingQueryInterface(this, iid, object);
}

ULONG RecordingDirect3D::AddRef() { return ++refs_; }

ULONG RecordingDirect3D::Release() {
    // The count is copied first because refs_ can't be read once the object has deleted itself.
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
}

RecordingShared& RecordingDirect3D::Shared() { return *shared_; }
const RecordingOptions& RecordingDirect3D::Options() const { return shared_->options; }

// Null means the index is out of range: with two adapters, index 2 gives null. The pointer leads
// into options.adapters, so changing that vector invalidates it.
const RecordingAdapter* RecordingDirect3D::Adapter(UINT adapter) const {
    return adapter < shared_->options.adapters.size() ? &shared_->options.adapters[adapter] : nullptr;
}

UINT RecordingDirect3D::GetAdapterCount() {
    const UINT n = static_cast<UINT>(shared_->options.adapters.size());
    shared_->Log("GetAdapterCount", S_OK, {n});
    return n;
}

HRESULT RecordingDirect3D::GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier) {
    const RecordingAdapter* a = Adapter(adapter);
    HRESULT hr = a == nullptr || identifier == nullptr ? D3DERR_INVALIDCALL : S_OK;
    // Answer comes before the copy, so a failure it returns leaves *identifier untouched.
    hr = shared_->Answer("GetAdapterIdentifier", hr);
    if (SUCCEEDED(hr)) *identifier = a->identifier;
    shared_->Log("GetAdapterIdentifier", hr, {adapter, flags});
    return hr;
}

UINT RecordingDirect3D::GetAdapterModeCount(UINT adapter, D3DFORMAT format) {
    const RecordingAdapter* a = Adapter(adapter);
    UINT n = 0;
    // An unknown adapter counts as zero modes. The filter has to stay the same as in
    // EnumAdapterModes, or callers looping up to this count would miss modes or run past the last
    // one.
    if (a != nullptr)
        for (const D3DDISPLAYMODE& m : a->modes) n += (a->modesOfAnyFormat || m.Format == format) ? 1 : 0;
    shared_->Log("GetAdapterModeCount", S_OK, {adapter, format, n});
    return n;
}

HRESULT RecordingDirect3D::EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* out) {
    const RecordingAdapter* a = Adapter(adapter);
    HRESULT hr = D3DERR_INVALIDCALL;
    if (a != nullptr && out != nullptr) {
        UINT index = 0;
        for (const D3DDISPLAYMODE& m : a->modes) {
            if (!a->modesOfAnyFormat && m.Format != format) continue;
            // The index advances on matching modes only. With modes of formats A, B, A and a
            // request for format A, mode 1, the second entry is skipped and the third is returned.
            if (index++ == mode) {
                *out = m;
                hr = S_OK;
                break;
            }
        }
    }
    hr = shared_->Answer("EnumAdapterModes", hr);
    shared_->Log("EnumAdapterModes", hr, {adapter, format, mode});
    return hr;
}

// This result doesn't go through Answer, so scripting the method has no effect on it.
HRESULT RecordingDirect3D::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* out) {
    const RecordingAdapter* a = Adapter(adapter);
    const HRESULT hr = a == nullptr || out == nullptr ? D3DERR_INVALIDCALL : S_OK;
    if (SUCCEEDED(hr)) *out = a->desktop;
    shared_->Log("GetAdapterDisplayMode", hr, {adapter});
    return hr;
}

HRESULT RecordingDirect3D::CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                           D3DFORMAT backBufferFormat, BOOL windowed) {
    const RecordingAdapter* a = Adapter(adapter);
    HRESULT hr = D3DERR_INVALIDCALL;
    if (a != nullptr && ValidType(type)) {
        const auto& list = a->backBufferFormats;
        // Only the back buffer format decides; adapterFormat and windowed are just logged. A
        // format missing from the list is D3DERR_NOTAVAILABLE, while a bad adapter or device type
        // stays D3DERR_INVALIDCALL.
        hr = std::find(list.begin(), list.end(), backBufferFormat) != list.end() ? S_OK : D3DERR_NOTAVAILABLE;
    }
    hr = shared_->Answer("CheckDeviceType", hr);
    // BOOL is a signed int, and a brace list of uint64_t refuses that narrowing without the cast.
    shared_->Log("CheckDeviceType", hr, {adapter, type, adapterFormat, backBufferFormat, uint64_t(windowed)});
    return hr;
}

HRESULT RecordingDirect3D::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                                             D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) {
    const RecordingAdapter* a = Adapter(adapter);
    HRESULT hr = D3DERR_INVALIDCALL;
    if (a != nullptr && ValidType(type)) {
        hr = D3DERR_NOTAVAILABLE;
        for (const RecordingFormat& f : a->formats) {
            if (f.format != checkFormat) continue;
            // Every requested usage bit must be among the format's usages: a request of 0x3
            // against 0x1 leaves 0x2 and fails, while usage 0 always passes. Resource types are
            // bits, so D3DRTYPE_TEXTURE (3) tests mask 0x8. The check against 32 keeps the shift
            // defined.
            if ((usage & ~f.usages) == 0 && resourceType < 32 && (f.resourceTypes & (1u << resourceType)) != 0)
                hr = S_OK;
            // The first entry for a format decides; a later duplicate is never looked at.
            break;
        }
    }
    hr = shared_->Answer("CheckDeviceFormat", hr);
    shared_->Log("CheckDeviceFormat", hr, {adapter, type, adapterFormat, usage, resourceType, checkFormat});
    return hr;
}

HRESULT RecordingDirect3D::CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat,
                                                      BOOL windowed, D3DMULTISAMPLE_TYPE multiSample,
                                                      DWORD* qualityLevels) {
    const RecordingAdapter* a = Adapter(adapter);
    HRESULT hr = D3DERR_INVALIDCALL;
    if (a != nullptr && ValidType(type)) {
        const auto& list = a->multiSampleTypes;
        // No multisampling is accepted without being listed.
        const bool ok = multiSample == D3DMULTISAMPLE_NONE ||
                        std::find(list.begin(), list.end(), multiSample) != list.end();
        hr = ok ? S_OK : D3DERR_NOTAVAILABLE;
    }
    hr = shared_->Answer("CheckDeviceMultiSampleType", hr);
    // Written on failure too, as 0. On success the count is 1, which leaves quality 0 as the one
    // valid level.
    if (qualityLevels != nullptr) *qualityLevels = SUCCEEDED(hr) ? 1 : 0;
    shared_->Log("CheckDeviceMultiSampleType", hr, {adapter, type, surfaceFormat, uint64_t(windowed), multiSample});
    return hr;
}

HRESULT RecordingDirect3D::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                                  D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) {
    const RecordingAdapter* a = Adapter(adapter);
    HRESULT hr = D3DERR_INVALIDCALL;
    if (a != nullptr && ValidType(type)) {
        const auto& list = a->depthStencilMatches;
        // The pair must be listed exactly, render target format first. The adapter format plays no
        // part in the match.
        const bool ok = std::find(list.begin(), list.end(), std::make_pair(renderTargetFormat, depthStencilFormat)) !=
                        list.end();
        hr = ok ? S_OK : D3DERR_NOTAVAILABLE;
    }
    hr = shared_->Answer("CheckDepthStencilMatch", hr);
    shared_->Log("CheckDepthStencilMatch", hr, {adapter, type, adapterFormat, renderTargetFormat, depthStencilFormat});
    return hr;
}

HRESULT RecordingDirect3D::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) {
    HRESULT hr = Adapter(adapter) == nullptr || !ValidType(type) || caps == nullptr ? D3DERR_INVALIDCALL : S_OK;
    hr = shared_->Answer("GetDeviceCaps", hr);
    if (SUCCEEDED(hr)) {
        *caps = shared_->options.profile.caps;
        // One caps profile serves all adapters, so the fields that depend on the request are set
        // after the copy. Each adapter is reported as its own master, meaning no adapter groups.
        caps->DeviceType = type;
        caps->AdapterOrdinal = adapter;
        caps->MasterAdapterOrdinal = adapter;
    }
    shared_->Log("GetDeviceCaps", hr, {adapter, type});
    return hr;
}

RecordingDevice* RecordingDirect3D::MakeDevice(UINT adapter, HWND focusWindow, DWORD behaviorFlags,
                                               const D3DPRESENT_PARAMETERS& parameters) {
    return new RecordingDevice(shared_, this, adapter, focusWindow, behaviorFlags, parameters);
}

HRESULT RecordingDirect3D::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                                        D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) {
    const DWORD vertexProcessing = behaviorFlags & (D3DCREATE_SOFTWARE_VERTEXPROCESSING |
                                                    D3DCREATE_HARDWARE_VERTEXPROCESSING |
                                                    D3DCREATE_MIXED_VERTEXPROCESSING);
    // Exactly one kind of vertex processing must be given. Software with hardware is 0x20 | 0x40 =
    // 0x60, which equals none of the three and is refused, as is 0.
    const bool oneKind = vertexProcessing == D3DCREATE_SOFTWARE_VERTEXPROCESSING ||
                         vertexProcessing == D3DCREATE_HARDWARE_VERTEXPROCESSING ||
                         vertexProcessing == D3DCREATE_MIXED_VERTEXPROCESSING;
    HRESULT hr = S_OK;
    // This test has to come first, because the later branches read *parameters. After it, hardware
    // and mixed processing need transform and light in the caps, and only a windowed device may
    // leave the back buffer format unknown.
    if (Adapter(adapter) == nullptr || !ValidType(type) || parameters == nullptr || device == nullptr || !oneKind)
        hr = D3DERR_INVALIDCALL;
    else if (vertexProcessing != D3DCREATE_SOFTWARE_VERTEXPROCESSING &&
             (shared_->options.profile.caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) == 0)
        hr = D3DERR_NOTAVAILABLE;
    else if (parameters->BackBufferCount > 3 || (!parameters->Windowed && parameters->BackBufferFormat == D3DFMT_UNKNOWN))
        hr = D3DERR_INVALIDCALL;
    // Answer is asked before anything is built, so a failure from it creates no device.
    hr = shared_->Answer("CreateDevice", hr);
    RecordingDevice* made = nullptr;
    if (SUCCEEDED(hr)) {
        PlatformAllocScope scope;   // a device outlives every level heap
        made = MakeDevice(adapter, focusWindow, behaviorFlags, *parameters);
    }
    // A null from MakeDevice becomes a failure here, so made can be dereferenced once the FAILED
    // branch is passed.
    if (SUCCEEDED(hr) && made == nullptr) hr = D3DERR_NOTAVAILABLE;
    shared_->Log("CreateDevice", hr, {adapter, type, behaviorFlags});
    // Failure clears *device but leaves *parameters as the caller had it. Only success copies back
    // the parameters the device holds.
    if (FAILED(hr)) {
        if (device != nullptr) *device = nullptr;
        return hr;
    }
    *parameters = made->PresentParameters();
    *device = made;
    return S_OK;
}

void RecordingDirect3D::Script(std::string_view method, std::initializer_list<HRESULT> results) {
    shared_->Script(method, results);
}

// Until this is called, the defaults of RecordingShared hold: no pending polls and one pixel.
void RecordingDirect3D::ScriptQueries(uint32_t pendingPolls, DWORD pixels) {
    shared_->queryPendingPolls = pendingPolls;
    shared_->queryPixels = pixels;
}

// This is the live log, not a copy: later calls add to it and ClearCalls empties it.
const std::vector<D3DCall>& RecordingDirect3D::Calls() const { return shared_->calls; }

std::vector<std::string> RecordingDirect3D::CallLines() const { return shared_->CallLines(); }

size_t RecordingDirect3D::CountCalls(std::string_view method) const { return shared_->CountCalls(method); }

// Only the log is emptied; scripts, query settings and serial numbers carry on.
void RecordingDirect3D::ClearCalls() { shared_->calls.clear(); }

size_t RecordingDirect3D::LiveObjects() const { return shared_->liveObjects; }
