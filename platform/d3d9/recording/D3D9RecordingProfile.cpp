// Caps profiles of the recording device.
#include "platform/d3d9/recording/D3D9Recording.h"

namespace {

// Builds the device capabilities that a recording device reports. One shared base describes a
// fixed-function device with every optional feature that the switches below control turned on, and
// the three factories copy it and add shader support where they have any. The With methods then
// edit that copy in place and return it, so calls chain and a later call overrides an earlier one
// on the same bits. The base sets no shader versions or shader limits, which leaves those to the
// factories.
RecordingProfile BaseProfile() {
    RecordingProfile p;
    D3DCAPS9& c = p.caps;
    c.DeviceType = D3DDEVTYPE_HAL;
    c.Caps = D3DCAPS_READ_SCANLINE;
    c.Caps2 = D3DCAPS2_FULLSCREENGAMMA | D3DCAPS2_CANMANAGERESOURCE | D3DCAPS2_DYNAMICTEXTURES |
              D3DCAPS2_CANAUTOGENMIPMAP;
    c.Caps3 = D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD | D3DCAPS3_COPY_TO_VIDMEM | D3DCAPS3_COPY_TO_SYSTEMMEM;
    // Only immediate and one-refresh presentation are offered; the intervals of two to four
    // refreshes stay unadvertised.
    c.PresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE;
    c.CursorCaps = D3DCURSORCAPS_COLOR;
    c.DevCaps = D3DDEVCAPS_EXECUTESYSTEMMEMORY | D3DDEVCAPS_TLVERTEXSYSTEMMEMORY | D3DDEVCAPS_TLVERTEXVIDEOMEMORY |
                D3DDEVCAPS_TEXTURESYSTEMMEMORY | D3DDEVCAPS_TEXTUREVIDEOMEMORY | D3DDEVCAPS_DRAWPRIMTLVERTEX |
                D3DDEVCAPS_CANRENDERAFTERFLIP | D3DDEVCAPS_DRAWPRIMITIVES2 | D3DDEVCAPS_DRAWPRIMITIVES2EX |
                D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_CANBLTSYSTONONLOCAL | D3DDEVCAPS_HWRASTERIZATION |
                D3DDEVCAPS_PUREDEVICE;
    c.PrimitiveMiscCaps = D3DPMISCCAPS_MASKZ | D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW | D3DPMISCCAPS_CULLCCW |
                          D3DPMISCCAPS_COLORWRITEENABLE | D3DPMISCCAPS_BLENDOP | D3DPMISCCAPS_SEPARATEALPHABLEND;
    c.RasterCaps = D3DPRASTERCAPS_DITHER | D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_FOGVERTEX | D3DPRASTERCAPS_FOGTABLE |
                   D3DPRASTERCAPS_MIPMAPLODBIAS | D3DPRASTERCAPS_FOGRANGE | D3DPRASTERCAPS_ANISOTROPY |
                   D3DPRASTERCAPS_ZFOG | D3DPRASTERCAPS_SCISSORTEST | D3DPRASTERCAPS_SLOPESCALEDEPTHBIAS |
                   D3DPRASTERCAPS_DEPTHBIAS;
    c.ZCmpCaps = D3DPCMPCAPS_ALL;
    c.AlphaCmpCaps = D3DPCMPCAPS_ALL;
    // 0x3FFF sets the low fourteen bits, from D3DPBLENDCAPS_ZERO (bit 0) up to
    // D3DPBLENDCAPS_BLENDFACTOR (bit 13), for source and destination alike.
    c.SrcBlendCaps = 0x3FFF;
    c.DestBlendCaps = 0x3FFF;
    c.ShadeCaps = D3DPSHADECAPS_COLORGOURAUDRGB | D3DPSHADECAPS_SPECULARGOURAUDRGB | D3DPSHADECAPS_ALPHAGOURAUDBLEND |
                  D3DPSHADECAPS_FOGGOURAUD;
    // Neither D3DPTEXTURECAPS_POW2 nor its cube and volume variants are set, so the base accepts
    // sizes such as 640x480 without conditions. WithNonPow2 adds the limits.
    c.TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_PROJECTED |
                    D3DPTEXTURECAPS_CUBEMAP | D3DPTEXTURECAPS_VOLUMEMAP | D3DPTEXTURECAPS_MIPMAP |
                    D3DPTEXTURECAPS_MIPVOLUMEMAP | D3DPTEXTURECAPS_MIPCUBEMAP;
    // Anisotropic filtering is offered for minification only; magnification stops at linear.
    const DWORD filters = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MINFANISOTROPIC |
                          D3DPTFILTERCAPS_MIPFPOINT | D3DPTFILTERCAPS_MIPFLINEAR | D3DPTFILTERCAPS_MAGFPOINT |
                          D3DPTFILTERCAPS_MAGFLINEAR;
    c.TextureFilterCaps = c.CubeTextureFilterCaps = c.VolumeTextureFilterCaps = filters;
    c.TextureAddressCaps = c.VolumeTextureAddressCaps =
        D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_MIRROR | D3DPTADDRESSCAPS_CLAMP | D3DPTADDRESSCAPS_BORDER |
        D3DPTADDRESSCAPS_INDEPENDENTUV | D3DPTADDRESSCAPS_MIRRORONCE;
    c.LineCaps = D3DLINECAPS_TEXTURE | D3DLINECAPS_ZTEST | D3DLINECAPS_BLEND | D3DLINECAPS_ALPHACMP | D3DLINECAPS_FOG;
    c.MaxTextureWidth = c.MaxTextureHeight = 4096;
    c.MaxVolumeExtent = 512;
    c.MaxTextureRepeat = 8192;
    c.MaxTextureAspectRatio = 4096;
    c.MaxAnisotropy = 16;
    c.MaxVertexW = 1e10f;
    c.GuardBandLeft = c.GuardBandTop = -32768.0f;
    c.GuardBandRight = c.GuardBandBottom = 32768.0f;
    c.StencilCaps = D3DSTENCILCAPS_KEEP | D3DSTENCILCAPS_ZERO | D3DSTENCILCAPS_REPLACE | D3DSTENCILCAPS_INCRSAT |
                    D3DSTENCILCAPS_DECRSAT | D3DSTENCILCAPS_INVERT | D3DSTENCILCAPS_INCR | D3DSTENCILCAPS_DECR |
                    D3DSTENCILCAPS_TWOSIDED;
    // The low 16 bits of FVFCaps are a count, not flags: 8 texture coordinate sets, matching the 8
    // blend stages below.
    c.FVFCaps = 8 | D3DFVFCAPS_DONOTSTRIPELEMENTS;
    // The cap bit of a texture operation is 1 << (op - 1), so 26 set bits cover D3DTOP_DISABLE (1)
    // through D3DTOP_LERP (26).
    c.TextureOpCaps = (1u << 26) - 1;
    c.MaxTextureBlendStages = 8;
    c.MaxSimultaneousTextures = 8;
    c.VertexProcessingCaps = D3DVTXPCAPS_TEXGEN | D3DVTXPCAPS_MATERIALSOURCE7 | D3DVTXPCAPS_DIRECTIONALLIGHTS |
                             D3DVTXPCAPS_POSITIONALLIGHTS | D3DVTXPCAPS_LOCALVIEWER;
    c.MaxActiveLights = 8;
    c.MaxUserClipPlanes = 6;
    c.MaxVertexBlendMatrices = 4;
    c.MaxPointSize = 64.0f;
    c.MaxPrimitiveCount = 0xFFFFF;
    // A value above 0xFFFF tells callers that 32-bit indices work as well as 16-bit ones.
    c.MaxVertexIndex = 0xFFFFFF;
    c.MaxStreams = 16;
    c.MaxStreamStride = 255;
    c.DevCaps2 = D3DDEVCAPS2_STREAMOFFSET | D3DDEVCAPS2_CAN_STRETCHRECT_FROM_TEXTURES |
                 D3DDEVCAPS2_VERTEXELEMENTSCANSHARESTREAMOFFSET;
    c.NumberOfAdaptersInGroup = 1;
    c.DeclTypes = D3DDTCAPS_UBYTE4 | D3DDTCAPS_UBYTE4N | D3DDTCAPS_SHORT2N | D3DDTCAPS_SHORT4N;
    c.NumSimultaneousRTs = 1;
    c.StretchRectFilterCaps =
        D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR;
    return p;
}

// Switches a whole group of bits and leaves the others alone. With word 5 and bits 6, on gives 7
// and off gives 1; repeating a call changes nothing.
void SetBits(DWORD& word, DWORD bits, bool on) { word = on ? (word | bits) : (word & ~bits); }

}  // namespace

