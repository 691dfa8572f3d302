// Seed inputs of the "model" fuzz target: level roots holding "skel" and
// "modl" chunks, written with the model chunk writer.
//
// With SK_WRITE_FUZZ_SEEDS=1 in the environment the test (re)writes the
// files tests/fuzz/corpus/model/seed-*.bin; otherwise it checks that the
// committed seeds still equal what the writer produces.
#include <gtest/gtest.h>

#include "support/FuzzSeedFiles.h"

#include <string>
#include <vector>

#include "ModelFixture.h"

namespace {

using Seed = FuzzSeed;

// Wraps whatever chunks the callback writes in one "ucfb" root and returns the finished bytes. The
// root is closed before the bytes are taken, so a callback must close the chunks it opens and
// leave the root to this function.
template <class F>
std::vector<uint8_t> Level(F write) {
    ChunkWriter w;
    w.Begin("ucfb");
    write(w);
    w.End();
    return w.Bytes();
}

// Builds four levels in memory and touches no file itself. The values set here are constants,
// because the committed files are compared with this output: a random or time-dependent value
// would make the check fail on the next run.
std::vector<Seed> MakeSeeds() {
    std::vector<Seed> seeds;
    seeds.push_back({"model", "seed-quad.bin", Level([](ChunkWriter& w) {
                         MW::Model m = QuadModel("fz_quad", 2);
                         // The second argument of QuadModel is the number of segments it makes, so
                         // 2 is the least that lets this code index segment 1.
                         m.segments[1].material.flags = 0x5;
                         m.segments[1].name = "glass";
                         m.segments[0].textures[0] = "fz_texture";
                         MW::WriteModel(w, m);
                     })});
    seeds.push_back({"model", "seed-skinned.bin", Level([](ChunkWriter& w) {
                         // The skeleton goes before the model because a model takes the skeleton
                         // read ahead of it. Each bone names its parent, so the offsets add up:
                         // "hand" ends at (1, 1, 0), from (1, 0, 0) of "arm" plus its own (0, 1,
                         // 0).
                         MW::WriteSkeleton(w, {"fz_rig",
                                               {{"root", "", MW::kIdentity},
                                                {"arm", "root", Translation(1, 0, 0)},
                                                {"hand", "arm", Translation(0, 1, 0)}}});
                         MW::Model m = QuadModel("fz_skinned", 0);
                         MW::Segment g = QuadSegment("body");
                         std::vector<MW::Vertex> v = QuadVertices();
                         for (size_t i = 0; i < v.size(); ++i) {
                             // The first weight grows with the vertex, 0, 0.25, 0.5 and so on, so
                             // the packed records differ from each other.
                             v[i].weights[0] = 0.25f * static_cast<float>(i);
                             v[i].weights[1] = 0.5f;
                             v[i].bones[0] = 0;
                             v[i].bones[1] = 1;
                             v[i].bones[2] = 2;
                         }
                         // The same vertices are stored twice, as weighted GPU vertices here and
                         // as plain ones with a SKIN below, so the seed has data for both ways of
                         // skinning.
                         g.vertexBuffers = {MW::PackVertices(0x022E, v)};
                         g.hasSoftwareSkin = true;
                         g.softwareVertices = MW::PackVertices(MW::kLayoutPositionNormalUv, v);
                         g.skinBonesPerVertex = 3;
                         g.skin = MW::PackSkin(3, v);
                         // The bone numbers 0 to 2 in the vertices are positions in this map, so
                         // it needs at least three entries.
                         g.boneMap = {0, 1, 2};
                         m.segments.push_back(g);
                         MW::Segment hat = QuadSegment("hat");
                         // This segment hangs on a single bone by name instead of carrying
                         // weights; the name is that of the third bone written above.
                         hat.boneName = "hand";
                         m.segments.push_back(hat);
                         m.paletteKind = 2;
                         MW::WriteModel(w, m);
                     })});
    seeds.push_back({"model", "seed-animated-material.bin", Level([](ChunkWriter& w) {
                         MW::Model m = QuadModel("fz_animated", 3);
                         m.segments[0].material.flags = 0x1000001;   // scrolling
                         m.segments[0].material.parameterA = 255;
                         m.segments[1].material.flags = 0x4000003;   // atlas, alpha-tested
                         m.segments[1].material.parameterA = 16;
                         m.segments[1].material.parameterB = 8;
                         m.segments[2].material.flags = 0xA000045;   // pulsing, light-driven, additive
                         m.segments[2].material.attachedName = "fz_light";
                         m.hasSphere = true;
                         m.sphere[3] = 3.0f;
                         MW::WriteModel(w, m);
                     })});
    seeds.push_back({"model", "seed-shadow.bin", Level([](ChunkWriter& w) {
                         MW::Model m = QuadModel("fz_shadowed", 1);
                         m.shadows.push_back(CubeShadowPart());   // both forms
                         // Starts from the same cube as the part above, then drops the GPU form so
                         // that only the other form is left to carry the skin.
                         MW::ShadowPart skinned = CubeShadowPart();
                         skinned.hasGpu = false;
                         skinned.bonesPerVertex = 2;
                         // Eight vertices of 2 * 2 - 1 = 3 bytes each: one weight, then two bone
                         // numbers.
                         skinned.skin.assign(8 * 3, 0);
                         // Each record becomes 128, 0, 1: weight 128 for entry 0 of the bone map,
                         // which leaves 127 of 255 for entry 1. The middle byte is already 0 from
                         // the fill.
                         for (size_t v = 0; v < 8; ++v) skinned.skin[3 * v] = 128, skinned.skin[3 * v + 2] = 1;
                         skinned.boneMap = {0, 1};
                         skinned.boneName = "hand";
                         m.shadows.push_back(skinned);
                         MW::WriteModel(w, m);
                     })});
    return seeds;
}

// A change to the chunk writer or to the fixture's quad and cube helpers that alters a single byte
// shows up here, and the seeds then have to be written again.
TEST(ModelFuzzSeeds, CommittedSeedsMatchTheWriter) {
    CheckFuzzSeedFiles(MakeSeeds());
}

}  // namespace
