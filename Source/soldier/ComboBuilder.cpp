/*
 * Hands out combo records from the shared fixed pools and packs times and masks into their bit
 * fields. Create opens a combo at the current end of the state pool, and AddState then reserves a
 * state's transitions, conditions and attacks in one go. AddTransition, AddCondition and AddAttack
 * later fill those reserved slots without touching the pools' ends. The reserved sizes live in
 * g_room, beside the state records, and act as the limit for later fills. States must be added
 * while their combo is still at the end of the state pool, so combos are built one after another.
 */
#include "Source/soldier/ComboBuilder.h"

#include "Source/soldier/ComboPools.h"
#include "Source/soldier/SoldierAnimationServices.h"

using namespace combo_pools;

namespace {

// Room each built state took, by state pool index (written when the state is added).
struct Room {
    // Reserved slots, not filled ones; the state's own counts say how many are in use.
    uint8_t transitions = 0;
    uint8_t attacks = 0;
};
Room g_room[kStates];

// Rounds to the nearest hundredth and clamps to 0..max: 0.256 s gives 26. The negated comparisons
// send NaN to 0 before the cast.
uint32_t Hundredths(float seconds, uint32_t max) {
    const float v = seconds * 100.0f + 0.5f;
    if (!(v > 0.0f)) return 0;
    if (!(v < static_cast<float>(max))) return max;
    return static_cast<uint32_t>(v);
}

// Ten-bit two's complement, rounded away from zero at the half and clamped to -512..511: -0.25 s
// becomes -25, stored as 999.
uint32_t SignedHundredths(float seconds) {
    float v = seconds * 100.0f;
    v = v < 0.0f ? v - 0.5f : v + 0.5f;
    int32_t n = !(v > -512.0f) ? -512 : !(v < 511.0f) ? 511 : static_cast<int32_t>(v);
    return static_cast<uint32_t>(n) & 0x3FFu;
}

// A combo's states are addressed as firstState plus an index, so a new one may join only while the
// run ends where the pool ends.
bool IsLast(const Combo& combo) {
    return combo.firstState + combo.stateCount == States().used;
}

}  // namespace

Combo* ComboBuilder::Create(uint32_t nameHash) {
    if (nameHash == 0 || FindCombo(nameHash) != nullptr) return nullptr;
    const int32_t used = Combos().used;
    Combo* c = Combos().Take();
    if (c == nullptr) return nullptr;
    c->nameHash = nameHash;
    c->comboSet = FindOrAddComboSet(nameHash);
    // Set before any state exists, so IsLast holds until another combo takes a state.
    c->firstState = static_cast<uint16_t>(States().used);
    if (!Register(nameHash, c)) {
        // Gives the combo record back by rewinding the pool to its earlier count.
        Combos().used = used;
        return nullptr;
    }
    return c;
}

int32_t ComboBuilder::AddState(Combo& combo, uint32_t nameHash, int32_t transitionRoom, int32_t attackRoom) {
    if (!IsLast(combo) || combo.stateCount >= Combo::kMaxStates) return -1;
    if (transitionRoom < 0 || transitionRoom > Combo::kMaxTransitions || attackRoom < 0 ||
        attackRoom > Combo::kMaxAttacks)
        return -1;
    // Every pool is checked before the first Take, so a refusal leaves nothing half reserved.
    // Conditions are counted with transitionRoom because each transition gets one.
    if (States().used >= kStates || Transitions().used + transitionRoom > kTransitions ||
        Conditions().used + transitionRoom > kConditions || Attacks().used + attackRoom > kAttacks)
        return -1;
    Combo::State* s = States().Take();
    s->nameHash = nameHash;
    s->firstTransition = static_cast<uint16_t>(Transitions().used);
    s->firstAttack = static_cast<uint16_t>(Attacks().used);
    s->firstEndCondition = static_cast<uint16_t>(Conditions().used);
    // Pairs each reserved transition with its own condition slot. With 100 transitions and 40
    // conditions in use, a room of 2 yields transitions 100 and 101 owning conditions 40 and 41.
    for (int32_t i = 0; i < transitionRoom; ++i) {
        Combo::Transition* t = Transitions().Take();
        t->firstCondition = static_cast<uint16_t>(Conditions().used);
        Conditions().Take();
    }
    for (int32_t i = 0; i < attackRoom; ++i) Attacks().Take();
    g_room[States().IndexOf(s)] = Room{static_cast<uint8_t>(transitionRoom), static_cast<uint8_t>(attackRoom)};
    const int32_t index = combo.stateCount++;
    // These marks hold the index within the combo, not the pool index.
    if (nameHash == Combo::kCatchState) combo.catchState = static_cast<int16_t>(index);
    if (nameHash == Combo::kDeadHeroState) combo.deadHeroState = static_cast<int16_t>(index);
    return index;
}

Combo::State* ComboBuilder::GetState(Combo& combo, int32_t state) {
    return state >= 0 && state < combo.stateCount ? &States().items[combo.firstState + state] : nullptr;
}

