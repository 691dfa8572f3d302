// EntityBuildingAnimatedClass: the class of animated buildings
// ("animatedbuilding"): a building class with an animation bank, the idle
// animation its objects loop (each from a random phase), the destruction
// animation a destroyed one plays before it falls, and up to five effects
// placed at named bones when that animation ends. Its objects are
// EntityBuildingAnimated.
//
//   cls->SetProperty(EntityBuildingAnimatedClass::kPropBank, "tst_windmill");   // before the animations
//   cls->SetProperty(EntityBuildingAnimatedClass::kPropIdle, "turn");
//   cls->SetProperty(EntityBuildingAnimatedClass::kPropEffect, "tst_burst hp_top");
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/posts/EntityBuildingClass.h"

struct Animation;
class RedAnimation;

class EntityBuildingAnimatedClass : public EntityBuildingClass {
    SK_ENTITY_TYPE(EntityBuildingAnimatedClass, EntityBuildingClass)

public:
    static constexpr int kEffectSlots = 5;
    static constexpr int kMaxWord = 63;   // longest effect or bone name of an effect line
    static constexpr uint32_t kPropBank = 0x98557A5Eu;
    static constexpr uint32_t kPropIdle = 0x297BC6EBu;
    static constexpr uint32_t kPropDestruction = 0x5FAC58B5u;
    static constexpr uint32_t kPropDyingEffects = 0x3E4E9BA0u;
    static constexpr uint32_t kPropEffect = 0xF138015Cu;

    struct EffectSlot {
        uint32_t effect = 0;   // the effect class's name hash; 0: empty
        uint32_t bone = 0;     // HashNameCrc of the bone
    };

    explicit EntityBuildingAnimatedClass(uint32_t labelHash);
    EntityBuildingAnimatedClass(EntityBuildingAnimatedClass* base, uint32_t typeNameHash);

    EntityClass* CreateDerivedClass(uint32_t typeNameHash) override { return DeriveClass(this, typeNameHash); }
    // An EntityBuildingAnimated in the static collision list, started; null as for buildings.
    Entity* CreateObject(const EntityDesc& desc) override;
    bool SetProperty(uint32_t nameHash, const char* value) override;

    const RedAnimation* bank = nullptr;
    const Animation* idleAnimation = nullptr;
    const Animation* destructionAnimation = nullptr;
    bool dyingEffects = false;
    EffectSlot effects[kEffectSlots];
};

// An animation's length in seconds at 30 frames a second (0 for none).
float AnimationSeconds(const Animation* animation);
