/*
 * Turns property text into the settings of a rumble class and uses them when a region fires.
 * CreateDerivedClass copies the settings of the class it is called on and lists the new class,
 * SetProperty then overrides single values, and CreateObject hands the effect class hash to the
 * placed effect. PlayRumbleEffects plays the sound and fires the placed effects whose id is the
 * group's hash. The class list holds plain pointers, dropped when their heap is discarded or at
 * the reset.
 */
#include "Source/effects/RumbleEffectClass.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "Source/effects/RumbleEffect.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"

namespace {

RumbleEffectClass* s_classes[RumbleEffectClass::kMaxClasses];
int s_classCount = 0;

constexpr uint32_t kPropDelayA = 0x8b37cab4u;
constexpr uint32_t kPropDelayB = 0xf8c69a26u;
constexpr uint32_t kPropStrengthA = 0xc3e9c081u;
constexpr uint32_t kPropStrengthB = 0x4fb4269fu;
constexpr uint32_t kPropDurationA = 0x626eeba0u;
constexpr uint32_t kPropDurationB = 0xcff18812u;
constexpr uint32_t kPropSound = 0x7a5ff18fu;
constexpr uint32_t kPropEffect = 0xb5234678u;
constexpr uint32_t kExtraProps[RumbleEffectClass::kExtraValues] = {
    0x5a4042b1u, 0x569c3e43u, 0x4456e84au, 0x25779a5cu, 0xa4fbdbc8u, 0xf440c23au, 0x1c5461b1u, 0x78221603u,
    0xe1c681cau, 0xe2742820u, 0x1cb9e68du, 0x7189dcc3u, 0xbf6413aeu, 0x220abe04u, 0x4104158du, 0x931a6a3bu};

// A finite "%f" value, else the old one.
void ReadFloat(const char* text, float* out) {
    // Trailing text is ignored, so "0.5 s" gives 0.5, while "nan" parses but fails the finite test
    // and leaves the old value.
    float v = 0.0f;
    if (std::sscanf(text, "%f", &v) == 1 && std::isfinite(v)) *out = v;
}

// The first word of the text (at most 63 characters), "" when none.
void FirstWord(const char* text, char (&word)[64]) {
    word[0] = 0;
    if (std::sscanf(text, "%63s", word) != 1) word[0] = 0;
}

// Closes the gaps in order: with three classes listed and the second in the span, the third moves
// to slot 1 and the count becomes 2.
void DropClassesIn(const void* begin, const void* end) {
    const auto* b = static_cast<const char*>(begin);
    const auto* e = static_cast<const char*>(end);
    int kept = 0;
    for (int i = 0; i < s_classCount; ++i) {
        const auto* p = reinterpret_cast<const char*>(s_classes[i]);
        if (!(p >= b && p < e)) s_classes[kept++] = s_classes[i];
    }
    s_classCount = kept;
}

}  // namespace

RumbleEffectClass::RumbleEffectClass(RumbleEffectClass* base, uint32_t typeNameHash)
    : EntityClass(base, typeNameHash), ranges(base->ranges), sound(base->sound), effectClassHash(base->effectClassHash) {
    for (int i = 0; i < kExtraValues; ++i) extra[i] = base->extra[i];
}

EntityClass* RumbleEffectClass::CreateDerivedClass(uint32_t typeNameHash) {
    static const bool hooked = MemHeapAddLevelDiscardHook(&DropClassesIn);
    (void)hooked;
    // Tested before the allocation, so a refused class takes no heap memory.
    if (s_classCount >= kMaxClasses) {
        SK_LOG(LOG_WARNING, "rumble effect class 0x%08X not made: only %d fit", typeNameHash, kMaxClasses);
        return nullptr;
    }
    void* memory = MemHeapTryAllocate(MemHeapGetCurrent(), sizeof(RumbleEffectClass), false);
    if (memory == nullptr) return nullptr;
    auto* cls = new (memory) RumbleEffectClass(this, typeNameHash);
    s_classes[s_classCount++] = cls;
    return cls;
}

Entity* RumbleEffectClass::CreateObject(const EntityDesc& desc) {
    // The RumbleEffect constructor leaves an effect out of a full array without a word, and its
    // group could then not fire it, so the limit is tested here.
    if (RumbleEffect::GetCount() >= RumbleEffect::kMaxEffects) {
        SK_LOG(LOG_WARNING, "rumble effect 0x%08X not made: only %d fit", desc.objectId, RumbleEffect::kMaxEffects);
        return nullptr;
    }
    // The hash is copied, so a later change to the class does not reach effects already placed.
    return new (std::nothrow) RumbleEffect(desc.placement, desc.objectId, effectClassHash);
}

// True means the name is known, even when a number did not parse and the old value stayed.
bool RumbleEffectClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) return false;
    char word[64];
    switch (nameHash) {
        case kPropDelayA: ReadFloat(value, &ranges.delay[0]); return true;
        case kPropDelayB: ReadFloat(value, &ranges.delay[1]); return true;
        case kPropStrengthA: ReadFloat(value, &ranges.strength[0]); return true;
        case kPropStrengthB: ReadFloat(value, &ranges.strength[1]); return true;
        case kPropDurationA: ReadFloat(value, &ranges.duration[0]); return true;
        case kPropDurationB: ReadFloat(value, &ranges.duration[1]); return true;
        case kPropSound:
            FirstWord(value, word);
            sound.SetFromName(word);
            return true;
        case kPropEffect:
            FirstWord(value, word);
            effectClassHash = HashName(word);
            return true;
        default: break;
    }
    // The index in kExtraProps is also the index in extra, so the two must keep one order.
    for (int i = 0; i < kExtraValues; ++i)
        if (nameHash == kExtraProps[i]) {
            ReadFloat(value, &extra[i]);
            return true;
        }
    return EntityClass::SetProperty(nameHash, value);
}

const RumbleEffectClass* FindRumbleEffectClass(uint32_t nameHash) {
    for (int i = 0; i < s_classCount; ++i)
        if (s_classes[i]->GetTypeNameHash() == nameHash) return s_classes[i];
    return nullptr;
}

RumbleRanges GetRumbleRanges(const RumbleEffectClass* cls) { return cls != nullptr ? cls->ranges : RumbleRanges{}; }

int PlayRumbleEffects(const RumbleEffectClass* cls, const Vector3& at, uint32_t groupHash) {
    if (cls == nullptr) return 0;
    cls->sound.Play(&at, nullptr);
    if (groupHash == 0) return 0;
    int shown = 0;
    // Fire runs only on an id match, and a failed one is not counted: three matches with one
    // failure return 2.
    for (int i = 0; i < RumbleEffect::GetCount(); ++i)
        if (const RumbleEffect* e = RumbleEffect::Get(i); e->GetId() == groupHash && e->Fire()) ++shown;
    return shown;
}

void ResetRumbleEffects() {
    s_classCount = 0;
    RumbleEffect::Forget();
}
