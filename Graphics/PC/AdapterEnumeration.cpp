/*
 * Asks Direct3D which adapters, display modes and hardware-device format combinations meet the
 * given minimums, and keeps the answers in one static list. EnumerateAdapters walks adapter,
 * adapter format, back-buffer format and window mode from the outside in, and BuildCombination
 * finishes each accepted case with texture, depth-stencil and multisample support. The bit-count
 * functions turn a format into numbers for the minimums. SetEnumerationDirect3D has to come first,
 * since without an interface the list ends up empty. A device is kept only with at least one
 * combination and an adapter only with at least one device.
 */
#include "Graphics/PC/AdapterEnumeration.h"

namespace {

IDirect3D9* s_d3d = nullptr;
std::vector<AdapterRecord> s_adapters;

constexpr D3DFORMAT kBackBufferFormats[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A2R10G10B10,
                                            D3DFMT_R5G6B5,   D3DFMT_A1R5G5B5, D3DFMT_X1R5G5B5};
constexpr D3DFORMAT kTextureFormats[] = {
    D3DFMT_R3G3B2,   D3DFMT_L8,          D3DFMT_A8,          D3DFMT_A4L4,         D3DFMT_P8,       D3DFMT_R5G6B5,
    D3DFMT_X1R5G5B5, D3DFMT_X4R4G4B4,    D3DFMT_A1R5G5B5,    D3DFMT_A4R4G4B4,     D3DFMT_A8R3G3B2, D3DFMT_L16,
    D3DFMT_A8L8,     D3DFMT_A8P8,        D3DFMT_R8G8B8,      D3DFMT_X8R8G8B8,     D3DFMT_X8B8G8R8, D3DFMT_G16R16,
    D3DFMT_A8R8G8B8, D3DFMT_A8B8G8R8,    D3DFMT_A2R10G10B10, D3DFMT_A2B10G10R10,  D3DFMT_DXT1,     D3DFMT_DXT2,
    D3DFMT_DXT3,     D3DFMT_DXT4,        D3DFMT_DXT5,        D3DFMT_A16B16G16R16};
constexpr D3DFORMAT kDepthStencilFormats[] = {D3DFMT_D16,   D3DFMT_D15S1,   D3DFMT_D24X8,
                                              D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D32};

// Before the first mode with a greater width, or equal width and greater
// height, or equal size and a refresh rate not below its own.
void InsertSorted(std::vector<D3DDISPLAYMODE>& modes, const D3DDISPLAYMODE& m) {
    // An exact duplicate goes in front of its equal and is kept. With 800x600 at 60 and 75 Hz
    // present, a 70 Hz mode passes the 60 Hz entry and stops at the 75 Hz one.
    auto at = modes.begin();
    for (; at != modes.end(); ++at) {
        if (at->Width > m.Width) break;
        if (at->Width == m.Width && at->Height > m.Height) break;
        if (at->Width == m.Width && at->Height == m.Height && at->RefreshRate >= m.RefreshRate) break;
    }
    modes.insert(at, m);
}

bool BuildCombination(UINT adapter, D3DFORMAT adapterFormat, D3DFORMAT backBuffer, bool windowed,
                      uint32_t minDepth, uint32_t minStencil, FormatCombination& out) {
    // Starts from a fresh record, so nothing from an earlier call stays in out. After a false
    // return it is partly filled and the caller must drop it.
    out = FormatCombination{};
    out.adapterOrdinal = adapter;
    out.deviceType = D3DDEVTYPE_HAL;
    out.adapterFormat = adapterFormat;
    out.backBufferFormat = backBuffer;
    out.windowed = windowed;
    // Texture support is only recorded: an empty list does not reject the combination, unlike the
    // depth-stencil and multisample lists below.
    for (D3DFORMAT f : kTextureFormats)
        if (SUCCEEDED(s_d3d->CheckDeviceFormat(adapter, D3DDEVTYPE_HAL, adapterFormat, 0, D3DRTYPE_TEXTURE, f)))
            out.textureFormats.push_back(f);
    for (D3DFORMAT f : kDepthStencilFormats) {
        // The minimums are tested first, which spares Direct3D calls. With 24 depth and 8 stencil
        // bits only D3DFMT_D24S8 passes; D24X8 and D32 fail on stencil.
        if (DepthBits(f) < minDepth || StencilBits(f) < minStencil) continue;
        if (FAILED(s_d3d->CheckDeviceFormat(adapter, D3DDEVTYPE_HAL, adapterFormat, D3DUSAGE_DEPTHSTENCIL,
                                            D3DRTYPE_SURFACE, f)))
            continue;
        // A format may exist as a depth surface and still not work with this back buffer, so the
        // pair is asked for separately.
        if (FAILED(s_d3d->CheckDepthStencilMatch(adapter, D3DDEVTYPE_HAL, adapterFormat, backBuffer, f))) continue;
        out.depthStencilFormats.push_back(f);
    }
    if (out.depthStencilFormats.empty()) return false;
    for (uint32_t t = 0; t <= 16; ++t) {
        DWORD quality = 0;
        if (SUCCEEDED(s_d3d->CheckDeviceMultiSampleType(adapter, D3DDEVTYPE_HAL, backBuffer, windowed ? TRUE : FALSE,
                                                        static_cast<D3DMULTISAMPLE_TYPE>(t), &quality)))
            out.multiSampleTypes.push_back(static_cast<D3DMULTISAMPLE_TYPE>(t));
    }
    return !out.multiSampleTypes.empty();
}

}  // namespace

