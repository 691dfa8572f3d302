// Death effects of vehicles and units: an effect attached at one of the
// object's collision bodies picked by the game's random generator (at the
// object itself when that body has no bone).
//
//   AttachEffectAtRandomBody(walker, OvEffectClass::Find(hash));
//
// Nothing for a null effect class. Main thread only.
#pragma once

class GameObject;
class OvEffectClass;

void AttachEffectAtRandomBody(GameObject* object, OvEffectClass* effect);
