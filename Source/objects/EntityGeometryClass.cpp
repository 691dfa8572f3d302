/*
 * Turns name-and-text properties into the definition that placed objects of one kind share: model,
 * collision bodies, debris chunks, part multipliers and attached effects. SetProperty sends each
 * property to the body masks, the inline primitives, its own switch, the chunk kinds or the
 * fall-back chain, in that order. Order matters to the input: bodies must exist before a property
 * names them, and a chunk index must be chosen and its kind begun before its details are set. A
 * derived class starts with its base's chunk and effect pointers without owning them, so the base
 * must outlive it. Finish then decides whose effect list is used.
 */
#include "Source/objects/EntityGeometryClass.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <strings.h>

#include "Graphics/PC/RedModel.h"
#include "Source/collision/ChunkDesc.h"
#include "Source/collision/ChunkSpawn.h"
#include "Source/collision/CollisionModel.h"
#include "Source/collision/CollisionBodyMesh.h"
#include "Source/collision/CollisionMesh.h"
#include "Source/collision/CollisionBodyPrimitive.h"
#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionPrimitiveTable.h"
#include "Source/effects/AttachedEffects.h"
#include "Source/objects/EntityGeometry.h"
#include "Source/objects/GameModel.h"
#include "base/Log.h"
#include "base/NameHash.h"

namespace {

// Collision kinds of the six body-mask properties and the six inline-primitive properties.
constexpr uint32_t kMaskKinds[6] = {0x10, 0x08, 0x80, 0x400, 0x02, 0x2000};
// Paired by position with kMaskKinds; the same position also selects the entry of kindMasks_.
constexpr uint32_t kMaskProps[6] = {0x9828F43Fu, 0xDE5365A1u, 0xAFE693CEu, 0xFB2BDF07u, 0x5DFDC07Fu, 0xD23DBAF8u};
// Ordered differently from kMaskKinds, so a position here is not an index into kindMasks_: kind
// 0x80 is at 0 here and at 2 there. AddInlinePrimitive looks the kind up again for that reason.
constexpr uint32_t kPrimitiveKinds[6] = {0x80, 0x10, 0x08, 0x02, 0x400, 0x2000};
constexpr uint32_t kPrimitiveProps[6] = {0x7CDCCF2Au, 0x8CF29543u, 0xFEC8CEA9u, 0x07D00083u, 0x330ACAABu, 0x74E63EE8u};
// The position of a hash is the index into ChunkDesc::values that it writes, so reordering the
// table would redirect the properties.
constexpr uint32_t kChunkFloatProps[7] = {0xC2F5FFD5u, 0xB94AE34Eu, 0x1CDAEBC2u, 0xED35B79Bu,
                                          0x4F17FC11u, 0xFEB5ED07u, 0x0E3BEC8Eu};

// The shape hashes are compared with HashNameCrc of the shape word, not with HashName, which the
// body names go through.
constexpr uint32_t kShapeBox = 0x1CCAFDCCu;
constexpr uint32_t kShapeOrientedCylinder = 0x4A182B8Fu;
constexpr uint32_t kShapeUprightCylinder = 0x73F51491u;

int IndexOf(const uint32_t (&table)[6], uint32_t hash) {
    for (int i = 0; i < 6; ++i)
        if (table[i] == hash) return i;
    return -1;
}

// Index of a chunk-index value: "chunk" or 0xA00E8589 is 0, then 1 to 8; -1 otherwise.
int32_t ChunkIndexOf(const char* value) {
    static constexpr uint32_t kHashes[9] = {0xA00E8589u, 0x9D0E80D0u, 0x9E0E8263u, 0xA30E8A42u, 0xA40E8BD5u,
                                            0xA10E871Cu, 0xA20E88AFu, 0xA70E908Eu, 0xA80E9221u};
    const uint32_t h = HashName(value);
    if (h == HashName("chunk")) return 0;
    for (int32_t i = 0; i < 9; ++i)
        if (kHashes[i] == h) return i;
    return -1;
}

// Case-blind: the non-empty value is a prefix of `word`.
bool IsPrefixOf(const char* value, const char* word) {
    // Accepts shortened words: "dyn" matches "dynamic", while "dynamics" is longer than the word
    // and an empty value has no letters, so both fail.
    const size_t n = std::strlen(value);
    return n > 0 && n <= std::strlen(word) && strncasecmp(value, word, n) == 0;
}

}  // namespace

