/*
 * Holds the settings shared by game objects of one class and fills them from pairs of a
 * property-name hash and a text value. A class derived from another starts with a copy of its
 * base's settings, and later SetProperty calls override or extend them. SetProperty handles plain
 * settings itself, tries damage-effect properties next and passes whatever is left to
 * EntityGeometryClass. Damage effects depend on order: a begin property claims a slot, and the
 * detail properties after it fill that definition. Damage effects and chatter lines are shared
 * with the base by pointer, so private members record what this class made itself.
 */
#include "Source/objects/GameObjectClass.h"

#include "Source/gamesound/UnitChatter.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <strings.h>

#include "Source/collision/CollisionClass.h"
#include "Source/objects/GameObject.h"
#include "base/Log.h"
#include "base/NameHash.h"

namespace {

// Matches without regard to case. An unknown word yields 1, the same as SOLDIER, so a misspelt
// value replaces an inherited category instead of leaving it alone.
int32_t ParseTargetCategory(const char* text) {
    static const struct {
        const char* word;
        int32_t value;
    } kWords[] = {{"SOLDIER", 1}, {"HOVER", 2}, {"SMALL", 4}, {"MEDIUM", 8}, {"HUGE", 16}, {"FLYER", 32}};
    for (const auto& w : kWords)
        if (strcasecmp(text, w.word) == 0) return w.value;
    return 1;
}

}  // namespace

// Compares hashes rather than text. On an unknown keyword *out is left untouched, so a caller
// keeps the value it had before.
bool ParseCategoryKeyword(const char* text, int32_t* out) {
    const uint32_t h = HashName(text);
    // -1 marks "no match"; 0 cannot serve, because it is the value for "person".
    int32_t v = -1;
    if (h == HashName("person")) v = 0;
    else if (h == 0xC238E05Du) v = 1;
    else if (h == 0xEDDB2A39u) v = 2;
    else if (h == HashName("vehicle")) v = 3;
    else if (h == HashName("building")) v = 4;
    else if (h == HashName("mine")) v = 7;
    if (v < 0) return false;
    *out = v;
    return true;
}

GameObjectClass::GameObjectClass(uint32_t labelHash) : EntityGeometryClass(labelHash) {}

// Copies the settings but not currentEffect_, ownedEffects_ or ownsChatterLines_. Those keep their
// defaults, so the new class owns none of the inherited definitions and cannot edit them through
// detail properties. A setting added to the class must be copied here too, or derived classes fall
// back to its default.
GameObjectClass::GameObjectClass(GameObjectClass* base, uint32_t typeNameHash)
    : EntityGeometryClass(base, typeNameHash) {
    // Without a base the defaults from the header stand, for example maxHealth at FLT_MAX.
    if (base == nullptr) return;
    flagA = base->flagA;
    damageCategory = base->damageCategory;
    lockOnCategory = base->lockOnCategory;
    maxHealth = base->maxHealth;
    healthRegen = base->healthRegen;
    maxShield = base->maxShield;
    shieldRegen = base->shieldRegen;
    regenStep = base->regenStep;
    valueC = base->valueC;
    valueD = base->valueD;
    valueE = base->valueE;
    valueF = base->valueF;
    valueG = base->valueG;
    deathSound = base->deathSound;
    hurtSoundCharacter = base->hurtSoundCharacter;
    hurtSound = base->hurtSound;
    namedSounds = base->namedSounds;
    targetCategory = base->targetCategory;
    classFlags = base->classFlags;
    valueH = base->valueH;
    // Copies pointers, not definitions: the base still owns them and must outlive this class's use
    // of them. Inherited entries also take up slots, so a base with 4 effects leaves 6 for this
    // class.
    for (int i = 0; i < kMaxDamageEffects; ++i) damageEffects[i] = base->damageEffects[i];
    chatterLines = base->chatterLines;
    chatterCode = base->chatterCode;
    chatterRange = base->chatterRange;
    planningRadius = base->planningRadius;
    pointsToUnlock = base->pointsToUnlock;
    timedEffect = base->timedEffect;
    areaDamageSizeFactor = base->areaDamageSizeFactor;
}

