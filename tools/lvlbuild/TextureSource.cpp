#include "tools/lvlbuild/TextureSource.h"

#include <algorithm>
#include <cstring>

#include "base/ChunkWriter.h"

namespace {

constexpr uint32_t kA8R8G8B8 = 21;
constexpr uint32_t kR5G6B5 = 23;
constexpr uint32_t kDxt1 = ChunkTag("DXT1");

uint16_t To565(const uint8_t* p) {
    return static_cast<uint16_t>(((p[2] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[0] >> 3));
}

void From565(uint16_t c, int* rgb) {
    rgb[0] = ((c >> 11) & 31) * 255 / 31;
    rgb[1] = ((c >> 5) & 63) * 255 / 63;
    rgb[2] = (c & 31) * 255 / 31;
}

int Luma(const uint8_t* p) { return p[2] * 3 + p[1] * 6 + p[0]; }

std::vector<uint8_t> LevelBytes(uint32_t format, const TextureSource::Image& img) {
    std::vector<uint8_t> out;
    const int w = img.width, h = img.height;
    if (format == kA8R8G8B8) return img.bgra;
    if (format == kR5G6B5) {
        for (int i = 0; i < w * h; ++i) {
            const uint16_t c = To565(&img.bgra[static_cast<size_t>(i) * 4]);
            out.push_back(static_cast<uint8_t>(c));
            out.push_back(static_cast<uint8_t>(c >> 8));
        }
        return out;
    }
    // DXT1: 4 x 4 blocks, edge pixels repeated into partial blocks.
    for (int by = 0; by < (h + 3) / 4; ++by)
        for (int bx = 0; bx < (w + 3) / 4; ++bx) {
            uint8_t block[64];
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x) {
                    const int sx = std::min(bx * 4 + x, w - 1), sy = std::min(by * 4 + y, h - 1);
                    std::memcpy(&block[(y * 4 + x) * 4], &img.bgra[(static_cast<size_t>(sy) * w + sx) * 4], 4);
                }
            uint8_t encoded[8];
            TextureSource::EncodeDxt1Block(block, encoded);
            out.insert(out.end(), encoded, encoded + 8);
        }
    return out;
}

}  // namespace

bool TextureSource::ReadTga(const std::string& bytes, Image& out, std::string& error) {
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
    if (bytes.size() < 18) return error = "not a TGA file (too short)", false;
    const int idLength = b[0], colorMapType = b[1], imageType = b[2];
    const int width = b[12] | (b[13] << 8), height = b[14] | (b[15] << 8), bits = b[16], descriptor = b[17];
    if (colorMapType != 0 || imageType != 2) return error = "only uncompressed true-colour TGA images are read", false;
    if (bits != 24 && bits != 32) return error = "only 24- and 32-bit TGA images are read", false;
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096) return error = "TGA size out of range", false;
    const size_t bpp = static_cast<size_t>(bits / 8);
    const size_t start = 18 + static_cast<size_t>(idLength);
    if (bytes.size() < start + static_cast<size_t>(width) * height * bpp) return error = "TGA pixels cut short", false;
    out.width = width;
    out.height = height;
    out.bgra.assign(static_cast<size_t>(width) * height * 4, 255);
    const bool topFirst = (descriptor & 0x20) != 0;
    for (int y = 0; y < height; ++y) {
        const int src = topFirst ? y : height - 1 - y;
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = b + start + (static_cast<size_t>(src) * width + x) * bpp;
            uint8_t* q = &out.bgra[(static_cast<size_t>(y) * width + x) * 4];
            q[0] = p[0];
            q[1] = p[1];
            q[2] = p[2];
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
                        const int sx = std::min(x * 2 + dx, img.width - 1), sy = std::min(y * 2 + dy, img.height - 1);
                        sum += img.bgra[(static_cast<size_t>(sy) * img.width + sx) * 4 + c];
                        ++n;
                    }
                out.bgra[(static_cast<size_t>(y) * out.width + x) * 4 + c] = static_cast<uint8_t>((sum + n / 2) / n);
            }
    return out;
}

