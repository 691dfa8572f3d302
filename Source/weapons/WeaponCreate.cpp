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
    std::snprintf(text, sizeof text, "%d", static_cast<int>(rounds));
    return text;
}

// The class name of the weapon's carrier, "none" without one.
const char* OwnerClassName(Controllable* owner, char (&text)[16]) {
    GameObject* entity = owner != nullptr ? owner->GetEntity() : nullptr;
    const GameObjectClass* cls = entity != nullptr ? entity->GetObjectClass() : nullptr;
    if (cls == nullptr) return "none";
    if (const char* name = FindPooledName(cls->GetTypeNameHash())) return name;
    std::snprintf(text, sizeof text, "0x%08X", cls->GetTypeNameHash());
    return text;
}

}  // namespace

Weapon* WeaponClass::CreateWeapon(const WeaponDesc& desc) {
    Resolve();
    const char* name = className[0] != 0 ? className : "?";
    if (GetWeaponPool().IsFull()) {
        SK_LOG(LOG_INFORM, "weapon %s not made: the \"Weapon\" pool is full", name);
        return nullptr;
    }
    Weapon* weapon = new (std::nothrow) Weapon(this, desc);
    if (weapon == nullptr) {
        SK_LOG(LOG_INFORM, "weapon %s not made: the \"Weapon\" pool gives no element", name);
        return nullptr;
    }
    if (weapon->GetAmmoCounter() == nullptr || weapon->GetHeatBar() == nullptr) {
        SK_LOG(LOG_INFORM, "weapon %s not made: the \"%s\" pool gives no element", name,
               weapon->GetAmmoCounter() == nullptr ? "AmmoCounter" : "EnergyBar");
        delete weapon;
        return nullptr;
    }
    char owner[16], rounds[16], maxRounds[16];
    SK_LOG(LOG_INFORM, "weapon %s made for %s: rounds %s of %s", name, OwnerClassName(desc.owner, owner),
           RoundsText(weapon->GetAmmoCounter()->GetRounds(), rounds),
           RoundsText(weapon->GetAmmoCounter()->GetMaxRounds(), maxRounds));
    return weapon;
}

void WeaponClass::SpawnFireEffect(const Matrix4& at) {
    if (fireEffect == nullptr || !IsPointInAnyCameraView(at.Row(3), kFireEffectRadius, kFireEffectRange)) return;
    if (OvEffectObject* instance = fireEffect->CreateInstance()) instance->PlaceAtPoint(at, false);
}

bool WeaponClass::RenderModel(const Matrix4& at, const BoneMatrixTable* ownerNodes, bool draw, Matrix4* drawnAt) const {
    if (!draw || model == nullptr) return false;
    Matrix4 matrix = at;
    if (ownerNodes != nullptr) {
        const Matrix4* hand = ownerNodes->Find(UsesOtherHand() ? kOtherHandPoint : kHandPoint);
        if (hand == nullptr) return false;
        matrix = at * *hand;
    }
    model->Render(&matrix, nullptr, 0xFFFFFFFFu, 0, nullptr);
    if (drawnAt != nullptr) *drawnAt = matrix;
    return true;
}
