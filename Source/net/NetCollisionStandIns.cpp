// Stand-in for the network layer's collision-side tests until networking is built.
#include "Source/net/NetCollisionServices.h"

namespace {
bool s_clientView = false;
}

bool IsNetClientViewActive() { return s_clientView; }
void SetNetClientViewActive(bool active) { s_clientView = active; }
bool NetSkipObjectUpdate(GameObject*, float) { return false; }
