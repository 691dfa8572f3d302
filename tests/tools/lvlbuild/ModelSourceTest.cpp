// Model sources: glTF assets become "skel" and "modl" chunks whose fields
// read back as the model readers' layouts give them; broken assets stop the
// build with one line naming the file and the fault.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "base/ChunkTag.h"
#include "base/NameHash.h"
#include "support/ChunkSpan.h"
#include "support/GltfFixture.h"
#include "support/TempFolder.h"
#include "tools/lvlbuild/CrcNameForge.h"
#include "tools/lvlbuild/LevelBuilder.h"

namespace {

using Chunk = ChunkSpan;

// Builds small glTF assets in memory, runs the level builder over them and checks the bytes it
// puts out. Most tests start from one cube: MakeCube gives its arrays, CubeAsset puts them into a
// fixture and returns the JSON, and Build runs a short description that names the written file.
// This function then opens the builder's output as a chunk tree, in which the tests look up chunks
// by tag and read fields at byte offsets. The fixture that took the arrays must also write the
// asset, since the JSON refers to its accessors by number.
Chunk Root(const LevelBuilder& b) { return ChunkSpan::Root(b.Output().Bytes()); }

// A cube of 2 m around `centre` in glTF space: 24 vertices (four per face), 12 triangles.
struct Cube {
    // Parallel arrays in vertex order: three floats per vertex for position and normal, two for
    // the texture coordinates.
    std::vector<float> positions, normals, uvs;
    std::vector<uint16_t> indices;
};

// Corners are not shared between faces, because each face needs its own normal; this makes 6 * 4 =
// 24 vertices and 6 * 2 * 3 = 36 indices. The shadow test later relies on these copies welding
// into 8 corners.
Cube MakeCube() {
    Cube c;
    // Normal n and two axes with u x v = n: corners -u-v, +u-v, +u+v, -u+v run counter-clockwise around n.
    const int faces[6][3][3] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                                {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                                {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}};
    for (const auto& f : faces) {
        const int *n = f[0], *u = f[1], *v = f[2];
        // The number of vertices so far, three floats each: 0 for the first face, then 4, 8 and so
        // on up to 20.
        const uint16_t base = static_cast<uint16_t>(c.positions.size() / 3);
        for (int corner = 0; corner < 4; ++corner) {
            // The signs run (-1,-1), (+1,-1), (+1,+1), (-1,+1). On the first face, with n = +x,
            // corner 0 is (1,-1,-1) and corner 1 is (1,1,-1).
            const int su = corner == 1 || corner == 2 ? 1 : -1, sv = corner >= 2 ? 1 : -1;
            for (int k = 0; k < 3; ++k) {
                c.positions.push_back(static_cast<float>(n[k] + u[k] * su + v[k] * sv));
                c.normals.push_back(static_cast<float>(n[k]));
            }
            c.uvs.push_back(su > 0 ? 1.0f : 0.0f);
            c.uvs.push_back(sv > 0 ? 1.0f : 0.0f);
        }
        // Both triangles share the diagonal from corner 0 to corner 2 and keep the
        // counter-clockwise order of the corners.
        for (uint16_t i : {0, 1, 2, 0, 2, 3}) c.indices.push_back(static_cast<uint16_t>(base + i));
    }
    return c;
}

// The cube's JSON members (after the accessors) with the node's extra text.
std::string CubeAsset(GltfFixture& g, const std::string& nodeExtra = "", const std::string& material = "") {
    const Cube c = MakeCube();
    // Each call adds an accessor to the fixture and returns its number, which the JSON below uses.
    const int pos = g.Floats(c.positions, "VEC3"), nrm = g.Floats(c.normals, "VEC3"), uv = g.Floats(c.uvs, "VEC2");
    const int idx = g.U16s(c.indices, "SCALAR");
    std::string prim = "{\"attributes\": {\"POSITION\": " + std::to_string(pos) + ", \"NORMAL\": " + std::to_string(nrm) +
                       ", \"TEXCOORD_0\": " + std::to_string(uv) + "}, \"indices\": " + std::to_string(idx);
    // The primitive uses material 0, so the text in `material` has to define at least one.
    if (!material.empty()) prim += ", \"material\": 0";
    prim += "}";
    // `nodeExtra` lands right behind the mesh number and so has to begin with a comma. Other tests
    // search this text for exact pieces such as "nodes": [ and "mesh": 0}. If the spacing or the
    // order changes here, those searches find nothing and the replace calls throw.
    std::string out = "\"nodes\": [{\"name\": \"cube\", \"mesh\": 0" + nodeExtra + "}],\n\"meshes\": [{\"name\": \"cube\", \"primitives\": [" + prim + "]}]";
    if (!material.empty()) out += ",\n" + material;
    return out;
}

// The folder is not used. The name "t.lvl.txt" is what messages give as the place of a fault, and
// the test of broken assets looks for it.
bool Build(TempFolder&, const std::string& description, LevelBuilder& b) {
    return b.BuildText(description, "t.lvl.txt");
}

TEST(ModelSourceTest, ACubeIsOneSegmentWithItsCountsBoxAndGameWinding) {
    TempFolder dir{"sk_model"};
    GltfFixture g;
    dir.Write("models/cube.gltf", g.Json(CubeAsset(g, ", \"translation\": [1, 2, 3]")));
    LevelBuilder b(dir.Path());
    ASSERT_TRUE(Build(dir, "model \"models/cube.gltf\"\n", b)) << b.Log().Text();
    const Chunk root = Root(b);
    const Chunk skel = root.One("skel"), modl = root.One("modl");
    ASSERT_NE(skel.data, nullptr);
    ASSERT_NE(modl.data, nullptr);
    // skel: INFO name and bone count; the one bone is the node at its place.
    const Chunk info = skel.One("INFO");
    EXPECT_EQ(info.Texts()[0], "cube");
    // The count follows the text without padding: "cube" and its zero byte take 5 bytes.
    EXPECT_EQ(info.U32(5), 1u);
    EXPECT_EQ(skel.One("NAME").Texts(), std::vector<std::string>{"cube"});
    const Chunk xfrm = skel.One("XFRM");
    // 48 bytes are twelve floats; the position is in the last three, at 36, 40 and 44.
    ASSERT_EQ(xfrm.size, 48u);
    EXPECT_FLOAT_EQ(xfrm.F32(36), -1.0f) << "glTF's right is -x, the game's +x";
    EXPECT_FLOAT_EQ(xfrm.F32(40), 2.0f);
    EXPECT_FLOAT_EQ(xfrm.F32(44), 3.0f);
    // modl INFO: palette kind, no-projector, one segment, a spare word, vertex box, bounds box.
    EXPECT_EQ(modl.One("NAME").Texts()[0], "cube");
    const Chunk mi = modl.One("INFO");
    ASSERT_EQ(mi.size, 72u);
    EXPECT_EQ(mi.U32(8), 1u);
    // Smallest corner first, then the largest. The centre (1, 2, 3) becomes (-1, 2, 3) in the
    // game's space, and one metre each way gives x -2 to 0, y 1 to 3 and z 2 to 4.
    const float box[6] = {-2, 1, 2, 0, 3, 4};
    for (int k = 0; k < 6; ++k) {
        EXPECT_FLOAT_EQ(mi.F32(16 + 4 * static_cast<size_t>(k)), box[k]) << k;
        EXPECT_FLOAT_EQ(mi.F32(40 + 4 * static_cast<size_t>(k)), box[k]) << k;
    }
    const std::vector<Chunk> segments = modl.All("segm");
    ASSERT_EQ(segments.size(), 1u);
    const Chunk& s = segments[0];
    const Chunk si = s.One("INFO");
    EXPECT_EQ(si.U32(0), 4u) << "triangle list";
    EXPECT_EQ(si.U32(4), 24u);
    EXPECT_EQ(si.U32(8), 12u);
    const Chunk bb = s.One("BBOX");
    // With a single segment its box equals the model's.
    for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(bb.F32(4 * static_cast<size_t>(k)), box[k]) << k;
    const Chunk vb = s.One("VBUF");
    EXPECT_EQ(vb.U32(0), 24u);
    // 12 + 12 + 8 bytes.
    EXPECT_EQ(vb.U32(4), 32u) << "position, normal, one texture set";
    EXPECT_EQ(vb.U32(8), 0x222u);
    // Three words of header, then the vertices.
    ASSERT_EQ(vb.size, 12u + 24 * 32);
    const Chunk ib = s.One("IBUF");
    // One count word, then 16-bit indices from byte 4 on; a triangle takes 6 bytes.
    ASSERT_EQ(ib.U32(0), 36u);
    // Every triangle faces outwards in the game's left-handed space, where a
    // front face is clockwise seen from outside: (b - a) x (c - a) . n > 0.
    auto vertex = [&](uint16_t i) {
        // A vertex starts with its position, and the normal follows in floats 3 to 5.
        const float* p = reinterpret_cast<const float*>(vb.data + 12 + i * 32u);
        return std::array<float, 6>{p[0], p[1], p[2], p[3], p[4], p[5]};
    };
    for (size_t t = 0; t < 12; ++t) {
        uint16_t k[3];
        std::memcpy(k, ib.data + 4 + t * 6, 6);
        // Checked before `vertex` uses the index to reach into the buffer.
        for (uint16_t i : k) ASSERT_LT(i, 24);
        const auto a = vertex(k[0]), b2 = vertex(k[1]), c = vertex(k[2]);
        const float e1[3] = {b2[0] - a[0], b2[1] - a[1], b2[2] - a[2]}, e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const float cross[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
        // Mirroring x alone would turn the sign of this product, so it stays positive only if the
        // index order was reversed along with the mirroring.
        EXPECT_GT(cross[0] * a[3] + cross[1] * a[4] + cross[2] * a[5], 0.0f) << "triangle " << t;
    }
    // MTRL without a material: lit, white.
    const Chunk mt = s.One("MTRL");
    EXPECT_EQ(mt.U32(0) & 1u, 1u);
    EXPECT_EQ(mt.U32(4), 0xFFFFFFFFu);
}

TEST(ModelSourceTest, AGlbAndASeparateBinReadAlike) {
    TempFolder dir{"sk_model"};
    GltfFixture g;
    const std::string rest = CubeAsset(g);
    dir.Write("models/a.glb", g.Glb(rest));
    // The fixture is written twice with the same JSON members: once with its data inside the .glb
    // and once with the data in b.bin, which is named relative to the folder of the .gltf.
    dir.Write("models/b.gltf", g.Json(rest, "b.bin"));
    dir.Write("models/b.bin", g.bin);
    LevelBuilder b(dir.Path());
    ASSERT_TRUE(Build(dir, "model \"models/a.glb\"\nmodel \"models/b.gltf\" \"other\"\n", b)) << b.Log().Text();
    const std::vector<Chunk> models = Root(b).All("modl");
    ASSERT_EQ(models.size(), 2u);
    // The second name on a model line replaces the name the model would otherwise get.
    EXPECT_EQ(models[1].One("NAME").Texts()[0], "other");
    for (const Chunk& m : models) EXPECT_EQ(m.One("segm").One("INFO").U32(4), 24u);
}

TEST(ModelSourceTest, MaterialsGiveFlagsColourAndTheirTextureOnce) {
    TempFolder dir{"sk_model"};
    GltfFixture g;
    // CubeAsset appends this text whole, so it also carries the textures and images that the
    // material refers to by index.
    const std::string material = R"("materials": [{"name": "glass", "alphaMode": "BLEND", "doubleSided": true,
        "pbrMetallicRoughness": {"baseColorFactor": [1, 0.5, 0, 0.5], "baseColorTexture": {"index": 0}}}],
        "textures": [{"source": 0}], "images": [{"uri": "../textures/tst_glass.tga"}])";
    dir.Write("models/cube.gltf", g.Json(CubeAsset(g, "", material)));
    // An 18-byte TGA header: type 2 is uncompressed true colour, then width 2, height 2 and 32
    // bits per pixel. The pixels therefore take 2 * 2 * 4 = 16 bytes.
    std::string tga(18, '\0');
    tga[2] = 2, tga[12] = 2, tga[14] = 2, tga[16] = 32;
    tga += std::string(16, '\x7f');
    dir.Write("textures/tst_glass.tga", tga);
    LevelBuilder b(dir.Path());
    // The texture is reached in three ways, through each of the two models and by its own line,
    // and must still be written once.
    ASSERT_TRUE(Build(dir, "model \"models/cube.gltf\"\nmodel \"models/cube.gltf\" \"cube2\"\ntexture \"textures/tst_glass.tga\"\n", b))
        << b.Log().Text();
    const Chunk root = Root(b);
    EXPECT_EQ(root.All("tex_").size(), 1u) << "one texture for both models and the texture line";
    EXPECT_EQ(root.One("tex_").One("NAME").Texts()[0], "tst_glass");
    const Chunk s = root.One("modl").One("segm");
    const Chunk mt = s.One("MTRL");
    EXPECT_EQ(mt.U32(0), 0x1u | 0x4u | 0x10000u) << "lit, blended, double-sided";
    EXPECT_EQ(mt.data[4], 255);
    // 0.5 * 255 = 127.5 is rounded up to 128. The bytes stand in the order red, green, blue,
    // alpha.
    EXPECT_EQ(mt.data[5], 128);
    EXPECT_EQ(mt.data[6], 0);
    EXPECT_EQ(mt.data[7], 128);
    const Chunk tn = s.One("TNAM");
    EXPECT_EQ(tn.U32(0), 0u);
    // The name starts at byte 4, behind the word checked above.
    EXPECT_EQ(tn.Texts(4)[0], "tst_glass");
    EXPECT_EQ(s.One("MNAM").Texts()[0], "glass");
}

