// PropModelMesh: one definition of a prop layer, read from its block of the
// level's "prp_" chunk: a model (kind 1), a grass patch (2) or a leaf patch
// (3), with its weight among the layer's definitions, draw and near-fade
// distances, scale, lighting, sounds, colour variation, the factor pair
// handed to objects standing in it, and a collision model of the model's
// collision mesh when asked for.
//
//   PropModelMesh* d = PropModelMesh::Read(scope);    // the block after a "Mesh" record
//   d->GetDrawDistance();                              // model radius x scale + distance x 1.45
//
// Main thread only; definitions live in the level's heap, and their layer deletes them.
#pragma once

#include <cstdint>

#include "Source/collision/CollisionModel.h"
#include "Source/world/PropModel.h"
#include "platform/d3d9/D3DXMath.h"

class FileChunk;
class RedModel;

class PropModelMesh : public PropModel {
public:
    enum Kind : int32_t { kNone = 0, kModel = 1, kGrassPatch = 2, kLeafPatch = 3 };
    static constexpr float kMaxDistance = 1000.0f;

    PropModelMesh() = default;
    ~PropModelMesh() override { delete collision_; }
    PropModelMesh(const PropModelMesh&) = delete;
    PropModelMesh& operator=(const PropModelMesh&) = delete;

    // A definition from the records of `scope`; null when it cannot be had.
    static PropModelMesh* Read(FileChunk& scope);

    PropObject* CreateInstance(float x, float zNeg, float yaw) override;
    // A collision object at the spot when the definition has a collision model (none on a multiplayer client,
    // where the definition then draws nothing).
    void PlaceCollision(float x, float zNeg, float yaw) override;
    // Ground height and normal at the matrix's row 3 (x, z): row 3's height and the axes, scaled for a model.
    void BuildMatrix(Matrix4& matrix, float yaw) const;

    int32_t GetKind() const { return kind_; }
    RedModel* GetModel() const { return model_; }
    uint32_t GetModelName() const { return modelName_; }
    uint32_t GetPatchName() const { return patchName_; }
    float GetDistance() const { return distance_; }
    float GetNearFade() const { return nearFade_; }
    float GetScale() const { return scale_; }
    // The model's collision mesh as one body, or null.
    const CollisionModel* GetCollisionModel() const { return collision_; }
    uint32_t GetAmbientSound() const { return ambientSound_; }
    float GetAmbientMinimum() const { return ambientMinimum_; }
    float GetAmbientRange() const { return ambientRange_; }
    uint32_t GetEnterSound() const { return enterSound_; }
    float GetColorVariation() const { return colorVariation_; }
    bool IsDynamicallyLit() const { return dynamicLighting_; }
    float GetFactor(int i) const { return factors_[i == 0 ? 0 : 1]; }

private:
    void Finish(bool collisionWanted);

    int32_t kind_ = kNone;
    RedModel* model_ = nullptr;
    uint32_t modelName_ = 0;
    uint32_t patchName_ = 0;
    float distance_ = kMaxDistance;
    float nearFade_ = 0.0f;
    float scale_ = 1.0f;
    CollisionModel* collision_ = nullptr;
    uint32_t ambientSound_ = 0;
    float ambientMinimum_ = 0.0f;
    float ambientRange_ = 3.4028235e38f;
    uint32_t enterSound_ = 0;
    float colorVariation_ = 0.0f;
    bool dynamicLighting_ = false;
    float factors_[2] = {1.0f, 1.0f};
};
