// Stand-in for the local-sound rule until the network session keeps its sound flags: it reads the landed roles.
#include "Source/net/NetRoles.h"
#include "Source/soldier/SoldierUpdateServices.h"

bool IsLocalSoundAllowed() {
    if (!IsNetworkGame()) return true;
    if (IsDedicatedServer()) return false;
    return IsPresentingWorld();
}
