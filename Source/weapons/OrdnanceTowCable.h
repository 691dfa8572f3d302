// OrdnanceTowCable ("towcable"): the cable a flyer's tow-cable weapon fires.
// Striking a wrap body of an EntityWalker it sticks there; as the flyer
// circles, the span from the last wrap point to the flyer is swept against
// the walker each frame and every crossing the walker's wrap rules take adds
// a wrap point. The thirteenth trips the walker: it takes its maximum health
// once per crew member of the flyer, each blow credited to that member. A
// span grown too long, a refused crossing or the loss of the flyer or the
// walker releases the cable, which falls (the flyer's end first) and fades
// out in the last 2 s of its 10.
//
//   OrdnanceClass* c = FindOrdnanceClass(HashName("tst_tow_cable"));
//   Ordnance* cable = c->CreateOrdnance(desc);   // from the pool "OrdnanceTowCable"
//   static_cast<OrdnanceTowCable*>(cable)->GetCableState();   // 0 flying, 1 wrapping, 2 released, 3 tripped
//
// Owner, walker and weapon are checked before each use (handles, and the
// weapon forgets the cable when it goes first); a body index is used only
// inside the walker's collision model. The kind is a class and its object.
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "Source/weapons/OrdnanceBullet.h"
#include "Source/weapons/OrdnanceBulletClass.h"
#include "base/CubicCurve.h"
#include "base/KtlHandleRef.h"
#include "base/NameHash.h"

class EntityWalker;
class GameObject;
class MemoryPool;
class WeaponTowCable;

struct OrdnanceTowCableClassData {
    float firstSpanMaxLength = 50.0f;   // one wrap point; also the flying cable's reach from the fire point
    float spanMaxLength = 45.0f;        // more wrap points
};

class OrdnanceTowCableClass : public OrdnanceBulletClass, public OrdnanceTowCableClassData {
public:
    static constexpr uint32_t kTypeId = HashName("OrdnanceTowCableClass");
    static constexpr uint32_t kPropFirstSpanMaxLength = 0xE4C659B4u;
    static constexpr uint32_t kPropSpanMaxLength = 0xD9B746B2u;

    explicit OrdnanceTowCableClass(uint32_t labelHash) : OrdnanceBulletClass(labelHash) {}
    OrdnanceTowCableClass(OrdnanceTowCableClass* source, uint32_t nameHash)
        : OrdnanceBulletClass(source, nameHash), OrdnanceTowCableClassData(*source) {}

    OrdnanceClass* CreateDerivedClass(uint32_t nameHash) override {
        return new (std::nothrow) OrdnanceTowCableClass(this, nameHash);
    }
    // From the pool "OrdnanceTowCable" (null at its capacity), started and listed for collision.
    Ordnance* CreateOrdnance(const OrdnanceDesc& desc) override;
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || OrdnanceBulletClass::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "OrdnanceTowCableClass"; }
    bool SetProperty(uint32_t nameHash, const char* value) override;
};

// One point of the cable: on a walker body (local positions in the body's
// frame) or free (body -1, local positions are world positions).
struct CableWrapPoint {
    float groundHeight = 0.0f;   // under the point once released (-512: none found)
    float fallSpeed = 0.0f;
    uint8_t active = 0;
    int32_t body = -1;
    Vector3 worldA{0, 0, 0}, worldB{0, 0, 0};
    Vector3 localA{0, 0, 0}, localB{0, 0, 0};
    Vector3 horizontalDir{0, 0, 0};   // where a falling span's tangents turn to
    Vector3 tangentIn{0, 0, 0};       // of the span that ends here
    Vector3 tangentOut{0, 0, 0};      // of the span that starts here
};

