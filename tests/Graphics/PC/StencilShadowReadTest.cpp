// Stencil-shadow data read through the model reader on the recording device:
// the form a device keeps, the GPU volume's kinds, hostile "shdw" children,
// and the processor volume's silhouette, caps, side strip and rebuilds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/RedStencilShadow.h"
#include "Graphics/PC/ShadowData.h"
#include "Graphics/PC/ShadowVolume.h"
#include "Graphics/PC/VideoSettings.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "ModelFixture.h"
#include "support/CapturedLog.h"

namespace {

// A part over convex polygons: each face turned so that its normal points away from the solid's centre.
MW::ShadowPart ConvexPart(const std::vector<Vector3>& points, std::vector<std::vector<uint16_t>> faces) {
    Vector3 centre(0, 0, 0);
    for (const Vector3& p : points) centre += p;
    centre = centre * (1.0f / static_cast<float>(points.size()));
    MW::ShadowPart part;
    for (const Vector3& p : points) part.positions.insert(part.positions.end(), {p.x, p.y, p.z});
    for (auto& f : faces) {
        const Vector3 n = Cross(points[f[1]] - points[f[0]], points[f[2]] - points[f[0]]);
        if (Dot(n, points[f[0]] - centre) < 0) std::reverse(f.begin(), f.end());
        const uint16_t first = static_cast<uint16_t>(part.halfEdges.size());
        for (size_t k = 0; k < f.size(); ++k)
            part.halfEdges.push_back({f[k], static_cast<uint16_t>(first + (k + 1) % f.size()), 0});
    }
    for (size_t i = 0; i < part.halfEdges.size(); ++i)
        for (size_t j = 0; j < part.halfEdges.size(); ++j) {
            const auto &a = part.halfEdges[i], &b = part.halfEdges[j];
            if (a[0] == part.halfEdges[b[1]][0] && b[0] == part.halfEdges[a[1]][0]) part.halfEdges[i][2] = uint16_t(j);
        }
    return part;
}

// The cube from -1 to 1 with six square faces; vertex i has x, y, z = bits 0, 1, 2 of i.
std::vector<Vector3> CubePoints(const Vector3& at = Vector3(0, 0, 0)) {
    std::vector<Vector3> p;
    for (int i = 0; i < 8; ++i) p.push_back(at + Vector3(i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f));
    return p;
}
const std::vector<std::vector<uint16_t>> kCubeFaces = {{2, 6, 7, 3}, {0, 1, 5, 4}, {1, 3, 7, 5},
                                                       {0, 4, 6, 2}, {4, 5, 7, 6}, {0, 2, 3, 1}};

MW::Model ShadowModel(const char* name, std::vector<MW::ShadowPart> parts) {
    MW::Model m = QuadModel(name, 1);
    m.shadows = std::move(parts);
    return m;
}

MW::ShadowPart BuiltCube() { return CubeShadowPart(); }

const StencilShadowPart* FirstPart(const RedModel* model) {
    return model != nullptr && model->GetStencilShadow() != nullptr ? model->GetStencilShadow()->Parts().FirstObject()
                                                                     : nullptr;
}

// Two cubes in one part, at x = -3 and x = 3.
MW::ShadowPart TwoCubes() {
    MW::ShadowPart a = ConvexPart(CubePoints(Vector3(-3, 0, 0)), kCubeFaces);
    MW::ShadowPart b = ConvexPart(CubePoints(Vector3(3, 0, 0)), kCubeFaces);
    for (size_t i = 0; i < b.positions.size(); ++i) a.positions.push_back(b.positions[i]);
    for (auto e : b.halfEdges) a.halfEdges.push_back({uint16_t(e[0] + 8), uint16_t(e[1] + 24), uint16_t(e[2] + 24)});
    return a;
}

class StencilShadowReadTest : public ModelFixture {};

// One chunk with both forms keeps the one the device suits, by word 5: the
// fixed-function card and the shader card whose "device.def" shader path clears words 1 and 5
// path read the processor form, the shader card the GPU form.
TEST_F(StencilShadowReadTest, ADeviceKeepsTheFormItsGpuSuits) {
    struct Case {
        const char* profile;
        int device;
        bool gpu;
        const char* line;
    } cases[] = {
        {"fixed function", 0, false, "shdw tst_cube: processor volume, 12 faces"},
        {"shader 1.1, words 1 and 5 cleared by device.def", 1, false, "shdw tst_cube: processor volume, 12 faces"},
        {"shader 1.1", 2, true, "shdw tst_cube: GPU volume, kind 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        if (c.device == 0) Start(RecordingProfile::FixedFunction());
        else if (c.device == 1) StartShaderPath11Card();
        else StartShaderPathCard();
        CapturedLog log;
        std::string debug;
        RedModel* model = nullptr;
        debug = DebugOutput([&] { model = LoadModelBytes(ModelBytes(ShadowModel("tst_cube", {BuiltCube()}))); });
        ASSERT_NE(model, nullptr);
        EXPECT_TRUE(model->HasStencilShadow());
        const StencilShadowPart* part = FirstPart(model);
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->primitive != nullptr, c.gpu);
        EXPECT_EQ(part->volume != nullptr, !c.gpu);
        EXPECT_TRUE(log.Contains(c.line)) << log.All();
        EXPECT_EQ(debug.find("Model has shadow data") != std::string::npos, !c.gpu) << debug;
        if (c.gpu && part->primitive != nullptr) {
            EXPECT_EQ(part->primitive->primitiveCount_, 12u + 18u * 2u) << "12 faces and a quad per edge";
            EXPECT_FLOAT_EQ(part->primitive->boundsMax_[0], 1.0f) << "the model's vertex box";
        }
        ClearModelTable();
        TearDown();
        started_ = false;
        d3d_ = nullptr;
    }
}

// The skinning kind selects the volume kind; a skinned volume whose layout is not 2 gives no GPU volume.
TEST_F(StencilShadowReadTest, TheSkinningKindSelectsTheVolumeKind) {
    StartShaderPathCard();
    struct Case {
        uint32_t skinKind, layout;
        int kind;   // -1: no volume
    } cases[] = {{0, 0x22, 1}, {0, 2, 1}, {1, 2, 3}, {2, 2, 5}, {1, 0x22, -1}, {2, 7, -1}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "skin " << c.skinKind << " layout " << c.layout);
        MW::ShadowPart part = BuiltCube();
        part.skinKind = c.skinKind;
        part.volumeLayout = c.layout;
        const std::string name = "tst_kind" + std::to_string(n++);
        RedModel* model = LoadModelBytes(ModelBytes(ShadowModel(name.c_str(), {part})));
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->HasStencilShadow(), c.kind >= 0);
        if (c.kind >= 0) {
            EXPECT_EQ(FirstPart(model)->volumeKind, static_cast<uint32_t>(c.kind));
            EXPECT_EQ(FirstPart(model)->boneSpace, c.skinKind == 1 ? 1 : 0);
        }
    }
}

