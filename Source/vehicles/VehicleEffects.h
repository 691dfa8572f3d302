// Effects vehicles and units hold or leave: one effect of a class held by a
// reference while it lives (a charge glow, a trail, a timed power-up's
// effect), and a death effect attached at one of the object's collision
// bodies picked by the game's random generator (at the object itself when
// that body has no bone).
//
//   AttachHeldEffect(chargeEffect_, class_->chargeEffect, this);   // nothing while the last one lives
//   RemoveHeldEffect(chargeEffect_);
//   AttachEffectAtRandomBody(walker, OvEffectClass::Find(hash));
//
// Nothing for a null object, a hash of 0 or an unknown class. Main thread only.
#pragma once

#include <cstdint>

#include "Source/effects/OvEffectObject.h"
#include "base/KtlHandleRef.h"

class GameObject;
class OvEffectClass;

void AttachHeldEffect(KtlHandleRef<OvEffectObject>& held, uint32_t effectHash, GameObject* object);
void RemoveHeldEffect(KtlHandleRef<OvEffectObject>& held);
void AttachEffectAtRandomBody(GameObject* object, OvEffectClass* effect);
