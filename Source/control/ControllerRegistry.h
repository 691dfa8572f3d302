// Controller registry: every attached controller, one list of player
// controllers (in registration order) and one of AI controllers ordered by
// next think time, equal times by registration serial. Controllable::
// SetController registers, ClearController unregisters; UpdateControllers
// runs them once per simulation step: every player, then at most 10 due AI
// thinks (100 in uber mode), then every AI update. When a level's heaps go
// (base/MemHeap's level-discard hook) both lists are forgotten unwalked: the
// controllers are the level objects' (pooled ones live in those heaps).
//
//   ControllerRegistry::Create();           // level load
//   ControllerRegistry::Register(c);        // a listed controller is not listed twice
//   UpdateControllers(simDt);
//   ControllerRegistry::Clear();            // level unload
//
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class Controller;
class GameObject;
class PlayerController;
struct UnitMessage;

class ControllerRegistry {
public:
    static void Create();
    static void Clear();
    // A PlayerController joins the player list, a UnitController the AI list
    // (thinking at the next update); anything else, or a listed one, is ignored.
    static void Register(Controller* controller);
    // Unlisted controllers are ignored.
    static void Unregister(Controller* controller);
    static bool IsRegistered(const Controller* controller);
    static uint32_t GetCount();
    // Re-inserts an AI controller by its (new) think time.
    static void Requeue(Controller* controller);

    // List walks (null ends).
    static Controller* FirstPlayer();
    static Controller* FirstAI();
    static Controller* Next(const Controller* controller);
};

void UpdateControllers(float dt);

// AI broadcasts: nothing on a multiplayer client; each controller gets its own
// copy of the message. The first sends to the AI controllers in list order
// until n accepted (n <= 1: the first acceptance); yields the acceptances.
int BroadcastToAIControllers(const UnitMessage& message, int n);
// Every AI controller but `skip` whose object lies strictly within the radius
// and, with a team (>= 0), whose relation to it has bit (relation + 1) in mask.
void BroadcastToAIControllersInRadius(const UnitMessage& message, const Vector3& point, float radius,
                                      const Controller* skip, int32_t team, uint32_t mask);
// Player controllers whose object lies within 25 of the point hear OnNearbyEvent(a, b).
void NotifyPlayersInRadius(const Vector3& point, int32_t teamA, int32_t teamB);
// Controlled objects strictly within the radius whose relation bit (relation 0
// without a team) is in the mask, at most count; each yields the number written.
int GatherPlayerControlledInRadius(const Vector3& point, GameObject** out, float radius, int count, int32_t team,
                                   uint32_t mask);
int GatherAIControlledInRadius(const Vector3& point, GameObject** out, float radius, int count, int32_t team,
                               uint32_t mask);
// Players first, then AI with the room left.
int GatherControlledInRadius(const Vector3& point, GameObject** out, float radius, int count, int32_t team,
                             uint32_t mask);