TEST(ModelSourceTest, ABoneNameHashGivesATextOfThatCrc) {
    // The two last values try the ends of the range, besides two ordinary hashes.
    for (uint32_t h : {0xB70E2184u, 0x16E27226u, 1u, 0xFFFFFFFFu}) {
        const std::string name = CrcNameForge::Make("tst_hip_", h);
        // The prefix of 8 characters must stay readable at the front; what brings the hash to the
        // wanted value is added behind it.
        EXPECT_EQ(name.compare(0, 8, "tst_hip_"), 0);
        EXPECT_EQ(HashNameCrc(name.c_str()), h) << name;
    }
    TempFolder dir{"sk_model"};
    GltfFixture g;
    // The hash is given as text because JSON has no hexadecimal numbers. It takes the place of the
    // node's name, so the bone's name need only hash to this value.
    dir.Write("models/cube.gltf", g.Json(CubeAsset(g, ", \"extras\": {\"nameHash\": \"0x5A5BE874\"}")));
    LevelBuilder b(dir.Path());
    ASSERT_TRUE(Build(dir, "model \"models/cube.gltf\"\n", b)) << b.Log().Text();
    const std::string bone = Root(b).One("skel").One("NAME").Texts()[0];
    EXPECT_EQ(HashNameCrc(bone.c_str()), 0x5A5BE874u) << bone;
}

