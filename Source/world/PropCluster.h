// PropCluster: one of the fixed set of scene objects the prop generator hands
// to the cluster cells in front of the cameras. Placed on a cell it enters
// the scene; drawn, it fills each layer whose range the camera is within
// (always the same props for the same cell) and releases those far beyond it.
//
//   cluster.Init(id, 0.707f * c);
//   cluster.Place(cell, x, zNeg);      // centre of the cell, world z = -zNeg
//   cluster.Release();                 // out of the scene, every layer handed back, no cell
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/scene/RedSceneObject.h"
#include "Source/world/PropObject.h"

class PropObjectMesh;

class PropCluster : public RedSceneObject {
public:
    static constexpr int kLayers = 4;

    PropCluster() : RedSceneObject(this) {}

    void Init(uint8_t id, float radius);
    void Place(int cell, float x, float zNeg);
    void Release();
    void ReleaseLayer(int k);
    void FillLayer(int k);
    void Render(int level, float alpha, uint32_t passFlags) override;
    // These also file the cluster again for the generator's look-up by point.
    void SetCenter(const Vector3& c) override;
    void AddToScene() override;
    void RemoveFromScene() override;
    // The prop of this cluster the point stands in (smallest factor-pair sum), or null.
    PropObjectMesh* FindPropAt(const Vector3& point) const;

    uint8_t GetId() const { return id_; }
    int GetCell() const { return cell_; }
    uint32_t GetViewBits() const { return viewBits_; }
    void SetViewBits(uint32_t bits) { viewBits_ = bits; }
    float GetClusterRadius() const { return radius_; }
    const PropObjectList& GetLayer(int k) const { return layers_[k & 3]; }
    bool NeedsFill(int k) const { return needsFill_[k & 3]; }

private:
    uint8_t id_ = 0;
    int cell_ = -1;
    uint32_t viewBits_ = 0;
    float radius_ = 0.0f;
    bool needsFill_[kLayers] = {};
    PropObjectList layers_[kLayers];
};
