/*
 * Turns property text into light class settings and keeps the table that finds derived classes by
 * name hash. A class built from a name alone starts with the header's defaults and stays out of
 * the table; one built from a base copies its settings first and then enters itself. SetProperty
 * parses text into the fields and hands names it does not know to EntityClass.
 * CreateLightFromClass joins the two halves: it looks the class up, has it build a light and takes
 * that light from the effect system.
 */
#include "Source/posts/EntityLightClass.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Source/posts/EntityLight.h"
#include "Source/posts/ScaledColor.h"
#include "base/IdTable.h"
#include "base/Log.h"

namespace {

// Twice the entries the count allows: an id table keeps a slot empty.
IdTable<EntityLightClass*, 2 * EntityLightClass::kTableSize> s_lightClasses;
int32_t s_lightClassCount = 0;

// The caller is not told when an entry is refused: the class still exists, but FindLightClass will
// not return it under this name. The count rises only after a successful Insert, so failed inserts
// do not use up the limit.
void EnterLightClass(uint32_t nameHash, EntityLightClass* cls) {
    if (nameHash == 0 || s_lightClasses.Find(nameHash) != nullptr) return;   // the first keeps its place
    if (s_lightClassCount >= EntityLightClass::kTableSize) {
        SK_LOG(LOG_INFORM, "light class %08x not entered: the table of %d is full", nameHash,
               EntityLightClass::kTableSize);
        return;
    }
    if (s_lightClasses.Insert(nameHash, cls)) ++s_lightClassCount;
}

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// "%f %f" or "%f": two magnitudes (both 0 when either is 0), or one magnitude for both.
bool ReadRadii(const char* text, float* a, float* b) {
    // Signs are dropped and a zero switches off the pair: "3 -4" gives 3 and 4, "3 0" gives 0 and
    // 0, "5" gives 5 and 5. Text without a leading number, or with a non-finite one, returns false
    // and leaves both outputs as they were.
    float x = 0.0f, y = 0.0f;
    const int got = std::sscanf(text, "%f %f", &x, &y);
    if (got >= 1 && !std::isfinite(x)) return false;
    if (got == 2 && !std::isfinite(y)) return false;
    if (got == 2) {
        const bool zero = x == 0.0f || y == 0.0f;
        *a = zero ? 0.0f : std::fabs(x);
        *b = zero ? 0.0f : std::fabs(y);
        return true;
    }
    if (got == 1) {
        *a = *b = std::fabs(x);
        return true;
    }
    return false;
}

// Text that does not parse as an integer clears the bit, the same as "0"; it does not keep the
// earlier state.
void SetBit(uint32_t* flags, uint32_t bit, const char* text) {
    int32_t v = 0;
    const bool on = ParsePropertyInt(text, &v) && v != 0;
    *flags = on ? (*flags | bit) : (*flags & ~bit);
}

// A leading digit selects the kind by number, anything else by name hash. "4" is kPulse, while
// "6", an unknown name and "-1" (no leading digit, so it is hashed) end as kSteady.
int32_t AnimationOf(const char* text) {
    if (std::isdigit(static_cast<unsigned char>(text[0]))) {
        int32_t v = 0;
        return ParsePropertyInt(text, &v) && v < 6 ? v : EntityLightClass::kSteady;
    }
    switch (HashName(text)) {
        case HashName("strobe"): return EntityLightClass::kBlink;
        case 0xF56C83DFu: return EntityLightClass::kRandomDip;
        case 0x135752DEu: return EntityLightClass::kTimedFade;
        case HashName("pulse"): return EntityLightClass::kPulse;
        case HashName("flicker"): return EntityLightClass::kFlicker;
        default: return EntityLightClass::kSteady;
    }
}

}  // namespace

EntityLightClass::EntityLightClass(uint32_t nameHash) : EntityClass(nameHash) { SetKind(kEffectKind); }

