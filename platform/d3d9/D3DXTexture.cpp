// D3DXCheckTextureRequirements over the device's caps and format checks.
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/D3D9Formats.h"

#include <algorithm>
#include <initializer_list>

namespace {

// Yields the smallest power of two not below n: 256 stays 256, 300 becomes 512, and 0 gives 1. The
// second loop condition stops p at 0x80000000, because one more shift would turn it into 0 and the
// loop would never end.
UINT NextPow2(UINT n) {
    UINT p = 1;
    while (p < n && p < 0x80000000u) p <<= 1;
    return p;
}

// Formats to try in order for an unsupported one: the same family first.
std::initializer_list<D3DFORMAT> Fallbacks(D3DFORMAT f) {
    // The lists are static because a returned initializer_list is only a view: the copy the caller
    // gets shares this array, which must outlive the call.
    static const std::initializer_list<D3DFORMAT> alpha = {D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4, D3DFMT_A1R5G5B5};
    static const std::initializer_list<D3DFORMAT> opaque = {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5,
                                                            D3DFMT_A8R8G8B8};
    static const std::initializer_list<D3DFORMAT> luminance = {D3DFMT_L8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5};
    static const std::initializer_list<D3DFORMAT> luminanceAlpha = {D3DFMT_A8L8, D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4};
    static const std::initializer_list<D3DFORMAT> alphaOnly = {D3DFMT_A8, D3DFMT_A8L8, D3DFMT_A8R8G8B8,
                                                               D3DFMT_A4R4G4B4};
    switch (f) {
    case D3DFMT_R8G8B8: case D3DFMT_X8R8G8B8: case D3DFMT_R5G6B5: case D3DFMT_X1R5G5B5: case D3DFMT_X4R4G4B4:
    case D3DFMT_R3G3B2: case D3DFMT_X8B8G8R8: case D3DFMT_DXT1:
        return opaque;
    case D3DFMT_L8: case D3DFMT_L16:
        return luminance;
    case D3DFMT_A8L8: case D3DFMT_A4L4:
        return luminanceAlpha;
    case D3DFMT_A8:
        return alphaOnly;
    default:
        return alpha;
    }
}

}  // namespace

HRESULT D3DXCheckTextureRequirements(IDirect3DDevice9* device, unsigned* width, unsigned* height, unsigned* levels,
                                     uint32_t usage, D3DFORMAT* format, D3DPOOL) {
    if (device == nullptr) return D3DERR_INVALIDCALL;
    D3DCAPS9 caps{};
    if (FAILED(device->GetDeviceCaps(&caps))) return D3DERR_INVALIDCALL;
    IDirect3D9* d3d = nullptr;
    if (FAILED(device->GetDirect3D(&d3d)) || d3d == nullptr) return D3DERR_INVALIDCALL;
    D3DDISPLAYMODE mode{};
    device->GetDisplayMode(0, &mode);
    const DWORD checkUsage = usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL | D3DUSAGE_DYNAMIC);
    auto supported = [&](D3DFORMAT f) {
        return SUCCEEDED(d3d->CheckDeviceFormat(caps.AdapterOrdinal, caps.DeviceType, mode.Format, checkUsage,
                                                D3DRTYPE_TEXTURE, f));
    };

    D3DFORMAT chosen = format != nullptr ? *format : D3DFMT_A8R8G8B8;
    if (chosen == D3DFMT_UNKNOWN) chosen = D3DFMT_A8R8G8B8;
    HRESULT hr = S_OK;
    if (!supported(chosen)) {
        hr = D3DERR_NOTAVAILABLE;
        // NOTAVAILABLE stands until one candidate passes. An unsupported D3DFMT_DXT1, for example,
        // is tried as X8R8G8B8, R5G6B5, X1R5G5B5 and at last A8R8G8B8.
        for (D3DFORMAT f : Fallbacks(chosen))
            if (supported(f)) {
                chosen = f;
                hr = S_OK;
                break;
            }
    }
    d3d->Release();
    // A failure up to here leaves all the caller's values untouched; past this point the function
    // can only succeed.
    if (FAILED(hr)) return hr;
    if (format != nullptr) *format = chosen;

    UINT w = width != nullptr && *width != 0 ? *width : 256;
    UINT h = height != nullptr && *height != 0 ? *height : 256;
    UINT n = levels != nullptr ? *levels : 0;
    // With the conditional cap, sizes that are not powers of two are kept only when exactly one
    // level is asked for. A count of 0 means a full chain, so it still rounds up.
    const bool pow2 = (caps.TextureCaps & D3DPTEXTURECAPS_POW2) != 0 &&
                      !((caps.TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL) && n == 1);
    if (pow2) {
        w = NextPow2(w);
        h = NextPow2(h);
    }
    // Squaring after the rounding keeps both sides powers of two: 300 x 200 becomes 512 x 256,
    // then 512 x 512.
    if (caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) w = h = std::max(w, h);
    if (D3DFormatIsCompressed(chosen)) {
        // Rounds up to whole 4 x 4 blocks: 10 becomes 13 & ~3 = 12, while 12 stays 12.
        w = (w + 3) & ~3u;
        h = (h + 3) & ~3u;
    }
    if (caps.MaxTextureWidth != 0) w = std::min<UINT>(w, caps.MaxTextureWidth);
    if (caps.MaxTextureHeight != 0) h = std::min<UINT>(h, caps.MaxTextureHeight);
    // The chain is counted from the final size, after rounding and clamping, so a longer request
    // is cut to what that size can hold.
    const UINT full = D3DFullMipCount(w, h);
    n = (caps.TextureCaps & D3DPTEXTURECAPS_MIPMAP) == 0 ? 1 : (n == 0 ? full : std::min(n, full));
    if (width != nullptr) *width = w;
    if (height != nullptr) *height = h;
    if (levels != nullptr) *levels = n;
    return S_OK;
}
