// Pixel counts of what the sample missions show in a window's screenshot (raw
// RGB rows, top first): the loading screen's dusk sky and the mission end's
// banner letters in either tint.
//   if (LoadSkyPixels(rgb, w, h) > w * h / 20) ...   // the loading screen is up
//   if (EndBannerPixels(rgb, w, h) > 600) ...        // "VICTORY" or "DEFEAT" in the middle
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

// Pixels of the loading screen's dark blue sky (24, 40, 110 at the top) in the top fifth of the view.
inline int LoadSkyPixels(const std::vector<uint8_t>& rgb, int width, int height) {
    int n = 0;
    for (int y = 0; y < height / 5; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
            if (p[0] < 70 && p[1] < 80 && p[2] > 80 && p[2] > p[0] + 40) ++n;
        }
    return n;
}

// Pixels of the banner's letters (white times the victory or the defeat tint) in the 256 x 64 box at the centre.
inline int EndBannerPixels(const std::vector<uint8_t>& rgb, int width, int height) {
    auto near = [](const uint8_t* p, int r, int g, int b) {
        return std::abs(p[0] - r) < 40 && std::abs(p[1] - g) < 40 && std::abs(p[2] - b) < 40;
    };
    int n = 0;
    for (int y = height / 2 - 32; y < height / 2 + 32; ++y)
        for (int x = width / 2 - 128; x < width / 2 + 128; ++x) {
            if (x < 0 || y < 0 || x >= width || y >= height) continue;
            const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
            if (near(p, 0x01, 0x56, 0xD5) || near(p, 0xC0, 0x40, 0x40)) ++n;
        }
    return n;
}
