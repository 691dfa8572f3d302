/*
 * Turns the property lines of a melee weapon class into blade records, model slots, sounds,
 * effects and a combo, then gives the weapons made from the class their blade frames, deflect
 * poses and drawing. SetProperty is the entry point, and line order matters: a blade or model key
 * selects a blade in the shared g_context, and later length, width, texture and colour keys write
 * to that selection. A combo is either looked up among the loaded ones or built state by state,
 * where attack keys edit the pair added last. Creating a weapon samples the combo's deflect poses
 * once, and DeflectPoint later works from such a pose and the blade records.
 */
#include "Source/weapons/WeaponMeleeClass.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Graphics/PC/RedModel.h"
#include "Graphics/scene/BoneMatrixTable.h"
#include "Source/weapons/WeaponMelee.h"
#include "Source/objects/EntityClass.h"
#include "Source/soldier/Combo.h"
#include "Source/soldier/ComboBuilder.h"
#include "Source/soldier/SoldierAnimationNames.h"
#include "Source/soldier/SoldierAnimationServices.h"
#include "Source/soldier/SoldierAnimationTables.h"
#include "Source/soldier/SoldierChunkReaders.h"
#include "Source/weapons/WeaponChunkReaders.h"
#include "Source/weapons/WeaponClasses.h"
#include "base/Log.h"
#include "base/VectorMath.h"

namespace {

constexpr size_t kMaxWord = 63;

// The blade keys' parse context: it belongs to the class that set a property last.
struct ParseContext {
    const WeaponMeleeClass* owner = nullptr;
    bool hasAnchor = false;
    uint32_t anchor = 0;
    // A bone name hash for a blade on a model, but a running number from 1 for a blade without
    // one. 0 means that no blade can be found or made from this context.
    uint32_t bone = 0;
    int32_t slot = -1;   // model slot of a blade without a model, once made
    bool hasModel = false;
    RedModel* model = nullptr;
    // Hash under which EnsureBuiltCombo finds or creates the combo. It is not part of the blade
    // selection, so ClearContext keeps it.
    uint32_t comboName = 0;
};
ParseContext g_context;

// Asking for another class throws the previous class's selection away, so a class's keys have to
// arrive together. Nested calls for the same class get the same object back unchanged, which lets
// ContextBlade and EnsureBuiltCombo see what SetProperty has just stored.
ParseContext& ContextFor(const WeaponMeleeClass* cls) {
    if (g_context.owner != cls) {
        g_context = ParseContext();
        g_context.owner = cls;
    }
    return g_context;
}

// The next whitespace-delimited word of `*text` into `out` (at most kMaxWord characters); false when
// there is none or it is longer.
bool NextWord(const char** text, char (&out)[kMaxWord + 1]) {
    const char* p = *text;
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
    const size_t n = std::strcspn(p, " \t\r\n");
    // Failure leaves `*text` where it was, so a caller can still use the rest of the line.
    if (n == 0 || n > kMaxWord) return false;
    std::memcpy(out, p, n);
    out[n] = 0;
    *text = p + n;
    return true;
}

// Up to `max` finite numbers after the words; the count read.
int ReadFloats(const char* text, float* out, int max) {
    int n = 0;
    while (n < max) {
        char* end = nullptr;
        const float v = std::strtof(text, &end);
        // strtof leaves `end` at `text` when it converts nothing. An infinity or NaN also ends the
        // list, so "1 2 x 3" gives 2 and the 3 is not reached.
        if (end == text || !std::isfinite(v)) break;
        out[n++] = v;
        text = end;
    }
    return n;
}

// Input-lock masks (bit 0 movement, bit n button n), the posture bits of conditions and states, and the
// recovery's movement-input test (at least 0.54).
constexpr uint8_t kLockIdle = 1u << 3 | 1u << 4 | 1u << 5;
constexpr uint8_t kLockAll = 0x7Fu;
// 1023 hundredths, the same ceiling at which SetAttackWindow saturates its ten-bit fields.
constexpr float kWholeState = 10.23f;
constexpr uint32_t kPostureStand = 1u << 0;
constexpr uint32_t kPostureCrouch = 1u << 1;
constexpr uint32_t kPostureSprint = 1u << 3;
constexpr uint32_t kRecoverStick = 54u;

// The attack window in seconds of state time.
void SetAttackWindow(Combo::Attack& a, float start, float end) {
    // Rounds to whole hundredths and saturates at both ends of ten bits: 0.2 s gives 20, 12 s
    // gives 1023, a negative time gives 0. The comparisons are negated so that NaN also ends at 0
    // and never reaches the integer cast.
    const auto hundredths = [](float s) {
        const float v = s * 100.0f + 0.5f;
        return !(v > 0.0f) ? 0u : !(v < 1023.0f) ? 1023u : static_cast<uint32_t>(v);
    };
    // Start sits in bits 10 to 19 and end in bits 20 to 29. Both must be cleared before the OR, or
    // old and new times would mix. Bits 8 and 9 are reset as well, while the low eight and the top
    // two bits keep their values.
    a.a &= ~(0x3FFu << 10 | 0x3FFu << 20 | 3u << 8);
    a.a |= hundredths(start) << 10 | hundredths(end) << 20;
}

constexpr uint32_t kBladeBone = 0xB3EA0EE8u;

// The bone when it has a parent bone in the model, else 0.
uint32_t BoneWithParent(const RedModel* m, uint32_t bone) {
    return m != nullptr && m->GetParentBoneName(bone) != 0 ? bone : 0;
}

// Only selects a blade. The record and its model slot are made later by ModelBlade, when the first
// length, width, texture or colour key arrives, so a selection without such keys uses up no
// record.
void SetModelContext(ParseContext& ctx, RedModel* m, uint32_t anchor, uint32_t bone) {
    ctx.hasModel = true;
    ctx.model = m;
    ctx.hasAnchor = true;
    ctx.anchor = anchor;
    ctx.bone = BoneWithParent(m, bone);
    ctx.slot = -1;
}

// Drops the blade selection but keeps the owner and the combo name. Without the owner the next
// ContextFor call would reset everything, and attack keys that follow a blade key would no longer
// find their combo name.
void ClearContext(ParseContext& ctx) {
    const WeaponMeleeClass* owner = ctx.owner;
    const uint32_t comboName = ctx.comboName;
    ctx = ParseContext();
    ctx.owner = owner;
    ctx.comboName = comboName;
}

float FloatOr(const char* value, float fallback) {
    float v = fallback;
    return ParsePropertyFloat(value, &v) ? v : fallback;
}

}  // namespace