// Copies the settings as they are now, so later changes to the base do not reach this class. A new
// setting must be added to this list too, or derived classes silently fall back to its default.
EntityLightClass::EntityLightClass(EntityLightClass* base, uint32_t typeNameHash)
    : EntityClass(base, typeNameHash),
      color(base->color),
      beamLength(base->beamLength),
      endRadius1(base->endRadius1),
      endRadius2(base->endRadius2),
      radius1(base->radius1),
      radius2(base->radius2),
      beamFactorA(base->beamFactorA),
      beamSplit(base->beamSplit),
      viewDistance(base->viewDistance),
      beamIntensity(base->beamIntensity),
      beamFactorB(base->beamFactorB),
      lightName(base->lightName),
      lightFlags(base->lightFlags),
      animation(base->animation),
      time1(base->time1),
      time2(base->time2),
      fadeTime(base->fadeTime),
      range(base->range),
      innerCone(base->innerCone),
      outerCone(base->outerCone),
      flickerLevel(base->flickerLevel),
      frameRate(base->frameRate),
      frameCount(base->frameCount) {
    SetKind(kEffectKind);
    std::memcpy(frames, base->frames, sizeof frames);
    EnterLightClass(typeNameHash, this);
}

EntityClass* EntityLightClass::CreateDerivedClass(uint32_t typeNameHash) { return DeriveClass(this, typeNameHash); }

Entity* EntityLightClass::CreateObject(const EntityDesc& desc) { return new (std::nothrow) EntityLight(this, desc); }

// The local variable has the concrete type so that the return converts it to the OvEffectObject
// base, which may shift the address; a null pointer stays null.
OvEffectObject* EntityLightClass::CreateInstance() {
    EntityLight* light = new (std::nothrow) EntityLight(this, EntityDesc{});
    return light;
}

void EntityLightClass::SetColorText(const char* text) { ReadScaledColor(text, &color); }

// Replaces the whole list, so a count of 0 or less leaves no frames. "lamp" with 3 stores the
// hashes of lamp0, lamp1 and lamp2, with 1 just that of lamp, and 100 is cut to 64.
void EntityLightClass::SetFrames(const char* baseName, int32_t count) {
    frameCount = 0;
    std::memset(frames, 0, sizeof frames);
    if (count <= 0) return;
    const uint32_t wanted = static_cast<uint32_t>(count) < kMaxFrames ? static_cast<uint32_t>(count) : kMaxFrames;
    if (wanted == 1) {
        frames[frameCount++] = HashName(baseName);
        return;
    }
    for (uint32_t i = 0; i < wanted; ++i) {
        char name[64];
        const int n = std::snprintf(name, sizeof name, "%s%u", baseName, i);
        if (n < 0 || n >= static_cast<int>(sizeof name)) continue;   // a truncated name is skipped
        // Indexing by frameCount instead of i keeps the list without gaps when a name is skipped.
        frames[frameCount++] = HashName(name);
    }
}

