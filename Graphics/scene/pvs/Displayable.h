// pvs::IDisplayable: everything the portal visibility system tracks (scene
// objects, cameras). A displayable takes part only while it is
// visibility-managed (flag value 2); a sector holds it as a moving (dynamic)
// or static member, and the portal walk stamps the frame in which a view can
// see it.
//
//   obj.SetVisibilityManaged(true);
//   pvs::GetManager()->AddDisplayable(&obj);      // into the sector holding its sphere
//   if (obj.IsVisible(pvs::GetFrame())) ...       // seen by this frame's walk
//
// pvs::DynDisplayable follows its sphere from sector to sector (Update) and
// leaves its sector when destroyed. Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

namespace pvs {

class Manager;
class Sector;

class IDisplayable {
public:
    virtual void OnAttach(void* context) = 0;
    virtual void SetVisibleFrame(int frame) = 0;
    virtual bool IsVisible(int frame) const = 0;
    virtual void SetMark(int mark) = 0;
    virtual bool IsMarked(int mark) const = 0;
    virtual void OnDetach(void* context) = 0;
    // Centre x, y, z and radius w.
    virtual void GetBoundingSphere(Vector4* out) const = 0;
    virtual bool HasFlag4() const = 0;
    virtual void SetFlag4(bool on) = 0;
    virtual bool IsVisibilityManaged() const = 0;
    virtual void SetVisibilityManaged(bool on) = 0;
    virtual bool HasFlag8() const = 0;
    virtual void SetFlag8(bool on) = 0;
    virtual Sector* GetSector() const = 0;
    virtual void SetSector(Sector* sector) = 0;
    virtual void Update(Manager* manager) = 0;
    virtual ~IDisplayable() = default;
};

template <class Interface>
class BaseDisplayable : public Interface {
public:
    static constexpr uint32_t kFlag4 = 4u;
    static constexpr uint32_t kManaged = 2u;
    static constexpr uint32_t kFlag8 = 8u;

    void OnAttach(void*) override {}
    void SetVisibleFrame(int frame) override { visible_ = frame; }
    bool IsVisible(int frame) const override { return visible_ >= frame; }
    void SetMark(int mark) override { mark_ = mark; }
    bool IsMarked(int mark) const override { return mark_ == mark; }
    bool HasFlag4() const override { return (flags_ & kFlag4) != 0; }
    void SetFlag4(bool on) override { Set(kFlag4, on); }
    bool IsVisibilityManaged() const override { return (flags_ & kManaged) != 0; }
    void SetVisibilityManaged(bool on) override { Set(kManaged, on); }
    bool HasFlag8() const override { return (flags_ & kFlag8) != 0; }
    void SetFlag8(bool on) override { Set(kFlag8, on); }
    Sector* GetSector() const override { return sector_; }
    void SetSector(Sector* sector) override { sector_ = sector; }
    void Update(Manager*) override {}
    uint32_t GetFlags() const { return flags_; }

protected:
    Sector* sector_ = nullptr;
    uint32_t flags_ = 0;
    int32_t visible_ = 0;
    int32_t mark_ = 0;

private:
    void Set(uint32_t bit, bool on) { flags_ = on ? (flags_ | bit) : (flags_ & ~bit); }
};

class DynDisplayable : public BaseDisplayable<IDisplayable> {
public:
    DynDisplayable() = default;
    // A copy is a new displayable: in no sector, nothing stamped.
    DynDisplayable(const DynDisplayable&) : DynDisplayable() {}
    DynDisplayable& operator=(const DynDisplayable&) { return *this; }
    // Leaves its sector (as a moving or a static member).
    ~DynDisplayable() override;

    void OnDetach(void*) override {}
    // Stores the sector; the next Update checks the sphere again.
    void SetSector(Sector* sector) override;
    // Moves the displayable into the sector its sphere now lies in.
    void Update(Manager* manager) override;

    float GetSlack() const { return slack_; }
    const Vector3& GetLastPosition() const { return lastPosition_; }

protected:
    float slack_ = 0.0f;
    Vector3 lastPosition_;
};

// What the portal walk asks of the view's camera.
class ICamera {
public:
    virtual void GetPosition(Vector3* out) const = 0;
    virtual void GetViewMatrix(Matrix4* out) const = 0;
    virtual void GetWorldMatrix(Matrix4* out) const = 0;
    // The camera's own displayable (its bounding sphere finds the start sectors).
    virtual const IDisplayable* GetCameraDisplayable() const = 0;
    virtual ~ICamera() = default;
};

// A camera that is a displayable: its sphere is its position with radius 4.
class BaseCamera : public DynDisplayable, public ICamera {
public:
    void GetBoundingSphere(Vector4* out) const override;
    const IDisplayable* GetCameraDisplayable() const override { return this; }
    ICamera* GetCameraInterface() { return this; }
};

}  // namespace pvs
