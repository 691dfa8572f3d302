// Golden-image comparison for the GL tests: an image against the PNG at a
// path (written instead when SK_UPDATE_GOLDENS is set), channels within a
// tolerance, a small share of pixels (primitive edges) allowed off.
//
//   EXPECT_EQ(testsupport::CompareGolden(path, 128, 128, pixels), "");
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// Whether two 0xAARRGGBB words are within the tolerance in every channel.
bool NearColour(uint32_t a, uint32_t b, int tolerance = 2);
// The word as eight hexadecimal digits, for failure messages.
std::string HexColour(uint32_t c);
// Empty when the image matches (or was written); else what differs.
std::string CompareGolden(const std::string& path, uint32_t width, uint32_t height,
                          const std::vector<uint32_t>& pixels, int tolerance = 2, double offShare = 0.005);

}  // namespace testsupport
