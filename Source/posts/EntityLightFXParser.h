// EntityLightFXParser: the effect "EntityLight", which turns each light-effect
// record of a level's effects chunk into an EntityLightClass (an effect class
// whose instances are entity lights). One exists from CreateAllEffects to
// DestroyAllEffects (CreateEntityLightFXParser / DestroyEntityLightFXParser of
// Source/effects/EffectManagers.h).
//
//   EntityLightFXParser* p = EntityLightFXParser::Get();   // null while none exists
//
// The record's values follow the light class's keys, with these differences:
// the flag and animation keys take the first value as a number (a word
// animation by its hash); "color" takes red, green, blue and alpha as they
// stand (alpha 255 without a fourth); one value of the time key gives both
// times; frames are a base name and a count value. Main thread only.
#pragma once

#include "Source/effects/OvEffect.h"

class EntityLightClass;
struct PropertyRecord;

class EntityLightFXParser : public OvEffect {
public:
    EntityLightFXParser();


    OvEffectClass* CreateClass(ChunkCursor& scope) override;

    static EntityLightFXParser* Get();
    // One record applied to a class (tests and the class reader).
    static void ApplyRecord(EntityLightClass* cls, const PropertyRecord& record);
};
