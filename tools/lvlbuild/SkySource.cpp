/*
 * Gives the effect files' record syntax a sky vocabulary and writes the result as a sky_ chunk.
 * Parse leaves the reading to EffectSource and hands it KeyHash, which turns a key word into its
 * hash; Write puts the resulting records out in the order they are held.
 */
#include "tools/lvlbuild/SkySource.h"

#include <cstdlib>

#include "base/ChunkWriter.h"
#include "base/NameHash.h"

namespace {

struct Alias {
    const char* name;
    uint32_t hash;
};

// Words listed here bypass HashName, so a key belongs in this table when the hash wanted is not
// that of its own spelling. The lookup is case-sensitive: 'FogRange' is found, 'fogrange' goes on
// to HashName.
constexpr Alias kAliases[] = {
    {"view", 0x06C0D3E6u},        {"dome", 0x185AB6C2u},           {"skyobject", 0xB7E0C3F5u},
    {"ignored", 0x3780C8F9u},     {"name", 0xA99AEB4Fu},           {"PropRange", 0x91B20CC9u},
    {"PropDensity", 0x30C322FEu}, {"PropsShown", 0xB1BFDD49u},     {"FarSceneRange", 0x01192B7Bu},
    {"FogColor", 0x023B1FCEu},    {"split", 0x23E10337u},          {"SceneRanges", 0x50551C9Au},
    {"TerrainShading", 0x89796252u}, {"SceneFlag", 0xC15D0860u},   {"ReflectionFogColor", 0x91E9C28Bu},
    {"FogRange", 0xCF49A8D4u},    {"SecondFogRange", 0xD6C706F2u}, {"layer", 0x82681057u},
    {"SkyColor", 0x8A81DE8Bu},    {"stars", 0x622B0026u},          {"objectfield", 0x3CE6A053u},
    {"terraintextures", 0xDDF0C29Eu}, {"GroundLight", 0xD8A93A22u}, {"TerrainOverlay", 0xEEEB3A51u},
    {"model", 0x2A6D8591u},       {"height", 0x14C8D3CAu},         {"follow", 0xFD58FBFAu},
    {"flag", 0x92C778AAu},        {"spin", 0x32048FBAu},           {"size", 0x6D9B436Eu},
    {"texture2", 0x3F2E0EAFu},    {"scale2", 0x6021B96Fu},         {"farclip", 0xE6915CF6u},
    {"count", 0x6EF738FBu},       {"flag2", 0x41CA1C56u},          {"starcount", 0x836BDE54u},
    {"bright", 0x736837DEu},      {"dim", 0x7DE4197Du},            {"spread", 0x0D7EC5C0u},
    {"twinkle", 0xA435AAA4u},     {"twinklerate", 0xA9EEE423u},    {"fadestart", 0x1EE51ED4u},
    {"fadeend", 0xF947A04Eu},     {"fullsphere", 0x02FF3675u},     {"objectcount", 0x307926C1u},
    {"velx", 0xB6C8887Eu},        {"vely", 0xB7C88A11u},           {"velz", 0xB4C88558u},
    {"bias", 0xC91C0E2Cu},        {"lifetime", 0x5212ABEEu},
};

}  // namespace

// Tries the table, then a hex literal, then the word's own hash: 'spin' gives 0x32048FBA,
// '0x12345678' gives 0x12345678, and 'randomseed', which is not in the table, gives its HashName.
uint32_t SkySource::KeyHash(const std::string& word) {
    for (const Alias& a : kAliases)
        if (word == a.name) return a.hash;
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X'))
        return static_cast<uint32_t>(std::strtoul(word.c_str() + 2, nullptr, 16));
    return HashName(word.c_str());
}

bool SkySource::Parse(const std::string& text, const std::string& file, BuildLog& log) {
    // A second Parse replaces the records rather than adding to them.
    records_.clear();
    return EffectSource::ParseRecords(text, file, log, &SkySource::KeyHash, records_);
}

void SkySource::Write(ChunkWriter& w) const {
    w.Begin("sky_");
    w.U32Chunk("INFO", 0);   // the cursor's header child
    for (const EffectSource::Record& r : records_) EffectSource::WriteRecord(w, r);
    w.End();
}
