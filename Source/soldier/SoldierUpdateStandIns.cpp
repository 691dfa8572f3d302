// Stand-ins for what the soldier's frame calls before it is built (first-person view and model): each records
// the call and does nothing else.
#include "Source/soldier/SoldierUpdateServices.h"

#include "Source/soldier/EntitySoldier.h"

namespace {

SoldierServiceCalls s_calls;

}  // namespace

const SoldierServiceCalls& GetSoldierServiceCalls() { return s_calls; }
void ResetSoldierServiceCalls() { s_calls = SoldierServiceCalls(); }

void RollFirstPersonView(int32_t, int32_t side) {
    ++s_calls.firstPersonRolls;
    s_calls.lastFirstPersonRollSide = side;
}
void UpdateFirstPersonState(EntitySoldier*) { ++s_calls.firstPersonUpdates; }

int32_t GetSpawnProtectionSeconds() { return 2; }

