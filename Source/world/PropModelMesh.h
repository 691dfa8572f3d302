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

class FileChunk;
class RedModel;

class PropModelMesh {
public:
    enum Kind : int32_t { kNone = 0, kModel = 1, kGrassPatch = 2, kLeafPatch = 3 };
    static constexpr float kMaxDistance = 1000.0f;

    PropModelMesh() = default;
    ~PropModelMesh() { delete collision_; }
    PropModelMesh(const PropModelMesh&) = delete;
    PropModelMesh& operator=(const PropModelMesh&) = delete;

    // A definition from the records of `scope`; null when it cannot be had.
    static PropModelMesh* Read(FileChunk& scope);

    // The base definition's records: weight, draw distance and upright factor; anything else is ignored.
    void SetProperty(uint32_t keyword, FileChunk& record, uint32_t count);

    int32_t GetKind() const { return kind_; }
    float GetDrawDistance() const { return drawDistance_; }
    float GetWeight() const { return weight_; }
    void SetWeight(float w) { weight_ = w; }
    float GetUpright() const { return upright_; }
    const RedModel* GetModel() const { return model_; }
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

    float drawDistance_ = kMaxDistance;
    float weight_ = 1.0f;
    float upright_ = 0.0f;
    int32_t kind_ = kNone;
    const RedModel* model_ = nullptr;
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