// Hostile GPU data and bone maps: the part keeps no GPU volume, named once in the log.
TEST_F(StencilShadowReadTest, HostileGpuCountsGiveNoVolume) {
    StartShaderPathCard();
    struct Case {
        const char* what;
        void (*spoil)(MW::ShadowPart&);
        const char* warning;
    } cases[] = {
        {"VBUF counts past its bytes", [](MW::ShadowPart& p) { p.gpuVertices.count = 0xFFFF; }, "VBUF counts more"},
        {"VBUF stride overflows 32 bits",
         [](MW::ShadowPart& p) { p.gpuVertices.count = 0x10000, p.gpuVertices.stride = 0x10000; }, "VBUF counts more"},
        {"an index past the vertices", [](MW::ShadowPart& p) { p.gpuIndices[5] = 36; }, "index past its vertices"},
        {"more primitives than indices", [](MW::ShadowPart& p) { p.primitiveCount = 49; }, "more primitives"},
        {"a GPU bone map of 16", [](MW::ShadowPart& p) { p.boneMap.assign(16, 0); }, "more than 15 entries"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MW::ShadowPart part = BuiltCube();
        c.spoil(part);
        const std::string name = "tst_bad" + std::to_string(n++);
        CapturedLog log;
        RedModel* model = LoadModelBytes(ModelBytes(ShadowModel(name.c_str(), {part})));
        ASSERT_NE(model, nullptr) << "the model itself still loads";
        EXPECT_FALSE(model->HasStencilShadow());
        EXPECT_TRUE(log.Contains(c.warning)) << log.All();
        EXPECT_TRUE(log.Contains("model \"" + name + "\"")) << log.All();
        EXPECT_TRUE(log.Contains("shdw " + name + ": no volume")) << log.All();
    }
}

// A BNAM longer than 256 bytes is skipped; the part keeps the root as its bone.
TEST_F(StencilShadowReadTest, AnOverlongBoneNameIsSkipped) {
    Start(RecordingProfile::FixedFunction());
    MW::ShadowPart part = BuiltCube();
    part.boneName = std::string(300, 'b');
    CapturedLog log;
    RedModel* model = LoadModelBytes(ModelBytes(ShadowModel("tst_bnam", {part})));
    ASSERT_NE(FirstPart(model), nullptr);
    EXPECT_EQ(FirstPart(model)->attachmentBone, 0u);
    EXPECT_TRUE(log.Contains("BNAM is longer than 256 bytes")) << log.All();
}

// Hostile processor data is refused whole before anything walks it.
TEST_F(StencilShadowReadTest, HostileProcessorDataIsRefused) {
    Start(RecordingProfile::FixedFunction());
    struct Case {
        const char* what;
        void (*spoil)(MW::ShadowPart&);
        const char* warning;
    } cases[] = {
        {"twin out of range", [](MW::ShadowPart& p) { p.halfEdges[3][2] = 500; }, "past the mesh"},
        {"next out of range", [](MW::ShadowPart& p) { p.halfEdges[0][1] = 24; }, "past the mesh"},
        {"start vertex out of range", [](MW::ShadowPart& p) { p.halfEdges[7][0] = 8; }, "vertex past the mesh"},
        {"twin not mutual", [](MW::ShadowPart& p) { p.halfEdges[0][2] = p.halfEdges[1][2]; }, "not mutual"},
        {"open cycle", [](MW::ShadowPart& p) { p.halfEdges[3][1] = 1; }, "does not close"},
        {"skin index past the bone map",
         [](MW::ShadowPart& p) {
             p.bonesPerVertex = 1;
             p.skin.assign(8, 2);
             p.boneMap = {0, 0};
         },
         "past the BMAP"},
        {"skin count short", [](MW::ShadowPart& p) { p.bonesPerVertex = 5, p.skin.assign(8 * 9, 0); },
         "bones per vertex"},
        {"a non-finite vertex", [](MW::ShadowPart& p) { p.positions[4] = NAN; }, "not finite"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MW::ShadowPart part = ConvexPart(CubePoints(), kCubeFaces);
        c.spoil(part);
        const std::string name = "tst_data" + std::to_string(n++);
        CapturedLog log;
        RedModel* model = LoadModelBytes(ModelBytes(ShadowModel(name.c_str(), {part})));
        ASSERT_NE(model, nullptr);
        EXPECT_FALSE(model->HasStencilShadow());
        EXPECT_TRUE(log.Contains(c.warning)) << log.All();
        EXPECT_TRUE(log.Contains("shdw " + name + ": no volume")) << log.All();
    }
}

class ShadowVolumeTest : public ModelFixture {
protected:
    void SetUp() override { Start(RecordingProfile::FixedFunction()); }
    ShadowVolume* Volume(const char* name, MW::ShadowPart part) {
        RedModel* model = LoadModelBytes(ModelBytes(ShadowModel(name, {std::move(part)})));
        const StencilShadowPart* p = FirstPart(model);
        return p != nullptr ? p->volume : nullptr;
    }
    // One draw with the light along `direction` and the default extrusion.
    static void DrawLit(ShadowVolume* v, const Vector3& direction, const Matrix4& M = Matrix4::Identity()) {
        ShadowVolume::SetLightOffsets(direction * 0.1f, direction * 500.1f);
        BeginScene();
        v->Draw(nullptr, M, nullptr, 0, 4);
        EndScene();
    }
};

// Lit straight down: the top face alone is lit (the sides lie along the light),
// one loop of four edges, the first vertex again at its end, ten strip vertices.
TEST_F(ShadowVolumeTest, ACubeLitAlongAnAxis) {
    ShadowVolume* v = Volume("tst_cube4", ConvexPart(CubePoints(), kCubeFaces));
    ASSERT_NE(v, nullptr);
    DrawLit(v, Vector3(0, -1, 0));
    const ShadowData& d = v->Data();
    int lit = 0;
    for (uint32_t f = 0; f < d.GetFaceCount(); ++f) lit += d.IsFaceLit(f);
    EXPECT_EQ(lit, 1);
    ASSERT_EQ(d.Silhouette().size(), 5u);
    EXPECT_EQ(d.Silhouette().front().vertex, d.Silhouette().back().vertex);
    EXPECT_EQ(d.Silhouette().front().newLoop, 1);
    for (const auto& e : d.Silhouette()) EXPECT_TRUE(e.vertex & 2) << "a top vertex";
    ASSERT_EQ(v->SideVertices().size(), 10u);
    // Each entry and its copy pushed by the extrusion (far minus near offset, in object space).
    EXPECT_NEAR(v->SideVertices()[1].y - v->SideVertices()[0].y, -500.0f, 1e-3f);
    EXPECT_EQ(v->GetFrontCapCount(), 6u) << "the lit face's two triangles";
    EXPECT_EQ(v->GetBackCapCount(), 30u);
}

// Two cubes in one mesh: two loops, joined by one degenerate pair.
TEST_F(ShadowVolumeTest, TwoLoopsAreJoinedByOneDegeneratePair) {
    ShadowVolume* v = Volume("tst_two", TwoCubes());
    ASSERT_NE(v, nullptr);
    DrawLit(v, Vector3(0, -1, 0));
    const auto& s = v->Data().Silhouette();
    ASSERT_EQ(s.size(), 10u);
    EXPECT_EQ(s[5].newLoop, 1);
    ASSERT_EQ(v->SideVertices().size(), 22u);
    const Vector3 E(0, -500, 0);
    const Vector3* p = v->Data().GetPositions();
    // The joining pair: the last pushed vertex of loop one, then the first of loop two.
    const Vector3 joinA = v->SideVertices()[10], joinB = v->SideVertices()[11];
    EXPECT_NEAR(joinA.y, (p[s[4].vertex] + E).y, 1e-3f);
    EXPECT_FLOAT_EQ(joinB.x, p[s[5].vertex].x);
}

// A still model and light rebuild nothing after the first draw; 1 degree
// rebuilds the sides only, 5 degrees the silhouette and caps too; below
// shadow detail 2 nothing is built or drawn.
TEST_F(ShadowVolumeTest, RebuildsFollowTheLightsTurn) {
    ShadowVolume* v = Volume("tst_turn", ConvexPart(CubePoints(), kCubeFaces));
    ASSERT_NE(v, nullptr);
    auto tilted = [](float degrees) {
        const float r = degrees * 3.14159265f / 180.0f;
        return Vector3(std::sin(r), -std::cos(r), 0);
    };
    DrawLit(v, tilted(0));
    EXPECT_EQ(v->GetSilhouetteBuilds(), 1u);
    EXPECT_EQ(v->GetSideBuilds(), 1u);
    DrawLit(v, tilted(0));
    EXPECT_EQ(v->GetSilhouetteBuilds(), 1u);
    EXPECT_EQ(v->GetSideBuilds(), 1u) << "nothing moved";
    DrawLit(v, tilted(1));
    EXPECT_EQ(v->GetSilhouetteBuilds(), 1u);
    EXPECT_EQ(v->GetSideBuilds(), 2u);
    DrawLit(v, tilted(6));
    EXPECT_EQ(v->GetSilhouetteBuilds(), 2u);
    EXPECT_EQ(v->GetSideBuilds(), 3u);

    VideoSettings s = GetVideoSettings();
    const VideoSettings before = s;
    s.shadowDetail = 1;
    SetVideoSettings(s);
    const uint64_t draws = GetDrawCallCount();
    DrawLit(v, tilted(40));
    EXPECT_EQ(v->GetSilhouetteBuilds(), 2u);
    EXPECT_EQ(v->GetSideBuilds(), 3u);
    EXPECT_EQ(GetDrawCallCount(), draws);
    SetVideoSettings(before);
}

// A small turn of the light, or of the object under a still light, rebuilds
// only the side strip: it must match a volume built whole at the new light
// (the kept silhouette is the one a new trace finds), joining pairs included.
TEST_F(ShadowVolumeTest, ASidesOnlyRebuildMatchesAWholeBuild) {
    const Vector3 light = Normalized(Vector3(0.3f, -1.0f, 0.2f));
    Matrix4 turnedObject;
    D3DXMatrixRotationY(&turnedObject, 1.0f * 3.14159265f / 180.0f);
    Matrix4 turnLight;
    D3DXMatrixRotationZ(&turnLight, 1.0f * 3.14159265f / 180.0f);
    const Vector3 turnedLight = Normalized(Transform(light, turnLight));
    struct Case {
        const char* what;
        bool twoLoops;
        Vector3 light;
        Matrix4 M;
    } cases[] = {
        {"one loop, light turned", false, turnedLight, Matrix4::Identity()},
        {"two loops, light turned", true, turnedLight, Matrix4::Identity()},
        {"one loop, object turned", false, light, turnedObject},
        {"two loops, object turned", true, light, turnedObject},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string kept = "tst_kept" + std::to_string(n), whole = "tst_whole" + std::to_string(n++);
        const MW::ShadowPart part = c.twoLoops ? TwoCubes() : ConvexPart(CubePoints(), kCubeFaces);
        ShadowVolume* a = Volume(kept.c_str(), part);
        ShadowVolume* b = Volume(whole.c_str(), part);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        DrawLit(a, light);
        DrawLit(a, c.light, c.M);
        DrawLit(b, c.light, c.M);
        EXPECT_EQ(a->GetSilhouetteBuilds(), 1u);
        EXPECT_EQ(a->GetSideBuilds(), 2u);
        ASSERT_EQ(a->Data().Silhouette().size(), b->Data().Silhouette().size());
        for (size_t i = 0; i < a->Data().Silhouette().size(); ++i)
            ASSERT_EQ(a->Data().Silhouette()[i].vertex, b->Data().Silhouette()[i].vertex) << "entry " << i;
        ASSERT_EQ(a->SideVertices().size(), b->SideVertices().size());
        ASSERT_EQ(a->SideVertices().size(), c.twoLoops ? 30u : 14u) << "six edges a cube, a joining pair";
        for (size_t i = 0; i < a->SideVertices().size(); ++i) {
            const Vector3 d = a->SideVertices()[i] - b->SideVertices()[i];
            EXPECT_LT(Dot(d, d), 1e-6f) << "side vertex " << i;
        }
        // The pushed vertices moved with the turn: the kept strip is not the first one.
        ShadowVolume* first = Volume(("tst_first" + std::to_string(n)).c_str(), part);
        ASSERT_NE(first, nullptr);
        DrawLit(first, light);
        const Vector3 moved = a->SideVertices()[1] - first->SideVertices()[1];
        EXPECT_GT(Dot(moved, moved), 1.0f);
    }
}

// 21 tetrahedra (252 half-edges: room for 64 entries) lit on one face each:
// 84 entries double the buffer once, to 128 entries.
TEST_F(ShadowVolumeTest, AFullSilhouetteBufferDoubles) {
    MW::ShadowPart all;
    for (int t = 0; t < 21; ++t) {
        const Vector3 at(3.0f * static_cast<float>(t), 0, 0);
        const std::vector<Vector3> points = {at + Vector3(-1, 0, -1), at + Vector3(1, 0, -1), at + Vector3(0, 0, 1),
                                             at + Vector3(0, -1, 0)};
        MW::ShadowPart p = ConvexPart(points, {{0, 1, 2}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}});
        const uint16_t base = static_cast<uint16_t>(all.positions.size() / 3), edges = static_cast<uint16_t>(all.halfEdges.size());
        all.positions.insert(all.positions.end(), p.positions.begin(), p.positions.end());
        for (auto e : p.halfEdges)
            all.halfEdges.push_back({uint16_t(e[0] + base), uint16_t(e[1] + edges), uint16_t(e[2] + edges)});
    }
    ShadowVolume* v = Volume("tst_tetras", all);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->Data().GetSilhouetteCapacity(), 64u);
    const std::string out = DebugOutput([&] { DrawLit(v, Vector3(0, -1, 0)); });
    EXPECT_EQ(v->Data().Silhouette().size(), 84u);
    EXPECT_EQ(v->Data().GetSilhouetteCapacity(), 128u);
    EXPECT_NE(out.find("ShadowData: reallocating silhouette to 512 bytes\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("1024 bytes"), std::string::npos);
}

// A skinned mesh is re-skinned every draw: moving its bone moves the strip.
TEST_F(ShadowVolumeTest, ASkinnedVolumeFollowsItsPalette) {
    MW::ShadowPart part = ConvexPart(CubePoints(), kCubeFaces);
    part.bonesPerVertex = 1;
    part.skin.assign(8, 0);
    part.boneMap = {0};
    ShadowVolume* v = Volume("tst_skinned", part);
    ASSERT_NE(v, nullptr);
    Matrix4 palette = Matrix4::Identity();
    palette.m[3][0] = 10.0f;
    ShadowVolume::SetLightOffsets(Vector3(0, -0.1f, 0), Vector3(0, -500.1f, 0));
    BeginScene();
    v->Draw(nullptr, Matrix4::Identity(), &palette, 1, 4);
    EndScene();
    ASSERT_EQ(v->SideVertices().size(), 10u);
    for (const Vector3& s : v->SideVertices()) EXPECT_GE(s.x, 9.0f);
    EXPECT_EQ(v->GetSilhouetteBuilds(), 1u);
}

}  // namespace
