/*
 * Carries the props of one ground cell at a time. Place puts the cluster in the scene with its
 * layers marked unfilled; props are made only when Render finds the camera near enough, and
 * FillLayer first seeds the shared random sequence from cell and layer, so that a refill repeats
 * the same draw. Moving, adding or removing the cluster also refiles it in PropGenerator, whose
 * look-up by point depends on that. The cell's owner byte is the generator's business and is not
 * touched here.
 */
#include "Source/world/PropCluster.h"

#include <cmath>

#include "Graphics/PC/RedModel.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RenderViews.h"
#include "Source/world/PropGenerator.h"
#include "Source/world/PropLayer.h"
#include "Source/world/PropModelMesh.h"
#include "Source/world/PropObjectMesh.h"
#include "Source/world/PropSettings.h"
#include "Source/world/TerrainHeightField.h"

// Overwrites the lists without freeing what they hold, so it belongs before the first Place.
void PropCluster::Init(uint8_t id, float radius) {
    id_ = id;
    cell_ = -1;
    viewBits_ = 0;
    radius_ = radius;
    for (int k = 0; k < kLayers; ++k) {
        layers_[k] = PropObjectList{};
        needsFill_[k] = false;
    }
}

void PropCluster::Place(int cell, float x, float zNeg) {
    cell_ = cell;
    const float h = radius_ * 0.5f;
    // The lowest of five heights, centre and corners, so that on a slope the sphere reaches down
    // to the low side.
    float low = GetTerrainHeightRaw(x, -zNeg);
    const float corners[4][2] = {{x - h, zNeg - h}, {x + h, zNeg - h}, {x - h, zNeg + h}, {x + h, zNeg + h}};
    for (const auto& c : corners) low = std::fmin(low, GetTerrainHeightRaw(c[0], -c[1]));
    lodInfo = const_cast<LodInfo*>(PropGenerator::PickLayerLod(PropGenerator::GetCellBits(cell)));
    // No layer with definitions covers the cell. The cluster still holds the cell but stays out of
    // the scene.
    if (lodInfo == nullptr) return;
    SetCenter(Vector3(x, low + 0.4f * radius_, -zNeg));
    SetRadius(radius_);
    AddToScene();
    for (bool& f : needsFill_) f = true;
}

// Here and in the two overrides below the base class goes first, since the filing reads the centre
// and the in-scene state it leaves behind.
void PropCluster::SetCenter(const Vector3& c) {
    RedSceneObject::SetCenter(c);
    PropGenerator::FileCluster(*this);
}

void PropCluster::AddToScene() {
    RedSceneObject::AddToScene();
    PropGenerator::FileCluster(*this);
}

void PropCluster::RemoveFromScene() {
    RedSceneObject::RemoveFromScene();
    PropGenerator::FileCluster(*this);
}

void PropCluster::ReleaseLayer(int k) {
    layers_[k].FreeAll();
    needsFill_[k] = true;
}

// The view bits are left as they were.
void PropCluster::Release() {
    if (IsInScene()) RemoveFromScene();
    for (int k = 0; k < kLayers; ++k) ReleaseLayer(k);
    cell_ = -1;
}

void PropCluster::FillLayer(int k) {
    if (cell_ < 0 || (PropGenerator::GetCellBits(cell_) & (1u << k)) == 0) return;
    const int n = PropGenerator::GetGridSize();
    const int row = cell_ / n, col = cell_ % n;
    // The same seed as in PropGenerator::BuildCells: in a grid of 256, cell 515 is row 2, column
    // 3, so layer 1 gets 515 + 4 + 1 = 520.
    PropGenerator::SeedRandom(static_cast<uint32_t>(cell_ + 2 * row + k));
    PropLayer& layer = PropLayer::Get(k);
    for (int fz = 2 * row; fz <= 2 * row + 1; ++fz)
        for (int fx = 2 * col; fx <= 2 * col + 1; ++fx) {
            if ((PropGenerator::GetFoliageBits(fx, fz) & (1u << k)) == 0) continue;
            for (int i = 0; i < layer.GetPerCellCount(); ++i)
                if (PropObject* p = layer.GenerateAt(fx, fz)) layers_[k].PushBack(p);
        }
}

void PropCluster::Render(int, float, uint32_t passFlags) {
    RedCamera* camera = GetCurrentCamera();
    if (camera == nullptr) return;
    const Matrix4& eye = camera->GetWorldMatrix();
    const Vector3 look = eye.Row(2) * -1.0f;
    const Vector3 c = GetCenter();
    // Distance ahead of the camera from x and z alone; height plays no part.
    const float depth = (c.x - eye.Row(3).x) * look.x + (c.z - eye.Row(3).z) * look.z;
    const float scale = std::fmax(GetPropDistanceScale(), 1.0f);
    if (scale * depth <= -radius_) return;
    const int view = GetCurrentViewIndex();
    for (int k = 0; k < kLayers; ++k) {
        const float m = PropLayer::Get(k).GetMaxDistance() * scale;
        // Between the two limits a layer is neither drawn nor released, so a camera hovering at
        // the edge does not refill it over and over. With m 60 and radius 22.6 it draws below 82.6
        // and releases above 85.6.
        if (depth < radius_ + m) {
            if (needsFill_[k]) {
                FillLayer(k);
                // A fill that gave nothing stays marked and is tried again at the next draw.
                if (layers_[k].count != 0) needsFill_[k] = false;
            }
            if (layers_[k].count == 0) continue;
            if (view >= 0 && view < 32) viewBits_ |= 1u << view;
            for (PropObject* p = layers_[k].first; p != nullptr; p = p->next) p->Render(*camera, depth - radius_, passFlags);
        } else if (depth > 1.05f * m + radius_) {
            ReleaseLayer(k);
        }
    }
}

PropObjectMesh* PropCluster::FindPropAt(const Vector3& point) const {
    PropObjectMesh* best = nullptr;
    float key = 3.4028235e38f;
    for (const PropObjectList& list : layers_)
        for (PropObject* o = list.first; o != nullptr; o = o->next) {
            // The cast relies on the lists holding nothing but PropObjectMesh objects.
            auto* p = static_cast<PropObjectMesh*>(o);
            const PropModelMesh* d = p->GetDefinition();
            // Patches are not built yet; only models have a sphere to stand in.
            if (d == nullptr || d->GetKind() != PropModelMesh::kModel || d->GetModel() == nullptr) continue;
            const Vector3 at = p->GetPosition() + d->GetModel()->GetBoundCenter();
            const Vector3 v = point - at;
            const float r = d->GetModel()->GetBoundRadius();
            if (Dot(v, v) >= r * r) continue;
            const float sum = d->GetFactor(0) + d->GetFactor(1);
            if (sum < key) {
                best = p;
                key = sum;
            }
        }
    return best;
}
