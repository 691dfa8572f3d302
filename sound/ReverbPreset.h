// Reverb presets: I3DL2 reverb values in linear units read from configuration
// records (kind 0xABD36816), kept in one list in reading order and found by
// name hash. Spaces name the preset of their environment; Snd::SetReverb
// (sound/Space.h) applies one to the output.
//
//   Snd::ReadReverbPresetRecord(properties, "tst1.lvl");
//   const Snd::ReverbPreset* p = Snd::FindReverbPreset(hash);
//   Snd::FreeReverbPresets();             // Engine::DestroyObjects
//
// Game thread, under the engine lock.
#pragma once

#include <cstdint>

class FileChunk;

namespace Snd {

struct ReverbPreset {
    // Bits of `given`, one per value read.
    enum : uint16_t {
        kRoom = 0x001, kRoomHF = 0x002, kRoomRollOff = 0x004, kDecayTime = 0x008, kDecayHFRatio = 0x010,
        kReflections = 0x020, kReflectionsDelay = 0x040, kReverb = 0x080, kReverbDelay = 0x100,
        kDiffusion = 0x200, kDensity = 0x400, kHFReference = 0x800,
    };

    float room = 0.0f;
    float roomHF = 0.0f;
    float roomRollOff = 0.0f;
    float decayTime = 1.0f;
    float decayHFRatio = 0.5f;
    float reflections = 0.0f;
    float reflectionsDelay = 0.02f;
    float reverb = 0.0f;
    float reverbDelay = 0.04f;
    float diffusion = 100.0f;
    float density = 100.0f;
    float hfReference = 5000.0f;
    uint16_t given = 0;
    uint32_t nameHash = 0;
    ReverbPreset* next = nullptr;
};

// One preset key (clamped to its read range, its bit set); false for a key
// that is not a preset value.
bool ReadReverbPresetKey(ReverbPreset& preset, uint32_t key, float value);
// A preset record's property container: a new preset appended to the list,
// or none (with a debug line) when the pool has no room.
ReverbPreset* ReadReverbPresetRecord(FileChunk& properties, const char* context);
// Each "DATA" record among the cursor's children (only the first with
// `onlyOne`): its kind word, then its property container.
void ReadReverbPresets(FileChunk& cursor, bool onlyOne, const char* context);
const ReverbPreset* FindReverbPreset(uint32_t nameHash);
int ReverbPresetCount();
void FreeReverbPresets();

}  // namespace Snd
