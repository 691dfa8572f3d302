// Stand-in for the AI's kind index until the AI's kind table is built: soldiers answer 0, every other object 1.
#include "Source/ai/TeamUnitServices.h"

#include "Source/objects/GameObject.h"

int32_t GetEntityKindIndex(const GameObject* object) { return object != nullptr && object->GetObjectKind() == 1 ? 0 : 1; }
