// Texture sources of the level builder: a PNG image (any colour type and
// depth) or a TGA image (uncompressed, 24 or 32 bits, either row order)
// written as one "tex_" chunk that offers DXT1, A8R8G8B8 and R5G6B5, each
// with the full mip chain (box-filtered); an image with an alpha between 0
// and 255 (a soft edge, a translucent surface) offers A8R8G8B8 alone.
//
//   texture "textures/mousecursor.tga" "mousecursor"     // in a .lvl.txt description
//   texture "textures/tst_grass.png"                     // named after the file: "tst_grass"
//
// DXT1 blocks come from libsquish's cluster fit; a block with a pixel of
// alpha below 128 uses the three-colour mode with transparent black.
//
// A cube texture is an image of six square faces side by side, in the order
// +x, -x, +y, -y, +z, -z, written as A8R8G8B8 with each face's mip chain:
//
//   cubetexture "textures/cube_normalizationmap.png"          // 192 x 32: faces of 32 x 32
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
    // A PNG or TGA file, told apart by the PNG signature.
    static bool ReadImage(const std::string& bytes, Image& out, std::string& error);
    // The next mip level (each side halved, at least 1).
    static Image HalfSize(const Image& image);
    // One 4 x 4 block (16 pixels, BGRA) as 8 bytes of DXT1.
    static void EncodeDxt1Block(const uint8_t* bgra16, uint8_t* out8);
    // A whole image as DXT1 blocks (rows of blocks top first; edge blocks padded).
    static std::vector<uint8_t> EncodeDxt1(const Image& image);

    // Whether any pixel's alpha lies strictly between 0 and 255.
    static bool HasSoftAlpha(const Image& image);
    static void Write(ChunkWriter& writer, const std::string& name, const Image& image);
    // Only the given formats (D3DFORMAT numbers or "DXT1"), with or without the mip chain.
    static void Write(ChunkWriter& writer, const std::string& name, const Image& image,
                      const std::vector<uint32_t>& formats, bool mips);
    // The six faces of a strip (width 6 x height); false with the error otherwise.
    static bool SplitCubeStrip(const Image& strip, std::vector<Image>& faces, std::string& error);
    static void WriteCube(ChunkWriter& writer, const std::string& name, const std::vector<Image>& faces);

private:
    // One "tex_" of the faces (1 plain, 6 cube) in each format; type 1 plain, 2 cube.
    static void WriteFaces(ChunkWriter& writer, const std::string& name, const std::vector<Image>& faces,
                           const std::vector<uint32_t>& formats, bool mips, uint32_t type);
};
