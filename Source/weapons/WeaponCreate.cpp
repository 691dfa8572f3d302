// WeaponClass::CreateWeapon, SpawnFireEffect and RenderModel: the weapons, fire effects and models of a class.
#include <cstdio>
#include <new>

#include "Graphics/PC/RedModel.h"
#include "Graphics/scene/BoneMatrixTable.h"
#include "Source/control/CameraServices.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/effects/OvEffectObject.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/weapons/AmmoCounter.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponClass.h"
#include "Source/weapons/WeaponPools.h"
#include "base/Log.h"
#include "base/MemoryPool.h"
#include "base/StringPool.h"

namespace {

constexpr float kFireEffectRadius = 30.0f;
constexpr float kFireEffectRange = 70.0f;

// "unlimited" or the count.
const char* RoundsText(int32_t rounds, char (&text)[16]) {
    if (rounds == AmmoData::kUnlimited) return "unlimited";
    // The array arrives by reference, so sizeof is 16 here, enough for the longest int32_t and its
    // terminator.
    std::snprintf(text, sizeof text, "%d", static_cast<int>(rounds));
    return text;
}

// The class name of the weapon's carrier, "none" without one.
const char* OwnerClassName(Controllable* owner, char (&text)[16]) {
    GameObject* entity = owner != nullptr ? owner->GetEntity() : nullptr;
    const GameObjectClass* cls = entity != nullptr ? entity->GetObjectClass() : nullptr;
    if (cls == nullptr) return "none";
    // A hash with no pooled name is printed in hex into the caller's buffer, so that buffer must
    // outlive the returned text.
    if (const char* name = FindPooledName(cls->GetTypeNameHash())) return name;
    std::snprintf(text, sizeof text, "0x%08X", cls->GetTypeNameHash());
    return text;
}

}  // namespace

// Each failure returns null, so callers must test the result. Resolve runs before the class is
// used to build anything.
Weapon* WeaponClass::CreateWeapon(const WeaponDesc& desc) {
    Resolve();
    const char* name = className[0] != 0 ? className : "?";
    if (GetWeaponPool().IsFull()) {
        SK_LOG(LOG_INFORM, "weapon %s not made: the \"Weapon\" pool is full", name);
        return nullptr;
    }
    Weapon* weapon = NewWeapon(desc);
    if (weapon == nullptr) {
        SK_LOG(LOG_INFORM, "weapon %s not made: the \"Weapon\" pool gives no element", name);
        return nullptr;
    }
    // A weapon lacking its counter or heat bar is deleted again, so a returned weapon has both;
    // the log line below reads the counter untested.
    if (weapon->GetAmmoCounter() == nullptr || weapon->GetHeatBar() == nullptr) {
        SK_LOG(LOG_INFORM, "weapon %s not made: the \"%s\" pool gives no element", name,
               weapon->GetAmmoCounter() == nullptr ? "AmmoCounter" : "EnergyBar");
        delete weapon;
        return nullptr;
    }
    // Three buffers, because the three texts are alive together in one log call.
    char owner[16], rounds[16], maxRounds[16];
    SK_LOG(LOG_INFORM, "weapon %s made for %s: rounds %s of %s", name, OwnerClassName(desc.owner, owner),
           RoundsText(weapon->GetAmmoCounter()->GetRounds(), rounds),
           RoundsText(weapon->GetAmmoCounter()->GetMaxRounds(), maxRounds));
    return weapon;
}

// The virtual step of CreateWeapon: a derived class overrides it to build its own kind, and
// nothrow turns a failed allocation into the null tested there.
Weapon* WeaponClass::NewWeapon(const WeaponDesc& desc) { return new (std::nothrow) Weapon(this, desc); }

void WeaponClass::DrawMuzzleFlash(float fraction, const Vector3& position, const Vector3& direction) const {
    if (!(flashSize > 0.0f) || flashModel == nullptr) return;
    const uint32_t alpha = flashColour >> 24;
    const float scaled = static_cast<float>(alpha) * 2.0f * fraction;
    // Twice the fraction, capped at the colour's own alpha and floored at 0: with alpha 200,
    // fraction 0.25 gives 100, and 0.5 or more gives 200.
    const uint32_t a = scaled < static_cast<float>(alpha) ? static_cast<uint32_t>(scaled > 0.0f ? scaled : 0.0f) : alpha;
    const uint32_t colour = (flashColour & 0x00FFFFFFu) | (a << 24);
    // Perpendicular to the direction within the horizontal plane: direction (0, 0, 1) gives side
    // (-1, 0, 0), and the cross product then gives up (0, 1, 0).
    const Vector3 side(-direction.z, 0.0f, direction.x);
    Vector3 up;
    D3DXVec3Cross(&up, &side, &direction);
    Matrix4 m = Matrix4::Identity();
    m.Row(0) = side * flashSize;
    m.Row(1) = up * flashSize;
    m.Row(2) = direction * flashSize;
    m.Row(3) = position;
    m.m[0][3] = m.m[1][3] = m.m[2][3] = 0.0f;
    m.m[3][3] = 1.0f;
    flashModel->Render(&m, nullptr, colour, 0, nullptr);
}

void WeaponClass::SpawnFireEffect(const Matrix4& at) {
    // The view test comes first, so no effect object is created for a shot outside the cameras'
    // views.
    if (fireEffect == nullptr || !IsPointInAnyCameraView(at.Row(3), kFireEffectRadius, kFireEffectRange)) return;
    if (OvEffectObject* instance = fireEffect->CreateInstance()) instance->PlaceAtPoint(&at, false);
}

// True only if the model was drawn; otherwise drawnAt keeps its old value.
bool WeaponClass::RenderModel(const Matrix4& at, const BoneMatrixTable* ownerNodes, bool draw, Matrix4* drawnAt) const {
    if (!draw || model == nullptr) return false;
    Matrix4 matrix = at;
    if (ownerNodes != nullptr) {
        const Matrix4* hand = ownerNodes->Find(UsesOtherHand() ? kOtherHandPoint : kHandPoint);
        if (hand == nullptr) return false;
        // Row vectors: at applies first, as an offset within the hand's space, then the hand's
        // matrix places it.
        matrix = at * *hand;
    }
    model->Render(&matrix, nullptr, 0xFFFFFFFFu, 0, nullptr);
    if (drawnAt != nullptr) *drawnAt = matrix;
    return true;
}
