// Minimal PNG writer and reader (RGBA 8-bit, filter 0) over zlib.
#include "support/PngImage.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace testsupport {

namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    // Most significant byte first, as PNG stores its integers: 13 goes out as 0, 0, 0, 13.
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}

uint32_t Get32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    Put32(out, uint32_t(data.size()));
    // Taken after the length is written, because the CRC covers the type and data but not the
    // length.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Put32(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

}  // namespace

bool WritePng(const std::string& path, uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels) {
    // The product is widened to size_t so it cannot wrap in 32 bits; a mismatch returns before the
    // file is opened.
    if (pixels.size() != size_t(width) * height) return false;
    std::vector<uint8_t> raw;
    raw.reserve(size_t(height) * (width * 4 + 1));
    for (uint32_t y = 0; y < height; ++y) {
        raw.push_back(0);
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t p = pixels[size_t(y) * width + x];
            // Alpha moves from the top of the word to the end of the pixel: 0x80112233 is stored
            // as 11 22 33 80.
            raw.push_back(uint8_t(p >> 16));
            raw.push_back(uint8_t(p >> 8));
            raw.push_back(uint8_t(p));
            raw.push_back(uint8_t(p >> 24));
        }
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 9) != Z_OK) return false;
    // compressBound gave a worst-case size; compress2 has set packedSize to the bytes really used.
    packed.resize(packedSize);
    std::vector<uint8_t> out(kSignature, kSignature + 8);
    std::vector<uint8_t> header;
    Put32(header, width);
    Put32(header, height);
    // Bit depth 8, colour type 6 (RGBA), then compression, filter method and interlace, all 0.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    Chunk(out, "IHDR", header);
    Chunk(out, "IDAT", packed);
    Chunk(out, "IEND", {});
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    return bool(file);
}

bool ReadPng(const std::string& path, uint32_t* width, uint32_t* height, std::vector<uint32_t>* pixels) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> in((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A file that cannot be opened reads as empty and is turned away here.
    if (in.size() < 8 || std::memcmp(in.data(), kSignature, 8) != 0) return false;
    std::vector<uint8_t> packed;
    uint32_t w = 0, h = 0;
    // 12 is a chunk's length, type and CRC fields; having that many bytes left also keeps the
    // subtraction below from wrapping.
    for (size_t at = 8; at + 12 <= in.size();) {
        const uint32_t length = Get32(&in[at]);
        if (length > in.size() - at - 12) return false;
        const uint8_t* type = &in[at + 4];
        const uint8_t* data = &in[at + 8];
        if (std::memcmp(type, "IHDR", 4) == 0) {
            if (length < 13 || data[8] != 8 || data[9] != 6 || data[12] != 0) return false;
            w = Get32(data);
            h = Get32(data + 4);
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            // PNG may split one zlib stream over several IDAT chunks, so they are joined before
            // inflating.
            packed.insert(packed.end(), data, data + length);
        }
        at += 12 + length;
    }
    // Zero also means no IHDR was found. The cap bounds the buffer below at 4096 * 16385 =
    // 67112960 bytes.
    if (w == 0 || h == 0 || w > 4096 || h > 4096) return false;
    uLongf rawSize = uLongf(h) * (w * 4 + 1);
    std::vector<uint8_t> raw(rawSize);
    // rawSize goes in as the capacity and comes back as the bytes inflated, so a stream that is
    // too short fails too.
    if (uncompress(raw.data(), &rawSize, packed.data(), uLong(packed.size())) != Z_OK || rawSize != raw.size())
        return false;
    pixels->assign(size_t(w) * h, 0);
    for (uint32_t y = 0; y < h; ++y) {
        const uint8_t* row = &raw[size_t(y) * (w * 4 + 1)];
        // A filtered row fails after *pixels has been resized and perhaps partly filled; *width
        // and *height change only on success.
        if (row[0] != 0) return false;
        for (uint32_t x = 0; x < w; ++x) {
            const uint8_t* p = row + 1 + x * 4;
            (*pixels)[size_t(y) * w + x] = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        }
    }
    *width = w;
    *height = h;
    return true;
}

}  // namespace testsupport
