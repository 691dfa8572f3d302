// Agent: a state machine with a class identity (IsKindOf, type id and
// name); UnitAgent is the one kind of agent the AI runs.
//
//   if (agent->IsKindOf(UnitTrooperAgent::kTypeId)) ...
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/ai/Fsm.h"
#include "base/NameHash.h"

class Agent : public Fsm {
public:
    static constexpr uint32_t kTypeId = HashName("Agent");

    virtual bool IsKindOf(uint32_t typeId) const { return typeId == kTypeId; }
    virtual uint32_t GetTypeId() const { return kTypeId; }
    virtual const char* GetTypeName() const { return "Agent"; }
};
