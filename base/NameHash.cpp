// CRC-32 name hash and block checksum (non-reflected, polynomial 0x04C11DB7).
#include "base/NameHash.h"

#include <array>

namespace {

constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i << 24;
        for (int bit = 0; bit < 8; ++bit) c = (c & 0x80000000u) != 0 ? (c << 1) ^ 0x04C11DB7u : c << 1;
        table[i] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

inline uint32_t CrcStep(uint32_t crc, uint8_t byte) {
    return (crc << 8) ^ kCrcTable[(crc >> 24) ^ byte];
}

}  // namespace

uint32_t HashNameCrc(const char* text) {
    if (text == nullptr || *text == 0) return 0;
    uint32_t crc = 0xFFFFFFFFu;
    for (; *text != 0; ++text) {
        uint8_t b = static_cast<uint8_t>(*text);
        if (b >= 'A' && b <= 'Z') b = static_cast<uint8_t>(b + ('a' - 'A'));
        crc = CrcStep(crc, b);
    }
    return ~crc;
}

uint32_t Crc32Block(const void* data, uint32_t length, uint32_t previous) {
    if (data == nullptr) return previous;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    uint32_t crc = ~previous;
    for (uint32_t i = 0; i < length; ++i) crc = CrcStep(crc, bytes[i]);
    return ~crc;
}
