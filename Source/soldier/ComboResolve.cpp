// Resolving a Combo for a weapon owner's animation bank: durations of the
// bank's animations, movement speeds from their root speeds and the attacks'
// damage samples along the swing.
#include <cmath>

#include "Source/soldier/Combo.h"
#include "Source/soldier/ComboPools.h"
#include "Source/soldier/SoldierAnimationNames.h"
#include "Source/soldier/SoldierAnimationServices.h"
#include "Source/soldier/SoldierAnimationTables.h"
#include "base/NameHash.h"

using namespace combo_pools;

namespace {

constexpr float kFirstStep = 1.0f / 30.0f;
constexpr float kSmallestStep = 1.0f / 300.0f;

// Both tests are negated so that NaN fails the first one and gives lo. The limits are checked
// before the cast because converting a float outside the int32_t range is undefined. Values in
// between lose their fraction toward zero, so 96.67 becomes 96.
int32_t ClampedStore(float value, int32_t lo, int32_t hi) {
    if (!(value > static_cast<float>(lo))) return lo;
    if (!(value < static_cast<float>(hi))) return hi;
    return static_cast<int32_t>(value);
}

// Null when the state names no animation; both callers test the result.
const SoldierAnimation* Upper(int32_t bank, const Combo::State& s) {
    return s.animation != Combo::kNoAnimation ? GetSlotAnimation(bank, ComboSlot(s.animation)) : nullptr;
}
const SoldierAnimation* Lower(int32_t bank, const Combo::State& s) {
    return s.animation != Combo::kNoAnimation ? GetSlotAnimationLower(bank, ComboSlot(s.animation)) : nullptr;
}

// Poses the bone at one time and fills a damage sample from it. The base goes through the matrix
// as a point, with its translation, the vector as a direction without it, and the tip lies length
// along that vector. The lower animation's time stops at lowerLength, so shorter legs hold their
// end while the upper body swings on. On false, out and tip keep their old contents.
bool Pose(int32_t bank, const Animation* upper, float time, const Animation* lower, float lowerLength,
          uint32_t bone, const Vector3& base, const Vector3& vector, float length, Combo::DamageSample* out,
          Vector3* tip) {
    Matrix4 m;
    if (!SampleBankAnimationsBone(bank, upper, time, lower, std::fmin(time, lowerLength), bone, &m)) return false;
    out->time = time;
    D3DXVec3TransformCoord(&out->point, &base, &m);
    D3DXVec3TransformNormal(&out->vector, &vector, &m);
    *tip = Vector3(out->point.x + out->vector.x * length, out->point.y + out->vector.y * length,
                   out->point.z + out->vector.z * length);
    return true;
}

float DistanceSquared(const Vector3& a, const Vector3& b) {
    const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return x * x + y * y + z * z;
}

// The swing of one attack, sampled in steps of 1/30 s that shrink (down to 1/300 s) while the base point
// or the blade tip would move more than 0.5 from the last sample.
void BuildSamples(int32_t bank, const Combo::State& s, Combo::Attack& a, const ComboWeaponFace& weapon) {
    // The record was copied from the source combo, so its count is cleared before the first early
    // return; an attack that can't be posed ends with no samples.
    a.sampleCount = 0;
    uint32_t bone = 0;
    Vector3 base, vector;
    float size1 = 1.0f, size2 = 1.0f;
    if (!weapon.GetDamagePoint(a.DamagePoint(), &bone, &base, &vector, &size1, &size2)) return;
    const SoldierAnimation* upper = Upper(bank, s);
    if (upper == nullptr || upper->animation == nullptr) return;
    const SoldierAnimation* lower = s.MovementOn() ? Lower(bank, s) : nullptr;
    // A state without movement, or whose own lower animation is absent, is posed on the standing
    // idle legs.
    if (lower == nullptr || lower->animation == nullptr) lower = GetMoveAnimationLower(kIdleEmote, kStand, bank, false);
    const Animation* legs = lower != nullptr ? lower->animation : nullptr;
    const float legsLength = lower != nullptr ? lower->Length() : 0.0f;
    float start = 0.0f, end = 0.0f;
    a.Window(upper->Length(), &start, &end);
    // A multiple scales with the weapon: 1.5 on a size1 of 0.8 reaches 1.2, while a plain length
    // of 1.5 stays 1.5.
    const float length = a.Length() * (a.LengthIsMultiple() ? size1 : 1.0f);

    Combo::DamageSample sample;
    Vector3 tip, lastTip;
    if (!Pose(bank, upper->animation, start, legs, legsLength, bone, base, vector, length, &sample, &tip)) return;
    auto append = [&](const Combo::DamageSample& x) {
        Combo::DamageSample* slot = nullptr;
        if (a.sampleCount >= Combo::kMaxSamples) return false;
        // An attack finds its samples through firstSample and sampleCount alone, so they must lie
        // side by side in the pool. A refused sample ends the sampling, and those stored before it
        // remain valid.
        if (a.sampleCount > 0 && a.firstSample + a.sampleCount != Samples().used) return false;
        slot = Samples().Take();
        if (slot == nullptr) return false;
        if (a.sampleCount == 0) a.firstSample = static_cast<uint16_t>(Samples().IndexOf(slot));
        *slot = x;
        ++a.sampleCount;
        return true;
    };
    if (!append(sample)) return;
    Combo::DamageSample last = sample;
    lastTip = tip;
    float t = start;
    // The start sample is already stored, so an empty window (end not after start) leaves exactly
    // that one.
    while (t < end) {
        float step = kFirstStep;
        for (;;) {
            float next = std::fmin(t + step, end);
            if (end - next < 1.0e-4f) next = end;   // no sliver of a step at the end
            if (!Pose(bank, upper->animation, next, legs, legsLength, bone, base, vector, length, &sample, &tip))
                return;
            // The larger of the two squared moves decides, so 0.25 here stands for a distance of
            // 0.5.
            const float moved = std::fmax(DistanceSquared(sample.point, last.point), DistanceSquared(tip, lastTip));
            if (moved > 0.25f && step > kSmallestStep) {
                // The retry aims at a move of 0.45 to land below the limit: a move of 1.0 in 1/30
                // s gives a step of 0.015 s. As the root is above 0.5 here, the factor is below
                // 0.9 and the step keeps shrinking. At the smallest step the sample is taken
                // however far it moved, which ends the loop.
                step = std::fmax(step * 0.45f / std::sqrt(moved), kSmallestStep);
                continue;
            }
            t = next;
            break;
        }
        if (!append(sample)) return;
        last = sample;
        lastTip = tip;
    }
}

// True when a state depends on the bank: a duration that waits for the animation's end, attacks to
// sample, or marked speeds while movement is on. Otherwise the resolved copy goes on using the
// source combo's state records.
bool NeedsOwnStates(const Combo& combo) {
    for (int32_t i = 0; i < combo.StateCount(); ++i) {
        const Combo::State* s = combo.GetState(i);
        if ((s->t & 0x3FFu) == Combo::kUntilAnimationEnds || s->attackCount > 0) return true;
        if (s->MovementOn() && (s->ForwardSpeedMarked() || s->SideSpeedMarked())) return true;
    }
    return false;
}

}  // namespace