// Measures the first model in its own space. A null geometry and one without a first model both
// return the default bounds, so callers need not test for either.
GeometryBounds GetGeometryBounds(const GameModel* geometry) {
    GeometryBounds b;
    const RedModel* model = geometry != nullptr ? geometry->firstModel : nullptr;
    if (model == nullptr) return b;
    b.centre = model->GetBoundCenter();
    b.minimum = model->GetBoundsMin();
    b.maximum = model->GetBoundsMax();
    b.radius = model->GetBoundRadius();
    return b;
}

EntityGeometryClass::EntityGeometryClass(uint32_t labelHash) : EntityClass(labelHash) {
    for (int i = 0; i < kMaxChunkKinds; ++i) {
        // Negative marks the speed as not set; SpawnChunks then works out a throw of its own.
        chunkEjectionSpeed[i] = -1.0f;
        chunkVelocityShare[i] = 1.0f;
        chunkLiftFactor[i] = 0.25f;
    }
}

EntityGeometryClass::EntityGeometryClass(EntityGeometryClass* base, uint32_t typeNameHash)
    : EntityClass(base, typeNameHash), FoleyFXCollideeClass(base), FoleyFXColliderClass(base) {
    for (int i = 0; i < kMaxChunkKinds; ++i) {
        chunkEjectionSpeed[i] = -1.0f;
        chunkVelocityShare[i] = 1.0f;
        chunkLiftFactor[i] = 0.25f;
    }
    if (base == nullptr) return;
    // Copies pointers, not chunks. The ownership bits are not copied with them, which is how the
    // destructor and SetChunkProperty tell inherited kinds from those begun here.
    for (int i = 0; i < kMaxChunkKinds; ++i) {
        chunkKinds[i] = base->chunkKinds[i];
        chunkCollision[i] = base->chunkCollision[i];
        chunkEjectionSpeed[i] = base->chunkEjectionSpeed[i];
        chunkVelocityShare[i] = base->chunkVelocityShare[i];
        chunkLiftFactor[i] = base->chunkLiftFactor[i];
        chunkHardpoints[i] = base->chunkHardpoints[i];
    }
    dynamicLighting = base->dynamicLighting;
    valueM = base->valueM;
    geometry = base->geometry;
    wordN = base->wordN;
    boundRadius = base->boundRadius;
    if (base->partCount > 0) {
        // The multipliers are copied in full because each class deletes its own array. The array
        // is allocated at full capacity so that later properties can append in place.
        parts = new (std::nothrow) PartMultiplier[kMaxPartMultipliers];
        if (parts != nullptr) {
            partCount = base->partCount;
            std::memcpy(parts, base->parts, sizeof(PartMultiplier) * static_cast<size_t>(partCount));
        }
    }
    attachedList = base->attachedList;
    partPoint = base->partPoint;
}

EntityGeometryClass::~EntityGeometryClass() {
    for (int i = 0; i < kMaxChunkKinds; ++i) {
        // Inherited kinds belong to the base class, which may still be using them.
        if (!OwnsChunkKind(i)) continue;
        delete chunkKinds[i];
        delete chunkCollision[i];
    }
    delete[] parts;
    // Frees the list this class read itself; attachedList is left alone because it may be the
    // base's, or this same list.
    delete pendingList_;
}

EntityClass* EntityGeometryClass::CreateDerivedClass(uint32_t typeNameHash) {
    return DeriveClass(this, typeNameHash);
}

