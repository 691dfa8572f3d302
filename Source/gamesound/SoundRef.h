// The game's reference to a sound by name: a plain sound definition, a
// layered sound or a streamed sound of the sound library, resolved once (at
// load, or on first use when deferred) so that playing is a switch on the
// kind. A value type: owners embed and copy it freely; it owns nothing.
//
//   SoundRef s;
//   s.SetFromName("tst_grenade_blast");        // resolves now (kind 0 when unknown)
//   s.SetFromName("tst_grenade_blast defer");  // kind 4 until resolved
//   s.Play(&position, &velocity, true);        // fire and forget; silent when unplayable
//
// Main thread only. An unknown name, an unresolved reference or a refused
// voice makes a sound silent without a message.
#pragma once

#include <cstdint>

struct Vector3;

namespace Snd {
struct SoundDefinition;
struct LayeredSound;
struct StreamDefinition;
}  // namespace Snd

class SoundRef {
public:
    enum Kind : uint8_t { kNone = 0, kSound = 1, kLayered = 2, kStream = 3, kUnresolved = 4 };

    SoundRef() = default;

    // Parses "name" or "name defer" (the keyword in any letter case as the
    // whole rest of the text); deferred references keep the hash (kind 4) and
    // join the deferred list while it exists. True when the reference is set.
    bool SetFromName(const char* text, bool defer = false);
    // Sound definitions first, then layered, then streamed sounds; none found
    // leaves kind 0. Hash 0 clears the target and keeps the kind.
    void Resolve(uint32_t nameHash) const;
    // The other resolved in place first when it is unresolved, then copied.
    void Assign(const SoundRef& other);
    // No level loaded: false; the front end: true; else false for a stream
    // once the mission is over and on a machine that plays no game sound.
    bool IsPlayable() const;
    // Plays once; the voice belongs to no one and keeps the vectors' values (locals will do). Null vectors
    // read as zero.
    void Play(const Vector3* position, const Vector3* velocity, bool queue = true) const;
    // Plays once without a place, whatever the definition's 3D bit says.
    void PlayUnplaced(bool queue = true) const;
    // A streamed sound whose definition has its 3D bit (resolved first when deferred).
    bool IsPlacedStream() const;

    uintptr_t GetTarget() const { return target_; }
    uint8_t GetKind() const { return kind_; }
    bool IsSet() const { return kind_ != kNone; }
    uint32_t GetNameHash() const;
    float GetGain() const;
    float GetPitch() const;
    float GetMuteDistance() const;
    // The definitions behind the target (null for another kind).
    Snd::SoundDefinition* GetSoundDefinition() const;
    const Snd::LayeredSound* GetLayeredSound() const;
    Snd::StreamDefinition* GetStreamDefinition() const;
    // The sound definition a single value is read from: kind 1's own, kind 2's
    // first layer's.
    const Snd::SoundDefinition* GetValueDefinition() const;

    // The name hash of the last reference that reached the sound library and
    // the count of such plays, by references and instances alike (the debug
    // display and tests).
    static uint32_t GetLastPlayed();
    static uint32_t GetPlayCount();
    static void NotePlayed(uint32_t nameHash);

private:
    void Start(const Vector3* position, const Vector3* velocity, bool queue, bool placed) const;
    // A reference resolves in place when first used, also through a const one.
    mutable uintptr_t target_ = 0;   // the definition, or the name hash while unresolved
    mutable uint8_t kind_ = kNone;
};

// The deferred-resolution list: begun at the end of a level load, resolved
// at mission start and shell entry, dropped by an unload. At most 500 entries;
// further references stay unresolved and resolve on first use.
void BeginDeferredSoundRefs();
void AddDeferredSoundRef(SoundRef* ref);
void ResolveDeferredSoundRefs();
void DropDeferredSoundRefs();
int GetDeferredSoundRefCount();

// A reference that a mission script assigns to a static owner (an interface
// sound, a stand-in's sound): set from the name (none for null) and kept in a
// table of such references that are all cleared when the level's heaps go.
// At most 64 distinct references; further ones are set but not cleared.
void SetLevelSoundRef(SoundRef& ref, const char* name);