void TextureSource::EncodeDxt1Block(const uint8_t* px, uint8_t* out) {
    bool transparent = false;
    int lo = -1, hi = -1;
    for (int i = 0; i < 16; ++i) {
        const uint8_t* p = px + i * 4;
        if (p[3] < 128) {
            transparent = true;
            continue;
        }
        if (lo < 0 || Luma(p) < Luma(px + lo * 4)) lo = i;
        if (hi < 0 || Luma(p) > Luma(px + hi * 4)) hi = i;
    }
    uint16_t c0 = lo < 0 ? 0 : To565(px + hi * 4), c1 = lo < 0 ? 0 : To565(px + lo * 4);
    // Four-colour mode needs c0 > c1, three-colour (with transparency) c0 <= c1.
    if (transparent ? c0 > c1 : c0 < c1) std::swap(c0, c1);
    if (!transparent && c0 == c1) {
        if (c1 > 0) --c1;
        else ++c0;
    }
    int palette[4][3];
    From565(c0, palette[0]);
    From565(c1, palette[1]);
    for (int k = 0; k < 3; ++k) {
        if (transparent) {
            palette[2][k] = (palette[0][k] + palette[1][k]) / 2;
            palette[3][k] = 0;
        } else {
            palette[2][k] = (2 * palette[0][k] + palette[1][k]) / 3;
            palette[3][k] = (palette[0][k] + 2 * palette[1][k]) / 3;
        }
    }
    uint32_t indices = 0;
    for (int i = 0; i < 16; ++i) {
        const uint8_t* p = px + i * 4;
        uint32_t best = 0;
        if (transparent && p[3] < 128) {
            best = 3;
        } else {
            int bestDistance = INT32_MAX;
            for (uint32_t e = 0; e < (transparent ? 3u : 4u); ++e) {
                const int dr = p[2] - palette[e][0], dg = p[1] - palette[e][1], db = p[0] - palette[e][2];
                const int d = dr * dr + dg * dg + db * db;
                if (d < bestDistance) {
                    bestDistance = d;
                    best = e;
                }
            }
        }
        indices |= best << (2 * i);
    }
    out[0] = static_cast<uint8_t>(c0);
    out[1] = static_cast<uint8_t>(c0 >> 8);
    out[2] = static_cast<uint8_t>(c1);
    out[3] = static_cast<uint8_t>(c1 >> 8);
    for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<uint8_t>(indices >> (8 * i));
}

void TextureSource::Write(ChunkWriter& w, const std::string& name, const Image& image) {
    Write(w, name, image, {kDxt1, kA8R8G8B8, kR5G6B5}, true);
}

void TextureSource::Write(ChunkWriter& w, const std::string& name, const Image& image,
                          const std::vector<uint32_t>& formats, bool mips) {
    std::vector<Image> levels{image};
    while (mips && (levels.back().width > 1 || levels.back().height > 1)) levels.push_back(HalfSize(levels.back()));
    w.Begin("tex_");
    w.StringChunk("NAME", name.c_str());
    w.Begin("INFO").U32(static_cast<uint32_t>(formats.size()));
    for (uint32_t f : formats) w.U32(f);
    w.End();
    for (uint32_t f : formats) {
        w.Begin("FMT_");
        w.Begin("INFO").U32(f).U16(static_cast<uint16_t>(image.width)).U16(static_cast<uint16_t>(image.height));
        w.U16(1).U16(static_cast<uint16_t>(levels.size())).U32(1);
        w.End();
        w.Begin("FACE");
        for (size_t i = 0; i < levels.size(); ++i) {
            const std::vector<uint8_t> body = LevelBytes(f, levels[i]);
            w.Begin("LVL_");
            w.Begin("INFO").U32(static_cast<uint32_t>(i)).U32(static_cast<uint32_t>(body.size()));
            w.End();
            w.Chunk("BODY", body.data(), body.size());
            w.End();
        }
        w.End();
        w.End();
    }
    w.End();
}
