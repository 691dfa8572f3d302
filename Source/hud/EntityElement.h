// EntityElement: the base of the unit model elements, interface elements that
// show a unit class as a 3D model on a 2D screen (the spawn screen's class
// model). The owner sets the pixel size, position, priority and scale, hands
// over the class and its geometry, calls Bind, then SetActive(true) and
// Update(dt) every frame while shown and SetActive(false) before it switches
// to another model.
//
//   element.SetPixelSize(0.006f / (width / 800.0f));
//   element.SetClass(cls); element.Bind(); element.SetActive(true); element.Update(dt);
//
// A scale or pixel size that is not finite draws nothing. Main thread only.
#pragma once

#include "Graphics/interface/RedInterfaceElement.h"
#include "platform/d3d9/D3DXMath.h"

class EntityClass;
class EntityGeometryClass;

class EntityElement : public RedInterfaceElement {
public:
    EntityElement();
    ~EntityElement() override;

    void Render(const Matrix4& world, uint32_t colour) override;

    virtual bool Bind() = 0;
    virtual bool Update(float dt) = 0;
    virtual void GetAimPoint(Vector3* out) const = 0;
    virtual void SetScale(float s) { scale_ = s; }
    virtual void SetActive(bool) {}
    // The class shown (null: none); the owner binds after a change.
    virtual void SetClass(EntityClass* cls) = 0;

    float GetScale() const { return scale_; }
    void SetPixelSize(float size) { pixelSize_ = size; }
    float GetPixelSize() const { return pixelSize_; }
    void SetOrientation(const Quaternion& q) { orientation_ = q; }
    void SetOffset(const Vector3& offset) { offset_ = offset; }
    void SetGeometry(EntityGeometryClass* geometry) { geometry_ = geometry; }
    EntityGeometryClass* GetGeometry() const { return geometry_; }

    // The model's world matrix for the 2D pass's matrix W at a screen aspect
    // (height / width); false when scale, pixel size or W is not finite.
    bool ComputeWorld(const Matrix4& w, float aspect, Matrix4* out) const;
    // The screen interface's aspect (height / width; 0.75 before it has a size).
    static float GetScreenAspect();
    // Draws the geometry's model with M in its own bone pose (render flag
    // 0x4000000); false without a geometry or a model.
    bool DrawGeometry(const Matrix4& m, uint32_t colour) const;

protected:
    float scale_ = 1.0f;
    float pixelSize_ = 1.0f;
    Quaternion orientation_;
    Vector3 offset_;
    EntityGeometryClass* geometry_ = nullptr;
};
