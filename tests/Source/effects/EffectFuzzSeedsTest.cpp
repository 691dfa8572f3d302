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

void Emitter(ChunkWriter& w, const char* name, const char* type) {
    w.Begin("fx__");
    w.U32Chunk("INFO", HashName(name));
    w.Property(0xCEBB215Fu, {});
    w.Begin("SCOP");
    w.Property(0x865D5C88u, {V(-1.0f)});
    w.Property(0x33CBB418u, {V(2.0f), V(4.0f)});
    w.Property(0x78FC3314u, {V(0.1f), V(0.2f)});
    w.Property(0x4936726Fu, {});
    w.Begin("SCOP");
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
    w.Property(0x5CB68DE8u, {});
    w.Begin("SCOP");
    w.Property(HashName("Scale"), {V(0.5f)});
    w.End();
    w.End();
    w.Property(HashName("color"), {V(0.0f)});
    w.Begin("SCOP");
    w.Property(0x4CFD5078u, {V(255.0f), V(0.0f), V(0.0f), V(0.0f)});
    w.End();
    w.End();
    w.Property(0x2A6D8591u, {});
    w.Begin("SCOP");
    w.Property(HashName("type"), {V(type)});
    w.Property(0x55799C97u, {V(4.0f)});
    w.Property(0x530AAA4Eu, {V(0.1f)});
    w.Property(0xCEBB215Fu, {});
    w.Begin("SCOP");
    w.Property(0x865D5C88u, {V(3.0f)});
    w.Property(0x33CBB418u, {V(3.0f)});
    w.End();
    w.End();
    w.Property(0xCEBB215Fu, {});
    w.Begin("SCOP");
    w.Property(0x865D5C88u, {V(5.0f)});
    w.End();
    w.End();
    w.End();
}

// Light-effect records of the effect "EntityLight": one with every key, one spot light with few.
std::vector<uint8_t> LightRecords() {
    ChunkWriter w;
    w.Begin("ucfb");
    w.Begin("fx__");
    w.U32Chunk("INFO", HashName("fz_light"));
    w.Property(HashName("EntityLight"), {});
    w.Begin("SCOP");
    for (uint32_t key : {HashName("static"), 0x09E7F535u, 0xF946B484u, HashName("bidirectional"), 0x7E276E3Du})
        w.Property(key, {V(1.0f)});
    w.Property(HashName("type"), {V("omni")});
    w.Property(0x3685BB77u, {V("strobe")});
    w.Property(HashName("color"), {V(255.0f), V(0.0f), V(0.0f), V(128.0f)});
    w.Property(HashName("name"), {V("fz_light_name")});
    w.Property(0x99E6DBFEu, {V("fz_frame"), V(3.0f)});
    for (uint32_t key : {0x9342844Eu, 0x663A891Du, 0x857435A7u, 0x8807A05Au, 0x2C52F680u, 0xC35D99B9u,
                         HashName("flareintensity"), HashName("beamintensity"), 0x1612C34Cu, 0x65D177CAu, 0xC2C1813Au,
                         0xC967096Bu, 0xB22D429Eu, HashName("framerate")})
        w.Property(key, {V(0.5f)});
    w.Property(0x6F7F1016u, {V(2.0f), V(-3.0f)});
    w.Property(0x9CBB54E2u, {V(1.0f)});
    w.Property(0xD92EA25Eu, {V(0.25f)});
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
    return w.Bytes();
}

