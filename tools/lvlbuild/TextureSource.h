// Texture sources of the level builder: a TGA image (uncompressed, 24 or
// 32 bits, either row order) written as one "tex_" chunk that offers DXT1,
// A8R8G8B8 and R5G6B5, each with the full mip chain (box-filtered).
//
//   texture "textures/mousecursor.tga" "mousecursor"     // in a .lvl.txt description
//
// DXT1 blocks take the two extreme colours of their pixels (by luminance);
// a block with a pixel of alpha below 128 uses the three-colour mode with
// transparent black.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ChunkWriter;

class TextureSource {
public:
    // Pixels as bytes blue, green, red, alpha; rows top first.
    struct Image {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> bgra;
    };

    static bool ReadTga(const std::string& bytes, Image& out, std::string& error);
    // The next mip level (each side halved, at least 1).
    static Image HalfSize(const Image& image);
    // One 4 x 4 block (16 pixels, BGRA) as 8 bytes of DXT1.
    static void EncodeDxt1Block(const uint8_t* bgra16, uint8_t* out8);

    static void Write(ChunkWriter& writer, const std::string& name, const Image& image);
    // Only the given formats (D3DFORMAT numbers or "DXT1"), with or without the mip chain.
    static void Write(ChunkWriter& writer, const std::string& name, const Image& image,
                      const std::vector<uint32_t>& formats, bool mips);
};
