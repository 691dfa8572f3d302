// Attached effects: a class text lists effects at hardpoints ("AttachEffect"
// then "AttachToHardPoint", or "Emitter"; lights through "AttachOdf"), up to
// 64. Every object of the class starts them when it is made; a small task
// keeps them at their hardpoints ("AttachDynamic" 1) and restarts entries
// with timing values after a delay (one value g: g seconds; two: g to h).
//
//   AttachedEffectList* list = nullptr;
//   AttachedEffects::ReadProperty(&list, hash, value, "tst_wreck");   // false: not an effect property
//   AttachedEffects* fx = AttachedEffects::CreateForObject(list, owner);   // null for an empty list
//   delete fx;                            // the owner's; running effects end by themselves
//
// The task ends when its owner's handle goes stale. Main thread only.
#pragma once

#include <cstdint>

#include "base/KtlHandleRef.h"
#include "base/NameHash.h"
#include "base/Thread.h"
#include "platform/d3d9/D3DXMath.h"

class EntityClass;
class EntityGeometry;
class GameObject;
class OvEffectClass;
class OvEffectObject;

struct AttachedEffectEntry {
    static constexpr uint32_t kLight = 1;
    uint32_t hardpoint = 0;               // HashNameCrc of the name; 0: the object's own matrix
    OvEffectClass* effect = nullptr;      // an effect entry's class
    EntityClass* light = nullptr;         // a light entry's class
    uint32_t flags = 0;                   // kLight; bits 1-7: timing values given (0 to 2)
    float timing1 = 0.0f;
    float timing2 = 0.0f;

    bool IsLight() const { return (flags & kLight) != 0; }
    int TimingCount() const { return static_cast<int>((flags >> 1) & 0x7Fu); }
    bool HasClass() const { return effect != nullptr || light != nullptr; }
};

struct AttachedEffectList {
    static constexpr int kMaxEntries = 64;
    AttachedEffectEntry entries[kMaxEntries];
    int count = 0;            // committed entries; entries[count] is the slot being built
    bool keepPlaced = false;
};

class AttachedEffects : public Thread {
public:
    static constexpr uint32_t kAttachEffect = HashName("AttachEffect");
    static constexpr uint32_t kAttachOdf = HashName("AttachOdf");
    static constexpr uint32_t kAttachToHardPoint = HashName("AttachToHardPoint");
    static constexpr uint32_t kEmitter = HashName("Emitter");
    static constexpr uint32_t kAttachDynamic = HashName("AttachDynamic");
    // The instance property a timed light entry hands its light (its first timing value).
    static constexpr uint32_t kLightTiming = 0xE6915CF6u;
    static constexpr int kMaxWord = 63;

    // The object's effects of a list (started now); null for a null or empty list.
    static AttachedEffects* CreateForObject(const AttachedEffectList* list, EntityGeometry* owner);
    // Takes one of the five properties into *list (made on first use); false
    // for every other key. A misspelt effect or hardpoint word leaves the
    // entry out, with a debug line naming the class and the word.
    static bool ReadProperty(AttachedEffectList** list, uint32_t nameHash, const char* value, const char* className);

    ~AttachedEffects() override;
    // The block CreateForObject allocated (the task and its entries' states).
    static void operator delete(void* block);
    bool Run(float dt) override;

    const AttachedEffectList* GetList() const { return list_; }
    // The running instance of an entry (null between repetitions).
    OvEffectObject* GetInstance(int entry);
    float GetTimer(int entry) const { return state_[entry].timer; }

private:
    struct EntryState {
        KtlHandleRef<OvEffectObject> instance;
        float timer = 0.0f;
    };

    AttachedEffects(const AttachedEffectList* list, EntityGeometry* owner);
    EntityGeometry* ResolveOwner();
    void StartEntry(int index, EntityGeometry* owner);
    void CreateInstance(int index, EntityGeometry* owner);
    float NextDelay(const AttachedEffectEntry& e) const;

    const AttachedEffectList* list_;
    int count_;                            // the list's entries when made: the states after this task
    KtlHandleRef<GameObject> owner_;
    EntityGeometry* rawOwner_ = nullptr;   // without a GameObject view (it deletes this task when it goes)
    bool keepPlaced_;
    EntryState* state_ = nullptr;          // in the same block, right after the task
    uint32_t releasesChecked_ = 0;         // the handle release count when the references were last checked
    bool handlesChecked_ = false;
    // The last run found every entry running and none at a bone's matrix, and lastFrame_ is the owner's
    // placement frame it placed them on.
    bool settled_ = false;
    Matrix4 lastFrame_;
};
