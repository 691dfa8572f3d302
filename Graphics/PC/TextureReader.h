// The "tex_" reader: one texture of a level file, in the one format of its
// candidates that suits the hardware and the texture-format setting, with
// top mip levels dropped by the texture-detail setting, and skipped when it
// is localised for another language.
//
//   RedTexture* t = LoadTextureChunk(chunk);   // null: another language, or nothing read
//
// A name already in the table keeps its record: the record takes the new
// contents, so holders of the record never dangle. A bad NAME, size, level,
// FACE or BODY is named in the log and skipped; the rest of the level loads.
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3D9.h"

class FileChunk;
struct RedTexture;

RedTexture* LoadTextureChunk(FileChunk& chunk);

// Bytes per pixel used for sizes and rows (0 for DXT1-5 and unlisted formats).
uint32_t TextureBytesPerPixel(D3DFORMAT format);
// The candidate the loader takes, 0 when none qualifies.
D3DFORMAT ChooseTextureFormat(const D3DFORMAT* candidates, uint32_t count);
// Top levels dropped for a texture of this size, format, mip count and size bias.
uint32_t DroppedTextureLevels(uint32_t width, uint32_t height, uint32_t depth, D3DFORMAT format, uint32_t levels,
                              uint32_t sizeBias, uint32_t textureDetail);
