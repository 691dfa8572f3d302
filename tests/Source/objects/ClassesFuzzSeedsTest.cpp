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
#include "Source/effects/AttachedEffects.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/EntityGeometry.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/posts/CommandPost.h"
#include "Source/posts/CommandPostClass.h"
#include "Source/objects/CameraSettings.h"
#include "Source/posts/EntityBuildingAnimatedClass.h"
#include "Source/posts/EntityBuildingArmedClass.h"
#include "Source/posts/EntityBuildingClass.h"
#include "Source/gamesound/PlayableEntitySoundsClass.h"
#include "Source/gamesound/VehicleEngineClass.h"
#include "Source/vehicles/EntityAutomekClass.h"
#include "Source/vehicles/EntityHoverClass.h"
#include "Source/vehicles/EntityPathFollowerClass.h"
#include "Source/vehicles/EntityRollgardClass.h"
#include "Source/vehicles/EntityWalkerClass.h"
#include "Source/vehicles/VehicleSpawn.h"
#include "Source/effects/LeafPatchClass.h"
#include "Source/posts/EntityRemoteTerminal.h"
#include "Source/vehicles/MountedTurretClass.h"
#include "Source/vehicles/PassengerSlot.h"
#include "Source/vehicles/VehicleMusic.h"
#include "Source/posts/EntityHologramClass.h"
#include "Source/posts/EntityLightClass.h"
#include "Source/objects/EntityDoor.h"
#include "Source/objects/EntityProp.h"
#include "Source/objects/PropClasses.h"