Entity* EntityGeometryClass::CreateObject(const EntityDesc& desc) {
    // The null scene owner makes the object its own owner in the scene.
    auto* object = new (std::nothrow) EntityGeometry(this, desc, COLLISION_CLASS_STATIC, nullptr);
    // The constructor creates no effects, so they are added once the object is complete. A failed
    // allocation returns null to the caller.
    if (object != nullptr) object->CreateAttachedEffects();
    return object;
}

int EntityGeometryClass::CountChunkKinds() const {
    int n = 0;
    for (const ChunkDesc* d : chunkKinds) n += d != nullptr ? 1 : 0;
    return n;
}

// Returns false for an empty or out-of-range slot, which SpawnChunks relies on to skip it.
bool EntityGeometryClass::FillChunkSpawn(int i, ChunkSpawn& spawn) const {
    const ChunkDesc* d = i >= 0 && i < kMaxChunkKinds ? chunkKinds[i] : nullptr;
    if (d == nullptr) return false;
    // Runs first, so the geometry, draw model and rest model set below take precedence over what
    // it fills in.
    d->FillSpawn(spawn);
    spawn.geometry = d->geometry;
    spawn.drawModel = d->geometry != nullptr ? d->geometry->firstModel : nullptr;
    // A collision model without bodies is not handed on, and restModel then keeps the value it
    // had.
    if (CollisionModel* m = chunkCollision[i]; m != nullptr && m->GetBodyCount() > 0) spawn.restModel = m;
    return true;
}

int EntityGeometryClass::ChunkKindOfSlot(int n) const {
    // Counts used slots only, because n is lowered just for those. With slots 0 and 2 in use, n =
    // 1 gives 2 and n = 2 gives -1.
    for (int i = 0; i < kMaxChunkKinds; ++i)
        if (chunkKinds[i] != nullptr && n-- == 0) return i;
    return -1;
}

float EntityGeometryClass::GetPartMultiplier(int32_t body) const {
    // The first entry for a body wins, so a later duplicate has no effect. Unlisted bodies get 1,
    // which is why multipliers of 1 need no entry.
    for (int32_t i = 0; i < partCount; ++i)
        if (parts[i].body == body) return parts[i].multiplier;
    return 1.0f;
}

void EntityGeometryClass::ReportBadProperty(uint32_t nameHash, const char* value) const {
    // At most 64 characters of the value are logged, and a null value is printed as empty text.
    SK_LOG(LOG_INFORM, "class 0x%08X: property 0x%08X value \"%.64s\" skipped, left as it was", GetTypeNameHash(),
           nameHash, value != nullptr ? value : "");
}

// Until this runs, attachedList is still the pointer taken from the base, so objects created
// earlier would not get the entries read for this class.
void EntityGeometryClass::Finish() {
    // A class with entries of its own keeps them; one without keeps its base's.
    if (pendingList_ != nullptr && pendingList_->count > 0) attachedList = pendingList_;
    EntityClass::Finish();
}

// False means that no set was found under the name, which BeginChunkKind takes as the cue to look
// for a mesh.
bool EntityGeometryClass::AddCollisionSets(CollisionModel& model, const char* name, int* added) {
    const int sets = AddCollisionPrimitives(model, name);
    if (added != nullptr) *added = sets;
    return sets > 0;
}

// Builds up a kind's mask over repeated properties: naming body 3 and then body 0 gives 0x8 and
// then 0x9. The whole mask is written to the model each time, so the first name after a reset
// replaces whatever bits the model had for the kind. "None" or "Clear" empties it.
bool EntityGeometryClass::AddBodyToKind(uint32_t kind, const char* name) {
    const int m = IndexOf(kMaskKinds, kind);
    if (m < 0) return false;
    const uint32_t hash = HashName(name);
    if (hash == HashName("None") || hash == HashName("Clear")) {
        kindMasks_[m] = 0;
    } else {
        const int body = collisionModel.FindBodyByName(hash);
        // The upper bound also protects the 64-bit shift below from an index that is too large.
        if (body < 0 || body >= CollisionModel::kMaxBodies) return true;   // unknown name: nothing changes
        kindMasks_[m] |= 1ull << body;
    }
    collisionModel.SetKindMask(kind, CollisionMask::FromBits(kindMasks_[m]));
    return true;
}

