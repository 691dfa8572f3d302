// GL storage of the Direct3D formats the GL device takes.
#include "platform/d3d9/gl/D3D9GlLocal.h"

// A pure lookup with no GL calls: internal picks GL's own storage, while format and type describe
// the Direct3D pixels in memory so that they need no swizzling on the CPU.
GlFormat GlFormatOf(D3DFORMAT format) {
    switch (format) {
    // BGRA with a REV type puts blue in the lowest bits: 0xFF102030 reads as blue 0x30, green
    // 0x20, red 0x10, alpha 0xFF.
    case D3DFMT_A8R8G8B8: return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, false};
    // RGB storage drops the undefined X byte, so alpha samples as one.
    case D3DFMT_X8R8G8B8: return {GL_RGB8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, false};
    // Unreversed 5_6_5 already has red in the top bits, hence RGB rather than BGRA.
    case D3DFMT_R5G6B5: return {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, false};
    case D3DFMT_X1R5G5B5: return {GL_RGB5, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, false};
    case D3DFMT_A1R5G5B5: return {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, false};
    case D3DFMT_A4R4G4B4: return {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, false};
    case D3DFMT_L8: return {GL_LUMINANCE8, GL_LUMINANCE, GL_UNSIGNED_BYTE, false};
    case D3DFMT_A8: return {GL_ALPHA8, GL_ALPHA, GL_UNSIGNED_BYTE, false};
    case D3DFMT_A8L8: return {GL_LUMINANCE8_ALPHA8, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, false};
    // The RGBA variant keeps DXT1's one-bit transparency; compressed uploads take no pixel format
    // or type, so both stay 0.
    case D3DFMT_DXT1: return {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, true};
    // DXT2 differs from DXT3 only in premultiplied colour, not in block layout; likewise DXT4 and
    // DXT5.
    case D3DFMT_DXT2: case D3DFMT_DXT3: return {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, true};
    case D3DFMT_DXT4: case D3DFMT_DXT5: return {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, true};
    case D3DFMT_D24S8: return {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, false};
    case D3DFMT_D16: return {GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, false};
    default: return {};
    }
}
