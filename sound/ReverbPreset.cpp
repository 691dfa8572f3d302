/*
 * Turns configuration records into pooled reverb presets on one singly linked list, which lookup,
 * counting and freeing walk from its head. A record's properties go one at a time through a key
 * table giving the field, its range and its bit in the given mask, while the name key is handled
 * apart. A preset keeps its address until FreeReverbPresets, so pointers handed out by the read
 * and find calls end there.
 */
#include "sound/ReverbPreset.h"

#include <cmath>
#include <new>

#include "base/FileChunk.h"
#include "sound/BlockPool.h"
#include "sound/SoundClampLocal.h"
#include "sound/SoundPropertyLocal.h"

namespace Snd {
namespace {

constexpr uint32_t kKeyName = 0x8D39BDE6u;

struct PresetKey {
    uint32_t key;
    float ReverbPreset::*field;
    float low;
    float high;
    uint16_t bit;
};

constexpr PresetKey kKeys[] = {
    {0x5676AB7Du, &ReverbPreset::room, 0.0f, 1.0f, ReverbPreset::kRoom},
    {0x89695A93u, &ReverbPreset::roomHF, 0.0f, 1.0f, ReverbPreset::kRoomHF},
    {0xB3571EDAu, &ReverbPreset::roomRollOff, 0.0f, 10.0f, ReverbPreset::kRoomRollOff},
    {0x1C098B3Cu, &ReverbPreset::decayTime, 0.01f, 20.0f, ReverbPreset::kDecayTime},
    {0x80D9B27Eu, &ReverbPreset::decayHFRatio, 0.01f, 2.0f, ReverbPreset::kDecayHFRatio},
    {0xF2C65989u, &ReverbPreset::reflections, 0.0f, 1.0f, ReverbPreset::kReflections},
    {0xBE463E19u, &ReverbPreset::reflectionsDelay, 0.0f, 0.3f, ReverbPreset::kReflectionsDelay},
    {0x6C408CFEu, &ReverbPreset::reverb, 0.0f, 10.0f, ReverbPreset::kReverb},
    {0xB2F683D8u, &ReverbPreset::reverbDelay, 0.0f, 0.1f, ReverbPreset::kReverbDelay},
    {0xC8A3E804u, &ReverbPreset::diffusion, 0.0f, 100.0f, ReverbPreset::kDiffusion},
    {0x72B9059Bu, &ReverbPreset::density, 0.0f, 100.0f, ReverbPreset::kDensity},
    {0xE1A099A8u, &ReverbPreset::hfReference, 20.0f, 20000.0f, ReverbPreset::kHFReference},
};

BlockPool s_presetPool(sizeof(ReverbPreset), alignof(ReverbPreset), 4, BlockPool::kReleaseEmpty);
ReverbPreset* s_presets = nullptr;

}  // namespace

bool ReadReverbPresetKey(ReverbPreset& preset, uint32_t key, float value) {
    for (const PresetKey& k : kKeys) {
        if (k.key != key) continue;
        // The range comes from the key's row: a decayTime of 25 is stored as 20, and its bit is
        // set just as for a value in range.
        preset.*k.field = ClampRead(value, k.low, k.high);
        preset.given = static_cast<uint16_t>(preset.given | k.bit);
        return true;
    }
    return false;
}

ReverbPreset* ReadReverbPresetRecord(FileChunk& properties, const char* context) {
    void* memory = s_presetPool.Allocate();
    if (memory == nullptr) {
        SoundDataLine("Snd::EngineBase::LoadConfiguration : %s: no room for a reverb preset: skipped\n",
                      ConfigurationName(context));
        return nullptr;
    }
    ReverbPreset* preset = new (memory) ReverbPreset();
    // Appending at the tail keeps reading order, so of two presets with one name hash the search
    // finds the earlier. The preset is linked before its properties are read, so a record that
    // gives none still counts, with default values and name hash 0.
    ReverbPreset** tail = &s_presets;
    while (*tail) tail = &(*tail)->next;
    *tail = preset;
    ReadSoundProperties(properties, context, [&](SoundProperty& p, FileChunk&) {
        if (!p.Has(1)) return;
        if (p.key == kKeyName) {
            preset->nameHash = p.U();
            return;
        }
        // The result is dropped on purpose: a key outside the table changes nothing and the
        // remaining properties are still read.
        ReadReverbPresetKey(*preset, p.key, p.F());
    });
    return preset;
}

void ReadReverbPresets(FileChunk& cursor, bool onlyOne, const char* context) {
    ReadDataRecords(cursor, onlyOne, [&](FileChunk& properties) { ReadReverbPresetRecord(properties, context); });
}

const ReverbPreset* FindReverbPreset(uint32_t nameHash) {
    for (const ReverbPreset* p = s_presets; p; p = p->next)
        if (p->nameHash == nameHash) return p;
    return nullptr;
}

int ReverbPresetCount() {
    int n = 0;
    for (const ReverbPreset* p = s_presets; p; p = p->next) ++n;
    return n;
}

void FreeReverbPresets() {
    while (ReverbPreset* p = s_presets) {
        // The head moves on first, because next lies inside the memory that goes back to the pool.
        s_presets = p->next;
        p->~ReverbPreset();
        s_presetPool.Free(p);
    }
}

}  // namespace Snd