Combo::Transition* ComboBuilder::GetTransition(Combo& combo, int32_t state, int32_t index) {
    Combo::State* s = GetState(combo, state);
    if (s == nullptr || index < 0 || index >= s->transitionCount) return nullptr;
    return &Transitions().items[s->firstTransition + index];
}

Combo::Transition* ComboBuilder::AddTransition(Combo& combo, int32_t state, int32_t target) {
    Combo::State* s = GetState(combo, state);
    // Past the room the next record may belong to another state, so a full room is refused even
    // when the pool has space.
    if (s == nullptr || s->transitionCount >= g_room[combo.firstState + state].transitions) return nullptr;
    Combo::Transition* t = &Transitions().items[s->firstTransition + s->transitionCount++];
    // Already a state index, unlike the name hash the chunk reader stores first; it may refer to a
    // state added later.
    t->target = static_cast<uint32_t>(target);
    t->conditionCount = 0;
    return t;
}

Combo::Condition* ComboBuilder::AddCondition(Combo::Transition& transition) {
    // A second condition would land in the slot of the neighbouring transition.
    if (transition.conditionCount != 0) return nullptr;
    Combo::Condition* c = &Conditions().items[transition.firstCondition];
    *c = Combo::Condition();
    transition.conditionCount = 1;
    return c;
}

Combo::Condition* ComboBuilder::GetCondition(Combo::Transition& transition, int32_t index) {
    return index >= 0 && index < transition.conditionCount ? &Conditions().items[transition.firstCondition + index]
                                                           : nullptr;
}

Combo::Attack* ComboBuilder::AddAttack(Combo& combo, int32_t state) {
    Combo::State* s = GetState(combo, state);
    if (s == nullptr || s->attackCount >= g_room[combo.firstState + state].attacks) return nullptr;
    Combo::Attack* a = &Attacks().items[s->firstAttack + s->attackCount++];
    *a = Combo::Attack();
    return a;
}

Combo::Attack* ComboBuilder::GetAttack(Combo& combo, int32_t state, int32_t index) {
    Combo::State* s = GetState(combo, state);
    if (s == nullptr || index < 0 || index >= s->attackCount) return nullptr;
    return &Attacks().items[s->firstAttack + index];
}

Combo::Deflect* ComboBuilder::EnsureDeflect(Combo& combo, int32_t state) {
    Combo::State* s = GetState(combo, state);
    if (s == nullptr) return nullptr;
    // An existing record is reused, so repeated calls keep its entries.
    if (s->deflect >= 0 && s->deflect < Deflects().used) return &Deflects().items[s->deflect];
    Combo::Deflect* d = Deflects().Take();
    if (d == nullptr) return nullptr;
    s->deflect = static_cast<int16_t>(Deflects().IndexOf(d));
    return d;
}

bool ComboBuilder::AddDeflectEntry(Combo::Deflect& deflect, uint8_t animation, uint8_t directionMask) {
    const int32_t n = deflect.EntryCount();
    if (n >= Combo::kMaxDeflectEntries) return false;
    deflect.animation[n] = animation;
    // Keeps the six direction bits; the upper two bits, where the chunk reader puts an entry's
    // kind, stay 0.
    deflect.bits[n] = static_cast<uint8_t>(directionMask & 0x3Fu);
    SetField(deflect.word, 0, 4, static_cast<uint32_t>(n + 1));
    return true;
}

uint8_t ComboBuilder::Animation(const Combo& combo, const char* name) {
    const int32_t n = AddComboAnimationName(combo.comboSet, name);
    return n >= 0 && n < Combo::kNoAnimation ? static_cast<uint8_t>(n) : Combo::kNoAnimation;
}

void ComboBuilder::SetDuration(Combo::State& state, float seconds) {
    // Stops one short of kUntilAnimationEnds, so a long duration cannot turn into that marker.
    SetField(state.t, 0, 10, Hundredths(seconds, Combo::kUntilAnimationEnds - 1));
}

void ComboBuilder::SetInputLock(Combo::State& state, uint8_t mask, float seconds) {
    SetField(state.f, 0, 7, mask);
    // The time sits in bits 8-17 and tops out at 10.23 s.
    SetField(state.f, 8, 10, Hundredths(seconds, 1023));
}

void ComboBuilder::SetWindow(Combo::Condition& condition, float start, float end, bool endFromEnd) {
    // Start goes to bits 10-19 and end to bits 21-30, both signed: 0.2 and -0.1 are stored as 20
    // and 1014. Bit 20 is cleared so that the start is not counted from the state's end. Bits 0-9,
    // the break time and its flag, are left alone.
    SetField(condition.a, 10, 10, SignedHundredths(start));
    SetField(condition.a, 20, 1, 0);
    SetField(condition.a, 21, 10, SignedHundredths(end));
    SetField(condition.a, 31, 1, endFromEnd ? 1u : 0u);
}
