/*
 * Keeps the level's placed sounds in one intrusive list and creates them from class instances or
 * region text. The constructor copies the class's sound and overrides and links the object;
 * instance properties or the region's radius then refine them before StartAllEntitySounds walks
 * the list. Destruction unlinks a sound, while DropIn unlinks those whose memory is discarded
 * without a destructor call. The distances count only where overrideMask has their bit set.
 */
#include "Source/gamesound/EntitySound.h"

#include <cmath>
#include <cstdio>

#include "Source/gamesound/EntitySoundClass.h"
#include "Source/gamesound/SoundClasses.h"
#include "Source/gamesound/SoundRegionFactories.h"
#include "Source/objects/EntityDesc.h"
#include "Source/world/RegionRecord.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"
#include "sound/Source3D.h"

namespace {

KtlList<EntitySound>& Sounds() {
    static KtlList<EntitySound> list;
    return list;
}

// Sounds in discarded memory leave the list undestroyed.
void DropIn(const void* begin, const void* end) {
    for (KtlList<EntitySound>::Iterator it(Sounds()); it.Get() != nullptr;) {
        EntitySound* s = it.Get();
        // The iterator moves on before the removal, because the node it stood on leaves the list.
        it.Next();
        if (LiesInSpan(s, begin, end)) Sounds().Remove(&s->GetListLink());
    }
}

}  // namespace

bool EntitySoundOverrides::SetDistanceProperty(uint32_t nameHash, const char* value) {
    if (nameHash != kPropMinDistance && nameHash != kPropMaxDistance) return false;
    float v = 0.0f;
    // Only the leading number is parsed, so text after it is ignored. A failed parse returns
    // before any field or mask bit changes.
    if (value == nullptr || std::sscanf(value, "%f", &v) != 1 || !std::isfinite(v)) return false;
    if (nameHash == kPropMinDistance) {
        minDistance = v;
        overrideMask |= kMin;
    } else {
        // A maximum of "40" sets both distances to 40 and adds 0x06 to the mask.
        maxDistance = muteDistance = v;
        overrideMask |= kMax | kMute;
    }
    return true;
}

// Distances whose bit is clear keep the placement's own values, and a placement without properties
// is left alone.
void EntitySoundOverrides::ApplyTo(Snd::Source3D& placement) const {
    if (placement.properties_ == nullptr) return;
    Snd::Source3D::Properties& p = *placement.properties_;
    if (overrideMask & kMin) p.minDistance = minDistance;
    if (overrideMask & kMute) p.muteDistance = muteDistance;
    if (overrideMask & kMax) p.maxDistance = maxDistance;
}

EntitySound::EntitySound(const EntitySoundClass* cls, const EntityDesc& desc) : position_(desc.placement.Row(3)) {
    static const bool hooked = MemHeapAddLevelDiscardHook(&DropIn);
    (void)hooked;
    // Without a class the sound hash stays 0 and no override is set. A distance whose bit is clear
    // keeps the default of EntitySoundOverrides.
    if (cls != nullptr) {
        soundHash_ = cls->soundHash;
        if (cls->overrideMask & kMin) minDistance = cls->minDistance;
        if (cls->overrideMask & kMax) maxDistance = cls->maxDistance;
        if (cls->overrideMask & kMute) muteDistance = cls->muteDistance;
        overrideMask = cls->overrideMask;
    }
    Sounds().InsertTail(&listLink_, this);
}

EntitySound::~EntitySound() = default;   // the link leaves the list

void EntitySound::SetInstanceProperty(uint32_t nameHash, const char* value) {
    if (nameHash == kPropSound || nameHash == kPropSoundStream) {
        // A null name keeps the sound taken from the class.
        if (value != nullptr) soundHash_ = HashName(value);
        return;
    }
    SetDistanceProperty(nameHash, value);
}

void StartAllEntitySounds() {
    for (KtlList<EntitySound>::Iterator it(Sounds()); it.Get() != nullptr;) {
        EntitySound* s = it.Get();
        // Stepping first keeps the walk valid even if StartPlaying takes its own sound out of the
        // list.
        it.Next();
        s->StartPlaying();
    }
}

// The loop ends because each destructor takes its link out of the list, making the next sound the
// first.
void DeleteAllEntitySounds() {
    while (!Sounds().IsEmpty()) delete Sounds().FirstObject();
}

int GetEntitySoundCount() { return static_cast<int>(Sounds().Count()); }

EntitySound* GetFirstEntitySound() { return Sounds().IsEmpty() ? nullptr : Sounds().FirstObject(); }

EntitySound* CreateRegionEntitySound(const RegionRecord& record, const char* text, const char* typeWord,
                                     EntitySoundClass& cls) {
    EntityDesc desc;
    desc.placement = record.matrix;
    desc.objectId = text != nullptr ? HashName(text) : 0;
    desc.characterIndex = 0;
    desc.constructValue = 0.001f;
    char format[32];
    // The buffer holds a type word of up to 22 characters plus the 9 of the pattern and the
    // terminator; 255 matches the size of name.
    std::snprintf(format, sizeof format, "%s %%255s %%f", typeWord);
    char name[256] = {};
    float ratio = 0.0f;
    // One match is enough, since the ratio is optional and stays 0 when absent. Both checks come
    // before CreateObject, so rejected text leaves no object behind.
    if (text == nullptr || std::sscanf(text, format, name, &ratio) < 1) {
        SK_LOG(LOG_WARNING, "%s region '%.64s' names no sound", typeWord, text ? text : "");
        return nullptr;
    }
    if (!std::isfinite(ratio) || !std::isfinite(record.radius)) {
        SK_LOG(LOG_WARNING, "%s region '%.64s': its ratio or radius is not a number", typeWord, text);
        return nullptr;
    }
    Entity* e = cls.CreateObject(desc);
    if (e == nullptr) return nullptr;
    // The cast requires a class whose CreateObject makes an EntitySound.
    EntitySound* s = static_cast<EntitySound*>(e);
    s->SetSoundHash(HashName(name));
    // With radius 20, a ratio of 4 gives a minimum distance of 5. A ratio of 0 or below leaves the
    // class's minimum and also avoids the division by zero.
    if (ratio > 0.0f) {
        s->minDistance = record.radius / ratio;
        s->overrideMask |= EntitySoundOverrides::kMin;
    }
    s->maxDistance = s->muteDistance = record.radius;
    s->overrideMask |= EntitySoundOverrides::kMax | EntitySoundOverrides::kMute;
    return s;
}

// No region results, hence the null return; the sound is reached afterwards through the global
// list. The class object lasts only for this call, which works for the EntitySound constructor
// because it copies the values and keeps no pointer.
RedRegion* SoundStaticRegionFactory::CreateRegion(RegionRecord& record, const char* nameText) {
    EntitySoundStaticClass cls(kClassHash);
    CreateRegionEntitySound(record, nameText, GetTypeName(), cls);
    return nullptr;
}

RedRegion* SoundStreamRegionFactory::CreateRegion(RegionRecord& record, const char* nameText) {
    EntitySoundStreamClass cls(kClassHash);
    CreateRegionEntitySound(record, nameText, GetTypeName(), cls);
    return nullptr;
}
