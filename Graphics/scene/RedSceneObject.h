// The scene's drawable object: the part of every geometry entity by which it is drawn.
//
//   RedSceneObject scene(owner);
//   scene.SetCenter(c); scene.SetRadius(r);
//   scene.AddToScene();                 // IsInScene() true; the scene manager draws it
//   scene.SetDisplayable(false);        // clears bit 1 of the flag word
//
// The scene manager calls Render(level of detail 0..3, alpha, pass flags)
// for every object in the scene that a view should show; the base draws nothing.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

struct LodInfo;

struct BoundingSphere {
    Vector3 center;
    float radius = 0.0f;
};

class RedSceneObject {
public:
    static constexpr uint32_t kDisplayableBit = 2u;

    explicit RedSceneObject(void* owner) : owner_(owner) {}
    virtual ~RedSceneObject();
    RedSceneObject(const RedSceneObject&) = delete;
    RedSceneObject& operator=(const RedSceneObject&) = delete;

    virtual BoundingSphere GetBoundingSphere() const { return {center_, radius_}; }
    virtual const Matrix4& GetTransform() const;
    virtual bool DrawsInReflection() const { return true; }
    virtual void Render(int level, float alpha, uint32_t passFlags);

    // Files the object with the scene manager (in-scene flag set) / takes it out.
    void AddToScene();
    void RemoveFromScene();
    bool IsInScene() const { return inScene != 0; }
    void SetCenter(const Vector3& c) { center_ = c; }
    void SetRadius(float r) { radius_ = r; }
    // Bit 1 of the displayable's flag word.
    void SetDisplayable(bool on) { displayFlags = on ? (displayFlags | kDisplayableBit) : (displayFlags & ~kDisplayableBit); }
    uint32_t GetDisplayFlags() const { return displayFlags; }
    void* GetSceneOwner() const { return owner_; }

    float renderDistanceFactor = 1.0f;
    uint8_t inScene = 0;
    LodInfo* lodInfo = nullptr;
    uint32_t displayFlags = kDisplayableBit;

private:
    void* owner_;
    Vector3 center_;
    float radius_ = 0.0f;
};
