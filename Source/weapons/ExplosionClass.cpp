/*
 * Turns the key and text pairs of explosion chunks into the settings that Explode later reads.
 * LoadExplosionClasses hands the chunk to the shared reader, which reaches this class through
 * ExplosionTraits to find or derive classes; SetProperty then parses one value at a time. A
 * derived class starts as a full copy of its source, so its own lines change or extend inherited
 * settings. Line order matters for debris: the geometry line restarts the trail lists, so trail
 * lines belong after it.
 */
#include "Source/weapons/ExplosionClass.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "Source/collision/CollisionBodyPrimitive.h"
#include "Source/collision/CollisionPrimitive.h"
#include "Source/collision/CollisionPrimitiveTable.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/EntityGeometryClass.h"
#include "Source/objects/GameModel.h"
#include "Source/weapons/ClassChunkReaderLocal.h"
#include "Source/weapons/ClassValuesLocal.h"
#include "Source/weapons/WeaponChunkReaders.h"
#include "Source/weapons/WeaponClasses.h"
#include "base/Log.h"

namespace {

constexpr uint32_t kModeWord3 = 0x2648CD55u;   // known by its hash alone

bool ReadVector(const char* value, Vector3* out) { return ParsePropertyVector(value, out) && std::isfinite(out->x) &&
                                                          std::isfinite(out->y) && std::isfinite(out->z); }

// Binds the shared chunk reader to explosion classes. The hooks for a name, a next level and the
// end of a class have nothing to do here, so NextLevel stays on the same class.
struct ExplosionTraits {
    using Class = ExplosionClass;
    static Class* Find(uint32_t hash) { return FindExplosionClass(hash); }
    static Class* Clone(Class* from, uint32_t hash) { return from->CreateDerivedClass(hash); }
    static void Named(Class*, const char*) {}
    static Class* NextLevel(Class* current) { return current; }
    static void Done(Class*) {}
};

}  // namespace

ExplosionClass::ExplosionClass(uint32_t labelHash) : Factory(labelHash) {}

// The copied chunk.body may point at the sphere the source owns. ownedChunkBody_ is not part of
// the copied data and starts null, so that sphere keeps a single owner.
ExplosionClass::ExplosionClass(ExplosionClass* source, uint32_t nameHash)
    : Factory(source, nameHash), ExplosionClassData(*source) {}

ExplosionClass::~ExplosionClass() { delete ownedChunkBody_; }

ExplosionClass* ExplosionClass::CreateDerivedClass(uint32_t nameHash) {
    return new (std::nothrow) ExplosionClass(this, nameHash);
}

void ExplosionClass::SetChunkGeometry(const char* name) {
    chunk.placement = Matrix4::Identity();
    chunk.geometry = FindGameModel(HashName(name));
    // Cleared first, so that a body from an earlier geometry line or from the source class does
    // not stay with the new model.
    chunk.body = nullptr;
    // Without this reset, inherited trail lines would use up the kMaxTrails slots of a class that
    // names new geometry.
    trailEffectCount = trailPointCount = 0;
    // The level's body "<name>0" when it stands alone, else a sphere about the model's box.
    if (CollisionBodyPrimitive* body0 = FindCollisionPrimitive(name, 0)) {
        // A second body under the same name means body 0 is only part of the shape, so the sphere
        // is used instead.
        if (FindCollisionPrimitive(name, 1) == nullptr) {
            chunk.body = body0;
            return;
        }
    }
    // Checked only after the body search, so a lone body is kept even without a model, though
    // ThrowDebris throws nothing then.
    if (chunk.geometry == nullptr) {
        SK_LOG(LOG_INFORM, "explosion class \"%s\": chunk geometry \"%s\" has no model and no body; no debris",
               ClassNameOf(GetTypeNameHash()), name);
        return;
    }
    const GeometryBounds bounds = GetGeometryBounds(chunk.geometry);
    const Vector3 half = (bounds.maximum - bounds.minimum) * 0.5f;
    const Vector3 centre = (bounds.maximum + bounds.minimum) * 0.5f;
    CollisionPrimitive sphere;
    // Half the box's diagonal, so the sphere reaches the corners: a box of 2 x 4 x 4 has the half
    // size (1, 2, 2) and the radius 3.
    sphere.SetSphere(D3DXVec3Length(&half));
    Matrix4 local = Matrix4::Identity();
    // The box's middle need not be the model's origin, so the sphere is moved there.
    local.Row(3) = centre;
    delete ownedChunkBody_;
    ownedChunkBody_ = new (std::nothrow) CollisionBodyPrimitive(0, local, 0, sphere);
    chunk.body = ownedChunkBody_;
}

