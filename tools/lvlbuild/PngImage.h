// PNG images for the level builder, decoded with libpng: every colour type
// (grey, grey and alpha, RGB, RGBA, palette with or without transparency)
// and bit depth (1 to 16).
//
//   PngImage png;
//   std::string error;
//   if (!PngImage::Read(bytes, png, error)) ...       // "PNG data cut short", ...
//   png.bgra    // 8-bit blue, green, red, alpha per pixel, rows top first
//   png.grey    // 16-bit grey per pixel (0 .. 65535): the luminance, exact for grey images
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class PngImage {
public:
    int width = 0;
    int height = 0;
    int bitDepth = 0;    // as stored (1, 2, 4, 8 or 16)
    int colorType = 0;   // as stored (PNG colour type 0, 2, 3, 4 or 6)
    std::vector<uint8_t> bgra;
    std::vector<uint16_t> grey;

    static constexpr int kMaxSide = 16384;

    // False with `error` for anything but a whole PNG within 16384 x 16384 pixels.
    static bool Read(const std::string& bytes, PngImage& out, std::string& error);
    static bool IsPng(const std::string& bytes) { return bytes.size() >= 8 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0; }
};
