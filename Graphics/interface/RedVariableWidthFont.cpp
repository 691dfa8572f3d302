/*
 * Loads variable-width fonts and looks up their glyphs, falling back to a second font for what the
 * first lacks. A font is filled either by ReadChunk from a chunk, or by BuildFromDescriptor and
 * then LinkTextures with the same descriptor. Both ways end in BuildRanges, which indexes the
 * glyph array by runs of consecutive codes. Each lookup goes through FindOwnGlyph, which relies on
 * those ranges, and then checks that the glyph's page has a texture. Glyphs can therefore be
 * loaded and still count as absent while their page is empty.
 */
#include "Graphics/interface/RedVariableWidthFont.h"

#include <cstring>

#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/TextureReader.h"
#include "Graphics/interface/FontTable.h"
#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/Log.h"
#include "base/NameHash.h"

namespace {

constexpr uint32_t kRecordSize = 24;
constexpr uint32_t kMaxName = 255;

// A NUL-terminated name of at most 255 characters, bounded by the chunk.
void ReadName(FileChunk& chunk, char (&out)[kMaxName + 1]) {
    // An unterminated name ends at 255 characters or at the chunk's end, so the terminator written
    // after the loop fits the 256-byte buffer.
    uint32_t n = 0;
    while (n < kMaxName && chunk.Remaining() > 0) {
        const char c = static_cast<char>(chunk.ReadU8());
        if (c == 0) break;
        out[n++] = c;
    }
    out[n] = 0;
}

}  // namespace

// Frees the page array but not the textures it points to; the fallback is not deleted here either.
RedVariableWidthFont::~RedVariableWidthFont() {
    delete[] pages_;
    delete[] ranges_;
}

int RedVariableWidthFont::GetPageCount() const {
    return pageCount_ + (fallback_ != nullptr ? fallback_->GetPageCount() : 0);
}

// With 3 own pages and a fallback, page 1 is the own page 1, page 4 the fallback's page 1 and page
// 130 the fallback's page 2. Without a fallback, page 130 is looked up as own page 2 and gives
// null if the font has too few pages.
RedTexture* RedVariableWidthFont::GetTexture(int page) const {
    if (page >= static_cast<int>(kFallbackPageBase)) {
        page -= static_cast<int>(kFallbackPageBase);
        if (fallback_ != nullptr) return fallback_->GetTexture(page);
    } else if (page >= pageCount_ && fallback_ != nullptr) {
        return fallback_->GetTexture(page - pageCount_);
    }
    return page >= 0 && page < pageCount_ && pages_ != nullptr ? pages_[page] : nullptr;
}

// The ranges rise, so the first one ending at or past the code decides. Glyphs lie in the array in
// range order, and base counts those of the ranges passed. With ranges 32-34 and 65-70, code 66 is
// glyph 3 + 1 = 4, and code 40 falls in the gap and gives null.
const FontGlyph* RedVariableWidthFont::FindOwnGlyph(uint16_t code) const {
    int base = 0;
    for (int i = 0; i < rangeCount_; ++i) {
        const Range& r = ranges_[i];
        if (r.last >= code) return code >= r.first ? &glyphs_[base + (code - r.first)] : nullptr;
        base += r.last - r.first + 1;
    }
    return nullptr;
}

const FontGlyph* RedVariableWidthFont::GetGlyph(uint16_t code) const {
    if (const FontGlyph* g = FindOwnGlyph(code)) {
        // An own page past the page count is absent (it would reach the fallback's pages).
        const bool own = g->page < kFallbackPageBase;
        if ((!own || g->page < pageCount_) && GetTexture(g->page) != nullptr) return g;
    }
    return FallbackGlyph(code);
}

// A glyph whose left equals its right, such as a blank, has no ink though it may still advance the
// pen.
bool RedVariableWidthFont::HasInk(uint16_t code) const {
    const FontGlyph* g = GetGlyph(code);
    return g != nullptr && g->left < g->right;
}

const FontGlyph* RedVariableWidthFont::LookupGlyph(uint16_t code, bool* ink) const {
    const FontGlyph* g = GetGlyph(code);
    *ink = g != nullptr && g->left < g->right;
    return g;
}

// Does GetGlyph's texture test once for neighbouring glyphs on the same page and keeps the answer
// in run. A run therefore belongs to one font and must not outlive a change of its pages. Glyphs
// that are missing, on a fallback page or without a texture take the full path through
// LookupGlyph.
inline __attribute__((always_inline)) const FontGlyph* RedVariableWidthFont::LookupInRun(uint16_t code, bool* ink,
                                                                                         PageRun* run) const {
    // The qualified name makes this a direct call instead of a virtual one, so an override in a
    // derived class would not be used here.
    const FontGlyph* g = RedVariableWidthFont::FindOwnGlyph(code);
    if (g != nullptr && g->page < pageCount_) {
        if (g->page != run->page) {
            run->page = g->page;
            run->present = pages_ != nullptr && pages_[g->page] != nullptr;
        }
        if (run->present) {
            *ink = g->left < g->right;
            return g;
        }
    }
    return LookupGlyph(code, ink);
}

