// "font" chunks for tests, written as the level builder writes them: glyph
// records for code ranges (each glyph `advance` wide and `height` high, one
// pixel of blank at its left, on page 0 unless `pageOf` says), and the pages' textures as small
// A8R8G8B8 "tex_" chunks.
//
//   FontChunkSpec spec = MakeFontSpec("tst_font", {{32, 126}, {160, 255}}, 10, 5);
//   std::vector<uint8_t> bytes = FontChunk(spec);
//   ReadFontBytes(bytes);                        // ReadFontChunk over them
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "Graphics/interface/FontTable.h"
#include "Graphics/interface/InterfaceChunkReaders.h"
#include "base/ChunkWriter.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/NameHash.h"

struct FontChunkSpec {
    std::string name = "tst_font";
    uint8_t height = 20;
    int8_t descent = 4;
    uint8_t ascent = 16;
    std::vector<std::pair<uint16_t, uint16_t>> ranges{{32, 126}};
    uint8_t advance = 10;          // every glyph but the space: `advance` wide
    uint8_t spaceAdvance = 5;      // the space (code 32) has no ink
    uint8_t pages = 1;             // textures written (HEAD says the same unless headPages is set)
    int headPages = -1;
    bool head = true;
    int headCount = -1;            // HEAD's glyph count (-1: the records written)
    int fbodBytesCut = 0;          // bytes left off FBOD's end
    std::vector<std::string> names;   // NAME chunks (default: {name})
    // The advance of a code (0: the default above).
    uint8_t (*advanceOf)(uint16_t) = nullptr;
    // The page of a code's glyph (null: page 0).
    uint8_t (*pageOf)(uint16_t) = nullptr;
};

// A spec of the given name, code ranges and advances, the rest as above.
inline FontChunkSpec MakeFontSpec(std::string name, std::vector<std::pair<uint16_t, uint16_t>> ranges, uint8_t advance,
                                  uint8_t spaceAdvance) {
    FontChunkSpec s;
    s.name = std::move(name);
    s.ranges = std::move(ranges);
    s.advance = advance;
    s.spaceAdvance = spaceAdvance;
    return s;
}

inline std::vector<uint8_t> FontChunk(const FontChunkSpec& s) {
    std::vector<uint16_t> codes;
    for (const auto& r : s.ranges)
        for (uint32_t c = r.first; c <= r.second; ++c) codes.push_back(static_cast<uint16_t>(c));
    ChunkWriter w;
    w.Begin("font");
    if (s.head) {
        const int count = s.headCount >= 0 ? s.headCount : static_cast<int>(codes.size());
        const int pages = s.headPages >= 0 ? s.headPages : s.pages;
        w.Begin("HEAD").U16(static_cast<uint16_t>(count)).U8(static_cast<uint8_t>(pages)).U8(s.height);
        w.U8(static_cast<uint8_t>(s.descent)).U8(s.ascent);
        w.End();
    }
    std::vector<uint8_t> body;
    ChunkWriter records;
    for (uint16_t c : codes) {
        uint8_t advance = c == 32 ? s.spaceAdvance : s.advance;
        if (s.advanceOf != nullptr && s.advanceOf(c) != 0) advance = s.advanceOf(c);
        const uint8_t left = c == 32 ? 0 : 1, right = c == 32 ? 0 : advance;
        records.U16(c).U8(s.pageOf != nullptr ? s.pageOf(c) : 0).U8(advance).U8(left).U8(right).U8(0).U8(s.height);
        // Texture coordinates tell the glyphs apart: uLeft is the code / 65536.
        records.Float(static_cast<float>(c) / 65536.0f).Float(0.5f).Float(0.0f).Float(0.5f);
    }
    body = records.Bytes();
    body.resize(body.size() - static_cast<size_t>(s.fbodBytesCut));
    w.Chunk("FBOD", body.data(), body.size());
    for (const std::string& n : s.names.empty() ? std::vector<std::string>{s.name} : s.names)
        w.StringChunk("NAME", n.c_str());
    w.Begin("FTEX");
    for (int p = 0; p < s.pages; ++p) {
        const std::string page = s.name + "_" + std::to_string(p);
        w.StringChunk("NAME", page.c_str());
        w.Begin("tex_");
        w.StringChunk("NAME", page.c_str());
        w.Begin("INFO").U32(1).U32(21);
        w.End();
        w.Begin("FMT_");
        w.Begin("INFO").U32(21).U16(4).U16(4).U16(1).U16(1).U32(1);
        w.End();
        w.Begin("FACE");
        w.Begin("LVL_");
        w.Begin("INFO").U32(0).U32(64);
        w.End();
        std::vector<uint8_t> texels(64, 0xFF);
        w.Chunk("BODY", texels.data(), texels.size());
        w.End();
        w.End();
        w.End();
        w.End();
    }
    w.End();
    w.End();
    return w.Bytes();
}

// The input manager's part of a load for tests: a SpecialFont of `icons`
// glyphs of advance 50 from code 0x8100 on, on pages 128 + n, their textures
// named by `textures` (null: none), "accept" in the icon map naming 0x8100.
inline void DescribeTestSpecialFont(std::initializer_list<const char*> textures) {
    SpecialFontDescriptor& d = GetSpecialFontDescriptor();
    d.name = HashName("SpecialFont");
    d.height = 32;
    d.glyphCount = d.pageCount = static_cast<uint8_t>(textures.size());
    uint16_t n = 0;
    for (const char* texture : textures) {
        d.glyphs[n].code = static_cast<uint16_t>(0x8100 + n);
        d.glyphs[n].page = static_cast<uint8_t>(kFallbackPageBase + n);
        d.glyphs[n].advance = 50;
        d.textures[n] = HashName(texture);
        ++n;
    }
    d.iconMap.Set(HashName("accept"), 0x8100);
}

// ReadFontChunk over the bytes (they must stay alive while the font is read).
inline bool ReadFontBytes(std::vector<uint8_t>& bytes) {
    FileStream stream;
    stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    FileChunk chunk;
    if (!chunk.Open(stream, "test.lvl")) return false;
    return ReadFontChunk(chunk);
}
