// Seed inputs of the "classes" fuzz target: byte 0 picks the chunk kind
// (0 "entc", 1 "wrld", 2 "gmod", 3 "scr_"), the rest is the chunk's data.
//
// With SK_WRITE_FUZZ_SEEDS=1 in the environment the test (re)writes the
// files tests/fuzz/corpus/classes/seed-*.bin; otherwise it checks that the
// committed seeds still equal what the writer produces.
#include <gtest/gtest.h>

#include "support/FuzzSeedFiles.h"

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/ChunkWriter.h"
#include "base/NameHash.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/EntityGeometry.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/posts/CommandPost.h"
#include "Source/posts/CommandPostClass.h"
#include "Source/posts/EntityBuildingClass.h"
#include "Source/posts/EntityHologramClass.h"

namespace {

using Seed = FuzzSeed;

void Transform(ChunkWriter& w, float x, float y, float z) { w.FloatsChunk("XFRM", {1, 0, 0, 0, 1, 0, 0, 0, 1, x, y, z}); }

void Lod(ChunkWriter& w, const char (&tag)[5], const char* model, uint32_t value) {
    w.Begin(tag);
    w.String(model);
    w.U32(value);
    w.End();
}

std::vector<Seed> MakeSeeds() {
    using GC = GameObjectClass;
    std::vector<Seed> seeds;
    auto add = [&seeds](const char* file, uint8_t kind, void (*build)(ChunkWriter&)) {
        ChunkWriter w;
        build(w);
        std::vector<uint8_t> bytes{kind};
        bytes.insert(bytes.end(), w.Bytes().begin(), w.Bytes().end());
        seeds.push_back({"classes", file, bytes});
    };
    // A game-object class with health, shields, a damage effect, sounds and
    // geometry, then a class derived from it in the same chunk.
    add("seed-class-object.bin", 0, [](ChunkWriter& w) {
        w.StringChunk("BASE", "fuzz_object");
        w.StringChunk("TYPE", "fz_turret");
        w.HashTextChunk("PROP", GC::kPropMaxHealth, "500");
        w.HashTextChunk("PROP", GC::kPropHealthRegen, "2.5");
        w.HashTextChunk("PROP", GC::kPropMaxShield, "100");
        w.HashTextChunk("PROP", GC::kPropDamageCategory, "medium");
        w.HashTextChunk("PROP", GC::kPropEffectBegin, "50");
        w.HashTextChunk("PROP", GC::kPropEffectLower, "10");
        w.HashTextChunk("PROP", GC::kPropEffectClass, "smoke_small");
        w.HashTextChunk("PROP", GC::kPropEffectOffset, "1 2 3");
        w.HashTextChunk("PROP", GC::kPropVoiceOver, "vo_hit,hurt+low");
        w.HashTextChunk("PROP", GC::kPropNamedSound, "boom key");
        w.HashTextChunk("PROP", GC::kPropChatterCode, "300");
        w.HashTextChunk("PROP", GC::kPropClassFlag5, "1");
        w.HashTextChunk("PROP", EntityGeometryClass::kPropGeometry, "m_lod0");
        w.HashTextChunk("PROP", EntityGeometryClass::kPropChunkBegin, "1");
        w.HashTextChunk("PROP", EntityGeometryClass::kPropChunkName, "piece");
        w.StringChunk("BASE", "fz_turret");
        w.StringChunk("TYPE", "fz_turret_heavy");
        w.HashTextChunk("PROP", GC::kPropMaxHealth, "900");
        w.HashTextChunk("PROP", GC::kPropVoiceOver, "vo_more");
        w.HashTextChunk("PROP", GC::kPropEffectBegin, "25");
    });
    // A plain class: map icon, cone, values; a short PROP and an unknown child.
    add("seed-class-entity.bin", 0, [](ChunkWriter& w) {
        w.StringChunk("BASE", "fuzz_entity");
        w.StringChunk("TYPE", "fz_marker_post");
        w.HashTextChunk("PROP", EntityClass::kPropMapIcon, "hud_icon");
        w.HashTextChunk("PROP", EntityClass::kPropConeAngle, "1.0");
        w.HashTextChunk("PROP", EntityClass::kPropValue4, "80");
        w.HashTextChunk("PROP", EntityClass::kPropFlag, "1");
        w.Chunk("PROP", "ab", 2);
        w.U32Chunk("what", 7);
        w.HashTextChunk("PROP", EntityClass::kPropNameB, "Beta");
    });
    // Names, instances of both kinds (named, unnamed, unknown class), a
    // region, hint nodes and a barrier.
    add("seed-world.bin", 1, [](ChunkWriter& w) {
        w.StringChunk("NAME", "fz_world");
        w.StringChunk("TNAM", "fz_terrain");
        w.Begin("inst");
        w.Begin("INFO");
        w.StringChunk("TYPE", "fuzz_object");
        w.StringChunk("NAME", "gate");
        Transform(w, 1, 2, 3);
        w.End();
        w.HashTextChunk("PROP", GameObject::kInstTeam, "2");
        w.HashTextChunk("PROP", GameObject::kInstMaxHealth, "300");
        w.HashTextChunk("PROP", GameObject::kInstHealth, "150");
        w.HashTextChunk("PROP", EntityGeometry::kInstRenderDistance, "2");
        w.End();
        w.Begin("inst");
        w.Begin("INFO");
        w.StringChunk("TYPE", "fuzz_entity");
        Transform(w, 4, 5, 6);
        w.End();
        w.HashTextChunk("PROP", HashName("Label"), "x");
        w.End();
        w.Begin("inst");
        w.Begin("INFO");
        w.StringChunk("TYPE", "no_such_class");
        w.StringChunk("NAME", "ghost");
        w.End();
        w.End();
        w.Begin("regn");
        w.Begin("INFO");
        w.StringChunk("TYPE", "box");
        w.StringChunk("NAME", "damage_pit");
        w.FloatsChunk("SIZE", {3, 4, 0});
        Transform(w, 5, 6, 7);
        w.End();
        w.End();
        for (const char* type : {"5", "3"}) {
            w.Begin("Hint");
            w.Begin("INFO");
            w.StringChunk("NAME", "snipe1");
            w.StringChunk("TYPE", type);
            Transform(w, 9, 8, 7);
            w.End();
            w.HashTextChunk("PROP", HashName("Radius"), "4");
            w.End();
        }
        w.Begin("BARR");
        w.Begin("INFO");
        w.StringChunk("NAME", "wall");
        w.FloatsChunk("SIZE", {3, 0, 4});
        w.U32Chunk("FLAG", 0x15);
        Transform(w, 1, 2, 3);
        w.End();
        w.End();
        w.Begin("anim");
        w.End();
    });
    // Hint nodes of every type with every property key: postures, a known
    // post, an unknown post, an empty and an over-long post name, a number
    // that is no number, and a property before the INFO.
    add("seed-world-hints.bin", 1, [](ChunkWriter& w) {
        w.StringChunk("NAME", "fz_hints");
        w.Begin("inst");
        w.Begin("INFO");
        w.StringChunk("TYPE", "commandpost");
        w.StringChunk("NAME", "cp1");
        Transform(w, 0, 0, 0);
        w.End();
        w.End();
        const char* posts[] = {"cp1", "no_such_post", "", "cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1"
                               "cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1"};
        int i = 0;
        for (const char* type : {"0", "1", "2", "4", "5", "6", "7", "8"}) {
            w.Begin("Hint");
            w.HashTextChunk("PROP", 0x844CCDB4u, "cp1");   // before the INFO
            w.Begin("INFO");
            w.StringChunk("NAME", "h");
            w.StringChunk("TYPE", type);
            Transform(w, static_cast<float>(i), 0, static_cast<float>(i));
            w.End();
            w.HashTextChunk("PROP", 0xBF0F1CD1u, i % 2 == 0 ? "2" : "x");
            w.HashTextChunk("PROP", 0x92C05A59u, i % 3 == 0 ? "9" : "-1");
            w.HashTextChunk("PROP", 0x844CCDB4u, posts[i % 4]);
            w.End();
            ++i;
        }
    });
    // Barriers the planner must refuse or cap: a short FLAG, a NaN SIZE, an
    // infinite XFRM, negative extents, then 10,000 of them (the pool takes 512).
    add("seed-world-barriers.bin", 1, [](ChunkWriter& w) {
        w.StringChunk("NAME", "fz_barriers");
        auto barrier = [&w](const char* name, std::initializer_list<float> size, float x) {
            w.Begin("BARR");
            w.Begin("INFO");
            w.StringChunk("NAME", name);
            w.FloatsChunk("SIZE", size);
            w.U32Chunk("FLAG", 0x1F);
            Transform(w, x, 0, 0);
            w.End();
            w.End();
        };
        w.Begin("BARR");
        w.Begin("INFO");
        w.StringChunk("NAME", "short_flag");
        w.Chunk("FLAG", "\x01", 1);
        w.End();
        w.End();
        barrier("nan_size", {NAN, 1, 1}, 0);
        barrier("inf_place", {1, 1, 1}, INFINITY);
        barrier("negative", {-2, 1, -3}, 5);
        for (int i = 0; i < 10000; ++i) {   // bare records: a point at the origin each
            w.Begin("BARR");
            w.Begin("INFO");
            w.U32Chunk("FLAG", 1);
            w.End();
            w.End();
        }
    });
    // A command post class with every post key (its hologram first), a
    // building class with every building key, and placed posts with every
    // instance key.
    add("seed-class-post.bin", 0, [](ChunkWriter& w) {
        using H = EntityHologramClass;
        w.StringChunk("BASE", "hologram");
        w.StringChunk("TYPE", "fz_holo");
        for (uint32_t key : {H::kPropSpinRate, H::kPropViewDistance, H::kPropHeight, H::kPropImageSize,
                             H::kPropBeamRadius, H::kPropBeamOpacity, H::kPropLightIntensity, H::kPropImageOpacity,
                             H::kPropBeamIntensity, H::kPropLightRange, H::kPropGlitchRate, H::kPropFlickerRate,
                             H::kPropFlickerMin, H::kPropFlickerMax, H::kPropBuildTime, H::kPropSpare})
            w.HashTextChunk("PROP", key, "0.5");
        w.HashTextChunk("PROP", H::kPropMode, "aligned");
        w.HashTextChunk("PROP", H::kPropColor, "255 0 0");
        w.HashTextChunk("PROP", H::kPropModel, "m_lod0");
        using P = CommandPostClass;
        w.StringChunk("BASE", "commandpost");
        w.StringChunk("TYPE", "fz_post");
        w.HashTextChunk("PROP", EntityGeometryClass::kPropGeometry, "m_lod0");
        w.HashTextChunk("PROP", P::kPropCaptureTime, "3");
        w.HashTextChunk("PROP", P::kPropNeutralizeTime, "0");
        w.HashTextChunk("PROP", P::kPropHologramLead, "1");
        w.HashTextChunk("PROP", P::kPropPitchRange, "0.2");
        w.HashTextChunk("PROP", P::kPropHologramClass, "fz_holo");
        w.HashTextChunk("PROP", P::kPropHologramModel, "m_lod0 oru");
        w.HashTextChunk("PROP", P::kPropAmbientSound, "oru amb");
        for (uint32_t key : {P::kPropNeutralizeSound, P::kPropCaptureSound, P::kPropCapturedSound, P::kPropLostSound,
                             P::kPropContestedSound})
            w.HashTextChunk("PROP", key, "charge");
        w.HashTextChunk("PROP", P::kPropCaptureMusic, "ulm win");
        w.HashTextChunk("PROP", P::kPropLossMusic, "ulm lose");
        w.HashTextChunk("PROP", P::kPropShowNumber, "0");
        w.HashTextChunk("PROP", P::kPropSpawnPointCount, "2");
        w.HashTextChunk("PROP", P::kPropSpawnPoint, "1 0 2 90");
        w.HashTextChunk("PROP", P::kPropSpawnPoint, "3 0 4");
        w.HashTextChunk("PROP", P::kPropSpawnPoint, "5 0 6 7");
        w.HashTextChunk("PROP", P::kPropSpawnPointBones, "bone_%d 3");
        w.HashTextChunk("PROP", P::kBleedKeys[1], "5");
        w.HashTextChunk("PROP", P::kAttackKeys[2], "50");
        w.HashTextChunk("PROP", P::kDefendKeys[3], "70");
        using B = EntityBuildingClass;
        w.StringChunk("BASE", "destructablebuilding");
        w.StringChunk("TYPE", "fz_hut");
        w.HashTextChunk("PROP", EntityGeometryClass::kPropGeometry, "m_lod1");
        w.HashTextChunk("PROP", B::kPropDestroyedGeometry, "m_lod2");
        w.HashTextChunk("PROP", B::kPropUnbuiltGeometry, "m_lowd");
        w.HashTextChunk("PROP", B::kPropHologram, "fz_holo");
        w.HashTextChunk("PROP", B::kPropExplosion, "fz_blast");
        w.HashTextChunk("PROP", B::kPropExplosionB, "");
        w.HashTextChunk("PROP", B::kPropExplosionOffset, "0 1 0");
        w.HashTextChunk("PROP", B::kPropRebuildTime, "0");
        w.HashTextChunk("PROP", B::kPropRebuiltSound, "done");
        w.HashTextChunk("PROP", B::kPropAmbientSound, "hum");
        w.HashTextChunk("PROP", B::kPropObstacle, "1");
        w.HashTextChunk("PROP", B::kPropObstacleFollows, "1");
        w.HashTextChunk("PROP", B::kPropTeamTint, "1");
        w.HashTextChunk("PROP", B::kPropObstacleSize, "4 5");
    });
    add("seed-world-posts.bin", 1, [](ChunkWriter& w) {
        w.StringChunk("NAME", "fz_world");
        const char* posts[] = {"cp_a", "cp_b"};
        for (int i = 0; i < 2; ++i) {
            w.Begin("inst");
            w.Begin("INFO");
            w.StringChunk("TYPE", "commandpost");
            w.StringChunk("NAME", posts[i]);
            Transform(w, 2.0f * static_cast<float>(i), 0, 0);
            w.End();
            w.HashTextChunk("PROP", GameObject::kInstTeam, i == 0 ? "0" : "2");
            w.HashTextChunk("PROP", CommandPost::kInstRadius, "5");
            w.HashTextChunk("PROP", CommandPost::kInstLabel, posts[i]);
            for (uint32_t key : {CommandPost::kInstNumber, CommandPost::kInstShowNumber, CommandPost::kInstLocalAllowance,
                                 CommandPost::kInstSpawnWeight})
                w.HashTextChunk("PROP", key, "-3");
            for (uint32_t key : {CommandPost::kInstCaptureRegion, CommandPost::kInstControlRegion,
                                 CommandPost::kInstKillRegion, CommandPost::kInstSpawnArea, CommandPost::kInstSpawnPath,
                                 CommandPost::kInstAllySpawnPath, CommandPost::kInstBonusPath})
                w.HashTextChunk("PROP", key, "nowhere");
            w.HashTextChunk("PROP", CommandPost::kVehicleExclusionKeys[0], "1");
            w.HashTextChunk("PROP", CommandPostClass::kBleedKeys[0], "4");
            w.End();
        }
        w.Begin("inst");
        w.Begin("INFO");
        w.StringChunk("TYPE", "destructablebuilding");
        w.StringChunk("NAME", "hut");
        w.End();
        w.End();
    });
    // A game model with info names and every level of detail.
    add("seed-model.bin", 2, [](ChunkWriter& w) {
        w.StringChunk("NAME", "fz_bunker");
        w.Begin("INFO").U32(3).Float(1.5f).U32(2).String("first").String("second");
        w.End();
        Lod(w, "LOD0", "m_lod0", 10);
        Lod(w, "LOD1", "m_lod1", 11);
        Lod(w, "LOD2", "m_missing", 12);
        Lod(w, "LOWD", "m_lowd", 13);
        w.StringChunk("NAME", "second_name");
    });
    // The collision-model record: no levels of detail of its own.
    add("seed-model-coll.bin", 2, [](ChunkWriter& w) {
        w.StringChunk("NAME", "coll_fz_bunker");
        Lod(w, "LOD1", "m_lod1", 5);
    });
    add("seed-script.bin", 3, [](ChunkWriter& w) {
        w.StringChunk("NAME", "fz_script");
        const char body[] = "function ScriptInit() local t = {1, 'a'} end\n";
        w.Chunk("BODY", body, sizeof body - 1);
        w.Chunk("BODY", "x = 1", 5);
    });
    return seeds;
}

TEST(ClassesFuzzSeeds, CommittedSeedsMatchTheWriter) {
    CheckFuzzSeedFiles(MakeSeeds());
}

}  // namespace
