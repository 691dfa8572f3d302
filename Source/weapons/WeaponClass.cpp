/*
 * Turns hashed keys and their text values into the settings of a weapon class. SetProperty looks
 * first in a table of simple keys, then in a switch for those that need parsing or touch other
 * settings, and last offers the key to the heat and ammunition data. Several keys overwrite what
 * others set, so the order in which they arrive matters. A derived class starts as a copy of its
 * source with a few fields reset, and charge levels are such copies linked in a list, which Finish
 * and Resolve walk once the properties are in.
 */
#include "Source/weapons/WeaponClass.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "Graphics/PC/RedModel.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/objects/EntityClass.h"
#include "Source/soldier/SoldierAnimationServices.h"
#include "Source/soldier/SoldierAnimationTables.h"
#include "Source/weapons/ClassValuesLocal.h"
#include "Source/weapons/OrdnanceClass.h"
#include "Source/weapons/WeaponClasses.h"
#include "base/Log.h"
#include "base/StringPool.h"

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
// The bone read as fire point whenever a model is set, until kPropFirePoint names another.
constexpr uint32_t kFirePointBone = 0xB3EA0EE8u;

// Keys of a single setting.
enum class Kind : uint8_t { Name, Sound, TrackBit, LockBit, RelationBit, Flag, Flag2, AimValue, Posture, Ignored };
struct Key {
    uint32_t hash;
    Kind kind;
    uint32_t arg;   // bit or index
};

// For Name and Sound the last number indexes the local arrays in SetProperty, for Posture and
// AimValue the member arrays, so entries and arrays must change together. Two hashes may share a
// target, as the first two Flag entries do with bit 2.
constexpr Key kKeys[] = {
    {0x9FF840D6u, Kind::Name, 0},   // displayIdOverride
    {0x32E2A37Au, Kind::Name, 1},   // scopeTexture
    {0x8DDBEB4Bu, Kind::Name, 2},   // nameIdA
    {0x617E2F93u, Kind::Name, 3},   // nameIdB
    {0xE10D2224u, Kind::RelationBit, 0}, {0x5F0AE167u, Kind::RelationBit, 1}, {0xCA7F5887u, Kind::RelationBit, 2},
    {0xFAE6054Du, Kind::TrackBit, 0}, {0x75C58748u, Kind::TrackBit, 1}, {0x19007F1Au, Kind::TrackBit, 2},
    {0x281B9338u, Kind::TrackBit, 3}, {0xC4409FF0u, Kind::TrackBit, 4}, {0x3F76AE9Eu, Kind::TrackBit, 5},
    {0xE4AEFAB9u, Kind::TrackBit, 6}, {0x8F2A8613u, Kind::TrackBit, 7},
    {0x48E05B6Fu, Kind::LockBit, 0}, {0xD6EE0E46u, Kind::LockBit, 1}, {0x9BAD5828u, Kind::LockBit, 2},
    {0x72B4743Eu, Kind::LockBit, 3}, {0x08F174A6u, Kind::LockBit, 4}, {0x60329904u, Kind::LockBit, 5},
    {0x64667773u, Kind::LockBit, 6}, {0x6B7F9189u, Kind::LockBit, 7},
    {0xCFDE2FC0u, Kind::Sound, 0}, {0xB53B908Eu, Kind::Sound, 1}, {0x20E1E379u, Kind::Sound, 2},
    {0xEF6119F3u, Kind::Sound, 3}, {0x4EE58508u, Kind::Sound, 4}, {0xD8468816u, Kind::Sound, 5},
    {0x352A4DB8u, Kind::Sound, 6}, {0xF4A517D4u, Kind::Sound, 7},
    {0xB77F3981u, Kind::Posture, 0}, {0xB989FC18u, Kind::Posture, 1}, {0x1064C0A7u, Kind::Posture, 2},
    {0x10A991E4u, Kind::Posture, 3}, {0x580DC4ECu, Kind::Posture, 4}, {0xAD3E89E3u, Kind::Posture, 5},
    {0xD211149Du, Kind::Posture, 6}, {0xCADB9D74u, Kind::Posture, 7}, {0xFC9B0358u, Kind::Posture, 8},
    {0x0E8B2D62u, Kind::Posture, 9},
    {0x12BA9F01u, Kind::AimValue, 0}, {0xCF3649E6u, Kind::AimValue, 1}, {0x903574D1u, Kind::AimValue, 2},
    {0x4B92A06Au, Kind::AimValue, 3}, {0x7CD21CEAu, Kind::AimValue, 4}, {0xB7C581ADu, Kind::AimValue, 5},
    {0xA9B93C09u, Kind::AimValue, 6}, {0xB97F1F52u, Kind::AimValue, 7},
    {0xED9D56DBu, Kind::Flag, 2}, {0x0EE66C41u, Kind::Flag, 2}, {0x14EC7E1Du, Kind::Flag, 3},
    {0xF15AAEB2u, Kind::Flag, 4}, {0xC57BC595u, Kind::Flag, 6}, {0x2ECD946Fu, Kind::Flag, 7},
    {0x01A333E4u, Kind::Flag2, 1}, {0x578AD99Eu, Kind::Flag2, 3}, {0x6729F8E4u, Kind::Flag2, 4},
    {0xFAF37909u, Kind::Flag2, 6},
    {0xF5701D6Du, Kind::Ignored, 0}, {0x60DDBF8Eu, Kind::Ignored, 0}, {0xA61D280Fu, Kind::Ignored, 0},
    {0xE6C12D74u, Kind::Ignored, 0}, {0x516C9F08u, Kind::Ignored, 0}, {0xF303AC7Bu, Kind::Ignored, 0},
};

