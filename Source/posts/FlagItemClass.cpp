// FlagItemClass (declared in FlagItem.h): the models a flag shows carried and in a landing region, where a
// flyer holds it, the colouring switches, the sounds and the carriers' bones.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "Source/objects/GameModel.h"
#include "Source/posts/FlagItem.h"
#include "base/NameHash.h"

namespace {

constexpr uint32_t kPropCarriedModel = 0x05CEA8DEu;
constexpr uint32_t kPropLandingModel = 0x0E0C4B60u;
constexpr uint32_t kPropFlyerOffset = 0x58A48A9Eu;
constexpr uint32_t kPropColorWhenDropped = 0xDA070BBAu;
constexpr uint32_t kPropColorWhenCarried = 0xCC229F56u;
constexpr uint32_t kPropSoundA = 0x759C8F54u;
constexpr uint32_t kPropSoundB = 0x5B2F29F3u;
constexpr uint32_t kPropLoopSound = 0x65A920BAu;
constexpr uint32_t kPropSoldierBone = 0x826BFFDAu;
constexpr uint32_t kPropCarrierBone = 0x4B80027Bu;

}  // namespace

FlagItemClass::FlagItemClass(uint32_t labelHash) : EntityItemClass(labelHash) {}

// A derived class starts from the base's settings and may then override them one by one through
// SetProperty. The base is read without a check, so it must not be null; the sounds are taken over
// by Assign in the body, apart from the plain members.
FlagItemClass::FlagItemClass(FlagItemClass* base, uint32_t typeNameHash)
    : EntityItemClass(base, typeNameHash),
      carriedModel(base->carriedModel),
      landingModel(base->landingModel),
      flyerOffset(base->flyerOffset),
      colorWhenDropped(base->colorWhenDropped),
      colorWhenCarried(base->colorWhenCarried),
      soldierBone(base->soldierBone),
      carrierBone(base->carrierBone) {
    soundA.Assign(base->soundA);
    soundB.Assign(base->soundB);
    loopSound.Assign(base->loopSound);
}

EntityClass* FlagItemClass::CreateDerivedClass(uint32_t typeNameHash) { return DeriveClass(this, typeNameHash); }

// The nothrow allocation yields null when the pool has no room, and StartItem is handed that null
// as it is.
Entity* FlagItemClass::CreateObject(const EntityDesc& desc) { return StartItem(new (std::nothrow) FlagItem(this, desc)); }

bool FlagItemClass::SetProperty(uint32_t nameHash, const char* value) {
    // sscanf and atoi below must not be given a null pointer, so a missing value is read as an
    // empty text.
    if (value == nullptr) value = "";
    switch (nameHash) {
        case kPropCarriedModel: carriedModel = FindGameModel(HashName(value)); return true;
        case kPropLandingModel: landingModel = FindGameModel(HashName(value)); return true;
        case kPropFlyerOffset: {
            float x = 0.0f, y = 0.0f, z = 0.0f;
            // "1 2 3" sets the offset; "1 2" parses only two numbers and leaves the former or
            // inherited offset in place. The finite tests are needed because %f also accepts "nan"
            // and "inf". The property counts as handled either way.
            if (std::sscanf(value, "%f %f %f", &x, &y, &z) == 3 && std::isfinite(x) && std::isfinite(y) &&
                std::isfinite(z))
                flyerOffset = Vector3(x, y, z);
            return true;
        }
        // Only a number other than zero switches this on: "1" gives true, while a word such as
        // "true" parses as 0 and gives false.
        case kPropColorWhenDropped: colorWhenDropped = std::atoi(value) != 0; return true;
        case kPropColorWhenCarried: colorWhenCarried = std::atoi(value) != 0; return true;
        case kPropSoundA: soundA.SetFromName(value); return true;
        case kPropSoundB: soundB.SetFromName(value); return true;
        case kPropLoopSound: loopSound.SetFromName(value); return true;
        // Bones are matched by HashNameCrc, not by the HashName used for models and properties;
        // the two must not be mixed.
        case kPropSoldierBone: soldierBone = HashNameCrc(value); return true;
        case kPropCarrierBone: carrierBone = HashNameCrc(value); return true;
        default: return EntityItemClass::SetProperty(nameHash, value);
    }
}
