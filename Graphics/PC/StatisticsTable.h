// Open-addressing table from a name's NameHash to one value, the storage of
// the statistics registry and its groups (StatisticsRegistry.h).
//
//   StatisticsTable<int32_t*> t(&allocator);
//   int32_t** slot = t.Enter("numDrawP");   // entered on first use; null without memory
//
// Names are not copied: callers pass texts that live for the whole run. Only
// keys are compared. Before every look-up the table grows to
// max(capacity x 2, 8) slots when count x 2 >= capacity, so it is never more
// than half full. Its arrays come from the allocator and go back to it.
#pragma once

#include <cstdint>
#include <cstring>

#include "base/IAllocator.h"
#include "base/NameHash.h"

template <class V>
class StatisticsTable {
public:
    explicit StatisticsTable(util::IAllocator* allocator) : allocator_(allocator) {}
    ~StatisticsTable() { FreeArrays(keys_, names_, values_, capacity_); }
    StatisticsTable(const StatisticsTable&) = delete;
    StatisticsTable& operator=(const StatisticsTable&) = delete;

    // The value slot of the name, entered (holding V{}) when new; null when
    // the table has no slot to give (no memory for its arrays).
    V* Enter(const char* name) {
        if (static_cast<float>(count_) * kGrowth >= static_cast<float>(capacity_)) {
            uint32_t grown = static_cast<uint32_t>(static_cast<float>(capacity_) * kGrowth);
            Rebuild(grown < 8 ? 8 : grown);
        }
        const uint32_t key = HashName(name);
        if (capacity_ == 0 || key == 0) return nullptr;
        const uint32_t slot = Probe(keys_, capacity_, key);
        if (keys_[slot] == 0) {
            if (count_ + 1 >= capacity_) return nullptr;   // growth failed: keep one slot empty
            keys_[slot] = key;
            names_[slot] = name;
            ++count_;
        }
        return &values_[slot];
    }

    template <class F>
    void ForEachValue(F f) {
        for (uint32_t i = 0; i < capacity_; ++i)
            if (keys_[i] != 0) f(values_[i]);
    }

    uint32_t Capacity() const { return capacity_; }
    uint32_t Count() const { return count_; }
    util::IAllocator* Allocator() const { return allocator_; }

private:
    static constexpr float kGrowth = 2.0f;

    static uint32_t Probe(const uint32_t* keys, uint32_t capacity, uint32_t key) {
        uint32_t slot = key % capacity;
        while (keys[slot] != 0 && keys[slot] != key) slot = (slot + 1) % capacity;
        return slot;
    }

    // Leaves the table as it is when the allocator cannot give the arrays.
    void Rebuild(uint32_t capacity) {
        auto* keys = static_cast<uint32_t*>(util::AllocateWith(capacity * sizeof(uint32_t), allocator_));
        auto* names = static_cast<const char**>(util::AllocateWith(capacity * sizeof(const char*), allocator_));
        auto* values = static_cast<V*>(util::AllocateWith(capacity * sizeof(V), allocator_));
        if (keys == nullptr || names == nullptr || values == nullptr) {
            FreeArrays(keys, names, values, capacity);
            return;
        }
        std::memset(keys, 0, capacity * sizeof(uint32_t));
        for (uint32_t i = 0; i < capacity; ++i) {
            names[i] = nullptr;
            values[i] = V{};
        }
        for (uint32_t i = 0; i < capacity_; ++i) {
            if (keys_[i] == 0) continue;
            const uint32_t slot = Probe(keys, capacity, keys_[i]);
            keys[slot] = keys_[i];
            names[slot] = names_[i];
            values[slot] = values_[i];
        }
        FreeArrays(keys_, names_, values_, capacity_);
        keys_ = keys;
        names_ = names;
        values_ = values;
        capacity_ = capacity;
    }

    void FreeArrays(uint32_t* keys, const char** names, V* values, uint32_t capacity) {
        util::FreeWith(keys, capacity * sizeof(uint32_t), allocator_);
        util::FreeWith(names, capacity * sizeof(const char*), allocator_);
        util::FreeWith(values, capacity * sizeof(V), allocator_);
    }

    util::IAllocator* allocator_;
    uint32_t capacity_ = 0;
    uint32_t count_ = 0;
    uint32_t* keys_ = nullptr;
    const char** names_ = nullptr;
    V* values_ = nullptr;
};
