// The AI's vision service: AI units queue line-of-sight checks of the
// enemies they could engage (UnitController::LookAround, at most a few per
// think, best scores first), and once a frame the most urgent checks up to a
// budget are ray-tested; viewer and seen AI unit learn of each other through
// their threat lists and unit message kind 5. The budget follows the average
// of checks the last 8 passes ran (plus one), so a quiet queue keeps the rays
// per frame low. Requests come from the pool "RayRequest".
//
//   SetupAIVision();                                // SetupAI
//   EnqueueVisionRequest(enemy, unit, 150);         // the look step
//   ProcessVisionRequests(GetUberMode() ? 50 : 10); // UpdateControllers, once a frame
//   CleanupAIVision();                              // CleanupAI
//
// Nothing is queued or checked on a multiplayer client. Main thread only.
#pragma once

#include <cstdint>

class GameObject;
class MemoryPool;
class UnitController;

void SetupAIVision();
void CleanupAIVision();

// A full queue replaces its least urgent leaf when that is below `priority`, else drops the request.
void EnqueueVisionRequest(GameObject* target, UnitController* viewer, int32_t priority);
// The queue without the viewer's requests and without stale ones (their records go back to the pool).
void RemoveVisionRequests(UnitController* viewer);
// Runs up to min(budget, recent average + 1) checks of living pairs, most urgent first; false when none ran.
bool ProcessVisionRequests(int32_t budget);
// The ray test of one pair and what both learn of it; false when either is gone.
bool CheckVisibility(UnitController* viewer, GameObject* target);
// Checks a unit queues per look step at its AI level (0..4).
int32_t GetVisionRequestLimit(int32_t level, bool uber);

MemoryPool& GetRayRequestPool();

// What the service did, for tests and the bench.
struct AIVisionStats {
    uint32_t passes = 0;
    uint32_t checks = 0;        // checks that ran
    uint32_t visible = 0;       // of them, the target was in sight
    uint32_t dropped = 0;       // requests a full queue refused
    int32_t lastBudget = 0;     // the budget of the last pass, after the history's limit
};
const AIVisionStats& GetAIVisionStats();
int32_t GetQueuedVisionRequests();
// Queued requests of one viewer.
int32_t CountVisionRequests(UnitController* viewer);
// The queued requests' viewers and priorities in the heap's order (tests); how many were written (at most max).
int32_t CopyVisionQueue(const UnitController** viewers, int32_t* priorities, int32_t max);
