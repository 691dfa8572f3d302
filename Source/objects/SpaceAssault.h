// SpaceAssault: the critical systems of a space-assault mission (up to 32
// named game objects with their points, display place, shown flag and team),
// chained so that a chain is shown through its first system with the summed
// health of the chain; the two teams and the six display bitmaps. While
// enabled it is a task: it notes when each system's object lives or dies (on
// the host side) and keeps the local player's status display coloured and
// laid out in the HUD group "player1spaceassaultgroup".
//
//   SpaceAssault& sa = SpaceAssault::Get();
//   sa.Enable(true);                                   // the task starts; the display record is made once
//   sa.AddCriticalSystem(engine, 20, 0.5f, 0.25f, true);
//   GameObject* chain[] = {engine, bridge};
//   sa.LinkCriticalSystems(chain, 2);                  // one marker for both
//   int points = sa.ScoreForDestroy(HashName("engine"), killer);   // negative for an own system
//
// Made anew at mission start (CreateSpaceAssault, MissionRules.h). Main thread only.
#pragma once

#include <cstdint>

#include "base/KtlHandleRef.h"
#include "base/Thread.h"

class Character;
class GameObject;

class SpaceAssault : public Thread {
public:
    static constexpr int kMaxSystems = 32;
    static constexpr int kBitmaps = 6;
    static constexpr int kTeamElements = 4;                        // first side's base and overlay, then the second's
    static constexpr int kElements = kTeamElements + kMaxSystems;   // then one icon per system
    static constexpr uint32_t kBlack = 0xFF000000u;

    struct System {
        uint32_t name = 0;   // the object's id
        int16_t points = 0;
        float displayX = 0.0f, displayY = 0.0f;
        int32_t team = 0;
        float lastHealth = 0.0f;
        bool shown = true;
        int32_t next = -1;   // the next system of its chain; -1 none
        KtlHandleRef<GameObject> object;   // a deleted object reads null: dead
        int32_t stateTick = 0;
        bool alive = false;
        float flashTimer = 0.0f;
    };

    // The display state of the first local viewport (its pool holds one).
    struct ViewportData {
        int32_t team = 0;
        bool shown = false;
        uint32_t colours[kElements] = {};
    };

    SpaceAssault();
    ~SpaceAssault() override;
    static SpaceAssault& Get();

    // On starts the task (priority 0, group 1), off stops it; the first time
    // on, the display record and the display are made.
    void Enable(bool on);
    bool IsEnabled() const { return enabled_; }
    // False when the object is null, already a system, or 32 are registered.
    bool AddCriticalSystem(GameObject* object, int32_t points, float displayX, float displayY, bool shown);
    // Chains the systems of the objects in order; an object that is no system ends the chain there.
    void LinkCriticalSystems(GameObject* const* objects, int count);
    void SetupTeamNumbers(int32_t first, int32_t second);
    void SetupBitmaps(const uint32_t (&hashes)[kBitmaps]);

    // The system's points, negated when its object is of the destroyer's
    // team; 0 for a name that is no system or without a character.
    int32_t ScoreForDestroy(uint32_t name, const Character* destroyer);
    // Only when enabled, in a network game, on the host side; else false and 0.
    bool IsCriticalSystem(uint32_t name) const;
    int32_t GetCriticalSystemPoints(uint32_t name) const;
    // A shown, live system of the team picked at random (the AI's target); null when none.
    GameObject* PickTargetSystem(int32_t team);
    // The shared-world restart of a machine neither host nor with a client slot: priority -10, group 2.
    void Restart();
    bool Run(float dt) override;

    int GetSystemCount() const { return count_; }
    System* GetSystem(int i) { return i >= 0 && i < count_ ? &systems_[i] : nullptr; }
    const System* GetSystem(int i) const { return i >= 0 && i < count_ ? &systems_[i] : nullptr; }
    int FindSystem(const GameObject* object) const;
    int FindSystemByName(uint32_t name) const;
    int32_t GetTeam(int i) const { return i == 0 ? teams_[0] : teams_[1]; }
    uint32_t GetBitmap(int i) const { return i >= 0 && i < kBitmaps ? bitmaps_[i] : 0; }
    const ViewportData* GetViewportData() const { return viewport_; }
    // The health fraction of the chain that starts at system i (0 when its maxima sum to 0).
    float ChainHealth(int i);
    // Everything cleared, the task stopped, the display record and the display freed.
    void Reset();

private:
    static void ForgetViewportIn(const void* begin, const void* end);
    void LayOut(int32_t team, float width, float height);
    void UpdateDisplay(float dt);

    System systems_[kMaxSystems];
    ViewportData* viewport_ = nullptr;
    int count_ = 0;
    bool layoutDirty_ = true;
    bool enabled_ = false;
    int32_t teams_[2] = {1, 2};
    uint32_t bitmaps_[kBitmaps] = {};
    float barFlash_[2] = {};
    float lastBar_[2] = {};
    float layoutWidth_ = 0.0f, layoutHeight_ = 0.0f;
};
