/*
 * Draws a model found by name hash at a position scaled by its depth. A name that is not found yet
 * is remembered, and Render looks it up again through ResolveModel until the model turns up.
 */
#include "Graphics/interface/Red3DModelElementLite.h"

#include <cmath>

#include "Graphics/PC/RedModel.h"
#include "Graphics/interface/RedInterface.h"
#include "Graphics/scene/BoneMatrixTable.h"
#include "base/NameHash.h"

void Red3DModelElementLite::SetModelByName(const char* name) { SetModel(HashName(name)); }

void Red3DModelElementLite::SetModel(uint32_t nameHash) {
    modelName_ = nameHash;
    model_ = nameHash != 0 ? RedModel::Find(nameHash) : nullptr;
    if (nameHash != 0 && model_ == nullptr) modelFlags_ |= kLookupPending;
    else modelFlags_ &= ~kLookupPending;
}

void Red3DModelElementLite::SetModelObject(RedModel* model) {
    model_ = model;
    modelName_ = model != nullptr ? model->GetNameHash() : 0;
    modelFlags_ &= ~kLookupPending;
}

void Red3DModelElementLite::SetCentreBone(const char* name) { centreBone_ = name != nullptr ? HashNameCrc(name) : 0; }

bool Red3DModelElementLite::ResolveModel() {
    if ((modelFlags_ & kLookupPending) != 0) {
        model_ = RedModel::Find(modelName_);
        if (model_ != nullptr) modelFlags_ &= ~kLookupPending;
    }
    return model_ != nullptr;
}

float Red3DModelElementLite::GetScaledSpaceFactor() {
    return GetInterfaceScaledSpaceFlag() ? GetInterfaceScaleX() : 1.0f;
}

Matrix4 Red3DModelElementLite::AdjustMatrix(const Matrix4& world) const {
    Matrix4 m = world;
    // Flips the model's y axis and leaves the position alone.
    for (int i = 0; i < 3; ++i) m.m[1][i] = -m.m[1][i];
    m.m[1][3] = 0.0f;
    const float k = depth_ * GetScaledSpaceFactor();
    // Only the position is scaled: depth 2 and factor 1 move (10, 5, 1) to (20, 10, 2), and the
    // model keeps its size.
    for (int i = 0; i < 3; ++i) m.m[3][i] *= k;
    m.m[3][3] = 1.0f;
    return m;
}

void Red3DModelElementLite::Render(const Matrix4& world, uint32_t colour) {
    if (!std::isfinite(depth_) || !ResolveModel()) return;
    BoneMatrixTable bones;
    Matrix4 m = world;
    Matrix4 bone;
    if (centreBone_ != 0 && model_->GetBoneMatrix(centreBone_, &bone)) m = m * bone;
    // Comes after the bone product, so the offset the bone adds is scaled by the depth as well.
    m = AdjustMatrix(m);
    model_->CollectBoneMatrices(bones);
    model_->Render(&m, &bones, colour, GetRenderFlags(), nullptr);
}
