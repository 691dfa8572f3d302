// PowerupStationClass (declared in PowerupStation.h): a station's period, supplies, timed effects, idle and
// active animation bones and sounds.
#include <new>

#include "Graphics/PC/RedModel.h"
#include "Source/objects/GameModel.h"
#include "Source/posts/ItemNetRoles.h"
#include "Source/posts/PowerupItem.h"
#include "Source/posts/PowerupStation.h"
#include "base/NameHash.h"

namespace {

constexpr uint32_t kPropPeriod = 0x299ACABAu;
constexpr uint32_t kPropSpinRate = 0xEDE68C8Bu;
constexpr uint32_t kPropIdleTime = 0x044894ABu;
constexpr uint32_t kPropHeadBone = 0x1B5B62EAu;
constexpr uint32_t kPropArmBoneA = 0x1C1B9C83u;
constexpr uint32_t kPropArmBoneB = 0x6EEFB998u;
constexpr uint32_t kPropHeadAmplitude = 0x19E0AFD9u;
constexpr uint32_t kPropWobbleBone = 0x2C70CF18u;
constexpr uint32_t kPropSwingBone = 0x18275A73u;
constexpr uint32_t kPropSupplySound = 0xA2A034EAu;
constexpr uint32_t kPropLoopSound = 0x65A920BAu;

}  // namespace

PowerupStationClass::PowerupStationClass(uint32_t labelHash) : EntityBuildingClass(labelHash) {}

// Derived classes start from the base's values: scalars and the rest matrix through the
// initialiser list, arrays and sounds in the body. A field added to the class has to be copied
// here as well, or a derived class falls back to the default in the header.
PowerupStationClass::PowerupStationClass(PowerupStationClass* base, uint32_t typeNameHash)
    : EntityBuildingClass(base, typeNameHash),
      period(base->period),
      spinRate(base->spinRate),
      idleTime(base->idleTime),
      headRest(base->headRest),
      headBone(base->headBone),
      armBoneA(base->armBoneA),
      armBoneB(base->armBoneB),
      headAmplitude(base->headAmplitude),
      swingBone(base->swingBone) {
    for (int i = 0; i < kCategories; ++i) {
        health[i] = base->health[i];
        ammo[i] = base->ammo[i];
        energy[i] = base->energy[i];
    }
    for (int i = 0; i < 4; ++i) {
        effects[i] = base->effects[i];
        wobbleBones[i] = base->wobbleBones[i];
    }
    supplySound.Assign(base->supplySound);
    loopSound.Assign(base->loopSound);
}

Entity* PowerupStationClass::CreateObject(const EntityDesc& desc) {
    // A failed allocation gives null, which goes back to the caller before anything is registered.
    auto* station = new (std::nothrow) PowerupStation(this, desc);
    if (station == nullptr) return nullptr;
    station->RegisterAsStatic();
    if (NetIsRuleSide()) station->CreateAttachedEffects();
    return station;
}

bool PowerupStationClass::SetProperty(uint32_t nameHash, const char* value) {
    // From here on the parsers and hash functions can count on a string.
    if (value == nullptr) value = "";
    // Supply and effect names are offered first and write straight into the arrays; a name taken
    // there never reaches the switch.
    if (SetSupplyProperty(nameHash, value, health, ammo, energy, effects)) return true;
    float f = 0.0f;
    switch (nameHash) {
        // Text that does not parse leaves the old number in place, yet the property still counts
        // as handled, so the base class is not asked.
        case kPropPeriod: if (ParsePropertyFloat(value, &f)) period = f; return true;
        case kPropSpinRate: if (ParsePropertyFloat(value, &f)) spinRate = f; return true;
        case kPropIdleTime: if (ParsePropertyFloat(value, &f)) idleTime = f; return true;
        case kPropHeadAmplitude: if (ParsePropertyFloat(value, &f)) headAmplitude = f; return true;
        case kPropHeadBone: {
            headBone = HashNameCrc(value);
            // The rest pose is read while the property is being set, so the geometry has to be in
            // place by then. Without a model or a matching bone, headRest keeps what it had:
            // identity, or the base class's matrix.
            const GameModel* g = geometry;
            if (g != nullptr && g->firstModel != nullptr) {
                // The table lives only in this block, so the matrix is copied out of it.
                BoneMatrixTable scratch;
                g->firstModel->CollectBoneMatrices(scratch);
                if (const Matrix4* rest = scratch.Find(headBone)) headRest = *rest;
            }
            return true;
        }
        case kPropArmBoneA: armBoneA = HashNameCrc(value); return true;
        case kPropArmBoneB: armBoneB = HashNameCrc(value); return true;
        case kPropWobbleBone:
            // Each use of the property fills the first free slot, so repeated lines add bones. A
            // derived class begins with the base's slots: after two inherited bones, its first own
            // bone lands in wobbleBones[2]. Once all four are taken, a further name is accepted
            // without effect.
            for (uint32_t& bone : wobbleBones) {
                if (bone != 0) continue;
                bone = HashNameCrc(value);
                break;
            }
            return true;
        case kPropSwingBone: swingBone = HashNameCrc(value); return true;
        case kPropSupplySound: supplySound.SetFromName(value); return true;
        case kPropLoopSound: loopSound.SetFromName(value); return true;
        default: return EntityBuildingClass::SetProperty(nameHash, value);
    }
}
