// Scene services the game asks about outside drawing, and what the game
// publishes for the scene.
//
//   if (IsCameraDebugActive()) ...   // the renderer's free camera debug mode
//   SetFrameStep(gameDt);            // the game update, once a frame
//   channel.Advance(GetFrameStep());
#pragma once

#include <cstdint>

class BoneChain;
class BoneMatrixTable;
class RedModel;
class RedSceneObject;
struct Matrix4;

bool IsCameraDebugActive();

// Whether a scene object is seen in the view being drawn.
bool IsSceneObjectInCurrentView(const RedSceneObject* object);

// The current frame's game time step in seconds (0 until the game publishes one).
void SetFrameStep(float seconds);
float GetFrameStep();

// The game's model table as the scene reaches it: the drawn model of the game
// model of that name (NameHash); null when absent or until the game sets the query.
void SetGameModelQuery(RedModel* (*find)(uint32_t nameHash));
RedModel* FindSceneGameModel(uint32_t nameHash);

// The soldier code's bone-chain step: a dangling chain writes its bones into
// the table (flag 0 in reflection and shadow passes, -1 otherwise). Models
// drawn at a bone skip the step while none is set.
using BoneChainUpdate = void (*)(BoneChain* chain, BoneMatrixTable& bones, const Matrix4& world, uint32_t argument,
                                 int flag);
void SetBoneChainUpdate(BoneChainUpdate update);
BoneChainUpdate GetBoneChainUpdate();