const FontGlyph* RedVariableWidthFont::LookupGlyphInRun(uint16_t code, bool* ink, PageRun* run) const {
    return LookupInRun(code, ink, run);
}

void RedVariableWidthFont::LookupGlyphs(const char16_t* text, int length, const FontGlyph** glyphs,
                                        uint8_t* ink) const {
    PageRun run;
    for (int i = 0; i < length; ++i) {
        bool has = false;
        const char16_t c = text[i];
        // Line breaks and tabs get a null glyph and no ink, even if the font has glyphs for them.
        glyphs[i] = c == u'\n' || c == u'\t' ? nullptr : LookupInRun(c, &has, &run);
        ink[i] = has ? 1 : 0;
    }
}

// Drops all page pointers, so textures must be set again after each call.
void RedVariableWidthFont::SetPageCount(int count) {
    delete[] pages_;
    pageCount_ = static_cast<uint8_t>(count);
    // The trailing parentheses set every entry to null, which is how a page without a texture is
    // recognised.
    pages_ = count > 0 ? new RedTexture*[count]() : nullptr;
}

void RedVariableWidthFont::BuildRanges() {
    delete[] ranges_;
    ranges_ = nullptr;
    rangeCount_ = 0;
    // Glyphs past a code that does not rise are dropped.
    uint32_t used = glyphCount_ > 0 ? 1u : 0u;
    while (used < glyphCount_ && glyphs_[used].code > glyphs_[used - 1].code) ++used;
    // Codes 65, 66, 67, 70, 71, 69 keep five glyphs and give the ranges 65-67 and 70-71. The
    // cut-off records stay allocated but are no longer counted.
    glyphCount_ = static_cast<uint16_t>(used);
    if (used == 0) return;
    int runs = 1;
    // Counts the breaks first so the array is allocated at its exact size. The sum is done in int,
    // so code 0xFFFF does not wrap to 0.
    for (uint32_t i = 1; i < used; ++i) runs += glyphs_[i].code != glyphs_[i - 1].code + 1 ? 1 : 0;
    ranges_ = new Range[runs];
    Range current{glyphs_[0].code, glyphs_[0].code};
    for (uint32_t i = 1; i < used; ++i) {
        if (glyphs_[i].code == current.last + 1) {
            current.last = glyphs_[i].code;
        } else {
            ranges_[rangeCount_++] = current;
            current = {glyphs_[i].code, glyphs_[i].code};
        }
    }
    ranges_[rangeCount_++] = current;
}

