// What the model table's unload (ClearModelTable) asks of the skeleton and
// shading-pose modules of this folder.
#pragma once

// Frees every skeleton read since the last unload and forgets the current one.
void ReleaseModelSkeletons();
// Every live RedShadingPose releases its states and forgets its model.
void ForgetShadingPoseModels();
