// RedFont: a font maps 16-bit character codes to glyphs on one or more
// texture pages. Three kinds: the bitmap fonts of the level files' "font"
// chunks and the SpecialFont of button icons (RedVariableWidthFont.h), and
// the built-in "systemfont" (RedFixedWidthFont.h). Every font but the
// SpecialFont falls back to the SpecialFont for codes it lacks.
//
//   RedFont* font = RedFont::Find("gamefont_small");      // the font table (FontTable.h)
//   if (const FontGlyph* g = font->GetGlyph(u'A')) ... g->advance ...
//   RedTexture* page = font->GetTexture(g->page);
//
// Fonts live from the load of the shell or a mission until its unload.
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/interface/FontGlyph.h"

class RedVariableWidthFont;
struct RedTexture;

class RedFont {
public:
    RedFont() = default;
    RedFont(const RedFont&) = delete;
    RedFont& operator=(const RedFont&) = delete;
    virtual ~RedFont();

    // Own pages plus the fallback chain's.
    virtual int GetPageCount() const = 0;
    virtual int GetOwnPageCount() const = 0;
    // The texture of a page, following the fallback for the pages it owns (null when absent).
    virtual RedTexture* GetTexture(int page) const = 0;
    // The glyph of a code, or the fallback's, or null.
    virtual const FontGlyph* GetGlyph(uint16_t code) const = 0;
    // Whether the code draws visible pixels (false for spaces).
    virtual bool HasInk(uint16_t code) const = 0;
    virtual void SetFallback(RedVariableWidthFont* font) { fallback_ = font; }
    // GetGlyph and HasInk in one look-up (the text layout's path).
    virtual const FontGlyph* LookupGlyph(uint16_t code, bool* ink) const {
        *ink = HasInk(code);
        return GetGlyph(code);
    }
    // The last own page a run of look-ups found, and whether it has a texture:
    // a run of glyphs on one page looks the page's texture up once.
    struct PageRun {
        int page = -1;
        bool present = false;
    };
    // LookupGlyph with the run's page remembered (the same answers).
    virtual const FontGlyph* LookupGlyphInRun(uint16_t code, bool* ink, PageRun*) const {
        return LookupGlyph(code, ink);
    }
    // LookupGlyphInRun over a text's codes in one run: each code's glyph and ink (1 or 0); a newline or a
    // tab is no glyph (null, no ink).
    virtual void LookupGlyphs(const char16_t* text, int length, const FontGlyph** glyphs, uint8_t* ink) const {
        PageRun run;
        for (int i = 0; i < length; ++i) {
            bool has = false;
            glyphs[i] = text[i] == u'\n' || text[i] == u'\t' ? nullptr : LookupGlyphInRun(text[i], &has, &run);
            ink[i] = has ? 1 : 0;
        }
    }

    // The font of that name in the font table, or null. While the Japanese-font
    // flag is set every name but "systemfont" is looked up as "japanese".
    static RedFont* Find(const char* name);
    static RedFont* FindByHash(uint32_t nameHash);

    uint32_t GetName() const { return name_; }
    uint16_t GetGlyphCount() const { return glyphCount_; }
    const FontGlyph* GetGlyphs() const { return glyphs_; }
    uint8_t GetHeight() const { return height_; }
    int8_t GetDescent() const { return descent_; }
    uint8_t GetAscent() const { return ascent_; }
    RedVariableWidthFont* GetFallback() const { return fallback_; }

    // The glyph the font itself holds for the code (no page test, no fallback).
    virtual const FontGlyph* FindOwnGlyph(uint16_t) const { return nullptr; }

protected:
    // The fallback chain's own glyph of the code when this font has a texture
    // for its page, else null.
    const FontGlyph* FallbackGlyph(uint16_t code) const;

    uint32_t name_ = 0;
    FontGlyph* glyphs_ = nullptr;
    uint16_t glyphCount_ = 0;
    uint8_t height_ = 0;
    int8_t descent_ = 0;
    uint8_t ascent_ = 0;
    RedVariableWidthFont* fallback_ = nullptr;
};
