/*
 * Turns the text properties of an animated prop class into tables of animations, sounds, triggers
 * and grabs, and builds the props that use them. The order of lines matters: animations are looked
 * up in the bank set before them, and sounds, triggers and grabs find their animation by name
 * among the slots already filled. A derived class starts with a copy of its base's tables, so its
 * animation, trigger and grab lines fill only entries still empty there.
 */
#include "Source/objects/EntityPropAnimatedClass.h"

#include <new>

#include "Graphics/scene/animation/RedAnimation.h"
#include "Source/objects/EntityPropAnimated.h"
#include "Source/soldier/SoldierAnimationServices.h"
#include "base/NameHash.h"

EntityPropAnimatedClass::EntityPropAnimatedClass(EntityPropAnimatedClass* base, uint32_t typeNameHash)
    : EntityPropClass(base, typeNameHash),
      bank(base->bank),
      killSound(base->killSound),
      sideFreeze(base->sideFreeze),
      endPauseLimit(base->endPauseLimit),
      cameraFlag(base->cameraFlag) {
    for (int i = 0; i < kAnimations; ++i) {
        animations[i] = base->animations[i];
        animationNames[i] = base->animationNames[i];
        sounds[i] = base->sounds[i];
    }
    for (int i = 0; i < kTriggers; ++i) triggers[i] = base->triggers[i];
    for (int i = 0; i < kGrabs; ++i) grabs[i] = base->grabs[i];
}

int EntityPropAnimatedClass::FindSlot(const char* animation) const {
    const uint32_t name = HashNameCrc(animation);
    // The null test keeps an unfilled slot, whose name hash is 0, from matching.
    for (int i = 0; i < kAnimations; ++i)
        if (animations[i] != nullptr && animationNames[i] == name) return i;
    return -1;
}

bool EntityPropAnimatedClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) return EntityPropClass::SetProperty(nameHash, value);
    char w[5][64];
    const char* rest = nullptr;
    switch (nameHash) {
        case kPropBank:
            bank = FindRedAnimation(HashName(value));
            return true;
        case kPropAnimation: {
            // A line that comes before a bank is set is dropped but still counts as taken.
            if (bank == nullptr || !ReadBoundedWords(value, 1, w, nullptr)) return true;
            const Animation* a = RedAnimation::FindAnimation(bank, w[0]);
            // The first empty slot wins, so line order decides the slot numbers. A name the bank
            // lacks uses up no slot, and a sixth animation is ignored.
            for (int i = 0; i < kAnimations && a != nullptr; ++i)
                if (animations[i] == nullptr) {
                    animations[i] = a;
                    animationNames[i] = HashNameCrc(w[0]);
                    break;
                }
            return true;
        }
        case kPropAnimationSound: {
            if (!ReadBoundedWords(value, 2, w, nullptr)) return true;
            const int slot = FindSlot(w[0]);
            if (slot >= 0) sounds[slot].SetFromName(w[1]);
            return true;
        }
        case kPropTrigger: {
            float radius = 0.0f;
            // For "snap bone_tip 2.0" the words are the animation and the bone, and rest holds "
            // 2.0", parsed as the radius.
            if (!ReadBoundedWords(value, 2, w, &rest) || !ParsePropertyFloat(rest, &radius)) return true;
            for (Trigger& t : triggers)
                if (t.bone == 0) {
                    const int slot = FindSlot(w[0]);
                    // An animation not found among the slots gives slot 0.
                    t = Trigger{HashNameCrc(w[1]), radius, slot >= 0 ? slot : 0};
                    break;
                }
            return true;
        }
        case kPropGrab: {
            // bone radius animation soldier-animation latest-time, then two words not kept.
            float radius = 0.0f, latest = 0.0f;
            // Both numbers are parsed before an entry is touched, so a malformed line leaves the
            // table as it was.
            if (!ReadBoundedWords(value, 5, w, nullptr) || !ParsePropertyFloat(w[1], &radius) ||
                !ParsePropertyFloat(w[4], &latest))
                return true;
            for (Grab& g : grabs)
                if (g.bone == 0) {
                    const int slot = FindSlot(w[2]);
                    g = Grab{HashNameCrc(w[0]), radius, slot >= 0 ? slot : 0, RegisterAnimationBankName(w[3]), latest, 0};
                    break;
                }
            return true;
        }
        case kPropKillSound: killSound.SetFromName(value); return true;
        case kPropSideFreeze:
        case kPropCamera: {
            int32_t v = 0;
            // Unlike the lines above, a malformed number here is reported as not taken.
            if (!ParsePropertyInt(value, &v)) return false;
            (nameHash == kPropSideFreeze ? sideFreeze : cameraFlag) = v != 0;
            return true;
        }
        case kPropEndPause: return ParsePropertyFloat(value, &endPauseLimit);
        default: return EntityPropClass::SetProperty(nameHash, value);
    }
}

Entity* EntityPropAnimatedClass::CreateObject(const EntityDesc& desc) {
    if (geometry == nullptr) return nullptr;
    auto* prop = new (std::nothrow) EntityPropAnimated(this, desc);
    if (prop == nullptr) return nullptr;
    prop->RegisterAsStatic();
    prop->StartThreads();
    prop->CreateAttachedEffects();
    return prop;
}
