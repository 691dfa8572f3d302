// Stand-in for effect instances until effects are built: an instance keeps its class, placement, the object it is
// attached to and whether it is active; nothing is drawn, and Remove frees it at once.
#include "Source/effects/OvEffectObject.h"

#include <new>

#include "Source/effects/OvEffectClass.h"

namespace {
int s_live = 0;
}

OvEffectObject::OvEffectObject(OvEffectClass* cls) : class_(cls) { ++s_live; }

OvEffectObject::~OvEffectObject() { --s_live; }

void OvEffectObject::PlaceAtPoint(const Matrix4& matrix, bool) { placement_ = matrix; }

void OvEffectObject::AttachToObject(KtlHandled* object) { attached_.Set(object); }

void OvEffectObject::Deactivate() { active_ = false; }

void OvEffectObject::Remove() { delete this; }

int OvEffectObject::GetLiveCount() { return s_live; }

OvEffectObject* OvEffectClass::CreateInstance() { return new (std::nothrow) OvEffectObject(this); }
