/*
 * Turns PNG or TGA bytes into pixels and writes them as a texture chunk in one or more pixel
 * formats. The readers and the strip splitter fill images of four bytes a pixel, and report
 * failure by returning false with an error text. Plain and cube textures both end in WriteFaces,
 * which builds each face's mip chain with HalfSize and then has LevelBytes encode each level for
 * each format. No state is kept between calls: images travel only through arguments and results.
 */
#include "tools/lvlbuild/TextureSource.h"

#include <algorithm>
#include <cstring>

#include <squish.h>

#include "base/ChunkWriter.h"
#include "tools/lvlbuild/PngImage.h"

namespace {

constexpr uint32_t kA8R8G8B8 = 21;
constexpr uint32_t kR5G6B5 = 23;
// This format is named by its four-letter tag, the other two by plain numbers. LevelBytes picks
// the encoder by these values, and WriteFaces stores them unchanged in the chunk.
constexpr uint32_t kDxt1 = ChunkTag("DXT1");
// The texture type in a format's flags: plain or cube.
constexpr uint32_t kPlainType = 1;
constexpr uint32_t kCubeType = 2;

// Packs blue, green, red bytes into 5-6-5 bits with red on top; low bits are cut off, not rounded,
// and alpha is dropped. Blue 255, green 128, red 64 give 31, 32 and 8, packed as 0x441F.
uint16_t To565(const uint8_t* p) {
    return static_cast<uint16_t>(((p[2] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[0] >> 3));
}

// The size query and the compression must use the same flags, or the buffer would not match the
// blocks written. Weighting by alpha keeps the colour of transparent pixels from pulling on the
// colours fitted to a block.
constexpr int kSquishFlags = squish::kDxt1 | squish::kColourClusterFit | squish::kWeightColourByAlpha;

// libsquish takes red first while images here hold blue first, so bytes 0 and 2 of each pixel
// change places; without this, red and blue would be swapped in the blocks.
std::vector<uint8_t> Rgba(const uint8_t* bgra, size_t pixels) {
    std::vector<uint8_t> out(pixels * 4);
    for (size_t i = 0; i < pixels; ++i) {
        out[i * 4] = bgra[i * 4 + 2];
        out[i * 4 + 1] = bgra[i * 4 + 1];
        out[i * 4 + 2] = bgra[i * 4];
        out[i * 4 + 3] = bgra[i * 4 + 3];
    }
    return out;
}

std::vector<uint8_t> LevelBytes(uint32_t format, const TextureSource::Image& img) {
    std::vector<uint8_t> out;
    const int w = img.width, h = img.height;
    // The pixels already lie as this format stores them: a little-endian 32-bit value with alpha
    // on top has blue as its first byte.
    if (format == kA8R8G8B8) return img.bgra;
    if (format == kR5G6B5) {
        for (int i = 0; i < w * h; ++i) {
            const uint16_t c = To565(&img.bgra[static_cast<size_t>(i) * 4]);
            // Low byte first, so 0x441F is stored as 1F 44.
            out.push_back(static_cast<uint8_t>(c));
            out.push_back(static_cast<uint8_t>(c >> 8));
        }
        return out;
    }
    // Whatever is not one of the two formats above is encoded as DXT1, so format lists must hold
    // only the three constants of this file.
    return TextureSource::EncodeDxt1(img);
}

}  // namespace

bool TextureSource::ReadTga(const std::string& bytes, Image& out, std::string& error) {
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
    // The header takes 18 bytes, and the fields below are read without further checks. The comma
    // expression sets the error and then yields false.
    if (bytes.size() < 18) return error = "not a TGA file (too short)", false;
    const int idLength = b[0], colorMapType = b[1], imageType = b[2];
    const int width = b[12] | (b[13] << 8), height = b[14] | (b[15] << 8), bits = b[16], descriptor = b[17];
    if (colorMapType != 0 || imageType != 2) return error = "only uncompressed true-colour TGA images are read", false;
    if (bits != 24 && bits != 32) return error = "only 24- and 32-bit TGA images are read", false;
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096) return error = "TGA size out of range", false;
    const size_t bpp = static_cast<size_t>(bits / 8);
    // The pixels follow the header and an optional id text, whose length is in byte 0.
    const size_t start = 18 + static_cast<size_t>(idLength);
    // With both sides at most 4096 and at most 4 bytes a pixel, this product stays at 64 MiB or
    // less. The output is touched only after this last check, so a refused file leaves it as it
    // was.
    if (bytes.size() < start + static_cast<size_t>(width) * height * bpp) return error = "TGA pixels cut short", false;
    out.width = width;
    out.height = height;
    out.bgra.assign(static_cast<size_t>(width) * height * 4, 255);
    const bool topFirst = (descriptor & 0x20) != 0;
    for (int y = 0; y < height; ++y) {
        // Rows are turned top first here: in a bottom-first file of height 4, output row 0 comes
        // from file row 3.
        const int src = topFirst ? y : height - 1 - y;
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = b + start + (static_cast<size_t>(src) * width + x) * bpp;
            uint8_t* q = &out.bgra[(static_cast<size_t>(y) * width + x) * 4];
            q[0] = p[0];
            q[1] = p[1];
            q[2] = p[2];
            // A 24-bit file has no alpha, so its pixels become opaque and HasSoftAlpha is false
            // for them.
            q[3] = bpp == 4 ? p[3] : 255;
        }
    }
    return true;
}

