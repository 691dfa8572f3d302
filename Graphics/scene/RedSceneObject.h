// The scene's drawable object: the part of every geometry entity by which it
// is drawn. It is a displayable of the portal visibility system
// (pvs::DynDisplayable) and is filed in the scene manager's tree while it is
// in the scene.
//
//   RedSceneObject scene(owner);
//   scene.SetCenter(c); scene.SetRadius(r);   // re-files it when filed
//   scene.AddToScene();                       // IsInScene() true; filed in the tree
//   scene.SetDisplayable(true);               // visibility-managed (flag value 2)
//
// The scene manager calls Render(level of detail 0..3, alpha, pass flags)
// for every object in the scene that a view should show; the base draws
// nothing. Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/scene/pvs/Displayable.h"
#include "platform/d3d9/D3DXMath.h"

struct LodInfo;
struct SceneNode;

struct BoundingSphere {
    Vector3 center;
    float radius = 0.0f;
};

class RedSceneObject : public pvs::DynDisplayable {
public:
    static constexpr uint32_t kDisplayableBit = 2u;
    // Render flags: bit 0 the sphere crosses a view plane in this pass, bit 1
    // the object has its own bounds (GetLocalBounds).
    static constexpr uint32_t kRenderCrossing = 1u;
    static constexpr uint32_t kRenderLocalBounds = 2u;
    static constexpr uint32_t kNoOcclusionFrame = 0xFAFAFAFAu;

    explicit RedSceneObject(void* owner, LodInfo* lod = nullptr) : lodInfo(lod), owner_(owner) {}
    // Leaves the scene manager, then its sector.
    ~RedSceneObject() override;
    RedSceneObject(const RedSceneObject&) = delete;
    RedSceneObject& operator=(const RedSceneObject&) = delete;

    using pvs::DynDisplayable::GetBoundingSphere;
    void GetBoundingSphere(Vector4* out) const override;
    virtual BoundingSphere GetBoundingSphere() const { return {center_, radius_}; }

    // Sets the in-scene flag and, while the manager accepts objects, files it.
    virtual void AddToScene();
    virtual void RemoveFromScene();
    virtual void Render(int level, float alpha, uint32_t passFlags);
    virtual const Matrix4& GetTransform() const;
    // The object's own box (render flag bit 1), in its GetTransform space.
    virtual bool GetLocalBounds(Vector3* minimum, Vector3* maximum) const;
    virtual bool DrawsInReflection() const { return true; }
    virtual void SetCenter(const Vector3& c);
    virtual void SetRadius(float r);

    bool IsInScene() const { return inScene != 0; }
    const Vector3& GetCenter() const { return center_; }
    float GetRadius() const { return radius_; }
    // Flag value 2 of the displayable: visibility-managed.
    void SetDisplayable(bool on) { SetVisibilityManaged(on); }
    uint32_t GetDisplayFlags() const { return GetFlags(); }
    void* GetSceneOwner() const { return owner_; }
    SceneNode* GetSceneNode() const { return node_; }

    float renderDistanceFactor = 1.0f;   // the detail scale of the level-of-detail bins
    uint8_t inScene = 0;
    LodInfo* lodInfo = nullptr;
    uint32_t renderFlags = 0;
    uint32_t occlusionFrame = kNoOcclusionFrame;
    int32_t occlusionHandle = -1;

private:
    friend class SceneTree;

    RedSceneObject* nextInNode_ = nullptr;
    RedSceneObject* previousInNode_ = nullptr;
    SceneNode* node_ = nullptr;
    void* owner_;
    Vector3 center_;
    float radius_ = -1.0f;
};
