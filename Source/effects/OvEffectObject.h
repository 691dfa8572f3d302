// OvEffectObject: one running instance of an effect class, placed at a point
// or attached to an object. Holders keep it by KtlHandleRef: Remove ends it
// and it frees itself, so a stale handle reads null.
//
//   OvEffectObject* e = effectClass->CreateInstance();   // null when none can be had
//   e->PlaceAtPoint(matrix, true);
//   e->Remove();
//
// Main thread only.
#pragma once

#include <cstdint>

#include "base/KtlHandleRef.h"
#include "base/KtlHandled.h"
#include "platform/d3d9/D3DXMath.h"

class OvEffectClass;

class OvEffectObject : public KtlHandled {
public:
    explicit OvEffectObject(OvEffectClass* cls);
    ~OvEffectObject() override;

    void PlaceAtPoint(const Matrix4& matrix, bool follow);
    // Placed at the point with the world's axes (upright).
    void PlaceAtPointUpright(const Vector3& point, bool follow);
    // The effect follows the object (drawing places it); it ends when the object goes.
    void AttachToObject(KtlHandled* object);
    KtlHandled* GetAttachedObject() { return attached_.Get(); }
    // Fades the effect out; it ends by itself.
    void Deactivate();
    // Ends the effect at once; the object frees itself (do not use it after).
    void Remove();

    OvEffectClass* GetEffectClass() const { return class_; }
    bool IsActive() const { return active_; }
    const Matrix4& GetPlacement() const { return placement_; }

    // Instances alive (tests).
    static int GetLiveCount();
    // Ends every instance (the level's effects go at its unload).
    static void RemoveAll();

private:
    OvEffectClass* class_;
    OvEffectObject* nextLive_ = nullptr;
    OvEffectObject* prevLive_ = nullptr;
    Matrix4 placement_ = Matrix4::Identity();
    bool active_ = true;
    KtlHandleRef<KtlHandled> attached_;
};