TEST(ModelSourceTest, CollisionMeshesAndPrimitiveNodesBecomeCollAndPrimNotSegments) {
    TempFolder dir{"sk_model"};
    GltfFixture g;
    std::string rest = CubeAsset(g);
    // The drawn cube, the same cube as a mesh named "collision", and a box primitive.
    rest.replace(rest.find("\"nodes\": ["), 10,
                 "\"nodes\": [{\"name\": \"hull\", \"mesh\": 1}, {\"name\": \"p_roof\", \"scale\": [2, 0.25, 3], "
                 "\"translation\": [0, 3, 0], \"extras\": {\"shape\": \"box\", \"collisionMask\": 5}}, ");
    // Copies the text of the cube's mesh, from its opening brace to its closing one, and puts the
    // copy in front with a comma. Both meshes refer to the same accessors.
    rest.replace(rest.find("\"meshes\": ["), 11, "\"meshes\": [" + rest.substr(rest.find("{\"name\": \"cube\", \"primitives\""),
                                                            rest.find("]}]", rest.find("\"meshes\"")) + 2 - rest.find("{\"name\": \"cube\", \"primitives\"")) +
                                                 ", ");
    // Starting 12 characters on skips the opening brace of the first mesh, so the search finds the
    // second one. That one is renamed and becomes mesh 1, while mesh 0 stays the drawn cube.
    const size_t second = rest.find("{\"name\": \"cube\", \"primitives\"", rest.find("\"meshes\"") + 12);
    rest.replace(second, 15, "{\"name\": \"collision\"");
    dir.Write("models/hut.gltf", g.Json(rest));
    LevelBuilder b(dir.Path());
    ASSERT_TRUE(b.BuildText("model \"models/hut.gltf\"\n", "t.lvl.txt")) << b.Log().Text();
    const Chunk root = Root(b);
    EXPECT_EQ(root.One("modl").All("segm").size(), 1u) << "only the drawn cube";
    const Chunk coll = root.One("coll"), prim = root.One("prim");
    ASSERT_NE(coll.data, nullptr);
    // The chunk carries the name of the model, not that of the node or the mesh.
    EXPECT_EQ(coll.One("NAME").Texts()[0], "hut");
    EXPECT_EQ(coll.One("INFO").U32(0), 24u) << "vertices";
    EXPECT_EQ(coll.One("INFO").U32(8), 12u) << "one leaf per triangle";
    ASSERT_NE(prim.data, nullptr);
    EXPECT_EQ(prim.One("INFO").Texts()[0], "hut");
    // The "p_" at the front of the node's name is dropped.
    EXPECT_EQ(prim.One("NAME").Texts()[0], "roof");
    EXPECT_EQ(prim.One("MASK").data[0], 5);
    const Chunk data = prim.One("DATA");
    EXPECT_EQ(data.U32(0), 4u) << "box";
    // The node's scale becomes the size of the box.
    EXPECT_FLOAT_EQ(data.F32(4), 2.0f);
    EXPECT_FLOAT_EQ(data.F32(8), 0.25f);
    EXPECT_FLOAT_EQ(data.F32(12), 3.0f);
    EXPECT_FLOAT_EQ(prim.One("XFRM").F32(40), 3.0f) << "placed by its node";
}