// Settings records of the screen effects with every key, usable and not.
std::vector<uint8_t> ScreenEffectRecords() {
    ChunkWriter w;
    w.Begin("ucfb");
    const float scales[] = {0.0f, -1.0f, 1e9f, std::numeric_limits<float>::quiet_NaN(), 0.5f};
    for (float scale : scales) {
        w.Begin("fx__");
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
    for (float bad : scales) {
        w.Begin("fx__");
        w.U32Chunk("INFO", 0);
        w.Property(0x6E6E8D54u, {V("hdr")});
        w.Begin("SCOP");
        w.Property(0xAF8BB8CEu, {V(1.0f)});
        for (uint32_t key : {0x7E6C7187u, 0xAC9EEE97u, 0xB12C9B1Fu, 0xEAFD07EDu}) w.Property(key, {V(bad)});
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
        w.Property(0x99000D04u, {V(bad)});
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
    const struct {
        const char* name;
        const char* type;
        float radius;
        float fade;
    } shields[] = {{"fz_bubble", "bubble", 0.0f, nan}, {"fz_dome", "field", -1.0f, 0.0f}, {"fz_big", "f", 1e9f, -1.0f}};
    for (const auto& c : shields) {
        w.Begin("fx__");
        w.U32Chunk("INFO", HashName(c.name));
        w.Property(HashName("Shield"), {V(c.name)});
        w.Begin("SCOP");
        w.Property(HashName("Type"), {V(c.type)});
        w.Property(HashName("texture"), {V("fz_tex")});
        w.Property(HashName("color"), {V(-5.0f), V(300.0f), V(nan), V(12.0f)});
        w.Property(HashName("SpecularColor"), {V(1.0f), V(2.0f)});
        w.Property(HashName("radius"), {V(c.radius)});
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
        w.Property(HashName("Decal"), {V(maximum < 0.0f ? "fz_decal_a" : maximum > 0.0f ? "fz_decal_b" : "fz_decal_c")});
        w.Begin("SCOP");
        w.Property(HashName("LifeTime"), {V(maximum)});
        w.Property(HashName("color"), {V(1.0f), V(2.0f), V(3.0f), V(4.0f)});
        w.Property(HashName("FadeInTime"), {V(nan)});
        w.Property(HashName("FadeOutTime"), {V(-1.0f)});
        w.Property(HashName("texture"), {V("fz_scorch")});
        w.Property(HashName("BumpTexture"), {V("fz_bump")});
        w.Property(HashName("MaxDecals"), {V(maximum)});
        w.End();
        w.End();
    }
    w.Begin("fx__");
    w.U32Chunk("INFO", 0);
    w.Property(HashName("effect"), {V("Decal")});
    w.Begin("SCOP");
    w.Property(HashName("Enable"), {V(0.0f)});
    w.End();
    w.End();
    w.Begin("fx__");
    w.U32Chunk("INFO", HashName("fz_trail"));
    w.Property(HashName("LightSaberTrail"), {V("fz_trail")});
    w.Begin("SCOP");
    w.Property(HashName("color"), {V(1.0f)});
    w.End();
    w.End();
    w.Begin("fx__");
    w.U32Chunk("INFO", 0);
    w.Property(HashName("effect"), {V("SpaceDust")});
    w.Begin("SCOP");
    w.Property(HashName("enable"), {V(1.0f)});
    w.Property(HashName("texture"), {V("fz_speck")});
    for (uint32_t key : {0x0DC9368Au, 0x1C5D2DDAu, HashName("SpawnDistance"), 0x0E0C9EFAu, 0x7EFE380Du, 0xDE77E423u,
                         0x23B8373Du, 0xA4C9A8D7u, 0xD9F25D54u, 0x7BF23692u, 0xE26BA52Au, 0x006E0A20u})
        w.Property(key, {V(key % 2 == 0 ? nan : 0.0f)});
    w.End();
    w.End();
    w.End();
    return w.Bytes();
}

TEST(EffectFuzzSeeds, SeedsMatchTheWriter) {
    ChunkWriter w;
    w.Begin("ucfb");
    const char* types[] = {"Particle", "Streak", "Emitter", "Animated", "Geometry", "Billboard", "Spark"};
    for (const char* type : types) Emitter(w, type, type);
    w.Begin("fx__");
    w.U32Chunk("INFO", 0);
    w.Property(0x6E6E8D54u, {V("Water")});
    w.Begin("SCOP");
    w.Property(HashName("level"), {V(1.0f)});
    w.End();
    w.End();
    w.End();
    CheckFuzzSeedFiles({{"effect_chunk", "seed-emitters.bin", w.Bytes()}, {"effect_chunk", "seed-lights.bin", LightRecords()},
                        {"effect_chunk", "seed-screen.bin", ScreenEffectRecords()},
                        {"effect_chunk", "seed-shields-decals.bin", ShieldDecalRecords()}});
}

}  // namespace
