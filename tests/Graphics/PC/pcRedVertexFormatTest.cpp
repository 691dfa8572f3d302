// Vertex formats: the declaration table and the interning registry.
#include <gtest/gtest.h>

#include <vector>

#include "Graphics/PC/pcRedVertexFormat.h"
#include "RenderDeviceFixture.h"

namespace {

// Checks how layout flags and an element mask become a Direct3D 9 vertex declaration, and how
// formats are interned by that pair. Elements() runs the builder and reduces its output to
// comparable E values, which the table test holds against literal rows. The registry test then
// needs a live device and compares pointers, since equal requests must give the same object.
struct E {
    WORD offset;
    BYTE type;
    BYTE usage;
    BYTE index;
    // Lets whole vectors be compared by EXPECT_EQ.
    bool operator==(const E&) const = default;
};

std::vector<E> Elements(uint32_t flags, uint32_t mask) {
    // One entry more than the maximum, because the builder writes an end marker after the last
    // element.
    D3DVERTEXELEMENT9 out[kMaxVertexFormatElements + 1];
    // The count returned leaves the end marker out, so out[n] is the marker itself.
    const uint32_t n = BuildVertexElements(flags, mask, out);
    std::vector<E> v;
    for (uint32_t i = 0; i < n; ++i) {
        EXPECT_EQ(out[i].Stream, 0);
        v.push_back(E{out[i].Offset, out[i].Type, out[i].Usage, out[i].UsageIndex});
    }
    EXPECT_EQ(out[n].Stream, 0xFF) << "the end marker";
    EXPECT_EQ(out[n].Type, D3DDECLTYPE_UNUSED);
    return v;
}

// GoogleTest finds this by argument-dependent lookup when a comparison fails; the int casts keep
// BYTE fields from being printed as characters.
void PrintTo(const E& e, std::ostream* os) {
    *os << "{" << e.offset << ", t" << int(e.type) << ", u" << int(e.usage) << ", " << int(e.index) << "}";
}

TEST(VertexFormatTest, DeclarationTable) {
    struct Case {
        const char* what;
        uint32_t flags, mask;
        std::vector<E> expected;
    };
    // The flags fix where everything lies and the mask picks what is declared, so a skipped
    // element still takes its space: position 12, normal 12 and tangent frame 24 bytes put the
    // coordinates at 48. Usage indices count declared elements instead, so colour 1 alone is
    // declared as COLOR 0 at offset 16.
    const Case cases[] = {
        {"position of a 32-byte vertex", 0x0222, 0x0002, {{0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0}}},
        {"position, normal, one set",
         0x0222,
         0x0222,
         {{0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0},
          {12, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0},
          {24, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 0}}},
        {"three bones",
         0x000E,
         0x000E,
         {{0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0},
          {12, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_BLENDWEIGHT, 0},
          {20, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_BLENDINDICES, 0}}},
        {"colour 1 alone", 0x0182, 0x0102,
         {{0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0}, {16, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0}}},
        {"both colours", 0x0182, 0x0182,
         {{0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0},
          {12, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0},
          {16, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1}}},
        {"compressed position though the mask asks none", 0x1222, 0x0220,
         {{0, D3DDECLTYPE_SHORT2, D3DDECLUSAGE_POSITION, 0},
          {4, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0},
          {16, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 0}}},
        {"compressed everything",
         0xF26A,
         0x026A,
         {{0, D3DDECLTYPE_SHORT4, D3DDECLUSAGE_POSITION, 0},
          {8, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_BLENDWEIGHT, 0},
          {12, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_BLENDINDICES, 0},
          {16, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_NORMAL, 0},
          {20, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_TANGENT, 0},
          {24, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_BINORMAL, 0},
          {28, D3DDECLTYPE_SHORT2, D3DDECLUSAGE_TEXCOORD, 0}}},
        {"pre-transformed, two sets", 0x0483, 0x0483,
         {{0, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITIONT, 0},
          {16, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0},
          {20, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 0},
          {28, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 1}}},
        {"tangent frame skipped by the mask", 0x0262, 0x0202,
         {{0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0}, {48, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Elements(c.flags, c.mask), c.expected);
    }
    // 12 bytes of position, 12 of normal and 8 of coordinates.
    EXPECT_EQ(VertexStride(0x0222), 32u);
    // 12 bytes of position, 8 of weights and 4 of indices.
    EXPECT_EQ(VertexStride(0x000E), 24u);
    EXPECT_EQ(VertexStride(0xF26A), 32u);
}

class VertexFormatRegistryTest : public RenderDeviceFixture {};

TEST_F(VertexFormatRegistryTest, FormatsAreInternedAndOutliveTheLevel) {
    Start(RecordingProfile::Shader11(96));
    // A baseline, so that formats registered before the test do not matter.
    const uint32_t before = CountVertexFormats();
    // A layout of 0 has no format and adds nothing to the count.
    EXPECT_EQ(GetVertexFormat(0, 0x0002), nullptr);
    pcRedVertexFormat* a = GetVertexFormat(0x0222, 0x0022);
    ASSERT_NE(a, nullptr);
    // 0xF822 keeps its low 11 bits, 0x022, and so meets the entry made above.
    EXPECT_EQ(GetVertexFormat(0x0222, 0xF822), a) << "mask bits above 10 are cleared";
    EXPECT_NE(a->Declaration(), nullptr);
    // An empty mask is still a registered format, but one without a declaration to set.
    pcRedVertexFormat* empty = GetVertexFormat(0x0222, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->Declaration(), nullptr);
    EXPECT_NE(GetVertexFormat(0x0003, 0x0003), a);
    // The three are a, the empty one and 0x0003; the null result and the repeated lookup add none.
    EXPECT_EQ(CountVertexFormats(), before + 3);

    const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};
    pcRedVertexFormat* declared = AddDeclaredVertexFormat(2, elements);
    EXPECT_EQ(declared->ElementMask(), kVertexFormatDeclaredArray);
    // A format with its own element array is marked by its mask value, so a lookup by flags and
    // mask does not return it.
    EXPECT_NE(GetVertexFormat(2, 0x0002), declared);

    // A level unload keeps them: holders keep plain pointers until the device goes.
    ReleaseDeviceObjects();
    DestroyAllTextures();
    InitTextures();
    ApplyDisplayMode();
    // The same address is required, not just equal contents.
    EXPECT_EQ(GetVertexFormat(0x0222, 0x0022), a);
    EXPECT_EQ(a->LayoutFlags(), 0x0222u);
}

}  // namespace
