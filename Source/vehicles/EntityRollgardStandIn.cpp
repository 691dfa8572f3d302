// Stand-in for the rolling robot unit until it is built: its class makes no units.
#include "Source/vehicles/EntityRollgard.h"

Entity* EntityRollgard::Create(EntityRollgardClass*, const EntityDesc&) { return nullptr; }
