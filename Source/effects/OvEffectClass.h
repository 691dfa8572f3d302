// Effect classes by name hash: an effect class enters the level's table when
// it is made and leaves it when destroyed; objects find the classes they
// attach by name.
//
//   OvEffectClass* jet = OvEffectClass::Find(HashName("jetpack_flame"));   // null: no such class
//   OvEffectObject* e = jet->CreateInstance();                           // OvEffectObject.h
//
// Main thread only.
#pragma once

#include <cstdint>

class OvEffectObject;

class OvEffectClass {
public:
    explicit OvEffectClass(uint32_t nameHash);
    OvEffectClass(const OvEffectClass&) = delete;
    OvEffectClass& operator=(const OvEffectClass&) = delete;
    ~OvEffectClass();

    // The class of that name; null when none.
    static OvEffectClass* Find(uint32_t nameHash);
    uint32_t GetNameHash() const { return nameHash_; }
    // A new instance of the effect; null when none can be had.
    OvEffectObject* CreateInstance();

private:
    uint32_t nameHash_;
};
