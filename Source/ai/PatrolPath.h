// AI::PatrolPath: a level path of the "patrolpath" kind that soldiers
// patrol. Each node may carry a wait range (low, high seconds) from its node
// properties; a patrolling unit claims the path for 8 s at a time and walks
// it as an AIPath, smoothed by a Catmull-Rom spline for curve type 3.
//
//   AI::PatrolPath* near[10];
//   int32_t n = AI::FindPatrolPathsNear(unit->GetPosition(), 50.0f, near);
//   if (near[0]->GetClaimer() == nullptr) near[0]->Claim(unit);
//   if (AIPath* p = near[0]->BuildAIPath()) { control.FollowPath(p); p->Release(); }
//
// Every patrol path is in one list (level order); a level's discarded heaps
// drop theirs. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "Source/world/GamePathFactory.h"
#include "base/KtlHandleRef.h"
#include "base/KtlList.h"

class AIPath;
class GameObject;

namespace AI {

class PatrolPath : public GamePath {
public:
    static constexpr uint32_t kPathType = 0xD4966D93u;   // "type_patrolpath"
    static constexpr uint32_t kNodeHigh = 0x88BE386Eu;
    static constexpr uint32_t kNodeLow = 0x9AD1DC7Cu;
    static constexpr float kClaimTime = 8.0f;
    static constexpr int32_t kSplineCurve = 3;
    static constexpr int32_t kSplineSteps = 8;
    struct Range {
        float low = 0.0f, high = 0.0f;
    };

    PatrolPath();
    ~PatrolPath() override;

    bool Read(ChunkCursor& cursor) override;
    // The node's position (false outside the nodes).
    bool GetNodePosition(int32_t i, Vector3* out) const;
    bool HasRanges() const { return ranges_ != nullptr; }
    // The node's range (0, 0 without ranges or outside the nodes).
    Range GetNodeRange(int32_t i) const;
    void Claim(GameObject* object);
    // The claimer while it lives and its claim is at most 8 s old (else none, cleared).
    GameObject* GetClaimer();
    // The path's nodes as an AIPath (null: the "AIPath" pool is exhausted); node flags 0.
    AIPath* BuildAIPath() const;

    KtlList<PatrolPath>::Node& GetPatrolLink() { return patrolLink_; }

protected:
    void OnProperty(ChunkCursor& scope, const PropertyRecord& record, PathNode* node, int kind) override;

private:
    void MakeRanges();

    KtlList<PatrolPath>::Node patrolLink_{this};
    std::unique_ptr<Range[]> ranges_;
    KtlHandleRef<GameObject> claimer_;
    float claimTime_ = 0.0f;
};

class PatrolPathFactory : public GamePathFactory {
public:
    PatrolPathFactory() : GamePathFactory(PatrolPath::kPathType) {}
    GamePath* CreatePath() override;
};

// Patrol paths in list order whose first node lies within the radius (3D) of the point; at most 10.
static constexpr int32_t kNearPatrolPaths = 10;
int32_t FindPatrolPathsNear(const Vector3& point, float radius, PatrolPath** out);
int32_t GetPatrolPathCount();
// Deletes every patrol path (level unload).
void DestroyAllPatrolPaths();

}  // namespace AI
