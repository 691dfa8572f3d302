// Fuzz target: arbitrary bytes as the children of a level root; every "comb"
// chunk is read as a melee combo, and every registered combo is walked: its
// runs stay inside their pools and counts, transition targets name states,
// and the condition tests and the deflect choice answer.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Source/soldier/Combo.h"
#include "Source/soldier/SoldierAnimationNames.h"
#include "Source/soldier/SoldierAnimationParams.h"
#include "Source/soldier/SoldierChunkReaders.h"
#include "Source/soldier/SoldierLevelServices.h"
#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"

namespace {

// Traps on the first broken limit. Results cast to void are not judged; those calls run only so
// that a crash inside them shows up.
void Walk(const Combo& c) {
    if (c.StateCount() > Combo::kMaxStates || c.catchState >= c.StateCount() || c.deadHeroState >= c.StateCount())
        __builtin_trap();
    (void)c.ComputeStartButton();
    const Matrix4 m = Matrix4::Identity();
    for (int32_t i = 0; i < c.StateCount(); ++i) {
        const Combo::State* s = c.GetState(i);
        if (s == nullptr || s->TransitionCount() > Combo::kMaxTransitions ||
            s->EndConditionCount() > Combo::kMaxConditions || s->AttackCount() > Combo::kMaxAttacks)
            __builtin_trap();
        for (int32_t k = 0; k < s->TransitionCount(); ++k) {
            const Combo::Transition* t = s->GetTransition(k);
            // The target must be strictly below the state count: with 3 states, 0 to 2 pass and 3
            // traps.
            if (t == nullptr || t->target >= static_cast<uint32_t>(c.StateCount()) ||
                t->ConditionCount() > Combo::kMaxConditions)
                __builtin_trap();
            for (int32_t n = 0; n < t->ConditionCount(); ++n) {
                const Combo::Condition* x = t->GetCondition(n);
                // The tests below are chained with &&, so each runs only if the ones before it
                // returned true; a condition that fails on energy never reaches the stick, posture
                // or velocity test.
                if (x == nullptr) __builtin_trap();
                (void)(x->PassesEnergy(5.0f) && x->PassesStick(0.5f, -0.5f) &&
                       x->PassesPosture(SoldierState::Fall, 0.3f) && x->PassesVelocity(Vector3(1, -2, 3)));
            }
        }
        for (int32_t k = 0; k < s->EndConditionCount(); ++k)
            if (s->GetEndCondition(k) == nullptr || !s->GetEndCondition(k)->HasBreakTime()) __builtin_trap();
        for (int32_t k = 0; k < s->AttackCount(); ++k) {
            const Combo::Attack* a = s->GetAttack(k);
            if (a == nullptr || a->SampleCount() != 0) __builtin_trap();
            float start = 0, end = 0;
            a->Window(1.0f, &start, &end);
            // Written as a negated range so that NaN, which fails every comparison, traps too. The
            // order of the two is not checked: start 0.8 with end 0.2 passes.
            if (!(start >= 0.0f && start <= 1.0f && end >= 0.0f && end <= 1.0f)) __builtin_trap();
        }
        if (const Combo::Deflect* d = s->GetDeflect()) {
            if (d->EntryCount() > Combo::kMaxDeflectEntries) __builtin_trap();
            uint8_t animation = 0;
            (void)d->Choose(m, Vector3(0, 0, 1), Vector3(0.3f, 0, -1), 7, &animation);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The 1 MiB cap also keeps the narrowing of the size to 32 bits below lossless.
    if (size > (1u << 20)) return 0;
    std::vector<uint8_t> bytes(data, data + size);
    FileStream stream;
    stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    FileChunk root;
    if (!root.Open(stream, "fuzz")) return 0;
    FileChunk child;
    // The decrement comes before the test, so at most 63 children are taken.
    int budget = 64;
    while (--budget > 0 && root.NextChild(child))
        if (child.Tag() == ChunkTag("comb")) ReadComboChunk(child);
    // These are totals over all registered combos, while Walk checks the limits of a single one.
    const ComboPoolUse use = GetComboPoolUse();
    if (use.combos > 32 || use.states > 100 || use.transitions > 85 || use.conditions > 70 || use.attacks > 120 ||
        use.deflects > 8)
        __builtin_trap();
    ComputeComboStartButtons();
    for (int32_t i = 0; i < GetComboCount(); ++i) {
        const Combo* c = GetComboAt(i);
        // The lookup must give back this very object, so two registered combos sharing a nameHash
        // would trap on one of them.
        if (c == nullptr || FindCombo(c->nameHash) != c) __builtin_trap();
        Walk(*c);
    }
    // The combo registry outlives this call and the fuzzer runs many inputs in one process, so it
    // is emptied here; the early returns above happen before any chunk is read.
    ClearCombos();
    ResetSoldierAnimationBanks();
    FreeSoldierAnimationParams();
    DestroySoldierAnimationNameTable();
    return 0;
}