// The new class needs its own copy of the blade array, because each destructor deletes its array.
// The pose cache starts empty and is sampled again for this class. With builtCombo null and a
// classCombo already set, EnsureBuiltCombo returns null, so attack keys given here leave the
// source's combo unchanged. `source` must not be null.
WeaponMeleeClass::WeaponMeleeClass(WeaponMeleeClass* source, uint32_t nameHash)
    : WeaponClass(source, nameHash), WeaponMeleeClassData(*source) {
    builtCombo = nullptr;
    poseBank = -1;
    deflectPoseCount = 0;
    deflectPoses = nullptr;
    blades = nullptr;
    if (source->blades != nullptr && bladeCount > 0) {
        blades = new (std::nothrow) BladeRecord[bladeCount];
        if (blades != nullptr) std::copy(source->blades, source->blades + bladeCount, blades);
        else bladeCount = 0;
    }
    // The context recognises its owner by address alone, so state kept for an earlier object at
    // this address must not pass to the new one.
    if (g_context.owner == this) g_context = ParseContext();
}

WeaponMeleeClass::~WeaponMeleeClass() {
    delete[] blades;
    delete[] deflectPoses;
    if (g_context.owner == this) g_context = ParseContext();
}

// Reads three or four decimal numbers, or else pairs of hex digits, and stores the first three in
// reverse order. Both "255 128 0" and "FF8000" give 0, 128, 255, 255. A lone run of digits such as
// "112233" counts as one decimal number and therefore falls through to the hex form. Null text or
// fewer than three values leave four zeros.
void WeaponMeleeClass::ParseColour(const char* text, uint8_t out[4]) {
    std::memset(out, 0, 4);
    if (text == nullptr) return;
    int v[4] = {0, 0, 0, 0};
    int n = std::sscanf(text, "%d %d %d %d", &v[0], &v[1], &v[2], &v[3]);
    if (n < 3) {
        unsigned h[4] = {0, 0, 0, 0};
        n = std::sscanf(text, "%2x%2x%2x%2x", &h[0], &h[1], &h[2], &h[3]);
        for (int i = 0; i < 4; ++i) v[i] = static_cast<int>(h[i]);
    }
    if (n < 3) return;
    const auto clamp = [](int x) { return static_cast<uint8_t>(std::clamp(x, 0, 255)); };
    out[0] = clamp(v[2]);
    out[1] = clamp(v[1]);
    out[2] = clamp(v[0]);
    // A missing fourth value means 255; a given one is clamped to 0 to 255.
    out[3] = n == 3 ? 255 : (v[3] < 0 ? 0 : static_cast<uint8_t>(std::min(v[3], 255)));
}

// The same count keeps the existing records, while a different one discards them all, so blades
// set up before the change are lost. Pointers to records do not survive it either.
void WeaponMeleeClass::SetBladeCount(int32_t count) {
    count = std::clamp(count, 1, kMaxBlades);
    if (count == bladeCount && blades != nullptr) return;
    delete[] blades;
    blades = new (std::nothrow) BladeRecord[count];
    bladeCount = blades != nullptr ? count : 0;
    // Bone 0 marks a record as free; TakeFreeBlade and GetBlade both rely on it.
    for (int32_t i = 0; i < bladeCount; ++i) blades[i].bone = 0;
}

// Finds the slot for this pair of model and anchor, or appends one; -1 when the table is full.
// Slot 0 is the class's own model, so slot i has its model in models[i - 1] but its anchor in
// anchors[i]. With modelCount 1, a new pair goes to models[0] and anchors[1], and slot 1 is
// returned. modelCount must be at least 1 here. A null model is a valid key: blades without a
// model share a slot when they share an anchor.
int32_t WeaponMeleeClass::ModelSlot(RedModel* slotModel, uint32_t anchor) {
    for (int32_t i = 1; i < modelCount; ++i)
        if (models[i - 1] == slotModel && anchors[i] == anchor) return i;
    if (modelCount >= kMaxModels) return -1;
    models[modelCount - 1] = slotModel;
    anchors[modelCount] = anchor;
    return modelCount++;
}

