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

#include "Source/gamesound/SoundRef.h"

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

    // The kind of effect: kParticleEmitter for emitter classes, 0 for others.
    static constexpr int32_t kParticleEmitter = 1;
    int32_t GetKind() const { return kind_; }
    void SetKind(int32_t kind) { kind_ = kind; }
    // The class's own sound (played where an unseen emitter would have shown).
    SoundRef& GetSound() { return sound_; }

private:
    uint32_t nameHash_;
    int32_t kind_ = 0;
    SoundRef sound_;
};