// True means the name was recognised, not that the value was usable: most cases return true on bad
// text and keep the old setting.
bool EntityLightClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) value = "";
    float f = 0.0f;
    switch (nameHash) {
        case kPropStatic: SetBit(&lightFlags, kFlagStatic, value); return true;
        case kPropShadow: SetBit(&lightFlags, kFlagShadow, value); return true;
        case kPropSpecular: SetBit(&lightFlags, kFlagSpecular, value); return true;
        case kPropTwoSided: SetBit(&lightFlags, kFlagTwoSided, value); return true;
        case kPropSharedFlicker: SetBit(&lightFlags, kFlagSharedFlicker, value); return true;
        case kPropType: lightFlags |= HashName(value) == HashName("spot") ? kFlagSpot : kFlagOmni; return true;
        case kPropAnimation: animation = AnimationOf(value); return true;
        case kPropColor: SetColorText(value); return true;
        case kPropName: lightName = HashName(value); return true;
        case kPropFrames: {
            char base[64] = {};
            int32_t count = 1;
            // The width 63 leaves room for the terminator in base. When the count is missing or
            // unreadable, one frame is set.
            const int got = std::sscanf(value, "%63s %d", base, &count);
            if (got < 1) return false;
            SetFrames(base, got == 1 ? 1 : count);
            return true;
        }
        case kPropBeamLength:
            // Properties that call SplitDefault fill beamSplit only while it is negative, so the
            // first one read decides: kPropEndRadius followed by this one leaves 0.5, the reverse
            // order 0.2. This happens even if the value itself does not parse.
            SplitDefault(0.2f);
            if (ParsePropertyFloat(value, &f)) beamLength = f > 0.0f ? f : 0.0f;
            return true;
        case kPropEndRadii: SplitDefault(0.2f); ReadRadii(value, &endRadius1, &endRadius2); return true;
        case kPropEndRadius:
            SplitDefault(0.5f);
            if (ParsePropertyFloat(value, &f)) endRadius1 = endRadius2 = std::fabs(f);
            return true;
        case kPropRadii: SplitDefault(0.2f); ReadRadii(value, &radius1, &radius2); return true;
        case kPropFactorA:
        case kPropFactorAHalf:
            SplitDefault(nameHash == kPropFactorA ? 0.2f : 0.5f);
            if (ParsePropertyFloat(value, &f)) beamFactorA = Clamp01(f);
            return true;
        case kPropSplit:
        case kPropSplitHalf:
            // The default goes in first and a parsed value then replaces it, so it remains only
            // when the text is unreadable and no split was set before.
            SplitDefault(nameHash == kPropSplit ? 0.2f : 0.5f);
            if (ParsePropertyFloat(value, &f)) beamSplit = Clamp01(f);
            return true;
        case kPropIntensity: if (ParsePropertyFloat(value, &f)) beamIntensity = Clamp01(f); return true;
        case kPropFactorB: if (ParsePropertyFloat(value, &f)) beamFactorB = Clamp01(f); return true;
        case kPropViewDistance: if (ParsePropertyFloat(value, &f)) viewDistance = f; return true;
        case kPropTimes: {
            float a = 0.0f, b = 0.0f;
            // A single number changes time1 and leaves time2 alone.
            const int got = std::sscanf(value, "%f %f", &a, &b);
            if (got >= 1 && std::isfinite(a)) time1 = a;
            if (got == 2 && std::isfinite(b)) time2 = b;
            return true;
        }
        case kPropFadeTime: if (ParsePropertyFloat(value, &f)) fadeTime = f; return true;
        case kPropRange: if (ParsePropertyFloat(value, &f)) range = f; return true;
        // Text gives degrees, the field holds radians: 45 becomes about 0.7854, which is also the
        // default inner cone.
        case kPropInnerCone: if (ParsePropertyFloat(value, &f)) innerCone = f * 3.1415927f / 180.0f; return true;
        case kPropOuterCone: if (ParsePropertyFloat(value, &f)) outerCone = f * 3.1415927f / 180.0f; return true;
        case kPropFrameRate: if (ParsePropertyFloat(value, &f)) frameRate = f > 0.0f ? f : 0.0f; return true;
        default: return EntityClass::SetProperty(nameHash, value);
    }
}

EntityLightClass* FindLightClass(uint32_t nameHash) { return nameHash != 0 ? s_lightClasses.Find(nameHash) : nullptr; }

int32_t GetLightClassCount() { return s_lightClassCount; }

// The count has to be reset together with the table, otherwise EnterLightClass would refuse new
// classes once 32 had been entered in total.
void ClearLightClassTable() {
    s_lightClasses.Clear();
    s_lightClassCount = 0;
}

// The cast relies on CreateObject building an EntityLight. TakeOwnership must come before the
// light is handed out, or both the caller and the effect system would delete it.
EntityLight* CreateLightFromClass(uint32_t classNameHash) {
    EntityLightClass* cls = FindLightClass(classNameHash);
    if (cls == nullptr) return nullptr;
    auto* light = static_cast<EntityLight*>(cls->CreateObject(EntityDesc{}));
    if (light != nullptr) light->TakeOwnership();
    return light;
}
