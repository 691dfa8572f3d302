// Combo records: the pools and registry, the decoded fields, the condition
// tests, the deflect choice and the start button.
#include "Source/soldier/Combo.h"

#include <cmath>

#include "Source/soldier/ComboPools.h"
#include "base/IdTable.h"
#include "base/MemHeap.h"
#include "base/RandomGenerator.h"

namespace combo_pools {

namespace {
// The pools behind every combo record. A combo, state, transition or attack names its children by
// the index of the first and a count, so the children of one owner must lie side by side in their
// pool. The registry holds plain pointers into the combo pool, so both have to be emptied
// together.
struct Storage {
    Pool<Combo, kCombos> combos;
    Pool<Combo::State, kStates> states;
    Pool<Combo::Transition, kTransitions> transitions;
    Pool<Combo::Condition, kConditions> conditions;
    Pool<Combo::Attack, kAttacks> attacks;
    Pool<Combo::DamageSample, kSamples> samples;
    Pool<Combo::Deflect, kDeflects> deflects;
    // Twice the pool's size: the table refuses the insert that would fill it.
    IdTable<const Combo*, 2 * kCombos> registry;
};

// Built on first use, which also installs the discard hook exactly once; from then on a level's
// end empties the pools through ClearCombos.
Storage& S() {
    static Storage s;
    static const bool s_hooked = MemHeapAddLevelDiscardHook([](const void*, const void*) { ClearCombos(); });
    (void)s_hooked;
    return s;
}
}  // namespace

Pool<Combo, kCombos>& Combos() { return S().combos; }
Pool<Combo::State, kStates>& States() { return S().states; }
Pool<Combo::Transition, kTransitions>& Transitions() { return S().transitions; }
Pool<Combo::Condition, kConditions>& Conditions() { return S().conditions; }
Pool<Combo::Attack, kAttacks>& Attacks() { return S().attacks; }
Pool<Combo::DamageSample, kSamples>& Samples() { return S().samples; }
Pool<Combo::Deflect, kDeflects>& Deflects() { return S().deflects; }

// The first combo under a key keeps it: a duplicate is refused, not replaced. Key 0 is refused
// because FindCombo treats it as no name.
bool Register(uint32_t key, const Combo* combo) {
    if (key == 0 || combo == nullptr || S().registry.Find(key) != nullptr) return false;
    return S().registry.Insert(key, combo);
}

}  // namespace combo_pools

using namespace combo_pools;

namespace {

// Reads a two's complement field of `bits` bits starting at bit `lo`. With 9 bits, 0x1FF is 511 -
// 512 = -1 and 0x100 is -256.
int32_t Signed(uint32_t word, int lo, int bits) {
    const uint32_t v = word >> lo & ((1u << bits) - 1u);
    return (v & (1u << (bits - 1))) != 0 ? static_cast<int32_t>(v) - (1 << bits) : static_cast<int32_t>(v);
}

// A threshold against its at-most bit; a stored 0 is no test.
bool Threshold(uint32_t stored, bool atMost, float scale, float value) {
    if (stored == 0) return true;
    const float limit = stored * scale;
    return atMost ? value <= limit : value >= limit;
}

constexpr float kDegrees = 57.29578f;

// Equal ends pass everything; min above max passes what lies outside (max, min).
bool InRange(uint32_t word, int lo, float degrees) {
    // Both ends are signed 9-bit whole degrees, the maximum directly above the minimum. A minimum
    // of 135 with a maximum of -135 covers the rear: 170 and -170 pass, 0 fails.
    const int32_t min = Signed(word, lo, 9), max = Signed(word, lo + 9, 9);
    if (min == max) return true;
    if (min < max) return degrees >= min && degrees <= max;
    return degrees >= min || degrees <= max;
}

}  // namespace

// Signed hundredths of a second, so -5.12 to 5.11; a stored 0x3CE (974) reads as -50, or -0.5 s.
float Combo::Condition::WindowStart() const { return Signed(a, 10, 10) * 0.01f; }
float Combo::Condition::WindowEnd() const { return Signed(a, 21, 10) * 0.01f; }

