// Vertex formats: a pair of 16-bit words (the layout flags of the vertex
// data, the element mask a shader reads) with the Direct3D 9 declaration
// built from them, interned so that draws compare format pointers.
//
//   pcRedVertexFormat* f = GetVertexFormat(0x0222, 0x0022);   // position, normal
//   SetVertexDeclaration(f);                                  // RenderStateCache.h
//
// Layout flags: bits 0-1 position kind (0 none, 1-3 two to four floats),
// 2-4 bones, 0x20 normal, 0x40 tangent frame, 0x80/0x100 colours, 9-10
// texture sets, 0x800 built from an explicit element array, 0xF000 the
// compressed forms (position, weights, normal frame, texture coordinates).
// Formats live until DestroyAllVertexFormats (device shutdown), so holders
// may keep plain pointers across level loads. Main thread only.
#pragma once

#include <cstdint>

#include "base/KtlRef.h"
#include "platform/d3d9/D3D9.h"

constexpr uint32_t kVertexFormatCompressedMask = 0xF000;
constexpr uint32_t kVertexFormatDeclaredArray = 0x0800;
constexpr uint32_t kMaxVertexFormatElements = 16;

class pcRedVertexFormat : public KtlRef {
public:
    pcRedVertexFormat(uint32_t layoutFlags, uint32_t elementMask, IDirect3DVertexDeclaration9* declaration);
    ~pcRedVertexFormat() override;

    uint32_t LayoutFlags() const { return layoutFlags_; }
    uint32_t ElementMask() const { return elementMask_; }
    IDirect3DVertexDeclaration9* Declaration() const { return declaration_; }

    // Registry link.
    pcRedVertexFormat* next_ = nullptr;

private:
    uint32_t layoutFlags_;
    uint32_t elementMask_;
    IDirect3DVertexDeclaration9* declaration_;
};

// The interned format of the pair (mask bits above 10 cleared); null for
// layout flags 0. A zero mask gives a format without declaration.
pcRedVertexFormat* GetVertexFormat(uint32_t layoutFlags, uint32_t elementMask);
// A format declared by the caller's element array (ended by D3DDECL_END),
// mask 0x800; GetVertexFormat never returns it.
pcRedVertexFormat* AddDeclaredVertexFormat(uint32_t layoutValue, const D3DVERTEXELEMENT9* elements);
// The declaration of the pair, or null when either word is 0.
IDirect3DVertexDeclaration9* BuildVertexDeclaration(uint32_t layoutFlags, uint32_t elementMask);
// Fills `out` (room for 17) with the elements and the end marker; yields the
// element count without the marker.
uint32_t BuildVertexElements(uint32_t layoutFlags, uint32_t elementMask, D3DVERTEXELEMENT9* out);
// Byte size of one vertex of the layout.
uint32_t VertexStride(uint32_t layoutFlags);
// Destroys every format, whatever references remain (device shutdown).
void DestroyAllVertexFormats();
// Raised by every DestroyAllVertexFormats: a holder of declared formats sees
// that they are gone (the next device) and declares its own again.
uint32_t GetVertexFormatGeneration();
uint32_t CountVertexFormats();