// The record comes back reset to its defaults but not yet claimed: the caller has to store a bone
// other than 0, or the next call may hand out the same record again. Null means that no record is
// free.
BladeRecord* WeaponMeleeClass::TakeFreeBlade() {
    if (blades == nullptr) SetBladeCount(1);
    for (int32_t i = 0; i < bladeCount; ++i)
        if (blades[i].bone == 0) {
            blades[i] = BladeRecord();
            return &blades[i];
        }
    return nullptr;
}

// Returns the record for this model, anchor and bone, making it on first use. Repeated calls give
// the same record, which is how separate length, width and colour keys end up on one blade.
BladeRecord* WeaponMeleeClass::ModelBlade(RedModel* bladeModel, uint32_t anchor, uint32_t bone) {
    if (bone == 0) return nullptr;
    int32_t slot = -1;
    if (bladeModel == model && (anchors[0] == 0 || anchors[0] == anchor)) {
        anchors[0] = anchor;   // the class's own model takes its anchor on first use
        slot = 0;
    } else {
        // The class's own model also comes here when it is asked for under a second anchor, and
        // then takes an extra slot.
        slot = ModelSlot(bladeModel, anchor);
    }
    if (slot < 0) return nullptr;
    for (int32_t i = 0; i < bladeCount; ++i)
        if (blades[i].bone == bone && blades[i].model == slot) return &blades[i];
    BladeRecord* b = TakeFreeBlade();
    if (b == nullptr) return nullptr;
    b->model = slot;
    b->bone = bone;
    Matrix4 local;
    // A new blade takes its direction from the third row of the bone's matrix in its parent,
    // scaled to length 1, and its base from the translation row. A third row of (0, 0, 2) gives
    // (0, 0, 1). A zero or non-finite row leaves the record's default in place.
    if (bladeModel != nullptr && bladeModel->GetBoneMatrixInParent(bone, &local) != 0) {
        const Vector3 axis(local._31, local._32, local._33);
        const float len = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
        if (len > 0.0f && std::isfinite(len)) b->direction = Vector3(axis.x / len, axis.y / len, axis.z / len);
        const Vector3 at(local._41, local._42, local._43);
        if (IsFinite(at)) b->base = at;
    }
    return b;
}

// Gives the record that the blade keys write to, or null when nothing is selected, in which case
// the key is ignored. A blade on a model is created here if needed; one without a model was
// already created by SetModellessBlade and is only looked up.
BladeRecord* WeaponMeleeClass::ContextBlade() {
    ParseContext& ctx = ContextFor(this);
    if (!ctx.hasAnchor) return nullptr;
    if (ctx.hasModel) return ModelBlade(ctx.model, ctx.anchor, ctx.bone);
    if (ctx.slot < 0) return nullptr;
    // Searched for by slot and number because SetBladeCount can replace the array, which would
    // leave a stored pointer dangling.
    for (int32_t i = 0; i < bladeCount; ++i)
        if (blades[i].bone != 0 && blades[i].model == ctx.slot && blades[i].bone == ctx.bone) return &blades[i];
    return nullptr;
}

// Takes an anchor name, then optionally three numbers for the direction and three more for the
// base. The result is true even when the line has no effect, since the key itself was recognised.
bool WeaponMeleeClass::SetModellessBlade(const char* value) {
    ParseContext& ctx = ContextFor(this);
    const char* rest = value;
    char word[kMaxWord + 1];
    if (!NextWord(&rest, word)) return true;   // no word, or one too long: the line is ignored
    float f[6] = {};
    // The anchor word counts as a field, so 4 means that the direction is complete and 7 that the
    // base is too. An incomplete triple is ignored.
    const int fields = 1 + ReadFloats(rest, f, 6);
    const uint32_t anchor = HashNameCrc(word);
    const int32_t slot = ModelSlot(nullptr, anchor);
    // Cleared before the early exits below, so that when no slot or record is left, the following
    // blade keys find nothing instead of changing the blade selected before.
    ClearContext(ctx);
    ctx.hasAnchor = true;
    ctx.anchor = anchor;
    if (slot < 0) return true;
    uint32_t number = 0;
    // There is no bone to name these blades, so they are numbered within their slot. The first
    // gets 1 and the second on the same anchor gets 2, which keeps them apart and never yields the
    // 0 of a free record.
    for (int32_t i = 0; i < bladeCount; ++i)
        if (blades[i].bone != 0 && blades[i].model == slot) number = std::max(number, blades[i].bone);
    BladeRecord* free = TakeFreeBlade();
    if (free == nullptr) return true;   // every record in use: a fifth blade is ignored
    free->model = slot;
    free->bone = number + 1;
    if (fields >= 4) {
        const float len = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
        if (len > 0.0f && std::isfinite(len)) free->direction = Vector3(f[0] / len, f[1] / len, f[2] / len);
    }
    if (fields >= 7) free->base = Vector3(f[3], f[4], f[5]);
    ctx.slot = slot;
    ctx.bone = free->bone;
    return true;
}

// Needs three words, the third being the combo's name; with fewer, the class stays as it was. The
// lookup happens at once, so the combo has to be loaded before this line is read.
bool WeaponMeleeClass::SetCombo(const char* value) {
    const char* rest = value;
    char first[kMaxWord + 1], second[kMaxWord + 1], third[kMaxWord + 1];
    if (!NextWord(&rest, first) || !NextWord(&rest, second) || !NextWord(&rest, third)) return true;
    // A combo found here is shared, loaded data. With builtCombo null, EnsureBuiltCombo offers
    // nothing to edit and later attack keys cannot change it.
    builtCombo = nullptr;
    classCombo = FindCombo(HashName(third));
    if (classCombo == nullptr) {
        SK_LOG(LOG_WARNING, "melee class %s: combo %s is not loaded: its weapons idle", className, third);
        animationBank = -1;
        return true;
    }
    animationBank = RegisterComboWeaponBank(first, second, third);
    return true;
}

