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
#pragma once

#include <cstdint>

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
    }
    Factory(const Factory&) = delete;
    Factory& operator=(const Factory&) = delete;

    virtual ~Factory() {
        if (node_.IsListed()) ClassList().Remove(&node_);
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
        for (typename List::Iterator it(ClassList()); it.Get() != nullptr; it.Next())
            if (it.Get()->typeNameHash_ == typeNameHash) return static_cast<Class*>(it.Get());
        return nullptr;
    }
    // Unlinks every class from the head on, without running destructors.
    static void ClearList() {
        List& list = ClassList();
        while (list.Count() > 0) list.Remove(list.First());
    }
    // Classes constructed so far (the serial the next one gets).
    static uint32_t SerialCounter() { return s_nextSerial; }

private:
    typename List::Node node_;
    Factory* base_;
    uint32_t typeNameHash_;
    uint32_t serial_;

    static inline uint32_t s_nextSerial = 0;
};
