// UnitUnBoardAgent: gets a unit out of its vehicle. It asks the control
// state for the exit on entering state 1 and keeps its target record up to
// date until the controller ends the command; it takes no interrupting
// command, and a shot-at notice is handled (reported) without one.
//
//   UnitAgent* a = NewUnitUnBoardAgent(controller);
//
// States: 1 leaving, 100 finished. Main thread only.
#pragma once

#include "Source/ai/UnitAgent.h"

class UnitUnBoardAgent : public UnitAgent {
public:
    static constexpr uint32_t kTypeId = HashName("UnitUnBoardAgent");
    static constexpr int32_t kLeaving = 1;

    explicit UnitUnBoardAgent(UnitController* owner);

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || UnitAgent::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "UnitUnBoardAgent"; }
    void EnterState() override;
    void ExitState() override {}
    void Think(float dt) override;
    int32_t HelperQuery() override { return 0; }
    bool AcceptsCommands(const UnitMessage&) override { return false; }
    int HandleMessage(UnitMessage& message) override;
};
