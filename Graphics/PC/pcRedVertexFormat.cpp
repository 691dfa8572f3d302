/*
 * Turns pairs of layout flags and element mask into Direct3D 9 vertex declarations and keeps one
 * format object per pair. The layout decides where each element lies in the vertex, while the mask
 * decides which elements are declared. GetVertexFormat searches a sorted list and, on a miss,
 * builds the element array, the declaration and the format in turn. Formats made from a caller's
 * own array go to a second list that this search does not visit. Destroying the formats raises a
 * generation number for holders to compare.
 */
#include "Graphics/PC/pcRedVertexFormat.h"

#include "Graphics/PC/RenderDevice.h"
#include "base/MemHeap.h"

namespace {

// Interned formats in ascending (layout flags, mask) order, then the
// formats built from explicit arrays in the order they were added.
pcRedVertexFormat* s_formats = nullptr;
pcRedVertexFormat* s_declared = nullptr;
uint32_t s_generation = 1;

D3DVERTEXELEMENT9 Element(uint32_t offset, D3DDECLTYPE type, D3DDECLUSAGE usage, uint32_t index) {
    D3DVERTEXELEMENT9 e{};
    e.Stream = 0;
    e.Offset = static_cast<WORD>(offset);
    e.Type = static_cast<BYTE>(type);
    e.Method = D3DDECLMETHOD_DEFAULT;
    e.Usage = static_cast<BYTE>(usage);
    e.UsageIndex = static_cast<BYTE>(index);
    return e;
}

// Formats outlive level loads: they come from the application heap, not
// from the per-load heap current while a level is read.
template <class F>
pcRedVertexFormat* MakeLongLived(F make) {
    // Whatever make allocates falls under the application heap, and the caller's heap is current
    // again afterwards.
    const int previous = MemHeapSelect(kHeapApplication);
    pcRedVertexFormat* f = make();
    MemHeapSelect(previous);
    return f;
}

// Takes the head by reference and advances it before each delete, so the list ends up null.
void DestroyList(pcRedVertexFormat*& list) {
    while (list != nullptr) {
        pcRedVertexFormat* f = list;
        list = f->next_;
        delete f;
    }
}

}  // namespace

pcRedVertexFormat::pcRedVertexFormat(uint32_t layoutFlags, uint32_t elementMask, IDirect3DVertexDeclaration9* declaration)
    : layoutFlags_(layoutFlags), elementMask_(elementMask), declaration_(declaration) {}

// The format owns the declaration reference it was constructed with.
pcRedVertexFormat::~pcRedVertexFormat() {
    if (declaration_ != nullptr) declaration_->Release();
}

// Sums the element sizes in storage order. 0x0222 gives 12 for the position, 12 for the normal and
// 8 for one texture set: 32 bytes. With 0xD222 the same elements take 8 + 4 + 4 = 16. A change to
// a size here needs the same change in BuildVertexElements, or the offsets no longer fit the
// stride.
uint32_t VertexStride(uint32_t flags) {
    uint32_t size = 0;
    const uint32_t position = flags & 3;
    if (flags & 0x1000) size += position >= 2 ? 8 : 4;
    else if (position != 0) size += (position + 1) * 4;
    const uint32_t bones = (flags >> 2) & 7;
    if (bones > 0) {
        // One bone stores no weight; more bones store one weight fewer than their number, or four
        // packed bytes. Three bones take 8 bytes of float weights plus 4 of indices.
        if (bones > 1) size += (flags & 0x2000) ? 4 : (bones - 1) * 4;
        size += 4;
    }
    if (flags & 0x20) size += (flags & 0x4000) ? 4 : 12;
    if (flags & 0x40) size += (flags & 0x4000) ? 8 : 24;
    if (flags & 0x80) size += 4;
    if (flags & 0x100) size += 4;
    size += ((flags >> 9) & 3) * ((flags & 0x8000) ? 4 : 8);
    return size;
}

