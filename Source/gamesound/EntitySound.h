// EntitySound: an ambient sound placed in the level, from an instance of the
// "SoundAmbienceStatic" or "SoundAmbienceStreaming" classes or from a
// "soundstatic" or "soundstream" region. Every entity sound is in one global
// list from construction to destruction; the mission starts them together and
// the sound unload deletes them.
//
//   Entity* e = cls->CreateObject(desc);      // an EntitySoundStatic or EntitySoundStream
//   StartAllEntitySounds();                   // mission start
//   DeleteAllEntitySounds(); ReleaseSoundSpaceRegions();   // a level unload
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/objects/Entity.h"
#include "base/KtlList.h"
#include "platform/d3d9/D3DXMath.h"

class EntitySoundClass;
class RedRegion;
struct EntityDesc;
struct RegionRecord;

namespace Snd {
class Source3D;
}

// Distance overrides of a sound's 3D roll-off and the mask of those set.
struct EntitySoundOverrides {
    enum : uint8_t { kMin = 0x01, kMax = 0x02, kMute = 0x04 };
    static constexpr uint32_t kPropSound = 0x0E0D9594u;         // "Sound"
    static constexpr uint32_t kPropSoundStream = 0x2E93EF4Cu;   // "soundstream"
    static constexpr uint32_t kPropMinDistance = 0xB835CF50u;
    static constexpr uint32_t kPropMaxDistance = 0xE6915CF6u;

    float minDistance = 1.0f;
    float maxDistance = 10.0f;
    float muteDistance = 10.0f;
    uint8_t overrideMask = 0;

    // A distance key (max sets mute too); false for another key or a value
    // that is not a finite number.
    bool SetDistanceProperty(uint32_t nameHash, const char* value);
    // The set overrides into a voice's or channel's distance words.
    void ApplyTo(Snd::Source3D& placement) const;
};

class EntitySound : public Entity, public EntitySoundOverrides {
    SK_ENTITY_TYPE(EntitySound, Entity)

public:
    // At the description's translation, with the class's sound and set overrides; joins the list.
    EntitySound(const EntitySoundClass* cls, const EntityDesc& desc);
    ~EntitySound() override;

    void SetInstanceProperty(uint32_t nameHash, const char* value) override;
    virtual void StartPlaying() = 0;

    const Vector3& GetPosition() const { return position_; }
    uint32_t GetSoundHash() const { return soundHash_; }
    void SetSoundHash(uint32_t hash) { soundHash_ = hash; }
    KtlList<EntitySound>::Node& GetListLink() { return listLink_; }

protected:
    Vector3 position_;
    uint32_t soundHash_ = 0;

private:
    KtlList<EntitySound>::Node listLink_{this};
};

// StartPlaying on every entity sound, in list order.
void StartAllEntitySounds();
// Deletes every entity sound.
void DeleteAllEntitySounds();
int GetEntitySoundCount();
// The first entity sound of the list (null when none); for tests.
EntitySound* GetFirstEntitySound();
// The object of a "soundstatic"/"soundstream" region: "<type> <sound> [ratio]". Max and mute distance are the
// radius; a ratio above 0 sets min distance radius / ratio. Null when the text names no sound, the ratio is not
// finite or the pool is exhausted.
EntitySound* CreateRegionEntitySound(const RegionRecord& record, const char* text, const char* typeWord,
                                     EntitySoundClass& cls);
// Every sound space's regions go back to their pool.
void ReleaseSoundSpaceRegions();
