// Stand-in for the effect-class table until effects are built: up to 64 classes by name, entered as they are made
// (a class beyond them is never found); instances come from OvEffectObjectStandIn.cpp.
#include "Source/effects/OvEffectClass.h"

namespace {
constexpr int kMaxClasses = 64;
OvEffectClass* s_classes[kMaxClasses];
int s_count = 0;
}  // namespace

OvEffectClass::OvEffectClass(uint32_t nameHash) : nameHash_(nameHash) {
    if (s_count < kMaxClasses) s_classes[s_count++] = this;
}

OvEffectClass::~OvEffectClass() {
    for (int i = 0; i < s_count; ++i)
        if (s_classes[i] == this) {
            s_classes[i] = s_classes[--s_count];
            return;
        }
}

OvEffectClass* OvEffectClass::Find(uint32_t nameHash) {
    for (int i = 0; i < s_count; ++i)
        if (s_classes[i]->GetNameHash() == nameHash) return s_classes[i];
    return nullptr;
}