bool Combo::Condition::PassesPosture(SoldierState state, float stateTime) const {
    if (const uint32_t mask = b & 0xFFu; mask != 0) {
        // The mask has bits for states 0 to 7 only. Fall and JetHover are folded into their jump
        // states first; a state still outside the range fails here, before it can be used as a
        // shift count.
        int32_t s = static_cast<int32_t>(state);
        if (state == SoldierState::Fall) s = static_cast<int32_t>(SoldierState::Jump);
        if (state == SoldierState::JetHover) s = static_cast<int32_t>(SoldierState::JetJump);
        if (s < 0 || s >= 8 || (mask >> s & 1u) == 0) return false;
    }
    return Threshold(b >> 8 & 0x7FFu, (b >> 19 & 1u) != 0, 0.01f, stateTime);
}

bool Combo::Condition::PassesEnergy(float energy) const {
    return Threshold(b >> 20 & 0x3FFu, (b >> 30 & 1u) != 0, 0.1f, energy);
}

bool Combo::Condition::PassesStick(float forward, float strafe) const {
    if (!Threshold(d & 0x7Fu, (d >> 7 & 1u) != 0, 0.01f, std::sqrt(forward * forward + strafe * strafe)))
        return false;
    // A centred stick gives atan2(0, 0) = 0, so it counts as straight forward unless the magnitude
    // test above has already turned it down.
    return InRange(d, 14, std::atan2(strafe, forward) * kDegrees);
}

bool Combo::Condition::PassesVelocity(const Vector3& v) const {
    // Threshold can't serve here because a stored 0 may be a real limit: in the signed test it
    // means -16. The test is skipped only when all eight bits are clear. Signed limits run from
    // -16 to 15.5 (stored 32 is 0) against v.y, the others from 0 to 15.75 against its absolute
    // value.
    if ((c >> 24) != 0) {
        const uint32_t stored = c >> 24 & 0x3Fu;
        const bool atMost = (c >> 30 & 1u) != 0;
        const bool signedTest = (c >> 31) != 0;
        const float limit = signedTest ? stored * 0.5f - 16.0f : stored * 0.25f;
        const float value = signedTest ? v.y : std::fabs(v.y);
        if (atMost ? !(value <= limit) : !(value >= limit)) return false;
    }
    if (!Threshold(e & 0x7FFu, (e >> 11 & 1u) != 0, 0.01f, std::sqrt(v.x * v.x + v.z * v.z))) return false;
    return InRange(e, 14, std::atan2(v.x, v.z) * kDegrees);
}

// `i` counts within this transition's own run, not within the pool. The pointer aims into the
// shared pool, so it must not be kept across ClearCombos.
const Combo::Condition* Combo::Transition::GetCondition(int32_t i) const {
    return i >= 0 && i < conditionCount ? &Conditions().items[firstCondition + i] : nullptr;
}

void Combo::Attack::Window(float length, float* start, float* end) const {
    // For a 2 s animation, a start of 50 counted from the end becomes 1.5 and an end of 0 becomes
    // 2. Each end is then clamped to the animation by itself; the two are not put in order.
    float s = WindowStartHundredths() * 0.01f, e = WindowEndHundredths() * 0.01f;
    if (StartFromEnd()) s = length - s;
    if (e == 0.0f) e = length;
    else if (EndFromEnd()) e = length - e;
    *start = std::fmin(std::fmax(s, 0.0f), length);
    *end = std::fmin(std::fmax(e, 0.0f), length);
}

const Combo::DamageSample* Combo::Attack::GetSample(int32_t i) const {
    return i >= 0 && i < sampleCount ? &Samples().items[firstSample + i] : nullptr;
}

