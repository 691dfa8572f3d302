/*
 * Holds the cargo points and sounds that carriers of one class share, and creates those carriers.
 * SetProperty appends points in the order the properties arrive, and a derived class starts with a
 * copy of its base's points, so its own are added after them.
 */
#include "Source/vehicles/EntityCarrierClass.h"

#include "Graphics/PC/RedModel.h"
#include "Source/objects/GameModel.h"
#include "Source/vehicles/EntityCarrier.h"
#include "Source/vehicles/VehicleClassReading.h"
#include "base/NameHash.h"

EntityCarrierClass::EntityCarrierClass(uint32_t labelHash) : EntityFlyerClass(labelHash) {
    controlKind = 0;   // the pilot seat is neither a vehicle seat nor self-controlled
}

EntityCarrierClass::EntityCarrierClass(EntityCarrierClass* base, uint32_t typeNameHash)
    : EntityFlyerClass(base, typeNameHash) {
    if (base == nullptr) {
        controlKind = 0;
        return;
    }
    // The count is copied with the points: a base with one point leaves three free for the derived
    // class.
    for (int i = 0; i < kMaxCargo; ++i) cargoPoints[i] = base->cargoPoints[i];
    cargoPointCount = base->cargoPointCount;
    attachSound = base->attachSound;
    releaseSound = base->releaseSound;
}

EntityClass* EntityCarrierClass::CreateDerivedClass(uint32_t typeNameHash) { return DeriveClass(this, typeNameHash); }

Entity* EntityCarrierClass::CreateObject(const EntityDesc& desc) {
    // The collision model is prepared before the carrier is constructed from this class.
    PrepareFlyingCollisionModel();
    return EntityCarrier::Create(this, desc);
}

bool EntityCarrierClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) value = "";
    switch (nameHash) {
    case kPropCargoHardpoint: {
        if (cargoPointCount >= kMaxCargo) return true;   // a fifth point is ignored
        const uint32_t hardpoint = HashNameCrc(value);
        const RedModel* model = ClassModel();
        Matrix4 m;
        // A hardpoint the model lacks, or a class without a model yet, adds no point, but the
        // property still counts as handled.
        if (model != nullptr && model->GetBoneMatrix(hardpoint, &m)) {
            cargoPoints[cargoPointCount].hardpoint = hardpoint;
            cargoPoints[cargoPointCount].offset = m.Row(3);
            ++cargoPointCount;
        }
        return true;
    }
    case kPropCargoOffset: {
        float v[3];
        // The count grows after a successful read, so a malformed value leaves the slot for the
        // next point.
        if (cargoPointCount < kMaxCargo && ReadClassFloats(value, v, 3)) {
            cargoPoints[cargoPointCount] = CargoPoint{0, Vector3(v[0], v[1], v[2])};
            ++cargoPointCount;
        }
        return true;
    }
    case kPropAttachSound: attachSound.SetFromName(value); return true;
    case kPropReleaseSound: releaseSound.SetFromName(value); return true;
    default: return EntityFlyerClass::SetProperty(nameHash, value);
    }
}