GameObjectClass::~GameObjectClass() {
    // Deletes just the slots whose bit is set. Freeing an inherited definition here would leave
    // the base with a dangling pointer and lead to a second delete.
    for (int i = 0; i < kMaxDamageEffects; ++i)
        if ((ownedEffects_ & (1u << i)) != 0) delete damageEffects[i];
}

EntityClass* GameObjectClass::CreateDerivedClass(uint32_t typeNameHash) { return DeriveClass(this, typeNameHash); }

Entity* GameObjectClass::CreateObject(const EntityDesc& desc) {
    auto* object = new (std::nothrow) GameObject(this, desc, COLLISION_CLASS_STATIC, nullptr);
    // Runs as a separate step once construction has finished; a failed allocation skips it and the
    // caller gets null.
    if (object != nullptr) object->CreateAttachedEffects();
    return object;
}

DamageEffectDef* GameObjectClass::GetListEntry(int32_t index) {
    return (index >= 0 && index < kMaxDamageEffects) ? damageEffects[index] : nullptr;
}

// Inherited effects count as well as those this class began.
int32_t GameObjectClass::CountDamageEffects() const {
    int32_t n = 0;
    for (const DamageEffectDef* d : damageEffects) n += d != nullptr ? 1 : 0;
    return n;
}

const GameObjectClass::NamedSound* GameObjectClass::FindNamedSound(uint32_t key) const {
    if (namedSounds.empty()) return nullptr;
    // The first match wins, so an inherited entry hides one with the same nonzero key that was
    // appended later.
    for (const NamedSound& entry : namedSounds)
        if (entry.key == key) return &entry;
    // The fallback is the front entry, which is why key-0 sounds are inserted there. The returned
    // pointer goes into the vector, so adding another named sound can invalidate it.
    return &namedSounds.front();
}

bool GameObjectClass::AddNamedSound(const char* value) {
    char name[256] = {}, key[256] = {};
    // The key is optional: with one word sscanf returns 1 and key stays an empty string. The width
    // of 255 leaves room for the terminator in each 256-byte buffer.
    if (std::sscanf(value, "%255s %255s", name, key) < 1) return false;
    SoundRef sound;
    if (!sound.SetFromName(name)) return true;   // a sound that does not resolve adds nothing
    NamedSound entry{sound, HashName(key)};
    // Each key-0 entry goes in front of earlier ones, so the latest becomes the fallback, ahead of
    // inherited sounds too.
    if (entry.key == 0)
        namedSounds.insert(namedSounds.begin(), entry);
    else
        namedSounds.push_back(entry);
    return true;
}

bool GameObjectClass::AddChatterLine(const char* value) {
    if (!ownsChatterLines_) {
        // A derived class starts from a copy of its base's lines, so its own stay off the base's list.
        ChatterLine* head = nullptr;
        // tail addresses the link to fill next, so the first copy sets head and later ones set the
        // previous line's next, keeping the base's order.
        ChatterLine** tail = &head;
        for (const ChatterLine* l = chatterLines; l != nullptr; l = l->next) {
            ChatterLine* copy = CopyChatterLine(*l);
            if (copy == nullptr) return false;
            *tail = copy;
            tail = &copy->next;
        }
        // Switched over only after every line has been copied. If a copy fails, the class still
        // points at the inherited list and a later call starts the copying again.
        chatterLines = head;
        ownsChatterLines_ = true;
    }
    ChatterLine* line = ParseChatterLine(value);
    if (line == nullptr) return false;
    // Walking the links themselves lets an empty list take the same path as a filled one.
    ChatterLine** tail = &chatterLines;
    while (*tail != nullptr) tail = &(*tail)->next;
    *tail = line;
    return true;
}

