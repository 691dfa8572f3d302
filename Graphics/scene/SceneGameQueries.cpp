// What the game lends the scene for models attached at a bone: its model
// table and the soldier code's bone-chain step.
#include "Graphics/scene/SceneServices.h"

namespace {
RedModel* (*s_findGameModel)(uint32_t) = nullptr;
BoneChainUpdate s_boneChainUpdate = nullptr;
}  // namespace

void SetGameModelQuery(RedModel* (*find)(uint32_t nameHash)) { s_findGameModel = find; }

RedModel* FindSceneGameModel(uint32_t nameHash) { return s_findGameModel != nullptr ? s_findGameModel(nameHash) : nullptr; }

void SetBoneChainUpdate(BoneChainUpdate update) { s_boneChainUpdate = update; }

BoneChainUpdate GetBoneChainUpdate() { return s_boneChainUpdate; }