// Returns the bank's version of a combo, building it on the first request and finding it by key
// afterwards. Null means that a bank is absent or the combo pool is full. The result lives in the
// pool, so the caller doesn't delete it.
const Combo* ResolveCombo(const Combo& combo, const ComboWeaponFace& weapon) {
    const int32_t bank = weapon.GetOwnerAnimationBank();
    const SoldierAnimationBank* pair = GetSoldierAnimationBank(bank);
    const SkeletonBank* skeleton = pair != nullptr ? GetSkeletonBank(pair->skeleton) : nullptr;
    const WeaponBank* weapons = pair != nullptr ? GetWeaponBank(pair->weaponBank) : nullptr;
    if (skeleton == nullptr || weapons == nullptr) return nullptr;
    // Read from the inside out: the combo's hash is continued with "_", the skeleton bank's name,
    // "_" and the weapon bank's name. Owners with the same two banks thus share one resolved copy.
    const uint32_t key = HashNameContinue(
        weapons->name, HashNameContinue("_", HashNameContinue(skeleton->name, HashNameContinue("_", combo.nameHash))));
    if (const Combo* existing = FindCombo(key)) return existing;

    Combo* copy = Combos().Take();
    if (copy == nullptr) return nullptr;
    *copy = combo;
    copy->nameHash = key;
    copy->bank = bank;
    copy->data = &combo;
    if (NeedsOwnStates(combo)) {
        // Noted before the first Take, so that the copies form one run from firstState. When the
        // pool runs out the run is cut short, and stateCount covers just the states obtained.
        copy->firstState = static_cast<uint16_t>(States().used);
        copy->stateCount = 0;
        for (int32_t i = 0; i < combo.StateCount(); ++i) {
            Combo::State* s = States().Take();
            if (s == nullptr) break;
            *s = *combo.GetState(i);
            ++copy->stateCount;
            // Own attack records (their samples differ by bank); the rest stays shared.
            const uint16_t first = static_cast<uint16_t>(Attacks().used);
            // Counted apart from s->attackCount, which still bounds the loop with the source's
            // number and is replaced only afterwards.
            uint8_t count = 0;
            for (int32_t k = 0; k < s->attackCount; ++k) {
                Combo::Attack* a = Attacks().Take();
                if (a == nullptr) break;
                *a = *combo.GetState(i)->GetAttack(k);
                ++count;
            }
            s->firstAttack = first;
            s->attackCount = count;
        }
        for (int32_t i = 0; i < copy->stateCount; ++i) {
            Combo::State& s = States().items[copy->firstState + i];
            const SoldierAnimation* upper = Upper(bank, s);
            const SoldierAnimation* lower = Lower(bank, s);
            const SoldierAnimation* own = upper != nullptr ? upper : lower;
            // The last frame's time at 30 frames a second, in hundredths: 31 frames give 100, 30
            // frames give 96.67, stored as 96. The clamp to 1023 keeps the value within its ten
            // bits.
            if ((s.t & 0x3FFu) == Combo::kUntilAnimationEnds && own != nullptr && own->Frames() > 0)
                SetField(s.t, 0, 10, static_cast<uint32_t>(ClampedStore((own->Frames() - 1) / 30.0f * 100.0f, 0, 1023)));
            if (s.MovementOn()) {
                const SoldierAnimation* root = lower != nullptr ? lower : upper;
                const float forward = root != nullptr ? root->ForwardSpeed() : 0.0f;
                const float side = root != nullptr ? root->SideSpeed() : 0.0f;
                // The stored speed is a factor on the animation's root speed: 0.5 of 4.0 gives 0.5
                // * 4.0 * 50 = 100. The clamp is the signed 12-bit range, and SetField keeps the
                // low 12 bits, so -100 is stored as 0xF9C. Without a root animation the speed
                // becomes 0.
                if (s.ForwardSpeedMarked())
                    SetField(s.d, 8, 12, static_cast<uint32_t>(ClampedStore(s.ForwardSpeed() * forward * 50.0f, -2048, 2047)));
                if (s.SideSpeedMarked())
                    SetField(s.d, 20, 12, static_cast<uint32_t>(ClampedStore(s.SideSpeed() * side * 50.0f, -2048, 2047)));
                s.f &= ~((1u << 22) | (1u << 23));
            }
            // Each attack is sampled to its end before the next begins, which keeps its samples in
            // one run.
            for (int32_t k = 0; k < s.attackCount; ++k) BuildSamples(bank, s, Attacks().items[s.firstAttack + k], weapon);
        }
    }
    // Registered last, so that a lookup by key finds a copy whose durations, speeds and samples
    // are complete.
    combo_pools::Register(key, copy);
    return copy;
}