// Null means the key is not a simple one and goes on to the switch. A hash present in both places
// would be handled here and never reach the switch.
const Key* FindKey(uint32_t hash) {
    for (const Key& k : kKeys)
        if (k.hash == hash) return &k;
    return nullptr;
}

void SetBit(uint32_t& word, uint32_t bit, bool on) { word = on ? word | (1u << bit) : word & ~(1u << bit); }

// Up to `n` characters of `text` into a zero-terminated field.
template <size_t N>
void CopyField(char (&field)[N], const char* text, size_t n) {
    // The shorter of the text, the limit and the field's room wins, so the final zero fits: a
    // 25-character name with a limit of 19 keeps 19 characters in a field of 20 or more.
    const size_t length = std::min(std::strlen(text), std::min(n, N - 1));
    std::memcpy(field, text, length);
    field[length] = 0;
}

// The text after the first '_' (the whole text without one).
const char* AfterFirstUnderscore(const char* text) {
    // "tst_rifle_long" yields "rifle_long"; the short name taken from a model cuts at the last
    // underscore instead and would yield "long".
    const char* u = std::strchr(text, '_');
    return u != nullptr ? u + 1 : text;
}

// On failure `out` is left as it was, so callers keep their former offset.
bool ReadBoneOffset(const RedModel* model, uint32_t bone, Vector3* out) {
    Matrix4 local;
    if (model == nullptr || !model->GetBoneLocalMatrix(bone, &local)) return false;
    *out = local.Row(3);
    return true;
}

// "%i %i %i %i" red, green, blue, alpha: the count read, each 255 when missing.
int ReadColour(const char* value, int64_t (&c)[4]) {
    for (int64_t& v : c) v = 255;
    return ReadIntegers(value, c, 4, 0);
}

// Keeps the low eight bits and does not clamp: 300 becomes 44 and -1 becomes 255.
uint32_t Byte(int64_t v) { return static_cast<uint32_t>(v) & 0xFFu; }

}  // namespace

WeaponClass::WeaponClass(uint32_t labelHash) : Factory(labelHash) { displayId = labelHash; }