// Walks the layout in storage order with o as the running byte offset. An element the mask leaves
// out is not declared but still takes its space: flags 0x0222 with mask 0x0202 declare the
// position at 0 and texture set 0 at 24, past the unread normal.
uint32_t BuildVertexElements(uint32_t flags, uint32_t mask, D3DVERTEXELEMENT9* out) {
    uint32_t n = 0;
    uint32_t o = 0;
    // The F values come from the layout flags, the M values from the mask.
    const uint32_t pF = flags & 3, pM = mask & 3;
    const uint32_t cF = (flags >> 2) & 7, cM = (mask >> 2) & 7;
    const uint32_t tF = (flags >> 9) & 3, tM = (mask >> 9) & 3;

    if (pF != 0) {
        if (flags & 0x1000) {
            const bool four = pM == 2 || pM == 3;
            out[n++] = Element(0, four ? D3DDECLTYPE_SHORT4 : D3DDECLTYPE_SHORT2, D3DDECLUSAGE_POSITION, 0);
            o = four ? 8 : 4;
        } else {
            if (pM >= 1) {
                const D3DDECLTYPE type = pM == 1 ? D3DDECLTYPE_FLOAT2 : pM == 2 ? D3DDECLTYPE_FLOAT3 : D3DDECLTYPE_FLOAT4;
                // The mask picks the type, so a shader may read fewer floats than are stored. Four
                // floats are declared as POSITIONT, which Direct3D takes as already transformed.
                out[n++] = Element(0, type, pM == 3 ? D3DDECLUSAGE_POSITIONT : D3DDECLUSAGE_POSITION, 0);
            }
            o = (pF + 1) * 4;
        }
    }
    if (cF > 0) {
        // Only bones both stored and asked for are declared.
        const uint32_t m = cF < cM ? cF : cM;
        if (cF > 1) {
            if (flags & 0x2000) {
                if (m > 1) out[n++] = Element(o, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_BLENDWEIGHT, 0);
                o += 4;
            } else {
                if (m > 1) {
                    const D3DDECLTYPE type = m == 2 ? D3DDECLTYPE_FLOAT1 : m == 3 ? D3DDECLTYPE_FLOAT2 : D3DDECLTYPE_FLOAT3;
                    out[n++] = Element(o, type, D3DDECLUSAGE_BLENDWEIGHT, 0);
                }
                // Advances by the stored weights, not the declared ones: with four bones stored
                // and two read, one float is declared but the indices still lie 12 bytes on.
                o += (cF - 1) * 4;
            }
        }
        if (m > 0) out[n++] = Element(o, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_BLENDINDICES, 0);
        o += 4;
    }
    const bool compressedFrame = (flags & 0x4000) != 0;
    if (flags & 0x20) {
        if (mask & 0x20)
            out[n++] = Element(o, compressedFrame ? D3DDECLTYPE_D3DCOLOR : D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0);
        o += compressedFrame ? 4 : 12;
    }
    if (flags & 0x40) {
        const uint32_t step = compressedFrame ? 4 : 12;
        const D3DDECLTYPE type = compressedFrame ? D3DDECLTYPE_D3DCOLOR : D3DDECLTYPE_FLOAT3;
        // Tangent and binormal share one bit, so they are declared together or not at all.
        if (mask & 0x40) {
            out[n++] = Element(o, type, D3DDECLUSAGE_TANGENT, 0);
            out[n++] = Element(o + step, type, D3DDECLUSAGE_BINORMAL, 0);
        }
        o += 2 * step;
    }
    bool colour0 = false;
    if (flags & 0x80) {
        if (mask & 0x80) {
            out[n++] = Element(o, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0);
            colour0 = true;
        }
        o += 4;
    }
    if (flags & 0x100) {
        // The second colour moves to usage index 0 when the first is not declared: flags 0x180
        // with mask 0x100 give COLOR 0 at offset 4.
        if (mask & 0x100) out[n++] = Element(o, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, colour0 ? 1 : 0);
        o += 4;
    }
    // Texture sets come last in the vertex, so unread ones need no offset step.
    const uint32_t sets = tF < tM ? tF : tM;
    const bool compressedUv = (flags & 0x8000) != 0;
    for (uint32_t i = 0; i < sets; ++i)
        out[n++] = Element(o + (compressedUv ? 4 : 8) * i, compressedUv ? D3DDECLTYPE_SHORT2 : D3DDECLTYPE_FLOAT2,
                           D3DDECLUSAGE_TEXCOORD, i);
    // CreateVertexDeclaration finds the array's end by this marker. At most 11 elements come
    // before it, well within the 17 entries.
    D3DVERTEXELEMENT9 end = D3DDECL_END();
    out[n] = end;
    return n;
}

