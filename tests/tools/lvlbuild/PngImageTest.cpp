// PNG images of every colour type and depth read as the pixels written;
// cut or broken files give an error, never pixels.
#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/lvlbuild/PngImage.h"

namespace {

void PutBe32(std::string& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out += static_cast<char>((v >> s) & 0xFF);
}

void Chunk(std::string& out, const char* type, const std::string& data) {
    PutBe32(out, static_cast<uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    PutBe32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// A PNG of `rows` (already packed per the colour type and depth, filter byte 0 added here).
std::string Png(int w, int h, int depth, int colorType, const std::vector<std::string>& rows,
                const std::string& palette = "", const std::string& trns = "") {
    std::string raw;
    for (const std::string& r : rows) raw += '\0' + r;
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()));
    packed.resize(size);
    std::string ihdr;
    PutBe32(ihdr, static_cast<uint32_t>(w));
    PutBe32(ihdr, static_cast<uint32_t>(h));
    ihdr += static_cast<char>(depth);
    ihdr += static_cast<char>(colorType);
    ihdr += std::string(3, '\0');
    std::string out("\x89PNG\r\n\x1a\n", 8);
    Chunk(out, "IHDR", ihdr);
    if (!palette.empty()) Chunk(out, "PLTE", palette);
    if (!trns.empty()) Chunk(out, "tRNS", trns);
    Chunk(out, "IDAT", packed);
    Chunk(out, "IEND", "");
    return out;
}

std::string Bytes(std::initializer_list<int> v) {
    std::string s;
    for (int b : v) s += static_cast<char>(b);
    return s;
}

using Pixel = std::array<int, 4>;   // r, g, b, a

TEST(PngImageTest, EveryColourTypeReadsAsWritten) {
    struct Case {
        const char* what;
        std::string png;
        std::vector<Pixel> pixels;     // two pixels of one row
        std::vector<int> grey;         // 16-bit grey of each
    };
    const std::vector<Case> cases = {
        {"grey 8", Png(2, 1, 8, 0, {Bytes({0, 200})}), {{0, 0, 0, 255}, {200, 200, 200, 255}}, {0, 200 * 257}},
        {"grey 16", Png(2, 1, 16, 0, {Bytes({0x12, 0x34, 0xFF, 0xFF})}), {{0x12, 0x12, 0x12, 255}, {255, 255, 255, 255}}, {0x1234, 65535}},
        {"grey 1", Png(2, 1, 1, 0, {Bytes({0x40})}), {{0, 0, 0, 255}, {255, 255, 255, 255}}, {0, 65535}},
        {"grey and alpha", Png(2, 1, 8, 4, {Bytes({10, 20, 30, 40})}), {{10, 10, 10, 20}, {30, 30, 30, 40}}, {10 * 257, 30 * 257}},
        {"RGB", Png(2, 1, 8, 2, {Bytes({255, 0, 0, 0, 128, 64})}), {{255, 0, 0, 255}, {0, 128, 64, 255}}, {-1, -1}},
        {"RGBA", Png(2, 1, 8, 6, {Bytes({1, 2, 3, 4, 5, 6, 7, 8})}), {{1, 2, 3, 4}, {5, 6, 7, 8}}, {-1, -1}},
        {"RGB 16", Png(2, 1, 16, 2, {Bytes({0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0x80, 0x80, 0xFF, 0xFF})}), {{255, 0, 0, 255}, {0, 128, 255, 255}}, {-1, -1}},
        {"palette with transparency", Png(2, 1, 8, 3, {Bytes({1, 0})}, Bytes({9, 8, 7, 50, 60, 70}), Bytes({0})),
         {{50, 60, 70, 255}, {9, 8, 7, 0}}, {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PngImage img;
        std::string error;
        ASSERT_TRUE(PngImage::Read(c.png, img, error)) << error;
        ASSERT_EQ(img.width, 2);
        ASSERT_EQ(img.height, 1);
        for (size_t i = 0; i < 2; ++i) {
            const Pixel got{img.bgra[i * 4 + 2], img.bgra[i * 4 + 1], img.bgra[i * 4], img.bgra[i * 4 + 3]};
            EXPECT_EQ(got, c.pixels[i]) << "pixel " << i;
            if (c.grey[i] >= 0) {
                EXPECT_EQ(img.grey[i], c.grey[i]) << "pixel " << i;
            }
        }
    }
}

TEST(PngImageTest, CutOrBrokenFilesAreRefused) {
    const std::string good = Png(4, 4, 16, 0, std::vector<std::string>(4, std::string(8, '\x33')));
    PngImage img;
    std::string error;
    ASSERT_TRUE(PngImage::Read(good, img, error)) << error;
    for (size_t cut : {size_t{7}, size_t{20}, size_t{40}, good.size() - 12, good.size() - 1}) {
        SCOPED_TRACE(cut);
        error.clear();
        EXPECT_FALSE(PngImage::Read(good.substr(0, cut), img, error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(img.bgra.empty());
    }
    std::string flipped = good;
    flipped[good.size() - 20] ^= 0x55;   // inside IDAT: the CRC no longer matches
    EXPECT_FALSE(PngImage::Read(flipped, img, error));
    std::string huge = Png(1, 1, 8, 0, {Bytes({0})});
    huge[16] = 0x7F;   // a width far past the limit
    EXPECT_FALSE(PngImage::Read(huge, img, error));
}

}  // namespace