WeaponClass::WeaponClass(WeaponClass* source, uint32_t nameHash) : Factory(source, nameHash), WeaponClassData(*source) {
    // The copy starts without charge levels; sharing the source's list would let both classes
    // change it.
    nextChargeLevel_ = nullptr;
    // The copied bit would make Resolve return at once for the new class.
    classFlags2 = static_cast<uint8_t>(classFlags2 & ~kResolved);
    // An id set by key is inherited, and its flag was copied too, so it passes on to further
    // descendants. Otherwise the class goes by its own name.
    displayId = (source->classFlags2 & kDisplayIdSet) != 0 ? source->displayId : nameHash;
    // Finish extends this from the heat costs of the new class, so the source's minimum must not
    // carry over.
    heatLimits.minimum = 0.0f;
    for (SoundRef& s : postureSounds) s = SoundRef();
    // An empty short name lets kPropModel derive one from the model's name.
    shortName[0] = 0;
    flashModel = RedModel::Find(kDefaultFlashModel);
}

WeaponClass* WeaponClass::CreateDerivedClass(uint32_t nameHash) { return new (std::nothrow) WeaponClass(this, nameHash); }

// Overwrites size, light, duration, colours and both flash values together, so single flash keys
// must follow the preset to have effect. An unknown hash changes nothing and returns false.
bool WeaponClass::SetFlashPreset(uint32_t presetHash) {
    struct Preset {
        uint32_t hash;
        float size, lightSize, duration;
        uint32_t lightColour;
    };
    static constexpr Preset kPresets[] = {
        {0x84674572u, 1.0f, 0.25f, 0.15f, 0xFF7F7F19u},
        {0xAE94DED9u, 1.8f, 0.45f, 0.3f, 0xFFBFBF25u},
        {0xB92CF7A1u, 0.6f, 0.15f, 0.1f, 0xFF3F3F0Du},
    };
    for (const Preset& p : kPresets) {
        if (p.hash != presetHash) continue;
        flashSize = p.size;
        flashLightSize = p.lightSize;
        flashDuration = p.duration;
        flashLightColour = p.lightColour;
        flashColour = 0xFFFFFF32u;
        flashValueA = flashValueB = 0.0f;
        return true;
    }
    return false;
}

