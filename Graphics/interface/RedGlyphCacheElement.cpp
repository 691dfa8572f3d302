/*
 * Turns the glyphs staged for a text into quads, grouped by texture page, and draws each page with
 * its own shader instance. SetFontObject sizes the per-page arrays; BuildGlyphs then reads the
 * shared staging area and pageGlyphCounts_, which must agree, and fills one chain of vertex blocks
 * per page. Render copies the chains into temporary primitives on the first draw after a build and
 * tries to reuse kept ones from the second on. Rebuilding or freeing the chains drops the kept
 * primitives first, as they hold the old vertices.
 */
#include "Graphics/interface/RedGlyphCacheElement.h"

#include <cstring>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/KeptPrimitive.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/ShaderFramework.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedVertexBuffer.h"
#include "Graphics/PC/shaders/pcInterfaceShader.h"
#include "Graphics/interface/InterfaceDrawing.h"
#include "Graphics/interface/RedFont.h"
#include "base/NameHash.h"

// One staging area serves all elements, so a text must be built before the next one is staged.
RedGlyphCacheElement::Staging RedGlyphCacheElement::s_staging;
uint64_t RedGlyphCacheElement::s_builtGlyphs = 0;

RedGlyphCacheElement::~RedGlyphCacheElement() { FreePageArrays(); }

void RedGlyphCacheElement::ClearStaging() { s_staging.count = 0; }

uint32_t RedGlyphCacheElement::GetPageGlyphCount(int page) const {
    return page >= 0 && page < pages_ ? pageGlyphCounts_[page] : 0;
}

bool RedGlyphCacheElement::HoldsGlyphs() const {
    for (int i = 0; i < pages_; ++i)
        if (pageGlyphCounts_[i] != 0) return true;
    return false;
}

const GlyphChain* RedGlyphCacheElement::GetPageChain(int page) const {
    return page >= 0 && page < pages_ ? &pageChains_[page] : nullptr;
}

pcInterfaceShader* RedGlyphCacheElement::GetPageShader(int page) const {
    return page >= 0 && page < pages_ ? pageShaders_[page] : nullptr;
}

// Also restarts the draw history: the next Render uses temporary primitives and only the one after
// it keeps pages again. A keptGeneration_ of 0 means nothing is kept.
void RedGlyphCacheElement::DropKeptPages() {
    builtDrawn_ = false;
    if (pageKept_ == nullptr) return;
    for (int i = 0; i < pages_; ++i) {
        ReleaseKeptPrimitive(pageKept_[i], keptGeneration_);
        pageKept_[i] = nullptr;
    }
    keptGeneration_ = 0;
}

// Each glyph is 2 triangles of 3 separate vertices: 10 glyphs make 20 triangles and 60 vertices.
// The callback packs the chain's blocks end to end, taking only the used part of each.
pcRedPrimitive* RedGlyphCacheElement::KeepPage(const GlyphChain& chain) const {
    return CreateKeptPrimitive(
        this, D3DPT_TRIANGLELIST, 2 * chain.glyphs, kInterfaceFormatTextured, 6 * chain.glyphs, sizeof(GlyphVertex),
        [](void* vertices, const void* context) {
            auto* out = static_cast<GlyphVertex*>(vertices);
            for (const GlyphBlock* b = static_cast<const GlyphChain*>(context)->first; b != nullptr; b = b->next) {
                std::memcpy(out, b->vertices, sizeof(GlyphVertex) * b->used);
                out += b->used;
            }
        },
        &chain);
}

void RedGlyphCacheElement::ReleaseGlyphs() {
    DropKeptPages();
    for (int i = 0; i < pages_; ++i) {
        pageGlyphCounts_[i] = 0;
        ReturnGlyphChain(pageChains_[i]);
    }
}

void RedGlyphCacheElement::FreePageArrays() {
    ReleaseGlyphs();
    for (int i = 0; i < pages_; ++i) ReleaseInterfaceShader(pageShaders_[i]);
    delete[] pageGlyphCounts_;
    delete[] pageChains_;
    delete[] pageShaders_;
    delete[] pageKept_;
    pageKept_ = nullptr;
    pageGlyphCounts_ = nullptr;
    pageChains_ = nullptr;
    pageShaders_ = nullptr;
    // Reset last, because it bounds the loops above. With 0 pages and null arrays a second call
    // does nothing, as when the destructor follows ReleaseResources.
    pages_ = 0;
}

void RedGlyphCacheElement::ReleaseResources() {
    FreePageArrays();
    font_ = nullptr;
}

void RedGlyphCacheElement::SetFont(const char* name) {
    SetFontObject(name != nullptr && name[0] != 0 ? RedFont::Find(name) : nullptr);
}

void RedGlyphCacheElement::SetFontByHash(uint32_t nameHash) {
    SetFontObject(nameHash != 0 ? RedFont::FindByHash(nameHash) : nullptr);
}

