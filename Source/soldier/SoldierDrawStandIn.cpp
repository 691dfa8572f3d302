// Stand-in for the soldier's drawing until it is built: RenderPose draws the class's game model at the soldier's matrix in its model's bind pose, white and opaque, with no weapon, attachments, shadow, fading or first-person rules.
#include "Graphics/PC/RedModel.h"
#include "Graphics/scene/BoneMatrixTable.h"
#include "Source/objects/GameModel.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/soldier/EntitySoldierClass.h"

void EntitySoldier::RenderPose(int lowDetail, float, uint32_t flags) {
    GameModel* model = soldierClass_ != nullptr ? soldierClass_->Model : nullptr;
    if (model == nullptr || model->firstModel == nullptr) return;
    BoneMatrixTable bindPose;
    model->firstModel->CollectBoneMatrices(bindPose);
    model->Render(static_cast<uint32_t>(lowDetail), 1.0f, &GetMatrix(), &bindPose, 0xFFFFFFFFu, flags, nullptr);
}
