/*
 * Turns property text into hologram settings and keeps the classes findable by name hash. A
 * derived class starts as a copy of its base and enters itself into a file-wide table; SetProperty
 * can then overwrite single settings, so whatever is not given stays inherited. The table and its
 * counter are shared by the functions here and have to change together. Clearing them also empties
 * the light class table, so one call covers both kinds.
 */
#include "Source/posts/EntityHologramClass.h"

#include <strings.h>

#include <cstdio>

#include "Graphics/PC/RedModel.h"
#include "Source/posts/EntityLightClass.h"
#include "Source/posts/PostLevelServices.h"
#include "base/IdTable.h"
#include "base/Log.h"
#include "base/NameHash.h"

namespace {

// Twice the entries the count allows: an id table keeps a slot empty.
IdTable<EntityHologramClass*, 2 * EntityHologramClass::kTableSize> s_holograms;
// Counts distinct names, not insertions. It has to return to 0 whenever the table is cleared, or
// the limit check would refuse classes too early.
int32_t s_hologramCount = 0;

// The order of the tests matters: a known name is replaced before the limit is looked at. With 32
// classes entered, a 33rd name is refused, but any of the 32 can still be redefined without
// changing the count.
void EnterHologramClass(uint32_t nameHash, EntityHologramClass* cls) {
    if (nameHash == 0) return;
    if (s_holograms.Find(nameHash) != nullptr) {
        s_holograms.Insert(nameHash, cls);   // a later class of the name replaces the entry
        return;
    }
    if (s_hologramCount >= EntityHologramClass::kTableSize) {
        SK_LOG(LOG_INFORM, "hologram class %08x not entered: the table of %d is full", nameHash,
               EntityHologramClass::kTableSize);
        return;
    }
    if (s_holograms.Insert(nameHash, cls)) ++s_hologramCount;
}

// Reads "%f" into *out; a text without a number leaves it.
void ReadFloat(const char* value, float* out) {
    float f = 0.0f;
    if (ParsePropertyFloat(value, &f)) *out = f;
}

}  // namespace

EntityHologramClass::EntityHologramClass(uint32_t labelHash) : EntityClass(labelHash) {}

// Settings are copied one by one, so a new field has to be added here too, or derived classes fall
// back to its header default.
EntityHologramClass::EntityHologramClass(EntityHologramClass* base, uint32_t typeNameHash)
    : EntityClass(base, typeNameHash),
      model(base->model),
      color(base->color),
      viewDistance(base->viewDistance),
      height(base->height),
      imageSize(base->imageSize),
      beamRadius(base->beamRadius),
      beamOpacity(base->beamOpacity),
      lightIntensity(base->lightIntensity),
      imageOpacity(base->imageOpacity),
      beamIntensity(base->beamIntensity),
      lightRange(base->lightRange),
      spinRate(base->spinRate),
      glitchRate(base->glitchRate),
      flickerRate(base->flickerRate),
      flickerMin(base->flickerMin),
      flickerMax(base->flickerMax),
      buildTime(base->buildTime),
      spare(base->spare),
      mode(base->mode),
      beamClass(base->beamClass) {
    EnterHologramClass(typeNameHash, this);
}

EntityClass* EntityHologramClass::CreateDerivedClass(uint32_t typeNameHash) { return DeriveClass(this, typeNameHash); }

// A known hash returns true even when its text cannot be read; the setting then mostly keeps its
// inherited value, with colour as the exception.
bool EntityHologramClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) value = "";
    switch (nameHash) {
        // Five letters are compared, ignoring case, so "align" and "Aligned" both match. Other
        // text leaves the inherited mode, and no text sets it back to plain.
        case kPropMode:
            if (strncasecmp(value, "aligned", 5) == 0) mode = kModeAligned;
            else if (strncasecmp(value, "build", 5) == 0) mode = kModeBuild;
            return true;
        case kPropColor: {
            unsigned v[4] = {255, 255, 255, 255};
            const int got = std::sscanf(value, "%u %u %u %u", &v[0], &v[1], &v[2], &v[3]);
            // Three numbers are enough because alpha is preset to 255: "255 128 0" gives
            // 0xFFFF8000. Each number is cut to its low byte, so 256 counts as 0.
            if (got < 3) {
                color = 0xFF000000u;   // opaque black
                return true;
            }
            // Given as red, green, blue, alpha; stored blue, green, red, alpha from the low byte.
            color = (v[2] & 0xFFu) | ((v[1] & 0xFFu) << 8) | ((v[0] & 0xFFu) << 16) | ((v[3] & 0xFFu) << 24);
            return true;
        }
        case kPropModel: model = RedModel::Find(HashName(value)); return true;
        case kPropSpinRate: {
            float f = 0.0f;
            // The text gives turns and the field holds radians: 0.5 becomes 3.1415927, the
            // header's default.
            if (ParsePropertyFloat(value, &f)) spinRate = f * 6.2831855f;
            return true;
        }
        case kPropViewDistance: ReadFloat(value, &viewDistance); return true;
        case kPropHeight: ReadFloat(value, &height); return true;
        case kPropImageSize: ReadFloat(value, &imageSize); return true;
        case kPropBeamRadius: ReadFloat(value, &beamRadius); return true;
        case kPropBeamOpacity: ReadFloat(value, &beamOpacity); return true;
        case kPropLightIntensity: ReadFloat(value, &lightIntensity); return true;
        case kPropImageOpacity: ReadFloat(value, &imageOpacity); return true;
        case kPropBeamIntensity: ReadFloat(value, &beamIntensity); return true;
        case kPropLightRange: ReadFloat(value, &lightRange); return true;
        case kPropGlitchRate: ReadFloat(value, &glitchRate); return true;
        case kPropFlickerRate: ReadFloat(value, &flickerRate); return true;
        case kPropFlickerMin: ReadFloat(value, &flickerMin); return true;
        case kPropFlickerMax: ReadFloat(value, &flickerMax); return true;
        case kPropBuildTime: ReadFloat(value, &buildTime); return true;
        case kPropSpare: ReadFloat(value, &spare); return true;
        case kPropBeamClass: beamClass = value[0] != 0 ? HashName(value) : 0; return true;
        default: return EntityClass::SetProperty(nameHash, value);
    }
}

EntityHologramClass* FindHologramClass(uint32_t nameHash) { return nameHash != 0 ? s_holograms.Find(nameHash) : nullptr; }

int32_t GetHologramClassCount() { return s_hologramCount; }

// The level's light and hologram class tables.
void ClearLightAndHologramTables() {
    s_holograms.Clear();
    s_hologramCount = 0;
    ClearLightClassTable();
}