IDirect3DVertexDeclaration9* BuildVertexDeclaration(uint32_t flags, uint32_t mask) {
    if (flags == 0 || mask == 0) return nullptr;
    D3DVERTEXELEMENT9 elements[kMaxVertexFormatElements + 1];
    // Two nonzero words may still share nothing, such as flags 0x20 with mask 0x40; no empty
    // declaration is created then.
    if (BuildVertexElements(flags, mask, elements) == 0) return nullptr;
    IDirect3DDevice9* device = GetD3DDevice();
    if (device == nullptr) return nullptr;
    IDirect3DVertexDeclaration9* declaration = nullptr;
    // A failure gives null, and GetVertexFormat still interns a format holding that null.
    if (FAILED(device->CreateVertexDeclaration(elements, &declaration))) return nullptr;
    return declaration;
}

pcRedVertexFormat* GetVertexFormat(uint32_t flags, uint32_t mask) {
    // Cleared before the search, so masks 0x0822 and 0x0022 find the same format.
    mask &= 0x7FF;
    if (flags == 0) return nullptr;
    pcRedVertexFormat** at = &s_formats;
    for (; *at != nullptr; at = &(*at)->next_) {
        pcRedVertexFormat* f = *at;
        // The first larger pair ends the search and marks the insertion place. With masks 0x22 and
        // 0x202 listed for one layout, 0x62 stops at 0x202 and goes in between.
        if (f->LayoutFlags() > flags || (f->LayoutFlags() == flags && f->ElementMask() > mask)) break;
        if (f->LayoutFlags() == flags && f->ElementMask() == mask) return f;
    }
    pcRedVertexFormat* made =
        MakeLongLived([&] { return new pcRedVertexFormat(flags, mask, BuildVertexDeclaration(flags, mask)); });
    made->next_ = *at;
    *at = made;
    return made;
}

// Does no lookup: each call adds a new format, even for equal arrays. Without a device or an
// array, or if creation fails, the format has no declaration.
pcRedVertexFormat* AddDeclaredVertexFormat(uint32_t layoutValue, const D3DVERTEXELEMENT9* elements) {
    IDirect3DVertexDeclaration9* declaration = nullptr;
    IDirect3DDevice9* device = GetD3DDevice();
    if (device != nullptr && elements != nullptr && FAILED(device->CreateVertexDeclaration(elements, &declaration)))
        declaration = nullptr;
    pcRedVertexFormat* made =
        MakeLongLived([&] { return new pcRedVertexFormat(layoutValue, kVertexFormatDeclaredArray, declaration); });
    pcRedVertexFormat** at = &s_declared;
    while (*at != nullptr) at = &(*at)->next_;
    *at = made;
    return made;
}

// Ignores reference counts, so pointers kept by holders dangle afterwards.
void DestroyAllVertexFormats() {
    DestroyList(s_formats);
    DestroyList(s_declared);
    ++s_generation;
}

uint32_t GetVertexFormatGeneration() { return s_generation; }

uint32_t CountVertexFormats() {
    uint32_t n = 0;
    for (pcRedVertexFormat* f = s_formats; f != nullptr; f = f->next_) ++n;
    for (pcRedVertexFormat* f = s_declared; f != nullptr; f = f->next_) ++n;
    return n;
}