namespace {

using Seed = FuzzSeed;

// The twelve floats are a 3x3 identity matrix followed by the position, so Transform(w, 1, 2, 3)
// writes 1 0 0, 0 1 0, 0 0 1, 1 2 3. The chunk lands in whatever chunk is open, so callers call it
// between Begin("INFO") and its End. A seed that needs a rotation writes XFRM itself, as the third
// leaf patch does.
void Transform(ChunkWriter& w, float x, float y, float z) { w.FloatsChunk("XFRM", {1, 0, 0, 0, 1, 0, 0, 0, 1, x, y, z}); }

// The tag is a reference to an array of five chars, four letters and the terminator, so a literal
// of any other length does not compile. The model name and the number go into one chunk, name
// first, with no child chunks of their own.
void Lod(ChunkWriter& w, const char (&tag)[5], const char* model, uint32_t value) {
    w.Begin(tag);
    w.String(model);
    w.U32(value);
    w.End();
}

// Builds the seeds in memory and touches no file; comparing or writing is left to
// CheckFuzzSeedFiles. The contents come from constants alone, with no clock, random number or
// input, because the result is compared byte for byte. Changing a text, a key constant or the
// order of lines inside a builder therefore changes the seed, and its committed file has to be
// rewritten along with it.
std::vector<Seed> MakeSeeds() {
    using GC = GameObjectClass;
    std::vector<Seed> seeds;
    // The builder is a plain function pointer, so a lambda passed here must not capture anything.
    // That is why texts such as longWord are made again inside the lambdas that use them: a
    // capture would stop the lambda from converting. Type aliases such as GC can still be used
    // inside, since naming a type captures nothing.
    auto add = [&seeds](const char* file, uint8_t kind, void (*build)(ChunkWriter&)) {
        ChunkWriter w;
        build(w);
        // The braces matter: they make a vector of one element whose value is the kind. With
        // parentheses, kind 3 would give three zero bytes instead of the single byte 3, and kind 0
        // would give no leading byte at all.
        std::vector<uint8_t> bytes{kind};
        // The begin and end iterators come from two separate calls, so this relies on Bytes()
        // giving access to the same storage both times, not a fresh copy per call.
        bytes.insert(bytes.end(), w.Bytes().begin(), w.Bytes().end());
        seeds.push_back({"classes", file, bytes});
    };
    // A game-object class with health, shields, a damage effect, sounds and
    // geometry, then a class derived from it in the same chunk.
    add("seed-class-object.bin", 0, [](ChunkWriter& w) {
        // A class has no enclosing chunk here. It is a run of BASE, TYPE and then PROP chunks, and
        // the next BASE starts the next class. The order therefore carries meaning: a PROP moved
        // across a BASE would count for a different class.
        w.StringChunk("BASE", "fuzz_object");
        w.StringChunk("TYPE", "fz_turret");
        w.HashTextChunk("PROP", GC::kPropMaxHealth, "500");
        w.HashTextChunk("PROP", GC::kPropHealthRegen, "2.5");
        w.HashTextChunk("PROP", GC::kPropMaxShield, "100");
        w.HashTextChunk("PROP", GC::kPropDamageCategory, "medium");
        // The begin line comes ahead of the other effect lines, which give the details of one
        // damage effect. The derived class below has a begin line of 25 with no detail after it,
        // so both a full and a bare effect are in the seed.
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
        // The base is the class that the TYPE above has just named, so the two must stay in this
        // order for the base to be known when the second class is read.
        w.StringChunk("BASE", "fz_turret");
        w.StringChunk("TYPE", "fz_turret_heavy");
        // Health is given again with another value, 900 against 500, while shield and regeneration
        // are not repeated. The seed thus has both a value that the derived class replaces and
        // values that it leaves to its base.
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
        // A property key is a 32-bit hash, so two bytes are too few to hold even the key, let
        // alone a text after it. The explicit length of 2 keeps the literal's terminator out of
        // the chunk.
        w.Chunk("PROP", "ab", 2);
        // The unknown child and the short PROP are followed by one more good property. A reader
        // gets to that last line by stepping over both chunks by their sizes, so it should stay
        // behind them.
        w.U32Chunk("what", 7);
        w.HashTextChunk("PROP", EntityClass::kPropNameB, "Beta");
    });
    // Names, instances of both kinds (named, unnamed, unknown class), a
    // region, hint nodes and a barrier.
    add("seed-world.bin", 1, [](ChunkWriter& w) {
        w.StringChunk("NAME", "fz_world");
        w.StringChunk("TNAM", "fz_terrain");
        // Begin and End nest like brackets: the first End closes INFO, the second closes inst. The
        // type, name and transform sit inside INFO, the properties beside it and after it, so the
        // type is known by the time the first property is met.
        w.Begin("inst");
        w.Begin("INFO");
        w.StringChunk("TYPE", "fuzz_object");
        w.StringChunk("NAME", "gate");
        Transform(w, 1, 2, 3);
        w.End();
        w.HashTextChunk("PROP", GameObject::kInstTeam, "2");
        // The maximum and the current health differ on purpose: 150 of 300 is half, so a reader
        // that mixes up the two keys or ignores one of them ends with a different result.
        w.HashTextChunk("PROP", GameObject::kInstMaxHealth, "300");
        w.HashTextChunk("PROP", GameObject::kInstHealth, "150");
        w.HashTextChunk("PROP", EntityGeometry::kInstRenderDistance, "2");
        w.End();
        w.Begin("inst");
        w.Begin("INFO");
        w.StringChunk("TYPE", "fuzz_entity");
        Transform(w, 4, 5, 6);
        w.End();
        // This instance is the unnamed one: its INFO has a type and a transform but no NAME. The
        // key is hashed from its word when the seed is built, where the lines above use the
        // constants of the classes.
        w.HashTextChunk("PROP", HashName("Label"), "x");
        w.End();
        w.Begin("inst");
        w.Begin("INFO");
        // Besides naming a class that does not exist, this instance has no XFRM in its INFO, so it
        // also covers a missing transform.
        w.StringChunk("TYPE", "no_such_class");
        w.StringChunk("NAME", "ghost");
        w.End();
        w.End();
        w.Begin("regn");
        w.Begin("INFO");
        w.StringChunk("TYPE", "box");
        w.StringChunk("NAME", "damage_pit");
        // The third extent of the box is 0, which makes it flat along one axis. Code that divides
        // by an extent or takes a volume from it meets a zero here.
        w.FloatsChunk("SIZE", {3, 4, 0});
        Transform(w, 5, 6, 7);
        w.End();
        w.End();
        // The type is written as text, not as a number. Both nodes have the same name and the same
        // place, so duplicates are covered too. Type 3 is missing from the list in
        // seed-world-hints.bin, so dropping it here would leave no world seed with it.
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
        // 0x15 is binary 10101, so bits 0, 2 and 4 are set and bits 1 and 3 are clear. The
        // barriers of seed-world-barriers.bin use 0x1F, with all five of these bits set, and a
        // plain 1.
        w.U32Chunk("FLAG", 0x15);
        Transform(w, 1, 2, 3);
        w.End();
        w.End();
        // An unrelated chunk without any content ends the world, so the reader meets a chunk of
        // size zero as the last child.
        w.Begin("anim");
        w.End();
    });
    // Hint nodes of every type with every property key: postures, a known
    // post, an unknown post, an empty and an over-long post name, a number
    // that is no number, and a property before the INFO.
    add("seed-world-hints.bin", 1, [](ChunkWriter& w) {
        w.StringChunk("NAME", "fz_hints");
        // The one real post stands before the hints, so the name "cp1" that some of them give
        // refers to an object already in the world data. Without this instance the known and the
        // unknown post name would be the same case.
        w.Begin("inst");
        w.Begin("INFO");
        w.StringChunk("TYPE", "commandpost");
        w.StringChunk("NAME", "cp1");
        Transform(w, 0, 0, 0);
        w.End();
        w.End();
        // Four names, and the count matters because the loop below picks one by i % 4. The last
        // entry is a single text: the two literals on the two lines have no comma between them, so
        // the compiler joins them. A comma there would make five entries, and the fifth would not
        // be picked.
        const char* posts[] = {"cp1", "no_such_post", "", "cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1"
                               "cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1cp1"};
        int i = 0;
        // The values below change with periods 2, 3 and 4, so the eight types get differing
        // mixtures. The first node, type "0", gets "2", "9" and the known post. The fourth, type
        // "4" with i = 3, gets "x", "9" and the over-long name.
        for (const char* type : {"0", "1", "2", "4", "5", "6", "7", "8"}) {
            w.Begin("Hint");
            // The same key is written again after the INFO with the name for this round, so the
            // reader meets it once while the node's type is unknown and once when it is known.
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
        // This lambda may capture w because it is called right here and is not handed to add. The
        // name, the extents and the x position are what vary; y and z stay 0, and the flag is 0x1F
        // for each barrier written through it.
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
        // Written by hand because the helper would give it a full four-byte FLAG. Here the chunk
        // holds one byte, and the barrier has neither SIZE nor XFRM, so the short flag is the only
        // data beside its name.
        w.Begin("BARR");
        w.Begin("INFO");
        w.StringChunk("NAME", "short_flag");
        w.Chunk("FLAG", "\x01", 1);
        w.End();
        w.End();
        // Each of these three barriers spoils one thing and keeps the rest plain: one extent is
        // NaN, then the x position is infinite, then two of three extents are negative. A refusal
        // can so be traced to a single cause.
        barrier("nan_size", {NAN, 1, 1}, 0);
        barrier("inf_place", {1, 1, 1}, INFINITY);
        barrier("negative", {-2, 1, -3}, 5);
        // 10,000 records are almost twenty times the 512 places of the pool, so the full pool is
        // met early and then again for thousands of records. Leaving out the name, size and
        // transform keeps the seed small.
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
        // The hologram class stands first because both classes after it refer to it by the name
        // "fz_holo": the post through its hologram class key and the building through its hologram
        // key.
        w.StringChunk("BASE", "hologram");
        w.StringChunk("TYPE", "fz_holo");
        // These keys take a number, so one loop can give them the same finite, non-zero value. The
        // minimum and the maximum of the flicker thus both become 0.5, a range of no width. Mode,
        // colour and model take words or several numbers and are written on their own lines below.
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
        // Capturing takes 3 but neutralizing takes 0, so a rate worked out as one divided by the
        // time has a zero divisor for one of the two steps.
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
        // The stated count is 2, yet three spawn point lines follow, so the third goes past it.
        // The second line has three numbers where its neighbours have four, which covers a missing
        // last value.
        w.HashTextChunk("PROP", P::kPropSpawnPointCount, "2");
        w.HashTextChunk("PROP", P::kPropSpawnPoint, "1 0 2 90");
        w.HashTextChunk("PROP", P::kPropSpawnPoint, "3 0 4");
        w.HashTextChunk("PROP", P::kPropSpawnPoint, "5 0 6 7");
        // The value holds a name with %d in it and a number after it. It is written as plain text:
        // nothing is formatted on this side, and the percent sign reaches the reader as it stands.
        w.HashTextChunk("PROP", P::kPropSpawnPointBones, "bone_%d 3");
        // One key is taken from each of the three tables, at a different index each time, so the
        // tables need at least two, three and four entries. Index 0 of the bleed keys is used on
        // the placed posts of seed-world-posts.bin.
        w.HashTextChunk("PROP", P::kBleedKeys[1], "5");
        w.HashTextChunk("PROP", P::kAttackKeys[2], "50");
        w.HashTextChunk("PROP", P::kDefendKeys[3], "70");
        using B = EntityBuildingClass;
        w.StringChunk("BASE", "destructablebuilding");
        w.StringChunk("TYPE", "fz_hut");
        // The intact, the destroyed and the unbuilt state name three different models, so a mix-up
        // between the states shows. The hologram line then refers back to the first class of this
        // chunk.
        w.HashTextChunk("PROP", EntityGeometryClass::kPropGeometry, "m_lod1");
        w.HashTextChunk("PROP", B::kPropDestroyedGeometry, "m_lod2");
        w.HashTextChunk("PROP", B::kPropUnbuiltGeometry, "m_lowd");
        w.HashTextChunk("PROP", B::kPropHologram, "fz_holo");
        w.HashTextChunk("PROP", B::kPropExplosion, "fz_blast");
        // An empty text: the property has its key but no name after it. The explosion line above
        // has a name, so the pair covers one explosion given and one left blank.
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
    // An armed building class whose turret sections give every turret key,
    // with hostile slot numbers, shares and words, then an armed command
    // building class with a turret and a post line.
    add("seed-class-armed.bin", 0, [](ChunkWriter& w) {
        using A = EntityBuildingArmedClass;
        using T = MountedTurretClass;
        w.StringChunk("BASE", "armedbuilding");
        w.StringChunk("TYPE", "fz_tower");
        w.HashTextChunk("PROP", EntityGeometryClass::kPropGeometry, "m_lod0");
        // A seat line opens a turret section, and the MountedTurretClass lines that follow belong
        // to that seat until another seat line comes. Moving lines across a seat line therefore
        // gives them to another turret.
        w.HashTextChunk("PROP", A::kPropTurretSeat, "turret1");
        // The order counts: the lines below apply to the slot chosen last, so the list ends with
        // the ordinary number 2 after the odd ones. 2147483647 is the largest signed 32-bit value,
        // so adding one to it before a range check would overflow.
        for (const char* slot : {"0", "5", "-1", "2147483647", "2"}) w.HashTextChunk("PROP", T::kPropWeaponSlot, slot);
        w.HashTextChunk("PROP", T::kPropWeaponName, "fz_no_gun");
        w.HashTextChunk("PROP", T::kPropFireChannel, "-7");
        // The slot chosen above is 2, so the first share line makes the slot point at itself. The
        // next names another slot, and 99 and -4 name none that could exist. Ammunition and heat
        // get the same four values.
        for (const char* n : {"2", "1", "99", "-4"}) {
            w.HashTextChunk("PROP", T::kPropShareAmmo, n);
            w.HashTextChunk("PROP", T::kPropShareHeat, n);
        }
        // The number is larger than any 32-bit integer, signed (2147483647) or unsigned
        // (4294967295), so the conversion from text meets an overflow.
        w.HashTextChunk("PROP", T::kPropAmmo, "99999999999");
        w.HashTextChunk("PROP", T::kPropAutoFire, "1");
        w.HashTextChunk("PROP", T::kPropYawLimits, "30 330");
        // 1e39 is a normal number as a double but lies above the largest float, about 3.4e38, so
        // it turns into infinity or a range error when it is read as a float. With "nan" before
        // it, neither limit is a usable angle.
        w.HashTextChunk("PROP", T::kPropPitchLimits, "nan 1e39");
        // A negative number for speeds, accelerations and the other keys of this list, ten in all.
        // It is finite and parses well, so a check for NaN or infinity alone does not catch it.
        for (uint32_t key : {T::kPropYawSpeed, T::kPropYawSpeedB, T::kPropPitchSpeed, T::kPropPitchSpeedB,
                             T::kPropYawAcceleration, T::kPropPitchAcceleration, T::kPropPitchDrive, T::kPropYawDrive,
                             T::kPropYawSoundFloor, T::kPropPitchSoundFloor})
            w.HashTextChunk("PROP", key, "-2.5");
        w.HashTextChunk("PROP", T::kPropBone, "bone_missing");
        // Two numbers where an offset has three, so the last component is absent from the text.
        w.HashTextChunk("PROP", T::kPropBoneOffset, "0 1");
        for (uint32_t key : {T::kPropNoBoneDrive, T::kPropOwnerFrameView, T::kPropPilotRelativeAim, T::kPropAIRegistered})
            w.HashTextChunk("PROP", key, "1");
        w.HashTextChunk("PROP", T::kPropFirstPersonModel, "fz_arms");
        for (uint32_t key : {T::kPropYawSound, T::kPropPitchSound, T::kPropTurnSounds, T::kPropEnterSound,
                             T::kPropMannedSound, T::kPropLeaveSound, T::kPropOwnerSoundA, T::kPropOwnerSoundB})
            w.HashTextChunk("PROP", key, "fz_whirr");
        w.HashTextChunk("PROP", 0xA9C3675Cu, "90 270");   // an aimer line of the current slot
        // A second section in the same class, for another seat. Its yaw limits from -180 to 180
        // span a full turn, where the first section's 30 and 330 leave out a part of the circle.
        w.HashTextChunk("PROP", A::kPropTurretSeat, "turret8");
        w.HashTextChunk("PROP", T::kPropYawLimits, "-180 180");
        w.HashTextChunk("PROP", A::kPropTurretSeat, "turret9");   // no such seat: the building's lines again
        // The key is one of EntityBuildingClass, not of the turret. It stands after the refused
        // seat so that the reader has to treat it as a line of the building again and not of a
        // turret section still open.
        w.HashTextChunk("PROP", EntityBuildingClass::kPropRebuildTime, "5");
        // The derived class opens a section whose seat word has no number at the end, unlike the
        // seats of its base. Its yaw limits of -10 and 10 are then given for that word.
        w.StringChunk("BASE", "fz_tower");
        w.StringChunk("TYPE", "fz_tower_b");
        w.HashTextChunk("PROP", A::kPropTurretSeat, "turret");
        w.HashTextChunk("PROP", T::kPropYawLimits, "-10 10");
        // The capture time, a command post key, comes straight after a turret line with nothing to
        // close the section. The reader has to recognise the post's key while turret2 is still the
        // open section.
        w.StringChunk("BASE", "commandarmedbuilding");
        w.StringChunk("TYPE", "fz_gun_post");
        w.HashTextChunk("PROP", A::kPropTurretSeat, "turret2");
        w.HashTextChunk("PROP", T::kPropPitchLimits, "-5 20");
        w.HashTextChunk("PROP", CommandPostClass::kPropCaptureTime, "4");
    });
    // Animated, armed animated, armed command and dynamic armed classes:
    // bank and animation lines before and after the bank, six effect lines
    // (the sixth ignored) with words too long and a missing second word,
    // turret sections with hostile slots, and a derived class sharing its
    // parent's turret classes.
    add("seed-class-animated.bin", 0, [](ChunkWriter& w) {
        using N = EntityBuildingAnimatedClass;
        using A = EntityBuildingArmedClass;
        using T = MountedTurretClass;
        const std::string longWord(80, 'w');
        // The same animation lines are used for four classes in this seed, so they are written by
        // one helper. It takes the writer as a parameter and captures just the long word, which
        // outlives it in the enclosing lambda.
        const auto animated = [&longWord](ChunkWriter& c) {
            c.HashTextChunk("PROP", N::kPropIdle, "idle");   // before the bank: ignored
            c.HashTextChunk("PROP", N::kPropBank, "fz_bank");
            c.HashTextChunk("PROP", N::kPropIdle, "idle");
            c.HashTextChunk("PROP", N::kPropDestruction, "fall");
            c.HashTextChunk("PROP", N::kPropDyingEffects, "1");
            // The entries are wrapped in std::string because a braced list in a range-for needs
            // one type for all its elements, and two of them are built with +. The texts cover a
            // full pair, a missing second word, and an 80-letter word in the first and then in the
            // second place.
            for (const std::string& e : {std::string("fz_fire bone_a"), std::string("fz_smoke"), longWord + " bone_b",
                                         "fz_fire " + longWord, std::string("a b"), std::string("c d"),
                                         std::string("sixth ignored")})
                c.HashTextChunk("PROP", N::kPropEffect, e.c_str());
        };
        // One section per call, for the seat passed in; the calls below use the seats 1 to 4. The
        // slots end on 4, and the ammunition share names 4 as well, so that slot shares with
        // itself. The yaw limits, 150 to 210, do not contain 0, the straight-ahead angle.
        const auto turret = [](ChunkWriter& c, const char* seat) {
            c.HashTextChunk("PROP", A::kPropTurretSeat, seat);
            for (const char* slot : {"9", "0", "4"}) c.HashTextChunk("PROP", T::kPropWeaponSlot, slot);
            c.HashTextChunk("PROP", T::kPropWeaponName, "fz_no_gun");
            c.HashTextChunk("PROP", T::kPropShareAmmo, "4");
            c.HashTextChunk("PROP", T::kPropYawLimits, "150 210");
            c.HashTextChunk("PROP", T::kPropPitchLimits, "-90 90");
            c.HashTextChunk("PROP", T::kPropBone, "bone_a");
        };
        w.StringChunk("BASE", "animatedbuilding");
        w.StringChunk("TYPE", "fz_mill");
        w.HashTextChunk("PROP", EntityGeometryClass::kPropGeometry, "m_lod0");
        animated(w);
        w.StringChunk("BASE", "armedanimatedbuilding");
        w.StringChunk("TYPE", "fz_fort");
        w.HashTextChunk("PROP", EntityGeometryClass::kPropGeometry, "m_lod0");
        animated(w);
        turret(w, "turret1");
        turret(w, "turret4");
        // The derived class has no seat line at all, just a rebuild time. Whatever turrets it has
        // come from its parent, which is the case this class is here for.
        w.StringChunk("BASE", "fz_fort");
        w.StringChunk("TYPE", "fz_fort_b");
        w.HashTextChunk("PROP", EntityBuildingClass::kPropRebuildTime, "1");
        w.StringChunk("BASE", "commandarmedanimatedbuilding");
        w.StringChunk("TYPE", "fz_fort_post");
        animated(w);
        turret(w, "turret2");
        // A negative capture time, written after the turret section, so this command building gets
        // animation, turret and post lines in one class.
        w.HashTextChunk("PROP", CommandPostClass::kPropCaptureTime, "-1");
        w.StringChunk("BASE", "armedbuildingdynamic");
        w.StringChunk("TYPE", "fz_drop_tower");
        turret(w, "turret3");
        // The animation lines once more, this time for a class based on the plain commandpost.
        // Whichever way its reader takes them, the load has to go on to the end of the chunk.
        w.StringChunk("BASE", "commandpost");
        w.StringChunk("TYPE", "fz_plain_post");
        animated(w);
    });
    // A hover class with passenger seats (hostile counts, the seat bone and
    // seat lines after them) and its music: every track key, a hostile speed
    // and delay.
    add("seed-class-seats.bin", 0, [](ChunkWriter& w) {
        using M = VehicleMusicClass;
        w.StringChunk("BASE", "hover");
        w.StringChunk("TYPE", "fz_skiff");
        w.HashTextChunk("PROP", EntityGeometryClass::kPropGeometry, "m_lod0");
        // The count 2 stands last so that the seat bone and eye offset below follow an ordinary
        // passenger count. Ending on 99 or -3 would test the count but leave it open whether the
        // seat lines have a seat to apply to.
        for (const char* n : {"99", "-3", "2"}) w.HashTextChunk("PROP", EntityHoverClass::kPropPassengers, n);
        w.HashTextChunk("PROP", PassengerSlotClass::kPropSeatBone, "bone_missing");
        w.HashTextChunk("PROP", CameraSettings::kPropEyeOffset, "0 nan 0");
        // The key for all tracks comes first and the single tracks after it, so each single line
        // replaces a name that may be set already. The empty text for all tracks below then meets
        // tracks that have names.
        for (uint32_t key : {M::kPropAllTracks, M::kPropTrack1, M::kPropTrack2, M::kPropTrack3, M::kPropTrack4})
            w.HashTextChunk("PROP", key, "fz_tune");
        w.HashTextChunk("PROP", M::kPropAllTracks, "");
        // A negative value, an infinity and a number above the float range, given to both the
        // speed and the delay. No ordinary number follows, so the class ends with whatever the
        // reader makes of these.
        for (const char* v : {"-5", "inf", "1e39"}) {
            w.HashTextChunk("PROP", M::kPropSpeed, v);
            w.HashTextChunk("PROP", M::kPropDelay, v);
        }
        w.StringChunk("BASE", "fz_skiff");
        w.StringChunk("TYPE", "fz_skiff_b");
        // One passenger where the base class ended on 2: the derived class asks for fewer seats
        // than it starts with.
        w.HashTextChunk("PROP", EntityHoverClass::kPropPassengers, "1");
    });
    // Engine, chatter and event sounds on a hover and a flyer class: words of 600 letters, thresholds that
    // are not finite or lack their number, a reversed proximity range, deferred sounds; then a derived class.
    add("seed-class-engine.bin", 0, [](ChunkWriter& w) {
        using E = VehicleEngineClass;
        const std::string longWord(600, 'w');
        // Both vehicle kinds get the same lines, so a sound key handled in one class but not in
        // the other shows up as a difference.
        for (const char* base : {"hover", "flyer"}) {
            w.StringChunk("BASE", base);
            // The comparison goes through std::string because base is a char pointer, and ==
            // between it and a literal would compare addresses, not letters. The names differ per
            // kind, and the derived class at the end relies on "fz_droner" being the hover one.
            w.StringChunk("TYPE", std::string(base) == "hover" ? "fz_droner" : "fz_jet");
            w.HashTextChunk("PROP", EntityGeometryClass::kPropGeometry, "m_lod0");
            w.HashTextChunk("PROP", E::kKeyEngineSound, longWord.c_str());
            w.HashTextChunk("PROP", E::kKeyEngineSound, "fz_engine");
            // A full line is a name, a number and a flag, as in "fz_up 10 1". The rest break one
            // part at a time: a number that is NaN, infinite or beyond the float range, a name
            // alone, nothing at all, a name of 600 letters, and a flag of 7 that is neither 0 nor
            // 1.
            for (const std::string& t : {std::string("fz_up 10 1"), std::string("fz_down 10 0"), std::string("fz_nan nan 1"),
                                         std::string("fz_inf inf 0"), std::string("fz_bare"), std::string(""),
                                         longWord + " 4 1", std::string("fz_odd 5 7"), std::string("fz_neg -1e39 0")})
                w.HashTextChunk("PROP", E::kKeyThresholdSound, t.c_str());
            // Each of the ten keys is written twice, first with the over-long word and then with a
            // normal deferred name. The good text stands last, so a reader that keeps the latest
            // value ends up with a usable name.
            for (uint32_t key : {0xea603e52u, 0x205b8d59u, 0xc093b232u, 0xad3e89e3u, 0xfc64a1f2u, 0x7d2c2fa2u,
                                 0x042dabaeu, 0x84824518u, 0x1fe0c822u, 0x421337dfu}) {
                w.HashTextChunk("PROP", key, longWord.c_str());
                w.HashTextChunk("PROP", key, "fz_phase defer");
            }
            w.HashTextChunk("PROP", 0xc8a9e3c6u, "nan");
            // 500 and then 60: these two lines give the reversed proximity range, with the near
            // end above the far end.
            w.HashTextChunk("PROP", 0xf3a06dcau, "500");
            w.HashTextChunk("PROP", 0xac4226d4u, "60");
            w.HashTextChunk("PROP", GC::kPropVoiceOver, "vo_left,left near+hurt");
            w.HashTextChunk("PROP", GC::kPropVoiceOver, longWord.c_str());
            w.HashTextChunk("PROP", GC::kPropChatterRange, "nan");
            // The keys come from the table of PlayableEntitySoundsClass itself, so a key added
            // there enters this seed and the soldier seed at the end without a change here. The
            // bytes of both then differ from the committed files until those are rewritten.
            for (uint32_t key : PlayableEntitySoundsClass::kKeys) w.HashTextChunk("PROP", key, longWord.c_str());
        }
        w.StringChunk("BASE", "fz_droner");
        w.StringChunk("TYPE", "fz_droner_b");
        w.HashTextChunk("PROP", E::kKeyThresholdSound, "fz_more 3 0");
        w.HashTextChunk("PROP", GC::kPropVoiceOver, "vo_more");
    });
    // The sound region kinds by their texts: bounded words of 600 letters, numbers that are not finite, a
    // ratio of 0 and below, names without a sound.
    add("seed-world-sound-regions.bin", 1, [](ChunkWriter& w) {
        w.StringChunk("NAME", "fz_world");
        const std::string longWord(600, 'r');
        // The kind of region, its sound and its number are packed into one text, which goes into
        // NAME; the TYPE of the region gives just its shape. The soundstatic lines go through 4,
        // 0, -2, NaN, no sound at all and an over-long name.
        const std::string texts[] = {"soundstatic fz_hum 4", "soundstatic fz_hum 0", "soundstatic fz_hum -2",
                                     "soundstatic fz_hum nan", "soundstatic", "soundstatic " + longWord + " 2",
                                     "soundstream fz_stream 2", "soundstream " + longWord + " inf",
                                     "soundspace fz_space", "soundspace " + longWord, "soundtrigger fz_calls",
                                     "soundtrigger " + longWord, "foleyfx fz_metal", "foleyfx " + longWord};
        int i = 0;
        for (const std::string& text : texts) {
            w.Begin("regn");
            w.Begin("INFO");
            // Even entries are spheres and odd ones boxes, so the shapes alternate through the
            // texts regardless of the sound kind.
            w.StringChunk("TYPE", i % 2 == 0 ? "sphere" : "box");
            w.StringChunk("NAME", text.c_str());
            // The fourth entry, "soundstatic fz_hum nan", is odd and therefore a box, and it gets
            // a NaN height as well. A NaN in the text and one in the size so meet in the same
            // region. The other entries have 4 there.
            w.FloatsChunk("SIZE", {20, i == 3 ? NAN : 4.0f, 6});
            Transform(w, static_cast<float>(i), 0, 0);
            w.End();
            w.End();
            ++i;
        }
    });
    // The instances use the built-in kinds as their types and the same word as their names. The
    // list covers five kinds of building and post, all placed at the same point.
    add("seed-world-animated.bin", 1, [](ChunkWriter& w) {
        w.StringChunk("NAME", "fz_world");
        for (const char* type : {"animatedbuilding", "armedanimatedbuilding", "commandarmedanimatedbuilding",
                                 "armedbuildingdynamic", "commandpost"}) {
            w.Begin("inst");
            w.Begin("INFO");
            w.StringChunk("TYPE", type);
            w.StringChunk("NAME", type);
            Transform(w, 1, 0, 2);
            w.End();
            w.HashTextChunk("PROP", GameObject::kInstTeam, "2");
            // The same key is called the armed building's own flag in the next seed. Here it also
            // goes to a plain animated building and a plain command post, kinds whose names say
            // nothing of weapons.
            w.HashTextChunk("PROP", 0x966F4238u, "1");
            w.End();
        }
    });
    add("seed-world-armed.bin", 1, [](ChunkWriter& w) {
        w.StringChunk("NAME", "fz_world");
        for (const char* type : {"armedbuilding", "commandarmedbuilding"}) {
            w.Begin("inst");
            w.Begin("INFO");
            w.StringChunk("TYPE", type);
            w.StringChunk("NAME", type);
            Transform(w, 1, 0, 2);
            w.End();
            w.HashTextChunk("PROP", GameObject::kInstTeam, "1");
            w.HashTextChunk("PROP", 0x966F4238u, "1");   // the armed building's own flag
            // A command post's key, given to both types in the loop, so the armed building that is
            // no command post gets it too and has to pass over it or ignore it.
            w.HashTextChunk("PROP", CommandPost::kInstRadius, "5");
            w.End();
        }
    });
    add("seed-world-posts.bin", 1, [](ChunkWriter& w) {
        w.StringChunk("NAME", "fz_world");
        const char* posts[] = {"cp_a", "cp_b"};
        for (int i = 0; i < 2; ++i) {
            w.Begin("inst");
            w.Begin("INFO");
            w.StringChunk("TYPE", "commandpost");
            w.StringChunk("NAME", posts[i]);
            // The posts stand at x = 0 and x = 2, and both have a radius of 5, so their areas
            // overlap by far and a unit near one is within reach of the other. The first belongs
            // to team 0, the second to team 2.
            Transform(w, 2.0f * static_cast<float>(i), 0, 0);
            w.End();
            w.HashTextChunk("PROP", GameObject::kInstTeam, i == 0 ? "0" : "2");
            w.HashTextChunk("PROP", CommandPost::kInstRadius, "5");
            w.HashTextChunk("PROP", CommandPost::kInstLabel, posts[i]);
            // A negative number for a display number, a flag, an allowance and a spawn weight. A
            // sum of weights made from these two posts alone is -6, so code that picks a post by
            // weight meets a total below zero.
            for (uint32_t key : {CommandPost::kInstNumber, CommandPost::kInstShowNumber, CommandPost::kInstLocalAllowance,
                                 CommandPost::kInstSpawnWeight})
                w.HashTextChunk("PROP", key, "-3");
            // The world of this seed holds no region and no path, so these seven references have
            // nothing to find, whatever the name.
            for (uint32_t key : {CommandPost::kInstCaptureRegion, CommandPost::kInstControlRegion,
                                 CommandPost::kInstKillRegion, CommandPost::kInstSpawnArea, CommandPost::kInstSpawnPath,
                                 CommandPost::kInstAllySpawnPath, CommandPost::kInstBonusPath})
                w.HashTextChunk("PROP", key, "nowhere");
            w.HashTextChunk("PROP", CommandPost::kVehicleExclusionKeys[0], "1");
            // This key comes from the class's table, not from the instance keys of CommandPost, so
            // a class property is met on a placed object.
            w.HashTextChunk("PROP", CommandPostClass::kBleedKeys[0], "4");
            w.End();
        }
        // The hut has a type and a name but no transform and no properties, the shortest named
        // instance of this world.
        w.Begin("inst");
        w.Begin("INFO");
        w.StringChunk("TYPE", "destructablebuilding");
        w.StringChunk("NAME", "hut");
        w.End();
        w.End();
    });
    // A light class with every key, power-up items carrying it and a station,
    // then a world placing each (the world reads the classes of the same load).
    add("seed-class-items.bin", 0, [](ChunkWriter& w) {
        using L = EntityLightClass;
        w.StringChunk("BASE", "light");
        w.StringChunk("TYPE", "fz_lamp");
        // Flags first, then words, then numbers, so the light has its type, animation and colour
        // before the sizes arrive. The colour below has four numbers, the last of them 300, above
        // what one byte can hold.
        for (uint32_t key : {L::kPropStatic, L::kPropShadow, L::kPropSpecular, L::kPropTwoSided, L::kPropSharedFlicker})
            w.HashTextChunk("PROP", key, "1");
        w.HashTextChunk("PROP", L::kPropType, "spot");
        w.HashTextChunk("PROP", L::kPropAnimation, "flicker");
        w.HashTextChunk("PROP", L::kPropColor, "255 128 0 300");
        w.HashTextChunk("PROP", L::kPropName, "fz_lamp_light");
        w.HashTextChunk("PROP", L::kPropFrames, "fz_tex 70");
        // One value for fourteen numeric keys. The inner and the outer cone thus have the same
        // angle, so a falloff divided by their difference would divide by zero.
        for (uint32_t key : {L::kPropBeamLength, L::kPropEndRadius, L::kPropFactorA, L::kPropFactorAHalf, L::kPropSplit,
                             L::kPropSplitHalf, L::kPropIntensity, L::kPropFactorB, L::kPropViewDistance, L::kPropFadeTime,
                             L::kPropRange, L::kPropInnerCone, L::kPropOuterCone, L::kPropFrameRate})
            w.HashTextChunk("PROP", key, "2.5");
        // The pair keys come after the single ones and so meet values that are already set. The
        // three lines cover a pair ending in 0, a single negative number and an ordinary pair.
        w.HashTextChunk("PROP", L::kPropEndRadii, "2 0");
        w.HashTextChunk("PROP", L::kPropRadii, "-3");
        w.HashTextChunk("PROP", L::kPropTimes, "0.5 0.25");
        w.StringChunk("BASE", "powerupitem");
        w.StringChunk("TYPE", "fz_kit");
        w.HashTextChunk("PROP", EntityGeometryClass::kPropGeometry, "m_lod0");
        // These 26 keys are written as raw hashes and take a plain 5. One of them, 0xF51ADF06, is
        // given to the station class below too, with 0 there.
        for (uint32_t key : {0xF51ADF06u, 0x60D746D7u, 0x96622D3Bu, 0x14E381C9u, 0xA6C59E9Fu, 0xF33B41DFu, 0x738F412Eu,
                             0xBFE8E397u, 0x0FDA4DBBu, 0xE728D955u, 0xA25F865Fu, 0xC3DA529Fu, 0x84622134u, 0xFB4507ADu,
                             0x3FE43479u, 0x56238A9Bu, 0xDA2C3905u, 0x0ADC5145u, 0x70B204AFu, 0xCE532E64u, 0x7705FCC1u,
                             0xB25FB62Eu, 0x460B143Bu, 0xB6639618u, 0x805B51E7u, 0x9834A7B4u})
            w.HashTextChunk("PROP", key, "5");
        w.HashTextChunk("PROP", 0xA2A034EAu, "kit_supply");
        w.HashTextChunk("PROP", 0x65A920BAu, "kit_loop");
        for (uint32_t key : {0x7C7C544Bu, 0xD209FF45u, 0x678DE338u, 0xA51BE2BBu, 0x2776564Du})
            w.HashTextChunk("PROP", key, "0.5");
        w.HashTextChunk("PROP", 0x039975BEu, "1");
        w.HashTextChunk("PROP", 0xC28F0C96u, "bounce");
        w.HashTextChunk("PROP", 0x2297E47Du, "splash");
        w.HashTextChunk("PROP", 0x7E71E2C6u, "fz_no_effect");
        // This refers to the light class at the start of the chunk, so that class must stay ahead
        // of the item that carries it. The line above names an effect that is not there, which
        // covers the failing lookup.
        w.HashTextChunk("PROP", 0xE369687Eu, "fz_lamp");
        w.HashTextChunk("PROP", 0x746CE73Eu, "255 0 0 -20");
        w.StringChunk("BASE", "powerupstation");
        w.StringChunk("TYPE", "fz_station");
        w.HashTextChunk("PROP", EntityGeometryClass::kPropGeometry, "m_lod1");
        for (uint32_t key : {0x299ACABAu, 0xEDE68C8Bu, 0x044894ABu, 0x19E0AFD9u, 0xF51ADF06u})
            w.HashTextChunk("PROP", key, "0");
        // The last key stands in the list five times on purpose: it is written as five separate
        // lines, so a reader that adds one entry per line has several to store. The repeats are
        // not a slip to tidy away.
        for (uint32_t key : {0x1B5B62EAu, 0x1C1B9C83u, 0x6EEFB998u, 0x18275A73u, 0x2C70CF18u, 0x2C70CF18u, 0x2C70CF18u,
                             0x2C70CF18u, 0x2C70CF18u})
            w.HashTextChunk("PROP", key, "bone_head");
    });
    add("seed-world-items.bin", 1, [](ChunkWriter& w) {
        w.StringChunk("NAME", "fz_items");
        for (const char* type : {"light", "powerupitem", "powerupstation"}) {
            w.Begin("inst");
            w.Begin("INFO");
            w.StringChunk("TYPE", type);
            w.StringChunk("NAME", type);
            Transform(w, 1, -600, 2);   // below the power-ups' floor
            w.End();
            // The same key twice, an ordinary number and then a negative one. The later line is
            // the one left standing if the reader simply overwrites the value.
            w.HashTextChunk("PROP", 0x0DBA4CB3u, "3");
            w.HashTextChunk("PROP", 0x0DBA4CB3u, "-1");
            w.HashTextChunk("PROP", 0xA4F267B8u, "nowhere");
            w.End();
        }
    });
    // A mine class with every key: explosions by name (one missing, one of 300 letters), bad and non-finite
    // numbers; a trap class with every key, hostile words and a child of its own kind; the two turret
    // kinds with every key. Then a world placing each root kind and a class of each.
    add("seed-class-mine.bin", 0, [](ChunkWriter& w) {
        const std::string longWord(300, 'm');
        w.StringChunk("BASE", "mine");
        w.StringChunk("TYPE", "fz_mine");
        w.HashTextChunk("PROP", EntityGeometryClass::kPropGeometry, "fz_bunker");
        // Of the five keys, one gets the 300-letter name and four the name of an explosion that
        // does not exist. Both results of the ?: are char pointers into texts that outlive the
        // call.
        for (uint32_t key : {0x02BB1FE0u, 0x6A5E371Cu, 0x9B30E763u, 0x2E51081Fu, 0xA2723442u})
            w.HashTextChunk("PROP", key, key == 0x6A5E371Cu ? longWord.c_str() : "fz_missing_blast");
        w.HashTextChunk("PROP", 0xACFE0D9Bu, longWord.c_str());
        // Five values for five keys, with the empty text last. A reader that overwrites even on
        // bad input is left with the result of an empty text at the end of the loop.
        for (const char* v : {"2", "nan", "-inf", "1e39", ""}) {
            w.HashTextChunk("PROP", 0x18953967u, v);
            w.HashTextChunk("PROP", 0xC461D811u, v);
            w.HashTextChunk("PROP", 0xCE754894u, v);
            w.HashTextChunk("PROP", 0xBFB22E35u, v);
            w.HashTextChunk("PROP", 0x7C7C544Bu, v);   // the item's lifetime
        }
        // Written once more after the loop so that this key ends on a plain number. Moved above
        // the loop, the 3 would be followed by the bad values again.
        w.HashTextChunk("PROP", 0xC461D811u, "3");
    });
    add("seed-class-trap.bin", 0, [](ChunkWriter& w) {
        const std::string longWord(300, 't');
        w.StringChunk("BASE", "trap");
        w.StringChunk("TYPE", "fz_trap");
        w.HashTextChunk("PROP", EntityGeometryClass::kPropGeometry, "fz_bunker");
        for (uint32_t key : {0x98557A5Eu, 0x2FD8A07Bu, 0xF7A5D75Bu, 0x619005ABu, 0x58FE8213u, 0xF138015Cu, 0x836FF8C2u})
            w.HashTextChunk("PROP", key, longWord.c_str());
        w.HashTextChunk("PROP", 0x138B5187u, "fz_trap");       // itself, not yet made: no child
        // A child class that can be found comes after the failing self-reference, so the trap
        // still has the chance to end up with a child.
        w.HashTextChunk("PROP", 0x138B5187u, "fuzz_object");
        // The list ends with the two-letter word and the empty text, so both keys finish on the
        // shortest inputs and not on one of the longer words.
        for (const char* side : {"ulm", "oru", "tav", "arv", "xx", ""}) {
            w.HashTextChunk("PROP", 0xABCB950Au, side);
            w.HashTextChunk("PROP", 0x2E4C2B79u, side);
        }
        // Both keys take three numbers. One line has a NaN in the middle, one has too few numbers,
        // and the last is complete, so the good vector arrives after the two broken ones.
        for (uint32_t key : {0xFE7C5230u, 0x29824727u}) {
            w.HashTextChunk("PROP", key, "1 nan 2");
            w.HashTextChunk("PROP", key, "1 2");
            w.HashTextChunk("PROP", key, "0.5 0.25 1");
        }
        // Infinity first and then 0.5: a value that slipped through from the first line is
        // replaced by the second, so the class can still be used afterwards.
        for (uint32_t key : {0xC461D811u, 0x479E5B63u, 0xB4C6360Cu, 0x42E950ABu, 0xDC6A93E6u}) {
            w.HashTextChunk("PROP", key, "inf");
            w.HashTextChunk("PROP", key, "0.5");
        }
        // Switched on and then off again, so both values are read while the class ends with these
        // four flags at 0.
        for (uint32_t key : {0x146FFE85u, 0x06B4BBB5u, 0x3FD818D0u, 0x0D689977u}) {
            w.HashTextChunk("PROP", key, "1");
            w.HashTextChunk("PROP", key, "0");
        }
    });
    add("seed-class-turrets.bin", 0, [](ChunkWriter& w) {
        w.StringChunk("BASE", "portableturret");
        w.StringChunk("TYPE", "fz_field_gun");
        w.HashTextChunk("PROP", EntityGeometryClass::kPropGeometry, "fz_bunker");
        for (uint32_t key : {0xC28F0C96u, 0xEDC6251Au, 0x2297E47Du}) w.HashTextChunk("PROP", key, "fz_sound");
        // The same pattern as in the trap seed: a NaN for each key, followed by an ordinary value
        // that stays.
        for (uint32_t key : {0x5212ABEEu, 0xD209FF45u, 0x678DE338u, 0xA51BE2BBu}) {
            w.HashTextChunk("PROP", key, "nan");
            w.HashTextChunk("PROP", key, "0.5");
        }
        w.HashTextChunk("PROP", 0xD89B1A5Cu, "turret1");
        w.HashTextChunk("PROP", 0xBD94B44Eu, "12");
    });
    add("seed-class-grid-turret.bin", 0, [](ChunkWriter& w) {
        w.StringChunk("BASE", "defensegridturret");
        w.StringChunk("TYPE", "fz_grid_gun");
        w.HashTextChunk("PROP", EntityGeometryClass::kPropGeometry, "fz_bunker");
        // The portable turret seed gives this key a plain 12. Here it goes through minus infinity
        // and zero before the usable 5, which stands last.
        for (const char* v : {"-inf", "0", "5"}) w.HashTextChunk("PROP", 0xBD94B44Eu, v);
        w.HashTextChunk("PROP", 0xD89B1A5Cu, "turret2");
    });
    // A terminal class with every key of its own (a vehicle type word, a model without a mesh), then a world of
    // three chained terminals: one linked to itself, one to a missing object, one to the first, in a loop.
    add("seed-class-terminal.bin", 0, [](ChunkWriter& w) {
        w.StringChunk("BASE", "remoteterminal");
        w.StringChunk("TYPE", "fz_console");
        w.HashTextChunk("PROP", EntityGeometryClass::kPropGeometry, "fz_bunker");
        const std::string longWord(300, 'v');
        // The words run from the terminal's own kind over another kind that is no vehicle to an
        // empty and a 300-letter one. The longest stands last, so the class finishes on a name
        // that cannot match anything short.
        for (const char* type : {"remoteterminal", "light", "", longWord.c_str()})
            w.HashTextChunk("PROP", EntityRemoteTerminalClass::kPropVehicleType, type);
    });
    add("seed-world-terminals.bin", 1, [](ChunkWriter& w) {
        w.StringChunk("NAME", "fz_terminals");
        const char* names[] = {"fz_t0", "fz_t1", "fz_t2"};
        const char* links[] = {"fz_t0", "fz_missing", "fz_t0"};
        for (int i = 0; i < 3; ++i) {
            w.Begin("inst");
            w.Begin("INFO");
            w.StringChunk("TYPE", "remoteterminal");
            w.StringChunk("NAME", names[i]);
            Transform(w, 2.0f * i, 0.0f, -3.0f);
            w.End();
            w.HashTextChunk("PROP", EntityRemoteTerminal::kInstLinkedObject, links[i]);
            // The indices wrap around modulo 3. Terminal 0 has 1 ahead and 2 behind, terminal 2
            // has 0 ahead and 1 behind, so following either link three times leads back to the
            // start. Terminal 0 also names terminals that come later in the data, so such a link
            // cannot be found while the first instance is being read.
            w.HashTextChunk("PROP", EntityRemoteTerminal::kInstForwardTerminal, names[(i + 1) % 3]);
            w.HashTextChunk("PROP", EntityRemoteTerminal::kInstBackTerminal, names[(i + 2) % 3]);
            w.End();
        }
    });
    // A leaf-patch class with every key (card counts of -1 and 1e9, radius 0, vertical scale 0, an inverted
    // branch range, numbers that do not parse), then a world placing three patches, one tilted.
    add("seed-class-leafpatch.bin", 0, [](ChunkWriter& w) {
        using L = LeafPatchClass;
        w.StringChunk("BASE", "leafpatch");
        w.StringChunk("TYPE", "fz_crown");
        // The usable count of 120 stands last. "1e9" reads as 1 to a parser of whole numbers,
        // which stops at the e, and as a thousand million to a parser of floats, so the outcome
        // depends on how the reader converts.
        for (const char* v : {"-1", "1e9", "x", "120"}) w.HashTextChunk("PROP", L::kPropCardCount, v);
        for (uint32_t key : {L::kPropLeafCount, L::kPropBirdCount, L::kPropSeed, L::kPropTileMode, L::kPropSecondCount})
            for (const char* v : {"-5", "1e12", "nan", "3"}) w.HashTextChunk("PROP", key, v);
        // Each of the thirteen keys ends on 2.5, which makes the smallest and largest size equal,
        // and likewise the shades. The zero and the negative value are met on the way.
        for (uint32_t key : {L::kPropRadius, L::kPropVerticalScale, L::kPropHeight, L::kPropMinSize, L::kPropMaxSize,
                             L::kPropAlpha, L::kPropPatchValue, L::kPropTaper, L::kPropMinShade, L::kPropMaxShade,
                             L::kPropBranchStep, L::kPropSwayRate, L::kPropSwayAmplitude})
            for (const char* v : {"inf", "0", "-2", "2.5"}) w.HashTextChunk("PROP", key, v);
        // Radius and vertical scale are set to 0 after the loop, because the loop leaves them at
        // 2.5. Placed above it, the zeros would be overwritten and the class would have an
        // ordinary size.
        w.HashTextChunk("PROP", L::kPropRadius, "0");
        w.HashTextChunk("PROP", L::kPropVerticalScale, "0");
        for (uint32_t key : {L::kPropCardOffset, L::kPropBox})
            for (const char* v : {"1 nan 2", "1 2", "0.5 0.25 1"}) w.HashTextChunk("PROP", key, v);
        for (const char* v : {"1", "0.5 0.5"}) w.HashTextChunk("PROP", L::kPropBranchSpread, v);
        // The first range is inverted and the second goes from a negative number to a huge one.
        // The third, 2 to 4, is in order and is what remains.
        for (const char* v : {"9 1", "-4 1e9", "2 4"}) w.HashTextChunk("PROP", L::kPropBranchSegments, v);
        w.HashTextChunk("PROP", L::kPropTexture, "fz_leaves");
        // A second class straight from the base kind, with few lines. Its segment range "8 0" is
        // inverted and nothing corrects it, so this class keeps the bad range that the first one
        // replaces.
        w.StringChunk("BASE", "leafpatch");
        w.StringChunk("TYPE", "fz_branches");
        w.HashTextChunk("PROP", L::kPropCardCount, "300");
        w.HashTextChunk("PROP", L::kPropBranchSpread, "2 2");
        w.HashTextChunk("PROP", L::kPropBranchSegments, "8 0");
        w.HashTextChunk("PROP", L::kPropLeafCount, "50");
    });
    add("seed-world-leafpatches.bin", 1, [](ChunkWriter& w) {
        w.StringChunk("NAME", "fz_grove");
        const char* types[] = {"fz_crown", "fz_branches", "leafpatch"};
        for (int i = 0; i < 3; ++i) {
            w.Begin("inst");
            w.Begin("INFO");
            w.StringChunk("TYPE", types[i]);
            w.StringChunk("NAME", "-");
            // The third patch has its matrix written out: 1 0 0, 0 0 1, 0 -1 0 is a quarter turn
            // about the x axis, and its place is 0 0 4. The other two go through Transform and
            // stand upright at x = 0 and x = 4.
            if (i == 2)
                w.FloatsChunk("XFRM", {1, 0, 0, 0, 0, 1, 0, -1, 0, 0, 0, 4});
            else
                Transform(w, 4.0f * i, 0.0f, -3.0f);
            w.End();
            for (const char* v : {"nan", "7"}) w.HashTextChunk("PROP", LeafPatchClass::kPropPatchValue, v);
            w.End();
        }
    });
    // An asteroid class with every key (pieces past ten, a piece of itself, unknown explosions and bodies,
    // numbers that do not parse), then a world placing two of them touching.
    add("seed-class-asteroid.bin", 0, [](ChunkWriter& w) {
        w.StringChunk("BASE", "asteroid");
        w.StringChunk("TYPE", "fz_rock");
        w.HashTextChunk("PROP", EntityGeometryClass::kPropGeometry, "fz_bunker");
        // Two texts that give no usable number, then a 2 that does. The order leaves the class
        // with plain values for these keys.
        for (uint32_t key : {0xFBE2EB62u, 0x86DF0364u, 0x8EC2719Eu, 0x38970514u}) {
            w.HashTextChunk("PROP", key, "nan");
            w.HashTextChunk("PROP", key, "x");
            w.HashTextChunk("PROP", key, "2");
        }
        w.HashTextChunk("PROP", 0x74E9DBAEu, "1");
        // Twelve lines go past the limit of ten by two. Even rounds name fuzz_object and odd ones
        // the asteroid class itself, so the last two lines hold one of each. The line after the
        // loop is a thirteenth, with a class but no second word.
        for (int i = 0; i < 12; ++i) w.HashTextChunk("PROP", 0xA20A3388u, i % 2 ? "fz_rock bone_a" : "fuzz_object m_lod0");
        w.HashTextChunk("PROP", 0xA20A3388u, "only_a_class");
        for (uint32_t key : {0x02BB1FE0u, 0x8A323F32u, 0x9B30E763u, 0x0E15A87Fu}) w.HashTextChunk("PROP", key, "no_blast");
        // A body name and then one that is not there, so both keys finish on the unknown name.
        for (uint32_t key : {0x5DFDC07Fu, 0xFB2BDF07u}) {
            w.HashTextChunk("PROP", key, "CollisionMesh");
            w.HashTextChunk("PROP", key, "no_body");
        }
    });
    // Grass, dust and cloud-cluster classes with every key: counts of -1 and 1e9, inverted boxes, rings with the
    // outer radius below the inner one, radii of 0, numbers that do not parse.
    add("seed-class-grass.bin", 0, [](ChunkWriter& w) {
        w.StringChunk("BASE", "grasspatch");
        w.StringChunk("TYPE", "fz_grass");
        // 1e30 fits into a float, but its square does not: 1e60 is far above 3.4e38, so a squared
        // distance or radius becomes infinite. The 0.5 at the end leaves an ordinary value.
        for (uint32_t key : {0xEAEBCF6Eu, 0x80BA1308u, 0x3D5D0AEFu, 0x5D8B6DABu, 0xE6915CF6u, 0x13FAC25Eu, 0x25E5C3FCu,
                             0xA9B14958u, 0xF6582B9Cu, 0xFF7BB39Au}) {
            w.HashTextChunk("PROP", key, "nan");
            w.HashTextChunk("PROP", key, "1e30");
            w.HashTextChunk("PROP", key, "0.5");
        }
        w.HashTextChunk("PROP", 0xD133F7DAu, "-1");
        // One thousand million still fits into a signed 32-bit integer, so the conversion succeeds
        // and the count reaches the class as it is. What limits the work has to be a cap on the
        // count, not a parse error.
        w.HashTextChunk("PROP", 0xD133F7DAu, "1000000000");
        w.HashTextChunk("PROP", 0x3C6468F4u, "fz_blade");
        w.HashTextChunk("PROP", 0x5AC02207u, "5");
        w.HashTextChunk("PROP", 0x4B6D5171u, "-9");
        w.HashTextChunk("PROP", 0x35A4393Bu, "400 -3");
        w.HashTextChunk("PROP", 0x231FCC79u, "1 inf");
        w.HashTextChunk("PROP", 0x604DB82Eu, "");
        w.HashTextChunk("PROP", 0x9C3F7A19u, "1");
    });
    // God-ray classes with every key: counts of -1 and 1e9, a spread of 1e30, colours of too few or huge numbers.
    add("seed-class-godray.bin", 0, [](ChunkWriter& w) {
        w.StringChunk("BASE", "godray");
        w.StringChunk("TYPE", "fz_godray");
        // Unlike the grass seed, this loop ends on a text that is no number, so no ordinary value
        // follows the 1e30 for these six keys.
        for (uint32_t key : {0xBD9397ECu, 0x9D399B92u, 0x0DBA4CB3u, 0x7DB59929u, 0xB1E439AFu, 0x82A0379Cu}) {
            w.HashTextChunk("PROP", key, "nan");
            w.HashTextChunk("PROP", key, "1e30");
            w.HashTextChunk("PROP", key, "x");
        }
        w.HashTextChunk("PROP", 0xF357466Au, "-1");
        w.HashTextChunk("PROP", 0xF357466Au, "1000000000");
        w.HashTextChunk("PROP", 0x3D7E6258u, "255 1");
        // 4294967295 is the largest unsigned 32-bit value and does not fit a signed one. The line
        // has four numbers, where the line before it has just two.
        w.HashTextChunk("PROP", 0x3D7E6258u, "4294967295 300 7 9");
    });
    // A god-ray class of plain values whose sources light up and draw within the target's 30 frames.
    add("seed-class-godray-lit.bin", 0, [](ChunkWriter& w) {
        w.StringChunk("BASE", "godray");
        w.StringChunk("TYPE", "fz_godray_lit");
        // The same eight keys as in the god-ray seed above, once each and with moderate values.
        // The broken class may end up drawing nothing, so this one is needed to reach the code
        // that runs once a source is lit.
        w.HashTextChunk("PROP", 0xBD9397ECu, "1");
        w.HashTextChunk("PROP", 0x9D399B92u, "3");
        w.HashTextChunk("PROP", 0x0DBA4CB3u, "1.5");
        w.HashTextChunk("PROP", 0x7DB59929u, "0.3");
        w.HashTextChunk("PROP", 0xB1E439AFu, "0.6");
        w.HashTextChunk("PROP", 0x3D7E6258u, "255 236 200");
        w.HashTextChunk("PROP", 0xF357466Au, "3");
        w.HashTextChunk("PROP", 0x82A0379Cu, "2");
    });
    add("seed-class-grass-ring.bin", 0, [](ChunkWriter& w) {
        w.StringChunk("BASE", "grasspatch");
        w.StringChunk("TYPE", "fz_grass_ring");
        // The count is 200 here, where the full grass seed ends on a thousand million, so this
        // patch is small enough to be built as written.
        w.HashTextChunk("PROP", 0xD133F7DAu, "200");
        w.HashTextChunk("PROP", 0x80887A6Fu, "5");
        w.HashTextChunk("PROP", 0x6E74D661u, "3");
        w.HashTextChunk("PROP", 0x5AC02207u, "3");
    });
    add("seed-class-grass-zero.bin", 0, [](ChunkWriter& w) {
        w.StringChunk("BASE", "grasspatch");
        w.StringChunk("TYPE", "fz_grass_zero");
        // These are the two keys that the ring seed sets to 5 and 3, both 0 here. No count is
        // given, so the patch falls back on the one it has by default.
        w.HashTextChunk("PROP", 0x80887A6Fu, "0");
        w.HashTextChunk("PROP", 0x6E74D661u, "0");
    });
    add("seed-class-dust.bin", 0, [](ChunkWriter& w) {
        w.StringChunk("BASE", "dusteffect");
        w.StringChunk("TYPE", "fz_dust");
        w.HashTextChunk("PROP", HashName("NumParticles"), "1000000000");
        // The minimum lies above the maximum on the first two axes, 5 against -5, and the third
        // maximum is NaN. The velocities below do something similar with 1e30, and the upper one
        // has a single number where three belong.
        w.HashTextChunk("PROP", HashName("MinPos"), "5 5 5");
        w.HashTextChunk("PROP", HashName("MaxPos"), "-5 -5 nan");
        w.HashTextChunk("PROP", HashName("MinVel"), "1e30 0 0");
        w.HashTextChunk("PROP", HashName("MaxVel"), "-1e30");
        // Nine keys get a text that is no number and then 0. The loop leaves the sizes, lifetimes
        // and distances at 0, which would give particles with nothing to show.
        for (const char* word : {"MinSize", "MaxSize", "MinLifetime", "MaxLifetime", "MinDistance", "MaxDistance",
                                 "HeightScale", "CameraDistance", "alpha"}) {
            w.HashTextChunk("PROP", HashName(word), "x");
            w.HashTextChunk("PROP", HashName(word), "0");
        }
        // These lines must follow the loop, which has set the same keys to 0. With the minima
        // still at 0, the distances now run from 0 to 1000 and the lifetimes from 0 to 2, both in
        // order.
        w.HashTextChunk("PROP", HashName("MaxDistance"), "1000");
        w.HashTextChunk("PROP", HashName("MaxLifetime"), "2");
        w.HashTextChunk("PROP", HashName("CameraDistance"), "10");
        // One number above 1, one below 0 and one between them, so clamping at both ends is met in
        // a single colour.
        w.HashTextChunk("PROP", HashName("color"), "2 -1 0.5");
        w.HashTextChunk("PROP", HashName("texture"), "fz_mote");
        w.HashTextChunk("PROP", 0x80887A6Fu, "20");
        w.HashTextChunk("PROP", 0x6E74D661u, "10");
        w.HashTextChunk("PROP", 0xB4368857u, "fz_no_sound");
    });
    add("seed-class-dust-ring.bin", 0, [](ChunkWriter& w) {
        w.StringChunk("BASE", "dusteffect");
        w.StringChunk("TYPE", "fz_dust_ring");
        w.HashTextChunk("PROP", HashName("NumParticles"), "-1");
        w.HashTextChunk("PROP", HashName("NumParticles"), "64");
        w.HashTextChunk("PROP", 0x80887A6Fu, "0");
        w.HashTextChunk("PROP", 0x6E74D661u, "0");
        // Shortest and longest life are both 0, so an age divided by the lifetime would be a
        // division by zero. The particle count above ends on 64, which leaves some particles to
        // run into this.
        w.HashTextChunk("PROP", HashName("MinLifetime"), "0");
        w.HashTextChunk("PROP", HashName("MaxLifetime"), "0");
    });
    add("seed-class-cloud.bin", 0, [](ChunkWriter& w) {
        w.StringChunk("BASE", "cloudcluster");
        w.StringChunk("TYPE", "fz_cloud");
        w.HashTextChunk("PROP", 0x458975F0u, "3");   // copies before any member
        // Seven member lines, each followed by its copies. The third and the sixth (i = 2 and 5)
        // are grass, the others dust, and the copies switch between -1 and 21. The grass so
        // appears once with -1 and once with 21.
        for (int i = 0; i < 7; ++i) {
            w.HashTextChunk("PROP", 0xAB409A38u, i % 3 == 2 ? "grasspatch" : "dusteffect");
            w.HashTextChunk("PROP", 0x458975F0u, i % 2 ? "21" : "-1");
        }
        w.HashTextChunk("PROP", 0x26B090C2u, "1e9");
        w.HashTextChunk("PROP", 0xB0D0544Cu, "nan");
    });
    add("seed-world-asteroids.bin", 1, [](ChunkWriter& w) {
        w.StringChunk("NAME", "fz_rocks");
        for (int i = 0; i < 2; ++i) {
            w.Begin("inst");
            w.Begin("INFO");
            w.StringChunk("TYPE", "asteroid");
            w.StringChunk("NAME", i == 0 ? "fz_rock0" : "fz_rock1");
            // The two rocks are half a unit apart along x at the same height, so the pair is in
            // contact from the first frame and the collision code has work without any movement.
            Transform(w, 0.5f * i, 10.0f, -3.0f);
            w.End();
            w.End();
        }
    });
    add("seed-world-traps.bin", 1, [](ChunkWriter& w) {
        w.StringChunk("NAME", "fz_traps");
        // The four kinds stand at the very same point and share team 2, so they overlap one
        // another, yet none of them has an enemy among the others.
        for (const char* type : {"mine", "trap", "portableturret", "defensegridturret"}) {
            w.Begin("inst");
            w.Begin("INFO");
            w.StringChunk("TYPE", type);
            w.StringChunk("NAME", type);
            Transform(w, 2, 0.5f, -3);
            w.End();
            w.HashTextChunk("PROP", GameObject::kInstTeam, "2");
            w.End();
        }
    });
    // A flag class with every key (a non-finite flyer offset), then a world
    // placing it with every instance key and a region naming none.
    add("seed-class-flag.bin", 0, [](ChunkWriter& w) {
        w.StringChunk("BASE", "flag");
        w.StringChunk("TYPE", "fz_flag");
        w.HashTextChunk("PROP", EntityGeometryClass::kPropGeometry, "fz_bunker");
        w.HashTextChunk("PROP", 0x05CEA8DEu, "m_lod0");
        w.HashTextChunk("PROP", 0x0E0C4B60u, "m_missing");
        // Neither line is a complete, finite vector: the first has a NaN in the middle, the second
        // only two numbers. No good line follows, so the offset ends on what the reader makes of
        // these.
        w.HashTextChunk("PROP", 0x58A48A9Eu, "0.5 nan 1");
        w.HashTextChunk("PROP", 0x58A48A9Eu, "0.5 1");
        for (uint32_t key : {0xDA070BBAu, 0xCC229F56u}) w.HashTextChunk("PROP", key, "1");
        for (uint32_t key : {0x759C8F54u, 0x5B2F29F3u, 0x65A920BAu}) w.HashTextChunk("PROP", key, "flag_sound");
        for (uint32_t key : {0x826BFFDAu, 0x4B80027Bu}) w.HashTextChunk("PROP", key, "bone_spine");
        for (uint32_t key : {0x7C7C544Bu, 0x039975BEu}) w.HashTextChunk("PROP", key, "15");
    });
    add("seed-world-flag.bin", 1, [](ChunkWriter& w) {
        w.StringChunk("NAME", "fz_flags");
        w.Begin("inst");
        w.Begin("INFO");
        w.StringChunk("TYPE", "fz_flag");
        w.StringChunk("NAME", "fz_flag1");
        Transform(w, 4, 0, 4);
        w.End();
        // The instance keys partly repeat keys of the class seed with other texts: the two models
        // become m_lod1 and fz_bunker, and the two keys that held a bone there are given an empty
        // text here.
        w.HashTextChunk("PROP", 0x47C86B4Au, "second_name");
        w.HashTextChunk("PROP", 0x05CEA8DEu, "m_lod1");
        w.HashTextChunk("PROP", 0x0E0C4B60u, "fz_bunker");
        w.HashTextChunk("PROP", 0x0D83E25Au, "nowhere");
        for (uint32_t key : {0x4B80027Bu, 0x826BFFDAu}) w.HashTextChunk("PROP", key, "");
        for (uint32_t key : {0xDFDB1D8Bu, 0xF412DC9Cu}) w.HashTextChunk("PROP", key, "0");
        w.End();
    });
    // A game model with info names and every level of detail.
    // Attached effects with every key: timed and placed entries, emitters, a light of no class, long words,
    // bad and non-finite numbers, then 70 hardpoints of which 64 entries are kept; a derived class adds one.
    add("seed-class-attached.bin", 0, [](ChunkWriter& w) {
        using AE = AttachedEffects;
        w.StringChunk("BASE", "fuzz_object");
        w.StringChunk("TYPE", "fz_wreck");
        // An effect line sets what the hard point lines after it attach, so the order makes the
        // groups. The first four points below vary the numbers after the name: two, one, two that
        // are not finite, and then 1e99 with a negative number and a stray word.
        w.HashTextChunk("PROP", AE::kAttachEffect, "fz_smoke");
        w.HashTextChunk("PROP", AE::kAttachToHardPoint, "root 2 4");
        w.HashTextChunk("PROP", AE::kAttachToHardPoint, "hp_top 0.5");
        w.HashTextChunk("PROP", AE::kAttachToHardPoint, "hp_side nan inf");
        w.HashTextChunk("PROP", AE::kAttachToHardPoint, "hp_bad 1e99 -3 x");
        // The temporary string lives until the end of the whole call, so passing its c_str() is
        // fine as long as the reader of the pointer copies the letters before returning, as a
        // writer to a byte buffer has to.
        w.HashTextChunk("PROP", AE::kAttachToHardPoint, (std::string(70, 'h') + " 1").c_str());
        // An 80-letter effect name followed by one hard point, so the reader has to decide what
        // that point attaches when the name before it is too long.
        w.HashTextChunk("PROP", AE::kAttachEffect, std::string(80, 'e').c_str());
        w.HashTextChunk("PROP", AE::kAttachToHardPoint, "hp_lost 1");
        // Emitters carry both words in one line: effect and hard point. The three lines cover a
        // full one, one without a point and one whose effect is not there.
        w.HashTextChunk("PROP", AE::kEmitter, "fz_spark hp_muzzle");
        w.HashTextChunk("PROP", AE::kEmitter, "fz_spark");
        w.HashTextChunk("PROP", AE::kEmitter, "fz_nothing hp_x");
        w.HashTextChunk("PROP", AE::kAttachOdf, "fz_lamp");
        w.HashTextChunk("PROP", AE::kAttachToHardPoint, "hp_lamp 3");
        w.HashTextChunk("PROP", AE::kAttachDynamic, "1");
        // A short effect name is set again before the loop, so the 70 points do not hang on the
        // lamp chosen above. The loop alone goes past the limit of 64, whatever number of the
        // earlier lines were kept.
        w.HashTextChunk("PROP", AE::kAttachEffect, "fz_spark");
        for (int i = 0; i < 70; ++i) w.HashTextChunk("PROP", AE::kAttachToHardPoint, ("hp_" + std::to_string(i) + " 0").c_str());
        w.StringChunk("BASE", "fz_wreck");
        w.StringChunk("TYPE", "fz_wreck_burning");
        w.HashTextChunk("PROP", AE::kAttachDynamic, "0");
        // One more entry for a class whose parent already gives more than the 64 that are kept, so
        // adding to a full list is covered as well.
        w.HashTextChunk("PROP", AE::kEmitter, "fz_smoke root");
    });
    add("seed-model.bin", 2, [](ChunkWriter& w) {
        w.StringChunk("NAME", "fz_bunker");
        // The fields are chained into one chunk and have no tags, so their order is the format.
        // The 2 agrees with the two strings after it; adding a string without raising the number
        // would make the two disagree.
        w.Begin("INFO").U32(3).Float(1.5f).U32(2).String("first").String("second");
        w.End();
        // The levels carry different numbers, 10 to 13, so a value stored for the wrong level can
        // be told from the right one. The third names a model that does not exist between levels
        // that do.
        Lod(w, "LOD0", "m_lod0", 10);
        Lod(w, "LOD1", "m_lod1", 11);
        Lod(w, "LOD2", "m_missing", 12);
        Lod(w, "LOWD", "m_lowd", 13);
        // A second NAME at the end, after the levels, so the reader meets a duplicate when the
        // model already has a name and content.
        w.StringChunk("NAME", "second_name");
    });
    // The collision-model record: no levels of detail of its own.
    add("seed-model-coll.bin", 2, [](ChunkWriter& w) {
        // The name is that of the model in the seed above with "coll_" in front. The record has no
        // INFO and starts at LOD1 with no LOD0 before it.
        w.StringChunk("NAME", "coll_fz_bunker");
        Lod(w, "LOD1", "m_lod1", 5);
    });
    // A prop class with every key of its reader, words of 63 and 64
    // characters, a seventeenth attachment, then a door, an animated prop and
    // a placed effect of every key of theirs.
    add("seed-class-props.bin", 0, [](ChunkWriter& w) {
        using P = EntityPropClass;
        // The two lengths stand on either side of a 64-byte buffer: 63 letters and the terminator
        // fill it exactly, while 64 letters need one byte more.
        const std::string w63(63, 'p'), w64(64, 'q');
        w.StringChunk("BASE", "prop");
        w.StringChunk("TYPE", "fz_crate");
        // The list type is spelled out because nested braces give the compiler nothing to deduce
        // it from. The order of the pairs is the order of the lines: the attach class stands
        // before its bones and the clear line after them. The upper tint is partly below the lower
        // one, with -5 against 20, and the attach class is fz_crate itself.
        for (const auto& [key, value] : std::initializer_list<std::pair<uint32_t, std::string>>{
                 {P::kPropModel, "fz_prop_model"}, {P::kPropSecondModel, "m_lod1"}, {P::kPropAlternateModel, "m_lod2"},
                 {P::kPropTintMin, "10 20 30 40"}, {P::kPropTintMax, "300 -5 30"}, {P::kPropTintHsv, ""},
                 {P::kPropReflections, "1"}, {P::kPropLoopAtRest, "x"}, {P::kPropLighting, "Dyn"},
                 {P::kPropLoopSound, "fz_hum"}, {P::kPropStartSound, w64}, {P::kPropStopSound, "fz_stop"},
                 {P::kPropEmitterOffset, "0 1 nan"}, {P::kPropAttachClass, "fz_crate"}, {P::kPropAttachBone, "bone_a 0.5"},
                 {P::kPropAttachBone, w64 + " 1"}, {P::kPropAttachBone, w63}, {P::kPropAttachClear, ""},
                 {P::kPropModelFlag3, ""}, {0x6D8FE606u, "1"}, {0xD9D02E03u, "0"},
                 {0x8CF29543u, "lid root box 0 1 0 0.5 0.1 0.5"}, {0x7CDCCF2Au, w64 + " root box 0 0 0 1 1 1"},
                 {0x07D00083u, w63 + " " + w63 + " " + w63 + " 1 2 3 4 5 6"}, {0x330ACAABu, "a b"},
                 {0xFEC8CEA9u, "knob lid sphere 0 0 0 0.2 0 0"}, {0x5DFDC07Fu, "lid"}, {0xDE5365A1u, "clear"},
                 {0xFB2BDF07u, "none"}, {0x9828F43Fu, w64}, {0xAFE693CEu, "knob"}, {0xD23DBAF8u, "lid"},
                 {P::kPropVehicleOnly, "lid"}})
            w.HashTextChunk("PROP", key, value.c_str());
        // Seventeen equal lines, one more than sixteen, each with a negative number after the
        // bone. They come after the clear line of the list above, so that line does not wipe them
        // out.
        for (int i = 0; i < 17; ++i) w.HashTextChunk("PROP", P::kPropAttachBone, "root -1");
        using D = EntityDoorClass;
        w.StringChunk("BASE", "door");
        w.StringChunk("TYPE", "fz_door");
        // An animation is named before the bank and another, too long, after it. Six trigger lines
        // follow, among them a 64-letter bone and an infinite radius. Of the sounds, one is
        // normal, one has the longest fitting name and one is empty.
        for (const auto& [key, value] : std::initializer_list<std::pair<uint32_t, std::string>>{
                 {D::kPropAnimation, "open"}, {D::kPropBank, "fz_bank"}, {D::kPropAnimation, w64},
                 {D::kPropTrigger, "root 2.5"}, {D::kPropTrigger, w64 + " 1"}, {D::kPropTrigger, "root inf"},
                 {D::kPropTrigger, "a 1"}, {D::kPropTrigger, "b 1"}, {D::kPropTrigger, "c 1"},
                 {D::kPropOpenSound, "fz_open"}, {D::kPropCloseSound, w63}, {D::kPropLockedSound, ""}})
            w.HashTextChunk("PROP", key, value.c_str());
        using A = EntityPropAnimatedClass;
        w.StringChunk("BASE", "animatedprop");
        w.StringChunk("TYPE", "fz_claw");
        // The full grab line has seven words. One variant makes the fourth word too long, and "jaw
        // x" stops early with a word where the number belongs. The camera value 2147483648 is one
        // more than a signed 32-bit integer can hold.
        for (const auto& [key, value] : std::initializer_list<std::pair<uint32_t, std::string>>{
                 {A::kPropBank, "fz_bank"}, {A::kPropAnimation, "idle"}, {A::kPropAnimation, "snap"},
                 {A::kPropAnimationSound, "idle fz_hum"}, {A::kPropAnimationSound, w64 + " fz_hum"},
                 {A::kPropTrigger, "snap tip 2"}, {A::kPropTrigger, "snap " + w64 + " 2"},
                 {A::kPropGrab, "jaw 1.5 snap held 0.5 a b"}, {A::kPropGrab, "jaw 1.5 snap " + w64 + " 0.5 a b"},
                 {A::kPropGrab, "jaw x"}, {A::kPropKillSound, "fz_crunch"}, {A::kPropSideFreeze, "1"},
                 {A::kPropEndPause, "-1"}, {A::kPropCamera, "2147483648"}})
            w.HashTextChunk("PROP", key, value.c_str());
        w.StringChunk("BASE", "effectprop");
        w.StringChunk("TYPE", "fz_fx");
        w.HashTextChunk("PROP", EntityEffectClass::kPropEffect, "fz_smoke");
        // The over-long name comes second, so it meets an effect that has already been set to a
        // normal name.
        w.HashTextChunk("PROP", EntityEffectClass::kPropEffect, w64.c_str());
    });
    // Props, doors and a placed effect standing in a world, with their instance keys.
    add("seed-world-props.bin", 1, [](ChunkWriter& w) {
        w.StringChunk("NAME", "fz_prop_world");
        // One row is one instance with a single property. The two rows named door1 therefore make
        // two doors of the same name, one with an open position and one locked, not one door with
        // both. The second crate has a tint of two numbers where the first has four.
        const struct {
            const char* type;
            const char* name;
            uint32_t key;
            const char* value;
        } insts[] = {{"prop", "crate1", EntityProp::kInstTint, "1 2 3 4"},
                     {"prop", "crate2", EntityProp::kInstTint, "1 2"},
                     {"door", "door1", EntityDoor::kInstOpenPosition, "7"},
                     {"door", "door1", EntityDoor::kInstLocked, "1"},
                     {"door", "door2", EntityDoor::kInstHeldOpen, "1"},
                     {"door", "door3", EntityDoor::kInstOpenPosition, "nan"},
                     {"animatedprop", "claw1", EntityProp::kInstTint, "9 9 9 9"},
                     {"effectprop", "fx1", EntityGeometry::kInstRenderDistance, "2"}};
        for (const auto& i : insts) {
            w.Begin("inst");
            w.Begin("INFO");
            w.StringChunk("TYPE", i.type);
            w.StringChunk("NAME", i.name);
            Transform(w, 1, 0, 2);
            w.End();
            w.HashTextChunk("PROP", i.key, i.value);
            w.End();
        }
    });
    add("seed-script.bin", 3, [](ChunkWriter& w) {
        w.StringChunk("NAME", "fz_script");
        // This must stay an array and not become a pointer: sizeof then gives the length of the
        // text, and the - 1 leaves out the terminator, so the script is written without a zero at
        // its end.
        const char body[] = "function ScriptInit() local t = {1, 'a'} end\n";
        w.Chunk("BODY", body, sizeof body - 1);
        // A second body in the same script, five characters long and again without a terminator,
        // so the reader has to handle the repeated chunk.
        w.Chunk("BODY", "x = 1", 5);
    });
    // A walker class with every key of its reader: hostile leg-pair counts and
    // pair lines before and past them, weapon indices out of range, wrap points
    // with long and unknown body names, bone names without a skeleton, specials
    // past four; then a class derived from it.
    // A flyer class with every path-follower and squadron key, each once with a bad value and once with a good one
    // (eleven formation names, one more than are kept): its flyer takes off and runs its frames.
    add("seed-class-path-flyer.bin", 0, [](ChunkWriter& w) {
        using P = EntityPathFollowerClass;
        w.StringChunk("BASE", "flyer");
        w.StringChunk("TYPE", "fz_path_flyer");
        w.HashTextChunk("PROP", EntityGeometryClass::kPropGeometry, "m_lod0");
        w.HashTextChunk("PROP", 0xDF92A1D2u, "1");   // flies empty
        // Each of the fifteen keys ends on 0.5, so the flyer has finite, non-zero settings when it
        // takes off. The NaN and the 0 come first and must not outlast the line that follows them.
        for (uint32_t key : {P::kPropCruiseFactor, P::kPropTurnFactor, P::kPropAcceleration, P::kPropRollAcceleration,
                             P::kPropLookAhead, P::kPropRollBrakeMargin, P::kPropMaxRollRate, P::kPropRollAccelSmoothing,
                             P::kPropTargetRollSmoothing, P::kPropRollPerTurn, P::kPropRollPull, P::kPropMaxEntryDistance,
                             P::kPropEntryAngle, P::kPropNearDistance, P::kPropBlendTime}) {
            w.HashTextChunk("PROP", key, "nan");
            w.HashTextChunk("PROP", key, "0");
            w.HashTextChunk("PROP", key, "0.5");
        }
        // Negative, too large for 32 bits and no number at all, then the usable 2. The ambient
        // switch below ends on 1 in the same way.
        for (const char* n : {"-3", "99999999999", "x", "2"}) w.HashTextChunk("PROP", P::kPropCandidates, n);
        for (const char* n : {"x", "0", "1"}) w.HashTextChunk("PROP", P::kPropAmbient, n);
        for (uint32_t key : {P::kPropPathGroup, P::kPropFlagPathGroup, P::kPropSlotClass})
            for (const char* n : {"", "fz_group"}) w.HashTextChunk("PROP", key, n);
        // Odd rounds give a name and even ones an empty text, so six of the eleven are empty. The
        // eleventh, i = 10, is the one too many and is an empty one.
        for (int i = 0; i < 11; ++i) w.HashTextChunk("PROP", P::kPropFormation, i % 2 ? "fz_vee" : "");
    });
    add("seed-class-walker.bin", 0, [](ChunkWriter& w) {
        using W = EntityWalkerClass;
        w.StringChunk("BASE", "walker");
        w.StringChunk("TYPE", "fz_strider");
        w.HashTextChunk("PROP", EntityGeometryClass::kPropGeometry, "m_lod0");
        // The body foot_l is defined before anything that names it: the leg pairs and the wrap
        // points below refer to it, next to names that no line defines.
        w.HashTextChunk("PROP", 0x7CDCCF2Au, "foot_l sphere bone_l 0 0 0 0.3");
        w.HashTextChunk("PROP", 0xD382EDB2u, "bone_early");
        // The count ends on 2, and this matters for the loop below, which writes three pairs: the
        // third is the one past the count. The bone line above the counts and the one right after
        // them come before any pair is open.
        for (const char* n : {"99", "-4", "9", "2"}) w.HashTextChunk("PROP", W::kPropLegPairCount, n);
        w.HashTextChunk("PROP", 0x03FD0638u, "bone_before_pair");
        for (int i = 0; i < 3; ++i) {
            w.HashTextChunk("PROP", W::kPropLegPair, "");
            for (uint32_t key : {0xD382EDB2u, 0xA2F4825Fu, 0x03FD0638u, 0xC42BE48Du, 0x580F4D75u, 0x9EB9FC8Eu})
                w.HashTextChunk("PROP", key, "bone_l");
            // One reference to the body defined above and one to a body that does not exist,
            // within the same pair.
            w.HashTextChunk("PROP", 0x21322ADBu, "foot_l");
            w.HashTextChunk("PROP", 0xB62DEB24u, "no_body");
        }
        w.HashTextChunk("PROP", W::kPropAnimationBank, "fz_no_bank");
        w.HashTextChunk("PROP", W::kPropSkeleton, "fz_no_bank");
        // The number of the slot is also given to two of the keys below, so in the last round slot
        // 2 refers to 2 itself. The list ends there to leave a plausible slot selected.
        for (const char* n : {"0", "5", "-1", "4", "2"}) {
            w.HashTextChunk("PROP", W::kPropWeaponIndex, n);
            w.HashTextChunk("PROP", 0xDC19BD13u, "20");
            w.HashTextChunk("PROP", 0x8585BB8Au, n);
            w.HashTextChunk("PROP", 0x9455A446u, "1");
            w.HashTextChunk("PROP", 0x16472328u, n);
        }
        const std::string longName = std::string(200, 'b') + " 0 1 0";
        // The entries are char pointers, so longName has to outlive the loop, which is why it is a
        // named string and not a temporary in the list. "foot_l" alone has no numbers at all.
        for (const char* v : {"foot_l 0 1 0", "foot_l nan 1 0", "unknown 0 0 0", "foot_l", longName.c_str()})
            w.HashTextChunk("PROP", W::kPropWrapPoint, v);
        // Thirteen more points on the same known body, on top of the lines above, so the list of
        // wrap points fills up with valid entries and not with refused ones.
        for (int i = 0; i < 13; ++i) w.HashTextChunk("PROP", W::kPropWrapPoint, "foot_l 1 2 3");
        // Six sections where four are kept, each with its own three lines. The lines of the fifth
        // and sixth section must not end up changing the fourth or something beyond the list.
        for (int i = 0; i < 6; ++i) {
            w.HashTextChunk("PROP", W::kPropSpecial, "stomp");
            w.HashTextChunk("PROP", 0x389C392Fu, "3");
            w.HashTextChunk("PROP", 0x02171472u, "0 1 inf");
            w.HashTextChunk("PROP", 0xCC4110DBu, "-2");
        }
        for (const char* n : {"7", "-1"}) w.HashTextChunk("PROP", W::kPropPassengers, n);
        w.HashTextChunk("PROP", W::kPropTurretSlot, "TURRET1");
        w.HashTextChunk("PROP", 0x5433F589u, "5");
        w.HashTextChunk("PROP", W::kPropTurretSlot, "BODY");
        // Seventeen keys with four texts each. The last text has three numbers, so a key that
        // takes one number meets surplus words, and one that takes a vector gets a complete one.
        for (uint32_t key : {0xC415D23Au, 0x0B4A7FD4u, 0x7335AA87u, 0x2C3E8078u, 0x3403B139u, 0x46BBA6D5u, 0xEA47DD5Cu,
                             0xBED8917Fu, 0x2CDB588Au, 0x4CACC3D0u, 0x391BBCDAu, 0x82AF5399u, 0x5B491ACCu, 0xA6AA3D07u,
                             0xBB9297D5u, 0x0C13FC70u, 0x954A0A1Fu})
            for (const char* v : {"-1e30", "nan", "1e39", "2 3 4"}) w.HashTextChunk("PROP", key, v);
        // One key stands in the list five times, so it is written on five lines. HashName has to
        // return the same type as the literals, since the braced list needs one element type.
        for (uint32_t key : {0x4AEE3E6Bu, 0x069134E5u, 0x97157AF6u, 0x07FF5A07u, 0x07FE74D0u, 0x07FE74D0u, 0x07FE74D0u,
                             0x07FE74D0u, 0x07FE74D0u, 0x46C8D867u, 0x18BE5123u, HashName("explosion"), 0x58E1BA4Eu})
            w.HashTextChunk("PROP", key, "foot_l");
        w.HashTextChunk("PROP", 0x7F5A5828u, "1");
        w.StringChunk("BASE", "fz_strider");
        w.StringChunk("TYPE", "fz_strider_b");
        // A leg pair without a count line of its own: the base class ended on a count of 2 and has
        // given its pairs, so this one comes on top of them.
        w.HashTextChunk("PROP", W::kPropLegPair, "");
        w.HashTextChunk("PROP", 0x86DF0364u, "12");
    });
    // A robot-unit class with every key: hostile weapon indices, ammunition and heat sources, values that are not
    // finite or lack their numbers, then a ground unit derived from it.
    add("seed-class-automek.bin", 0, [](ChunkWriter& w) {
        using A = EntityAutomekClass;
        w.StringChunk("BASE", "automek");
        w.StringChunk("TYPE", "fz_drone");
        w.HashTextChunk("PROP", A::kPropModel, "m_lod0");
        // -2147483648 is the smallest signed 32-bit value, whose negation or decrement overflows,
        // and 99999999999 does not fit at all. The number also serves as the ammunition and heat
        // source, so in the last round weapon 2 draws on itself.
        for (const char* n : {"0", "5", "-2147483648", "99999999999", "4", "2"}) {
            w.HashTextChunk("PROP", A::kPropWeaponIndex, n);
            w.HashTextChunk("PROP", A::kPropWeapon, "fz_no_gun");
            w.HashTextChunk("PROP", A::kPropAmmoCount, "2147483647");
            w.HashTextChunk("PROP", A::kPropAmmoSource, n);
            w.HashTextChunk("PROP", A::kPropHeatSource, n);
            w.HashTextChunk("PROP", A::kPropFireButton, n);
        }
        // Twenty keys with five texts each make a hundred lines. The empty text stands last, so no
        // ordinary number follows for these keys, apart from the two named lines further down.
        for (uint32_t key : {0x02E46404u, 0x1A87BACFu, 0x1B5071F9u, 0x252DFAABu, 0x28ADDA49u, 0x2CDB588Au, 0x2EF03732u,
                             0x2FA0BA9Du, 0x9F8A0040u, 0x3403B139u, 0x3437A33Du, 0x4F358485u, 0x4F9D8BB4u, 0x5433F589u,
                             0x83E12771u, 0x86DF0364u, 0x97F2E0F1u, 0xA37B2EC6u, 0xB5534BE0u, 0xE11CE401u})
            for (const char* v : {"-1e30", "nan", "1e39", "2 3 4", ""}) w.HashTextChunk("PROP", key, v);
        for (uint32_t key : {0x02BB1FE0u, 0x9B30E763u, 0x65A920BAu, 0x9A108B4Au, 0xF9765272u, 0xFBF47DBAu})
            w.HashTextChunk("PROP", key, "fz_missing");
        w.HashTextChunk("PROP", A::kPropHoverHeight, "1.5");
        w.HashTextChunk("PROP", A::kPropEnergyRate, "-400");
        w.StringChunk("BASE", "fz_drone");
        w.StringChunk("TYPE", "fz_roller");
        // The derived class turns both values round: the hover height goes from 1.5 to 0, which
        // makes it the ground unit, and the energy rate goes from -400 to 5.
        w.HashTextChunk("PROP", A::kPropHoverHeight, "0");
        w.HashTextChunk("PROP", A::kPropEnergyRate, "5");
    });
    // A rolling robot unit class with every key (a missing animation set, four leg bodies, camera sections, values
    // that are not finite), and command hover and flyer classes with post keys among their vehicle keys.
    add("seed-class-mobile.bin", 0, [](ChunkWriter& w) {
        using R = EntityRollgardClass;
        w.StringChunk("BASE", "walkerautomek");
        w.StringChunk("TYPE", "fz_roller");
        w.HashTextChunk("PROP", R::kPropModel, "m_lod0");
        for (const char* set : {"fz_no_set", "", "m_lod0"}) w.HashTextChunk("PROP", R::kPropLoadAnimations, set);
        // Five lines, of which the third names a body that does not exist. The other four repeat
        // the same body, so a bad name in the middle must not shift or end the list.
        for (int i = 0; i < 5; ++i) w.HashTextChunk("PROP", R::kPropLegBody, i == 2 ? "no_body" : "main_body");
        for (const char* n : {"0", "5", "-2147483648", "3"}) {
            w.HashTextChunk("PROP", R::kPropWeaponIndex, n);
            w.HashTextChunk("PROP", 0x8585BB8Au, n);
            w.HashTextChunk("PROP", 0x9455A446u, n);
        }
        // Each selector is followed by one line for the camera it picks, a vector with a NaN in
        // the middle. The last selector is empty, so the final vector is given with no camera
        // name.
        for (const char* cam : {"fz_any", "fz_zoom", ""}) {
            w.HashTextChunk("PROP", R::kPropCameraSelector, cam);
            w.HashTextChunk("PROP", 0xFD3D9507u, "0 nan 4");
        }
        // The radius and the fold times are among the sixteen keys, and 0 is among the values. A
        // roll angle taken as distance over radius, or a fold progress as time over duration,
        // would then divide by zero.
        for (uint32_t key : {R::kPropBallRadius, R::kPropUnfoldTime, R::kPropFoldTime, R::kPropJumpHeight,
                             R::kPropRechargeIdle, R::kPropRechargeMoving, R::kPropTurnRate, R::kPropTurnRateCap,
                             R::kPropWalkSpeed, 0xD2DA8F5Eu, 0xE6F7BEFBu, 0x47A95951u, 0x134361B9u, 0x060C07E2u,
                             0x2C3E8078u, 0x3403B139u})
            for (const char* v : {"-1e30", "nan", "1e39", "0", ""}) w.HashTextChunk("PROP", key, v);
        // This class has a base and a type but no property at all, so whatever it has comes from
        // its parent.
        w.StringChunk("BASE", "fz_roller");
        w.StringChunk("TYPE", "fz_roller_b");
        w.StringChunk("BASE", "commandhover");
        w.StringChunk("TYPE", "fz_cp_skiff");
        w.HashTextChunk("PROP", EntityGeometryClass::kPropGeometry, "m_lod0");
        w.HashTextChunk("PROP", CommandPostClass::kPropCaptureTime, "-3");
        // The count says 99 while one spawn point line follows, and that one has a NaN in it. The
        // passenger count after it belongs to the vehicle, so post and vehicle keys alternate in
        // one class.
        w.HashTextChunk("PROP", CommandPostClass::kPropSpawnPointCount, "99");
        w.HashTextChunk("PROP", CommandPostClass::kPropSpawnPoint, "0 nan 2 0");
        w.HashTextChunk("PROP", EntityHoverClass::kPropPassengers, "2");
        w.StringChunk("BASE", "commandflyer");
        w.StringChunk("TYPE", "fz_cp_jet");
        w.HashTextChunk("PROP", EntityGeometryClass::kPropGeometry, "m_lod0");
        w.HashTextChunk("PROP", CommandPostClass::kPropCaptureTime, "inf");
        w.HashTextChunk("PROP", 0x64C511A4u, "9");
    });
    // Vehicle spawns of both kinds: a hover class for side 0, a post that is
    // not there, hostile maxima, delays and teams.
    add("seed-world-spawns.bin", 1, [](ChunkWriter& w) {
        using V = VehicleSpawn;
        w.StringChunk("NAME", "fz_world");
        int n = 0;
        // The three spawns share one name, and the first and the last also share a type, so a
        // search by name has several matches.
        for (const char* type : {"vehiclespawn", "vehiclepad", "vehiclespawn"}) {
            w.Begin("inst");
            w.Begin("INFO");
            w.StringChunk("TYPE", type);
            w.StringChunk("NAME", "fz_spawn");
            // Counted up before it is used, so the spawns stand at x = 3, 6 and 9 and none is at
            // the origin.
            ++n;
            Transform(w, 3.0f * static_cast<float>(n), 0, 0);
            w.End();
            // One side gets a built-in vehicle kind and the other a class that does not exist, so
            // the same spawn has a side that can deliver and one that cannot.
            w.HashTextChunk("PROP", 0x8CDB433Eu, "hover");
            w.HashTextChunk("PROP", 0x6A183212u, "no_class");
            w.HashTextChunk("PROP", V::kPropCommandPost, "no_post");
            // The lists end on usable values: at most 2 vehicles, no delay and team 0. With a
            // delay of 0 a vehicle is due at once, so the spawn does work and does not just refuse
            // its input.
            for (const char* v : {"100000", "-7", "2"}) w.HashTextChunk("PROP", V::kPropMaxVehicles, v);
            for (const char* v : {"nan", "-1", "0"}) w.HashTextChunk("PROP", V::kPropSpawnDelay, v);
            w.HashTextChunk("PROP", V::kPropDecayTime, "0");
            for (const char* v : {"99", "-3", "0"}) w.HashTextChunk("PROP", V::kPropTeam, v);
            w.End();
        }
    });
    // The soldier class target's records (a little-endian hash, a zero-terminated text): the 28 event sounds
    // with words of 600 letters and deferred names, and the jet pack's engine keys.
    {
        // Built by hand and not through add, because this target reads plain records: there is no
        // chunk around them and no leading byte for the kind.
        std::vector<uint8_t> records;
        auto record = [&records](uint32_t key, const std::string& text) {
            // The key is split by shifts, lowest byte first, so the bytes do not depend on the
            // machine that runs the test. 0xc8a9e3c6 becomes c6 e3 a9 c8.
            for (int b = 0; b < 4; ++b) records.push_back(static_cast<uint8_t>(key >> (8 * b)));
            records.insert(records.end(), text.begin(), text.end());
            // The terminator is what separates the records, as no length is stored. Without it the
            // next key would be read as part of this text, and a text with a zero inside would end
            // early for the same reason.
            records.push_back(0);
        };
        const std::string longWord(600, 's');
        // Two records per key, the over-long word and then a deferred name. They take 4 + 600 + 1
        // and 4 + 14 + 1 bytes, 624 together, which makes 17472 bytes for the 28 keys.
        for (uint32_t key : PlayableEntitySoundsClass::kKeys) {
            record(key, longWord);
            record(key, "fz_event defer");
        }
        record(VehicleEngineClass::kKeyEngineSound, "fz_jet");
        for (const char* t : {"fz_up 4 1", "fz_nan nan 0", "fz_bare"}) record(VehicleEngineClass::kKeyThresholdSound, t);
        // The same key gets "nan" in the engine seed, so the two seeds together cover both kinds
        // of value that are not finite.
        record(0xc8a9e3c6u, "-inf");
        // The first field differs from the one add fills in: these bytes go to another target, and
        // among the inputs of "classes" their first byte would be taken for a chunk kind.
        seeds.push_back({"soldier_class", "seed-sounds.bin", records});
    }
    return seeds;
}

// The whole list goes to the check in one call. A failure after a change to a builder, to a key
// constant or to the kKeys table means that the produced bytes have moved away from the committed
// ones. It says nothing about how the classes read them, since no seed is loaded here.
TEST(ClassesFuzzSeeds, CommittedSeedsMatchTheWriter) {
    CheckFuzzSeedFiles(MakeSeeds());
}

}  // namespace
