/*
 * Renders a set of character codes into texture pages and writes them with their metrics as one
 * font chunk. Build opens a FontFace, merges the ranges into a sorted set and places the bitmaps
 * left to right on shelves, going down the page. glyphs_ and pages_ then hold what Write puts out,
 * each drawn glyph naming its page by index. Write relies on the limits Build checks, so Build has
 * to succeed first.
 */
#include "tools/lvlbuild/FontSource.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "base/ChunkWriter.h"
#include "tools/lvlbuild/FontFace.h"

namespace {

constexpr uint32_t kA8R8G8B8 = 21;

bool ParseCode(const std::string& text, uint32_t& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    // Base 0 takes 0x as hexadecimal and a leading 0 as octal, so "010" is 8.
    const unsigned long v = std::strtoul(text.c_str(), &end, 0);
    if (end == nullptr || *end != 0 || v > 0xFFFF) return false;
    out = static_cast<uint32_t>(v);
    return true;
}

uint8_t Byte(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

}  // namespace

bool FontSource::ParseRange(const std::string& text, Range& out, std::string& error) {
    // The search starts at the second character, so a leading minus is no separator: "-5" goes to
    // ParseCode whole, wraps to a huge number and is refused. "32-126" splits into 32 and 126.
    const size_t dash = text.find('-', 1);
    const std::string a = dash == std::string::npos ? text : text.substr(0, dash);
    const std::string b = dash == std::string::npos ? text : text.substr(dash + 1);
    if (!ParseCode(a, out.first) || !ParseCode(b, out.last) || out.last < out.first) {
        error = "'" + text + "' is not a code range (FIRST-LAST or CODE, 0 to 0xFFFF)";
        return false;
    }
    return true;
}

bool FontSource::Build(const std::string& family, int pixels, const std::vector<Range>& ranges, std::string& error) {
    FontFace face;
    if (!face.Open(family, pixels, error)) return false;
    height_ = face.LineHeight();
    ascent_ = face.Ascender();
    descent_ = face.Descender();
    // The chunk stores these three in single bytes.
    if (height_ > 255 || ascent_ > 255 || descent_ > 127) return error = "the font is too large for a font chunk", false;
    std::set<uint32_t> codes;
    for (const Range& r : ranges)
        for (uint32_t c = r.first; c <= r.last; ++c) codes.insert(c);

    glyphs_.clear();
    pages_.clear();
    // The next free texel and the tallest glyph of the current shelf; a one-texel border stays
    // clear.
    int x = 1, y = 1, shelf = 0;
    auto newPage = [&] {
        TextureSource::Image page;
        page.width = page.height = kPageSize;
        page.bgra.assign(static_cast<size_t>(kPageSize) * kPageSize * 4, 0);
        // All texels are white with alpha 0 and only alpha is written later, so filtering at glyph
        // edges blends in no dark colour.
        for (size_t i = 0; i < page.bgra.size(); i += 4) page.bgra[i] = page.bgra[i + 1] = page.bgra[i + 2] = 255;
        pages_.push_back(std::move(page));
        x = y = 1;
        shelf = 0;
    };
    for (uint32_t code : codes) {
        FontFace::Glyph g;
        if (!face.Render(code, g)) continue;
        // With a border on both sides counted, a glyph that passes fits at (1, 1) of a new page.
        if (g.width + 2 > kPageSize || g.rows + 2 > kPageSize) return error = "a glyph is larger than a page", false;
        Glyph out{};
        out.code = static_cast<uint16_t>(code);
        out.advance = Byte(g.advance);
        // Quads start at the pen at the earliest; a glyph reaching left of it is moved right.
        out.left = Byte(g.left);
        // Taken from the clamped left edge to keep the width: left -2 and width 9 give 0 to 9.
        out.right = Byte(out.left + g.width);
        // Measured down from the top of the line: ascent 14 and bitmap top 11 give 3.
        out.top = Byte(ascent_ - g.top);
        out.bottom = Byte(out.top + g.rows);
        // A glyph without pixels, such as a space, keeps its advance but takes no room; its page
        // and coordinates stay 0.
        if (g.width > 0 && g.rows > 0) {
            if (pages_.empty()) newPage();
            // At x = 250 a glyph 8 wide would need 259 texels, so it starts the next shelf.
            if (x + g.width + 1 > kPageSize) {
                x = 1;
                y += shelf + 1;
                shelf = 0;
            }
            if (y + g.rows + 1 > kPageSize) newPage();
            // Fetched after newPage, since adding a page can move the vector's elements.
            TextureSource::Image& page = pages_.back();
            for (int row = 0; row < g.rows; ++row)
                for (int col = 0; col < g.width; ++col)
                    page.bgra[(static_cast<size_t>(y + row) * kPageSize + x + col) * 4 + 3] =
                        g.alpha[static_cast<size_t>(row) * g.width + col];
            // May wrap past 255 pages, but the check at the end then refuses the font.
            out.page = static_cast<uint8_t>(pages_.size() - 1);
            out.uLeft = static_cast<float>(x) / kPageSize;
            out.uRight = static_cast<float>(x + g.width) / kPageSize;
            out.vTop = static_cast<float>(y) / kPageSize;
            out.vBottom = static_cast<float>(y + g.rows) / kPageSize;
            x += g.width + 1;
            shelf = std::max(shelf, g.rows);
        }
        glyphs_.push_back(out);
    }
    if (glyphs_.empty()) return error = "the font has none of the codes asked for", false;
    if (pages_.size() > 127) return error = "the glyphs need more than 127 pages", false;
    return true;
}

void FontSource::Write(ChunkWriter& w, const std::string& name) const {
    w.Begin("font");
    w.Begin("HEAD").U16(static_cast<uint16_t>(glyphs_.size())).U8(static_cast<uint8_t>(pages_.size()));
    w.U8(static_cast<uint8_t>(height_)).U8(static_cast<uint8_t>(descent_)).U8(static_cast<uint8_t>(ascent_));
    w.End();
    w.Begin("FBOD");
    for (const Glyph& g : glyphs_) {
        // 2 + 6 x 1 + 4 x 4 bytes make the 24 of a record.
        w.U16(g.code).U8(g.page).U8(g.advance).U8(g.left).U8(g.right).U8(g.top).U8(g.bottom);
        w.Float(g.uLeft).Float(g.uRight).Float(g.vTop).Float(g.vBottom);
    }
    w.End();
    w.StringChunk("NAME", name.c_str());
    w.Begin("FTEX");
    for (size_t i = 0; i < pages_.size(); ++i) {
        const std::string page = name + "_" + std::to_string(i);
        w.StringChunk("NAME", page.c_str());
        TextureSource::Write(w, page, pages_[i], {kA8R8G8B8}, false);
    }
    w.End();
    w.End();
}
