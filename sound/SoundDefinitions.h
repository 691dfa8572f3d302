// Sound definitions read from "snd_" configuration records: plain, layered,
// parameter-controlled and streamed, with their play rules and weighted
// lists. Each kind keeps its records in reading order; look-ups by name hash
// return the first match.
//
//   const Snd::SoundDefinition* d = Snd::FindSoundDefinition(HashName("explode"));
//   if (d && d->sampleList.head) ...;
//
// Game thread, under the engine lock.
#pragma once

#include <cstdint>

#include "sound/Source.h"
#include "sound/Source3D.h"

namespace Snd {

class Bus;
struct BankSample;

// The interval gate of definitions and list items: false while the engine
// clock is below `nextAllowed`; else a set interval moves that time on to
// clock + interval + (r - 0.5) x 2 x spread, and true.
bool PassPlayInterval(float& nextAllowed, float minInterval, float intervalSpread);

// When a definition may start, and how its gain and pitch vary; every draw
// comes from the sound library's generator (sound/SoundRandom.h).
struct PlayRules {
    // No while the engine clock is below the next allowed time; a set interval
    // moves that time on before the probability draw.
    bool CanPlay(bool ignoreProbability);
    // clamp(g + (r - 0.5) x 2 x gain variation, 0, 1).
    float VaryGain(float gain) const;
    // p + (r - 0.5) x 2 x pitch variation.
    float VaryPitch(float pitch) const;

    float probability = 1.0f;
    float minInterval = 0.0f;
    float intervalSpread = 0.0f;
    float nextAllowed = 0.0f;
    uint8_t randomStart = 0;
    float gainVariation = 0.0f;
    float pitchVariation = 0.0f;
};

struct WeightedItem {
    float threshold = 0.0f;   // the weight while reading
    float minInterval = 0.0f;
    float intervalSpread = 0.0f;
    float nextAllowed = 0.0f;
    uint8_t flag = 0;
    WeightedItem* next = nullptr;
    uint32_t id = 0;                    // sample or segment id
    const BankSample* sample = nullptr;  // sample lists
};

struct WeightedList {
    // An item by the list's mode that its own interval lets play (the next
    // ones in order are tried); none when every item waits.
    WeightedItem* Pick();
    // The first item whose threshold is at most r, never `exclude`.
    WeightedItem* Draw(const WeightedItem* exclude);
    int Count() const;

    WeightedItem* head = nullptr;
    WeightedItem* current = nullptr;
    int mode = 1;
};

// Fields shared by plain and streamed definitions.
struct DefinitionBase {
    enum : uint8_t { kPitchGiven = 0x01, kGainGiven = 0x04, kReverbGiven = 0x08 };
    Bus* bus = nullptr;
    uint32_t nameHash = 0;
    uint32_t groupHash = 0;
    float pitch = 1.0f;
    float gain = 1.0f;
    float reverbSend = 0.0f;
    uint8_t sourceFlags = 0;
    float pan = 0.0f;
    uint8_t panFlags = 0;
    Source3D::Properties properties3d;
    uint8_t flags3d = 0;
    float priority = 1.0f;
    float priorityWeight = 0.5f;
    uint8_t priorityFlags = 0;
    PlayRules rules;
    WeightedList list;
    WeightedList* currentList = &list;

    DefinitionBase();
    // What a start copies into the voice or channel that plays it: looping,
    // reverb send, pan, the 3D distances, probe and flags (Doppler among
    // them), and the positional bit.
    void CopyPlayParameters(Source2D3D& to) const;
    // Multiplies the parameter a configuration key names (its "given" bit set
    // for gain, pitch, reverb, pan and the six distance words); false for
    // another key or a factor that is not finite.
    bool ScaleParameter(uint32_t key, float factor);
};

struct SoundDefinition : DefinitionBase {
    SoundDefinition* next = nullptr;
};

struct StreamDefinition : DefinitionBase {
    uint32_t streamHash = 0;
    StreamDefinition* next = nullptr;
};

struct Layer {
    const SoundDefinition* definition = nullptr;
    float delay = 0.0f;
    float delaySpread = 0.0f;
    float duration = 3.4028235e38f;
    float durationSpread = 0.0f;
    uint32_t id = 0;
    Layer* next = nullptr;
};

struct LayeredSound {
    Layer* layers = nullptr;
    uint32_t nameHash = 0;
    LayeredSound* next = nullptr;
    int LayerCount() const;
};

struct ParameterMapping {
    static constexpr int8_t kUnresolved = -2;
    const void* curve = nullptr;
    uint32_t parameterHash = 0;
    uint32_t propertyHash = 0;
    ParameterMapping* next = nullptr;
    // ControllablePropertyIndex(propertyHash), kept by the reader; a mapping
    // made elsewhere looks it up when applied.
    int8_t propertyIndex = kUnresolved;
};

struct ParameterEntry {
    uint32_t layerId = 0;
    ParameterMapping* mappings = nullptr;
    ParameterEntry* next = nullptr;
};

struct ParameterSound {
    uint32_t nameHash = 0;
    ParameterEntry* entries = nullptr;
    const LayeredSound* layered = nullptr;
    ParameterSound* next = nullptr;
};

// Definitions carry play state (next allowed times, current items): the
// look-ups hand out records the voices may change.
SoundDefinition* FindSoundDefinition(uint32_t nameHash);
const LayeredSound* FindLayeredSound(uint32_t nameHash);
const ParameterSound* FindParameterSound(uint32_t nameHash);
StreamDefinition* FindStreamDefinition(uint32_t nameHash);
int SoundDefinitionCount();
int StreamDefinitionCount();
void DestroyAllDefinitions();

}  // namespace Snd
