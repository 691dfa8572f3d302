// ClaimRegistry: timed claims of one object on another, shared by the AI
// units so that they spread over seats, hints and formation places; and the
// formation offsets of a leader's members.
//
//   SetupClaims();                                   // SetupAI
//   ClaimRegistry::Claim(unit, vehicle, ClaimRegistry::kSeat);
//   int32_t free = ClaimRegistry::FreePlaces(vehicle, team, ClaimRegistry::kSeat);
//   Vector3 offset;
//   ClaimRegistry::GetFormationOffset(member, leader, 2, &offset);   // leader's frame: x right, z forward
//   CleanupClaims();                                 // CleanupAI
//
// A record holds while both objects live and for 10 s after its last claim;
// every walk drops the records it finds invalid. Main thread only.
#pragma once

#include <cstdint>

#include "base/KtlHandleRef.h"
#include "platform/d3d9/D3DXMath.h"

class GameObject;

class ClaimRegistry {
public:
    static constexpr int32_t kCapacity = 60;
    static constexpr float kTimeout = 10.0f;
    static constexpr int32_t kSeat = 1;
    static constexpr int32_t kFormation = 3;
    // Blast weapons' claims on a target (two per team at a time, `GameObject::GetClaimPlaces`).
    static constexpr int32_t kBlast = 4;

    struct Record {
        KtlHandleRef<GameObject> claimer;
        float time = 0.0f;
        KtlHandleRef<GameObject> target;
        int32_t kind = 0;
    };

    // Refreshes a valid record of the three, else appends one (nothing when 60 are held).
    static void Claim(GameObject* claimer, GameObject* target, int32_t kind);
    static Record* Find(GameObject* claimer, GameObject* target, int32_t kind);
    static bool Has(GameObject* claimer, GameObject* target, int32_t kind) {
        return Find(claimer, target, kind) != nullptr;
    }
    // Valid records of the kind by the claimer whose target belongs to the team.
    static int32_t CountByTeam(GameObject* claimer, int32_t team, int32_t kind);
    // The object's members held by players.
    static int32_t CountPlayerOccupants(GameObject* object);
    // The object's own places of the kind (`GameObject::GetClaimPlaces`) less the team's claims (a formation's:
    // the object's own member records; other kinds': claims on it) and, for seats, the players; seats count
    // one more place while the places cover them.
    static int32_t FreePlaces(GameObject* object, int32_t team, int32_t kind);
    // Valid records of the kind on the target by claimers of the team.
    static int32_t CountTeamClaimsOn(GameObject* target, int32_t team, int32_t kind);
    static GameObject* GetClaimedTarget(GameObject* claimer);
    // The claimer of the first valid record of the kind on the target, else null.
    static GameObject* GetFirstClaimerOn(GameObject* target, int32_t kind);
    static void RemoveOnTarget(GameObject* target, int32_t kind);
    // The claimer's records of the kind.
    static void RemoveByClaimer(GameObject* claimer, int32_t kind);
    static void RemoveFormation(GameObject* leader);
    // The member's place among the leader's formation records (0 without one).
    static int32_t FormationIndex(GameObject* leader, GameObject* member);
    // Claims the member's place, then its offset in the leader's frame for formation 0..6.
    static void GetFormationOffset(GameObject* member, GameObject* leader, int32_t formation, Vector3* out);
    // Valid records (tests).
    static int32_t GetCount();
};
