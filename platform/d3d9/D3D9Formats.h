// Storage geometry of Direct3D 9 formats: bytes per pixel (or per 4 x 4 block
// for DXT1-5), row pitch and row count of a level, mip chain lengths.
//
//   uint32_t pitch = D3DFormatPitch(D3DFMT_DXT1, 64);    // 16 blocks * 8 bytes
//   uint32_t rows = D3DFormatRows(D3DFMT_DXT1, 64);      // 16 block rows
//   uint32_t w1 = D3DLevelExtent(64, 1);                  // 32
#pragma once

#include "platform/d3d9/D3D9Types.h"

#include <cstdint>

bool D3DFormatIsCompressed(D3DFORMAT format);   // DXT1 to DXT5
bool D3DFormatIsDepth(D3DFORMAT format);
// Bytes per pixel, per 4 x 4 block for compressed formats; 0 for formats
// that have no storage of their own.
uint32_t D3DFormatUnitBytes(D3DFORMAT format);
// Bytes of one row (one block row for compressed formats) of a level this wide.
uint32_t D3DFormatPitch(D3DFORMAT format, uint32_t width);
// Rows (block rows for compressed formats) of a level this high.
uint32_t D3DFormatRows(D3DFORMAT format, uint32_t height);
// max(1, size >> level).
uint32_t D3DLevelExtent(uint32_t size, uint32_t level);
// Levels of a full chain down to 1 x 1 x 1.
uint32_t D3DFullMipCount(uint32_t width, uint32_t height, uint32_t depth = 1);
// Vertices (or indices) that this many primitives of the type take; 0 for
// an unknown type.
uint32_t D3DPrimitiveVertexCount(D3DPRIMITIVETYPE type, uint32_t primitives);
