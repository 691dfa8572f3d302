// Fuzz target: bytes as a "font" chunk read into the font table on the null
// device; every code 0 to 0xFFFF looked up; a 200-character text with brace
// names, tabs and newlines (from the input's bytes) laid out and drawn in it.
#include <cstddef>
#include <cstdint>

#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/interface/FontTable.h"
#include "Graphics/interface/InterfaceChunkReaders.h"
#include "Graphics/interface/InterfaceLevelServices.h"
#include "Graphics/interface/RedFont.h"
#include "Graphics/interface/RedTextElement.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/NameHash.h"
#include "tests/fuzz/FuzzRenderDevice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EnsureFuzzRenderDevice();
    GetKeyNameMap().Set(HashName("jump"), u'J');
    CreateSystemFont();
    CreateGlyphCache(6000);
    FileStream stream;
    stream.OpenMemory(const_cast<uint8_t*>(data), static_cast<uint32_t>(size));
    FileChunk chunk;
    RedFont* font = nullptr;
    RedFont* system = RedFont::Find("systemfont");
    if (chunk.Open(stream, "fuzz.lvl") && ReadFontChunk(chunk)) {
        // The font read is the table's one besides the system font.
        for (uint32_t slot = 0; slot < kFontTableSlots; ++slot)
            if (RedFont* f = GetFontInSlot(slot); f != nullptr && f != system) font = f;
    }
    SetDefaultFont();
    uint32_t sum = 0;
    for (uint32_t code = 0; code <= 0xFFFF; ++code) {
        for (RedFont* f : {font, system}) {
            if (f == nullptr) continue;
            if (const FontGlyph* g = f->GetGlyph(static_cast<uint16_t>(code))) sum += g->advance + g->page;
            sum += f->HasInk(static_cast<uint16_t>(code)) ? 1 : 0;
        }
    }
    (void)sum;
    char16_t text[201];
    static const char16_t kPieces[] = u"ab {jump}{x\t\n}{{";
    for (int i = 0; i < 200; ++i) {
        const uint8_t b = size > 0 ? data[static_cast<size_t>(i) % size] : 0;
        text[i] = b < 200 ? kPieces[b % 16] : static_cast<char16_t>(b * 131u);
    }
    text[200] = 0;
    RedTextElement element;
    element.SetFontObject(font != nullptr ? font : system);
    element.SetTextBox(size % 300, size % 90);
    element.SetTextBreak(static_cast<int>(size % 4));
    element.SetJustify(static_cast<int>(size % 3), static_cast<int>((size / 3) % 4));
    element.SetCursorPos(static_cast<uint16_t>(size % 210));
    element.SetText(text, false);
    BeginScene();
    element.Render(Matrix4::Identity(), 0xFFFFFFFFu);
    EndScene();
    float l, t, r, b;
    element.GetDisplayRect(&l, &t, &r, &b);
    element.ReleaseResources();
    DestroyFonts();
    DestroyAllTextures();
    InitTextures();
    return 0;
}
