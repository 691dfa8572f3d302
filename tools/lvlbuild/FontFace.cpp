/*
 * Finds an installed font by family name through fontconfig, opens it with FreeType at a pixel
 * size and renders single characters to coverage bytes. Open has to succeed before Render can
 * deliver anything; it also fills the line metrics. The FreeType handles live in the object until
 * its destructor. Render copies each result out of the face's one glyph slot, so a Glyph stays
 * valid after the next call.
 */
#include "tools/lvlbuild/FontFace.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <strings.h>

namespace {

// The file of the installed face whose family is exactly `family` (case
// ignored); empty when fontconfig offers only a substitute.
std::string FindFontFile(const std::string& family, std::string& matched) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr) return {};
    std::string file;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    // Both substitution steps have to run before FcFontMatch, which expects a completed pattern.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
        FcChar8* name = nullptr;
        FcChar8* path = nullptr;
        if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name != nullptr)
            matched = reinterpret_cast<const char*>(name);
        // FcFontMatch returns the nearest font even for an unknown family, so this comparison is
        // what turns a substitute down. The strings belong to the match and are copied before it
        // is destroyed.
        if (strcasecmp(matched.c_str(), family.c_str()) == 0 &&
            FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path != nullptr)
            file = reinterpret_cast<const char*>(path);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return file;
}

// FreeType's 26.6 fixed point (64 units to a pixel) to the nearest pixel: 100 is 1.56 and gives
// 132 >> 6 = 2.
int Pixels26(long v) { return static_cast<int>((v + 32) >> 6); }

}  // namespace

FontFace::~FontFace() {
    // The face goes first: FT_Done_FreeType also frees the library's faces, which would leave this
    // handle dangling.
    if (face_ != nullptr) FT_Done_Face(static_cast<FT_Face>(face_));
    if (library_ != nullptr) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

bool FontFace::Open(const std::string& family, int pixels, std::string& error) {
    if (pixels < 4 || pixels > 128) return error = "font size out of range (4 to 128 pixels)", false;
    std::string matched;
    file_ = FindFontFile(family, matched);
    if (file_.empty()) {
        error = "font family '" + family + "' is not installed" + (matched.empty() ? "" : " (fontconfig offers '" + matched + "')");
        return false;
    }
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return error = "FreeType cannot start", false;
    // Stored at once, so the destructor frees it even when a later step fails.
    library_ = library;
    FT_Face face = nullptr;
    if (FT_New_Face(library, file_.c_str(), 0, &face) != 0) return error = "cannot read the font file " + file_, false;
    face_ = face;
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)) != 0)
        return error = "the font cannot be set to that size", false;
    ascender_ = Pixels26(face->size->metrics.ascender);
    // FreeType counts the descender negative below the baseline; the sign is turned here.
    descender_ = -Pixels26(face->size->metrics.descender);
    height_ = Pixels26(face->size->metrics.height);
    return true;
}

bool FontFace::Render(uint32_t code, Glyph& out) {
    auto face = static_cast<FT_Face>(face_);
    if (face == nullptr) return false;
    const FT_UInt index = FT_Get_Char_Index(face, code);
    // Index 0 is the font's missing-glyph box, so it counts as no glyph.
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_RENDER) != 0) return false;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // The copy below needs one byte per pixel. An empty bitmap, such as a space, passes in
    // whatever mode.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.rows != 0) return false;
    out.advance = Pixels26(slot->advance.x);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.width = static_cast<int>(bitmap.width);
    out.rows = static_cast<int>(bitmap.rows);
    out.alpha.assign(static_cast<size_t>(out.width) * out.rows, 0);
    const int pitch = bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch;
    for (int y = 0; y < out.rows; ++y) {
        const int row = bitmap.pitch < 0 ? out.rows - 1 - y : y;   // a negative pitch stores the bottom row first
        for (int x = 0; x < out.width; ++x)
            out.alpha[static_cast<size_t>(y) * out.width + x] = bitmap.buffer[row * pitch + x];
    }
    return true;
}