TEST(ModelSourceTest, BrokenAssetsStopTheBuildWithOneLineNamingFileAndFault) {
    // `what` labels a failure, `text` is the whole asset and `expected` is a piece of the message
    // the build must give.
    struct Case {
        const char* what;
        std::string text;
        const char* expected;
    };
    std::vector<Case> cases;
    {
        GltfFixture g;
        const std::string rest = CubeAsset(g);
        // Cuts the JSON off in the middle of its text.
        cases.push_back({"truncated", g.Json(rest).substr(0, 200), ""});
    }
    {
        GltfFixture g;
        const Cube c = MakeCube();
        g.Floats(c.positions, "VEC3");
        // The view holds 24 * 12 = 288 bytes. 24 vectors of floats (5126 is glTF's code for float)
        // starting at byte 12 end at 300.
        const int past = g.Raw(0, 12, 5126, 24, "VEC3");   // 12 bytes too far
        const int idx = g.U16s(c.indices, "SCALAR");
        cases.push_back({"accessor past its view",
                         g.Json("\"nodes\": [{\"mesh\": 0}], \"meshes\": [{\"primitives\": [{\"attributes\": {\"POSITION\": " +
                                std::to_string(past) + "}, \"indices\": " + std::to_string(idx) + "}]}]"),
                         "runs past its buffer view"});
    }
    {
        GltfFixture g;
        Cube c = MakeCube();
        // The vertices are 0 to 23, so 24 is the smallest index that is out of range.
        c.indices[7] = 24;
        const int pos = g.Floats(c.positions, "VEC3"), idx = g.U16s(c.indices, "SCALAR");
        cases.push_back({"index past the vertices",
                         g.Json("\"nodes\": [{\"mesh\": 0}], \"meshes\": [{\"primitives\": [{\"attributes\": {\"POSITION\": " +
                                std::to_string(pos) + "}, \"indices\": " + std::to_string(idx) + "}]}]"),
                         "index at or past the vertex count"});
    }
    {
        GltfFixture g;
        Cube c = MakeCube();
        // The y of vertex 1. The value sits in the binary data, so reading the JSON alone cannot
        // show it.
        c.positions[4] = std::nanf("");
        const int pos = g.Floats(c.positions, "VEC3"), idx = g.U16s(c.indices, "SCALAR");
        cases.push_back({"NaN position",
                         g.Json("\"nodes\": [{\"mesh\": 0}], \"meshes\": [{\"primitives\": [{\"attributes\": {\"POSITION\": " +
                                std::to_string(pos) + "}, \"indices\": " + std::to_string(idx) + "}]}]"),
                         "not a finite number"});
    }
    {
        GltfFixture g;
        const std::string rest = CubeAsset(g);
        std::string cyclic = rest;
        // The two new nodes take numbers 0 and 1 and the cube becomes 2. With the next line the
        // children run 0 to 2, 2 to 1 and 1 to 0, so no node is a root.
        cyclic.replace(cyclic.find("\"nodes\": ["), 10, "\"nodes\": [{\"name\": \"a\", \"children\": [2]}, {\"name\": \"b\", \"children\": [0]}, ");
        cyclic.replace(cyclic.find("\"mesh\": 0}"), 10, "\"mesh\": 0, \"children\": [1]}");
        cases.push_back({"a cycle of parents", g.Json(cyclic), "cycle"});
    }
    {
        GltfFixture g;
        const std::string rest = CubeAsset(g);
        // From models/ this path climbs above the level root.
        cases.push_back({"a buffer outside the folder", g.Json(rest, "../../etc/x.bin"), ""});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder per case, so no output of an earlier case can be found at the end.
        TempFolder dir{"sk_model"};
        dir.Write("models/bad.gltf", c.text);
        LevelBuilder b(dir.Path());
        EXPECT_FALSE(Build(dir, "\nmodel \"models/bad.gltf\"\n", b));
        ASSERT_EQ(b.Log().Messages().size(), 1u) << b.Log().Text();
        const std::string& m = b.Log().Messages()[0];
        EXPECT_NE(m.find("t.lvl.txt:2"), std::string::npos) << m;
        EXPECT_NE(m.find("models/bad.gltf"), std::string::npos) << m;
        EXPECT_NE(m.find(c.expected), std::string::npos) << m;
        // Save has to refuse after a failed build, and the stat call confirms that nothing reached
        // the disk.
        EXPECT_FALSE(b.Save(dir.Path() + "/out.lvl"));
        struct stat st {};
        EXPECT_NE(::stat((dir.Path() + "/out.lvl").c_str(), &st), 0) << "no level file written";
    }
}

}  // namespace