// Two results: *handled tells whether the name belongs to damage effects at all, the return value
// whether the value was accepted. SetProperty needs both to choose between reporting a bad value
// and asking the base class.
bool GameObjectClass::SetDamageEffectProperty(uint32_t nameHash, const char* value, bool* handled) {
    *handled = true;
    if (nameHash == kPropEffectBegin) {
        // Cleared before anything can fail, so details following a refused begin are rejected
        // instead of altering the previous effect.
        currentEffect_ = nullptr;
        int free = -1;
        for (int i = 0; i < kMaxDamageEffects && free < 0; ++i)
            if (damageEffects[i] == nullptr) free = i;
        if (free < 0) {
            SK_LOG(LOG_INFORM, "class 0x%08X: damage effect 0x%08X ignored: all %d entries in use", GetTypeNameHash(),
                   nameHash, kMaxDamageEffects);
            return false;
        }
        float percent = 0.0f;
        if (!ParsePropertyFloat(value, &percent)) return false;
        auto* def = new (std::nothrow) DamageEffectDef;
        if (def == nullptr) return false;
        // Values are percentages, stored as ratios: "50" gives an upperRatio of 0.5.
        def->upperRatio = percent / 100.0f;
        def->lowerRatio = 0.0f;
        damageEffects[free] = def;
        ownedEffects_ |= 1u << free;
        currentEffect_ = def;
        return true;
    }
    // Sorts out foreign names before currentEffect_ is checked; otherwise, with no effect begun,
    // properties meant for EntityGeometryClass would be refused here.
    switch (nameHash) {
        case kPropEffectLower: case kPropEffectClass: case kPropEffectHardpoint: case kPropEffectOffset:
        case kPropEffectScale: case kPropEffectValue: case kPropEffectSound: break;
        default: *handled = false; return false;
    }
    // Only the definition this class began last; none after a refused begin.
    DamageEffectDef* d = currentEffect_;
    if (d == nullptr) return false;
    switch (nameHash) {
        case kPropEffectLower: {
            float percent = 0.0f;
            if (!ParsePropertyFloat(value, &percent)) return false;
            float ratio = percent / 100.0f;
            // Small positive bounds are raised to 0.0002, while exactly 0 stays 0. For example
            // "0.01" becomes 0.0001 and is stored as 0.0002.
            if (ratio > 0.0f && ratio <= 0.0002f) ratio = 0.0002f;
            d->lowerRatio = ratio;
            return true;
        }
        case kPropEffectClass: d->effectClass = HashName(value); return true;
        case kPropEffectHardpoint: d->hardpoint = HashNameCrc(value); return true;
        case kPropEffectOffset: return ParsePropertyVector(value, &d->offset);
        case kPropEffectScale: return ParsePropertyFloat(value, &d->emitterScale);
        case kPropEffectValue: return ParsePropertyFloat(value, &d->emitterValue);
        // The first switch let just the listed names through, so what arrives here is
        // kPropEffectSound.
        default: d->sound.SetFromName(value); return true;
    }
}