void RedGlyphCacheElement::SetFontObject(RedFont* font) {
    FreePageArrays();
    font_ = font;
    if (font == nullptr) return;
    // The page count is taken once: a fallback given to the font later adds no pages here until
    // the font is set again.
    const int pages = font->GetPageCount();
    if (pages <= 0) return;
    pages_ = pages;
    pageGlyphCounts_ = new uint32_t[pages]();
    pageChains_ = new GlyphChain[pages];
    pageShaders_ = new pcInterfaceShader*[pages]();
    pageKept_ = new pcRedPrimitive*[pages]();
    for (int i = 0; i < pages; ++i) {
        const RedTexture* t = font->GetTexture(i);
        pcInterfaceShader* s = CreateInterfaceShaderInstance(kInterfaceFormatTextured, 2);
        if (s != nullptr) s->texture0_ = t != nullptr ? t->name : 0;
        pageShaders_[i] = s;
    }
}

void RedGlyphCacheElement::BuildGlyphs() {
    const StagedGlyph* staged = s_staging.glyphs;
    const uint32_t count = s_staging.count;
    uint64_t built = 0;
    DropKeptPages();
    for (int page = 0; page < pages_; ++page) {
        ReturnGlyphChain(pageChains_[page]);
        const uint32_t n = pageGlyphCounts_[page];
        if (n == 0) continue;
        pageChains_[page] = TakeGlyphChain(n);
        GlyphBlock* block = pageChains_[page].first;
        if (block == nullptr) continue;
        GlyphVertex* v = block->vertices;
        // The blocks arrive with used already set, in vertices, so it marks where to stop; the
        // step of 6 needs it to be a multiple of 6.
        GlyphVertex* end = v + block->used;
        const uint8_t own = static_cast<uint8_t>(page);
        for (uint32_t i = 0; i < count; ++i) {
            const StagedGlyph& g = staged[i];
            if (g.page != own) continue;
            const GlyphVertex tl{g.left, g.top, 0.0f, g.uLeft, g.vTop};
            const GlyphVertex bl{g.left, g.bottom, 0.0f, g.uLeft, g.vBottom};
            const GlyphVertex tr{g.right, g.top, 0.0f, g.uRight, g.vTop};
            const GlyphVertex br{g.right, g.bottom, 0.0f, g.uRight, g.vBottom};
            // Two triangles, tl bl tr and bl br tr, share the bl-tr diagonal and have the same
            // winding.
            v[0] = tl, v[1] = bl, v[2] = tr, v[3] = bl, v[4] = br, v[5] = tr;
            v += 6;
            ++built;
            if (v >= end) {
                block = block->next;
                if (block == nullptr) break;
                v = block->vertices;
                end = v + block->used;
            }
        }
    }
    s_builtGlyphs += built;
}

void RedGlyphCacheElement::Render(const Matrix4& world, uint32_t colour) {
    // Must come before builtDrawn_ is read: dropping the pages clears it, so after a generation
    // change this draw goes through temporaries and the next one makes kept primitives anew.
    if (keptGeneration_ != 0 && keptGeneration_ != GetVertexBufferGeneration()) DropKeptPages();
    // False on the first draw after a build, so a text rebuilt before each draw never makes a kept
    // primitive.
    const bool keep = builtDrawn_;
    builtDrawn_ = true;
    for (int page = 0; page < pages_; ++page) {
        const GlyphChain& chain = pageChains_[page];
        pcInterfaceShader* shader = pageShaders_[page];
        if (chain.first == nullptr || chain.glyphs == 0 || shader == nullptr) continue;
        // A page that could not be kept falls through to the temporary path and is tried again at
        // the next draw.
        if (pageKept_[page] == nullptr && keep) {
            pageKept_[page] = KeepPage(chain);
            if (pageKept_[page] != nullptr) keptGeneration_ = GetVertexBufferGeneration();
        }
        if (pcRedPrimitive* kept = pageKept_[page]) {
            SetInterfaceBlend(shader, blendMode_, style_);
            SubmitPrimitive(kept, shader, &world, colour, kDrawNow, nullptr, 0, nullptr);
            continue;
        }
        const uint32_t vertices = 6 * chain.glyphs;
        pcRedPrimitive* primitive =
            pcRedPrimitive::Create(D3DPT_TRIANGLELIST, kInterfaceFormatTextured, sizeof(GlyphVertex), vertices, 0, true);
        if (primitive == nullptr) return;
        auto* out = static_cast<GlyphVertex*>(primitive->LockVertices());
        if (out == nullptr) {
            primitive->Release();
            return;   // no further page this frame
        }
        for (const GlyphBlock* b = chain.first; b != nullptr; b = b->next) {
            std::memcpy(out, b->vertices, sizeof(GlyphVertex) * b->used);
            out += b->used;
        }
        primitive->UnlockVertices();
        SetInterfaceBlend(shader, blendMode_, style_);
        SubmitPrimitive(primitive, shader, &world, colour, kDrawNow, nullptr, 0, nullptr);
        // Gives up the reference from Create; kept primitives skip this and stay until
        // DropKeptPages.
        primitive->Release();
    }
}
