/*
 * Parses the animation settings of a building class and makes its objects. Property lines are
 * resolved as they are read: animation names to pointers within the current bank, effect and bone
 * names to hashes in the next free slot. Line order therefore matters, and a derived class starts
 * from its parent's resolved values.
 */
#include "Source/posts/EntityBuildingAnimatedClass.h"

#include <cstdio>
#include <new>

#include "Graphics/scene/animation/AnimationSet.h"
#include "Graphics/scene/animation/RedAnimation.h"
#include "Source/net/NetRoles.h"
#include "Source/posts/EntityBuildingAnimated.h"
#include "base/NameHash.h"

EntityBuildingAnimatedClass::EntityBuildingAnimatedClass(uint32_t labelHash) : EntityBuildingClass(labelHash) {}

EntityBuildingAnimatedClass::EntityBuildingAnimatedClass(EntityBuildingAnimatedClass* base, uint32_t typeNameHash)
    : EntityBuildingClass(base, typeNameHash),
      bank(base->bank),
      idleAnimation(base->idleAnimation),
      destructionAnimation(base->destructionAnimation),
      dyingEffects(base->dyingEffects) {
    // Inherited slots count against the five: a parent with three leaves its child room for two,
    // as effect lines only fill empty slots.
    for (int i = 0; i < kEffectSlots; ++i) effects[i] = base->effects[i];
}

bool EntityBuildingAnimatedClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) return EntityBuildingClass::SetProperty(nameHash, value);
    switch (nameHash) {
        case kPropBank:
            bank = FindRedAnimation(HashName(value));
            return true;
        case kPropIdle:
            // With no bank yet, the line is consumed and the animation stays as it was; a later
            // bank line does not look it up again.
            if (bank != nullptr) idleAnimation = RedAnimation::FindAnimation(bank, value);
            return true;
        case kPropDestruction:
            if (bank != nullptr) destructionAnimation = RedAnimation::FindAnimation(bank, value);
            return true;
        case kPropDyingEffects: {
            int v = 0;
            // Text that does not start with a number leaves the flag alone; "2" sets it and "0"
            // clears it.
            if (std::sscanf(value, "%d", &v) == 1) dyingEffects = v != 0;
            return true;
        }
        case kPropEffect: {
            // Two bounded words; a longer word or a sixth slot is ignored.
            char effect[kMaxWord + 2] = {}, bone[kMaxWord + 2] = {};
            if (std::sscanf(value, "%64s %64s", effect, bone) != 2) return true;
            // Index 63 holds the 64th character: a 63-letter word has its terminator there and
            // passes, while one of 64 or more, cut to 64 by the scan, is refused.
            if (effect[kMaxWord] != 0 || bone[kMaxWord] != 0) return true;
            for (EffectSlot& slot : effects)
                if (slot.effect == 0) {
                    slot.effect = HashName(effect);
                    slot.bone = HashNameCrc(bone);
                    break;
                }
            return true;
        }
        default:
            return EntityBuildingClass::SetProperty(nameHash, value);
    }
}

Entity* EntityBuildingAnimatedClass::CreateObject(const EntityDesc& desc) {
    if (geometry == nullptr && collisionModel.GetBodyCount() == 0) return nullptr;
    auto* building = new (std::nothrow) EntityBuildingAnimated(this, desc);
    if (building == nullptr) return nullptr;
    building->RegisterAsStatic();
    building->StartThreads();
    return building;
}

float AnimationSeconds(const Animation* animation) {
    // For example, 45 frames give 1.5 seconds.
    return animation != nullptr ? static_cast<float>(animation->frameCount) / 30.0f : 0.0f;
}
