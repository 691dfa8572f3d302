// Stand-in for the character awards until awards are built: no award is ever active.
#include "Source/objects/CharacterAwards.h"

bool CharacterAwards::IsAwardActive(int32_t) const { return false; }