TextureSource::Image TextureSource::HalfSize(const Image& img) {
    Image out;
    out.width = std::max(1, img.width / 2);
    out.height = std::max(1, img.height / 2);
    out.bgra.resize(static_cast<size_t>(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0, n = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        // The clamp matters once a side is 1: the single row or column is then
                        // read twice instead of reading past the edge. A width of 5 gives 2, made
                        // from columns 0 to 3.
                        const int sx = std::min(x * 2 + dx, img.width - 1), sy = std::min(y * 2 + dy, img.height - 1);
                        sum += img.bgra[(static_cast<size_t>(sy) * img.width + sx) * 4 + c];
                        ++n;
                    }
                // Adding half the count rounds to nearest: samples 0, 0, 1, 1 sum to 2, and (2 +
                // 2) / 4 is 1.
                out.bgra[(static_cast<size_t>(y) * out.width + x) * 4 + c] = static_cast<uint8_t>((sum + n / 2) / n);
            }
    return out;
}

void TextureSource::EncodeDxt1Block(const uint8_t* px, uint8_t* out) {
    const std::vector<uint8_t> rgba = Rgba(px, 16);
    squish::Compress(rgba.data(), out, kSquishFlags);
}

std::vector<uint8_t> TextureSource::EncodeDxt1(const Image& img) {
    const std::vector<uint8_t> rgba = Rgba(img.bgra.data(), static_cast<size_t>(img.width) * img.height);
    // DXT1 takes 8 bytes per block of 4 x 4 and partial blocks count as whole ones: 5 x 5 pixels
    // need 4 blocks, 32 bytes, and a 1 x 1 mip level still needs 8.
    std::vector<uint8_t> out(static_cast<size_t>(squish::GetStorageRequirements(img.width, img.height, kSquishFlags)));
    squish::CompressImage(rgba.data(), img.width, img.height, out.data(), kSquishFlags);
    return out;
}

bool TextureSource::ReadImage(const std::string& bytes, Image& out, std::string& error) {
    if (!PngImage::IsPng(bytes)) return ReadTga(bytes, out, error);
    PngImage png;
    if (!PngImage::Read(bytes, png, error)) return false;
    // The same limit as in ReadTga; it also keeps the sides within the 16-bit fields that
    // WriteFaces stores.
    if (png.width > 4096 || png.height > 4096) return error = "texture larger than 4096 x 4096", false;
    out.width = png.width;
    out.height = png.height;
    out.bgra = std::move(png.bgra);
    return true;
}

bool TextureSource::HasSoftAlpha(const Image& image) {
    for (size_t i = 3; i < image.bgra.size(); i += 4)
        if (image.bgra[i] != 0 && image.bgra[i] != 255) return true;
    return false;
}