// True means that the key was recognised, even if its value was malformed or there was no room for
// it. Keys not listed here go to WeaponClass, whose answer is passed on.
bool WeaponMeleeClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) return false;
    ParseContext& ctx = ContextFor(this);
    switch (nameHash) {
        case kPropExplosion:
        case kPropExplosion2: explosion = FindExplosionClass(HashName(value)); return true;
        case kPropAddImpactEffect:
            if (impactEffectCount < kMaxImpactEffects) impactEffects[impactEffectCount++] = HashName(value);
            return true;
        case kPropImpactEffect:
            impactEffects[0] = HashName(value);
            impactEffectCount = 1;
            return true;
        case kPropHitSound: hitSound.SetFromName(value); return true;
        case kPropDeflectEffect: deflectEffect = HashName(value); return true;
        case kPropDeflectSound: deflectSound.SetFromName(value); return true;
        case kPropHumSound: humSound.SetFromName(value); return true;
        case kPropOnSound: onSound.SetFromName(value); return true;
        case kPropOffSound: offSound.SetFromName(value); return true;
        case kPropBladeTime: bladeTime = std::max(FloatOr(value, 0.2f), 0.0f); return true;
        case kPropBladeCount: {
            int32_t n = 1;
            if (!ParsePropertyInt(value, &n)) return true;
            const int32_t clamped = std::clamp(n, 1, kMaxBlades);
            if (clamped != bladeCount || blades == nullptr) {
                SetBladeCount(clamped);
                // The records have just been replaced, so the old selection names none of them.
                // Blade keys are ignored until another key selects a blade; the context's model
                // stays, so a blade bone key can do that.
                ctx.slot = -1;
                ctx.bone = 0;
            }
            return true;
        }
        case kPropBlade: return SetModellessBlade(value);
        case kPropFirePointBlade:
        case kPropModelBlade: {
            // The base class handles the key first, because the context has to take `model` as it
            // stands afterwards.
            const bool taken = WeaponClass::SetProperty(nameHash, value);
            SetModelContext(ctx, model, kHandPoint, nameHash == kPropModelBlade ? kBladeBone : HashNameCrc(value));
            return taken;
        }
        case kPropExtraModel: {
            if (modelCount >= kMaxModels) return true;
            RedModel* m = RedModel::Find(HashName(value));
            // The extra model gets no slot yet. That happens when a blade key first reaches
            // ModelBlade, and only if the chosen bone exists with a parent.
            if (m != nullptr) SetModelContext(ctx, m, kOtherHandPoint, kBladeBone);
            else ClearContext(ctx);
            return true;
        }
        // Picks another bone, and optionally another anchor, on the model already selected.
        // Earlier records stay, so one model can carry several blades.
        case kPropBladeBone: {
            if (!ctx.hasModel) {
                ClearContext(ctx);
                return true;
            }
            const char* rest = value;
            char bone[kMaxWord + 1], anchor[kMaxWord + 1];
            if (!NextWord(&rest, bone)) return true;
            const uint32_t anchorHash = NextWord(&rest, anchor) ? HashNameCrc(anchor) : kOtherHandPoint;
            SetModelContext(ctx, ctx.model, anchorHash, HashNameCrc(bone));
            return true;
        }
        case kPropBladeLength:
        case kPropBladeLength2:
            if (BladeRecord* b = ContextBlade()) b->length = FloatOr(value, 1.0f);
            return true;
        case kPropBladeWidth:
        case kPropBladeWidth2:
            if (BladeRecord* b = ContextBlade()) b->width = FloatOr(value, 0.08f);
            return true;
        case kPropTexture:
        case kPropTexture2:
            if (BladeRecord* b = ContextBlade()) b->texture = HashName(value);
            return true;
        case kPropGlowTexture:
            if (BladeRecord* b = ContextBlade()) b->glowTexture = HashName(value);
            return true;
        case kPropColour:
            if (BladeRecord* b = ContextBlade()) ParseColour(value, b->colour);
            return true;
        case kPropCombo: return SetCombo(value);
        // The class name serves as the third word. The bank's hash becomes the combo's name, and
        // the combo is made at once, so that a class without attack keys still gets its idle
        // state.
        case kPropBuildCombo: {
            const char* rest = value;
            char first[kMaxWord + 1], second[kMaxWord + 1];
            if (!NextWord(&rest, first) || !NextWord(&rest, second)) return true;
            animationBank = RegisterComboWeaponBank(first, second, className);
            if (const WeaponBank* bank = GetWeaponBank(animationBank)) {
                ctx.comboName = bank->hash;
                EnsureBuiltCombo();
            }
            return true;
        }
        case kPropAddAttack:
        case kPropAttack:
        case kPropAttackDuration:
        case kPropRecoverDuration:
        case kPropAttackWindow:
        case kPropAttackDamage:
        case kPropAttackLength:
        case kPropComboWindow:
        case kPropRecoverMove:
        case kPropAttackSound:
        case kPropBlocks: return SetBuiltComboKey(nameHash, value);
        default: return WeaponClass::SetProperty(nameHash, value);
    }
}

