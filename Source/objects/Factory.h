// Factory: root of every class object. Every constructed class is appended
// to one global class list per factory kind; classes are found there by the
// NameHash of their type name, oldest first.
//
//   class EntityClass : public Factory<Entity, EntityClass, EntityDesc> { ... };
//   EntityClass* c = Factory<Entity, EntityClass, EntityDesc>::Find(HashName("tst_trooper"));
//
// The list node's object word names the class itself; the sentinel's is null,
// so walks stop there. A class destroyed while listed unlinks itself.
// ClearList takes every class off the list without destroying it (level
// unload: the classes' memory goes with the level heaps).
//
// Find answers from a hash index of the oldest listed class per type name
// hash (the list walk only if the index could not grow).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/IdTable.h"
#include "base/KtlList.h"

template <class Object, class Class, class Desc>
class Factory {
public:
    using List = KtlList<Factory>;

    // Root class: no base.
    explicit Factory(uint32_t typeNameHash) : Factory(nullptr, typeNameHash) {}
    // Derived class: `base` is the class it was derived from (not owned).
    Factory(Factory* base, uint32_t typeNameHash)
        : base_(base), typeNameHash_(typeNameHash), serial_(s_nextSerial++) {
        ClassList().InsertTail(&node_, this);
        IndexAdd(this);
    }
    Factory(const Factory&) = delete;
    Factory& operator=(const Factory&) = delete;

    virtual ~Factory() {
        if (node_.IsListed()) {
            ClassList().Remove(&node_);
            IndexDrop(this);
        }
    }
    virtual Class* CreateDerivedClass(uint32_t typeNameHash) = 0;
    virtual Object* CreateObject(const Desc& desc) = 0;

    Factory* GetBase() const { return base_; }
    uint32_t GetTypeNameHash() const { return typeNameHash_; }
    uint32_t GetSerial() const { return serial_; }
    // A class that takes no serial gives its own back: serial -1, the counter one lower.
    void ReturnSerial() {
        serial_ = UINT32_MAX;
        --s_nextSerial;
    }
    bool IsListed() const { return node_.IsListed(); }

    static List& ClassList() {
        static List list;
        return list;
    }
    // The first (oldest) listed class of that type name hash, or null.
    static Class* Find(uint32_t typeNameHash) {
        if (typeNameHash == 0) return static_cast<Class*>(WalkFind(typeNameHash));
        const Index& index = GetIndex();
        if (Factory* found = index.Find(typeNameHash)) return static_cast<Class*>(found);
        return index.unindexed ? static_cast<Class*>(WalkFind(typeNameHash)) : nullptr;
    }
    // Unlinks every class from the head on, without running destructors.
    static void ClearList() {
        List& list = ClassList();
        while (list.Count() > 0) list.Remove(list.First());
        Index& index = GetIndex();
        index.Clear();
        index.unindexed = false;
    }
    // Classes constructed so far (the serial the next one gets).
    static uint32_t SerialCounter() { return s_nextSerial; }
    // The next class constructed takes serial 0 again (a level unload).
    static void ResetSerialCounter() { s_nextSerial = 0; }

private:
    // Open-addressed index {type name hash -> oldest listed class} probed as
    // an IdTable, kept at most half full and grown by doubling. Its memory comes from the
    // platform allocator, so it outlives the per-load heaps.
    struct Index {
        uint32_t* keys = nullptr;
        Factory** values = nullptr;
        uint32_t capacity = 0;   // a power of two, or 0
        uint32_t count = 0;
        bool unindexed = false;  // an allocation failed: misses walk the list

        Factory* Find(uint32_t key) const {
            return capacity != 0 ? idtable_detail::Find(keys, values, capacity, key) : nullptr;
        }
        void Put(uint32_t key, Factory* value) {   // key absent
            if ((count + 1) * 2 > capacity && !Grow()) return;
            if (idtable_detail::Insert(keys, values, capacity, key, value)) ++count;
        }
        void Erase(uint32_t key) {
            if (capacity != 0 && idtable_detail::Remove(keys, values, capacity, key)) --count;
        }
        bool Grow() {
            const uint32_t newCapacity = capacity == 0 ? 64 : capacity * 2;
            auto* newKeys = static_cast<uint32_t*>(std::calloc(newCapacity, sizeof(uint32_t)));
            auto* newValues = static_cast<Factory**>(std::calloc(newCapacity, sizeof(Factory*)));
            if (newKeys == nullptr || newValues == nullptr) {
                std::free(newKeys);
                std::free(newValues);
                return false;
            }
            for (uint32_t i = 0; i < capacity; ++i)
                if (keys[i] != 0) idtable_detail::Insert(newKeys, newValues, newCapacity, keys[i], values[i]);
            std::free(keys);
            std::free(values);
            keys = newKeys;
            values = newValues;
            capacity = newCapacity;
            return true;
        }
        void Clear() {
            if (capacity != 0) std::memset(keys, 0, capacity * sizeof(uint32_t));
            count = 0;
        }
    };
    static Index& GetIndex() {
        static Index index;
        return index;
    }
    static Factory* WalkFind(uint32_t typeNameHash) {
        for (typename List::Iterator it(ClassList()); it.Get() != nullptr; it.Next())
            if (it.Get()->typeNameHash_ == typeNameHash) return it.Get();
        return nullptr;
    }
    // New classes are the newest of their name: an existing entry stays.
    static void IndexAdd(Factory* f) {
        Index& index = GetIndex();
        if (f->typeNameHash_ == 0 || index.Find(f->typeNameHash_) != nullptr) return;
        index.Put(f->typeNameHash_, f);
        if (index.Find(f->typeNameHash_) != f) index.unindexed = true;
    }
    // The removed class's entry passes to the next oldest class of its name.
    static void IndexDrop(Factory* f) {
        Index& index = GetIndex();
        if (f->typeNameHash_ == 0 || index.Find(f->typeNameHash_) != f) return;
        index.Erase(f->typeNameHash_);
        if (Factory* next = WalkFind(f->typeNameHash_)) index.Put(next->typeNameHash_, next);
    }

    typename List::Node node_;
    Factory* base_;
    uint32_t typeNameHash_;
    uint32_t serial_;

    static inline uint32_t s_nextSerial = 0;
};