// Reads a name, shape, bone, position and one to three sizes. Seven fields are the least, enough
// for a sphere; missing sizes stay 0. The widths in the format leave room for the terminator in
// each buffer.
bool EntityGeometryClass::AddInlinePrimitive(uint32_t kind, const char* value) {
    char name[128] = {}, shape[64] = {}, bone[128] = {};
    float px = 0, py = 0, pz = 0, a = 0, b = 0, c = 0;
    if (std::sscanf(value, "%127s %63s %127s %f %f %f %f %f %f", name, shape, bone, &px, &py, &pz, &a, &b, &c) < 7)
        return false;
    CollisionPrimitive primitive;
    switch (HashNameCrc(shape)) {
        case kShapeBox: primitive.SetBox(a, b, c, -1.0f); break;
        case kShapeOrientedCylinder: primitive.SetOrientedCylinder(a, b); break;
        case kShapeUprightCylinder: primitive.SetUprightCylinder(a, b); break;
        // A shape word that is not recognised also becomes a sphere, with the first size as its
        // radius.
        default: primitive.SetSphere(a); break;
    }
    // Identity rotation with the position in the last row, as the row-vector matrices here expect.
    Matrix4 local{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, px, py, pz, 1};
    auto* body = new (std::nothrow) CollisionBodyPrimitive(HashName(name), local, HashNameCrc(bone), primitive);
    if (body == nullptr) return false;

    // AddBody sets the body's bits by its flags; only this kind's mask takes it.
    CollisionMask kept[6];
    for (int i = 0; i < 6; ++i) kept[i] = collisionModel.GetKindMask(kMaskKinds[i]);
    if (!collisionModel.AddBody(body)) {
        // The model takes the body over only when AddBody succeeds; a refused body is still ours
        // to free.
        delete body;
        return false;
    }
    // The new body is the last one, so its index is the count less one.
    const int index = collisionModel.GetBodyCount() - 1;
    for (int i = 0; i < 6; ++i) collisionModel.SetKindMask(kMaskKinds[i], kept[i]);
    const int m = IndexOf(kMaskKinds, kind);
    CollisionMask mask = collisionModel.GetKindMask(kind);
    mask.SetBit(index);
    collisionModel.SetKindMask(kind, mask);
    // Recorded here as well because AddBodyToKind writes kindMasks_ over the model's mask; without
    // the bit, naming another body of this kind later would drop this primitive.
    if (m >= 0 && index < 64) kindMasks_[m] |= 1ull << index;

    const Vector3 centre = GetGeometryBounds(geometry).centre;
    const float dx = px - centre.x, dy = py - centre.y, dz = pz - centre.z;
    // The radius must cover the farthest point of the body as seen from the model's centre: a body
    // 3 and 4 units off along two axes is 5 away, and its own radius of 1 makes 6. The radius only
    // grows here. The centre is that of the geometry set so far.
    const float reach = std::sqrt(dx * dx + dy * dy + dz * dz) + body->GetBoundRadius();
    if (boundRadius < reach) boundRadius = reach;
    return true;
}

