// UnitFollowAgent: the agent of a follow command (kind 13). The unit keeps
// with its leader (target A of the command): close behind it in formation,
// or loosely (it regroups behind the leader and stays there while it is
// near), takes cover beside it, fights when it is shot at while staying,
// and boards the leader's vehicle when the leader gets in. It ends when
// the leader is gone or dead, or when the leader dismisses it.
//
//   UnitAgent* a = NewUnitFollowAgent(controller, command);   // parameter 1: close
//   GameObject* leader = followAgent->GetLeader();
//
// States: 1 start, 2 close follow, 3 stay, 4 fight, 5 regroup, 6 cover,
// 100 finished. Main thread only.
#pragma once

#include "Source/ai/CombatHelper.h"
#include "Source/ai/CoverHelper.h"
#include "Source/ai/UnitAgent.h"
#include "Source/ai/UnitCommand.h"
#include "base/KtlHandleRef.h"

class UnitFollowAgent : public UnitAgent {
public:
    static constexpr uint32_t kTypeId = HashName("UnitFollowAgent");
    enum State : int32_t { kStart = 1, kClose = 2, kStay = 3, kFight = 4, kRegroup = 5, kCover = 6 };
    // The leader counts as near within this distance on the ground plane.
    static constexpr float kNear = 20.0f;
    static constexpr float kCoverNear = 10.0f;
    static constexpr int32_t kRegroupTries = 20;
    // A follower of a player thinks this many AI levels better.
    static constexpr int32_t kPlayerLevelBonus = 6;

    UnitFollowAgent(UnitController* owner, const UnitCommand& command);

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || UnitAgent::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "UnitFollowAgent"; }
    void EnterState() override;
    void ExitState() override;
    void Think(float dt) override;
    int32_t HelperQuery() override { return 0; }
    float GetThinkFactor() const override;
    int HandleMessage(UnitMessage& message) override;
    bool AcceptsCommands(const UnitMessage& message) override;

    // The leader while it lives (null once gone or dead).
    GameObject* GetLeader();
    bool IsCloseFollow() const { return closeFollow_ != 0; }
    const UnitCommand& GetCombatCommand() const { return combatCommand_; }

private:
    bool IsLeaderNear();
    // Cover beside the leader, unless more than 2 units escort it already.
    bool TryCover();
    // The leader's controllable seated in a vehicle: a board command for it goes first and the agent ends.
    bool FollowIntoVehicle();
    void ThinkClose();
    // The message's command becomes the combat command of state 4; 1.
    int SwitchToFight(UnitMessage& m);

    CoverHelper cover_;
    UnitCommand combatCommand_;
    CombatHelper combat_;
    KtlHandleRef<GameObject> leader_;
    int32_t closeFollow_ = 0;
};