bool WeaponClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) return false;
    float f = 0.0f;
    // Parsed once for all keys, though many take names; only cases that use the number look at
    // isFloat. A failed parse leaves the field untouched and makes the key return false.
    const bool isFloat = ParsePropertyFloat(value, &f);
    auto store = [&](float& field) {
        if (isFloat) field = f;
        return isFloat;
    };
    // Floats where 0 means 1.
    auto storeNotZero = [&](float& field) {
        // Used for zooms and turn divisors, where a zero would be unusable: "0" is stored as 1 and
        // "2.5" as it stands.
        if (isFloat) field = f == 0.0f ? 1.0f : f;
        return isFloat;
    };

    if (const Key* k = FindKey(nameHash)) {
        // The order of these two arrays is fixed by the indexes in kKeys; a new entry goes at the
        // end.
        SoundRef* sounds[] = {&shotSound, &loopFireSound, &dryFireSound, &reloadSound,
                              &chargeSound, &chargeDoneSound, &selectSound, &overheatSound};
        uint32_t* names[] = {&displayIdOverride, &scopeTexture, &nameIdA, &nameIdB};
        const bool on = ReadAtoi(value) != 0;
        switch (k->kind) {
            case Kind::Name: *names[k->arg] = HashName(value); return true;
            case Kind::Sound: sounds[k->arg]->SetFromName(value); return true;
            case Kind::Posture: postureSounds[k->arg].SetFromName(value); return true;
            case Kind::AimValue: return store(aimValues[k->arg]);
            case Kind::RelationBit: SetBit(lockRelationMask, k->arg, on); return true;
            case Kind::TrackBit: SetBit(trackKindMask, k->arg, on); return true;
            case Kind::LockBit: SetBit(lockKindMask, k->arg, on); return true;
            case Kind::Flag: SetBit(classFlags, k->arg, on); return true;
            case Kind::Flag2: {
                // classFlags2 has only eight bits and cannot bind to SetBit's 32-bit reference, so
                // a widened copy is changed and narrowed back.
                uint32_t w = classFlags2;
                SetBit(w, k->arg, on);
                classFlags2 = static_cast<uint8_t>(w);
                return true;
            }
            case Kind::Ignored: return true;
        }
    }

    switch (nameHash) {
        case kPropDisplayId:
            displayId = HashName(value);
            // Marks the id as given by key, so that a later model key does not replace it and
            // derived classes inherit it.
            classFlags2 |= kDisplayIdSet;
            CopyField(shortName, value, 19);
            return true;
        case kPropModel: {
            model = RedModel::Find(HashName(value));
            // Fills the short name only when nothing has set it: "tst_weap_rifle" gives "rifle". A
            // display id key overwrites it in either order.
            if (shortName[0] == 0) {
                const char* last = std::strrchr(value, '_');
                CopyField(shortName, last != nullptr ? last + 1 : value, 19);
            }
            if ((classFlags2 & kDisplayIdSet) == 0) displayId = HashName(value);
            if (model == nullptr)
                SK_LOG(LOG_VERBOSE, "weapon class \"%s\": model \"%s\" is unknown", className, value);
            // Resets the fire point to the default bone, so a kPropFirePoint that came before the
            // model is lost. A model without that bone, or an unknown one, leaves the offset as it
            // was.
            ReadBoneOffset(model, kFirePointBone, &firePointOffset);
            return true;
        }
        case kPropFirePoint:
            // Needs the model to be set already; without one the key is accepted but does nothing.
            if (model != nullptr) ReadBoneOffset(model, HashNameCrc(value), &firePointOffset);
            return true;
        case 0x8B3185DDu: secondModel = RedModel::Find(HashName(value)); return true;
        case 0x1F63537Bu: flashModel = RedModel::Find(HashName(value)); return true;
        case kPropFireEffect:
        case 0x18C5F75Du: {
            (nameHash == kPropFireEffect ? fireEffect : chargeEffect) = FindNamedEffect(value, "weapon", className);
            return true;
        }
        case kPropAnimationBank:
            animationBank = FindWeaponBank(AfterFirstUnderscore(value));
            return true;
        case kPropAnimationBankFrom: {
            char words[3][64] = {};
            // The width of 63 leaves room for the final zero in each 64-byte word. Blank text
            // gives n below 1 and clears the bank.
            const int n = std::sscanf(value, "%63s %63s %63s", words[0], words[1], words[2]);
            if (n < 1) {
                animationBank = -1;
                return true;
            }
            animationBank = FindWeaponBank(AfterFirstUnderscore(words[0]));
            // Registers a bank only when the first word names none and a second word is there.
            // Lookup uses the name without its prefix, but registration gets the whole words.
            if (animationBank < 0 && n >= 2) animationBank = RegisterWeaponBank(words[0], words[1], n >= 3 ? words[2] : nullptr);
            return true;
        }
        case kPropOrdnance:
        case kPropOrdnance2: {
            ordnanceClass = FindOrdnanceClass(HashName(value));
            // The ordnance's range replaces the aim range, so an explicit kPropAimRange must come
            // after this key to hold. Unknown ordnance clears the class but leaves the range.
            if (ordnanceClass != nullptr) aimRange = ordnanceClass->GetRange();
            else SK_LOG(LOG_INFORM, "weapon class \"%s\": ordnance \"%s\" is unknown", className, value);
            return true;
        }
        case 0x222090F6u: return store(ammoPerShot);
        case 0x67CFFD1Au: return store(heatPerShot);
        case 0x57E7BBA3u: return store(heatRecovery);
        case kPropReloadTime:
        case 0x9FC1A1ADu:
            // Values below 0.01, negative ones included, are raised to it, so a reload time set by
            // key is never zero.
            if (isFloat) reloadTime = f < 0.01f ? 0.01f : f;
            return isFloat;
        case kPropZoomMin:
            if (!storeNotZero(zoomMin)) return false;
            // The turn divisor follows the zoom, so a key that sets the divisor on its own must
            // come after the zoom key. The maximum below works the same way.
            turnDivisorAtMin = zoomMin;
            return true;
        case 0x2A96E8B4u:
            if (!storeNotZero(zoomMax)) return false;
            turnDivisorAtMax = zoomMax;
            return true;
        case 0x9573FB20u: return store(zoomRate);
        case kPropTurnDivisorAtMin: return storeNotZero(turnDivisorAtMin);
        case 0xAD37783Du: return storeNotZero(turnDivisorAtMax);
        case kPropAimRange:
            if (!store(aimRange)) return false;
            // Both range keys keep the aim range at least as long as the lock range: with a lock
            // range of 80, an aim range of 50 becomes 80. Lowering the lock range later does not
            // bring it down again.
            if (aimRange < lockRange) aimRange = lockRange;
            return true;
        case kPropLockRange:
            if (!store(lockRange)) return false;
            if (aimRange < lockRange) aimRange = lockRange;
            return true;
        case 0x3935C7CAu:
        case 0xC915B156u:
            // Both cones are given in degrees and stored in radians.
            if (isFloat) (nameHash == 0x3935C7CAu ? aimCone : lockCone) = f * kDegreesToRadians;
            return isFloat;
        case 0x7DBE88FAu:
            // Writes the same aimCone as the degree key with another factor, so whichever key
            // comes last wins.
            if (isFloat) aimCone = f * 0.072f;
            return isFloat;
        case 0x1EF25B6Cu: return store(aiMinRange);
        case 0x778F9AAEu: return store(aiOptimalRange);
        case 0x43BCEBE6u:
            if (!store(aiMaxRange)) return false;
            // An explicit maximum range drops the flag, which may have been copied from the source
            // class.
            classFlags &= ~kAiRangeDoubles;
            return true;
        // Sets or clears the whole mask at once; single-bit keys after it refine the result. "0"
        // followed by one bit key set to 1 leaves just that bit.
        case 0x5136C56Bu: trackKindMask = ReadAtoi(value) != 0 ? 0xFFFFFFFFu : 0u; return true;
        case 0xCDFE1739u: lockKindMask = ReadAtoi(value) != 0 ? 0xFFFFFFFFu : 0u; return true;
        case 0x12586DAEu: return store(chargePitchStart);
        case 0xB52F4E1Au: return store(overheatPitch);
        case 0x22624B58u: return ParsePropertyInt(value, &restartShotSound);
        case 0xB7B2D011u: return store(flashDuration);
        case 0x17668629u: return store(energyCost);
        case 0xFBC7C100u: return store(keptValueA);
        case 0x5FAB7F1Du: return store(keptValueB);
        case 0x7FD5A0F0u: return store(trackRange);
        case 0x5CD23209u: return store(trackRangeMax);
        case kPropAiCondition:
        case kPropRequiredAward:
        case kPropReplacingAward: {
            int64_t n = 0;
            if (ReadIntegers(value, &n, 1, 10) != 1) return false;
            aiCondition[nameHash == kPropAiCondition ? 0 : nameHash == kPropRequiredAward ? 1 : 2] = SaturateInt16(n);
            return true;
        }
        case 0x5C0246C4u: {   // fire mode
            int64_t n = 0;
            if (ReadIntegers(value, &n, 1, 0) != 1) return false;
            // Any nonzero number selects mode 1; the flags outside the mask are kept.
            classFlags = (classFlags & ~kFireModeMask) | (n != 0 ? 1u : 0u);
            return true;
        }
        case 0x96A29630u: {   // stopChargeSound (atol)
            uint32_t w = classFlags2;
            SetBit(w, 5, ReadAtoi(value) != 0);
            classFlags2 = static_cast<uint8_t>(w);
            return true;
        }
        case 0xE60CD1C3u: return store(aiLeadScale);
        case 0x70BB9AA6u: return store(aiLeadDistance);
        case 0x41D6CEC0u: return store(aiLeadMax);
        case 0x86FDC077u: return store(flashSize);
        case 0x94650003u: return store(flashLightSize);
        case 0xEB4230ACu: {   // flashColour: alpha, red, green, blue
            int64_t c[4];
            if (ReadColour(value, c) == 0) return false;
            // Missing values count as 255, so "10 20 30" gives 0xFF0A141E, fully opaque.
            flashColour = Byte(c[3]) << 24 | Byte(c[0]) << 16 | Byte(c[1]) << 8 | Byte(c[2]);
            return true;
        }
        case 0xF2E54D72u: {   // flashLightColour: four values scaled by alpha, three as they stand
            int64_t c[4];
            const int n = ReadColour(value, c);
            if (n < 3) return false;
            if (n == 4) {
                const int64_t a = SaturateInt32(c[3]);
                // Each value is brought into 32 bits first, so the 64-bit product cannot overflow.
                // "200 100 50 128" becomes 100, 50 and 25, that is 0xFF643219.
                for (int i = 0; i < 3; ++i) c[i] = SaturateInt32(c[i]) * a / 255;
            }
            flashLightColour = 0xFF000000u | Byte(c[0]) << 16 | Byte(c[1]) << 8 | Byte(c[2]);
            return true;
        }
        case 0x83EEA041u: return store(flashValueA);
        case 0xA3BFD787u: return store(flashValueB);
        // The result is dropped, so an unknown preset name still counts as a handled key.
        case 0xCFCCCBCEu: SetFlashPreset(HashName(value)); return true;
        case 0x1AA5EC35u:
        case 0x04BAE44Bu: {
            int64_t n = 0;
            if (ReadIntegers(value, &n, 1, 0) != 1) return false;
            (nameHash == 0x1AA5EC35u ? aiBurstMin : aiBurstMax) = SaturateInt32(n);
            return true;
        }
        case 0xFFCC84B2u: return store(aiBurstPause);
        case kPropChargeLevel: {
            if (!isFloat) return false;
            // The level copies this class's settings as they stand now, so keys set on this class
            // afterwards do not reach it. The virtual call gives it the same kind as this class.
            WeaponClass* level = CreateDerivedClass(GetTypeNameHash());
            if (level == nullptr) return false;
            level->chargeThreshold = f;
            // The new level goes to the head of the list: thresholds 0.3 and then 0.6 leave 0.6
            // first, linking to 0.3. A link to the class itself means an empty list and is turned
            // into null here. The old head must be read before it is replaced.
            level->nextChargeLevel_ = nextChargeLevel_ != this ? nextChargeLevel_ : nullptr;
            nextChargeLevel_ = level;
            return true;
        }
        default: break;
    }
    // Keys that nothing above knows go to the heat limits and then to the ammunition data, whose
    // answer tells the caller whether the key was known at all.
    if (heatLimits.SetProperty(nameHash, value)) return true;
    return ammoData.SetProperty(nameHash, value);
}

