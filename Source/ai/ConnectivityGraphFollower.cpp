/*
 * Turns a trip between two world points into a series of waypoints, one hub at a time, ending at
 * the goal itself. Plan picks the hub to start from and the hub to end at, plus a second possible
 * end when the goal lies on an arc. Advance then asks the graph for one arc at a time and moves
 * current_ across it. Init wipes any plan, so it comes first. The graph is held by plain pointer
 * and must outlive the plan.
 */
#include "Source/ai/ConnectivityGraphFollower.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Source/ai/AIRandomGenerator.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/ConnectivityGraph.h"
#include "Source/ai/ObstacleGrid.h"
#include "Source/ai/TeamUnitServices.h"
#include "Source/ai/UnitController.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "base/Log.h"
#include "base/MemoryPool.h"

namespace {

constexpr float kRollgardMargin = 4.0f;
constexpr int32_t kFreePointTries = 100;

// Squared and without height, so it serves only to compare distances: a hub 3 along x and 4 along
// z away gives 25.
float FlatDistanceSq(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

}  // namespace

MemoryPool& ConnectivityGraphFollower::GetPool() {
    static MemoryPool s_pool("ConnectivityGraphFollower", sizeof(ConnectivityGraphFollower));
    return s_pool;
}

ConnectivityGraphFollower* ConnectivityGraphFollower::Create() {
    MemoryPool& pool = GetPool();
    if (pool.IsFull()) return nullptr;
    void* memory = pool.Allocate();
    return memory != nullptr ? new (memory) ConnectivityGraphFollower() : nullptr;
}

// The object was built by placement new in pool memory, so the destructor is run by hand and the
// slot goes back to the pool; delete must not be used on it.
void ConnectivityGraphFollower::Destroy(ConnectivityGraphFollower* f) {
    if (f == nullptr) return;
    f->~ConnectivityGraphFollower();
    GetPool().Free(f);
}

// Assigning a fresh object also resets quiet_, so SetQuiet has to follow Init.
void ConnectivityGraphFollower::Init(UnitController* unit) {
    *this = ConnectivityGraphFollower();
    unit_ = unit;
}

// Looks only at row 0 of the hub's class. Plan sets graph_ and sizeBit_ and rejects a class below
// 0 before the first call here.
bool ConnectivityGraphFollower::Routes(int32_t from, int32_t to) const {
    return from == to || graph_->GetEntry(from, ConnectivityGraph::ClassOf(sizeBit_), 0, to) != 0;
}

Vector3 ConnectivityGraphFollower::RandomPointOfHub(int32_t hub) const {
    const ConnectivityHub& h = graph_->GetHub(hub);
    GameObject* o = unit_ != nullptr ? unit_->GetControlledObject() : nullptr;
    const float margin = o != nullptr && GetEntityKindIndex(o) == kKindRollgard ? kRollgardMargin : 0.0f;
    // Ground units: the direction is kept flat, so the point stays on the hub's level.
    Vector3 d = GetAIRandomGenerator().NextSignedVector();
    d.y = 0.0f;
    d = FlatNormalize(d);
    // The point lies on a ring, not anywhere in the disc. A Rollgard in a hub of radius 10 gets a
    // point 6 from the centre; with radius 3 the clamp at 0 gives the centre itself.
    return h.position + d * std::max(0.0f, h.radius - margin);
}

bool ConnectivityGraphFollower::Plan(const ConnectivityGraph* graph, const Vector3& from, const Vector3& to,
                                     uint32_t sizeMask) {
    graph_ = graph;
    sizeBit_ = sizeMask;
    // The old plan is cleared before the first early return, so a failed Plan cannot leave its
    // waypoint behind.
    hasWaypoint_ = false;
    lastArc_ = nullptr;
    end_ = alternative_ = current_ = -1;
    useAlternative_ = false;
    goal_ = to;
    goalKind_ = 0;
    if (graph == nullptr || ConnectivityGraph::ClassOf(sizeMask) < 0) return false;
    int32_t startHub = -1, startArc = -1, goalHub = -1, goalArc = -1;
    int32_t startKind = graph->Locate(from, &startHub, &startArc, sizeMask);
    // A point outside every hub and arc is treated as standing on the nearest usable arc; the kind
    // stays 0 only when no such arc exists.
    if (startKind == 0 && (startArc = graph->NearestArc(from, sizeMask)) >= 0) startKind = 2;
    goalKind_ = graph->Locate(to, &goalHub, &goalArc, sizeMask);
    if (goalKind_ == 0 && (goalArc = graph->NearestArc(to, sizeMask)) >= 0) goalKind_ = 2;
    if (startKind == 0 || goalKind_ == 0) return false;

    // The start hub: for a start on an arc, the end from which the goal routes (the nearer when both do).
    auto goalEnds = [&](int32_t out[2]) {
        // A goal in a hub fills both entries with that hub, so the tests on ends[0] and ends[1]
        // below serve both kinds of goal.
        if (goalKind_ == 1) out[0] = out[1] = goalHub;
        else out[0] = graph->GetArc(goalArc).from, out[1] = graph->GetArc(goalArc).to;
    };
    int32_t ends[2];
    goalEnds(ends);
    if (startKind == 2) {
        const ConnectivityArc& a = graph->GetArc(startArc);
        int32_t candidates[2] = {a.from, a.to};
        // Puts the nearer end first, and the loop takes the first end that routes. With squared
        // distances 100 to a.from and 25 to a.to, a.to is tried first.
        if (FlatDistanceSq(from, graph->GetHub(a.to).position) < FlatDistanceSq(from, graph->GetHub(a.from).position))
            std::swap(candidates[0], candidates[1]);
        startHub = -1;
        for (int32_t c : candidates)
            if (startHub < 0 && (Routes(c, ends[0]) || Routes(c, ends[1]))) startHub = c;
        if (startHub < 0) return false;
    }
    current_ = startHub;
    // The start hub already touches the goal, so no hub leg is needed and the goal is the only
    // waypoint.
    if (startHub == ends[0] || startHub == ends[1]) {
        end_ = startHub;
        waypoint_ = to;
        hasWaypoint_ = true;
        LogLeg();
        return true;
    }
    // The end: the goal's hub, or the end of the goal's arc that routes from the start (the one nearer
    // the goal when both do; the other is the alternative).
    if (goalKind_ == 1) {
        end_ = goalHub;
    } else {
        const bool a = Routes(startHub, ends[0]), b = Routes(startHub, ends[1]);
        if (!a && !b) return false;
        if (a && b) {
            const bool firstNearer =
                FlatDistanceSq(to, graph->GetHub(ends[0]).position) <= FlatDistanceSq(to, graph->GetHub(ends[1]).position);
            end_ = firstNearer ? ends[0] : ends[1];
            alternative_ = firstNearer ? ends[1] : ends[0];
        } else {
            end_ = a ? ends[0] : ends[1];
        }
    }
    // Advance replaces this point with one for the next hub; it remains only when Advance finds no
    // arc.
    waypoint_ = RandomPointOfHub(startHub);
    hasWaypoint_ = true;
    return Advance();
}

bool ConnectivityGraphFollower::Advance() {
    if (graph_ == nullptr || current_ < 0) return false;
    // After the switch below, alternative_ holds the former end, so either end of the goal's arc
    // finishes the trip. The goal is handed out once; the next call returns false.
    if (current_ == end_ || (useAlternative_ && current_ == alternative_)) {
        if (waypoint_ == goal_ && hasWaypoint_) return false;
        waypoint_ = goal_;
        hasWaypoint_ = true;
        LogLeg();
        return true;
    }
    const ConnectivityArc* arc = graph_->NextArc(lastArc_, current_, end_, sizeBit_);
    // The switch to the other end happens at most once per plan; useAlternative_ stops the two
    // ends from being swapped back and forth.
    if (arc == nullptr && alternative_ >= 0 && !useAlternative_) {
        useAlternative_ = true;
        std::swap(end_, alternative_);
        arc = graph_->NextArc(lastArc_, current_, end_, sizeBit_);
    }
    if (arc == nullptr) return false;
    lastArc_ = arc;
    current_ = graph_->OtherEnd(*arc, current_);
    // A goal inside the last hub is approached directly. On a route over hubs 1, 2 and 3, Plan
    // gives a point of hub 2, the next Advance the goal, and the one after that false. A goal on
    // an arc gets a point of the last hub first.
    waypoint_ = current_ == end_ && goalKind_ == 1 ? goal_ : RandomPointOfHub(current_);
    hasWaypoint_ = true;
    LogLeg();
    return true;
}

bool ConnectivityGraphFollower::EnsureFreeWaypoint(float radius) {
    if (graph_ == nullptr || current_ < 0 || !hasWaypoint_) return false;
    GameObject* o = unit_ != nullptr ? unit_->GetControlledObject() : nullptr;
    // The unit's own vehicle is left out of the test, or it could block its own waypoint.
    const ObstacleExclusion excluded(o != nullptr ? GetUnitVehicleObstacle(o) : nullptr);
    bool moved = false;
    // True means moved, not free: after 100 moves the last point stands untested. A blocked goal
    // is replaced too, and since current_ stays the same, the next Advance hands out the goal
    // again.
    for (int32_t tries = 0; tries < kFreePointTries && !IsPointFree(waypoint_, sizeBit_, radius, nullptr, excluded);
         ++tries) {
        waypoint_ = RandomPointOfHub(current_);
        moved = true;
    }
    if (moved) LogLeg();
    return moved;
}

void ConnectivityGraphFollower::LogLeg() const {
    if (quiet_ || (waypoint_ == goal_ && goalKind_ != 1)) return;   // hub waypoints only
    Controllable* c = unit_ != nullptr ? unit_->GetControllable() : nullptr;
    Character* who = c != nullptr ? c->GetCharacter() : nullptr;
    SK_LOG(LOG_VERBOSE, "graph leg for character %d: hub %d (%.1f %.1f)", who != nullptr ? who->GetIndex() : -1,
           current_, waypoint_.x, waypoint_.z);
}