bool RedVariableWidthFont::ReadChunk(FileChunk& chunk) {
    char name[kMaxName + 1] = "";
    bool haveHead = false, haveName = false;
    uint32_t headCount = 0;
    int headPages = 0;
    FileChunk child;
    while (chunk.NextChild(child)) {
        switch (child.Tag()) {
            case ChunkTag("HEAD"): {
                if (child.Size() < 6) {
                    SK_LOG(LOG_WARNING, "font chunk: HEAD of %u bytes skipped", child.Size());
                    break;
                }
                headCount = child.ReadU16();
                headPages = child.ReadU8();
                height_ = child.ReadU8();
                // The byte is signed: 0xFD is read as -3.
                descent_ = static_cast<int8_t>(child.ReadU8());
                ascent_ = child.ReadU8();
                if (headPages > kMaxPages) {
                    SK_LOG(LOG_WARNING, "font chunk: %d pages, only %d kept", headPages, kMaxPages);
                    headPages = kMaxPages;
                }
                haveHead = true;
                // Set here too, so that pages are counted and reported as empty when no FTEX
                // follows. A HEAD after FTEX would empty the pages again.
                SetPageCount(headPages);
                break;
            }
            case ChunkTag("FBOD"): {
                const uint32_t whole = child.Size() / kRecordSize;
                // The smaller of HEAD's count and the number of whole records wins; trailing bytes
                // short of a record are ignored.
                uint32_t count = haveHead ? headCount : whole;
                if (!haveHead) SK_LOG(LOG_WARNING, "font chunk: FBOD before HEAD, %u records read", whole);
                if (count > 0xFFFFu) count = 0xFFFFu;
                if (count > whole) {
                    SK_LOG(LOG_WARNING, "font chunk: FBOD holds %u of %u glyph records", whole, count);
                    count = whole;
                }
                delete[] glyphs_;
                glyphs_ = count > 0 ? new FontGlyph[count] : nullptr;
                glyphCount_ = static_cast<uint16_t>(count);
                for (uint32_t i = 0; i < count; ++i) {
                    FontGlyph& g = glyphs_[i];
                    g.code = child.ReadU16();
                    g.page = child.ReadU8();
                    g.advance = child.ReadU8();
                    g.left = child.ReadU8();
                    g.right = child.ReadU8();
                    g.top = child.ReadU8();
                    g.bottom = child.ReadU8();
                    g.uLeft = child.ReadFloat();
                    g.uRight = child.ReadFloat();
                    g.vTop = child.ReadFloat();
                    g.vBottom = child.ReadFloat();
                }
                const uint16_t read = glyphCount_;
                BuildRanges();
                if (glyphCount_ < read)
                    SK_LOG(LOG_WARNING, "font chunk: glyph codes stop rising after %u of %u records", glyphCount_, read);
                break;
            }
            case ChunkTag("NAME"): {
                ReadName(child, name);
                name_ = HashName(name);
                // A name that hashes to 0 counts as no name, and the font is then rejected at the
                // end.
                haveName = name_ != 0;
                SK_LOG(LOG_INFORM, "Font [%s]\tHash 0x%08x\n", name, name_);
                break;
            }
            case ChunkTag("FTEX"): {
                if (!haveHead) {
                    SK_LOG(LOG_WARNING, "font chunk: FTEX before HEAD skipped");
                    break;
                }
                SetPageCount(headPages);
                FileChunk pair;
                // Children come in pairs, a name and then a texture, in page order. If they run
                // out early, the remaining pages stay null.
                for (int page = 0; page < pageCount_; ++page) {
                    if (!child.NextChild(pair)) break;
                    char textureName[kMaxName + 1];
                    ReadName(pair, textureName);
                    if (!child.NextChild(pair)) break;
                    LoadTextureChunk(pair);
                    // The texture has to be loaded first, since the lookup goes by the hash of its
                    // name.
                    pages_[page] = RedTexture::Find(HashName(textureName));
                }
                break;
            }
            default: break;
        }
    }
    for (int page = 0; page < pageCount_; ++page)
        if (pages_[page] == nullptr)
            SK_LOG(LOG_WARNING, "font [%s]: page %d has no texture; its glyphs are absent", name, page);
    if (!haveName) SK_LOG(LOG_WARNING, "font chunk without a name skipped");
    return haveName && glyphCount_ > 0;
}

void RedVariableWidthFont::BuildFromDescriptor(const SpecialFontDescriptor& d) {
    name_ = d.name;
    height_ = d.height;
    // A count over the limit gives a font with no glyphs, not a shortened one.
    const uint32_t count = d.glyphCount <= SpecialFontDescriptor::kMaxGlyphs ? d.glyphCount : 0;
    SetPageCount(d.pageCount <= SpecialFontDescriptor::kMaxGlyphs ? d.pageCount : 0);
    delete[] glyphs_;
    glyphs_ = count > 0 ? new FontGlyph[count] : nullptr;
    glyphCount_ = static_cast<uint16_t>(count);
    for (uint32_t i = 0; i < count; ++i) {
        FontGlyph& g = glyphs_[i];
        g = FontGlyph{};
        g.code = d.glyphs[i].code;
        g.page = d.glyphs[i].page;
        g.advance = d.glyphs[i].advance;
        // Each glyph is a square with the advance as its side and shows its page's whole texture.
        g.right = g.bottom = g.advance;
        g.uRight = g.vBottom = 1.0f;
    }
    BuildRanges();
}

void RedVariableWidthFont::LinkTextures(const SpecialFontDescriptor& d) {
    for (int page = 0; page < pageCount_; ++page)
        pages_[page] = d.textures[page] != 0 ? RedTexture::Find(d.textures[page]) : nullptr;
    // Without the link flag the sizes from the descriptor stay. The page count test also keeps the
    // modulo below from dividing by zero.
    if (d.linkFlag == 0 || pageCount_ == 0) return;
    for (uint32_t i = 0; i < glyphCount_; ++i) {
        FontGlyph& g = glyphs_[i];
        // Pages from 128 up are own pages here, and the modulo keeps the index in the array: with
        // 4 pages, page 130 becomes 2 and page 5 becomes 1.
        const int page = (g.page >= kFallbackPageBase ? g.page - kFallbackPageBase : g.page) % pageCount_;
        const RedTexture* t = pages_[page];
        const uint8_t size = t != nullptr ? static_cast<uint8_t>(t->width & 0xFFu) : 32;
        g.advance = g.right = g.bottom = size;
    }
}
