// Stand-in for the HUD's map element until it is built: local players 0 and 1 each have a map with its objectives-shown flag; no post lies under a cursor.
#include "Source/hud/ElementMap.h"

namespace HUD {

namespace {
ElementMap s_maps[2];
}

ElementMap* ElementMap::FindForPlayer(int32_t localPlayer) {
    return localPlayer >= 0 && localPlayer < 2 ? &s_maps[localPlayer] : nullptr;
}
CommandPost* ElementMap::GetPostUnderCursor(int32_t) { return nullptr; }

}  // namespace HUD
