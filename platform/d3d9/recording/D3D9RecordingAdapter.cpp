// Adapter tables of the recording Direct3D object.
#include "platform/d3d9/recording/D3D9Recording.h"

#include <cstring>

namespace {

// Packs resource types into a mask with one bit per enum value, the form the device tests with 1u
// << type. With D3DRTYPE_TEXTURE 3, VOLUMETEXTURE 4 and CUBETEXTURE 5 the result is 0x38.
constexpr uint32_t Types(std::initializer_list<D3DRESOURCETYPE> types) {
    uint32_t mask = 0;
    for (D3DRESOURCETYPE t : types) mask |= 1u << t;
    return mask;
}

// Copies text into a fixed char array. strncpy leaves no terminator when the text fills the space,
// so the last byte is set by hand; size must be at least 1.
void Name(char* out, size_t size, const char* text) {
    std::strncpy(out, text, size - 1);
    out[size - 1] = 0;
}

}  // namespace

RecordingAdapter RecordingAdapter::Default() {
    RecordingAdapter a;
    Name(a.identifier.Driver, sizeof a.identifier.Driver, "recording");
    Name(a.identifier.Description, sizeof a.identifier.Description, "Recording Direct3D 9 adapter");
    Name(a.identifier.DeviceName, sizeof a.identifier.DeviceName, "DISPLAY1");
    a.identifier.WHQLLevel = 1;
    a.desktop = {1024, 768, 60, D3DFMT_X8R8G8B8};
    // Two formats times five sizes times two rates give 20 modes, grouped by format, then size,
    // then rate.
    const UINT sizes[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}};
    for (D3DFORMAT f : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5})
        for (const auto& s : sizes)
            for (UINT hz : {60u, 75u}) a.modes.push_back({s[0], s[1], hz, f});
    a.backBufferFormats = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8};

    const DWORD sample = D3DUSAGE_DYNAMIC | D3DUSAGE_AUTOGENMIPMAP | D3DUSAGE_QUERY_FILTER |
                         D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING;
    const uint32_t textures = Types({D3DRTYPE_TEXTURE, D3DRTYPE_CUBETEXTURE, D3DRTYPE_VOLUMETEXTURE});
    const uint32_t targets = textures | Types({D3DRTYPE_SURFACE});
    // Only these rows carry both the render target usage and the surface type, so only they pass
    // for CreateRenderTarget.
    for (D3DFORMAT f : {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5})
        a.formats.push_back({f, sample | D3DUSAGE_RENDERTARGET, targets});
    for (D3DFORMAT f : {D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_L8, D3DFMT_A8, D3DFMT_A8L8,
                        D3DFMT_DXT1, D3DFMT_DXT2, D3DFMT_DXT3, D3DFMT_DXT4, D3DFMT_DXT5})
        a.formats.push_back({f, sample, textures});
    // Depth formats are listed as surfaces only, so a depth texture is refused.
    for (D3DFORMAT f : {D3DFMT_D24S8, D3DFMT_D16})
        a.formats.push_back({f, D3DUSAGE_DEPTHSTENCIL, Types({D3DRTYPE_SURFACE})});
    for (D3DFORMAT rt : {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5})
        for (D3DFORMAT ds : {D3DFMT_D24S8, D3DFMT_D16}) a.depthStencilMatches.push_back({rt, ds});
    a.multiSampleTypes = {D3DMULTISAMPLE_2_SAMPLES, D3DMULTISAMPLE_4_SAMPLES};
    return a;
}

// Keeps Default's formats and depth matches but narrows the modes to the desktop itself, so the
// desktop must be set before modes copies it.
RecordingAdapter RecordingAdapter::Headless() {
    RecordingAdapter a = Default();
    a.desktop = {640, 512, 60, D3DFMT_A8R8G8B8};
    a.modes = {a.desktop};
    a.modesOfAnyFormat = true;
    return a;
}