// Returns the combo that attack keys may edit, creating it when needed, or null when there is none
// to edit. An already loaded combo of the same name wins: it becomes classCombo, builtCombo stays
// null, and the attack keys have no effect on it.
Combo* WeaponMeleeClass::EnsureBuiltCombo() {
    if (classCombo != nullptr) return builtCombo;
    const ParseContext& ctx = ContextFor(this);
    if (ctx.comboName == 0) return nullptr;
    if (const Combo* loaded = FindCombo(ctx.comboName)) {
        classCombo = loaded;
        return nullptr;
    }
    Combo* c = ComboBuilder::Create(ctx.comboName);
    if (c == nullptr) return nullptr;
    // State 0 is the idle state. Attack and recovery states follow in pairs, so attacks have odd
    // indices and recoveries even ones, which the index arithmetic in AddAttackPair and
    // SetBuiltComboKey depends on.
    const int32_t idle = ComboBuilder::AddState(*c, HashName("IDLE"), 1, 0);
    if (Combo::State* s = ComboBuilder::GetState(*c, idle)) ComboBuilder::SetInputLock(*s, kLockIdle, 0.15f);
    builtCombo = c;
    classCombo = c;
    return c;
}

// Appends an attack state and its recovery, links them into the chain and, if asked, sets
// duration, hit window and sound. With `withTimes` false the attack record keeps its defaults.
void WeaponMeleeClass::AddAttackPair(bool withTimes, float duration, float start, const char* sound) {
    Combo* c = EnsureBuiltCombo();
    if (c == nullptr) return;
    const int32_t n = c->StateCount();
    // A complete combo has an odd number of states: idle plus whole pairs. An even count,
    // including 0 when the idle state could not be added, is refused.
    if (n % 2 == 0 || n >= 1 + 2 * kMaxAttackPairs) return;   // a fourth pair is refused
    // 1 state gives pair 1, 3 states give pair 2, and so on. The number becomes the digit in the
    // state names.
    const int32_t pair = (n + 1) / 2;
    const char digit[2] = {static_cast<char>('0' + pair), 0};
    char attackName[16] = "ATTACK", recoverName[16] = "RECOVER";
    std::strcat(attackName, digit);
    std::strcat(recoverName, digit);
    const int32_t attack = ComboBuilder::AddState(*c, HashName(attackName), 2, 1);
    if (attack < 0) return;
    const int32_t recover = ComboBuilder::AddState(*c, HashName(recoverName), 1, 0);
    if (recover < 0) {
        --c->stateCount;   // the attack state alone would break the pairs; its records stay unused
        return;
    }
    // The first attack is entered from idle, and later ones from the attack before them.
    if (pair == 1) {
        if (Combo::Transition* t = ComboBuilder::AddTransition(*c, 0, attack))
            if (Combo::Condition* k = ComboBuilder::AddCondition(*t)) {
                k->b = kPostureStand | kPostureCrouch | kPostureSprint;
                k->c = 1u << 4 | 1u;   // button 1, short release
            }
    } else {
        // Attacks are two states apart. When attack 3 is added, the first transition of attack 1,
        // which led to recovery 2, is turned towards 3 under a button condition, and a new
        // transition to 2 is added behind it. The chaining transition has to stay at index 0,
        // because the combo window key looks for its condition there.
        const int32_t previous = attack - 2;
        if (Combo::Transition* t = ComboBuilder::GetTransition(*c, previous, 0)) {
            t->target = static_cast<uint32_t>(attack);
            if (Combo::Condition* k = ComboBuilder::AddCondition(*t)) {
                k->b = kPostureStand;
                k->c = 1u << 4;   // button 1, event 0
            }
        }
        ComboBuilder::AddTransition(*c, previous, previous + 1);
    }
    const uint8_t animation = ComboBuilder::Animation(*c, pair == 2 ? "stand_attack1b" : "stand_attack1a");
    for (const int32_t index : {attack, recover}) {
        Combo::State* s = ComboBuilder::GetState(*c, index);
        ComboBuilder::SetInputLock(*s, kLockAll, kWholeState);
        s->postureMask = static_cast<uint8_t>(kPostureStand);
        s->animation = animation;
    }
    ComboBuilder::AddAttack(*c, attack);   // the record's defaults: 0 to 0.16 s, 4095, blade 0, 1.0 x length and width
    ComboBuilder::AddTransition(*c, attack, recover);
    if (!withTimes) return;
    Combo::State* s = ComboBuilder::GetState(*c, attack);
    // A start that is negative or past the end becomes a fifth of the duration, and the window
    // lasts another fifth: duration 1.0 with start -0.2 gives 0.2 to 0.4 s. Without a positive
    // duration the window lasts a sixth of a second. A negative duration leaves the state's own
    // duration untouched.
    if (duration >= 0.0f && (start < 0.0f || start > duration)) start = 0.2f * duration;
    if (duration >= 0.0f) ComboBuilder::SetDuration(*s, duration);
    const float end = duration > 0.0f ? start + 0.2f * duration : start + 1.0f / 6.0f;
    SetAttackWindow(*ComboBuilder::GetAttack(*c, attack, 0), start, end);
    if (sound != nullptr && sound[0] != 0) s->sound.SetFromName(sound);
}

