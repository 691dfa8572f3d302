/*
 * Keeps the fonts of a load in one static record: a table by name hash, the special font that the
 * others take as fallback, the system font's texture and the default font. CreateSystemFont
 * empties that record and builds the special font first, then ReadFontChunk adds fonts from the
 * level files, and SetDefaultFont links the special font's textures and picks the default.
 * Look-ups by name go through FindByHash, which may redirect them to the Japanese font. Fonts
 * leave in two ways: DeleteFonts destroys them, while DropFontsIn only forgets pointers into
 * memory that is being discarded.
 */
#include "Graphics/interface/FontTable.h"

#include <cstdio>
#include <cstring>

#include "Graphics/PC/RedTexture.h"
#include "Graphics/interface/GlyphPool.h"
#include "Graphics/interface/InterfaceChunkReaders.h"
#include "Graphics/interface/InterfaceDiscardLocal.h"
#include "Graphics/interface/InterfaceLevelServices.h"
#include "Graphics/interface/RedFixedWidthFont.h"
#include "Graphics/interface/RedVariableWidthFont.h"
#include "Graphics/interface/SystemFontSheetLocal.h"
#include "base/IdTable.h"
#include "base/Localize.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"

namespace {

constexpr uint32_t kSystemFontName = HashName("systemfont");
constexpr uint32_t kJapaneseFontName = HashName("japanese");

struct Fonts {
    // Owns the fonts entered in it. Key 0 marks an empty slot, which is why EnterFont refuses a
    // font whose name is 0.
    IdTable<RedFont*, kFontTableSlots> table;
    uint32_t count = 0;
    // Held outside the table, so it is neither counted nor found by name here, and it is deleted
    // separately.
    RedVariableWidthFont* special = nullptr;
    RedTexture* systemTexture = nullptr;
    // A second pointer to a font the table owns; it is cleared but never deleted through.
    RedFont* defaultFont = nullptr;
    SpecialFontDescriptor* descriptor = nullptr;
    bool japanese = false;
};

Fonts s_fonts;

// The text lives in one static buffer that the next call overwrites, so use it at once and only
// once per log line.
const char* NameOf(const RedFont* font) {
    static char text[16];
    std::snprintf(text, sizeof text, "0x%08x", font->GetName());
    return text;
}

}  // namespace

// DestroyFonts and DropFontsIn clear the pointer, and the next call then makes a new, empty
// descriptor. A reference must therefore not be kept from one load to the next.
SpecialFontDescriptor& GetSpecialFontDescriptor() {
    if (s_fonts.descriptor == nullptr) s_fonts.descriptor = new SpecialFontDescriptor;
    return *s_fonts.descriptor;
}

// Static, not from a heap: the map outlives the level whose load first asked for it.
TextGlyphMap& GetKeyNameMap() {
    static TextGlyphMap s_keyNames;
    return s_keyNames;
}

RedVariableWidthFont* GetSpecialFont() { return s_fonts.special; }
RedFont* GetDefaultFont() { return s_fonts.defaultFont; }
uint32_t GetFontCount() { return s_fonts.count; }

RedFont* GetFontInSlot(uint32_t slot) {
    return slot < kFontTableSlots && s_fonts.table.keys[slot] != 0 ? s_fonts.table.values[slot] : nullptr;
}
void SetJapaneseFontFlag(bool on) { s_fonts.japanese = on; }
bool GetJapaneseFontFlag() { return s_fonts.japanese || IsJapaneseText(); }

// Takes ownership only when it returns true; after false the caller still has to delete the font.
// With 16 slots the limit is reached at 15 fonts, since 15 + 1 >= 16.
bool EnterFont(RedFont* font) {
    if (font == nullptr || font->GetName() == 0 || s_fonts.table.Find(font->GetName()) != nullptr) return false;
    // A look-up of an absent name needs a free slot: one stays empty.
    if (s_fonts.count + 1 >= kFontTableSlots) {
        SK_LOG(LOG_WARNING, "font table full (%u fonts): font %s refused", s_fonts.count, NameOf(font));
        return false;
    }
    if (!s_fonts.table.Insert(font->GetName(), font)) return false;
    ++s_fonts.count;
    return true;
}

