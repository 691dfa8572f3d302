// UnitCommand: one order for an AI unit. Its kind picks the state and agent
// of the unit's controller; the words it uses depend on the kind (kind 8
// holds its command post by slot together with the post's host, so the
// order dies with the host; kinds 11 and 12 carry a UnitOrder).
//
//   UnitCommand c;
//   UnitCommand::InitTimedWait(c, 4.0f);          // kind 3, 4000 ms | 1
//   UnitCommand::InitConquest(c, post);           // kind 8
//   if (CommandPost* p = c.GetHolderPost()) ...   // null once the host is gone
//
// Plain copies; main thread only.
#pragma once

#include <cstdint>

#include "base/KtlHandleRef.h"
#include "platform/d3d9/D3DXMath.h"

class Character;
class CommandPost;
class GameObject;
struct UnitOrder;

struct UnitCommand {
    enum Kind : int32_t {
        kEmpty = 0,
        kWait = 1,
        kCombat = 2,
        kTimedWait = 3,
        kBoard = 4,
        kLeaveVehicle = 5,
        kCompanion = 6,
        kRandom = 7,
        kConquest = 8,
        kFlagOffence = 9,
        kDeathmatch = 10,
        kDefend = 11,
        kDestroy = 12,
        kFollow = 13,
        kHold = 14,
    };
    static constexpr int32_t kLastKind = kHold;

    // The kind-8 holder: the post's slot (-1 none) and the post's host.
    struct Holder {
        int32_t postSlot = -1;
        KtlHandleRef<GameObject> host;
    };

    // Kind, position, targets A and B; every other word zero.
    static void Init(UnitCommand& command, int32_t kind, const Vector3& position, GameObject* targetA,
                     GameObject* targetB);
    // Kind 3: the seconds in milliseconds (truncated, clamped to 1 .. 0x7FFFFFFF, NaN 1) with bit 0 set.
    static void InitTimedWait(UnitCommand& command, float seconds);
    // Kind 8 about the post (null: an empty holder).
    static void InitConquest(UnitCommand& command, CommandPost* post);
    // Kinds 11, 12 (and any kind) from an order: parameter = target kind, position, character, target A =
    // the object (a stale object is cleared in the order and stored as null).
    static void InitFromOrder(UnitCommand& command, int32_t kind, UnitOrder& order);
    // Kind 2 (combat) against an object: target A only while the object's handle id is `handleId`.
    static void InitCombatTarget(UnitCommand& command, int32_t mode, GameObject* target, int32_t handleId);
    // Kind 2 toward a position with the flag.
    static void InitCombatAt(UnitCommand& command, int32_t mode, const Vector3& position, int32_t flag);
    // Kind 2, mode 1 (attack) and nothing else.
    static void InitCombatAttack(UnitCommand& command);
    // Kind 4: target A = the vehicle (while its handle id is `handleId`), parameter = the chatter tag (-1 none).
    static void InitBoard(UnitCommand& command, int32_t chatterTag, GameObject* vehicle, int32_t handleId);
    // Kind 5 (leave the vehicle) and kind 7 (random), nothing more.
    static void InitLeaveVehicle(UnitCommand& command);
    static void InitRandom(UnitCommand& command);
    // Kind 6: targets A and B, each while its handle id is the given one.
    static void InitCompanion(UnitCommand& command, GameObject* object, int32_t handleId, GameObject* second,
                              int32_t secondHandleId);
    // Kind 9: target C = the flag (with its current handle id), the position, parameter 4.
    static void InitFlagOffence(UnitCommand& command, GameObject* flagObject, const Vector3& position);
    // Kind 13: targets A (the leader) and B, each while its handle id is the given one; parameter = the flag byte.
    static void InitFollow(UnitCommand& command, int32_t flag, GameObject* leader, int32_t leaderHandleId,
                           GameObject* second, int32_t secondHandleId);

    // The kind-8 post while its host lives, else null (the holder is cleared).
    CommandPost* GetHolderPost();
    // The seconds of a timed wait (parameter / 1000).
    float GetWaitSeconds() const { return static_cast<float>(parameter) / 1000.0f; }
    // The order of words 12, 9-11, 6, 1-2.
    void ReadOrder(UnitOrder& order);
    // The position when the parameter is 1 or 4, else zero.
    Vector3 GetOrderPosition() const;

    int32_t kind = kEmpty;
    KtlHandleRef<GameObject> targetA;
    KtlHandleRef<GameObject> targetB;
    Holder holder;
    int32_t flag = 0;                 // or, kinds 11 and 12, the order's character
    Character* character = nullptr;   // word 6 of kinds 11 and 12
    KtlHandleRef<GameObject> targetC;
    Vector3 position = {0.0f, 0.0f, 0.0f};
    int32_t parameter = 0;
};

// The kind-3 milliseconds of a duration: truncated, clamped to 1 .. 0x7FFFFFFF (NaN: 1), bit 0 set.
int32_t WaitMilliseconds(float seconds);
