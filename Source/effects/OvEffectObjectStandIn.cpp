// Stand-in for effect instances until effects are built: an instance keeps its class, placement, the object it is
// attached to and whether it is active; nothing is drawn, Remove frees it at once, and the level's unload
// (DestroyAllEffects) removes those left.
#include "Source/effects/OvEffectObject.h"

#include <new>

#include "Source/effects/OvEffectClass.h"

namespace {
int s_live = 0;
OvEffectObject* s_first = nullptr;
}  // namespace

OvEffectObject::OvEffectObject(OvEffectClass* cls) : class_(cls) {
    ++s_live;
    nextLive_ = s_first;
    if (s_first != nullptr) s_first->prevLive_ = this;
    s_first = this;
}

OvEffectObject::~OvEffectObject() {
    --s_live;
    if (prevLive_ != nullptr) prevLive_->nextLive_ = nextLive_;
    else s_first = nextLive_;
    if (nextLive_ != nullptr) nextLive_->prevLive_ = prevLive_;
}

void OvEffectObject::PlaceAtPoint(const Matrix4& matrix, bool) { placement_ = matrix; }

void OvEffectObject::PlaceAtPointUpright(const Vector3& point, bool) {
    placement_ = Matrix4::Identity();
    placement_.Row(3) = point;
}

void OvEffectObject::AttachToObject(KtlHandled* object) { attached_.Set(object); }

void OvEffectObject::Deactivate() { active_ = false; }

void OvEffectObject::Remove() { delete this; }

int OvEffectObject::GetLiveCount() { return s_live; }

void OvEffectObject::RemoveAll() {
    while (s_first != nullptr) s_first->Remove();
}

OvEffectObject* OvEffectClass::CreateInstance() { return new (std::nothrow) OvEffectObject(this); }