void EntityGeometryClass::BeginChunkKind(int index, const char* name) {
    // Beginning a slot again frees what this class put there, while an inherited kind is merely
    // let go.
    if (OwnsChunkKind(index)) {
        delete chunkKinds[index];
        delete chunkCollision[index];
    }
    // Emptied before anything is allocated, so a failure leaves an unused slot; SetChunkProperty
    // reads that as its result.
    chunkKinds[index] = nullptr;
    chunkCollision[index] = nullptr;
    ownedChunks_ &= ~(1u << index);
    auto* desc = new (std::nothrow) ChunkDesc;
    auto* model = new (std::nothrow) CollisionModel;
    // Both or neither: a slot in use has a descriptor and a collision model. Deleting the null one
    // of the pair is harmless.
    if (desc == nullptr || model == nullptr) {
        delete desc;
        delete model;
        return;
    }
    desc->geometry = FindGameModel(HashName(name));
    desc->collision = model;
    int sets = 0;
    AddCollisionSets(*model, name, &sets);
    if (sets == 0) {
        // No primitive sets: the mesh of the name, as one mesh body.
        if (const CollisionMesh* mesh = FindCollisionMesh(HashName(name)); mesh != nullptr) {
            auto* body = new (std::nothrow) CollisionBodyMesh(mesh, HashName(name));
            // As with inline primitives, a body the model refuses is freed here.
            if (body != nullptr && !model->AddBody(body)) delete body;
        }
    }

    const CollisionBodyPrimitive* set0 = FindCollisionPrimitive(name, 0);
    // A name with exactly one primitive set lends a copy of it as the physics body. With none,
    // with several, or if the copy fails, a box round the model is used instead.
    if (set0 != nullptr && FindCollisionPrimitive(name, 1) == nullptr) desc->physicsBody = CopyCollisionPrimitive(*set0);
    if (desc->physicsBody == nullptr) {
        const GeometryBounds bounds = GetGeometryBounds(desc->geometry);
        const Vector3 half((bounds.maximum.x - bounds.minimum.x) * 0.5f, (bounds.maximum.y - bounds.minimum.y) * 0.5f,
                           (bounds.maximum.z - bounds.minimum.z) * 0.5f);
        // Half the box's diagonal: sides of 2, 4 and 4 have halves of 1, 2 and 2, and so a radius
        // of 3.
        const float radius = std::sqrt(half.x * half.x + half.y * half.y + half.z * half.z);
        CollisionPrimitive box;
        box.SetBox(half.x, half.y, half.z, radius);
        const Vector3 c((bounds.maximum.x + bounds.minimum.x) * 0.5f, (bounds.maximum.y + bounds.minimum.y) * 0.5f,
                        (bounds.maximum.z + bounds.minimum.z) * 0.5f);
        // The model's bounds need not be centred on its origin, so the box is shifted to their
        // middle.
        Matrix4 local{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, c.x, c.y, c.z, 1};
        desc->physicsBody = new (std::nothrow) CollisionBodyPrimitive(HashName(name), local, 0, box);
    }
    chunkKinds[index] = desc;
    chunkCollision[index] = model;
    // The slot is filled and marked as owned only when both parts are built, so the destructor
    // frees complete pairs.
    ownedChunks_ |= 1u << index;
}

