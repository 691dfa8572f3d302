// NavigatorGraphFollower: takes a unit far over the connectivity graph, hub
// by hub: the graph follower gives one waypoint at a time and the path
// planner covers each leg (a jump arc's leg is made at once). Received legs
// are appended to the path follower; once the goal is the waypoint the graph
// follower goes and the navigator finishes with the path (kind 11).
//
//   navigator = new NavigatorGraphFollower(&control, goal, ObstacleExclusion(own), 0);
//   navigator->ApplyTransitions();   // plans the route and asks for the first leg
//
// Main thread only.
#pragma once

#include "Source/ai/Navigator.h"

class ConnectivityGraphFollower;

class NavigatorGraphFollower : public Navigator {
public:
    static constexpr uint32_t kTypeId = HashName("NavigatorGraphFollower");
    static constexpr int32_t kStateTravel = 2;

    NavigatorGraphFollower(AIUnitControl* owner, const Vector3& goal, const ObstacleExclusion& excluded,
                           uint32_t options);
    ~NavigatorGraphFollower() override;

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || Navigator::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "NavigatorGraphFollower"; }
    void SetPath(AIPath* path) override;
    void EnterState() override;
    void ExitState() override;
    void UpdateState(float dt) override;
    Vector3 GetGoal() const override { return goal_; }

    const ConnectivityGraphFollower* GetGraphFollower() const { return graph_; }

protected:
    // Plans the route from the unit to `goal_` and asks for the first leg.
    void StartTravel();
    void StopTravel();
    void UpdateTravel(float dt);
    void ReceivePath(AIPath* path);

    Vector3 goal_;
    ObstacleExclusion excluded_;

private:
    void NextLeg();
    void RequestLeg(const Vector3& from, const Vector3& to);
    void DropGraph();

    ConnectivityGraphFollower* graph_ = nullptr;
    uint32_t options_ = 0;
    Vector3 legEnd_ = {0.0f, 0.0f, 0.0f};
    bool receiving_ = false;
    int32_t legsDue_ = 0;
};