// Works in three steps: the optional arc around the defender's matrix, then the sector the attack
// comes from relative to `facing`, then a draw among the entries that fit. The output is written
// even when the answer is false.
bool Combo::Deflect::Choose(const Matrix4& defender, const Vector3& facing, const Vector3& attack, uint8_t fallback,
                            uint8_t* animationOut) const {
    *animationOut = fallback;
    if (Signed(word, 4, 9) != Signed(word, 13, 9)) {
        const Vector3& right = defender.Row(0);
        const Vector3& forward = defender.Row(2);
        // `attack` points toward the defender, so negating it gives the direction back to the
        // attacker: 0 degrees along the forward row, 90 along the right row.
        const float r = -(attack.x * right.x + attack.y * right.y + attack.z * right.z);
        const float f = -(attack.x * forward.x + attack.y * forward.y + attack.z * forward.z);
        if (!InRange(word, 4, std::atan2(r, f) * kDegrees)) return false;
    }
    const int32_t count = EntryCount();
    uint32_t all = 0;
    // Only the six direction bits count. Past the check below, at least one entry has a direction,
    // so the mask search and the draw cannot come up empty.
    for (int32_t i = 0; i < count; ++i) all |= bits[i] & 0x3Fu;
    if (all == 0) return true;

    const float c = -(facing.x * attack.x + facing.y * attack.y + facing.z * attack.z);
    // The sign tells the side. Facing (0, 0, 1) with attack (-1, 0, 0), an attacker toward +x,
    // gives 1 and so bits 8 and 16 as the near side; an attacker toward -x gives bits 2 and 4.
    const float side = attack.z * facing.x - facing.z * attack.x;
    const uint32_t s1 = side >= 0.0f ? 8 : 2, s2 = side >= 0.0f ? 16 : 4;
    const uint32_t o1 = side >= 0.0f ? 2 : 8, o2 = side >= 0.0f ? 4 : 16;
    uint32_t masks[4];
    // The limits are the cosines of 22.5, 67.5 and 135 degrees, which holds for unit vectors. Each
    // sector lists its own bit first, then wider sets of neighbours.
    if (c > 0.92388f) {
        masks[0] = 1, masks[1] = 1 | s1, masks[2] = 1 | s1 | s2 | o1;
    } else if (c > 0.38268f) {
        masks[0] = s1, masks[1] = s1 | s2, masks[2] = 1 | s1 | s2;
    } else if (c > -0.70711f) {
        masks[0] = s2, masks[1] = s1 | s2, masks[2] = s1 | s2 | 32;
    } else {
        masks[0] = 32, masks[1] = s2 | 32, masks[2] = s1 | s2 | o2 | 32;
    }
    masks[3] = 0x3F;
    uint32_t mask = 0x3F;
    // The narrowest set that some entry matches wins. For a frontal attack with side >= 0 and
    // entries of bit 16 only, masks 1 and 9 miss and 27 hits.
    for (uint32_t m : masks)
        if ((m & all) != 0) {
            mask = m;
            break;
        }
    int32_t candidates[kMaxDeflectEntries];
    int32_t n = 0;
    for (int32_t i = 0; i < count; ++i)
        if ((bits[i] & mask) != 0) candidates[n++] = i;
    int32_t pick = 0;
    if (n > 1) {
        pick = static_cast<int32_t>(RandomFloat() * static_cast<float>(n));
        // Keeps the index in range should the random number be 1 or round up to `n`.
        if (pick >= n) pick = n - 1;
    }
    *animationOut = animation[candidates[pick]];
    return true;
}

float Combo::State::Duration() const {
    // 1023 is the marker for running until the animation ends, so the longest timed state is 10.22
    // s.
    const uint32_t h = t & 0x3FFu;
    return h == kUntilAnimationEnds ? -1.0f : h * 0.01f;
}
float Combo::State::StaminaRate() const { return Signed(t, 20, 10) * 0.2f; }
float Combo::State::ForwardSpeed() const { return Signed(d, 8, 12) * 0.02f; }
float Combo::State::SideSpeed() const { return Signed(d, 20, 12) * 0.02f; }
// The cast to int8_t supplies the sign: the default 10 is normal gravity at 1.0, and -128 reads as
// -12.8, the launch marker.
float Combo::State::GravityScale() const { return static_cast<int8_t>(m & 0xFFu) * 0.1f; }
// -2048, the default, stands for no vertical speed. Ask this before VerticalSpeed, which would
// turn the marker into -204.8.
bool Combo::State::HasVerticalSpeed() const { return Signed(m, 8, 12) != -2048; }
float Combo::State::VerticalSpeed() const { return Signed(m, 8, 12) * 0.1f; }

