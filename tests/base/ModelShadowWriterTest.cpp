// The builder's shadow parts: a mesh welded by position into half-edges
// with outward faces, its skin and its GPU volume; open meshes refused.
#include <gtest/gtest.h>

#include <string>

#include "base/ModelChunkWriter.h"

namespace {

using MW = ModelChunkWriter;

// The unit cube as 24 separate corners (four per side, as a textured box is
// stored), two triangles per side; `flip` reverses every triangle.
MW::ShadowMesh Box(bool flip) {
    MW::ShadowMesh m;
    const int sides[6][4] = {{2, 6, 7, 3}, {0, 1, 5, 4}, {1, 3, 7, 5}, {0, 4, 6, 2}, {4, 5, 7, 6}, {0, 2, 3, 1}};
    for (const auto& s : sides) {
        const uint32_t base = static_cast<uint32_t>(m.positions.size() / 3);
        for (int c : s) m.positions.insert(m.positions.end(), {c & 1 ? 1.f : 0.f, c & 2 ? 1.f : 0.f, c & 4 ? 1.f : 0.f});
        const uint32_t t[6] = {0, 1, 2, 0, 2, 3};
        for (int k = 0; k < 6; k += 3) {
            m.triangles.push_back(base + t[k]);
            m.triangles.push_back(base + t[flip ? k + 2 : k + 1]);
            m.triangles.push_back(base + t[flip ? k + 1 : k + 2]);
        }
    }
    return m;
}

struct P {
    float x, y, z;
};
P At(const MW::ShadowPart& p, uint16_t v) { return {p.positions[3 * v], p.positions[3 * v + 1], p.positions[3 * v + 2]}; }

TEST(ModelShadowWriter, ABoxWeldsIntoAClosedMeshWithOutwardFaces) {
    for (bool flip : {false, true}) {
        SCOPED_TRACE(flip ? "reversed triangles" : "as stored");
        MW::ShadowPart part;
        std::string error;
        ASSERT_TRUE(MW::BuildShadow(Box(flip), part, error)) << error;
        EXPECT_EQ(part.positions.size(), 8u * 3u) << "welded by position";
        ASSERT_EQ(part.halfEdges.size(), 36u);
        for (size_t i = 0; i < part.halfEdges.size(); ++i) {
            const auto& e = part.halfEdges[i];
            EXPECT_EQ(part.halfEdges[e[2]][2], i) << "twins are mutual";
            EXPECT_EQ(part.halfEdges[e[2]][0], part.halfEdges[e[1]][0]) << "a twin starts where its edge ends";
        }
        // Every face normal points away from the centre (0.5, 0.5, 0.5).
        for (size_t f = 0; f < 12; ++f) {
            const P a = At(part, part.halfEdges[3 * f][0]), b = At(part, part.halfEdges[3 * f + 1][0]),
                    c = At(part, part.halfEdges[3 * f + 2][0]);
            const P u{b.x - a.x, b.y - a.y, b.z - a.z}, v{c.x - a.x, c.y - a.y, c.z - a.z};
            const P n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
            const float out = n.x * (a.x - 0.5f) + n.y * (a.y - 0.5f) + n.z * (a.z - 0.5f);
            EXPECT_GT(out, 0.0f) << "face " << f;
        }
        EXPECT_TRUE(part.hasGpu);
        EXPECT_EQ(part.gpuVertices.count, 36u);
        EXPECT_EQ(part.primitiveCount, 12u + 2u * 18u);
        EXPECT_TRUE(part.boneMap.empty());
    }
}

TEST(ModelShadowWriter, AnOpenMeshIsRefusedNamingAnEdge) {
    MW::ShadowMesh m = Box(false);
    m.triangles.resize(m.triangles.size() - 3);
    MW::ShadowPart part;
    std::string error;
    EXPECT_FALSE(MW::BuildShadow(m, part, error));
    EXPECT_NE(error.find("open"), std::string::npos) << error;
}

// Two boxes sharing an edge (four faces on it) still pair every half-edge.
TEST(ModelShadowWriter, BoxesSharingAnEdgePairEveryHalfEdge) {
    MW::ShadowMesh m = Box(false), second = Box(false);
    for (size_t i = 0; i < second.positions.size(); i += 3) second.positions[i] += 1.0f, second.positions[i + 1] += 1.0f;
    const uint32_t base = static_cast<uint32_t>(m.positions.size() / 3);
    m.positions.insert(m.positions.end(), second.positions.begin(), second.positions.end());
    for (uint32_t t : second.triangles) m.triangles.push_back(base + t);
    MW::ShadowPart part;
    std::string error;
    ASSERT_TRUE(MW::BuildShadow(m, part, error)) << error;
    EXPECT_EQ(part.positions.size(), 14u * 3u);
    for (size_t i = 0; i < part.halfEdges.size(); ++i) EXPECT_EQ(part.halfEdges[part.halfEdges[i][2]][2], i);
}

// A skinned mesh: palette entries in order of first use, h the most bones a vertex has; no GPU form.
TEST(ModelShadowWriter, ASkinnedMeshCarriesItsSkinAndBoneMap) {
    MW::ShadowMesh m = Box(false);
    for (size_t v = 0; v < m.positions.size() / 3; ++v) {
        const bool top = m.positions[3 * v + 1] > 0.5f;
        m.bones.push_back({static_cast<uint8_t>(top ? 9 : 4), 4, 0, 0});
        m.weights.push_back({top ? 0.75f : 1.0f, top ? 0.25f : 0.0f, 0, 0});
    }
    MW::ShadowPart part;
    std::string error;
    ASSERT_TRUE(MW::BuildShadow(m, part, error)) << error;
    EXPECT_FALSE(part.hasGpu);
    EXPECT_EQ(part.bonesPerVertex, 2u);
    ASSERT_EQ(part.skin.size(), 8u * 3u);
    EXPECT_EQ(part.boneMap.size(), 2u);
    for (size_t v = 0; v < 8; ++v) {
        const bool top = part.positions[3 * v + 1] > 0.5f;
        const uint8_t* s = &part.skin[3 * v];
        EXPECT_EQ(part.boneMap[s[1]], top ? 9 : 4);
        EXPECT_EQ(s[0], top ? 191 : 255);
    }
}

}  // namespace