// Counts the narrowest of red, green and blue, so R5G6B5 gives 5 and R3G3B2 gives 2. Formats not
// listed give 0 and fail a non-zero minimum.
uint32_t ColorChannelBits(D3DFORMAT f) {
    switch (f) {
    case D3DFMT_R8G8B8: case D3DFMT_A8R8G8B8: case D3DFMT_X8R8G8B8: return 8;
    case D3DFMT_R5G6B5: case D3DFMT_X1R5G5B5: case D3DFMT_A1R5G5B5: return 5;
    case D3DFMT_A4R4G4B4: case D3DFMT_X4R4G4B4: return 4;
    case D3DFMT_R3G3B2: case D3DFMT_A8R3G3B2: return 2;
    case D3DFMT_A2B10G10R10: case D3DFMT_A2R10G10B10: return 10;
    default: return 0;
    }
}

// X formats fall to 0, since their spare bits hold no alpha: with a minimum of 8, only A8R8G8B8 is
// left of the back-buffer formats.
uint32_t AlphaChannelBits(D3DFORMAT f) {
    switch (f) {
    case D3DFMT_A8R8G8B8: case D3DFMT_A8R3G3B2: return 8;
    case D3DFMT_A1R5G5B5: return 1;
    case D3DFMT_A4R4G4B4: return 4;
    case D3DFMT_A2B10G10R10: case D3DFMT_A2R10G10B10: return 2;
    default: return 0;
    }
}

uint32_t DepthBits(D3DFORMAT f) {
    switch (f) {
    case D3DFMT_D32: return 32;
    case D3DFMT_D15S1: return 15;
    case D3DFMT_D24S8: case D3DFMT_D24X8: case D3DFMT_D24X4S4: return 24;
    case D3DFMT_D16: return 16;
    default: return 0;
    }
}

uint32_t StencilBits(D3DFORMAT f) {
    switch (f) {
    case D3DFMT_D15S1: return 1;
    case D3DFMT_D24S8: return 8;
    case D3DFMT_D24X4S4: return 4;
    default: return 0;
    }
}

void SetEnumerationDirect3D(IDirect3D9* d3d) { s_d3d = d3d; }

void EnumerateAdapters(uint32_t minColorBits, uint32_t minAlphaBits, uint32_t minDepthBits, uint32_t minStencilBits) {
    // Cleared before the null test, so a missing interface leaves an empty list instead of the old
    // one.
    s_adapters.clear();
    if (s_d3d == nullptr) return;
    const UINT count = s_d3d->GetAdapterCount();
    for (UINT a = 0; a < count; ++a) {
        AdapterRecord record;
        record.adapterOrdinal = a;
        s_d3d->GetAdapterIdentifier(a, 0, &record.identifier);

        std::vector<D3DFORMAT> adapterFormats;
        const UINT modes = s_d3d->GetAdapterModeCount(a, D3DFMT_X8R8G8B8);
        for (UINT m = 0; m < modes; ++m) {
            D3DDISPLAYMODE mode{};
            if (FAILED(s_d3d->EnumAdapterModes(a, D3DFMT_X8R8G8B8, m, &mode))) continue;
            if (mode.Width < 640 || mode.Height < 480 || ColorChannelBits(mode.Format) < minColorBits) continue;
            InsertSorted(record.displayModes, mode);
            bool known = false;
            for (D3DFORMAT f : adapterFormats) known = known || f == mode.Format;
            if (!known) adapterFormats.push_back(mode.Format);
        }

        DeviceTypeRecord device;
        device.adapterOrdinal = a;
        device.deviceType = D3DDEVTYPE_HAL;
        if (SUCCEEDED(s_d3d->GetDeviceCaps(a, D3DDEVTYPE_HAL, &device.caps))) {
            for (D3DFORMAT adapterFormat : adapterFormats)
                for (D3DFORMAT backBuffer : kBackBufferFormats) {
                    if (AlphaChannelBits(backBuffer) < minAlphaBits) continue;
                    for (bool windowed : {false, true}) {
                        if (FAILED(s_d3d->CheckDeviceType(a, D3DDEVTYPE_HAL, adapterFormat, backBuffer,
                                                          windowed ? TRUE : FALSE)))
                            continue;
                        FormatCombination c;
                        if (BuildCombination(a, adapterFormat, backBuffer, windowed, minDepthBits, minStencilBits, c))
                            device.combinations.push_back(std::move(c));
                    }
                }
            if (!device.combinations.empty()) record.devices.push_back(std::move(device));
        }
        // Skipped adapters leave no gap, so an index into the list may differ from adapterOrdinal;
        // use the ordinal for Direct3D calls.
        if (!record.devices.empty()) s_adapters.push_back(std::move(record));
    }
}

const std::vector<AdapterRecord>& GetAdapterRecords() { return s_adapters; }
void ClearAdapterRecords() { s_adapters.clear(); }