// Runs after the last property, since it reads the final shot share and the heat cost of every
// charge level. The walk begins with this class itself and ends at null or at a level that links
// to itself.
void WeaponClass::Finish() {
    if (ammoData.shotShare == 0.0f) ammoPerShot = 0.0f;
    for (WeaponClass* level = this; level != nullptr;
         level = level->nextChargeLevel_ != level ? level->nextChargeLevel_ : nullptr)
        heatLimits.ExtendMinimum(level->heatPerShot);
}

bool WeaponClass::SampleHandPoint(int32_t action, float time, Vector3* out) const {
    Matrix4 bone;
    // When the bone cannot be sampled, `out` is not written.
    if (!SampleActionBone(action, UsesOtherHand() ? kOtherHandPoint : kHandPoint, time, &bone)) return false;
    // The other hand's point is the bone's own position; otherwise the fire point offset is
    // carried through the bone's matrix, turn and position included.
    if (UsesOtherHand()) *out = bone.Row(3);
    else D3DXVec3TransformCoord(out, &firePointOffset, &bone);
    return true;
}

// True only on the call that does the work; later calls return false. The flag is set before the
// recursion, so a list that led back here would stop instead of running on.
bool WeaponClass::Resolve() {
    if (IsResolved()) return false;
    classFlags2 |= kResolved;
    if (nextChargeLevel_ != nullptr && nextChargeLevel_ != this) nextChargeLevel_->Resolve();
    return true;
}
