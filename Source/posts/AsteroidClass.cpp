/*
 * Reads an asteroid class's properties, builds its collision bodies and creates its rocks.
 * SetProperty stores the plain values and sends the model key to SetCollision and the body keys to
 * AddBodyToKind. Those two share a pair of file-wide masks, so one class's model key must come
 * before its body keys, with no other asteroid class's model or body keys in between. CreateObject
 * then makes a rock, registers it for collision if the class asks for it and starts its thread.
 */
#include "Source/posts/AsteroidClass.h"

#include <cstdio>
#include <new>

#include "Source/collision/CollisionBodyMesh.h"
#include "Source/collision/CollisionBodyPrimitive.h"
#include "Source/collision/CollisionMask.h"
#include "Source/collision/CollisionMesh.h"
#include "Source/collision/CollisionModel.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/GameModel.h"
#include "Source/posts/Asteroid.h"
#include "Source/weapons/WeaponClasses.h"
#include "base/MemoryPool.h"
#include "base/NameHash.h"

namespace {

// The working masks of the body keys, one pair for every asteroid class: the model key clears them.
CollisionMask s_unitMask;
CollisionMask s_shotMask;

// Text that does not start with a number leaves the target alone, so a range limit keeps its
// default or inherited value.
bool ReadFloat(const char* text, float* out) {
    float v = 0.0f;
    if (text == nullptr || std::sscanf(text, "%f", &v) != 1) return false;
    *out = v;
    return true;
}

}  // namespace

// Without a base the defaults from the header stand. Inherited pieces count towards the limit, so
// with three from the base, the next piece key fills index 3 and leaves room for six more.
AsteroidClass::AsteroidClass(AsteroidClass* base, uint32_t typeNameHash) : GameObjectClass(base, typeNameHash) {
    if (base == nullptr) return;
    speedMin = base->speedMin;
    speedMax = base->speedMax;
    spinMin = base->spinMin;
    spinMax = base->spinMax;
    collide = base->collide;
    for (int i = 0; i < kMaxPieces; ++i) pieces[i] = base->pieces[i];
    pieceCount = base->pieceCount;
    breakExplosion = base->breakExplosion;
    destroyExplosion = base->destroyExplosion;
}

EntityClass* AsteroidClass::CreateDerivedClass(uint32_t typeNameHash) { return DeriveClass(this, typeNameHash); }

Entity* AsteroidClass::CreateObject(const EntityDesc& desc) {
    if (IsDedicatedServer()) return nullptr;
    auto* rock = new (std::nothrow) Asteroid(this, desc);
    // The allocation fails quietly when the pool is full, so nothing has been registered or
    // started yet.
    if (rock == nullptr) return nullptr;
    if (collide != 0) rock->RegisterAsAsteroid();
    rock->StartThreads();
    return rock;
}

// Each key adds one bit to the mask gathered so far and stores the whole mask again. Naming body 0
// and then body 2 gives the kind the bits 1 and then 5. A name the model does not have changes
// nothing.
void AsteroidClass::AddBodyToKind(uint32_t kind, const char* name) {
    const int i = collisionModel.FindBodyByName(HashName(name));
    if (i < 0) return;
    CollisionMask& mask = kind == COLLISION_KIND_SHOT ? s_shotMask : s_unitMask;
    mask.SetBit(i % 32);
    collisionModel.SetKindMask(kind, mask);
}

// The model's bodies; a collision mesh of the model's name alone meets units and shots; a model without bodies
// gets an upright cylinder round its box.
void AsteroidClass::SetCollision(const char* value) {
    GameObjectClass::SetProperty(kPropGeometry, value);
    CollisionModel& model = collisionModel;
    s_unitMask = CollisionMask();
    s_shotMask = CollisionMask();
    // Counted after the base class has handled the model but before the mesh body is added, so a
    // mesh does not prevent the cylinder below.
    const int bodiesBefore = model.GetBodyCount();
    const CollisionMesh* mesh = FindCollisionMesh(HashName(value));
    if (mesh != nullptr) {
        // The model takes over the body only when AddBody succeeds; otherwise it is deleted here.
        if (auto* body = new (std::nothrow) CollisionBodyMesh(mesh, HashName("CollisionMesh"));
            body != nullptr && !model.AddBody(body))
            delete body;
        const int i = model.FindBodyByName(HashName("CollisionMesh"));
        if (i >= 0) {
            s_unitMask.SetBit(i % 32);
            s_shotMask.SetBit(i % 32);
        }
    }
    if (bodiesBefore == 0 && geometry != nullptr) {
        const GeometryBounds b = GetGeometryBounds(geometry);
        const Vector3 half = (b.maximum - b.minimum) * 0.5f;
        CollisionPrimitive cylinder;
        // The radius is the mean of the two horizontal half sizes and the height is the full box
        // height. A box of 4 by 6 by 2 has halves 2, 3 and 1, giving radius 1.5 and height 6.
        cylinder.SetUprightCylinder((half.x + half.z) * 0.5f, 2.0f * half.y);
        Matrix4 at = Matrix4::Identity();
        at.Row(3) = (b.maximum + b.minimum) * 0.5f;
        if (auto* body = new (std::nothrow) CollisionBodyPrimitive(HashName("main_body"), at, 0, cylinder);
            body != nullptr && !model.AddBody(body))
            delete body;
    }
    // The masks hold only the mesh's bit at this point, which shuts the other bodies out for units
    // and shots until a later body key adds them.
    if (mesh != nullptr) {
        model.SetKindMask(COLLISION_CLASS_UNIT, s_unitMask);
        model.SetKindMask(COLLISION_KIND_SHOT, s_shotMask);
    }
}

bool AsteroidClass::SetProperty(uint32_t nameHash, const char* value) {
    // The parsers below need a real string; an empty one simply fails to match.
    if (value == nullptr) value = "";
    switch (nameHash) {
        case kPropSpeedMin: ReadFloat(value, &speedMin); return true;
        case kPropSpeedMax: ReadFloat(value, &speedMax); return true;
        case kPropSpinMin: ReadFloat(value, &spinMin); return true;
        case kPropSpinMax: ReadFloat(value, &spinMax); return true;
        case kPropCollide: {
            int v = 0;
            if (std::sscanf(value, "%d", &v) == 1) collide = v;
            return true;
        }
        case kPropPiece: {
            char pieceClass[64] = {}, bone[64] = {};
            // Both words are needed, and an entry beyond the tenth is dropped, yet the key still
            // counts as handled. The class name and the bone name are hashed by different
            // functions, each to suit its own lookup in Asteroid::Break.
            if (pieceCount < kMaxPieces && std::sscanf(value, "%63s %63s", pieceClass, bone) == 2)
                pieces[pieceCount++] = Piece{HashName(pieceClass), HashNameCrc(bone)};
            return true;
        }
        case kPropExplosion:
        case kPropExplosionB:
        // All three keys write the same field, so the last one read wins.
        case kPropExplosionC: destroyExplosion = FindExplosionClass(HashName(value)); return true;
        case kPropBreakExplosion: breakExplosion = FindExplosionClass(HashName(value)); return true;
        case kPropGeometry: SetCollision(value); return true;
        case kPropBody: AddBodyToKind(COLLISION_CLASS_UNIT, value); return true;
        case kPropShotBody: AddBodyToKind(COLLISION_KIND_SHOT, value); return true;
        default: return GameObjectClass::SetProperty(nameHash, value);
    }
}
