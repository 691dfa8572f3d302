// PNG images of every colour type and depth read as the pixels written;
// cut or broken files give an error, never pixels.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "support/PngBytes.h"
#include "tools/lvlbuild/PngImage.h"

namespace {

using testsupport::Bytes;
using testsupport::Png;

using Pixel = std::array<int, 4>;   // r, g, b, a

// Each case encodes one row of two pixels, decodes it and compares both pixels, so a mix-up in
// channel order or pixel step shows up in the second pixel too.
TEST(PngImageTest, EveryColourTypeReadsAsWritten) {
    struct Case {
        const char* what;
        std::string png;
        std::vector<Pixel> pixels;     // two pixels of one row
        // Minus 1 marks a colour case, where the grey plane is not compared. Eight-bit grey widens
        // by 257, so 200 becomes 51400 and 255 would reach exactly 65535.
        std::vector<int> grey;         // 16-bit grey of each
    };
    // Packed samples start at the high bit: 0x40 is 01 in its top two bits, so black, then white.
    // Sixteen-bit samples keep their high byte in the 8-bit pixels, as 0x1234 gives 0x12. In the
    // palette case the one alpha byte covers entry 0 only, so entry 1 stays opaque.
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
            // The image stores blue first, so indices 2, 1, 0, 3 put the bytes back into r, g, b,
            // a order.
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
    // The cuts fall inside the 8-byte signature, between width and height in the header, inside
    // the next chunk's type, just before the 12-byte end chunk, and one byte short of the end.
    for (size_t cut : {size_t{7}, size_t{20}, size_t{40}, good.size() - 12, good.size() - 1}) {
        SCOPED_TRACE(cut);
        error.clear();
        EXPECT_FALSE(PngImage::Read(good.substr(0, cut), img, error));
        EXPECT_FALSE(error.empty());
        // The good read above filled this same image, so an empty buffer shows that a failed read
        // also drops old pixels.
        EXPECT_TRUE(img.bgra.empty());
    }
    std::string flipped = good;
    flipped[good.size() - 20] ^= 0x55;   // inside IDAT: the CRC no longer matches
    EXPECT_FALSE(PngImage::Read(flipped, img, error));
    std::string huge = Png(1, 1, 8, 0, {Bytes({0})});
    // Byte 16 follows the signature, chunk length and type. It is the top byte of the big-endian
    // width, so 1 turns into 0x7F000001.
    huge[16] = 0x7F;   // a width far past the limit
    EXPECT_FALSE(PngImage::Read(huge, img, error));
}

}  // namespace
