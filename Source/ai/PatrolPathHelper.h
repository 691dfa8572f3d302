// PatrolPathHelper: walks a soldier along the nearest free patrol path
// (first node within 50 m, not claimed by another unit in the last 8 s),
// pausing at each node for a time from the node's wait range.
//
//   if (helper.TryStart()) ...          // a path was claimed
//   helper.Step(dt, false);             // each think, until IsFinished()
//   helper.HandleMessage(m);            // kind 8: a node reached
//
// States: 2 to the first node, 3 along the path, 100 finished. Main thread only.
#pragma once

#include <cstdint>

#include "Source/ai/HelperFsm.h"

class UnitAgent;
struct UnitMessage;
namespace AI {
class PatrolPath;
}

class PatrolPathHelper : public HelperFsm {
public:
    enum State : int32_t { kToStart = 2, kFollow = 3 };
    static constexpr float kReach = 50.0f;
    static constexpr int32_t kNodeReached = 8;

    explicit PatrolPathHelper(UnitAgent* agent) : agent_(agent) {}

    bool TryStart();
    void Leave();
    // In state 3, a kind-8 message at a node pauses the unit for the node's wait; 0 in every case.
    int HandleMessage(const UnitMessage& message);
    AI::PatrolPath* GetPath() const { return path_; }

    void EnterState() override;
    void ExitState() override {}
    void UpdateState(float dt) override;

private:
    UnitAgent* agent_;
    AI::PatrolPath* path_ = nullptr;
};
