// Four-character chunk tags.
//
// A tag is four ASCII bytes in file order read as one little-endian u32:
//   constexpr uint32_t kScope = ChunkTag("SCOP");   // 0x504F4353
//   char text[5]; ChunkTagText(tag, text);          // "SCOP" (non-printable bytes as '?')
#pragma once

#include <cstdint>

constexpr uint32_t ChunkTag(const char (&text)[5]) {
    return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) |
           static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[3])) << 24;
}

// Writes the tag's four bytes and a terminator into out; yields out.
inline const char* ChunkTagText(uint32_t tag, char (&out)[5]) {
    for (int i = 0; i < 4; ++i) {
        const char c = static_cast<char>((tag >> (8 * i)) & 0xFFu);
        out[i] = (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    out[4] = 0;
    return out;
}

static_assert(ChunkTag("SCOP") == 0x504F4353u);

// The skeleton-file family ("ZAFF" and its children) compares the big-endian
// word of the four characters, so its tags stand in the file reversed:
//   ChunkTagBigEndian("ZAFF") is stored as the bytes F, F, A, Z.
constexpr uint32_t ChunkTagBigEndian(const char (&text)[5]) {
    return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) << 24 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[3]));
}

static_assert(ChunkTagBigEndian("ZAFF") == ChunkTag("FFAZ"));
