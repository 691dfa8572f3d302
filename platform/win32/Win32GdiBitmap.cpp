// GDI over memory bitmaps: device contexts, 8-bit DIB sections, stock pens,
// lines and TrueType text (SDL_ttf, the face found by fontconfig).
#include "platform/win32/Win32InternalLocal.h"

#include "platform/win32/PlatformAllocScope.h"
#include "platform/win32/Utf8.h"

#include <SDL2/SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace win32 {
namespace {

// Draws lines and text into 8-bit palettized bitmaps held in memory. A MemoryDc borrows the
// bitmap, font and pen that SelectObject puts into it, and the drawing calls turn colours into
// palette indices with NearestIndex and write through Plot. Text in either encoding becomes UTF-8
// and is rendered by DrawUtf8. Object handles are GdiObject addresses whose kind tells
// SelectObject what they are, while context handles are checked against the list in Dcs.
// DeleteObject frees an object only after detaching it from every context that still holds it.
enum class GdiKind { Bitmap, Font, Pen };

struct GdiObject {
    explicit GdiObject(GdiKind k) : kind(k) {}
    // DeleteObject deletes through this base, so the destructor must be virtual for pixels to be
    // freed and a font face closed.
    virtual ~GdiObject() = default;
    GdiKind kind;
};

struct Bitmap : GdiObject {
    Bitmap() : GdiObject(GdiKind::Bitmap) {}
    // stride is the byte distance between rows and can exceed width; pixels holds one palette
    // index per byte, top row first.
    int width = 0, height = 0, stride = 0;
    std::vector<BYTE> pixels;
    RGBQUAD palette[256] = {};
};

struct Font : GdiObject {
    Font() : GdiObject(GdiKind::Font) {}
    // The Font owns its face, which closes with it.
    ~Font() override {
        if (face) TTF_CloseFont(face);
    }
    TTF_Font* face = nullptr;
};

struct Pen : GdiObject {
    explicit Pen(COLORREF c) : GdiObject(GdiKind::Pen), color(c) {}
    COLORREF color;
};

// The three object pointers are not owned: deleting the context leaves the objects alive. x and y
// are the current position for MoveToEx and LineTo.
struct MemoryDc {
    Bitmap* bitmap = nullptr;
    Font* font = nullptr;
    Pen* pen = nullptr;
    COLORREF textColor = 0;
    int bkMode = OPAQUE;
    int x = 0, y = 0;
};

Pen g_whitePen(RGB(255, 255, 255));
Pen g_blackPen(RGB(0, 0, 0));
Bitmap g_defaultBitmap;   // 1 x 1, what a fresh memory DC holds

// Owns the contexts. Each one is a separate allocation, so its address, which is the handle, stays
// valid when the vector grows or loses other entries.
std::vector<std::unique_ptr<MemoryDc>>& Dcs() {
    static std::vector<std::unique_ptr<MemoryDc>> dcs;
    return dcs;
}

MemoryDc* FromDc(HDC dc) {
    // Compares addresses without dereferencing the handle. The display context returned by GetDC
    // is not in this list, so drawing calls given that one fail.
    for (auto& d : Dcs())
        if (reinterpret_cast<HDC>(d.get()) == dc) return d.get();
    return nullptr;
}

GdiObject* AsObject(HGDIOBJ o) { return static_cast<GdiObject*>(o); }

// The palette index nearest to a colour.
BYTE NearestIndex(const Bitmap& b, COLORREF c) {
    // A COLORREF keeps red in the low byte, then green, then blue: 0x0000FF is pure red.
    const int r = c & 0xFF, g = (c >> 8) & 0xFF, bl = (c >> 16) & 0xFF;
    int best = 0, bestDistance = 1 << 30;
    for (int i = 0; i < 256; ++i) {
        const RGBQUAD& q = b.palette[i];
        const int d = (q.rgbRed - r) * (q.rgbRed - r) + (q.rgbGreen - g) * (q.rgbGreen - g) +
                      (q.rgbBlue - bl) * (q.rgbBlue - bl);
        // The strict comparison gives ties to the lowest index. The largest possible distance is 3
        // * 255 * 255 = 195075, far below the starting value, so entry 0 is always accepted first.
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return static_cast<BYTE>(best);
}

void Plot(Bitmap& b, int x, int y, BYTE index) {
    // All drawing is clipped here, so callers may pass coordinates outside the bitmap.
    if (x < 0 || y < 0 || x >= b.width || y >= b.height) return;
    b.pixels[static_cast<size_t>(y) * b.stride + x] = index;
}

std::string FindFontFile(const char* face);

// The file of the face fontconfig picks for a name, cached per name.
std::string FontFileOf(const char* face) {
    static std::vector<std::pair<std::string, std::string>> s_cache;
    const std::string key = face && *face ? face : "sans";
    for (const auto& e : s_cache)
        if (e.first == key) return e.second;
    std::string path = FindFontFile(key.c_str());
    // An empty path is cached as well, so a name that found no file is not looked up again.
    s_cache.emplace_back(key, path);
    return path;
}

std::string FindFontFile(const char* face) {
    std::string path;
    if (!FcInit()) return path;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(face && *face ? face : "sans"));
    if (!pattern) return path;
    // Fontconfig expects both substitution steps on a pattern before FcFontMatch.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8* file = nullptr;
        // The returned string belongs to the match pattern, so it is copied into path before that
        // pattern is destroyed.
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
            path = reinterpret_cast<const char*>(file);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    // Fontconfig keeps its configuration until FcFini; faces are opened rarely.
    FcFini();
    return path;
}

std::string Utf8Of(const WCHAR* text, int length) {
    std::string out;
    const size_t end = length > 0 ? size_t(length) : 0;
    // Conversion ends at a zero unit even when length says there is more; a negative length gives
    // an empty string.
    for (size_t i = 0; i < end && text[i] != 0; ++i) AppendUtf8(out, NextUtf16(text, end, i, '?'));
    return out;
}

// Renders UTF-8 text with its cell's top-left corner at (x, y).
void DrawUtf8(MemoryDc& dc, int x, int y, const std::string& text) {
    if (!dc.bitmap || !dc.font || !dc.font->face || text.empty()) return;
    // The colour passed here has no effect on the result: a solid surface holds 8-bit indices with
    // 0 for the background, and only those indices are read.
    SDL_Surface* s = TTF_RenderUTF8_Solid(dc.font->face, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return;
    const BYTE index = NearestIndex(*dc.bitmap, dc.textColor);
    // An opaque background is the inverse of the text colour: white text gets black, and red text
    // (0x0000FF) gets cyan (0xFFFF00).
    const BYTE background = NearestIndex(*dc.bitmap, RGB(255, 255, 255) & ~dc.textColor);
    SDL_LockSurface(s);
    const auto* src = static_cast<const BYTE*>(s->pixels);
    for (int row = 0; row < s->h; ++row)
        for (int col = 0; col < s->w; ++col) {
            if (src[row * s->pitch + col] != 0)
                Plot(*dc.bitmap, x + col, y + row, index);
            else if (dc.bkMode == OPAQUE)
                Plot(*dc.bitmap, x + col, y + row, background);
        }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
}

int TextWidth(TTF_Font* face, const std::string& text) {
    int w = 0, h = 0;
    // A measuring failure counts as width 0, which DrawTextW takes as fitting.
    if (TTF_SizeUTF8(face, text.c_str(), &w, &h) != 0) return 0;
    return w;
}

}  // namespace

HGDIOBJ StockPen(int object) {
    if (object == WHITE_PEN) return &g_whitePen;
    if (object == BLACK_PEN) return &g_blackPen;
    return nullptr;
}

}  // namespace win32

