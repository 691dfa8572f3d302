// EntityPropAnimatedClass: the class of animated props ("animatedprop"): a
// prop class with an animation bank, up to five animations (slot 0 the idle
// loop) with a sound each, up to three reaction triggers (a bone, a radius
// and the animation a unit within it starts) and up to three grab entries
// (a bone near which a reaction seizes a soldier, the soldier's animation
// while held and the latest time of the seizure). Its objects are
// EntityPropAnimated.
//
//   cls->SetProperty(0x98557A5Eu, "tst_claw");                       // bank, before the animations
//   cls->SetProperty(0xE145EE5Du, "idle");                           // slot 0, then 1, 2 ...
//   cls->SetProperty(0x1D56B73Bu, "snap bone_tip 2.0");              // trigger: animation, bone, radius
//   cls->SetProperty(0x72306628u, "bone_jaw 1.5 snap held 0.8 - -"); // grab entry
//
// Words of a line are at most 63 characters; a line with a longer word is
// skipped. Main thread only.
#pragma once

#include <cstdint>

#include "Source/gamesound/SoundRef.h"
#include "Source/objects/EntityPropClass.h"

struct Animation;
class RedAnimation;

class EntityPropAnimatedClass : public EntityPropClass {
    SK_ENTITY_TYPE(EntityPropAnimatedClass, EntityPropClass)

public:
    static constexpr int kAnimations = 5;
    static constexpr int kTriggers = 3;
    static constexpr int kGrabs = 3;
    static constexpr uint32_t kPropBank = 0x98557A5Eu;
    static constexpr uint32_t kPropAnimation = 0xE145EE5Du;
    static constexpr uint32_t kPropAnimationSound = 0x762ECC6Au;
    static constexpr uint32_t kPropTrigger = 0x1D56B73Bu;
    static constexpr uint32_t kPropGrab = 0x72306628u;
    static constexpr uint32_t kPropKillSound = 0xF949D898u;
    static constexpr uint32_t kPropSideFreeze = 0x6B014234u;
    static constexpr uint32_t kPropEndPause = 0xFF701082u;
    static constexpr uint32_t kPropCamera = 0x0550A3B2u;

    struct Trigger {
        uint32_t bone = 0;   // HashNameCrc; 0: empty
        float radius = 0.0f;
        int32_t slot = 0;
    };
    struct Grab {
        uint32_t bone = 0;   // HashNameCrc; 0: empty
        float radius = 0.0f;
        int32_t slot = 0;
        int32_t soldierAnimation = -1;
        float latestTime = 0.0f;
        uint32_t spare = 0;
    };

    explicit EntityPropAnimatedClass(uint32_t labelHash) : EntityPropClass(labelHash) {}
    EntityPropAnimatedClass(EntityPropAnimatedClass* base, uint32_t typeNameHash);

    EntityClass* CreateDerivedClass(uint32_t typeNameHash) override { return DeriveClass(this, typeNameHash); }
    // An EntityPropAnimated in the static collision list, its task started;
    // no class attachments; null without a model.
    Entity* CreateObject(const EntityDesc& desc) override;
    bool SetProperty(uint32_t nameHash, const char* value) override;

    // The slot of the animation of that name; -1 when none.
    int FindSlot(const char* animation) const;

    const Animation* animations[kAnimations] = {};
    uint32_t animationNames[kAnimations] = {};   // HashNameCrc of each slot's name
    const RedAnimation* bank = nullptr;
    SoundRef sounds[kAnimations];
    Trigger triggers[kTriggers];
    Grab grabs[kGrabs];
    SoundRef killSound;
    bool sideFreeze = false;
    float endPauseLimit = 0.0f;
    bool cameraFlag = false;
};
