/*
 * Walks a path handed in by the planner or the constructor: the first one creates the follower,
 * later ones are appended, and the end of the path is reported to the controller.
 */
#include "Source/ai/NavigatorPathFollower.h"

#include "Source/ai/AIPath.h"
#include "Source/ai/PathFollower.h"

NavigatorPathFollower::NavigatorPathFollower(AIUnitControl* owner, const ObstacleExclusion& excluded, uint8_t options)
    : Navigator(owner), excluded_(excluded), options_(options) {
    SetStates(kStateWaitPath, kNone);
}

NavigatorPathFollower::NavigatorPathFollower(AIUnitControl* owner, AIPath* path, const ObstacleExclusion& excluded,
                                             bool reportWaypoints)
    : Navigator(owner), excluded_(excluded), reportWaypoints_(reportWaypoints) {
    MakeFollower(path, excluded_, reportWaypoints_);
    SetStates(kStateFollow, kNone);
}

void NavigatorPathFollower::SetPath(AIPath* path) {
    if (IsFinished()) return;
    // No path ends the navigator without the finish message; HasGivenUp tells this case from an
    // arrival.
    if (path == nullptr) {
        gaveUp_ = true;
        Finish();
        return;
    }
    if (options_ != 0 && path->Last() != nullptr) path->Last()->flags |= AIPathNode::kFaceOnApproach;
    // The follower test also covers an earlier attempt that failed to create one: the next path
    // tries again.
    if (GetState() == kStateWaitPath || follower_ == nullptr) {
        MakeFollower(path, excluded_, reportWaypoints_);
        SetStates(kStateFollow, kNone);
    } else {
        follower_->AppendPath(path);
    }
}

void NavigatorPathFollower::UpdateState(float dt) {
    if (GetState() != kStateFollow || follower_ == nullptr) return;
    follower_->Update(dt);
    if (!follower_->IsFinished()) return;
    ReleaseFollower();
    FinishNormally();
}