using namespace win32;

HDC CreateCompatibleDC(HDC) {
    PlatformAllocScope scope;
    auto dc = std::make_unique<MemoryDc>();
    // The shared default bitmap gets its single pixel when the first context is created; a stride
    // of 4 keeps the row alignment that CreateDIBSection uses.
    if (g_defaultBitmap.pixels.empty()) {
        g_defaultBitmap.width = g_defaultBitmap.height = 1;
        g_defaultBitmap.stride = 4;
        g_defaultBitmap.pixels.assign(4, 0);
    }
    dc->bitmap = &g_defaultBitmap;
    dc->pen = &g_blackPen;
    // Taken before the move empties dc; the MemoryDc itself stays where it is.
    HDC handle = reinterpret_cast<HDC>(dc.get());
    Dcs().push_back(std::move(dc));
    return handle;
}

BOOL DeleteDC(HDC dc) {
    PlatformAllocScope scope;
    auto& dcs = Dcs();
    for (auto it = dcs.begin(); it != dcs.end(); ++it)
        if (reinterpret_cast<HDC>(it->get()) == dc) {
            dcs.erase(it);
            return TRUE;
        }
    return FALSE;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE, DWORD) {
    if (bits) *bits = nullptr;
    if (!info || usage != DIB_RGB_COLORS || info->bmiHeader.biBitCount != 8 ||
        info->bmiHeader.biCompression != BI_RGB)
        return nullptr;
    const LONG w = info->bmiHeader.biWidth, h = std::labs(info->bmiHeader.biHeight);
    // Only a negative biHeight passes, meaning a top-down image, so row 0 in memory is the top row
    // as Plot assumes.
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384 || info->bmiHeader.biHeight > 0) return nullptr;
    PlatformAllocScope scope;
    auto* b = new Bitmap();
    b->width = w;
    b->height = static_cast<int>(h);
    // Rows are padded to a multiple of 4 bytes: a width of 10 gives (10 + 3) & ~3 = 12.
    b->stride = (w + 3) & ~3;
    b->pixels.assign(static_cast<size_t>(b->stride) * b->height, 0);
    // A biClrUsed of 0 means a full table of 256 colours, which the caller must then supply.
    // Entries beyond the given count stay black.
    const DWORD colours = info->bmiHeader.biClrUsed ? std::min<DWORD>(info->bmiHeader.biClrUsed, 256) : 256;
    for (DWORD i = 0; i < colours; ++i) b->palette[i] = info->bmiColors[i];
    // The caller draws straight into this buffer, so pixels must not be resized while the bitmap
    // lives.
    if (bits) *bits = b->pixels.data();
    // The cast to GdiObject* comes first because AsObject turns the handle back into exactly that
    // type.
    return reinterpret_cast<HBITMAP>(static_cast<GdiObject*>(b));
}

HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
    MemoryDc* dc = FromDc(handle);
    if (!dc || !object) return nullptr;
    GdiObject* o = AsObject(object);
    switch (o->kind) {
        case GdiKind::Bitmap: {
            // The previous object goes back to the caller, who can reselect it later. A new
            // context has no font, so its first font selection returns null.
            GdiObject* old = dc->bitmap;
            dc->bitmap = static_cast<Bitmap*>(o);
            return old;
        }
        case GdiKind::Font: {
            GdiObject* old = dc->font;
            dc->font = static_cast<Font*>(o);
            return old;
        }
        case GdiKind::Pen: {
            GdiObject* old = dc->pen;
            dc->pen = static_cast<Pen*>(o);
            return old;
        }
    }
    return nullptr;
}

BOOL DeleteObject(HGDIOBJ object) {
    PlatformAllocScope scope;
    // Stock pens and the default bitmap are static objects shared by the contexts and must not
    // reach the delete.
    if (!object || object == &g_whitePen || object == &g_blackPen || object == &g_defaultBitmap) return FALSE;
    GdiObject* o = AsObject(object);
    for (auto& dc : Dcs()) {
        // Contexts fall back to the default bitmap, no font or the black pen, so none keeps a
        // pointer to freed memory.
        if (dc->bitmap == o) dc->bitmap = &g_defaultBitmap;
        if (dc->font == o) dc->font = nullptr;
        if (dc->pen == o) dc->pen = &g_blackPen;
    }
    delete o;
    return TRUE;
}

HFONT CreateFontA(int height, int, int, int, int weight, DWORD italic, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD,
                  DWORD, LPCSTR face) {
    PlatformAllocScope scope;
    if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
    const std::string file = FontFileOf(face);
    if (file.empty()) return nullptr;
    // The sign of height is dropped, so 16 and -16 both open at size 16; 0 selects 12.
    const int size = std::max(1, std::abs(height == 0 ? 12 : height));
    TTF_Font* ttf = TTF_OpenFont(file.c_str(), size);
    if (!ttf) return nullptr;
    int style = TTF_STYLE_NORMAL;
    if (weight >= 700) style |= TTF_STYLE_BOLD;
    if (italic) style |= TTF_STYLE_ITALIC;
    TTF_SetFontStyle(ttf, style);
    auto* f = new Font();
    f->face = ttf;
    return reinterpret_cast<HFONT>(static_cast<GdiObject*>(f));
}

COLORREF SetTextColor(HDC handle, COLORREF color) {
    MemoryDc* dc = FromDc(handle);
    if (!dc) return 0;
    const COLORREF old = dc->textColor;
    dc->textColor = color;
    return old;
}

int SetBkMode(HDC handle, int mode) {
    MemoryDc* dc = FromDc(handle);
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    const int old = dc->bkMode;
    dc->bkMode = mode;
    return old;
}

