// ConnectivityGraphFollower: walks a unit hub by hub over the connectivity
// graph, one waypoint at a time; the navigator has the path planner cover
// each leg. Owned by a navigator, from the pool "ConnectivityGraphFollower".
//
//   ConnectivityGraphFollower* f = ConnectivityGraphFollower::Create();
//   f->Init(unit);
//   if (f->Plan(graph, from, goal, sizeBit)) walkTo(f->GetWaypoint());
//   ... at the waypoint: if (!f->Advance()) dropTheGraph();
//   ConnectivityGraphFollower::Destroy(f);
//
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class ConnectivityGraph;
struct ConnectivityArc;
class MemoryPool;
class UnitController;

class ConnectivityGraphFollower {
public:
    static MemoryPool& GetPool();
    // Null when the pool is full.
    static ConnectivityGraphFollower* Create();
    static void Destroy(ConnectivityGraphFollower* follower);

    void Init(UnitController* unit);
    // No "graph leg" lines (reachability tests).
    void SetQuiet(bool quiet) { quiet_ = quiet; }
    // Locates start and goal (in a hub, else the nearest arc) and takes the
    // first step; false when there is no route.
    bool Plan(const ConnectivityGraph* graph, const Vector3& from, const Vector3& to, uint32_t sizeMask);
    // The next hub's waypoint (the goal at the end); false: no route on.
    bool Advance();
    bool HasWaypoint() const { return hasWaypoint_; }
    const Vector3& GetWaypoint() const { return waypoint_; }
    const Vector3& GetGoal() const { return goal_; }
    bool IsAtGoal() const { return hasWaypoint_ && waypoint_ == goal_; }
    int32_t GetCurrentHub() const { return current_; }
    const ConnectivityArc* GetLastArc() const { return lastArc_; }
    // Moves the waypoint to a free point of the current hub (at most 100
    // tries); true when it was moved.
    bool EnsureFreeWaypoint(float radius);

private:
    Vector3 RandomPointOfHub(int32_t hub) const;
    bool Routes(int32_t from, int32_t to) const;
    void LogLeg() const;

    const ConnectivityGraph* graph_ = nullptr;
    uint32_t sizeBit_ = 0;
    UnitController* unit_ = nullptr;
    int32_t end_ = -1;
    int32_t alternative_ = -1;
    bool useAlternative_ = false;
    Vector3 goal_ = {0.0f, 0.0f, 0.0f};
    int32_t goalKind_ = 0;   // 0 none, 1 in a hub, 2 on an arc
    int32_t current_ = -1;
    Vector3 waypoint_ = {0.0f, 0.0f, 0.0f};
    bool hasWaypoint_ = false;
    const ConnectivityArc* lastArc_ = nullptr;
    bool quiet_ = false;
};
