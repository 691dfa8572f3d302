/*
 * Creates effect instances from an effect class and ties them to a game object. The held pair
 * works on one instance through the caller's reference; the death effect keeps no reference.
 */
#include "Source/vehicles/VehicleEffects.h"

#include <cstdint>

#include "Source/collision/CollisionModel.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/effects/OvEffectObject.h"
#include "Source/objects/GameObject.h"
#include "base/RandomGenerator.h"

void AttachHeldEffect(KtlHandleRef<OvEffectObject>& held, uint32_t effectHash, GameObject* object) {
    // A filled reference wins: the effect in it stays even when a different hash is passed, so
    // callers remove it first to change effects.
    if (object == nullptr || effectHash == 0 || held.Get() != nullptr) return;
    OvEffectClass* effect = OvEffectClass::Find(effectHash);
    OvEffectObject* e = effect != nullptr ? effect->CreateInstance() : nullptr;
    if (e == nullptr) return;
    e->AttachToObject(object);
    held.Set(e);
}

void RemoveHeldEffect(KtlHandleRef<OvEffectObject>& held) {
    if (OvEffectObject* e = held.Get()) e->Remove();
    held.Set(nullptr);
}

void AttachEffectAtRandomBody(GameObject* object, OvEffectClass* effect) {
    OvEffectObject* e = object != nullptr && effect != nullptr ? effect->CreateInstance() : nullptr;
    if (e == nullptr) return;
    const CollisionModel* model = object->GetModel();
    const int bodies = model != nullptr ? model->GetBodyCount() : 0;
    // Without bodies the index is -1 and the random generator is not advanced; with 5 bodies a
    // draw of 13 picks body 3.
    const int body = bodies > 0 ? static_cast<int>(RandomNext() % static_cast<uint32_t>(bodies)) : -1;
    if (const uint32_t bone = body >= 0 ? model->GetBodyBone(body) : 0u; bone != 0)
        e->AttachToObjectHardpoint(object, bone, &model->GetBodyLocalMatrixRef(body));
    else
        e->PlaceAtPoint(&object->GetMatrix(), false);
}
