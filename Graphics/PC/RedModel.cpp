// Stand-in for the renderer's model table until the renderer is built.
#include "Graphics/PC/RedModel.h"

#include <cmath>

#include "Graphics/scene/BoneMatrixTable.h"
#include "base/IdTable.h"

namespace {
IdTable<RedModel*, 1024> s_models;
}  // namespace

RedModel* RedModel::Find(uint32_t nameHash) { return IdTableFind(&s_models, s_models.kWords, nameHash); }

bool RedModel::Register(RedModel* model) {
    return model != nullptr && IdTableInsert(&s_models, s_models.kWords, model->nameHash_, model);
}

void RedModel::Unregister(RedModel* model) {
    if (model != nullptr && Find(model->nameHash_) == model) IdTableRemove(&s_models, s_models.kWords, model->nameHash_);
}

void RedModel::ClearTable() { s_models.Clear(); }

void RedModel::Render(uint32_t lodRequest, uint32_t color, uint32_t, uint32_t) {
    ++renderCount_;
    lastColor_ = color;
    lastLodRequest_ = lodRequest;
}

void RedModel::Render(const Matrix4* world, BoneMatrixTable* bones, uint32_t colour, uint32_t flags, RedShadingPose*) {
    ++drawCount_;
    lastDraw_.world = world != nullptr ? *world : Matrix4::Identity();
    lastDraw_.boneCount = bones != nullptr ? bones->GetCount() : -1;
    lastDraw_.colour = colour;
    lastDraw_.flags = flags;
}

void RedModel::SetBounds(const Vector3& minimum, const Vector3& maximum) {
    boundsMin_ = minimum;
    boundsMax_ = maximum;
    boundCenter_ = (minimum + maximum) * 0.5f;
    const Vector3 half = (maximum - minimum) * 0.5f;
    boundRadius_ = std::sqrt(half.x * half.x + half.y * half.y + half.z * half.z);
}
