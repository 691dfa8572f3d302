// PNG files of any colour type and depth as bytes, for tests of PNG readers:
// rows packed as the type and depth say, each given filter 0, deflated by zlib.
//
//   std::string grey16 = testsupport::Png(2, 1, 16, 0, {testsupport::Bytes({0x12, 0x34, 0xFF, 0xFF})});
//   std::string palette = testsupport::Png(2, 1, 8, 3, {Bytes({1, 0})}, Bytes({9, 8, 7, 50, 60, 70}), Bytes({0}));
#pragma once

#include <zlib.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace testsupport {

inline void PutBe32(std::string& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out += static_cast<char>((v >> s) & 0xFF);
}

inline void PngChunk(std::string& out, const char* type, const std::string& data) {
    PutBe32(out, static_cast<uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    PutBe32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// A PNG of `rows` (already packed per the colour type and depth, filter byte 0 added here).
inline std::string Png(int w, int h, int depth, int colorType, const std::vector<std::string>& rows,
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
    PngChunk(out, "IHDR", ihdr);
    if (!palette.empty()) PngChunk(out, "PLTE", palette);
    if (!trns.empty()) PngChunk(out, "tRNS", trns);
    PngChunk(out, "IDAT", packed);
    PngChunk(out, "IEND", "");
    return out;
}

inline std::string Bytes(std::initializer_list<int> v) {
    std::string s;
    for (int b : v) s += static_cast<char>(b);
    return s;
}

}  // namespace testsupport
