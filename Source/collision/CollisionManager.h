// CollisionManager: the collision world of a level. One list per collision
// class of the registered objects (registration order), the spatial grid,
// the terrain and water objects, and the per-frame passes: overlap
// separation, movement sweeps with sub-steps, and grid refresh. Its
// ordnance updater steps every registered ordnance once a frame.
//
//   CreateCollisionManager(Vector3(-1024, 0, -1024), Vector3(1024, 0, 1024));
//   unit.RegisterAsUnit();                    // CollisionObject
//   SetCollisionViewPositions(&cameraPos, 1); // views when no camera manager has any
//   GetCollisionManager()->Run(dt);           // normally run by the scheduler
//   DestroyCollisionManager();
//
// A response may unregister or delete any object during a pass: every
// removal first forgets the object in the running pass (ForgetObject), so
// the walk, the candidate lists and the pair test never touch it again.
// Pairs and walks are ordered by registration serial, never by address.
#pragma once

#include <cstdint>

#include "Source/collision/CollisionObject.h"
#include "Source/collision/TreeGridObject.h"
#include "base/KtlList.h"
#include "base/Thread.h"
#include "platform/d3d9/D3DXMath.h"

class CollisionSurface;
class CollisionTerrain;
class Ordnance;
class TreeGrid;
struct CollisionPassContext;

class CollisionManager : public Thread {
public:
    using List = KtlList<CollisionObject>;

    static constexpr int kMaxCandidates = 100;
    static constexpr int kMaxViews = 4;
    // Bounds of the sub-steps of one sweep: at least this step length, at
    // most this many steps (a zero or tiny bound radius would be unbounded).
    static constexpr float kMinStepLength = 0.01f;
    static constexpr int kMaxSubSteps = 256;
    static constexpr float kJumpDistance = 100.0f;

    class OrdnanceUpdate : public Thread {
    public:
        explicit OrdnanceUpdate(CollisionManager* manager) : manager_(manager) {}
        bool Run(float timeStep) override;

    private:
        CollisionManager* manager_;
    };

    // Cursor of BeginObjectWalk / NextObjects: static, vehicle, asteroid lists.
    struct ObjectCursor {
        int32_t list = 0;
        List::Node* node = nullptr;
    };

    // Without a grid (`withGrid` false, or no memory for it) the passes and
    // queries walk the class lists instead.
    CollisionManager(const Vector3& worldMin, const Vector3& worldMax, bool withGrid = true);
    ~CollisionManager() override;

    // One frame: every pass in order. Always true.
    bool Run(float timeStep) override;
    void Start(int priority, int group) override;
    void Stop() override;

    // The list of a list class (1, 2, 4, 8, 16, 32, 0x200, 0x1000), else null.
    List* GetList(uint32_t collisionClass);
    bool AddToList(CollisionObject* object, List* list);
    bool RemoveObject(CollisionObject* object);
    bool DetachFromItemList(CollisionObject* object);
    // Clears the object from the running pass (walk, sweep, candidates, pair test).
    void ForgetObject(CollisionObject* object);
    // Objects of the lists in the mask whose bound box overlaps the box, lists
    // in the order 1, 2, 8, 4, 16, 32, 0x200, 0x1000; false when stopped.
    bool ForEachInClasses(const Vector3& boxMin, const Vector3& boxMax, TreeGridCallback callback, uint32_t mask,
                          TreeGridContext* context);
    void BeginObjectWalk(ObjectCursor& cursor);
    // Fills up to `count` objects; yields how many (0 ends the walk).
    int NextObjects(ObjectCursor& cursor, CollisionObject** out, int count);

    void CollideOverlaps(List& list, uint32_t mask);
    void SweepList(List& list, uint32_t mask);
    void RefreshGrid(List& list);

    bool AddOrdnance(Ordnance* ordnance);
    bool RemoveOrdnance(Ordnance* ordnance);
    void UpdateOrdnance();
    uint32_t GetOrdnanceCount() const { return ordnance_.Count(); }

    TreeGrid* GetGrid() const { return grid_; }
    CollisionTerrain* GetTerrain() const { return terrain_; }
    void SetTerrain(CollisionTerrain* terrain) { terrain_ = terrain; }
    CollisionSurface* GetWater() const { return water_; }
    void SetWater(CollisionSurface* water) { water_ = water; }
    float GetMaxCollisionDistanceSq() const { return maxDistanceSq_; }
    void SetMaxCollisionDistanceSq(float value) { maxDistanceSq_ = value; }
    uint8_t GetPhase() const { return phase_; }
    uint8_t GetPhaseCount() const { return phaseCount_; }
    int32_t GetLastHitBody() const { return lastHitBody_; }
    void SetLastHitBody(int32_t body) { lastHitBody_ = body; }
    OrdnanceUpdate& GetOrdnanceUpdater() { return ordnanceUpdater_; }

    // Sweeps whose far-mask tables did not fit the scratch stack and used the
    // manager's heap buffer instead.
    uint32_t GetFarMaskSpillCount() const { return farSpillCount_; }
    // Sweeps whose sub-step count or step length was clamped.
    uint32_t GetSubStepClampCount() const { return clampCount_; }

private:
    struct PassState;

    void CollectViews();
    bool IsNear(const Vector3& centre) const;
    bool ThrottledMode() const;
    bool ClientViewMode() const;
    void SweepObject(CollisionObject* object, uint32_t mask, bool& advancePhase, uint8_t phaseCounter);
    uint64_t* SpillBuffer(uint32_t words);
    static uint32_t ListIndexOfClass(uint32_t collisionClass);

    List lists_[8];   // classes 1, 2, 8, 4, 16, 32, 0x200, 0x1000
    KtlList<Ordnance> ordnance_;
    TreeGrid* grid_ = nullptr;
    CollisionTerrain* terrain_ = nullptr;
    CollisionSurface* water_ = nullptr;
    float maxDistanceSq_ = 3600.0f;
    uint8_t phase_ = 0;
    uint8_t phaseCount_ = 1;
    int32_t lastHitBody_ = -1;
    OrdnanceUpdate ordnanceUpdater_;

    // Running pass, visible to ForgetObject.
    List::Node* walkNext_ = nullptr;
    CollisionObject* sweepObject_ = nullptr;
    CollisionObject** candidates_ = nullptr;
    int32_t candidateCount_ = 0;
    KtlList<Ordnance>::Node* ordnanceNext_ = nullptr;

    Vector3 views_[kMaxViews];
    int32_t viewCount_ = 0;

    uint64_t* farSpill_ = nullptr;
    uint32_t farSpillWords_ = 0;
    uint32_t farSpillCount_ = 0;
    uint32_t clampCount_ = 0;
    uint32_t nextSerial_ = 1;
};

// The current manager (null outside a level).
CollisionManager* GetCollisionManager();
bool CreateCollisionManager(const Vector3& worldMin, const Vector3& worldMax, bool withGrid = true);
bool DestroyCollisionManager();
bool CreateSecondaryCollisionManager();
bool DestroySecondaryCollisionManager();
void SelectSecondaryCollisionManager();
void SelectPrimaryCollisionManager();
bool SetCollisionTerrain(CollisionTerrain* terrain);
bool SetCollisionWater(CollisionSurface* water);
void SetMaxCollisionDistance(float distance);
bool CollisionAddOrdnance(Ordnance* ordnance);
bool CollisionRemoveOrdnance(Ordnance* ordnance);
// The passes take the near test's view positions from the camera manager
// (CameraManager::GetViewPosition) at their start; positions given here
// serve only when it has none (no mission cameras: tests, tools).
void SetCollisionViewPositions(const Vector3* positions, int count);