const Combo::Transition* Combo::State::GetTransition(int32_t i) const {
    return i >= 0 && i < transitionCount ? &Transitions().items[firstTransition + i] : nullptr;
}
const Combo::Condition* Combo::State::GetEndCondition(int32_t i) const {
    return i >= 0 && i < endConditionCount ? &Conditions().items[firstEndCondition + i] : nullptr;
}
const Combo::Attack* Combo::State::GetAttack(int32_t i) const {
    return i >= 0 && i < attackCount ? &Attacks().items[firstAttack + i] : nullptr;
}
const Combo::Deflect* Combo::State::GetDeflect() const {
    // Unlike the runs above, this is a direct pool index, checked against the records in use; -1
    // means none.
    return deflect >= 0 && deflect < Deflects().used ? &Deflects().items[deflect] : nullptr;
}

const Combo::State* Combo::GetState(int32_t i) const {
    return i >= 0 && i < stateCount ? &States().items[firstState + i] : nullptr;
}

int32_t Combo::FindState(uint32_t hash) const {
    // With duplicate names the lowest index wins.
    for (int32_t i = 0; i < stateCount; ++i)
        if (GetState(i)->nameHash == hash) return i;
    return -1;
}

uint8_t Combo::ComputeStartButton() const {
    int32_t attacking = -1;
    for (int32_t i = 0; i < stateCount && attacking < 0; ++i)
        if (GetState(i)->attackCount > 0) attacking = i;
    const State* initial = GetState(0);
    if (attacking < 0 || initial == nullptr) return 0;
    for (int32_t i = 0; i < initial->TransitionCount(); ++i) {
        const Transition* t = initial->GetTransition(i);
        // Compares state indices, so it relies on the targets having been turned from name hashes
        // into indices already.
        if (t->target != static_cast<uint32_t>(attacking)) continue;
        for (int32_t k = 0; k < t->ConditionCount(); ++k)
            if (const uint8_t button = t->GetCondition(k)->Button(); button != 0) return button;
        // Only the first transition to the attacking state is looked at; a later one to the same
        // state is not tried.
        return 0;
    }
    return 0;
}

const Combo* FindCombo(uint32_t nameHash) { return nameHash != 0 ? combo_pools::S().registry.Find(nameHash) : nullptr; }

int32_t GetComboCount() { return Combos().used; }

const Combo* GetComboAt(int32_t index) { return index >= 0 && index < Combos().used ? &Combos().items[index] : nullptr; }

void ComputeComboStartButtons() {
    // Walks the pool, not the registry, so resolved copies get a button as well.
    for (int32_t i = 0; i < Combos().used; ++i) Combos().items[i].startButton = Combos().items[i].ComputeStartButton();
}

void ClearCombos() {
    Storage& s = combo_pools::S();
    // Only the counts go back to zero; old records stay in place until overwritten, so pointers
    // handed out earlier no longer mean anything.
    s.combos.used = s.states.used = s.transitions.used = s.conditions.used = 0;
    s.attacks.used = s.samples.used = s.deflects.used = 0;
    // Resets the sound of every slot, used or not, so that no state holds a reference past the
    // clear.
    for (Combo::State& st : s.states.items) st.sound = SoundRef();
    s.registry.Clear();
}

ComboPoolUse GetComboPoolUse() {
    return {Combos().used, States().used, Transitions().used, Conditions().used,
            Attacks().used, Samples().used, Deflects().used};
}