RecordingProfile RecordingProfile::FixedFunction() { return BaseProfile(); }

// The constant count comes from the caller because it varies between devices of this shader level;
// it is stored unchecked.
RecordingProfile RecordingProfile::Shader11(DWORD vertexShaderConstants) {
    RecordingProfile p = BaseProfile();
    p.caps.VertexShaderVersion = D3DVS_VERSION(1, 1);
    p.caps.MaxVertexShaderConst = vertexShaderConstants;
    p.caps.PixelShaderVersion = D3DPS_VERSION(1, 1);
    p.caps.PixelShader1xMaxValue = 8.0f;
    return p;
}

RecordingProfile RecordingProfile::PixelShader20() {
    RecordingProfile p = BaseProfile();
    p.caps.VertexShaderVersion = D3DVS_VERSION(2, 0);
    p.caps.MaxVertexShaderConst = 256;
    p.caps.PixelShaderVersion = D3DPS_VERSION(2, 0);
    p.caps.PixelShader1xMaxValue = 8.0f;
    // Field order is caps, dynamic flow depth, temporaries, static flow depth, and for pixel
    // shaders the instruction slots. So both stages have 12 temporaries and no optional 2.x
    // features, and pixel shaders have 96 slots.
    p.caps.VS20Caps = {0, 0, 12, 1};
    p.caps.PS20Caps = {0, 0, 12, 0, 96};
    return p;
}

