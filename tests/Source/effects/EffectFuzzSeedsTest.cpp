// The effect_chunk fuzz target's seeds: "fx__" chunks as the level writer's
// records make them (an emitter of every draw type, nested and chained
// emitters, transformer chains, a settings record of a manager).
#include <gtest/gtest.h>

#include "Source/effects/OvEffectClass.h"
#include "base/ChunkWriter.h"
#include "base/NameHash.h"
#include "support/FuzzSeedFiles.h"

#include <limits>
#include <vector>

namespace {

using V = ChunkWriter::Value;

// Builds eight seed inputs for the effect_chunk fuzz target in memory and hands them, under their
// file names, to CheckFuzzSeedFiles. Each Records function has its own ChunkWriter, opens one
// "ucfb" chunk, fills it with "fx__" chunks and returns the bytes; Emitter instead appends one
// "fx__" chunk to a writer that its caller opens and closes. Every Begin needs its End, and a
// "SCOP" written right after a property holds what belongs to that property. The values are
// constants, so changing a key, a value or their order changes the bytes of a seed.
void Emitter(ChunkWriter& w, const char* name, const char* type) {
    w.Begin("fx__");
    w.U32Chunk("INFO", HashName(name));
    // The record carries no value, so its class goes by the name in INFO.
    w.Property(0xCEBB215Fu, {});
    w.Begin("SCOP");
    w.Property(0x865D5C88u, {V(-1.0f)});
    w.Property(0x33CBB418u, {V(2.0f), V(4.0f)});
    w.Property(0x78FC3314u, {V(0.1f), V(0.2f)});
    w.Property(0x4936726Fu, {});
    w.Begin("SCOP");
    // A property with a scope of its own inside another property's scope. After its End the writer
    // is back in the outer scope, so the next property is a sibling of this one and not a child.
    w.Property(0xD8760E19u, {});
    w.Begin("SCOP");
    w.Property(0xE9B852E5u, {V(0.0f), V(1.0f)});
    w.Property(0xF102DE8Au, {V(0.5f)});
    w.End();
    w.Property(0x983C4168u, {V(1.0f), V(3.0f)});
    w.Property(HashName("size"), {V(0.0f), V(0.2f), V(0.4f)});
    w.Property(0x5083ECD9u, {V(0.5f)});
    w.End();
    w.Property(0xF1773BF8u, {});
    w.Begin("SCOP");
    w.Property(0x5212ABEEu, {V(1.5f)});
    w.Property(HashName("position"), {});
    w.Begin("SCOP");
    w.Property(0x9D9F16F0u, {V(0.0f), V(-5.0f), V(0.0f)});
    // Written inside the scope of "position", so it hangs below that property instead of beside
    // it. Its own scope then makes the chain one longer: "Scale" ends up four scopes deep.
    w.Property(0x5CB68DE8u, {});
    w.Begin("SCOP");
    w.Property(HashName("Scale"), {V(0.5f)});
    w.End();
    w.End();
    // Has both a value and a scope, unlike "position" above, which has only the scope.
    w.Property(HashName("color"), {V(0.0f)});
    w.Begin("SCOP");
    w.Property(0x4CFD5078u, {V(255.0f), V(0.0f), V(0.0f), V(0.0f)});
    w.End();
    w.End();
    w.Property(0x2A6D8591u, {});
    w.Begin("SCOP");
    // Apart from the name, this text is all that differs between one emitter and the next.
    w.Property(HashName("type"), {V(type)});
    w.Property(0x55799C97u, {V(4.0f)});
    w.Property(0x530AAA4Eu, {V(0.1f)});
    // The same key as the outer record, now inside one of its scopes, so reading an emitter has to
    // work from within an emitter.
    w.Property(0xCEBB215Fu, {});
    w.Begin("SCOP");
    w.Property(0x865D5C88u, {V(3.0f)});
    w.Property(0x33CBB418u, {V(3.0f)});
    w.End();
    w.End();
    // Another emitter, this time directly in the outer emitter's scope, after the scope with the
    // nested one has been closed.
    w.Property(0xCEBB215Fu, {});
    w.Begin("SCOP");
    w.Property(0x865D5C88u, {V(5.0f)});
    w.End();
    // Closes the outer emitter's scope; the End after it closes "fx__". The "ucfb" chunk stays
    // open for the caller.
    w.End();
    w.End();
}

// Light-effect records of the effect "EntityLight": one with every key, one spot light with few.
std::vector<uint8_t> LightRecords() {
    ChunkWriter w;
    w.Begin("ucfb");
    w.Begin("fx__");
    w.U32Chunk("INFO", HashName("fz_light"));
    // No value here either, so the light is named by INFO; the second record below does the same
    // under another name.
    w.Property(HashName("EntityLight"), {});
    w.Begin("SCOP");
    for (uint32_t key : {HashName("static"), 0x09E7F535u, 0xF946B484u, HashName("bidirectional"), 0x7E276E3Du})
        w.Property(key, {V(1.0f)});
    w.Property(HashName("type"), {V("omni")});
    // This key is written as text here and as the number 4 in the spot light, so both value types
    // are covered.
    w.Property(0x3685BB77u, {V("strobe")});
    w.Property(HashName("color"), {V(255.0f), V(0.0f), V(0.0f), V(128.0f)});
    w.Property(HashName("name"), {V("fz_light_name")});
    // A text with a count. The same key has a count of 3 here and of 100000 in the spot light.
    w.Property(0x99E6DBFEu, {V("fz_frame"), V(3.0f)});
    // These keys all get one number, 0.5, whatever they are for.
    for (uint32_t key : {0x9342844Eu, 0x663A891Du, 0x857435A7u, 0x8807A05Au, 0x2C52F680u, 0xC35D99B9u,
                         HashName("flareintensity"), HashName("beamintensity"), 0x1612C34Cu, 0x65D177CAu, 0xC2C1813Au,
                         0xC967096Bu, 0xB22D429Eu, HashName("framerate")})
        w.Property(key, {V(0.5f)});
    w.Property(0x6F7F1016u, {V(2.0f), V(-3.0f)});
    w.Property(0x9CBB54E2u, {V(1.0f)});
    // One value here, two in the spot light, so the reader meets both lengths.
    w.Property(0xD92EA25Eu, {V(0.25f)});
    // A key that the seed itself marks as unknown, with a text value, placed before the end of the
    // scope so that the scope's End still has to be found after it.
    w.Property(0x12345678u, {V("unknown")});
    w.End();
    w.End();
    w.Begin("fx__");
    w.U32Chunk("INFO", HashName("fz_spot"));
    w.Property(HashName("EntityLight"), {});
    w.Begin("SCOP");
    w.Property(HashName("type"), {V("spot")});
    w.Property(0x3685BB77u, {V(4.0f)});
    w.Property(0xD92EA25Eu, {V(0.0f), V(0.0f)});
    w.Property(0x99E6DBFEu, {V("fz_many"), V(100000.0f)});
    w.End();
    w.End();
    w.End();
    // Taken after the last End, when the outer chunk is closed too.
    return w.Bytes();
}

// Settings records of the screen effects with every key, usable and not.
std::vector<uint8_t> ScreenEffectRecords() {
    ChunkWriter w;
    w.Begin("ucfb");
    // Zero, a negative, a huge number and NaN, then 0.5 as the one ordinary value. Both loops
    // below go through the whole list.
    const float scales[] = {0.0f, -1.0f, 1e9f, std::numeric_limits<float>::quiet_NaN(), 0.5f};
    for (float scale : scales) {
        w.Begin("fx__");
        // Settings records make no class, so the default name is left at 0; the manager is picked
        // by the text in the record.
        w.U32Chunk("INFO", 0);
        w.Property(0x6E6E8D54u, {V("Blur")});
        w.Begin("SCOP");
        w.Property(0xAF8BB8CEu, {V(1.0f)});
        w.Property(0x7E1194B8u, {V(scale)});
        w.Property(0x7E6C7187u, {V(scale)});
        w.End();
        w.End();
    }
    // The bloom, the motion blur and the heat shimmer with every key.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Writes two chunks for each of the five values. With five blur chunks before and four short
    // ones after, the seed holds 5 + 10 + 4 = 19.
    for (float bad : scales) {
        w.Begin("fx__");
        w.U32Chunk("INFO", 0);
        w.Property(0x6E6E8D54u, {V("hdr")});
        w.Begin("SCOP");
        w.Property(0xAF8BB8CEu, {V(1.0f)});
        for (uint32_t key : {0x7E6C7187u, 0xAC9EEE97u, 0xB12C9B1Fu, 0xEAFD07EDu}) w.Property(key, {V(bad)});
        // 0.5 is exact in binary, so the comparison is reliable: that round writes 3. The other
        // four write 1e9, NaN among them, because NaN compares equal to nothing.
        w.Property(0xD4EF5803u, {V(bad == 0.5f ? 3.0f : 1e9f)});
        w.End();
        w.End();
        w.Begin("fx__");
        w.U32Chunk("INFO", 0);
        w.Property(0x6E6E8D54u, {V("HeatShimmer")});
        w.Begin("SCOP");
        w.Property(0xAF8BB8CEu, {V(1.0f)});
        for (uint32_t key : {0x3654D7E0u, 0x44FA1876u, 0xB099CA7Cu, 0xDFC96107u}) w.Property(key, {V(bad)});
        w.Property(0x99000D04u, {V(bad == 0.5f ? 0.0f : 1e6f), V(bad)});
        // The key from the line before again, now with one value instead of two, so a reader that
        // expects a pair meets a short record.
        w.Property(0x99000D04u, {V(bad)});
        // The last value is NaN in every round, so even the 0.5 round holds one number that cannot
        // be used.
        w.Property(0xA9ACF4E1u, {V("fz_haze"), V(bad), V(nan)});
        w.End();
        w.End();
    }
    for (const char* manager : {"ScopeBlur", "ScreenFilter", "ColorControl", "MotionBlur"}) {
        w.Begin("fx__");
        w.U32Chunk("INFO", 0);
        w.Property(0x6E6E8D54u, {V(manager)});
        w.Begin("SCOP");
        w.Property(0xAF8BB8CEu, {V(1.0f)});
        // The same key a second time in one scope: 1 first, then NaN, so a reader that lets the
        // later value win ends with NaN.
        w.Property(0xAF8BB8CEu, {V(std::numeric_limits<float>::quiet_NaN())});
        w.End();
        w.End();
    }
    w.End();
    return w.Bytes();
}

// Shield, decal, blade-trail and space-dust records with every key, usable values and not.
std::vector<uint8_t> ShieldDecalRecords() {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ChunkWriter w;
    w.Begin("ucfb");
    // One row for each shield: name, type text, radius and fade. The radii are 0, -1 and 1e9, and
    // the fades NaN, 0 and -1, so no row is ordinary in both.
    const struct {
        const char* name;
        const char* type;
        float radius;
        float fade;
    } shields[] = {{"fz_bubble", "bubble", 0.0f, nan}, {"fz_dome", "field", -1.0f, 0.0f}, {"fz_big", "f", 1e9f, -1.0f}};
    for (const auto& c : shields) {
        w.Begin("fx__");
        w.U32Chunk("INFO", HashName(c.name));
        // The text repeats the INFO name, so the class gets the same name whichever of the two is
        // used.
        w.Property(HashName("Shield"), {V(c.name)});
        w.Begin("SCOP");
        w.Property(HashName("Type"), {V(c.type)});
        w.Property(HashName("texture"), {V("fz_tex")});
        // One component below 0, one above 255, one NaN and one in range, all in the same colour.
        w.Property(HashName("color"), {V(-5.0f), V(300.0f), V(nan), V(12.0f)});
        // Two components, where the colour above has four.
        w.Property(HashName("SpecularColor"), {V(1.0f), V(2.0f)});
        w.Property(HashName("radius"), {V(c.radius)});
        // The height takes the radius value, so both are 0, negative or huge together.
        w.Property(HashName("height"), {V(c.radius)});
        w.Property(0xB28AF6F4u, {V(nan)});
        w.Property(0x08AAB3AAu, {V(c.fade)});
        w.Property(0xC8A9E3C6u, {V(c.fade)});
        w.Property(HashName("ScrollRate"), {V(-2.0f)});
        w.End();
        w.End();
    }
    for (float maximum : {-1.0f, 1e9f, nan}) {
        w.Begin("fx__");
        w.U32Chunk("INFO", 0);
        // NaN fails both comparisons and so falls through to the last name: -1 gives fz_decal_a,
        // 1e9 gives fz_decal_b and NaN gives fz_decal_c. Distinct names keep the three classes
        // from clashing.
        w.Property(HashName("Decal"), {V(maximum < 0.0f ? "fz_decal_a" : maximum > 0.0f ? "fz_decal_b" : "fz_decal_c")});
        w.Begin("SCOP");
        w.Property(HashName("LifeTime"), {V(maximum)});
        w.Property(HashName("color"), {V(1.0f), V(2.0f), V(3.0f), V(4.0f)});
        w.Property(HashName("FadeInTime"), {V(nan)});
        w.Property(HashName("FadeOutTime"), {V(-1.0f)});
        w.Property(HashName("texture"), {V("fz_scorch")});
        w.Property(HashName("BumpTexture"), {V("fz_bump")});
        // The same number as the lifetime, used here as a count, so -1, 1e9 and NaN all come up
        // where a whole number is wanted.
        w.Property(HashName("MaxDecals"), {V(maximum)});
        w.End();
        w.End();
    }
    w.Begin("fx__");
    w.U32Chunk("INFO", 0);
    w.Property(HashName("effect"), {V("Decal")});
    w.Begin("SCOP");
    // A value of 0, in a settings record that comes after the three decal classes in the same
    // file.
    w.Property(HashName("Enable"), {V(0.0f)});
    w.End();
    w.End();
    w.Begin("fx__");
    w.U32Chunk("INFO", HashName("fz_trail"));
    w.Property(HashName("LightSaberTrail"), {V("fz_trail")});
    w.Begin("SCOP");
    // A colour with a single component.
    w.Property(HashName("color"), {V(1.0f)});
    w.End();
    w.End();
    w.Begin("fx__");
    w.U32Chunk("INFO", 0);
    w.Property(HashName("effect"), {V("SpaceDust")});
    w.Begin("SCOP");
    w.Property(HashName("enable"), {V(1.0f)});
    w.Property(HashName("texture"), {V("fz_speck")});
    // The value follows from the key's lowest bit: even keys such as 0x0DC9368A get NaN and odd
    // ones such as 0x7EFE380D get 0. The mix is therefore fixed, and replacing a key may change
    // its value as well.
    for (uint32_t key : {0x0DC9368Au, 0x1C5D2DDAu, HashName("SpawnDistance"), 0x0E0C9EFAu, 0x7EFE380Du, 0xDE77E423u,
                         0x23B8373Du, 0xA4C9A8D7u, 0xD9F25D54u, 0x7BF23692u, 0xE26BA52Au, 0x006E0A20u})
        w.Property(key, {V(key % 2 == 0 ? nan : 0.0f)});
    w.End();
    w.End();
    w.End();
    return w.Bytes();
}

// Suns and lens flares with every key, the shadow settings and the world shadow map, sane and hostile
// (angles of NaN, radii of -1, 1e9 glow layers).
std::vector<uint8_t> SunRecords() {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ChunkWriter w;
    w.Begin("ucfb");
    // The variable is a switch and is never written itself: 0 picks the sane value in each line
    // and 1 the hostile one. Each round writes four chunks, so the seed holds eight.
    for (float bad : {0.0f, 1.0f}) {
        w.Begin("fx__");
        w.U32Chunk("INFO", 0);
        w.Property(0xBDF357B3u, {});
        w.Begin("SCOP");
        // Only the first value turns to NaN; the second stays at 60 in both rounds.
        w.Property(0xAD544418u, {V(bad != 0.0f ? nan : 110.0f), V(60.0f)});
        w.Property(0x23A0D95Cu, {V(bad != 0.0f ? -1.0f : 1.5f)});
        w.Property(0x3D7E6258u, {V(255.0f), V(250.0f), V(bad != 0.0f ? 1e9f : 225.0f)});
        w.Property(0x4D609778u, {V(bad != 0.0f ? -1.0f : 9.0f)});
        w.Property(0xE453BE48u, {V(bad != 0.0f ? 1e9f : 10.0f)});
        // Three keys with five values each. In the hostile round the first becomes -1 and the last
        // NaN, while the three between them stay in range.
        for (uint32_t ring : {0x9EBE759Fu, 0x5671AC28u, 0x59B407CEu})
            w.Property(ring, {V(bad != 0.0f ? -1.0f : 4.0f), V(255.0f), V(220.0f), V(150.0f), V(bad != 0.0f ? nan : 140.0f)});
        w.Property(0xB9BAA468u, {V(255.0f), V(240.0f), V(200.0f)});
        w.Property(0xACAAECACu, {V(bad != 0.0f ? 1e9f : 1.0f)});
        w.Property(0xE3C8D91Eu, {V(bad != 0.0f ? nan : 1.0f)});
        w.End();
        w.End();
        // A lens flare, the shadow settings and the world shadow map.
        w.Begin("fx__");
        // The two rounds use different names, because a class whose name is already taken is
        // refused.
        w.U32Chunk("INFO", HashName(bad != 0.0f ? "tst_flare_bad" : "tst_flare"));
        w.Property(0xAEC1B09Fu, {});
        w.Begin("SCOP");
        w.Property(0x23A0D95Cu, {V(bad != 0.0f ? -1.0f : 0.4f)});
        w.Property(0x1612C34Cu, {V(bad != 0.0f ? nan : 60.0f)});
        w.Property(0x3D7E6258u, {V(255.0f), V(bad != 0.0f ? 1e9f : 60.0f), V(40.0f)});
        w.Property(0x934F4E0Au, {V(0.0f), V(bad != 0.0f ? nan : 2.0f), V(-8.0f)});
        w.End();
        w.End();
        w.Begin("fx__");
        w.U32Chunk("INFO", 0);
        w.Property(0x6E6E8D54u, {V("Shadow")});
        w.Begin("SCOP");
        w.Property(0xAF8BB8CEu, {V(1.0f)});
        w.Property(0x1ED46057u, {V(bad != 0.0f ? nan : 1.0f)});
        // The hostile value is finite and only a little above 1, a milder case than the NaN in the
        // line before.
        w.Property(0x8563E50Au, {V(bad != 0.0f ? 1.7f : 0.6f)});
        w.End();
        w.End();
        w.Begin("fx__");
        w.U32Chunk("INFO", 0);
        w.Property(0x6E6E8D54u, {V("WorldShadowMap")});
        w.Begin("SCOP");
        w.Property(0x7FAB682Cu, {V("sun")});
        w.Property(0x3C6468F4u, {V("tst_clouds")});
        w.Property(0x60837D9Eu, {V(bad != 0.0f ? nan : 8.0f), V(0.0f)});
        w.Property(0x61837F31u, {V(0.0f), V(5.0f), V(1.0f)});
        w.Property(0x1F3B36E9u, {V(bad != 0.0f ? 1e9f : 0.005f)});
        w.Property(0x6D9B436Eu, {V(60.0f)});
        // Comes last in this scope, whereas the shadow record above has the same key first, so the
        // seed shows it in both places.
        w.Property(0xAF8BB8CEu, {V(1.0f)});
        w.End();
        w.End();
    }
    w.End();
    return w.Bytes();
}

// "effect" records of the weather managers and bolt classes with every key: usable values, then counts of
// -1, 1e9 and NaN.
std::vector<uint8_t> WeatherRecords() {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A manager's name with the keys to be written for it. Keys whose values are text are not
    // listed here; the loop below adds them.
    struct Manager {
        const char* name;
        std::vector<uint32_t> keys;
    };
    const Manager managers[] = {
        {"Wind", {HashName("velocity"), 0x5469303Fu, 0xECEC52A4u}},
        {"Precipitation",
         {HashName("range"), HashName("Color"), 0x55E41B16u, 0x220C0C21u, 0xC393FFF1u, 0x2214EF7Eu,
          HashName("velocity"), 0x5469303Fu, 0xB16A1ADBu, 0x8F369C79u, 0x1C4564CAu, HashName("Rotation"),
          0xF2617B74u, 0x885AC868u, 0xD23D97A4u}},
        {"FogCloud",
         {HashName("Rotation"), HashName("velocity"), 0xC393FFF1u, 0x55E41B16u, HashName("Height"), HashName("range"),
          HashName("Color")}},
        {"Lightning",
         {HashName("Color"), 0x15F3DEB6u, 0x034AEBFDu, 0xDB50529Eu, 0xA40F930Au, 0x260E9234u, 0xD71D3C32u,
          0x67F9208Du, 0xFC6B14B1u}},
    };
    const uint32_t boltKeys[] = {0x3D7E6258u, 0x33271FF0u, 0x95876E1Fu, 0xA40F930Au, 0xDBE276E9u, 0x9B2BB6E8u,
                                 0xCEC9B326u, 0x43523A69u, 0xF609F595u, 0xFD127D8Du, 0x8F813993u, 0x309878ADu,
                                 0xC37B68ABu, 0x17E40BE5u, 0x30BB2F27u, 0x8366BEF1u, 0xD80BDB3Cu};
    ChunkWriter w;
    w.Begin("ucfb");
    // One ordinary value, then the hostile ones. Each round writes four manager chunks and one
    // bolt class, which makes 4 x 5 = 20 chunks.
    const float values[] = {2.0f, -1.0f, 1e9f, nan};
    for (float v : values) {
        for (const Manager& m : managers) {
            w.Begin("fx__");
            w.U32Chunk("INFO", 0);
            w.Property(0x6E6E8D54u, {V(m.name)});
            w.Begin("SCOP");
            w.Property(0xAF8BB8CEu, {V(1.0f)});
            // Every key gets four copies of the value, however many it needs, so one loop serves
            // numbers and colours alike.
            for (uint32_t key : m.keys) w.Property(key, {V(v), V(v), V(v), V(v)});
            // Only the first round, where the value is 2, writes "streaks"; the other three write
            // "flakes", NaN too, since it equals nothing.
            w.Property(HashName("type"), {V(v == 2.0f ? "streaks" : "flakes")});
            w.Property(HashName("texture"), {V("white")});
            w.Property(0x51689473u, {V("fz_bolt")});
            w.Property(0xE46BF7A2u, {V("fz_thunder")});
            // Names the bolt class that is written after the managers, so in the first round the
            // reference is read before the class exists.
            w.Property(HashName("BoltClass"), {V("fz_bolt")});
            w.End();
            w.End();
        }
        w.Begin("fx__");
        // The name is the same in all four rounds, so from the second round on the file repeats a
        // class name it has already used.
        w.U32Chunk("INFO", HashName("fz_bolt"));
        w.Property(HashName("LightningBolt"), {V("fz_bolt")});
        w.Begin("SCOP");
        for (uint32_t key : boltKeys) w.Property(key, {V(v), V(v), V(v), V(v)});
        w.Property(HashName("texture"), {V("white")});
        w.End();
        w.End();
    }
    w.End();
    return w.Bytes();
}

// The god rays' "effect" record with every key, sane and hostile (capacities of -1 and 1e9, shaft counts of 0 and
// 12, a ray length of 0), and an effect class of theirs.
std::vector<uint8_t> GodrayRecords() {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ChunkWriter w;
    w.Begin("ucfb");
    // Works as a switch, as in the sun records: 0 picks the sane values and 1 the hostile ones.
    for (float bad : {0.0f, 1.0f}) {
        w.Begin("fx__");
        w.U32Chunk("INFO", 0);
        w.Property(HashName("effect"), {V("Godray")});
        w.Begin("SCOP");
        w.Property(0x74E6240Du, {V(bad != 0.0f ? 1e9f : 8.0f)});
        w.Property(0xD760C55Du, {V(bad != 0.0f ? -1.0f : 2.0f)});
        w.Property(0x7C0DAA5Du, {V(bad != 0.0f ? 12.0f : 6.0f)});
        w.Property(0xF21598CFu, {V(bad != 0.0f ? 0.0f : 3.0f)});
        // The sane round writes 20 for each key. The hostile one goes by the key's lowest bit: an
        // odd key such as 0xDA62178F gets 0, and an even one would get NaN.
        for (uint32_t key : {0xDA62178Fu, 0xF300705Du, 0x5D6614A1u, 0x3F7364CDu, 0xEF3FAB75u, 0x34904329u})
            w.Property(key, {V(bad != 0.0f ? (key % 2 == 0 ? nan : 0.0f) : 20.0f)});
        // Two values, of which only the first turns hostile.
        w.Property(0x6D9B436Eu, {V(bad != 0.0f ? nan : 1.5f), V(1.5f)});
        w.Property(HashName("texture"), {V("fz_shaft")});
        w.Property(HashName("enable"), {V(1.0f)});
        w.End();
        w.End();
    }
    w.Begin("fx__");
    w.U32Chunk("INFO", HashName("fz_godray"));
    w.Property(0xBA5B0537u, {V("fz_godray")});
    w.Begin("SCOP");
    for (uint32_t key : {0xBD9397ECu, 0x9D399B92u, 0x0DBA4CB3u, 0x7DB59929u, 0xB1E439AFu}) w.Property(key, {V(nan)});
    // This key was already written as NaN by the loop above, so it appears twice in the scope, the
    // second time as a finite but enormous number.
    w.Property(0x0DBA4CB3u, {V(1e30f)});
    // 300 and -5 lie on either side of 0 to 255. The key is written with two values here and with
    // four in the next line, so a short record comes before a full one.
    w.Property(0x3D7E6258u, {V(300.0f), V(-5.0f)});
    w.Property(0x3D7E6258u, {V(300.0f), V(-5.0f), V(nan), V(1e9f)});
    w.End();
    w.End();
    w.End();
    return w.Bytes();
}

// Light-beam classes with every key: usable values, then radii of -1, lengths of 1e9 and NaN angles.
std::vector<uint8_t> BeamRecords() {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ChunkWriter w;
    w.Begin("ucfb");
    for (float bad : {0.0f, 1.0f}) {
        w.Begin("fx__");
        // A name for each round, so that the hostile class is not turned away as a duplicate
        // before its values matter.
        w.U32Chunk("INFO", HashName(bad != 0.0f ? "tst_beam_bad" : "tst_beam"));
        w.Property(0xE8651328u, {});
        w.Begin("SCOP");
        w.Property(0x934F4E0Au, {V(0.0f), V(bad != 0.0f ? nan : 1.0f), V(0.0f)});
        w.Property(0xDF6DC76Au, {V(0.0f), V(0.0f), V(bad != 0.0f ? nan : -1.0f)});
        w.Property(0x83D03615u, {V(bad != 0.0f ? 1e9f : 8.0f)});
        // The first two values hold in both rounds; the third goes from -8 to 1e30, which is still
        // finite as a float but overflows once squared.
        w.Property(0x81932130u, {V(0.0f), V(1.0f), V(bad != 0.0f ? 1e30f : -8.0f)});
        w.Property(0x3D7E6258u, {V(255.0f), V(bad != 0.0f ? 1e9f : 230.0f), V(170.0f), V(bad != 0.0f ? nan : 200.0f)});
        w.Property(0x1414BF95u, {V(bad != 0.0f ? -1.0f : 0.5f)});
        // The key of the line before again, with two values instead of one: 0.5 and then 0.5 with
        // 0.8 in the sane round, -1 and then NaN with -1 in the hostile one.
        w.Property(0x1414BF95u, {V(bad != 0.0f ? nan : 0.5f), V(bad != 0.0f ? -1.0f : 0.8f)});
        w.Property(0xAA671039u, {V(bad != 0.0f ? -1.0f : 3.0f), V(bad != 0.0f ? 1e9f : 2.0f)});
        w.Property(0x20C351FBu, {V(bad != 0.0f ? -1.0f : 1.0f)});
        w.Property(0xA939A4BCu, {V(bad != 0.0f ? nan : 0.2f)});
        w.Property(0x1612C34Cu, {V(bad != 0.0f ? 1e30f : 120.0f)});
        w.Property(0x633ED9D4u, {V(bad != 0.0f ? -5.0f : 0.8f)});
        w.Property(0x75096FABu, {V(bad != 0.0f ? 1e9f : 1.0f)});
        w.Property(0x5AE03A9Eu, {V(bad != 0.0f ? nan : 30.0f)});
        w.End();
        w.End();
    }
    // A point glow.
    w.Begin("fx__");
    // Written once, after the loop, with two keys only, so everything else about this class is
    // left to its defaults.
    w.U32Chunk("INFO", HashName("tst_beam_glow"));
    w.Property(0xE8651328u, {});
    w.Begin("SCOP");
    w.Property(0x934F4E0Au, {V(0.0f), V(0.5f), V(0.0f)});
    // One value, where the beams above write two for this key.
    w.Property(0xAA671039u, {V(2.0f)});
    w.End();
    w.End();
    w.End();
    return w.Bytes();
}

TEST(EffectFuzzSeeds, SeedsMatchTheWriter) {
    ChunkWriter w;
    w.Begin("ucfb");
    const char* types[] = {"Particle", "Streak", "Emitter", "Animated", "Geometry", "Billboard", "Spark"};
    // The type text serves as the class name too, so the seven emitters get seven different names.
    for (const char* type : types) Emitter(w, type, type);
    // A settings record after the emitters, so the seed also covers the route to a manager that
    // makes no class.
    w.Begin("fx__");
    w.U32Chunk("INFO", 0);
    w.Property(0x6E6E8D54u, {V("Water")});
    w.Begin("SCOP");
    w.Property(HashName("level"), {V(1.0f)});
    w.End();
    w.End();
    w.End();
    // Each function builds its bytes with a writer of its own, so the order in which they are
    // called does not matter. A new seed needs its function and an entry in this list.
    CheckFuzzSeedFiles({{"effect_chunk", "seed-emitters.bin", w.Bytes()}, {"effect_chunk", "seed-lights.bin", LightRecords()},
                        {"effect_chunk", "seed-screen.bin", ScreenEffectRecords()},
                        {"effect_chunk", "seed-shields-decals.bin", ShieldDecalRecords()},
                        {"effect_chunk", "seed-suns.bin", SunRecords()},
                        {"effect_chunk", "seed-weather.bin", WeatherRecords()},
                        {"effect_chunk", "seed-godrays.bin", GodrayRecords()},
                        {"effect_chunk", "seed-beams.bin", BeamRecords()}});
}

}  // namespace
