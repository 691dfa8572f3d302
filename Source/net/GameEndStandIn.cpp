// Stand-in for the network game's end moment until the session end is built: nothing marks it but a call of
// MarkGameEnd (tests); the moment is the network tick of that call.
#include "Source/net/NetPlayerServices.h"

namespace {

bool s_marked = false;
uint32_t s_endTick = 0;

}  // namespace

bool IsGameEnding() { return s_marked && GetNetTickCounter() - s_endTick < 11u; }

void MarkGameEnd() {
    s_marked = true;
    s_endTick = GetNetTickCounter();
}

void ClearGameEnd() { s_marked = false; }