// The result refers to this object. When chaining on a factory's temporary, copy the result into a
// profile; a reference to it would dangle after the statement.
RecordingProfile& RecordingProfile::WithTwoSidedStencil(bool on) {
    SetBits(caps.StencilCaps, D3DSTENCILCAPS_TWOSIDED, on);
    return *this;
}

RecordingProfile& RecordingProfile::WithNonPow2(NonPow2Support support) {
    const DWORD all = D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_NONPOW2CONDITIONAL | D3DPTEXTURECAPS_CUBEMAP_POW2 |
                      D3DPTEXTURECAPS_VOLUMEMAP_POW2;
    // Clearing all four bits first lets the last call win. Any value other than Conditional or
    // None then leaves them clear, which means no size limits.
    caps.TextureCaps &= ~all;
    // POW2 together with NONPOW2CONDITIONAL is how Direct3D 9 spells conditional support. Cube and
    // volume maps stay limited to powers of two in this case too.
    if (support == NonPow2Support::Conditional)
        caps.TextureCaps |= D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_NONPOW2CONDITIONAL | D3DPTEXTURECAPS_CUBEMAP_POW2 |
                            D3DPTEXTURECAPS_VOLUMEMAP_POW2;
    if (support == NonPow2Support::None)
        caps.TextureCaps |= D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_CUBEMAP_POW2 | D3DPTEXTURECAPS_VOLUMEMAP_POW2;
    return *this;
}

RecordingProfile& RecordingProfile::WithStretchRectFromTextures(bool on) {
    SetBits(caps.DevCaps2, D3DDEVCAPS2_CAN_STRETCHRECT_FROM_TEXTURES, on);
    return *this;
}

RecordingProfile& RecordingProfile::WithCubeAndVolumeMaps(bool on) {
    // The mipmap bits move with their map types, so a profile without cube and volume maps does
    // not still claim mipmapped ones.
    SetBits(caps.TextureCaps,
            D3DPTEXTURECAPS_CUBEMAP | D3DPTEXTURECAPS_VOLUMEMAP | D3DPTEXTURECAPS_MIPCUBEMAP |
                D3DPTEXTURECAPS_MIPVOLUMEMAP,
            on);
    return *this;
}

RecordingProfile& RecordingProfile::WithHardwareTnL(bool on) {
    // A pure device needs hardware vertex processing, so both bits change together.
    SetBits(caps.DevCaps, D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_PUREDEVICE, on);
    return *this;
}

RecordingProfile& RecordingProfile::WithMaxTextureSize(DWORD width, DWORD height) {
    // Only the 2D limits change: the volume extent stays 512 and the aspect ratio 4096.
    caps.MaxTextureWidth = width;
    caps.MaxTextureHeight = height;
    return *this;
}
