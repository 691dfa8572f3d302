#include "Graphics/interface/RedFont.h"

#include "Graphics/interface/RedVariableWidthFont.h"

RedFont::~RedFont() {
    delete[] glyphs_;
    glyphs_ = nullptr;
}

const FontGlyph* RedFont::FallbackGlyph(uint16_t code) const {
    // A chain is at most a few fonts deep; the bound only guards a cycle.
    int depth = 0;
    for (const RedFont* f = fallback_; f != nullptr && depth < 8; f = f->fallback_, ++depth) {
        if (const FontGlyph* g = f->FindOwnGlyph(code)) return GetTexture(g->page) != nullptr ? g : nullptr;
    }
    return nullptr;
}
