// Factory: root of every class object. Every constructed class is appended
// to one global class list per factory kind; classes are found there by the
// NameHash of their type name, oldest first.
//
//   class EntityClass : public Factory<Entity, EntityClass, EntityDesc> { ... };
//   EntityClass* c = Factory<Entity, EntityClass, EntityDesc>::Find(HashName("rep_inf_trooper"));
//
// The list node's object word names the class itself; the sentinel's is null,
// so walks stop there. A class destroyed while listed unlinks itself.
// ClearList takes every class off the list without destroying it (level
// unload: the classes' memory goes with the level heaps).
//
// Find answers from an id-table index of the oldest listed class per type
// name hash; the list walk is only the fall-back once the index is full.
#pragma once

#include <cstdint>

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
    bool IsListed() const { return node_.IsListed(); }

    static List& ClassList() {
        static List list;
        return list;
    }
    // The first (oldest) listed class of that type name hash, or null.
    static Class* Find(uint32_t typeNameHash) {
        if (typeNameHash == 0) return static_cast<Class*>(WalkFind(typeNameHash));
        Index& index = GetIndex();
        if (Factory* found = index.table.Find(typeNameHash)) return static_cast<Class*>(found);
        return index.overflowed ? static_cast<Class*>(WalkFind(typeNameHash)) : nullptr;
    }
    // Unlinks every class from the head on, without running destructors.
    static void ClearList() {
        List& list = ClassList();
        while (list.Count() > 0) list.Remove(list.First());
        Index& index = GetIndex();
        index.table.Clear();
        index.count = 0;
        index.overflowed = false;
    }
    // Classes constructed so far (the serial the next one gets).
    static uint32_t SerialCounter() { return s_nextSerial; }

private:
    static constexpr uint32_t kIndexEntries = 8192;
    struct Index {
        IdTable<Factory*, kIndexEntries> table;
        uint32_t count = 0;
        bool overflowed = false;   // a class could not be indexed: misses walk the list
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
        if (f->typeNameHash_ == 0 || index.table.Find(f->typeNameHash_) != nullptr) return;
        if (index.count + 1 >= kIndexEntries) {
            index.overflowed = true;
            return;
        }
        if (index.table.Insert(f->typeNameHash_, f)) ++index.count;
    }
    // The removed class's entry passes to the next oldest class of its name.
    static void IndexDrop(Factory* f) {
        Index& index = GetIndex();
        if (f->typeNameHash_ == 0 || index.table.Find(f->typeNameHash_) != f) return;
        index.table.Remove(f->typeNameHash_);
        --index.count;
        if (Factory* next = WalkFind(f->typeNameHash_)) {
            index.table.Insert(next->typeNameHash_, next);
            ++index.count;
        }
    }

    typename List::Node node_;
    Factory* base_;
    uint32_t typeNameHash_;
    uint32_t serial_;

    static inline uint32_t s_nextSerial = 0;
};
