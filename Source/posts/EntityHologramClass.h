// EntityHologramClass: the look and timing of a projected hologram (model,
// colour, sizes, beam and light, spin, glitch and flicker rates, build time,
// projection mode), and optionally a "LightBeam" effect class whose look
// its beam takes ("BeamClass"). Derived classes are entered by name into a table of 32
// that posts, buildings and traps search (FindHologramClass); the table is
// emptied at level unload (ClearLightAndHologramTables).
//
//   EntityHologramClass* h = FindHologramClass(HashName("tst_cp_holo"));   // null when none
//   Entity* e = h->CreateObject(desc);                                      // an EntityHologram
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/objects/EntityClass.h"
#include "base/NameHash.h"

class RedModel;

class EntityHologramClass : public EntityClass {
    SK_ENTITY_TYPE(EntityHologramClass, EntityClass)

public:
    static constexpr int kTableSize = 32;
    static constexpr uint32_t kPropMode = 0x02565BD1u;
    static constexpr uint32_t kPropColor = 0x3D7E6258u;
    static constexpr uint32_t kPropModel = 0xB64210D2u;
    static constexpr uint32_t kPropSpinRate = 0xAFF1F98Cu;
    static constexpr uint32_t kPropViewDistance = 0x09F126C2u;
    static constexpr uint32_t kPropHeight = 0xB761134Eu;
    static constexpr uint32_t kPropImageSize = 0x3D60BCC8u;
    static constexpr uint32_t kPropBeamRadius = 0x1DE206A6u;
    static constexpr uint32_t kPropBeamOpacity = 0xF31C745Fu;
    static constexpr uint32_t kPropLightIntensity = 0xF0AC6DE0u;
    static constexpr uint32_t kPropImageOpacity = 0x543722AFu;
    static constexpr uint32_t kPropBeamIntensity = 0x4CECAC28u;
    static constexpr uint32_t kPropLightRange = 0x1D7B0711u;
    static constexpr uint32_t kPropGlitchRate = 0x186A4586u;
    static constexpr uint32_t kPropFlickerRate = 0xA0F13D29u;
    static constexpr uint32_t kPropFlickerMin = 0x78FD34B7u;
    static constexpr uint32_t kPropFlickerMax = 0x8710D279u;
    static constexpr uint32_t kPropBuildTime = 0x9FE971E5u;
    static constexpr uint32_t kPropSpare = 0x4BF3F668u;
    // The "LightBeam" effect class whose look the beam takes.
    static constexpr uint32_t kPropBeamClass = HashName("BeamClass");

    // Projection modes.
    static constexpr int32_t kModePlain = 0;
    static constexpr int32_t kModeAligned = 1;
    static constexpr int32_t kModeBuild = 2;

    explicit EntityHologramClass(uint32_t labelHash);
    // A copy of `base` under the name, entered into the table (not when it is full: a debug line).
    EntityHologramClass(EntityHologramClass* base, uint32_t typeNameHash);

    EntityClass* CreateDerivedClass(uint32_t typeNameHash) override;
    Entity* CreateObject(const EntityDesc& desc) override;
    bool SetProperty(uint32_t nameHash, const char* value) override;

    RedModel* model = nullptr;
    uint32_t color = 0xFFFFFFFFu;   // bytes blue, green, red, alpha from the low end
    float viewDistance = 200.0f;
    float height = 10.0f;
    float imageSize = 2.0f;
    float beamRadius = 1.0f;
    float beamOpacity = 1.0f;
    float lightIntensity = 1.0f;
    float imageOpacity = 0.5f;
    float beamIntensity = 0.0f;
    float lightRange = 10.0f;
    float spinRate = 3.1415927f;
    float glitchRate = 0.03f;
    float flickerRate = 0.2f;
    float flickerMin = 0.4f;
    float flickerMax = 0.8f;
    float buildTime = 2.0f;
    float spare = 200.0f;
    int32_t mode = kModePlain;
    uint32_t beamClass = 0;   // name hash; 0: the beam is made from the settings above
};

// The hologram class entered under the name hash, else null.
EntityHologramClass* FindHologramClass(uint32_t nameHash);
// Classes entered since the last clear.
int32_t GetHologramClassCount();
