// Fixed-size open-addressing map from 32-bit ids (usually NameHash ids) to values.
//
// Plain form: a caller-owned array of 2N 32-bit words, the N keys followed by
// the N values (the value of slot i is word N+i); N is a power of two:
//   uint32_t table[2 * 64] = {};
//   IdTableInsert(table, 2 * 64, HashName("rifle"), 7);
//   uint32_t v = IdTableFind(table, 2 * 64, HashName("rifle"));   // 7, or 0 when absent
//   IdTableClear(table, 64);                                       // clear takes N
//
// Typed form, for values wider than 32 bits (pointers):
//   IdTable<Model*, 1024> models;                       // zero-initialised
//   IdTableInsert(&models, models.kWords, id, model);   // or models.Insert(id, model)
//   Model* m = IdTableFind(&models, models.kWords, id);
//
// Find, insert and remove take the length in words (2N); clear takes N.
// Key 0 marks an empty slot and is never a key; a stored value equal to V{}
// reads like an absent key. The table keeps no count and never grows. Probing
// starts at key & (N-1) and walks down, wrapping from slot 0 to N-1; it stops
// at the key or at an empty slot. The first insertion of a key wins. An insert
// that would fill the last empty slot is refused (false, with a warning), so
// every probe still ends. Removal re-inserts the rest of the cluster, so no
// deleted markers are needed; the value words of cleared slots are left as
// they are.
#pragma once

#include <cstdint>

// Warning line for a refused insert (table full) or an unusable table length.
void IdTableReportFull(uint32_t key, uint32_t entries);
void IdTableReportBadLength(uint32_t words);

namespace idtable_detail {

constexpr bool IsPowerOfTwo(uint32_t n) { return n != 0 && (n & (n - 1)) == 0; }

// Slot of `key`, or of the empty slot that ends its probe; -1 when neither is
// found within n probes (a table filled by hand).
inline int32_t Probe(const uint32_t* keys, uint32_t n, uint32_t key) {
    const uint32_t mask = n - 1;
    uint32_t slot = key & mask;
    for (uint32_t step = 0; step < n; ++step) {
        const uint32_t k = keys[slot];
        if (k == key || k == 0) return static_cast<int32_t>(slot);
        slot = (slot - 1) & mask;
    }
    return -1;
}

// True when some slot other than `slot` is empty.
inline bool HasOtherEmptySlot(const uint32_t* keys, uint32_t n, uint32_t slot) {
    const uint32_t mask = n - 1;
    for (uint32_t s = (slot - 1) & mask; s != slot; s = (s - 1) & mask)
        if (keys[s] == 0) return true;
    return false;
}

template <class V>
inline V Find(const uint32_t* keys, const V* values, uint32_t n, uint32_t key) {
    if (key == 0) return V{};
    const int32_t slot = Probe(keys, n, key);
    return slot >= 0 && keys[slot] == key ? values[slot] : V{};
}

// True when `words` is twice a power of two of at most maxEntries; else warns.
inline bool UsableLength(uint32_t words, uint32_t maxEntries = UINT32_MAX) {
    if ((words & 1u) != 0 || !IsPowerOfTwo(words / 2) || words / 2 > maxEntries) {
        IdTableReportBadLength(words);
        return false;
    }
    return true;
}

template <class V>
bool Insert(uint32_t* keys, V* values, uint32_t n, uint32_t key, V value) {
    if (key == 0) return false;
    const int32_t slot = Probe(keys, n, key);
    if (slot >= 0 && keys[slot] == key) return false;
    if (slot < 0 || !HasOtherEmptySlot(keys, n, static_cast<uint32_t>(slot))) {
        IdTableReportFull(key, n);
        return false;
    }
    keys[slot] = key;
    values[slot] = value;
    return true;
}

template <class V>
bool Remove(uint32_t* keys, V* values, uint32_t n, uint32_t key) {
    if (key == 0) return false;
    const int32_t found = Probe(keys, n, key);
    if (found < 0 || keys[found] != key) return false;
    const uint32_t mask = n - 1;
    keys[found] = 0;
    // Re-insert the rest of the cluster; each entry lands at or above where it was.
    uint32_t s = (static_cast<uint32_t>(found) - 1) & mask;
    for (uint32_t step = 1; step < n && keys[s] != 0; ++step, s = (s - 1) & mask) {
        const uint32_t k = keys[s];
        keys[s] = 0;
        const int32_t to = Probe(keys, n, k);
        keys[to] = k;
        values[to] = values[s];
    }
    return true;
}

}  // namespace idtable_detail

// Typed table of N entries: keys[N] then values[N]. Zero-initialised.
template <class V, uint32_t N>
struct IdTable {
    static_assert(idtable_detail::IsPowerOfTwo(N), "IdTable size must be a power of two");
    static constexpr uint32_t kEntries = N;
    static constexpr uint32_t kWords = 2 * N;

    uint32_t keys[N] = {};
    V values[N] = {};

    V Find(uint32_t key) const { return idtable_detail::Find(keys, values, N, key); }
    bool Insert(uint32_t key, V value) { return idtable_detail::Insert(keys, values, N, key, value); }
    bool Remove(uint32_t key) { return idtable_detail::Remove(keys, values, N, key); }
    void Clear() {
        for (uint32_t& k : keys) k = 0;
    }
    // Occupied slots (a linear count; the table keeps none).
    uint32_t CountUsed() const {
        uint32_t used = 0;
        for (uint32_t k : keys) used += k != 0 ? 1u : 0u;
        return used;
    }
};

// Plain 2N-word form. `words` is 2N; a length that is not twice a power of two
// is refused (0 / false, with a warning).
inline uint32_t IdTableFind(const uint32_t* table, uint32_t words, uint32_t key) {
    if (key == 0 || table == nullptr || !idtable_detail::UsableLength(words)) return 0;
    const uint32_t n = words / 2;
    return idtable_detail::Find(table, table + n, n, key);
}
bool IdTableInsert(uint32_t* table, uint32_t words, uint32_t key, uint32_t value);
bool IdTableRemove(uint32_t* table, uint32_t words, uint32_t key);
void IdTableClear(uint32_t* table, uint32_t entries);

// Typed form. `words` is 2N; a smaller power-of-two length uses the leading
// part of the key and value arrays, a larger or malformed one is refused.
template <class V, uint32_t N>
V IdTableFind(const IdTable<V, N>* table, uint32_t words, uint32_t key) {
    if (table == nullptr || !idtable_detail::UsableLength(words, N)) return V{};
    return idtable_detail::Find(table->keys, table->values, words / 2, key);
}

template <class V, uint32_t N>
bool IdTableInsert(IdTable<V, N>* table, uint32_t words, uint32_t key, V value) {
    if (table == nullptr || !idtable_detail::UsableLength(words, N)) return false;
    return idtable_detail::Insert(table->keys, table->values, words / 2, key, value);
}

template <class V, uint32_t N>
bool IdTableRemove(IdTable<V, N>* table, uint32_t words, uint32_t key) {
    if (table == nullptr || !idtable_detail::UsableLength(words, N)) return false;
    return idtable_detail::Remove(table->keys, table->values, words / 2, key);
}

template <class V, uint32_t N>
void IdTableClear(IdTable<V, N>* table, uint32_t entries) {
    if (table == nullptr) return;
    if (entries > N) entries = N;
    for (uint32_t i = 0; i < entries; ++i) table->keys[i] = 0;
}