// Cases that break report a failed parse at the end. Those that return true directly, such as
// sounds and keywords, accept the property even when the text is not recognised.
bool GameObjectClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) return false;
    bool ok = true;
    switch (nameHash) {
        case kPropFlagA: ok = ParsePropertyFlag(value, &flagA); break;
        case kPropDamageCategory: ParseCategoryKeyword(value, &damageCategory); return true;
        case kPropLockOnCategory: ParseCategoryKeyword(value, &lockOnCategory); return true;
        case kPropMaxHealth: ok = ParsePropertyFloat(value, &maxHealth); break;
        case kPropHealthRegen: ok = ParsePropertyFloat(value, &healthRegen); break;
        case kPropMaxShield: ok = ParsePropertyFloat(value, &maxShield); break;
        case kPropShieldRegen: ok = ParsePropertyFloat(value, &shieldRegen); break;
        case kPropRegenStep: ok = ParsePropertyFloat(value, &regenStep); break;
        case kPropValueC: ok = ParsePropertyFloat(value, &valueC); break;
        case kPropValueD: ok = ParsePropertyFloat(value, &valueD); break;
        case kPropValueE: ok = ParsePropertyFloat(value, &valueE); break;
        case kPropValueF: ok = ParsePropertyFloat(value, &valueF); break;
        case kPropValueG: ok = ParsePropertyFloat(value, &valueG); break;
        case kPropDeathSound: deathSound.SetFromName(value); return true;
        case kPropHurtSoundCharacter: hurtSoundCharacter.SetFromName(value); return true;
        case kPropHurtSound: hurtSound.SetFromName(value); return true;
        case kPropNamedSound: ok = AddNamedSound(value); break;
        case kPropTargetCategory: targetCategory = ParseTargetCategory(value); return true;
        case kPropValueH: ok = ParsePropertyFloat(value, &valueH); break;
        case kPropVoiceOver: ok = AddChatterLine(value); break;
        case kPropChatterCode: {
            int32_t v = 0;
            ok = ParsePropertyInt(value, &v);
            // Clamped to 0..255: "300" is stored as 255 and "-4" as 0. A failed parse keeps the
            // earlier code.
            if (ok) chatterCode = v < 0 ? 0 : v > 255 ? 255 : v;
            break;
        }
        case kPropChatterRange: {
            float v = 0.0f;
            ok = ParsePropertyFloat(value, &v);
            if (ok) chatterRange = v > 0.0f ? v : 0.0f;
            break;
        }
        case kPropPlanningRadius: ok = ParsePropertyFloat(value, &planningRadius); break;
        case kPropPointsToUnlock: ok = ParsePropertyInt(value, &pointsToUnlock); break;
        case kPropTimedEffect: timedEffect = HashName(value); return true;
        case kPropAreaDamageSize: ok = ParsePropertyFloat(value, &areaDamageSizeFactor); break;
        case kPropClassFlag0:
        case kPropClassFlag3: {
            bool on = false;
            ok = ParsePropertyFlag(value, &on);
            // Both properties share this code and differ in the bit alone. They can set it or
            // clear it, so a derived class can undo an inherited flag.
            const uint8_t bit = nameHash == kPropClassFlag0 ? kClassFlagAiSkip : kClassFlagBit3;
            if (ok) classFlags = on ? (classFlags | bit) : (classFlags & ~bit);
            break;
        }
        case kPropClassFlag4:
        case kPropClassFlag5Set: {
            bool on = false;
            ok = ParsePropertyFlag(value, &on);
            const uint8_t bit = nameHash == kPropClassFlag4 ? kClassFlagBit4 : kClassFlagNoHealthShown;
            // These two can only switch a bit on; a false value leaves an inherited bit set.
            // kPropClassFlag5 can clear the bit that kPropClassFlag5Set sets.
            if (ok && on) classFlags |= bit;
            break;
        }
        case kPropClassFlag5: {
            long v = 0;
            ok = std::sscanf(value, "%ld", &v) == 1;
            if (ok) classFlags = v != 0 ? (classFlags | kClassFlagNoHealthShown) : (classFlags & ~kClassFlagNoHealthShown);
            break;
        }
        default: {
            bool handled = false;
            const bool taken = SetDamageEffectProperty(nameHash, value, &handled);
            // A refused damage-effect property is reported here and not offered to
            // EntityGeometryClass, since its name was recognised.
            if (handled) {
                if (!taken) ReportBadProperty(nameHash, value);
                return taken;
            }
            return EntityGeometryClass::SetProperty(nameHash, value);
        }
    }
    if (!ok) ReportBadProperty(nameHash, value);
    return ok;
}

bool IsHeroClass(const EntityClass* cls) {
    // The kind check must come before the static_cast, which does no checking of its own.
    if (cls == nullptr || !cls->IsKindOf(GameObjectClass::kTypeId)) return false;
    return (static_cast<const GameObjectClass*>(cls)->classFlags & GameObjectClass::kClassFlagHero) != 0;
}