void TextureSource::Write(ChunkWriter& w, const std::string& name, const Image& image) {
    // DXT1 keeps one bit of alpha and R5G6B5 none: a soft alpha is offered only as A8R8G8B8.
    if (HasSoftAlpha(image)) Write(w, name, image, {kA8R8G8B8}, true);
    else Write(w, name, image, {kDxt1, kA8R8G8B8, kR5G6B5}, true);
}

void TextureSource::Write(ChunkWriter& w, const std::string& name, const Image& image,
                          const std::vector<uint32_t>& formats, bool mips) {
    WriteFaces(w, name, {image}, formats, mips, kPlainType);
}

bool TextureSource::SplitCubeStrip(const Image& strip, std::vector<Image>& faces, std::string& error) {
    const int side = strip.height;
    // The test for a positive side is needed because an empty image would otherwise pass as 0 = 6
    // x 0.
    if (side <= 0 || strip.width != 6 * side)
        return error = "a cube texture is a strip of six square faces side by side (width 6 x height)", false;
    faces.assign(6, Image{});
    for (int f = 0; f < 6; ++f) {
        Image& face = faces[static_cast<size_t>(f)];
        face.width = face.height = side;
        face.bgra.resize(static_cast<size_t>(side) * side * 4);
        for (int y = 0; y < side; ++y)
            std::memcpy(&face.bgra[static_cast<size_t>(y) * side * 4],
                        &strip.bgra[(static_cast<size_t>(y) * strip.width + static_cast<size_t>(f) * side) * 4],
                        static_cast<size_t>(side) * 4);
    }
    return true;
}

void TextureSource::WriteCube(ChunkWriter& w, const std::string& name, const std::vector<Image>& faces) {
    WriteFaces(w, name, faces, {kA8R8G8B8}, true, kCubeType);
}

// The list must not be empty, and its faces must share one size: the format header takes width,
// height and level count from the first face alone. SplitCubeStrip yields faces that meet this.
void TextureSource::WriteFaces(ChunkWriter& w, const std::string& name, const std::vector<Image>& faces,
                               const std::vector<uint32_t>& formats, bool mips, uint32_t type) {
    std::vector<std::vector<Image>> chains;
    for (const Image& face : faces) {
        // Level 0 is the face itself. Halving goes on until both sides are 1, so 8 x 2 is followed
        // by 4 x 1, 2 x 1 and 1 x 1; without mips the chain is this one level.
        std::vector<Image> levels{face};
        while (mips && (levels.back().width > 1 || levels.back().height > 1)) levels.push_back(HalfSize(levels.back()));
        chains.push_back(std::move(levels));
    }
    const Image& first = faces.front();
    const size_t levelCount = chains.front().size();
    w.Begin("tex_");
    w.StringChunk("NAME", name.c_str());
    w.Begin("INFO").U32(static_cast<uint32_t>(formats.size()));
    for (uint32_t f : formats) w.U32(f);
    w.End();
    // The chains are built once and encoded anew for each format, in the order of the list above.
    for (uint32_t f : formats) {
        w.Begin("FMT_");
        w.Begin("INFO").U32(f).U16(static_cast<uint16_t>(first.width)).U16(static_cast<uint16_t>(first.height));
        w.U16(1).U16(static_cast<uint16_t>(levelCount)).U32(type);
        w.End();
        for (const std::vector<Image>& levels : chains) {
            w.Begin("FACE");
            for (size_t i = 0; i < levels.size(); ++i) {
                const std::vector<uint8_t> body = LevelBytes(f, levels[i]);
                w.Begin("LVL_");
                // The byte count comes from the encoded body, so the level must be encoded before
                // its header is written.
                w.Begin("INFO").U32(static_cast<uint32_t>(i)).U32(static_cast<uint32_t>(body.size()));
                w.End();
                w.Chunk("BODY", body.data(), body.size());
                w.End();
            }
            w.End();
        }
        w.End();
    }
    w.End();
}