// Chunk-kind properties. *handled false: not one of them.
bool EntityGeometryClass::SetChunkProperty(uint32_t nameHash, const char* value, bool* handled) {
    *handled = true;
    // The index is static: it holds the last chunk index read by any class, not one per class.
    // Values that are not chunk names leave -1, and the properties below are then refused.
    const int32_t i = s_chunkIndex;
    const bool indexValid = i >= 0 && i < kMaxChunkKinds;
    switch (nameHash) {
        case kPropChunkBegin:
            if (!indexValid) return false;
            BeginChunkKind(i, value);
            return chunkKinds[i] != nullptr;
        // These four write to arrays of this class and not into a ChunkDesc, so a derived class
        // may adjust a kind it inherited without changing its base.
        case kPropChunkEjection: return indexValid && ParsePropertyFloat(value, &chunkEjectionSpeed[i]);
        case kPropChunkVelocityShare: return indexValid && ParsePropertyFloat(value, &chunkVelocityShare[i]);
        case kPropChunkLift: return indexValid && ParsePropertyFloat(value, &chunkLiftFactor[i]);
        case kPropChunkHardpoint:
            if (!indexValid) return false;
            chunkHardpoints[i] = HashNameCrc(value);
            return true;
        // These write into the descriptor itself, so they go on to the ownership test and the
        // second switch.
        case kPropChunkCount: case kPropChunkName: case kPropChunkPhysics: case kPropChunkVectorA:
        case kPropChunkVectorB: case kPropChunkFlag: case kPropChunkListAName: case kPropChunkListABone:
        case kPropChunkListBName: case kPropChunkListBBone: break;
        default: {
            bool isFloat = false;
            for (uint32_t h : kChunkFloatProps) isFloat = isFloat || h == nameHash;
            if (!isFloat) {
                *handled = false;
                return false;
            }
            break;
        }
    }

    // Writes into a ChunkDesc: only into one this class began itself.
    if (!indexValid || chunkKinds[i] == nullptr || !OwnsChunkKind(i)) {
        // Writing through an inherited pointer would alter the base class and every other class
        // derived from it, hence the refusal.
        SK_LOG(LOG_INFORM, "class 0x%08X: chunk property 0x%08X ignored: chunk kind %d is not one of this class's",
               GetTypeNameHash(), nameHash, static_cast<int>(i));
        return false;
    }
    ChunkDesc& d = *chunkKinds[i];
    switch (nameHash) {
        case kPropChunkCount: {
            unsigned short n = 0;
            if (std::sscanf(value, "%hu", &n) != 1) return false;
            // Only the low byte is kept, so 300 becomes 44.
            d.count = static_cast<uint8_t>(n & 0xFFu);
            return true;
        }
        case kPropChunkName: d.nameHash = HashName(value); return true;
        case kPropChunkPhysics: {
            const uint32_t h = HashName(value);
            // Any other word gives mode 1. Mode 3, from "leaf", is the one SpawnChunks slows to a
            // quarter.
            d.physicsMode = h == HashName("full") ? 0 : h == HashName("static") ? 2 : h == HashName("leaf") ? 3
                          : h == HashName("cockpit") ? 4 : 1;
            return true;
        }
        case kPropChunkVectorA: return ParsePropertyVector(value, &d.vectorA);
        case kPropChunkVectorB: return ParsePropertyVector(value, &d.vectorB);
        case kPropChunkFlag: {
            bool on = false;
            if (!ParsePropertyFlag(value, &on)) return false;
            d.flag = on ? 1 : 0;
            return true;
        }
        case kPropChunkListAName:
        case kPropChunkListBName: {
            ChunkDesc::BonePair* list = nameHash == kPropChunkListAName ? d.listA : d.listB;
            int32_t& count = nameHash == kPropChunkListAName ? d.listACount : d.listBCount;
            if (count >= ChunkDesc::kMaxPairs) return false;
            // A name opens a new pair with no bone; the bone property then fills the latest pair.
            // Name A, bone B, name C gives (A, B) and (C, 0).
            list[count].name = HashName(value);
            list[count].bone = 0;
            ++count;
            return true;
        }
        case kPropChunkListABone:
        case kPropChunkListBBone: {
            ChunkDesc::BonePair* list = nameHash == kPropChunkListABone ? d.listA : d.listB;
            const int32_t count = nameHash == kPropChunkListABone ? d.listACount : d.listBCount;
            // A bone has to follow a name, since there is no pair to fill before one.
            if (count <= 0) return false;
            list[count - 1].bone = HashNameCrc(value);
            return true;
        }
        default:
            for (int k = 0; k < 7; ++k)
                if (kChunkFloatProps[k] == nameHash) return ParsePropertyFloat(value, &d.values[k]);
            return false;
    }
}

