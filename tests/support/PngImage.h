// 8-bit RGBA PNG files for golden images: written unfiltered, read back only
// in the form written here (or any PNG of that form).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// Pixels are 0xAARRGGBB words, rows top first.
bool WritePng(const std::string& path, uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels);
bool ReadPng(const std::string& path, uint32_t* width, uint32_t* height, std::vector<uint32_t>* pixels);

}  // namespace testsupport
