// pvs::Manager: the portal visibility system's one instance. It owns the
// level's sectors and portals and the default ("outside") sector, tracks the
// moving displayables from sector to sector, and once per view walks from the
// camera's sectors through the portals, stamping what the view can see.
//
//   pvs::Manager* m = pvs::GetManager();        // made on first use
//   m->AddDisplayable(&soldier);                // a moving member
//   m->Update(camera.GetCameraInterface());     // per view: track, then walk
//   if (!d.IsVisibilityManaged() || d.IsVisible(pvs::GetFrame())) draw...
//   pvs::ReleaseVisibility();                   // shutdown: sectors, portals, nodes
//
// Console variables "vis.Enable", "vis.BackFaceCull", "vis.ProximityTest",
// "vis.SaveCam", "vis.DebugDraw". Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/scene/pvs/Displayable.h"
#include "Graphics/scene/pvs/GrowArray.h"
#include "Graphics/scene/pvs/Sector.h"

namespace pvs {

class Portal;

struct SectorCacheEntry {
    Sector* sector;
    float lastDistance;
    Vector3 lastPosition;
};

class IManager {
public:
    virtual void Update(ICamera* camera) = 0;
    virtual void AddDisplayable(IDisplayable* d) = 0;
    virtual void RemoveDisplayable(IDisplayable* d) = 0;
    virtual void OnDisplayableHook(IDisplayable* d) = 0;
    virtual void DetachDisplayable(IDisplayable* d) = 0;
    virtual Sector* GetDefaultSector() = 0;
    virtual bool IsEnabled() const = 0;
    virtual void SetEnabled(bool on) = 0;
    virtual void Reserve(int sectors, int portals) = 0;
    // Null past the counts.
    virtual Portal* GetPortal(int index) = 0;
    virtual Sector* GetSector(int index) = 0;
    virtual Portal* CreatePortal() = 0;
    virtual Sector* CreateSector() = 0;
    virtual Portal* FindNearestPortal(const Vector4& sphere, float maxDistance) = 0;
    virtual ~IManager() = default;
    virtual void UpdateDynamics() = 0;
    virtual void Walk(ICamera* camera) = 0;
};

class Manager : public IManager {
public:
    Manager();
    ~Manager() override;

    void Update(ICamera* camera) override;
    void AddDisplayable(IDisplayable* d) override;
    void RemoveDisplayable(IDisplayable* d) override;
    void OnDisplayableHook(IDisplayable*) override {}
    void DetachDisplayable(IDisplayable* d) override;
    Sector* GetDefaultSector() override { return &outside_; }
    bool IsEnabled() const override;
    void SetEnabled(bool on) override;
    void Reserve(int sectors, int portals) override;
    Portal* GetPortal(int index) override;
    Sector* GetSector(int index) override;
    Portal* CreatePortal() override;
    Sector* CreateSector() override;
    Portal* FindNearestPortal(const Vector4& sphere, float maxDistance) override;
    void UpdateDynamics() override;
    void Walk(ICamera* camera) override;

    Sector* FindSector(const Vector4& sphere);
    int GetSectorCount() const { return sectors_.Count(); }
    int GetPortalCount() const { return portals_.Count(); }
    const util::Array<Sector*>& GetStartSectors() const { return startSectors_; }
    // Members inside [begin, end) leave their sectors (their heap is gone).
    void DropMembersIn(const void* begin, const void* end);
    // True when an array of the manager or of its outside sector keeps its storage inside [begin, end).
    bool HoldsStorageIn(const void* begin, const void* end) const;
    // Moving members held by every sector and the outside.
    int GetDynamicCount() const;

private:
    util::Array<SectorCacheEntry> cache_;
    util::Array<Sector*> startSectors_;
    util::Array<Sector*> sectors_;
    util::Array<Portal*> portals_;
    Sector outside_;
};

// The manager, made on first use (null when it cannot be made).
Manager* GetManager();
// The manager if it exists (never makes one).
Manager* PeekManager();
int GetFrame();
// The node allocator's blocks go back, the manager is deleted; every member
// it held has no sector afterwards.
void ReleaseVisibility();

// The console switches (bytes, registered once by GetManager).
struct VisSwitches {
    uint8_t enable = 1;         // "vis.Enable"
    uint8_t backFaceCull = 1;   // "vis.BackFaceCull"
    uint8_t proximityTest = 1;  // "vis.ProximityTest"
    uint8_t saveCam = 0;        // "vis.SaveCam"
    uint8_t debugDraw = 0;      // "vis.DebugDraw"
};
VisSwitches& GetVisSwitches();
void RegisterVisConsoleVariables();

// The walk's view: a 90-degree square frustum around the camera's forward axis.
struct ViewPlane {
    Vector3 normal;
    float d = 0.0f;
};
struct ViewVolume {
    Vector3 eye;
    Vector3 up;
    Vector3 forward;
    Vector3 side;
    float halfWidth = 100000.0f;
    float halfHeight = 100000.0f;
    float nearDistance = 0.1f;
    float farDistance = 100000.0f;
    ViewPlane planes[6];
    uint8_t planesValid = 0;

    void Build(const Vector3& position, const Matrix4& world);
    void BuildPlanes();
    // Strictly inside all six planes (with a margin added to each).
    bool Inside(const Vector3& p, float margin) const;
    // Whether the volume meets the polygon (vertices and their sphere).
    bool IntersectsPolygon(const Portal& portal);
};

}  // namespace pvs
