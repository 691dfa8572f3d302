/*
 * Computes how much memory Direct3D 9 images take and how many vertices a draw reads. Pitch and
 * row count both work in storage units, a pixel for plain formats and a 4 x 4 block for DXT, so
 * pitch times rows is the size of one level. For a mip level, the extent is worked out first and
 * then passed to both. All functions are pure and keep no state.
 */
#include "platform/d3d9/D3D9Formats.h"

#include <algorithm>

bool D3DFormatIsCompressed(D3DFORMAT format) {
    return format == D3DFMT_DXT1 || format == D3DFMT_DXT2 || format == D3DFMT_DXT3 || format == D3DFMT_DXT4 ||
           format == D3DFMT_DXT5;
}

bool D3DFormatIsDepth(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_D16_LOCKABLE: case D3DFMT_D32: case D3DFMT_D15S1: case D3DFMT_D24S8: case D3DFMT_D24X8:
    case D3DFMT_D24X4S4: case D3DFMT_D16: case D3DFMT_D32F_LOCKABLE: case D3DFMT_D24FS8:
        return true;
    default:
        return false;
    }
}

uint32_t D3DFormatUnitBytes(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_R3G3B2: case D3DFMT_A8: case D3DFMT_P8: case D3DFMT_L8: case D3DFMT_A4L4:
        return 1;
    case D3DFMT_R5G6B5: case D3DFMT_X1R5G5B5: case D3DFMT_A1R5G5B5: case D3DFMT_A4R4G4B4: case D3DFMT_A8R3G3B2:
    case D3DFMT_X4R4G4B4: case D3DFMT_A8P8: case D3DFMT_A8L8: case D3DFMT_V8U8: case D3DFMT_L6V5U5:
    case D3DFMT_D16_LOCKABLE: case D3DFMT_D15S1: case D3DFMT_D16: case D3DFMT_L16: case D3DFMT_R16F:
    case D3DFMT_CxV8U8: case D3DFMT_UYVY: case D3DFMT_YUY2: case D3DFMT_INDEX16:
        return 2;
    case D3DFMT_R8G8B8:
        return 3;
    case D3DFMT_A8R8G8B8: case D3DFMT_X8R8G8B8: case D3DFMT_A2B10G10R10: case D3DFMT_A8B8G8R8:
    case D3DFMT_X8B8G8R8: case D3DFMT_G16R16: case D3DFMT_A2R10G10B10: case D3DFMT_X8L8V8U8:
    case D3DFMT_Q8W8V8U8: case D3DFMT_V16U16: case D3DFMT_A2W10V10U10: case D3DFMT_D32: case D3DFMT_D24S8:
    case D3DFMT_D24X8: case D3DFMT_D24X4S4: case D3DFMT_D32F_LOCKABLE: case D3DFMT_D24FS8: case D3DFMT_G16R16F:
    case D3DFMT_R32F: case D3DFMT_INDEX32:
        return 4;
    case D3DFMT_A16B16G16R16: case D3DFMT_Q16W16V16U16: case D3DFMT_A16B16G16R16F: case D3DFMT_G32R32F:
        return 8;
    case D3DFMT_A32B32G32R32F:
        return 16;
    // Units are 4 x 4 blocks here: 8 bytes for 16 pixels is half a byte per pixel, and the 16
    // bytes below are one byte per pixel.
    case D3DFMT_DXT1:
        return 8;
    case D3DFMT_DXT2: case D3DFMT_DXT3: case D3DFMT_DXT4: case D3DFMT_DXT5:
        return 16;
    default:
        return 0;
    }
}

uint32_t D3DFormatPitch(D3DFORMAT format, uint32_t width) {
    // Rounds up to whole blocks, so a width of 5 takes 2. The sum is done in 64 bits because width
    // + 3 could wrap in 32.
    const uint64_t units = D3DFormatIsCompressed(format) ? (uint64_t{width} + 3) / 4 : width;
    const uint64_t pitch = units * D3DFormatUnitBytes(format);
    // Zero stands for a pitch that does not fit 32 bits, as well as for a format without storage
    // or a zero width.
    return pitch > 0xFFFFFFFFu ? 0 : static_cast<uint32_t>(pitch);
}

uint32_t D3DFormatRows(D3DFORMAT format, uint32_t height) {
    return D3DFormatIsCompressed(format) ? (height + 3) / 4 : height;
}

uint32_t D3DLevelExtent(uint32_t size, uint32_t level) {
    // Shifting a 32-bit value by 32 or more is undefined in C++, so such levels are answered
    // before the shift.
    if (level >= 32) return 1;
    return std::max<uint32_t>(1, size >> level);
}

uint32_t D3DFullMipCount(uint32_t width, uint32_t height, uint32_t depth) {
    // The 1u makes even all-zero sizes count as one level.
    uint32_t largest = std::max({width, height, depth, 1u});
    uint32_t levels = 1;
    // The largest side decides: 640 x 480 halves 640 nine times to reach 1, which gives 10 levels.
    while (largest > 1) {
        largest >>= 1;
        ++levels;
    }
    return levels;
}

uint32_t D3DPrimitiveVertexCount(D3DPRIMITIVETYPE type, uint32_t primitives) {
    switch (type) {
    case D3DPT_POINTLIST: return primitives;
    case D3DPT_LINELIST: return primitives * 2;
    case D3DPT_LINESTRIP: return primitives + 1;
    case D3DPT_TRIANGLELIST: return primitives * 3;
    case D3DPT_TRIANGLESTRIP: case D3DPT_TRIANGLEFAN: return primitives + 2;
    default: return 0;
    }
}
