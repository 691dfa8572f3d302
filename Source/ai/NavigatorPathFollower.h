// NavigatorPathFollower: walks a planned path. Made waiting for the
// planner's answer (state 2) or on a given path (state 3); later answers are
// appended to the follower; a null answer gives up. With the options byte
// set every received path's last node gets the face-on-approach flag.
//
//   auto* n = new NavigatorPathFollower(&control, ObstacleExclusion(own), 0);
//   RequestPath(unit, from, r, to, bit, 0, ObstacleExclusion(own));
//
// Main thread only.
#pragma once

#include "Source/ai/Navigator.h"

class NavigatorPathFollower : public Navigator {
public:
    static constexpr uint32_t kTypeId = HashName("NavigatorPathFollower");

    NavigatorPathFollower(AIUnitControl* owner, const ObstacleExclusion& excluded, uint8_t options);
    NavigatorPathFollower(AIUnitControl* owner, AIPath* path, const ObstacleExclusion& excluded, bool reportWaypoints);

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || Navigator::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "NavigatorPathFollower"; }
    void SetPath(AIPath* path) override;
    void UpdateState(float dt) override;
    // The option byte of the move (the run flag): the last node faces on approach.
    uint8_t GetOptions() const { return options_; }

private:
    ObstacleExclusion excluded_;
    uint8_t options_ = 0;
    bool reportWaypoints_ = false;
};
