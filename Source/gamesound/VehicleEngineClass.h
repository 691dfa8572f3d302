// VehicleEngineClass: the engine sound set of a class (flyers, hovers and the
// soldier's jet pack), read from the class's property lines: the
// parameter-controlled engine sound, the phase sounds, the threshold
// one-shots on speed crossings, the collision and trigger sounds and the
// proximity range. A derived class starts from a copy of its parent's set,
// threshold sounds included.
//
//   struct EntityHoverClass : ..., VehicleEngineClass { ... };
//   EntityHoverClass(base) : VehicleEngineClass(base) ...
//   if (VehicleEngineClass::SetProperty(hash, value)) return true;   // false: not an engine property
//   for (const ThresholdSound* t = cls.FirstThreshold(); t; t = t->next) ...
//
// Threshold sounds are nodes of one pool; the level's unload gives them all
// back (ReleaseAllThresholdSounds), after which a class sees an empty list,
// and the nodes of classes in discarded level heaps go with them.
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/gamesound/SoundRef.h"

struct ThresholdSound {
    SoundRef sound;
    float threshold = 0.0f;
    bool rising = true;
    const class VehicleEngineClass* owner = nullptr;
    ThresholdSound* next = nullptr;         // the class's list, in the order read
    ThresholdSound* nextGlobal = nullptr;   // every node, for the release at unload
};

class VehicleEngineClass {
public:
    static constexpr uint32_t kKeyEngineSound = 0x84bbef6au;
    static constexpr uint32_t kKeyThresholdSound = 0x79e2d013u;
    // Nodes the pool hands out at most; a threshold beyond them is dropped.
    static constexpr int kMaxThresholdSounds = 256;

    explicit VehicleEngineClass(const VehicleEngineClass* parent = nullptr);
    ~VehicleEngineClass();
    VehicleEngineClass(const VehicleEngineClass&) = delete;
    VehicleEngineClass& operator=(const VehicleEngineClass&) = delete;

    // True for the engine keys (a threshold the pool cannot hold or a
    // malformed value still counts as handled), false for any other.
    bool SetProperty(uint32_t nameHash, const char* value);

    // The class's threshold sounds in the order read; none once the level's
    // nodes were released.
    const ThresholdSound* FirstThreshold() const;
    int ThresholdCount() const;

    uint32_t engineSoundHash = 0;   // the parameter-controlled sound, by name hash
    SoundRef startSound;
    SoundRef takeOffSound;
    SoundRef landingSound;
    SoundRef stoppingSound;
    SoundRef finalSound;
    SoundRef collisionSound;
    SoundRef triggerSoundA;
    SoundRef triggerSoundB;
    float stopDelay = 3.0f;
    float proximityMin = 60.0f;
    float proximityMax = 500.0f;

private:
    bool AddThreshold(const SoundRef& sound, float threshold, bool rising);
    void FreeThresholds();

    ThresholdSound* thresholds_ = nullptr;
    uint32_t generation_ = 0;   // the pool's generation the nodes came from
};

// Nodes the threshold pool holds now (tests).
int ThresholdSoundsInUse();
