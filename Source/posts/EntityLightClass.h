// EntityLightClass: the settings of entity lights (colour, beam and glow
// sizes, renderer light kind and flags, animation kind and times, texture
// frames). It is an entity class (the root under the label "light", derived
// by the level's class chunks and entered by name in the light class table
// of 32, where CreateLightFromClass finds it) and an effect class (one per
// light-effect record of the effects chunk, read by EntityLightFXParser).
//
//   EntityLightClass* c = FindLightClass(HashName("tst_lamp_red"));   // null when none
//   c->SetProperty(HashName("color"), "255 0 0");
//   Entity* light = c->CreateObject(desc);                             // null when the pool is full
//   ClearLightClassTable();                                            // level unload
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/effects/OvEffectClass.h"
#include "Source/objects/EntityClass.h"
#include "base/NameHash.h"

class EntityLightClass : public EntityClass, public OvEffectClass {
    SK_ENTITY_TYPE(EntityLightClass, EntityClass)

public:
    static constexpr int kTableSize = 32;
    static constexpr uint32_t kMaxFrames = 64;
    static constexpr int32_t kEffectKind = 2;

    // Light flags.
    static constexpr uint32_t kFlagStatic = 0x01;        // renderer light 0x100
    static constexpr uint32_t kFlagShadow = 0x02;        // renderer light 0x200
    static constexpr uint32_t kFlagSpecular = 0x04;      // renderer light 0x800
    static constexpr uint32_t kFlagTwoSided = 0x08;      // a spot light's two-sided switch
    static constexpr uint32_t kFlagSharedFlicker = 0x10;
    static constexpr uint32_t kFlagFlickerToggle = 0x20;
    static constexpr uint32_t kFlagOmni = 0x40;
    static constexpr uint32_t kFlagSpot = 0x80;

    // Animation kinds.
    enum Animation : int32_t { kSteady = 0, kBlink = 1, kRandomDip = 2, kTimedFade = 3, kPulse = 4, kFlicker = 5 };

    static constexpr uint32_t kPropStatic = HashName("static");
    static constexpr uint32_t kPropShadow = 0x09E7F535u;
    static constexpr uint32_t kPropSpecular = 0xF946B484u;
    static constexpr uint32_t kPropTwoSided = HashName("bidirectional");
    static constexpr uint32_t kPropSharedFlicker = 0x7E276E3Du;
    static constexpr uint32_t kPropType = HashName("type");
    static constexpr uint32_t kPropAnimation = 0x3685BB77u;
    static constexpr uint32_t kPropColor = HashName("color");
    static constexpr uint32_t kPropName = HashName("name");
    static constexpr uint32_t kPropFrames = 0x99E6DBFEu;
    static constexpr uint32_t kPropBeamLength = 0x9342844Eu;
    static constexpr uint32_t kPropEndRadii = 0x6F7F1016u;
    static constexpr uint32_t kPropEndRadius = 0x663A891Du;
    static constexpr uint32_t kPropRadii = 0x9CBB54E2u;
    static constexpr uint32_t kPropFactorA = 0x857435A7u;
    static constexpr uint32_t kPropFactorAHalf = 0x8807A05Au;
    static constexpr uint32_t kPropSplit = 0x2C52F680u;
    static constexpr uint32_t kPropSplitHalf = 0xC35D99B9u;
    static constexpr uint32_t kPropIntensity = HashName("flareintensity");
    static constexpr uint32_t kPropFactorB = HashName("beamintensity");
    static constexpr uint32_t kPropViewDistance = 0x1612C34Cu;
    static constexpr uint32_t kPropTimes = 0xD92EA25Eu;
    static constexpr uint32_t kPropFadeTime = 0x65D177CAu;
    static constexpr uint32_t kPropRange = 0xC2C1813Au;
    static constexpr uint32_t kPropInnerCone = 0xC967096Bu;
    static constexpr uint32_t kPropOuterCone = 0xB22D429Eu;
    static constexpr uint32_t kPropFrameRate = HashName("framerate");

    // The root class under a label (or the class of a light-effect record under its name).
    explicit EntityLightClass(uint32_t nameHash);
    // A copy of `base` under the name, entered in the light class table unless a class of that name is there.
    EntityLightClass(EntityLightClass* base, uint32_t typeNameHash);

    EntityClass* CreateDerivedClass(uint32_t typeNameHash) override;
    Entity* CreateObject(const EntityDesc& desc) override;
    bool SetProperty(uint32_t nameHash, const char* value) override;
    OvEffectObject* CreateInstance() override;

    // The colour from "%u %u %u %u" red, green, blue, alpha: four scale the colour by alpha
    // (alpha 255), three are kept with alpha 255, fewer change nothing. Each number is held to 0..255.
    void SetColorText(const char* text);
    // Frames from a base name and a count (held to 0..kMaxFrames): one is the name, more are name0, name1 ...
    void SetFrames(const char* baseName, int32_t count);

    uint32_t color = 0xFFFFFFFFu;   // bytes blue, green, red, alpha from the low end
    float beamLength = 0.0f;
    float endRadius1 = 0.0f;
    float endRadius2 = 0.0f;
    float radius1 = 1.0f;
    float radius2 = 1.0f;
    float beamFactorA = 0.2f;
    float beamSplit = -1.0f;   // negative: unset
    float viewDistance = 200.0f;
    float beamIntensity = 0.0f;
    float beamFactorB = 1.0f;
    uint32_t lightName = 0;
    uint32_t lightFlags = kFlagOmni;
    int32_t animation = kSteady;
    float time1 = 0.0f;
    float time2 = 0.0f;
    float fadeTime = 1.0f;
    float range = 10.0f;
    float innerCone = 0.7853982f;
    float outerCone = 1.5707964f;
    float flickerLevel = 0.0f;
    float frameRate = 0.0f;
    uint32_t frameCount = 0;
    uint32_t frames[kMaxFrames] = {};

private:
    void SplitDefault(float value) {
        if (beamSplit < 0.0f) beamSplit = value;
    }
};

// The class entered in the light class table under the name, else null.
EntityLightClass* FindLightClass(uint32_t nameHash);
// Classes entered since the last clear.
int32_t GetLightClassCount();
// Empties the light class table (program start and level unload).
void ClearLightClassTable();
