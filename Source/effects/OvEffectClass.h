// Effect classes by name hash: a named set of effect parameters made from the
// level's "fx__" records by an effect manager (OvEffect.h) and kept in the
// effect-class table (256 entries) until DestroyAllEffects; it creates the
// instances that game code places.
//
//   OvEffectClass* jet = OvEffectClass::Find(HashName("jetpack_flame"));   // null: no such class
//   OvEffectObject* e = jet->CreateInstance();                           // OvEffectObject.h
//
// A class made by a manager has name 0 until the reader enters it (Enter);
// the table then owns it and DestroyAllEffects deletes it. A class made by
// code under a name enters itself at once and stays its maker's (the table
// forgets it at DestroyAllEffects). A full table refuses with a warning.
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/gamesound/SoundRef.h"

class OvEffectObject;

class OvEffectClass {
public:
    static constexpr uint32_t kMaxClasses = 256;

    OvEffectClass() = default;
    // Entered under the name at once (not when the name is taken or the table full).
    explicit OvEffectClass(uint32_t nameHash);
    OvEffectClass(const OvEffectClass&) = delete;
    OvEffectClass& operator=(const OvEffectClass&) = delete;
    // Leaves the table when it is in it.
    virtual ~OvEffectClass();

    // The class of that name; null when none.
    static OvEffectClass* Find(uint32_t nameHash);
    // Enters a manager-made class under the name; false (the class not
    // entered, still the caller's) when the name is taken or the table full.
    static bool Enter(OvEffectClass* cls, uint32_t nameHash);
    static void Unregister(uint32_t nameHash);
    static uint32_t GetCount();
    // Deletes every class the table owns and forgets the others (level unload).
    static void DestroyAll();
    // Empties the table without deleting (the level's heaps went).
    static void ForgetAll();

    uint32_t GetNameHash() const { return nameHash_; }
    bool IsEntered() const { return entered_; }
    // A new instance of the effect (placed by the caller); null when none can
    // be had. The base makes a plain instance that only keeps its placement.
    virtual OvEffectObject* CreateInstance();

    // The kind of effect: kParticleEmitter for emitter classes, 0 for others.
    static constexpr int32_t kParticleEmitter = 1;
    int32_t GetKind() const { return kind_; }
    void SetKind(int32_t kind) { kind_ = kind; }
    // The class's own sound (played where an unseen emitter would have shown).
    SoundRef& GetSound() { return sound_; }

private:
    uint32_t nameHash_ = 0;
    int32_t kind_ = 0;
    bool entered_ = false;
    bool owned_ = false;
    SoundRef sound_;
};