bool ExplosionClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) return false;
    // Damage keys are tried first and count as handled even when the number is unreadable, so true
    // does not prove that a setting changed.
    if (SetDamageTemplateProperty(damage, nameHash, value)) return true;
    switch (nameHash) {
        case kPropDamageInnerRadius: return ParsePropertyFloat(value, &damageInnerRadius);
        case kPropDamageRadius:
        case kPropDamageRadius2: return ParsePropertyFloat(value, &damageRadius);
        case kPropShakeStrength: return ParsePropertyFloat(value, &shakeStrength);
        case kPropShakeInnerRadius: return ParsePropertyFloat(value, &shakeInnerRadius);
        case kPropShakeRadius:
        case kPropShakeRadius2: return ParsePropertyFloat(value, &shakeRadius);
        case kPropShakeDuration: return ParsePropertyFloat(value, &shakeDuration);
        case kPropPushStrength: return ParsePropertyFloat(value, &pushStrength);
        case kPropPushInnerRadius: return ParsePropertyFloat(value, &pushInnerRadius);
        case kPropPushRadius:
        case kPropPushRadius2: return ParsePropertyFloat(value, &pushRadius);
        case kPropPushesOnlyDead:
        case kPropDamagesOwner: {
            int32_t on = 0;
            if (!ParsePropertyInt(value, &on)) return false;
            const uint8_t bit = nameHash == kPropPushesOnlyDead ? kPushesOnlyDead : kDamagesOwner;
            // Both bits start set, so data mostly matters when it clears one: flags 3 with "0" for
            // kPropPushesOnlyDead becomes 2.
            flags = static_cast<uint8_t>(on != 0 ? flags | bit : flags & ~bit);
            return true;
        }
        case kPropEffect: {
            if (value[0] == 0 || effectCount >= kMaxEffects) return false;
            // An unknown name still takes a slot as null, and Explode draws among all slots, so it
            // becomes a chance of showing no effect. Lines append to inherited effects: two
            // inherited and one new make three.
            effects[effectCount++] = FindNamedEffect(value, "explosion", ClassNameOf(GetTypeNameHash()));
            return true;
        }
        case kPropDecal: decal = HashName(value); return true;
        case kPropWaterSplash: waterSplashEffect = HashName(value); return true;
        case kPropShieldEffect: shieldEffect = HashName(value); return true;
        case kPropSound: sound.SetFromName(value); return true;
        case kPropChunkCount:
        case kPropChunkBounce: {
            int64_t n = 0;
            if (ReadIntegers(value, &n, 1, 10) != 1) return false;
            (nameHash == kPropChunkCount ? chunkCount : chunk.bounceLimit) = SaturateUint8(n);
            return true;
        }
        case kPropChunkGeometry: SetChunkGeometry(value); return true;
        case kPropChunkLanding: chunk.impactEffect = HashName(value); return true;
        case kPropChunkMode: {
            const uint32_t h = HashName(value);
            // Any word other than the three tested gives mode 1.
            chunk.mode = h == kModeWord3 ? 3 : h == HashName("static") ? 2 : h == HashName("full") ? 0 : 1;
            return true;
        }
        case kPropChunkLocalPoint: return ReadVector(value, &chunkLocalPoint);
        case kPropChunkGravity: return ReadVector(value, &chunk.gravity);
        case kPropChunkTrailEffect:
            if (trailEffectCount >= kMaxTrails) return false;
            chunk.flightEffects[trailEffectCount++] = HashName(value);
            return true;
        case kPropChunkTrailPoint:
            if (trailPointCount >= kMaxTrails) return false;
            chunk.flightEffectBones[trailPointCount++] = HashName(value);
            return true;
        case kPropChunkSpeed: {
            float lo = 0.0f, hi = 0.0f;
            // Both numbers must be read before either is stored, so a lone "5" changes nothing. A
            // negative first number makes ThrowDebris derive the speed from pushRadius.
            if (std::sscanf(value, "%f %f", &lo, &hi) != 2 || !std::isfinite(lo) || !std::isfinite(hi)) return false;
            chunkSpeedMin = lo;
            chunkSpeedMax = hi;
            return true;
        }
        case kPropChunkStartOffset: return ParsePropertyFloat(value, &chunkStartOffset);
        case kPropFlashColour: {
            // R G B [I]: bytes (B, G, R) times I / 255, alpha 255.
            int64_t c[4] = {};
            const int n = ReadIntegers(value, c, 4, 10);
            if (n < 3) return false;
            // Saturating the factors to 32 bits keeps their product within 64 bits.
            const int64_t intensity = n == 4 ? SaturateInt32(c[3]) : 255;
            for (int i = 0; i < 3; ++i) {
                // With "200 100 0 128" red becomes 200 * 128 / 255 = 100; with three numbers the
                // values are taken as they are.
                const int64_t v = n == 4 ? SaturateInt32(c[i]) * intensity / 255 : c[i];
                // Red is read first but stored at index 2, since the bytes run blue, green, red.
                flashColour[2 - i] = static_cast<uint8_t>(v & 0xFF);
            }
            flashColour[3] = 255;
            return true;
        }
        case kPropFlashRadius: return ParsePropertyFloat(value, &flashRadius);
        case kPropFlashDuration: return ParsePropertyFloat(value, &flashDuration);
        case kPropVisibilityRadius: return ParsePropertyFloat(value, &visibilityRadius);
        default: return false;
    }
}

ExplosionClass* FindExplosionClass(uint32_t nameHash) {
    // Hash 0 stands for no class and is answered without a search.
    return nameHash != 0 ? ExplosionClass::Find(nameHash) : nullptr;
}

bool LoadExplosionClasses(FileChunk& chunk) {
    static constexpr ClassChunkRules kRules = {"explosion", 128, 128, 128, false};
    return ReadClassChunk<ExplosionTraits>(chunk, kRules);
}
