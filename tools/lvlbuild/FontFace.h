// FontFace: one face of an installed font family at a pixel size, found by
// fontconfig and rendered by FreeType (hinted, anti-aliased), for the level
// builder's fonts and the system font's sheet generator.
//
//   FontFace face;
//   if (!face.Open("Liberation Sans", 15, error)) ...      // the family must be installed as named
//   FontFace::Glyph g;
//   if (face.Render(u'A', g)) ... g.width, g.rows, g.alpha (rows top first) ...
//
// The same FreeType and font files give the same pixels on every run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class FontFace {
public:
    struct Glyph {
        int advance = 0;   // pixels
        int left = 0;      // bitmap origin from the pen, pixels right
        int top = 0;       // bitmap top above the baseline, pixels
        int width = 0;
        int rows = 0;
        std::vector<uint8_t> alpha;   // width x rows coverage bytes
    };

    FontFace() = default;
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;
    ~FontFace();

    // False, with the reason, when the family is not installed or cannot be read.
    bool Open(const std::string& family, int pixels, std::string& error);
    // False when the face has no glyph for the code.
    bool Render(uint32_t code, Glyph& out);

    int Ascender() const { return ascender_; }
    int Descender() const { return descender_; }   // pixels below the baseline (positive)
    int LineHeight() const { return height_; }
    const std::string& File() const { return file_; }

private:
    void* library_ = nullptr;   // FT_Library
    void* face_ = nullptr;      // FT_Face
    int ascender_ = 0;
    int descender_ = 0;
    int height_ = 0;
    std::string file_;
};
