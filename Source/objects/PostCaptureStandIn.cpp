// Stand-in for the post-capture statistics until they are built: the points of code 21 or 22 are awarded; captures are not counted.
#include "Source/objects/CharacterStats.h"

int32_t CharacterStats::RecordPostCapture(const CommandPost*, bool longest) { return AddPoints(longest ? 21 : 22, nullptr); }
