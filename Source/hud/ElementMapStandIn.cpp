// Stand-in for the HUD's map element until it is built: no local player has a map, so no post lies under a cursor.
#include "Source/hud/ElementMap.h"

namespace HUD {

ElementMap* ElementMap::FindForPlayer(int32_t) { return nullptr; }
CommandPost* ElementMap::GetPostUnderCursor(int32_t) { return nullptr; }

}  // namespace HUD
