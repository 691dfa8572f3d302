// SpaceAssault: the critical systems of a space-assault mission (up to 32
// game objects with their points, display position, shown flag and team),
// chained so that each system after the first waits for its predecessor;
// the two teams and the six display bitmaps.
//
//   SpaceAssault& sa = SpaceAssault::Get();
//   sa.AddCriticalSystem(engine, 20, 0.5f, 0.25f, true);
//   GameObject* chain[] = {engine, bridge};
//   sa.LinkCriticalSystems(chain, 2);                  // bridge is shown only once engine is gone
//
// Made anew at mission start (CreateSpaceAssault, MissionRules.h). Main thread only.
#pragma once

#include <cstdint>

#include "base/KtlHandleRef.h"

class GameObject;

class SpaceAssault {
public:
    static constexpr int kMaxSystems = 32;
    static constexpr int kBitmaps = 6;

    struct System {
        KtlHandleRef<GameObject> object;
        uint16_t points = 0;
        float displayX = 0.0f, displayY = 0.0f;
        bool shown = true;
        int32_t team = 0;
        int32_t next = -1;   // the successor's index; -1 none
    };

    static SpaceAssault& Get();

    void Enable(bool on) { enabled_ = on; }
    bool IsEnabled() const { return enabled_; }
    // False when the object is already a system or all 32 are registered.
    bool AddCriticalSystem(GameObject* object, uint16_t points, float displayX, float displayY, bool shown);
    // Chains the systems of the objects in order; an object that is no system ends the chain there.
    void LinkCriticalSystems(GameObject* const* objects, int count);
    void SetupTeamNumbers(int32_t first, int32_t second);
    void SetupBitmaps(const uint32_t (&hashes)[kBitmaps]);

    int GetSystemCount() const { return count_; }
    const System* GetSystem(int i) const { return i >= 0 && i < count_ ? &systems_[i] : nullptr; }
    int FindSystem(const GameObject* object) const;
    bool IsCriticalSystem(const GameObject* object) const { return FindSystem(object) >= 0; }
    int32_t GetTeam(int i) const { return i == 0 ? teams_[0] : teams_[1]; }
    uint32_t GetBitmap(int i) const { return i >= 0 && i < kBitmaps ? bitmaps_[i] : 0; }
    void Reset();

private:
    System systems_[kMaxSystems];
    int count_ = 0;
    bool enabled_ = false;
    int32_t teams_[2] = {1, 2};
    uint32_t bitmaps_[kBitmaps] = {};
};