// Edits the combo under construction. Apart from the two keys that add a pair, the combo window
// and the blocks, each key works on the last pair, so it must follow the attack it is meant for.
bool WeaponMeleeClass::SetBuiltComboKey(uint32_t nameHash, const char* value) {
    if (nameHash == kPropAddAttack) {
        AddAttackPair(false, 0.0f, 0.0f, nullptr);
        return true;
    }
    if (nameHash == kPropAttack) {
        float f[2] = {1.0f, -0.2f};
        char sound[kMaxWord + 1] = {};
        const char* rest = value;
        char word[kMaxWord + 1];
        // Both numbers are optional. The first word that is not a number is put back and starts
        // the sound text: "0.8 swing" gives duration 0.8, the default start -0.2 and the sound
        // "swing".
        for (float& x : f) {
            const char* before = rest;
            if (!NextWord(&rest, word)) { rest = before; break; }
            if (ReadFloats(word, &x, 1) != 1) { rest = before; break; }
        }
        // The sound text is the rest of the line ("name" or "name defer").
        while (*rest == ' ' || *rest == '\t') ++rest;
        // Text too long for the buffer leaves the sound empty, and the pair is still added with
        // its times.
        if (std::strlen(rest) <= kMaxWord) std::strcpy(sound, rest);
        AddAttackPair(true, f[0], f[1], sound);
        return true;
    }
    Combo* c = EnsureBuiltCombo();
    if (c == nullptr) return true;
    const int32_t n = c->StateCount();
    // With 5 states, the last attack is 3 and its recovery 4. -1 means that there is no pair yet.
    const int32_t lastAttack = n >= 3 ? n - 2 : -1;
    const int32_t lastRecover = n >= 3 ? n - 1 : -1;
    float v = 0.0f;
    const bool read = ParsePropertyFloat(value, &v);
    switch (nameHash) {
        case kPropAttackDuration:
        case kPropRecoverDuration: {
            if (n < 2) return true;
            Combo::State* s = ComboBuilder::GetState(*c, nameHash == kPropAttackDuration ? lastAttack : lastRecover);
            if (s == nullptr) return true;
            if (read && v >= 0.0f) ComboBuilder::SetDuration(*s, v);
            else s->t = (s->t & ~0x3FFu) | Combo::kUntilAnimationEnds;
            return true;
        }
        case kPropAttackWindow: {
            Combo::Attack* a = ComboBuilder::GetAttack(*c, lastAttack, 0);
            if (a == nullptr) return true;
            if (!read) v = -1.0f;
            // From 0 upwards the value is a start in seconds, with a window of a sixth of a
            // second. A negative value is a fraction of the state's duration: -0.5 with 0.8 s
            // gives 0.4 to about 0.53 s.
            if (v >= 0.0f) {
                SetAttackWindow(*a, v, v + 1.0f / 6.0f);
            } else if (const float d = ComboBuilder::GetState(*c, lastAttack)->Duration(); d > 0.0f) {
                SetAttackWindow(*a, -v * d, (-v + 1.0f / 6.0f) * d);   // fractions need a known duration
            }
            return true;
        }
        case kPropAttackDamage: {
            Combo::Attack* a = ComboBuilder::GetAttack(*c, lastAttack, 0);
            if (a == nullptr) return true;
            // Damage occupies the low 12 bits, so it is held to 0 to 4095 and loses its fraction.
            // Text that is not a number gives 1000.
            const float d = read ? std::clamp(v, 0.0f, 4095.0f) : 1000.0f;
            a->b = (a->b & ~0xFFFu) | static_cast<uint32_t>(d);
            return true;
        }
        case kPropAttackLength: {
            Combo::Attack* a = ComboBuilder::GetAttack(*c, lastAttack, 0);
            if (a == nullptr) return true;
            const float len = read ? std::clamp(v, 0.0f, 10.23f) : 1.2f;
            // Stored as hundredths in bits 6 to 15, with bit 4 set alongside: 1.2 becomes 120. The
            // clamp to 10.23 keeps the rounded value at or below 1023, so the mask cuts nothing
            // off.
            a->c = (a->c & ~(0x3FFu << 6)) | (static_cast<uint32_t>(len * 100.0f + 0.5f) & 0x3FFu) << 6 | 1u << 4;
            return true;
        }
        case kPropComboWindow: {
            if (n < 3) return true;
            float w[2] = {0.0f, 0.0f};
            if (ReadFloats(value, w, 2) != 2) w[0] = w[1] = 0.0f;
            // Goes through the attacks, at odd indices, and not just the last one. Only attacks
            // already chained to a successor have the condition, so a link made after this key
            // does not get the window.
            for (int32_t i = 1; i < n; i += 2)
                if (Combo::Transition* t = ComboBuilder::GetTransition(*c, i, 0))
                    if (Combo::Condition* k = ComboBuilder::GetCondition(*t, 0))
                        ComboBuilder::SetWindow(*k, w[0], w[1], true);
            return true;
        }
        case kPropRecoverMove: {
            if (!read || v < 0.0f || lastRecover < 0) return true;
            Combo::Transition* t = ComboBuilder::GetTransition(*c, lastRecover, 0);
            // A recovery is created without a transition, so the first use of this key adds the
            // one back to idle. Using the key again on the same pair adds another condition to
            // that transition.
            if (t == nullptr) t = ComboBuilder::AddTransition(*c, lastRecover, 0);
            if (t == nullptr) return true;
            Combo::Condition* k = ComboBuilder::AddCondition(*t);
            if (k == nullptr) return true;
            ComboBuilder::SetWindow(*k, v, 0.0f, true);
            k->a |= 1u << 9;   // early: may leave before the state's end
            k->d = kRecoverStick;
            return true;
        }
        case kPropAttackSound:
            if (Combo::State* s = ComboBuilder::GetState(*c, lastAttack)) s->sound.SetFromName(value);
            return true;
        case kPropBlocks: {
            int32_t on = 0;
            if (!ParsePropertyInt(value, &on) || on == 0 || n == 0) return true;
            // The blocks belong to the idle state, index 0. A value of 0 only skips this step and
            // does not remove entries added earlier.
            Combo::Deflect* d = ComboBuilder::EnsureDeflect(*c, 0);
            if (d == nullptr) return true;
            static constexpr struct {
                const char* name;
                uint8_t directions;
            } kBlocks[] = {{"stand_block_front1", 1}, {"stand_block_front2", 1}, {"stand_block_right1", 2},
                           {"stand_block_right2", 2}, {"stand_block_left1", 8},  {"stand_block_left2", 8},
                           {"stand_block_rear1", 32}, {"stand_block_rear2", 32}};
            for (const auto& b : kBlocks) {
                const uint8_t animation = ComboBuilder::Animation(*c, b.name);
                // A block animation that the builder cannot supply is left out, and the others are
                // still added.
                if (animation != Combo::kNoAnimation) ComboBuilder::AddDeflectEntry(*d, animation, b.directions);
            }
            return true;
        }
        default: return true;
    }
}