BOOL MoveToEx(HDC handle, int x, int y, POINT* previous) {
    MemoryDc* dc = FromDc(handle);
    if (!dc) return FALSE;
    if (previous) *previous = POINT{dc->x, dc->y};
    dc->x = x;
    dc->y = y;
    return TRUE;
}

BOOL LineTo(HDC handle, int x, int y) {
    MemoryDc* dc = FromDc(handle);
    if (!dc) return FALSE;
    if (dc->bitmap && dc->pen) {
        const BYTE index = NearestIndex(*dc->bitmap, dc->pen->color);
        // Bresenham from the current position; the end point is left out.
        int x0 = dc->x, y0 = dc->y;
        const int dx = std::abs(x - x0), dy = -std::abs(y - y0);
        const int sx = x0 < x ? 1 : -1, sy = y0 < y ? 1 : -1;
        // The error term decides which axis advances. From (0,0) to (4,2) dx is 4, dy is -2 and
        // err starts at 2; the plotted points are (0,0), (1,1), (2,1) and (3,2).
        int err = dx + dy;
        while (x0 != x || y0 != y) {
            Plot(*dc->bitmap, x0, y0, index);
            // Both tests use the error from before either step, which is what allows a diagonal
            // move in one pass.
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
    }
    // The position advances even when nothing was drawn, so a chain of LineTo calls stays
    // connected.
    dc->x = x;
    dc->y = y;
    return TRUE;
}

BOOL TextOutA(HDC handle, int x, int y, LPCSTR text, int length) {
    MemoryDc* dc = FromDc(handle);
    if (!dc || !text || length < 0) return FALSE;
    PlatformAllocScope scope;
    // Bytes are Latin-1.
    std::vector<WCHAR> wide;
    // Going through unsigned char avoids sign extension: byte 0xE9 becomes U+00E9.
    for (int i = 0; i < length; ++i) wide.push_back(static_cast<unsigned char>(text[i]));
    DrawUtf8(*dc, x, y, Utf8Of(wide.data(), length));
    return TRUE;
}

BOOL TextOutW(HDC handle, int x, int y, const WCHAR* text, int length) {
    MemoryDc* dc = FromDc(handle);
    if (!dc || !text || length < 0) return FALSE;
    PlatformAllocScope scope;
    DrawUtf8(*dc, x, y, Utf8Of(text, length));
    return TRUE;
}

int DrawTextW(HDC handle, const WCHAR* text, int length, RECT* rect, UINT) {
    MemoryDc* dc = FromDc(handle);
    if (!dc || !text || !rect) return 0;
    if (length < 0) {
        length = 0;
        while (text[length] != 0) ++length;
    }
    if (!dc->font || !dc->font->face) return 0;
    PlatformAllocScope scope;
    TTF_Font* face = dc->font->face;
    const int limit = rect->right - rect->left;
    const int skip = TTF_FontLineSkip(face);
    const std::string all = Utf8Of(text, length);
    int y = rect->top;
    size_t at = 0;
    // Greedy word wrap; a word wider than the line is cut where it overflows.
    while (at < all.size() && y < rect->bottom) {
        std::string line;
        size_t end = at;
        while (end < all.size() && all[end] != '\n') {
            // Searching from end + 1 keeps a leading space with the word after it. For "one two"
            // the candidates are "one" and then "one two"; if the second is too wide, "one" is
            // drawn and the next line starts at "two".
            size_t wordEnd = all.find_first_of(" \n", end + 1);
            if (wordEnd == std::string::npos) wordEnd = all.size();
            const std::string candidate = line + all.substr(end, wordEnd - end);
            // The first word of a line is accepted whatever its width; otherwise the outer loop
            // would never move past it.
            if (!line.empty() && TextWidth(face, candidate) > limit) break;
            line = candidate;
            end = wordEnd;
        }
        // Leading spaces are dropped before drawing; a line of nothing but spaces draws nothing
        // yet still takes up its height.
        DrawUtf8(*dc, rect->left, y, line.substr(line.find_first_not_of(' ') == std::string::npos
                                                      ? line.size() : line.find_first_not_of(' ')));
        y += skip;
        at = end;
        // Consumes the one newline or space that ended the line, so a second newline yields a
        // blank line.
        if (at < all.size() && (all[at] == '\n' || all[at] == ' ')) ++at;
    }
    // The height counts whole lines and can exceed the rectangle: with 20 pixels of room and a
    // line skip of 15, two lines start inside and 30 is returned.
    return y - rect->top;
}
