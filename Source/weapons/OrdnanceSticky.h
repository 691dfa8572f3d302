// OrdnanceSticky ("sticky"): a shell that sticks to what it hits when its
// class's `stickMask` allows the hit (terrain by bit 31, a game object by
// the bit of its damage category) and rides along with it; otherwise it
// bounces to rest. Its lifetime counts from sticking or resting (with
// `fuseOnContact`); then its expire explosion goes off. A stuck charge whose
// object is deleted drops and falls as a shell. Beacons and haywire shots
// derive from it (OrdnanceBeacon.h, OrdnanceHaywire.h).
//
//   OrdnanceClass* c = FindOrdnanceClass(HashName("tst_charge"));
//   auto* s = static_cast<OrdnanceSticky*>(c->CreateOrdnance(desc));
//   s->GetAttachedObject();   // what it rides, once stuck
//
// A stuck charge holds a StickInfo record from the pool "StickInfo" (60 at
// mission start; when it is full the charge bounces). Main thread only.
#pragma once

#include <cfloat>
#include <cstdint>
#include <new>

#include "Source/gamesound/SoundRef.h"
#include "Source/objects/GameObject.h"
#include "Source/weapons/OrdnanceShell.h"
#include "base/KtlHandleRef.h"
#include "base/NameHash.h"

class CollisionObject;
class MemoryPool;

struct OrdnanceStickyClassData {
    SoundRef waterSound;
    SoundRef foliageSound;
    SoundRef contactSound;
    uint8_t fuseOnContact = 1;
    uint8_t drawUpright = 1;
    uint32_t stickMask = 0xFFFFFFFFu;
};

class OrdnanceStickyClass : public OrdnanceShellClass, public OrdnanceStickyClassData {
public:
    static constexpr uint32_t kTypeId = HashName("OrdnanceStickyClass");
    static constexpr uint32_t kPropWaterSound = 0x2297E47Du;
    static constexpr uint32_t kPropFoliageSound = 0xB8C524F1u;
    static constexpr uint32_t kPropContactSound = 0xEDC6251Au;
    static constexpr uint32_t kPropFuseOnContact = 0x0D0CDE2Bu;
    static constexpr uint32_t kPropDrawUpright = 0xDB873344u;
    static constexpr uint32_t kPropStickAll = 0xD3913CC2u;
    static constexpr uint32_t kStickTerrain = 1u << 31;
    // The keys of single stick-mask bits: categories 0 to 6, then terrain.
    static constexpr uint32_t kStickBitKeys[8] = {0x01E9CAEAu, 0xD1B49B73u, 0x3B3F45B7u, 0x9B4AF9EDu,
                                                  0x7449C0B3u, 0xAD9C5FA5u, 0xA8A2AFF4u, 0x95706D30u};

    explicit OrdnanceStickyClass(uint32_t labelHash) : OrdnanceShellClass(labelHash) {}
    OrdnanceStickyClass(OrdnanceStickyClass* source, uint32_t nameHash)
        : OrdnanceShellClass(source, nameHash), OrdnanceStickyClassData(*source) {}

    OrdnanceClass* CreateDerivedClass(uint32_t nameHash) override {
        return new (std::nothrow) OrdnanceStickyClass(this, nameHash);
    }
    Ordnance* CreateOrdnance(const OrdnanceDesc& desc) override;
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || OrdnanceShellClass::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "OrdnanceStickyClass"; }
    bool SetProperty(uint32_t nameHash, const char* value) override;

protected:
    // The sticky keys, then the shell's.
    bool SetStickyProperty(uint32_t nameHash, const char* value);
};

// Where a stuck charge sits: on a part of the hit's collision model (its
// frame in that part's frame) or, without a model, in world space. The
// world frame at sticking is kept too, for a part the model no longer has.
struct StickInfo {
    KtlHandleRef<GameObject> object;
    bool hasObject = false;
    CollisionObject* hit = nullptr;   // compared and posed only while `object` lives (or for terrain)
    int32_t part = -1;
    Vector3 localPosition{0.0f, 0.0f, 0.0f};
    Quaternion localOrientation{0.0f, 0.0f, 0.0f, 1.0f};
    Matrix4 worldFrame = Matrix4::Identity();
};

class OrdnanceSticky : public OrdnanceShell {
public:
    static constexpr uint32_t kTypeId = HashName("OrdnanceSticky");
    static constexpr uint32_t kStickPoolCapacity = 60;
    static constexpr int32_t kRestBounces = 4;
    // The grenade's ray classes: units, vehicles, static and animated objects, terrain, water, foliage, shields.
    static constexpr uint32_t kWorldMask = 0x13BAu;
    static constexpr uint32_t kMovingMask = 0x132Au;
    static constexpr float kSinkSpeed = 2.0f;
    static constexpr float kStickOffset = 0.01f;
    static constexpr float kBounceOffset = 0.1f;
    static constexpr float kBounceFriction = 1.15f;
    static constexpr float kBounceElasticity = 0.37f;

    OrdnanceSticky(OrdnanceStickyClass* cls, const OrdnanceDesc& desc);
    ~OrdnanceSticky() override;

    bool Run(float dt) override;
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || OrdnanceShell::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "OrdnanceSticky"; }
    // The grenade's longer ray; never finishes the charge.
    bool CollideStep() override;
    // Sticks, bounces or (in water) sinks; never reports the charge finished.
    bool OnHit(CollisionObject* hit, const Vector3& point, const Vector3& normal, int32_t hitPart) override;
    // Stuck: the model in the attachment's current frame; else as a grenade.
    void Render(int level, float alpha, uint32_t passFlags) override;

    const OrdnanceStickyClass* GetStickyClass() const { return static_cast<const OrdnanceStickyClass*>(ordnanceClass_); }
    bool IsAttached() const { return attachment_ != nullptr; }
    // The object it rides while that lives (null unstuck or on terrain).
    GameObject* GetAttachedObject();
    int32_t GetAttachedPart() const { return attachment_ != nullptr ? attachment_->part : -1; }
    int32_t GetBounceCount() const { return bounceCount_; }
    bool IsFuseBurning() const { return lifeCounts_ != 0; }

    // The pool "StickInfo" of the records; at level start its capacity goes back to 60.
    static MemoryPool* GetStickPool();
    static void ResetStickPool();

protected:
    // The attachment's current world frame (false when it has none).
    bool AttachmentFrame(Matrix4* out);
    void Stick(CollisionObject* hit, GameObject* object, const Vector3& point, const Vector3& normal, int32_t hitPart);
    void FreeAttachment();

    StickInfo* attachment_ = nullptr;
    uint8_t bounceCount_ = 0;
    float warnState_ = -1.0f;
    float firstContactTime_ = FLT_MAX;
};