// The index counts records, used or not, so a null in the middle does not mean the end; callers
// run to bladeCount and skip nulls.
const BladeRecord* WeaponMeleeClass::GetBlade(int32_t index) const {
    if (blades == nullptr || index < 0 || index >= bladeCount || blades[index].bone == 0) return nullptr;
    return &blades[index];
}

// Base and direction are relative to the anchor, whose name hash comes back in `anchor`. Each
// output may be null, and none is written when the result is false.
bool WeaponMeleeClass::GetBladeFrame(int32_t index, uint32_t* anchor, Vector3* base, Vector3* direction) const {
    const BladeRecord* b = GetBlade(index);
    if (b == nullptr || b->model < 0 || b->model >= kMaxModels) return false;
    if (anchor != nullptr) *anchor = anchors[b->model];
    if (base != nullptr) *base = b->base;
    if (direction != nullptr) *direction = b->direction;
    return true;
}

bool WeaponMeleeClass::HasTexturedBlade() const {
    for (int32_t i = 0; i < bladeCount; ++i)
        if (GetBlade(i) != nullptr && blades[i].texture != 0) return true;
    return false;
}

void WeaponMeleeClass::PlayOnSound() const { onSound.Play(nullptr, nullptr); }
void WeaponMeleeClass::PlayOffSound() const { offSound.Play(nullptr, nullptr); }

bool WeaponMeleeClass::ReadComboChunk(FileChunk& chunk) { return ::ReadComboChunk(chunk); }

bool LoadComboChunk(FileChunk& chunk) { return WeaponMeleeClass::ReadComboChunk(chunk); }

Weapon* WeaponMeleeClass::NewWeapon(const WeaponDesc& desc) { return new (std::nothrow) WeaponMelee(this, desc); }

Weapon* WeaponMeleeClass::CreateWeapon(const WeaponDesc& desc) {
    Weapon* w = WeaponClass::CreateWeapon(desc);
    // A negative poseBank means that the poses are not cached yet. The first melee weapon fills
    // the cache for the whole class; if its bank is negative too, the next weapon tries again. The
    // type test must come before the cast below.
    if (w != nullptr && classCombo != nullptr && poseBank < 0 && w->IsKindOf(WeaponMelee::kTypeId)) {
        poseBank = w->GetAnimationBank();
        CacheDeflectPoses(static_cast<WeaponMelee*>(w)->GetOwnerAnimationBank());
    }
    return w;
}

// Samples where the anchor bone is in each block animation, using the first state of the combo
// that has a deflect record. Earlier results are dropped first, so the cache is empty if there is
// no such record or nothing can be sampled.
void WeaponMeleeClass::CacheDeflectPoses(int32_t soldierBank) {
    delete[] deflectPoses;
    deflectPoses = nullptr;
    deflectPoseCount = 0;
    const Combo::Deflect* record = nullptr;
    for (int32_t i = 0; classCombo != nullptr && i < classCombo->StateCount() && record == nullptr; ++i)
        if (const Combo::State* s = classCombo->GetState(i)) record = s->GetDeflect();
    if (record == nullptr) return;
    const int32_t entries = std::min(record->EntryCount(), kMaxDeflectPoses);
    Matrix4 poses[kMaxDeflectPoses];
    for (int32_t i = 0; i < entries; ++i) {
        // The bits above the low six hold the model slot; a slot that this class does not have
        // falls back to 0.
        int32_t model = record->bits[i] >> 6;
        if (model >= modelCount) model = 0;
        const uint32_t anchor = anchors[model] != 0 ? anchors[model] : kHandPoint;
        const uint8_t animation = record->animation[i];
        if (animation == Combo::kNoAnimation || !IsComboSlot(ComboSlot(animation))) continue;
        // deflectPoseCount moves on only after a successful sample, so skipped entries leave no
        // gaps and the pose, animation and model at one index belong together.
        if (!SampleSlotBone(soldierBank, ComboSlot(animation), anchor, 0.1f, &poses[deflectPoseCount])) continue;
        deflectPoseAnimation[deflectPoseCount] = animation;
        deflectPoseModel[deflectPoseCount] = static_cast<uint8_t>(model);
        ++deflectPoseCount;
    }
    if (deflectPoseCount == 0) return;
    deflectPoses = new (std::nothrow) Matrix4[deflectPoseCount];
    if (deflectPoses == nullptr) {
        deflectPoseCount = 0;
        return;
    }
    std::copy(poses, poses + deflectPoseCount, deflectPoses);
}

