// UnitDeathmatchAgent: the agent of a deathmatch command (kind 10). Over a
// connectivity graph it roams to random reachable points or hunts a random
// member of an enemy team, jet-jumps now and then on the way, and fights
// the enemies the unit meets; without a graph the unit holds where it is.
//
//   UnitAgent* a = NewUnitDeathmatchAgent(controller);   // UnitAgentFactory.h
//
// States: 1 decide, 2 roam, 3 hunt, 4 fight, 5 hold. It never finishes by
// itself. Main thread only.
#pragma once

#include "Source/ai/CombatHelper.h"
#include "Source/ai/UnitAgent.h"
#include "Source/ai/UnitCommand.h"

class UnitDeathmatchAgent : public UnitAgent {
public:
    static constexpr uint32_t kTypeId = HashName("UnitDeathmatchAgent");
    enum State : int32_t { kDecide = 1, kRoam = 2, kHunt = 3, kFight = 4, kHold = 5 };
    // A hunt's goal lies up to this far from the member on each axis.
    static constexpr float kHuntSpread = 10.0f;
    // The way straight up a jet jump needs free.
    static constexpr float kJumpHeight = 40.0f;
    static constexpr uint32_t kJumpMask = 154;

    explicit UnitDeathmatchAgent(UnitController* owner);

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || UnitAgent::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "UnitDeathmatchAgent"; }
    void EnterState() override;
    void ExitState() override;
    void Think(float dt) override;
    int32_t HelperQuery() override { return 0; }
    int HandleMessage(UnitMessage& message) override;

    const UnitCommand& GetCombatCommand() const { return combatCommand_; }
    float GetNextJetJumpTime() const { return nextJetJump_; }
    // The team a hunt picks its quarry from (0: none is hostile).
    static int32_t ChooseEnemyTeam(int32_t team);

private:
    void EnterHunt();
    void CheckJetJump();

    UnitCommand combatCommand_;
    CombatHelper combat_;
    float nextJetJump_ = 0.0f;
};
