// The fixed record pools and the registry behind Combo (Combo.h): records are
// taken from the end of each pool and all given back at once by ClearCombos.
// For the combo code only.
#pragma once

#include <cstdint>

#include "Source/soldier/Combo.h"

namespace combo_pools {

inline constexpr int32_t kCombos = 32;
inline constexpr int32_t kStates = 100;
inline constexpr int32_t kTransitions = 85;
inline constexpr int32_t kConditions = 70;
inline constexpr int32_t kAttacks = 120;
inline constexpr int32_t kSamples = 1200;
inline constexpr int32_t kDeflects = 8;

template <class T, int32_t N>
struct Pool {
    T items[N];
    int32_t used = 0;
    // A fresh record at the end, null when the pool is full.
    T* Take() {
        if (used >= N) return nullptr;
        items[used] = T();
        return &items[used++];
    }
    int32_t IndexOf(const T* p) const { return static_cast<int32_t>(p - items); }
};

Pool<Combo, kCombos>& Combos();
Pool<Combo::State, kStates>& States();
Pool<Combo::Transition, kTransitions>& Transitions();
Pool<Combo::Condition, kConditions>& Conditions();
Pool<Combo::Attack, kAttacks>& Attacks();
Pool<Combo::DamageSample, kSamples>& Samples();
Pool<Combo::Deflect, kDeflects>& Deflects();

// Stores the low `bits` (below 32) of a value into a packed word at bit `lo`.
inline void SetField(uint32_t& word, int lo, int bits, uint32_t value) {
    const uint32_t m = ((1u << bits) - 1u) << lo;
    word = (word & ~m) | (value << lo & m);
}

// Registers a combo under a key; false when the key exists or the table is full.
bool Register(uint32_t key, const Combo* combo);

}  // namespace combo_pools
