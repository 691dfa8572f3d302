/*
 * Turns the property texts of vehicle classes into numbers, weapon flag words, turret slots and
 * collision bodies. The number readers leave the output alone on bad text, so defaults set
 * beforehand survive. The geometry set-up fills the collision model and returns the selected
 * bodies as two 32-bit selections, one bit per body index. The mask functions then carry such
 * selections into the model's own masks, so bodies must be added before they are selected.
 */
#include "Source/vehicles/VehicleClassReading.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include "Source/collision/CollisionBodyMesh.h"
#include "Source/collision/CollisionBodyPrimitive.h"
#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionMask.h"
#include "Source/collision/CollisionMesh.h"
#include "Source/collision/CollisionModel.h"
#include "Source/collision/CollisionPrimitive.h"
#include "Graphics/PC/RedModel.h"
#include "Source/objects/GameModel.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/vehicles/MountedTurretClass.h"
#include "base/NameHash.h"

namespace {
constexpr uint32_t kPropGeometry = 0x47C86B4Au;
}  // namespace

// Parses into a local array and copies only after every check, so a failure never leaves a
// half-written vector. With count 3, "1 2" yields n = 2 and returns false.
bool ReadClassFloats(const char* text, float* out, int count) {
    float v[4] = {};
    if (text == nullptr || count < 1 || count > 4) return false;
    const int n = std::sscanf(text, "%f %f %f %f", &v[0], &v[1], &v[2], &v[3]);
    if (n < count) return false;
    // sscanf accepts "nan" and "inf" as floats, so they are turned away here.
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(v[i])) return false;
    for (int i = 0; i < count; ++i) out[i] = v[i];
    return true;
}

// Drops the result on purpose of keeping the old value: unreadable text leaves *out as it was.
void ReadClassFloat(const char* text, float* out) { ReadClassFloats(text, out, 1); }

// Reads into 64 bits so the clamp happens before narrowing: "3000000000" becomes 2147483647
// instead of wrapping to a negative number.
bool ReadClassInt(const char* text, int32_t* out) {
    long long v = 0;
    if (text == nullptr || std::sscanf(text, "%lld", &v) != 1) return false;
    *out = static_cast<int32_t>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
    return true;
}

uint32_t ClassNameOf(const char* text) { return text != nullptr && text[0] != 0 ? HashName(text) : 0; }

void ReadModelBonePoint(const GameModel* geometry, uint32_t bone, Vector3* out) {
    const RedModel* model = geometry != nullptr ? geometry->firstModel : nullptr;
    Matrix4 m;
    // Row 3 of the row-vector matrix is its translation.
    if (model != nullptr && model->GetBoneMatrix(bone, &m)) *out = m.Row(3);
}

// The count fills the low 24 bits, so 20000000 is stored as 16777215. The heat bits above it are
// kept.
void SetWeaponAmmoCount(uint32_t* flags, int32_t n) {
    uint32_t f = *flags & ~kWeaponShareAmmo;
    if (n < 1) f |= kWeaponUnlimitedAmmo;
    else f = (f & ~kWeaponUnlimitedAmmo & ~kWeaponAmmoMask) | std::min<uint32_t>(static_cast<uint32_t>(n), kWeaponAmmoMask);
    *flags = f;
}

// The low bits hold a weapon index here, not a count: n = 2 with current = 2 stores 1.
// kWeaponShareAmmo tells the two readings apart.
void SetWeaponAmmoSource(uint32_t* flags, int32_t n, int32_t current) {
    if (n >= 1 && n <= current)
        *flags = ((*flags | kWeaponShareAmmo) & ~kWeaponUnlimitedAmmo & ~kWeaponAmmoMask) | static_cast<uint32_t>(n - 1);
    else
        *flags = (*flags & ~kWeaponShareAmmo) | kWeaponUnlimitedAmmo;
}

// The source index sits in bits 24 to 28, which hold 0 to 31; n = 3 stores 2 there. Without
// sharing, the old index bits stay but the flag is clear.
void SetWeaponHeatSource(uint32_t* flags, int32_t n, int32_t current) {
    if (n >= 1 && n <= current)
        *flags = (*flags & ~(31u << 24)) | kWeaponShareHeat | (static_cast<uint32_t>(n - 1) << 24);
    else
        *flags &= ~kWeaponShareHeat;
}

// Two names select slot 0. Check for -1 before using the result as an array index.
int32_t TurretSlotOfName(uint32_t nameHash) {
    switch (nameHash) {
    case 0xEA20FEF2u:
    case 0xFB2AA4B7u: return 0;
    case 0xE920FD5Fu: return 1;
    case 0xE820FBCCu: return 2;
    case 0xE720FA39u: return 3;
    case 0xE620F8A6u: return 4;
    case 0xE520F713u: return 5;
    case 0xE420F580u: return 6;
    case 0xF3210D1Du: return 7;
    default: return -1;
    }
}