bool EntityGeometryClass::SetProperty(uint32_t nameHash, const char* value) {
    // Refused once here, because the parsing below takes a valid string for granted.
    if (value == nullptr) return false;

    if (const int k = IndexOf(kMaskProps, nameHash); k >= 0) {
        char name[128] = {};
        // Takes the first word of the value and ignores the rest.
        if (std::sscanf(value, "%127s", name) != 1) return false;
        return AddBodyToKind(kMaskKinds[k], name);
    }
    if (const int k = IndexOf(kPrimitiveProps, nameHash); k >= 0) {
        if (AddInlinePrimitive(kPrimitiveKinds[k], value)) return true;
        ReportBadProperty(nameHash, value);
        return false;
    }

    bool ok = true;
    switch (nameHash) {
        case kPropGeometry: {
            geometry = FindGameModel(HashName(value));
            // Bodies are appended, so those from this index on are the new ones. Earlier bodies
            // were measured when they were added and are not visited again.
            const int first = collisionModel.GetBodyCount();
            AddCollisionSets(collisionModel, value, nullptr);
            // The bound sphere (round the geometry's centre) reaches the bodies added.
            const Vector3 centre = GetGeometryBounds(geometry).centre;
            for (int b = first; b < collisionModel.GetBodyCount(); ++b) {
                const Vector3 d = collisionModel.GetBodyLocalMatrixRef(b).Row(3) - centre;
                const float reach = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) + collisionModel.GetBody(b)->GetBoundRadius();
                if (boundRadius < reach) boundRadius = reach;
            }
            // Starts the named masks afresh, so the next mask property replaces the bits the model
            // set for its bodies instead of adding to an old selection.
            for (uint64_t& m : kindMasks_) m = 0;
            return true;
        }
        case kPropLighting:
            // A value matching neither word keeps the present setting and still counts as
            // accepted.
            if (IsPrefixOf(value, "dynamic")) dynamicLighting = true;
            else if (IsPrefixOf(value, "static")) dynamicLighting = false;
            return true;
        case kPropRenderDistance: ok = ParsePropertyFloat(value, &renderDistanceFactor); break;
        case kPropValueM: ok = ParsePropertyFloat(value, &valueM); break;
        case kPropModelFlag0:
        case kPropModelFlag1: {
            bool on = false;
            ok = ParsePropertyFlag(value, &on);
            // The model's flag changes only when the value parsed, so a bad one leaves it alone.
            if (ok && nameHash == kPropModelFlag0) collisionModel.SetWalkable(on);
            if (ok && nameHash == kPropModelFlag1) collisionModel.SetVehicleKind(on);
            break;
        }
        case kPropPartMultiplier: {
            char body[128] = {};
            float multiplier = 1.0f;
            const int n = std::sscanf(value, "%127s %f", body, &multiplier);
            if (n < 1) {
                ok = false;
                break;
            }
            if (n < 2) multiplier = 1.0f;
            // A multiplier of 1 is what GetPartMultiplier returns for an unlisted body, so storing
            // it would waste an entry. A full table accepts the property but adds nothing.
            if (partCount >= kMaxPartMultipliers || multiplier == 1.0f) return true;
            // The entry stores an index and not a name, so the body must already be in the
            // collision model; an unknown name is passed over without a report.
            const int index = collisionModel.FindBodyByName(HashName(body));
            if (index < 0) return true;
            if (parts == nullptr) parts = new (std::nothrow) PartMultiplier[kMaxPartMultipliers];
            if (parts == nullptr) return false;
            parts[partCount++] = PartMultiplier{index, multiplier};
            return true;
        }
        case kPropPartPoint: ok = ParsePropertyVector(value, &partPoint); break;
        case kPropChunkIndex:
            // Also goes on down the fall-back chain.
            s_chunkIndex = ChunkIndexOf(value);
            SetFallbackProperty(nameHash, value);
            return true;
        default: {
            bool handled = false;
            // Two answers are needed: `handled` says whether the property belongs to the chunk
            // kinds, `taken` whether its value was accepted. A refused chunk property must not go
            // on to the fall-back chain.
            const bool taken = SetChunkProperty(nameHash, value, &handled);
            if (handled) return taken;
            return SetFallbackProperty(nameHash, value);
        }
    }
    // Reached by the cases that break out of the switch; those that return have dealt with their
    // own result.
    if (!ok) ReportBadProperty(nameHash, value);
    return ok;
}

// The first taker ends the search. EntityClass comes last, so its answer decides for a property
// nobody else claimed.
bool EntityGeometryClass::SetFallbackProperty(uint32_t nameHash, const char* value) {
    if (AttachedEffects::ReadProperty(&pendingList_, nameHash, value, GetNameText())) return true;
    if (FoleyFXCollideeClass::SetProperty(nameHash, value)) return true;
    if (FoleyFXColliderClass::SetProperty(nameHash, value)) return true;
    return EntityClass::SetProperty(nameHash, value);
}
