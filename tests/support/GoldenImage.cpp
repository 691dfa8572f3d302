// Golden-image comparison over the PNG reader and writer.
#include "support/GoldenImage.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "support/PngImage.h"

namespace testsupport {

// Compares each of the four bytes separately, alpha included, with an inclusive limit: at
// tolerance 2, 0x10 matches 0x12 but not 0x13.
bool NearColour(uint32_t a, uint32_t b, int tolerance) {
    for (int s = 0; s < 32; s += 8) {
        const int d = int((a >> s) & 0xFF) - int((b >> s) & 0xFF);
        if (d > tolerance || d < -tolerance) return false;
    }
    return true;
}

std::string HexColour(uint32_t c) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", c);
    return text;
}

std::string CompareGolden(const std::string& path, uint32_t width, uint32_t height,
                          const std::vector<uint32_t>& pixels, int tolerance, double offShare) {
    // The variable's mere presence counts, even set to "0": the golden is then rewritten and
    // nothing is compared.
    if (std::getenv("SK_UPDATE_GOLDENS") != nullptr) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        return WritePng(path, width, height, pixels) ? "" : "cannot write " + path;
    }
    uint32_t w = 0, h = 0;
    std::vector<uint32_t> golden;
    if (!ReadPng(path, &w, &h, &golden)) return "cannot read " + path;
    // The loop below indexes golden by the positions of pixels, so unequal lengths must return
    // here.
    if (w != width || h != height || golden.size() != pixels.size()) return path + ": another size";
    size_t off = 0;
    for (size_t i = 0; i < pixels.size(); ++i) off += NearColour(pixels[i], golden[i], tolerance) ? 0 : 1;
    // Exactly the allowed share still passes: with 16384 pixels and offShare 0.001 the limit is
    // 16.384, so 16 pass and 17 fail.
    if (double(off) > double(pixels.size()) * offShare)
        return path + ": " + std::to_string(off) + " pixels differ from the golden image";
    return "";
}

}  // namespace testsupport