// Returns the first cached pose for the animation. `*model` is written only when one is found, and
// the pointer is valid until the poses are cached again or the class is destroyed.
const Matrix4* WeaponMeleeClass::FindDeflectPose(uint8_t animation, int32_t* model) const {
    for (int32_t i = 0; deflectPoses != nullptr && i < deflectPoseCount; ++i)
        if (deflectPoseAnimation[i] == animation) {
            *model = deflectPoseModel[i];
            return &deflectPoses[i];
        }
    return nullptr;
}

// Picks the blade of this model slot whose middle is nearest to the hit and returns a point on it,
// in the same space as `hit`. Without a blade in that slot, the result is the pose's origin.
Vector3 WeaponMeleeClass::DeflectPoint(const Matrix4& pose, int32_t model, const Vector3& hit) const {
    // The hit point in the anchor's space (the pose's rows may carry a uniform scale).
    const Vector3 d = hit - pose.Row(3);
    auto along = [&](int row) {
        const Vector3& axis = pose.Row(row);
        const float l2 = D3DXVec3Dot(&axis, &axis);
        // Dividing by the squared row length removes the scale: with rows of length 2, a point 3
        // units along an axis gives 12 / 4 = 3. A row of almost no length counts as 0, which
        // avoids a division by zero.
        return l2 > 1e-12f ? D3DXVec3Dot(&d, &axis) / l2 : 0.0f;
    };
    const Vector3 local(along(0), along(1), along(2));
    const BladeRecord* best = nullptr;
    float bestDistance = 0.0f;
    for (int32_t i = 0; i < bladeCount; ++i) {
        const BladeRecord* b = GetBlade(i);
        if (b == nullptr || b->model != model) continue;
        const Vector3 toMid = local - (b->base + b->direction * (b->length * 0.5f));
        const float distance = D3DXVec3Dot(&toMid, &toMid);
        if (best == nullptr || distance < bestDistance) {
            best = b;
            bestDistance = distance;
        }
    }
    if (best == nullptr) return pose.Row(3);
    const Vector3 fromBase = local - best->base;
    const float p = D3DXVec3Dot(&fromBase, &best->direction);
    // Takes the point halfway between the projected hit and the tip, kept within the blade. On a
    // blade of length 1, a hit beside 0.5 gives 0.75, and one level with the base gives 0.5.
    const float t = best->length > 0.0f ? std::clamp((p / best->length + 1.0f) * 0.5f, 0.0f, 1.0f) : 0.0f;
    return Transform(best->base + best->direction * (t * best->length), pose);
}

// Draws the models first and then the blades on them. The result tells whether a blade was drawn;
// models alone give false. `extension` scales the blades' length and not their width.
bool WeaponMeleeClass::DrawClassModels(const BoneMatrixTable* ownerNodes, const Matrix4& matrix, float extension,
                                       uint32_t renderFlags) const {
    constexpr uint32_t kSpawnDisplayFlags = 0x4000000u;
    Matrix4 matrices[kMaxModels];
    bool placed[kMaxModels] = {};
    for (int32_t i = 0; i < modelCount && i < kMaxModels; ++i) {
        // With owner nodes, each slot follows its anchor, and a slot whose node is missing is
        // skipped together with its blades. Without them only slot 0 is drawn, directly at
        // `matrix`.
        if (ownerNodes != nullptr) {
            const Matrix4* node = ownerNodes->Find(anchors[i] != 0 ? anchors[i] : kHandPoint);
            if (node == nullptr) continue;
            matrices[i] = *node * matrix;
        } else if (i == 0) {
            matrices[i] = matrix;
        } else {
            continue;
        }
        // Set even when the slot has no model, because blades without a model still need this
        // matrix.
        placed[i] = true;
        if (RedModel* m = i == 0 ? model : models[i - 1]) m->Render(&matrices[i], nullptr, 0xFFFFFFFFu, kSpawnDisplayFlags, nullptr);
    }
    bool drawn = false;
    for (int32_t b = 0; b < bladeCount; ++b) {
        const BladeRecord* blade = GetBlade(b);
        if (blade == nullptr || blade->model < 0 || blade->model >= kMaxModels || !placed[blade->model]) continue;
        Vector3 base, direction;
        D3DXVec3TransformCoord(&base, &blade->base, &matrices[blade->model]);
        D3DXVec3TransformNormal(&direction, &blade->direction, &matrices[blade->model]);
        // The `|=` does not short-circuit, so the remaining blades are still drawn after one has
        // returned true.
        drawn |= WeaponMelee::DrawBlade(blade->texture, blade->glowTexture, blade->length * extension, blade->width,
                                        renderFlags, base, direction);
    }
    return drawn;
}