RedFont* RedFont::FindByHash(uint32_t nameHash) {
    if (nameHash == 0) return nullptr;
    // The asked name is replaced, not tried first: while the flag is on, "gamefont_small" finds
    // the "japanese" font, or nothing if no such font was entered. The system font stays reachable
    // under its own name.
    if (GetJapaneseFontFlag() && nameHash != kSystemFontName) nameHash = kJapaneseFontName;
    return s_fonts.table.Find(nameHash);
}

RedFont* RedFont::Find(const char* name) { return FindByHash(HashName(name)); }

bool ReadFontChunk(FileChunk& chunk) {
    auto* font = new RedVariableWidthFont;
    // Takes the special font as it is now, so CreateSystemFont has to run before the font chunks
    // are read; otherwise the fallback is null.
    font->SetFallback(s_fonts.special);
    if (!font->ReadChunk(chunk)) {
        delete font;
        return false;
    }
    // EnterFont would refuse the duplicate too, but without a message; checking here lets the log
    // name it.
    if (s_fonts.table.Find(font->GetName()) != nullptr) {
        SK_LOG(LOG_WARNING, "font %s read twice: the first is kept", NameOf(font));
        delete font;
        return false;
    }
    if (!EnterFont(font)) {
        delete font;
        return false;
    }
    return true;
}

const uint8_t* GetSystemFontPixels() {
    // Static storage, not a heap's: the sheet outlives the level whose load first asked for it.
    static uint8_t s_pixels[kSystemFontSheetWidth * kSystemFontSheetHeight * 2];
    // The initialiser of a function-local static runs once, so the sheet is unpacked on the first
    // call and later calls return the same buffer.
    static const bool s_filled = [] {
        for (uint32_t i = 0; i < kSystemFontSheetWidth * kSystemFontSheetHeight; ++i) {
            const uint8_t pair = kSystemFontSheetAlpha[i / 2];
            // Each byte packs two texels, low half first: 0xA3 gives alpha 3 to the even texel and
            // alpha 10 to the odd one.
            const uint32_t alpha = (i & 1u) != 0 ? pair >> 4 : pair & 0x0Fu;
            const uint16_t texel = static_cast<uint16_t>((alpha << 12) | 0x0FFFu);   // A4R4G4B4, white
            // Stored low byte first, as a 16-bit texel lies in little-endian memory: alpha 3 makes
            // 0x3FFF, written as FF 3F.
            s_pixels[2 * i] = static_cast<uint8_t>(texel);
            s_pixels[2 * i + 1] = static_cast<uint8_t>(texel >> 8);
        }
        return true;
    }();
    (void)s_filled;
    return s_pixels;
}

namespace {

// The fonts, the system-font texture and the SpecialFont.
void DeleteFonts() {
    // Fonts are deleted in place and their keys stay until Clear, because removing entries one by
    // one could move others under the loop. The texture and the special font go after the fonts
    // that were given them.
    for (uint32_t i = 0; i < kFontTableSlots; ++i) {
        if (s_fonts.table.keys[i] == 0) continue;
        delete s_fonts.table.values[i];
        s_fonts.table.values[i] = nullptr;
    }
    s_fonts.table.Clear();
    s_fonts.count = 0;
    s_fonts.defaultFont = nullptr;
    if (s_fonts.systemTexture != nullptr) {
        s_fonts.systemTexture->Release();
        delete s_fonts.systemTexture;
        s_fonts.systemTexture = nullptr;
    }
    delete s_fonts.special;
    s_fonts.special = nullptr;
}

}  // namespace

