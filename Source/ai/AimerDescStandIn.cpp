// Stand-in for the aimer description's properties until the aimer is built: it takes no property.
#include "Source/ai/AimerDesc.h"

bool AimerDesc::SetProperty(uint32_t, const char*, uint32_t) { return false; }
