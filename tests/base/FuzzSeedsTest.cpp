// Seed inputs of the fuzz targets, written with the chunk writer.
//
// With SK_WRITE_FUZZ_SEEDS=1 in the environment the test (re)writes the
// files tests/fuzz/corpus/<target>/seed-*.bin; otherwise it checks that the
// committed seeds still equal what the writer produces.
#include <gtest/gtest.h>

#include <cmath>

#include "support/FuzzSeedFiles.h"

#include <string>
#include <vector>

#include "base/ChunkWriter.h"
#include "base/CollisionChunkWriter.h"
#include "base/NameHash.h"

namespace {

using Seed = FuzzSeed;

// Builds one entry per seed: the fuzz target's directory, the file name and the bytes. The result
// must be the same on each run, because the committed files are compared with it; changing a
// value, or the order of writer calls, means rewriting the seeds.
std::vector<Seed> MakeSeeds() {
    std::vector<Seed> seeds;
    {
        ChunkWriter w;
        // Begin opens a chunk inside the one currently open and End closes the innermost, so the
        // calls must balance. The two End calls in a row further down close the section and then
        // "lvl_".
        w.Begin("ucfb");
        w.Begin("lvl_");
        w.BeginSection("forest");
        w.StringChunk("NAME", "tree");
        w.FloatsChunk("XFRM", {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f});
        w.End();
        w.End();
        w.Begin("INFO").U8(1).U16(2).U32(3).Float(4.0f).String("abc");
        w.End();
        w.HashTextChunk("PROP", HashName("Health"), "100");
        w.End();
        seeds.push_back({"chunk", "seed-level.bin", w.Bytes()});
    }
    {
        ChunkWriter w;
        // Covers properties with numbers, text, a mix of both and no values. The scopes are nested
        // two deep, and "After" follows them so that a reader has to return to the outer level
        // correctly.
        w.Begin("entc");
        w.U32Chunk("TYPE", HashName("soldier"));
        w.Property("MaxHealth", {100.0f});
        w.Property("Geometry", {"body", 2.0f, "head"});
        w.Begin("SCOP");
        w.Property("Inner", {"x"});
        w.Begin("SCOP");
        w.Property("Deep", {1.0f, 2.0f});
        w.End();
        w.End();
        w.Property("After", {});
        w.End();
        seeds.push_back({"chunk", "seed-class.bin", w.Bytes()});
    }
    {
        ChunkWriter w;
        w.Begin("ucfb");
        // Payloads of five, one and zero bytes exercise sizes that are not a multiple of four, and
        // an empty chunk as the last child of a container.
        w.Begin("aaaa").Bytes("abcde", 5);
        w.End();
        w.Begin("CONT");
        w.Begin("bbbb").U8(1);
        w.End();
        w.Begin("cccc");
        w.End();
        w.End();
        w.StringChunk("NAME", "x");
        w.End();
        seeds.push_back({"chunk", "seed-odd.bin", w.Bytes()});
    }
    {
        ChunkWriter w;
        // Two languages in one container: a NAME is followed by the BODY that belongs to it, with
        // two records for the first and one for the second.
        w.Begin("Locl");
        w.StringChunk("NAME", "english");
        w.Begin("BODY").LocaleRecord("k0", u"hello").LocaleRecord("k1", u"world");
        w.End();
        w.StringChunk("NAME", "french");
        w.Begin("BODY").LocaleRecord("k0", u"bonjour");
        w.End();
        w.End();
        seeds.push_back({"localize", "seed-english.bin", w.Bytes()});
    }
    {
        ChunkWriter w;
        w.Begin("Locl");
        w.StringChunk("NAME", "English");
        // One NAME is followed by two BODY chunks that share the key "k2". In the second, a record
        // comes after the end marker, and a chunk with an unrelated tag closes the container.
        w.Begin("BODY").LocaleRecord("k2", u"skipped");
        w.End();
        w.Begin("BODY").LocaleRecord("k2", u"loaded").LocaleEnd().LocaleRecord("k3", u"late");
        w.End();
        w.U32Chunk("what", 1);
        w.End();
        seeds.push_back({"localize", "seed-skip.bin", w.Bytes()});
    }
    {
        // A box room and a floor triangle, then a model's primitives.
        ChunkWriter w;
        w.Begin("ucfb");
        CollisionChunkWriter::Mesh m;
        m.name = "room";
        // The bits of i pick the corner: bit 0 selects x, bit 1 y and bit 2 z. Corner 5 is
        // therefore (2, 0, 2), and the polygons below use these numbers as indices.
        for (int i = 0; i < 8; ++i) m.positions.insert(m.positions.end(), {i & 1 ? 2.0f : -2.0f, i & 2 ? 3.0f : 0.0f, i & 4 ? 2.0f : -2.0f});
        // Six quads form the box, and the last polygon is a triangle lying in the floor plane,
        // whose corners are 0, 1, 4 and 5.
        m.polygons = {{2, 6, 7, 3}, {0, 1, 5, 4}, {1, 3, 7, 5}, {0, 4, 6, 2}, {4, 5, 7, 6}, {0, 2, 3, 1}, {0, 4, 1}};
        CollisionChunkWriter::WriteMesh(w, m, nullptr);
        CollisionChunkWriter::Primitive box, ball;
        box.name = "slab";
        box.shape = CollisionChunkWriter::kShapeBox;
        box.a = 1, box.b = 0.25f, box.c = 1;
        // The ball sets neither a shape nor b and c, so it depends on the defaults of Primitive; a
        // change there changes this seed.
        ball.name = "knob";
        ball.parent = "hp_top";
        ball.a = 0.5f;
        CollisionChunkWriter::WritePrimitives(w, "fuzz", {box, ball});
        w.End();
        seeds.push_back({"collision", "seed-room.bin", w.Bytes()});
    }
    {
        // A patrol path of two nodes with properties, and a plain path.
        constexpr uint32_t kPath = 0x84874D36u, kCount = 0x514E905Au, kNode = 0xB1C14E0Du, kProps = 0x11DE6CDCu;
        ChunkWriter w;
        w.Begin("ucfb");
        w.Begin("path");
        w.Property(kPath, {"patrolpath p1"});
        w.Begin("SCOP");
        w.Property(0x8134A814u, {"fast"});
        // A property without values comes right before the scope that holds its contents. The node
        // records below use the same pairing.
        w.Property(kProps, {});
        w.Begin("SCOP").Property("Speed", {2.0f}).End();
        // Matches the two nodes written by the loop, so this path is well formed; the next seed
        // breaks that match on purpose.
        w.Property(kCount, {2.0f});
        w.Begin("SCOP");
        for (float z : {1.0f, 5.0f}) {
            w.Property(kNode, {});
            w.Begin("SCOP");
            w.Property("Position", {0.0f, 1.0f, z});
            w.Property("Rotation", {1.0f, 0.0f, 0.0f, 0.0f});
            w.Property(kProps, {});
            w.Begin("SCOP").Property("Wait", {1.0f}).End();
            w.End();
        }
        w.End();
        w.End();
        // A path whose text lacks the "patrolpath" word, with a count of 1 but no node records at
        // all.
        w.Property(kPath, {"foo bar"});
        w.Begin("SCOP").Property(kCount, {1.0f}).End();
        w.End();
        w.End();
        seeds.push_back({"path", "seed-paths.bin", w.Bytes()});
    }
    {
        // Patrol paths with hostile node counts (huge, NaN, negative, fractional, fewer records than the
        // count, more records than it) and node wait keys, some not numbers or not finite.
        constexpr uint32_t kPath = 0x84874D36u, kCount = 0x514E905Au, kNode = 0xB1C14E0Du, kProps = 0x11DE6CDCu;
        constexpr uint32_t kHigh = 0x88BE386Eu, kLow = 0x9AD1DC7Cu;
        ChunkWriter w;
        w.Begin("ucfb");
        w.Begin("path");
        // The announced count and the number of records written are separate fields so that they
        // can disagree: "part" announces 2.7 and writes 4, "short" announces 9 and writes 1.
        // "curve" has 3 of both.
        const struct {
            const char* text;
            float count;
            int nodes;
        } paths[] = {{"patrolpath huge", 1e30f, 3}, {"patrolpath nan", NAN, 2}, {"patrolpath negative", -5.0f, 2},
                     {"patrolpath part", 2.7f, 4}, {"patrolpath short", 9.0f, 1}, {"patrolpath curve", 3.0f, 3}};
        for (const auto& p : paths) {
            w.Property(kPath, {p.text});
            w.Begin("SCOP");
            w.Property(0x8134A814u, {"catmull-rom"});
            w.Property(kCount, {p.count});
            w.Begin("SCOP");
            for (int i = 0; i < p.nodes; ++i) {
                w.Property(kNode, {});
                w.Begin("SCOP");
                w.Property("Position", {static_cast<float>(i), 0.0f, 2.0f * static_cast<float>(i)});
                w.Property("Rotation", {1.0f, 0.0f, 0.0f, 0.0f});
                w.Property(kProps, {});
                w.Begin("SCOP");
                // Node 1 gets an infinite value here and node 2 a NaN below, so paths with fewer
                // than three nodes do not contain the NaN.
                w.Property(kHigh, {i == 1 ? INFINITY : 5.0f});
                w.Property(kLow, {i == 2 ? NAN : 7.0f});
                // The same two keys appear again, now with text and with no value, after the
                // numeric ones. A reader has to handle both the wrong type and the repetition.
                w.Property(kLow, {"soon"});
                w.Property(kHigh, {});
                w.End();
                w.End();
            }
            w.End();
            w.End();
        }
        w.End();
        w.End();
        seeds.push_back({"path", "seed-patrol-paths.bin", w.Bytes()});
    }
    {
        // An entity path with six class entries, spreads (one not finite), a user limit, a side out of range and a
        // new name; its nodes with counts, cones, radii, a branch that is not there and a switch, some not finite;
        // and a formation whose second node leads, with slot names.
        constexpr uint32_t kPath = 0x84874D36u, kCount = 0x514E905Au, kNode = 0xB1C14E0Du, kProps = 0x11DE6CDCu;
        ChunkWriter w;
        w.Begin("ucfb");
        w.Begin("path");
        w.Property(kPath, {"entitypath e1"});
        w.Begin("SCOP");
        w.Property(kProps, {});
        w.Begin("SCOP");
        // Six different keys carry the same text, so the entries can be told apart only by their
        // key.
        for (uint32_t key : {0x5CAC8EFEu, 0x5DAC9091u, 0x5EAC9224u, 0x5FAC93B7u, 0x60AC954Au, 0xAB3E0BFFu})
            w.Property(key, {"tst_flyer 2"});
        w.Property(0x858647B2u, {4.0f}).Property(0x86864945u, {NAN}).Property(0x95EA8376u, {2.0f});
        w.Property(0xDF6DC76Au, {-7.0f}).Property(0x8D39BDE6u, {"p1"}).Property(0xC87ABC4Du, {"flag1"});
        w.End();
        w.Property(kCount, {3.0f});
        w.Begin("SCOP");
        for (int i = 0; i < 3; ++i) {
            w.Property(kNode, {});
            w.Begin("SCOP");
            w.Property("Position", {10.0f * static_cast<float>(i), 5.0f, 0.0f});
            w.Property(kProps, {});
            w.Begin("SCOP");
            // Node 0 is finite in both values, node 1 has a NaN in the first and node 2 an
            // infinity in the second, which gives one good record to compare with the bad ones.
            w.Property(0x97D3961Fu, {i == 1 ? NAN : 3.0f}).Property(0x72824274u, {i == 2 ? INFINITY : 30.0f});
            // The text starts with a blank on purpose; trimming it here would change what the seed
            // exercises.
            w.Property(0xFADC0CD2u, {6.0f}).Property(0x7554BDFDu, {" fork"}).Property(0x3A390312u, {1.0f});
            w.Property(0x8386448Cu, {2.0f});
            w.End();
            w.End();
        }
        w.End();
        w.End();
        // The second path sits in the same "path" chunk, after the first one's scope is closed,
        // and uses the same layout of properties, count and nodes.
        w.Property(kPath, {"entityformation f1"});
        w.Begin("SCOP");
        w.Property(kProps, {});
        w.Begin("SCOP").Property(0xC1E3FA81u, {0.0f}).End();
        w.Property(kCount, {3.0f});
        w.Begin("SCOP");
        for (int i = 0; i < 3; ++i) {
            w.Property(kNode, {});
            w.Begin("SCOP");
            w.Property("Position", {static_cast<float>(i), 0.0f, static_cast<float>(-i)});
            // The two equal parts give a rotation of unit length, as 0.7071068 squared is about
            // 0.5. The other seeds use the identity here.
            w.Property("Rotation", {0.7071068f, 0.0f, 0.7071068f, 0.0f});
            w.Property(kProps, {});
            w.Begin("SCOP");
            // Written for the second node alone, so a reader that takes the first record as the
            // leader gives a different result.
            if (i == 1) w.Property(0x20FD0E45u, {1.0f});
            // Nodes 0 and 1 share the name "lead" and node 2 is "wing", so the slot names are not
            // unique.
            w.Property(0x8129238Eu, {i == 2 ? "wing" : "lead"});
            w.End();
            w.End();
        }
        w.End();
        w.End();
        w.End();
        w.End();
        seeds.push_back({"path", "seed-entity-paths.bin", w.Bytes()});
    }
    // The longer "aivis" text gathers bad values in one line: nan, a negative number, 1e39, which
    // is beyond the float range, a number without a key and a key without a value.
    const struct {
        const char* name;
        const char* file;
        // 8 sets bit 3 alone, so a name follows with shape 0; 9 is 8 + 1, a name together with a
        // box.
        uint32_t pick;   // bit 3: a name follows; bits 0-1: the shape (1 a box)
    } regionNames[] = {{"damage 5 rate=2 x", "seed-name-damage.bin", 8},
                       {"rumble a=1 b = 2", "seed-name-rumble.bin", 8},
                       {"aivis stand=0.5 crouch=0.25", "seed-name-aivis.bin", 8},
                       {"aivis crouch=nan stand=-2 stand=1e39 0.5 x=", "seed-name-aivis-bad.bin", 8},
                       {"danger_canyon", "seed-name-danger.bin", 9}};
    for (const auto& r : regionNames) {
        // A region record (identity axes) and, with pick bit 3, a name.
        ChunkWriter w;
        // The record is a fixed run of sixteen floats: nine for the axes and seven more. Adding or
        // removing one would shift the pick value and the name behind it.
        for (float f : {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f})
            w.Float(f);
        // The pick must come before the text, because its bit 3 says whether a name follows.
        w.U32(r.pick).Text(r.name);
        seeds.push_back({"region", r.file, w.Bytes()});
    }
    return seeds;
}

}  // namespace

TEST(FuzzSeeds, CommittedSeedsMatchTheWriter) {
    // After an intended change to a seed or to the chunk writer, this fails until the files are
    // written again with the environment variable set.
    CheckFuzzSeedFiles(MakeSeeds());
}