namespace {

// "shdw" after the segments: the processor form (CSHD: DATA with INFO, SHDV,
// SHDI; INFO) and the GPU form (GSHD: INFO, VBUF, IBUF) of the welded cube.
TEST(ModelSourceTest, AShadowModelWritesBothFormsOfItsWeldedMesh) {
    // The second line has no name, so "shadow" must be read as the keyword and not as the model's
    // name.
    for (const char* line : {"model \"models/cube.gltf\" \"tst_box\" shadow\n", "model \"models/cube.gltf\" shadow\n"}) {
        SCOPED_TRACE(line);
        TempFolder dir{"sk_model"};
        GltfFixture g;
        dir.Write("models/cube.gltf", g.Json(CubeAsset(g)));
        LevelBuilder b(dir.Path());
        ASSERT_TRUE(Build(dir, line, b)) << b.Log().Text();
        const Chunk modl = Root(b).One("modl");
        const std::vector<Chunk> shadows = modl.All("shdw");
        ASSERT_EQ(shadows.size(), 1u);
        const Chunk data = shadows[0].One("CSHD").One("DATA");
        EXPECT_EQ(data.One("INFO").U32(0), 8u) << "24 corners weld into 8";
        EXPECT_EQ(data.One("INFO").U32(4), 36u * 4u);
        // Eight corners of three floats each.
        EXPECT_EQ(data.One("SHDV").size, 8u * 12u);
        // 36 is 12 triangles by 3 edges, with 8 bytes for each.
        EXPECT_EQ(data.One("SHDI").size, 36u * 8u);
        EXPECT_EQ(shadows[0].One("CSHD").One("INFO").U32(0), 0u);
        const Chunk gpu = shadows[0].One("GSHD");
        EXPECT_EQ(gpu.One("INFO").U32(0), 0u) << "unskinned";
        // Three vertices per triangle, not shared: 12 * 3.
        EXPECT_EQ(gpu.One("VBUF").U32(0), 36u);
        // The 12 triangles take 36 indices. The closed cube has 36 / 2 = 18 edges, counting the
        // diagonal of each face, and each edge adds a quad of two triangles, so 6 indices: 36 +
        // 108 = 144.
        EXPECT_EQ(gpu.One("IBUF").U32(0), 36u + 18u * 6u);
    }
    TempFolder dir{"sk_model"};
    GltfFixture g;
    dir.Write("models/cube.gltf", g.Json(CubeAsset(g)));
    LevelBuilder b(dir.Path());
    ASSERT_TRUE(Build(dir, "model \"models/cube.gltf\"\n", b));
    EXPECT_TRUE(Root(b).One("modl").All("shdw").empty()) << "no shadow unless asked";
}

TEST(ModelSourceTest, AnOpenShadowMeshStopsTheBuildNamingTheModel) {
    TempFolder dir{"sk_model"};
    GltfFixture g;
    Cube c = MakeCube();
    // Dropping the last triangle leaves three edges with a triangle on one side only, so the mesh
    // is no longer closed.
    c.indices.resize(c.indices.size() - 3);
    const int pos = g.Floats(c.positions, "VEC3"), idx = g.U16s(c.indices, "SCALAR");
    dir.Write("models/open.gltf",
              g.Json("\"nodes\": [{\"mesh\": 0}], \"meshes\": [{\"primitives\": [{\"attributes\": {\"POSITION\": " +
                     std::to_string(pos) + "}, \"indices\": " + std::to_string(idx) + "}]}]"));
    LevelBuilder b(dir.Path());
    EXPECT_FALSE(Build(dir, "model \"models/open.gltf\" \"tst_open\" shadow\n", b));
    ASSERT_EQ(b.Log().Messages().size(), 1u) << b.Log().Text();
    // The message has to use the name given on the model line, not that of the file.
    EXPECT_NE(b.Log().Messages()[0].find("model 'tst_open'"), std::string::npos) << b.Log().Text();
    EXPECT_NE(b.Log().Messages()[0].find("open"), std::string::npos) << b.Log().Text();
}

// The sample flyer's legs follow the joints its take-off clip moves (bound by their vertices), its other
// parts the root joint: drawn rigidly in model space the gear would stay down in flight.
TEST(ModelSourceTest, TheSampleFlyersLegsFollowTheirGearJointsAndTheRestItsRoot) {
    // The root is the data folder of the source tree, so this test depends on the sample model as
    // it is kept there.
    LevelBuilder b(std::string(SK_SOURCE_DIR) + "/data");
    ASSERT_TRUE(b.BuildText("model \"models/tst_flyer.gltf\"\n", "t.lvl.txt")) << b.Log().Text();
    const Chunk root = Root(b);
    const std::vector<std::string> bones = root.One("skel").One("NAME").Texts();
    std::vector<std::string> legs;
    int rigid = 0;
    for (const Chunk& s : root.One("modl").All("segm")) {
        const Chunk map = s.One("BMAP");
        // A segment without a bone map is rigid and names the one bone it follows in BNAM.
        if (map.size == 0) {
            ASSERT_FALSE(s.One("BNAM").Texts().empty());
            EXPECT_EQ(s.One("BNAM").Texts()[0], "tst_flyer");
            ++rigid;
            continue;
        }
        // The map is a count word followed by one byte per bone, each an index into the skeleton's
        // names. The second condition keeps the loop inside the chunk if the count is too large,
        // and `at` throws on an index past the names.
        for (uint32_t i = 0; i < map.U32(0) && 4 + i < map.size; ++i) legs.push_back(bones.at(map.data[4 + i]));
    }
    EXPECT_EQ(rigid, 3) << "hull, wings, gun";
    // The order counts too: three legs in the order of their segments, each bound to a single
    // joint.
    EXPECT_EQ(legs, (std::vector<std::string>{"gear_front", "gear_left", "gear_right"}));
}

}  // namespace
