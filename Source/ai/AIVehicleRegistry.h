// AIVehicleRegistry: the vehicles, remote terminals and mounted turrets the AI
// knows of, and the two ways bots get into them. Each joins when it is made
// and leaves when it goes; every frame's sweep takes the entries whose handle
// id modulo 30 is the frame's phase (of 31) and offers each idle, reachable
// vehicle with a free seat to the neutral and friendly units around it
// (message kind 1). A pilot's squad button (AIOfferVehicleSeats) calls the
// best friendly bots ahead into the free seats (kind 19) or, with every seat
// taken, sends the AI passengers out (kind 20).
//
//   AIVehicleRegistry::Reset();          // the AI set-up at mission load
//   AIVehicleRegistry::Add(hover);       // the vehicle's construction
//   AIVehicleRegistry::Remove(hover);    // its destruction
//   AIVehicleRegistry::Update();         // once a frame
//   AIOfferVehicleSeats(hover, driver);  // a fresh press of the pilot's squad button
//   GameObject* near[10];
//   int32_t n = AIVehicleRegistry::FindNear(point, 50.0f, near, 10);
//
// The host list and the client-view list (UseHostList, UseClientViewList)
// hold 1,200 entries each; a full list drops new vehicles. Main thread only.
#pragma once

#include <cstdint>

#include "base/KtlHandleRef.h"
#include "platform/d3d9/D3DXMath.h"

class Character;
class Controllable;
class GameObject;

class AIVehicleRegistry {
public:
    static constexpr int32_t kCapacity = 1200;
    static constexpr int32_t kPhases = 31;
    static constexpr float kDefaultNotifyRadius = 50.0f;
    static constexpr float kMaxNotifyRadius = 1000.0f;
    // Units offered one vehicle (and boarding candidates) at most.
    static constexpr int32_t kMaxUnits = 30;

    // Both lists empty, the host list active, the notify radius 50.
    static void Reset();
    static void UseHostList();
    static void UseClientViewList();
    static bool IsClientViewListActive();

    // Null and a registered object change nothing; a full list drops the object.
    static void Add(GameObject* vehicle);
    static void Remove(GameObject* vehicle);
    static bool Contains(const GameObject* vehicle);
    // Entries of the active list (stale ones included until they are met).
    static int32_t GetCount();
    // Registered vehicles strictly within the radius of the point, in list order, at most `max`.
    static int32_t FindNear(const Vector3& point, float radius, GameObject** out, int32_t max);

    // The sweep's search radius, held to 0..1000 (a value that is not finite keeps the radius).
    static void SetNotifyRadius(float radius);
    static float GetNotifyRadius();
    // The frame's sweep.
    static void Update();
    static int32_t GetPhase();
};

// No seat of kind 2 (a vehicle seat) is free.
bool AreAllVehicleSeatsTaken(GameObject* object);

// A trooper's request for a ride: waiting (3) until the character sits in a
// vehicle, then picked up (4) with the reference on that vehicle.
struct AIPickupRequest {
    static constexpr int32_t kWaiting = 3;
    static constexpr int32_t kPickedUp = 4;

    void Init(Character* requester, GameObject* object);
    void Update();

    Character* character = nullptr;
    int32_t state = 0;
    float time = 0.0f;
    KtlHandleRef<GameObject> object;
};

// Unit command kinds 13 (follow) and 14 (hold).
bool IsFollowOrHoldCommand(int32_t kind);

// The pilot `pilot` of `vehicle` pressed the squad button: the free seats are
// offered (AIFillVehicleSeats) or, all taken, the AI passengers sent out
// (AIEmptyVehicleSeats). Nothing for a vehicle of one seat.
void AIOfferVehicleSeats(GameObject* vehicle, Controllable* pilot);
void AIFillVehicleSeats(GameObject* vehicle, Character* pilotCharacter);
void AIEmptyVehicleSeats(GameObject* vehicle, Character* pilotCharacter);
// Squad-button presses seen (tests).
int32_t GetAIVehicleSeatOfferCount();