// The cast assigns only the ControllableClass part; the rest is copied field by field. A field
// added to MountedTurretClass needs a line here, or the derived class keeps its own value.
void CopyTurretClass(const MountedTurretClass& from, MountedTurretClass* to) {
    static_cast<ControllableClass&>(*to) = static_cast<const ControllableClass&>(from);
    for (int i = 0; i < MountedTurretClass::kMaxWeapons; ++i) {
        to->aimerDescs[i] = from.aimerDescs[i];
        to->weaponClasses[i] = from.weaponClasses[i];
        to->slotWords[i] = from.slotWords[i];
        to->fireChannels[i] = from.fireChannels[i];
        to->autoFire[i] = from.autoFire[i];
    }
    to->weaponCount = from.weaponCount;
    to->aimSettings = from.aimSettings;
    to->boneOffset = from.boneOffset;
    to->boneUp = from.boneUp;
    to->pitchDrive = from.pitchDrive;
    to->yawDrive = from.yawDrive;
    to->bone = from.bone;
    to->parentBone = from.parentBone;
    to->boneDepth = from.boneDepth;
    to->yawMin = from.yawMin;
    to->yawMax = from.yawMax;
    to->pitchMin = from.pitchMin;
    to->pitchMax = from.pitchMax;
    to->yawSpeed = from.yawSpeed;
    to->yawAcceleration = from.yawAcceleration;
    to->pitchSpeed = from.pitchSpeed;
    to->pitchAcceleration = from.pitchAcceleration;
    to->rearYawRange = from.rearYawRange;
    to->aiRegistered = from.aiRegistered;
    to->noBoneDrive = from.noBoneDrive;
    to->ownerFrameView = from.ownerFrameView;
    to->pilotRelativeAim = from.pilotRelativeAim;
    to->yawSound = from.yawSound;
    to->pitchSound = from.pitchSound;
    to->yawSoundFloor = from.yawSoundFloor;
    to->pitchSoundFloor = from.pitchSoundFloor;
    to->enterSound = from.enterSound;
    to->mannedSound = from.mannedSound;
    to->leaveSound = from.leaveSound;
    to->ownerSounds[0] = from.ownerSounds[0];
    to->ownerSounds[1] = from.ownerSounds[1];
    to->firstPersonModel = from.firstPersonModel;
}

VehicleGeometrySetup SetUpVehicleGeometry(GameObjectClass* cls, const char* value, float footprint[4], Vector3* eyeOffset) {
    VehicleGeometrySetup out;
    // The qualified name bypasses virtual dispatch, so an override that calls this function is not
    // entered again.
    cls->GameObjectClass::SetProperty(kPropGeometry, value);
    CollisionModel& model = cls->collisionModel;
    // Counted before the mesh body is added, so that body does not suppress the cylinder below.
    const int bodiesBefore = model.GetBodyCount();
    const CollisionMesh* mesh = FindCollisionMesh(ClassNameOf(value));
    if (mesh != nullptr) {
        out.hasMesh = true;
        // A body the model refuses still belongs to this function and is deleted here.
        if (auto* body = new (std::nothrow) CollisionBodyMesh(mesh, HashName("CollisionMesh"));
            body != nullptr && !model.AddBody(body))
            delete body;
        // Looked up by name, so nothing is selected if allocation or adding failed and no such
        // body exists.
        const int index = model.FindBodyByName(HashName("CollisionMesh"));
        if (index >= 0 && index < 32) {
            out.kindMask2 |= 1u << index;
            out.kindMask1024 |= 1u << index;
        }
        const Vector3 lo = mesh->GetBoundsMin(), hi = mesh->GetBoundsMax();
        // A box with x from -1 to 3 gives width 4 and centre 1.
        footprint[0] = hi.x - lo.x;
        footprint[1] = hi.z - lo.z;
        footprint[2] = (lo.x + hi.x) * 0.5f;
        footprint[3] = (lo.z + hi.z) * 0.5f;
    }
    // Runs without a mesh too, so the result then carries the caller's existing footprint.
    std::copy(footprint, footprint + 4, out.footprint);
    if (cls->geometry != nullptr) {
        out.hasModel = true;
        const GeometryBounds b = GetGeometryBounds(cls->geometry);
        out.bounds = b;
        *eyeOffset = Vector3(0.0f, 0.9f * b.maximum.y, 0.0f);
        if (bodiesBefore == 0) {
            const Vector3 half = (b.maximum - b.minimum) * 0.5f;
            CollisionPrimitive cylinder;
            // The radius averages the half extents: 1 in x and 3 in z give 2. The cylinder is not
            // added to either selection.
            cylinder.SetUprightCylinder((half.x + half.z) * 0.5f, b.maximum.y - b.minimum.y);
            const Vector3 centre = (b.maximum + b.minimum) * 0.5f;
            if (auto* body = new (std::nothrow) CollisionBodyPrimitive(HashName("main_body"), At(centre), 0, cylinder);
                body != nullptr && !model.AddBody(body))
                delete body;
        }
    }
    return out;
}

// Only sets bits, so bodies already in a mask stay there. The mask is edited as a local copy and
// must be stored back.
void ApplyVehicleKindMasks(CollisionModel& model, uint32_t kindMask2, uint32_t kindMask1024) {
    for (uint32_t kind : {static_cast<uint32_t>(COLLISION_CLASS_UNIT), static_cast<uint32_t>(COLLISION_KIND_SHOT)}) {
        CollisionMask mask = model.GetKindMask(kind);
        const uint32_t bits = kind == COLLISION_CLASS_UNIT ? kindMask2 : kindMask1024;
        for (int i = 0; i < 32; ++i)
            if ((bits & (1u << i)) != 0) mask.SetBit(i);
        model.SetKindMask(kind, mask);
    }
}

void AddBodyToVehicleKindMask(CollisionModel& model, uint32_t kind, const char* name, uint32_t* bits) {
    const int index = model.FindBodyByName(ClassNameOf(name));
    // Checked before the shift, since an index outside 0 to 31 has no bit in the selection.
    if (index < 0 || index > 31) return;
    *bits |= 1u << index;
    CollisionMask mask = model.GetKindMask(kind);
    mask.SetBit(index);
    model.SetKindMask(kind, mask);
}