class OrdnanceTowCable : public OrdnanceBullet {
public:
    static constexpr uint32_t kTypeId = HashName("OrdnanceTowCable");
    static constexpr int32_t kFlying = 0, kWrapping = 1, kReleased = 2, kTripped = 3;
    static constexpr int kMaxWrapPoints = 13;
    static constexpr uint32_t kWrapKind = 2048;
    static constexpr float kFadeTime = 10.0f;
    static constexpr float kFadeStart = 8.0f;
    static constexpr float kTailTangent = -15.0f;
    static constexpr float kNoGround = -512.0f;

    OrdnanceTowCable(OrdnanceTowCableClass* cls, const OrdnanceDesc& desc);
    ~OrdnanceTowCable() override;

    // From the pool "OrdnanceTowCable": null when the kind does not fit its element or the pool gives none.
    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* memory);
    static MemoryPool& GetPool();

    bool Run(float dt) override;
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || OrdnanceBullet::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "OrdnanceTowCable"; }
    // Sticks to a walker's wrap body, else falls where it struck; always false (the cable lives on).
    bool OnHit(CollisionObject* hit, const Vector3& point, const Vector3& normal, int32_t hitPart) override;
    // The scene's draw: the spans for the current camera.
    void Render(int level, float alpha, uint32_t passFlags) override;

    // Sticks the cable at `point` (world) on `body` of `target`: false, and
    // nothing changes, unless the target is a walker whose collision model
    // holds the body among its wrap bodies.
    bool AttachTo(GameObject* target, int32_t body, const Vector3& point);
    // The target is a walker and `body` one of its model's wrap bodies.
    static bool IsWrapBody(GameObject* target, int32_t body);
    void AddWrapPoint(int32_t body, const Vector3& point, const Vector3& tangent);
    void UpdateWorldPoints();
    void DetachAll();
    // Falls from where it is: nothing when already released.
    void Release();
    // The weapon is going first: the cable no longer reports to it.
    void ForgetWeapon() { weapon_ = nullptr; }
    // Set by the weapon on a client view: the cable ends at its first hit.
    void SetPredicted() { predicted_ = 1; }

    // The spans as drawn now (room for kMaxWrapPoints): their count, the alpha scale of the fade.
    int SpanCurves(CubicCurve* out, float* alphaScale);

    int32_t GetCableState() const { return cableState_; }
    int GetActiveCount() const;
    const CableWrapPoint& GetWrapPoint(int i) const { return points_[i]; }
    float GetReleaseTime() const { return releaseTime_; }
    GameObject* GetTowed() { return towed_.Get(); }
    bool IsPredicted() const { return predicted_ != 0; }
    const Vector3& GetFirePoint() const { return firePoint_; }
    const OrdnanceTowCableClass* GetTowClass() const { return static_cast<const OrdnanceTowCableClass*>(ordnanceClass_); }

private:
    EntityWalker* Walker();
    // Body `body` of the walker's model in world space; false for a body outside the model.
    bool BodyMatrix(EntityWalker* walker, int32_t body, Matrix4* out) const;
    // A record's point A in world space (false: its walker is gone).
    bool PointWorld(EntityWalker* walker, const CableWrapPoint& p, Vector3* out) const;
    void ClearPoints();
    void TakeAim();
    void UpdateSceneBounds();
    // A released cable's scene sphere: round its points and the ground they fall to.
    void BoundFallingPoints();
    void WrapStep(EntityWalker* walker, int n);
    void Trip(EntityWalker* walker, int n);
    void TightenPoints(EntityWalker* walker, float dt);
    void FallPoints(float dt);
    void LetWeaponGo();

    WeaponTowCable* weapon_ = nullptr;
    float releaseTime_ = 0.0f;
    Vector3 firePoint_{0, 0, 0};
    Vector3 aimDirection_{0, 0, 1};
    int32_t cableState_ = kFlying;
    CableWrapPoint points_[kMaxWrapPoints];
    KtlHandleRef<GameObject> towed_;
    uint8_t predicted_ = 0;
    uint8_t predictedHit_ = 0;
};
