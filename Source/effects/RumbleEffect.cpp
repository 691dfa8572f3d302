/*
 * Lists the placed effects in one array that the constructor fills and the destructor, a level
 * discard hook and Forget shrink. The array holds plain pointers and owns nothing. Fire looks its
 * effect class up by hash at each call, makes an instance and puts it at the stored placement.
 */
#include "Source/effects/RumbleEffect.h"

#include "Source/effects/OvEffectClass.h"
#include "Source/effects/OvEffectObject.h"
#include "base/MemHeap.h"

namespace {

RumbleEffect* s_effects[RumbleEffect::kMaxEffects];
int s_effectCount = 0;

void DropEffectsIn(const void* begin, const void* end) {
    const auto* b = static_cast<const char*>(begin);
    const auto* e = static_cast<const char*>(end);
    int kept = 0;
    for (int i = 0; i < s_effectCount; ++i) {
        const auto* p = reinterpret_cast<const char*>(s_effects[i]);
        if (!(p >= b && p < e)) s_effects[kept++] = s_effects[i];
    }
    s_effectCount = kept;
}

}  // namespace

RumbleEffect::RumbleEffect(const Matrix4& placement, uint32_t id, uint32_t effectClassHash)
    : placement_(placement), id_(id), effectClassHash_(effectClassHash) {
    static const bool hooked = MemHeapAddLevelDiscardHook(&DropEffectsIn);
    (void)hooked;
    if (s_effectCount < kMaxEffects) s_effects[s_effectCount++] = this;   // the class refuses more
}

RumbleEffect::~RumbleEffect() {
    // The later entries move down one, so the order holds. An effect already dropped by the hook
    // or Forget is not found, and the array stays as it is.
    for (int i = 0; i < s_effectCount; ++i)
        if (s_effects[i] == this) {
            for (int j = i + 1; j < s_effectCount; ++j) s_effects[j - 1] = s_effects[j];
            --s_effectCount;
            break;
        }
}

bool RumbleEffect::Fire() const {
    OvEffectClass* cls = OvEffectClass::Find(effectClassHash_);
    OvEffectObject* instance = cls != nullptr ? cls->CreateInstance() : nullptr;
    if (instance == nullptr) return false;
    instance->PlaceAtPoint(&placement_, false);
    return true;
}

RumbleEffect* RumbleEffect::Get(int i) { return i >= 0 && i < s_effectCount ? s_effects[i] : nullptr; }
int RumbleEffect::GetCount() { return s_effectCount; }
void RumbleEffect::Forget() { s_effectCount = 0; }
