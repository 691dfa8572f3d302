// Stand-in for the navigators until they are built: the base navigator drives its follower without the
// soldiers' opportunistic detours (power-ups, wall hugging, hint pauses).
#include "Source/ai/Navigator.h"

#include <algorithm>
#include <new>

#include "Source/ai/AIUnitControl.h"
#include "Source/ai/NavigatorGraphFollower.h"
#include "Source/ai/NavigatorPathFollower.h"
#include "Source/ai/NavigatorPools.h"
#include "Source/ai/PathFollower.h"
#include "Source/ai/UnitController.h"
#include "Source/ai/UnitMessage.h"
#include "Source/objects/GameObject.h"
#include "base/MemoryPool.h"

namespace {

constexpr int kFinishedMessage = 11;

}  // namespace

// The navigator classes share this pool through the inherited operator new, so an element must
// hold the larger of the two named here.
MemoryPool& GetNavigatorPool() {
    static MemoryPool s_pool("Navigator", std::max(sizeof(NavigatorPathFollower), sizeof(NavigatorGraphFollower)));
    return s_pool;
}

MemoryPool& GetPathFollowerPool() { return PathFollower::GetPool(); }

// Returns null when the class does not fit an element or the pool is full. Being noexcept, it
// makes the new expression skip the constructor and yield null, so callers must test the result.
void* Navigator::operator new(size_t size) noexcept {
    MemoryPool& pool = GetNavigatorPool();
    if (size > pool.GetElementSize() || pool.IsFull()) return nullptr;
    return pool.Allocate();
}

void Navigator::operator delete(void* memory) { GetNavigatorPool().Free(memory); }

Navigator::Navigator(AIUnitControl* owner) : owner_(owner) {}

Navigator::~Navigator() { ReleaseFollower(); }

// Gives the origin when there is no owner, unit or object; callers cannot tell that from a unit
// standing there.
Vector3 Navigator::UnitPosition() const {
    UnitController* unit = owner_ != nullptr ? owner_->GetOwner() : nullptr;
    const GameObject* o = unit != nullptr ? unit->GetControlledObject() : nullptr;
    return o != nullptr ? o->GetCurrentMatrix().Row(3) : Vector3(0.0f, 0.0f, 0.0f);
}

Vector3 Navigator::GetGoal() const { return follower_ != nullptr ? follower_->GetPathEnd() : UnitPosition(); }
Vector3 Navigator::GetLegTarget() const { return follower_ != nullptr ? follower_->GetTarget() : UnitPosition(); }

void Navigator::SteerOrHold() {
    if (follower_ != nullptr) follower_->SteerOrHold();
    else if (owner_ != nullptr) owner_->HoldPosition();
}

// The old follower goes first, so a false return leaves the navigator with none.
bool Navigator::MakeFollower(AIPath* path, const ObstacleExclusion& excluded, bool reportWaypoints) {
    ReleaseFollower();
    follower_ = PathFollower::Create();
    if (follower_ == nullptr) return false;
    follower_->InitWithPath(owner_ != nullptr ? owner_->GetOwner() : nullptr, path, excluded, reportWaypoints);
    return true;
}

// Also called with no follower, as on the first MakeFollower. Clearing the pointer keeps the
// destructor from destroying the same follower twice.
void Navigator::ReleaseFollower() {
    PathFollower::Destroy(follower_);
    follower_ = nullptr;
}

// Finishes before sending, so the message handler already finds the move over. Without a unit the
// navigator still finishes, silently.
void Navigator::FinishNormally() {
    Finish();
    UnitController* unit = owner_ != nullptr ? owner_->GetOwner() : nullptr;
    if (unit == nullptr) return;
    UnitMessage m;
    UnitMessage::InitWithPosition(m, kFinishedMessage, Vector3(0.0f, 0.0f, 0.0f));
    unit->HandleMessage(m);
}