void DropFontsIn(const void* begin, const void* end) {
    // What lies in the level's memory goes with it; the table forgets it.
    for (uint32_t i = 0; i < kFontTableSlots;) {
        // Only the addresses are compared; no destructor runs, since the memory itself is going
        // away. Fonts outside the span stay in the table.
        if (s_fonts.table.keys[i] != 0 && LiesInSpan(s_fonts.table.values[i], begin, end) &&
            s_fonts.table.Remove(s_fonts.table.keys[i])) {
            --s_fonts.count;
            continue;   // the removal may have moved another entry into this slot
        }
        ++i;
    }
    // Each pointer is tested on its own, because removing a font from the table does not clear the
    // default font and the other objects are not in the table at all.
    if (LiesInSpan(s_fonts.defaultFont, begin, end)) s_fonts.defaultFont = nullptr;
    if (LiesInSpan(s_fonts.special, begin, end)) s_fonts.special = nullptr;
    if (LiesInSpan(s_fonts.systemTexture, begin, end)) s_fonts.systemTexture = nullptr;
    if (LiesInSpan(s_fonts.descriptor, begin, end)) s_fonts.descriptor = nullptr;
}

void CreateSystemFont() {
    EnsureInterfaceDiscardHook();
    DeleteFonts();   // a load that follows a load without unload starts clean
    s_fonts.special = new RedVariableWidthFont;
    // Uses the descriptor as filled so far, so the input manager must have done its part before
    // this. The textures follow later, in LinkSpecialFontTextures.
    s_fonts.special->BuildFromDescriptor(GetSpecialFontDescriptor());

    auto* texture = new RedTexture;
    if (texture->Create(kSystemFontSheetWidth, kSystemFontSheetHeight, D3DFMT_A4R4G4B4, 1, 0, D3DPOOL_MANAGED,
                        kSystemFontTexture)) {
        auto* d3d = static_cast<IDirect3DTexture9*>(texture->texture);
        D3DLOCKED_RECT locked{};
        if (SUCCEEDED(d3d->LockRect(0, &locked, nullptr, 0)) && locked.pBits != nullptr) {
            const uint8_t* pixels = GetSystemFontPixels();
            const uint32_t row = kSystemFontSheetWidth * 2;
            // Copied row by row because the locked texture's pitch may be larger than the 512
            // bytes of a packed row (256 texels of 2 bytes).
            for (uint32_t y = 0; y < kSystemFontSheetHeight; ++y)
                std::memcpy(static_cast<uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch,
                            pixels + static_cast<size_t>(y) * row, row);
            d3d->UnlockRect(0);
        }
    }
    // Kept even when the texture could not be created or locked, so the font below gets a valid
    // record and DeleteFonts has one to release.
    s_fonts.systemTexture = texture;
    auto* system = new RedFixedWidthFont("systemfont", texture, 16, 21, 18, 160);
    system->SetFallback(s_fonts.special);
    // EnterFont is not called here; the look-up tells whether the table holds this very object. If
    // it does not, nothing else would own the font, so it is deleted.
    if (s_fonts.table.Find(kSystemFontName) != system) delete system;
}

void LinkSpecialFontTextures() {
    // Either pointer can be null, before a load or after DropFontsIn; there is nothing to link
    // then.
    if (s_fonts.special != nullptr && s_fonts.descriptor != nullptr)
        s_fonts.special->LinkTextures(*s_fonts.descriptor);
}

// To be called after the level files, when the textures to link are loaded. Without a system font
// in the table the default font is null.
void SetDefaultFont() {
    LinkSpecialFontTextures();
    s_fonts.defaultFont = s_fonts.table.Find(kSystemFontName);
}

void DestroyFonts() {
    DeleteFonts();
    delete s_fonts.descriptor;
    s_fonts.descriptor = nullptr;
    // The map is a static object, so it is emptied rather than deleted and can be filled again for
    // the next load.
    GetKeyNameMap().Clear();
    ForgetGlyphPool();
}
